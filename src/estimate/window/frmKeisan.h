#pragma once
// The calculation-row dialog: the user picks the level a calculation row belongs to (全体 or
// one of the headings enclosing the current row), a registered word, the text options and,
// for 諸経費 and 歩掛り, the rows and the percentage or labour column; OK turns the current row
// of the active estimate into a calculation row of the kind (KeisanKind). A registration panel
// to the right of the visible part edits the kind's word list.
#include "estimate/calc/KeisanWords.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class frmDoc;

class frmKeisan : public QDialog {
    Q_OBJECT
public:
    // Laid out for KeisanKind, the option of `level` chosen (the headings of OyaKamokuName).
    frmKeisan(QWidget *parent, int16_t level);

    // Fills the word list from the kind's file and picks its first entry.
    void LoadKeisan();
    // Rewrites the kind's file from the word list.
    void SaveKeisan();
    // 0 for 小・合計, 値引き, 消費税; 1 for 諸経費; 2 for 歩掛り.
    void ReSize(int16_t Mode);
    // The panel's controls take part in the tab order exactly when TabFlg is false.
    void SetTabStop(bool TabFlg);

    QGroupBox *fraTaisyou = nullptr;
    std::array<QRadioButton *, 4> optTaisyou{};
    QGroupBox *fraGoukeiOption = nullptr;
    QCheckBox *chkKaisi = nullptr;
    QCheckBox *chkUpdate = nullptr;
    QCheckBox *chkKamoku = nullptr;
    QCheckBox *chkKikaku = nullptr;
    QGroupBox *fraLine = nullptr;
    QComboBox *cboLine = nullptr;
    QComboBox *cboRitu = nullptr;
    QComboBox *cboKakari = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QListWidget *lstKeisan = nullptr;
    QPushButton *cmdTouroku = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdNo = nullptr;
    QGroupBox *fraTouroku = nullptr;
    QLineEdit *txtKeisan = nullptr;
    QPushButton *cmdInsert = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdDel = nullptr;
    QPushButton *cmdTourokuOk = nullptr;
    QPushButton *cmdTourokuNo = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectControls();
    void Form_Load(int16_t level);
    void setOptions(int16_t kind);
    void setWidthTwips(int twips);
    void showPanel(bool shown);
    // The list box shows the words of the list; `chosen` is the entry chosen (-1 none).
    void showWords(int chosen);
    void lstKeisan_Click(int index);
    void txtKeisan_Change(const QString &text);
    // Shows the panel's message for a refused edit, titled by the dialog's caption.
    void tell(KeisanWordList::Result result);
    void cmdTouroku_Click();
    void cmdInsert_Click();
    void cmdUpdate_Click();
    void cmdDel_Click();
    void cmdTourokuOk_Click();
    void cmdTourokuNo_Click();
    void cmdOk_Click();
    // The word of the chosen list entry, "" when none is chosen.
    QString chosenWord() const;

    KeisanWordList m_words;
    int16_t m_mode = 0;
    int m_heightTwips = 0;
    bool m_filling = false;
};

// The calculation-row command of kind 1-5 on the document's current row: the row marked in the
// selection colour of the calculation dialogs while the dialog is open, the grid's current
// column and split as before afterwards. True when OK wrote the row.
bool ShowKeisan(frmDoc *doc, int16_t kind);
