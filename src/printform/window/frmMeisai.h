#pragma once
// "明細1入力" / "明細2入力": the block of one detail table, on three tabs (columns, table,
// other settings). OK checks the boxes before it writes anything, writes the block and the
// form's rows per page, marks the form changed and has the designer lay out the canvas and
// redraw the table; キャンセル and Esc write nothing.
#include "printform/MeisaiGrid.h"

#include <QDialog>

#include <array>

class DbGrid;
class DbGridValueList;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

class frmMeisai : public QDialog {
    Q_OBJECT
public:
    frmMeisai(int slot, int n, QWidget *parent = nullptr);

    // The tab stops of the column tab, the table tab and the other-settings tab: given (true)
    // or taken away, so that Tab moves only among the controls of the tab shown.
    void SetTabPage1(bool on);
    void SetTabPage2(bool on);
    void SetTabPage3(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createColumnTab(QWidget *page);
    void createTableTab(QWidget *page);
    void createOtherTab(QWidget *page);
    void Form_Load();
    MeisaiChoice Choice() const;
    QLineEdit *BoxOf(MeisaiField box) const;
    void comOk_Click();
    void sstMeisai_Click(int tab);
    void tdbgrdMeisai_RowColChange();
    void ShowColour(QLabel *label, int32_t colour);
    void lblColor_Click(QLabel *label);

    int m_slot;
    int m_n;
    MeisaiChoice m_shown;
    QTabWidget *SSTab1 = nullptr;
    DbGrid *tdbgrdMeisai = nullptr;
    QLineEdit *txtMaxRow = nullptr, *txtRowHeight = nullptr, *txtMidasiHeight = nullptr, *txtMojiKankaku = nullptr;
    QComboBox *cboFont = nullptr, *cboSize = nullptr, *cboKanma = nullptr, *cboTen = nullptr;
    std::array<QComboBox *, 4> cbosen{};
    QCheckBox *chkOrikaesi = nullptr;
    // Button 1 of each option pair: カンマ無し, ピリオド無し, ゼロ表示しない, ▲, 赤.
    std::array<QRadioButton *, 5> secondOption{};
    std::array<QRadioButton *, 5> firstOption{};
    QLabel *lblForeColor = nullptr, *lblBackColor = nullptr;
    DbGridValueList *fontList = nullptr, *sizeList = nullptr;
};
