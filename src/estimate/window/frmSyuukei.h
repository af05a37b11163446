#pragma once
// The summary dialog "集計表作成": how deep the summary sheets go (大科目, 中科目 or 小科目) and
// the numbering symbol of each heading level. OK stores both in the settings file and leaves
// FormParam "OK"; otherwise FormParam is "NO".
#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmSyuukei : public QDialog {
    Q_OBJECT
public:
    explicit frmSyuukei(QWidget *parent);

    QGroupBox *fraJouken = nullptr;
    std::array<QRadioButton *, 3> OptKamoku{};
    QGroupBox *fraKigou = nullptr;
    std::array<QLabel *, 3> lblKigou{};
    std::array<QComboBox *, 3> cboKigou{};
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdNo = nullptr;

private:
    void createControls();
    void Form_Load();
    void cmdOk_Click();
};
