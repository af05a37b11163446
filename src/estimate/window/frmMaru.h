#pragma once
// The rounding dialog "金額丸め": the section whose unit prices are rounded (全体 or a heading
// enclosing the current row), the rounding mode, and for each size of price the position it is
// rounded at. OK rounds the prices of that section of the active estimate and recalculates.
#include <QDialog>

#include <array>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class frmDoc;

class frmMaru : public QDialog {
    Q_OBJECT
public:
    // The headings of OyaKamokuName offered, the option of `level` chosen.
    frmMaru(QWidget *parent, int16_t level);

    QGroupBox *fraTaisyou = nullptr;
    std::array<QRadioButton *, 4> optTaisyou{};
    QGroupBox *fraMarume = nullptr;
    std::array<QRadioButton *, 3> optMarume{};
    QGroupBox *Frame1 = nullptr;
    // One list per size of price: 2, 3, … 7 digits, and 8 or more.
    static constexpr int ListCount = 7;
    std::array<QLabel *, ListCount> lblMarume{};
    std::array<QComboBox *, ListCount> cboMarume{};
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdNo = nullptr;

private:
    void createControls();
    void Form_Load();
    void cmdOk_Click();
};

// The command 金額丸め on the document's current row. True when OK rounded the prices.
bool ShowMarume(frmDoc *doc);
