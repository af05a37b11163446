#pragma once
// The row properties dialog "ﾌﾟﾛﾊﾟﾃｨｰ" of the material window: sets at once, for every row
// selected in the window's grid, how the rows behave when copied into an estimate (material
// rows) or their folder kind (folder rows). The rules are those of BuzaiProperties; the
// dialog mirrors their state in its controls.
#include "masters/BuzaiProperties.h"

#include <QDialog>

#include <array>

class DbGrid;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsBuzai;
class frmBuzai;

class frmPropertiBuzai : public QDialog {
    Q_OBJECT
public:
    // Opens on the rows selected in the material window's grid.
    explicit frmPropertiBuzai(frmBuzai *window);

    BuzaiProMode mode() const { return m_mode; }

    QGroupBox *fraKamomoku = nullptr;
    std::array<QRadioButton *, 6> optKamoku{};
    QGroupBox *fraKeisan = nullptr;
    std::array<QRadioButton *, 7> optKeisan{};
    QGroupBox *Frame5 = nullptr;
    std::array<QRadioButton *, 2> optCompAdd{};
    QGroupBox *fraRitu = nullptr;
    QComboBox *cboRitu = nullptr;
    QGroupBox *fraKakari = nullptr;
    QComboBox *cboKakari = nullptr;
    QGroupBox *fraCall = nullptr;
    QLineEdit *txtCall = nullptr;
    QGroupBox *fraTokusyu = nullptr;
    std::array<QRadioButton *, 3> optTokusyu{};
    QPushButton *comOk = nullptr;
    QPushButton *comNo = nullptr;

    void comOk_Click();
    void optKeisan_Click(int Index);

    // Closing, whichever way: the grid keeps no selected rows.
    void done(int result) override;

private:
    void createControls();
    void Form_Load();
    BuzaiProData readSelectedRows() const;
    void fillLists();
    void showForm(const BuzaiProForm &form);
    BuzaiProForm formShown() const;
    BuzaiProRows selectedRows() const;

    clsBuzai *m_engine = nullptr;
    DbGrid *m_grid = nullptr;
    BuzaiProMode m_mode = BuzaiProMode::Folder;
    bool m_inputsGreyed = false;
};
