#pragma once
// The cover page (表紙作成) of a document window: the addressee, honorific, date, number, memo
// and the twelve item rows of its estimate, inside a scrolling view. Every edit goes straight
// into the estimate's record and marks it changed; filling the page from the record does not.
#include <QWidget>

#include <array>

class ClsGeneral;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class clsClip;

class MituHyousiPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int KoumokuRows = 12;

    // The page of the estimate in slot `slot`.
    explicit MituHyousiPage(int slot, QWidget *parent = nullptr);
    ~MituHyousiPage() override;

    // Fills the fields from the estimate's record and lays out the item rows by the item
    // names of the settings; filling is not an edit.
    void SetHyousi();
    // The date boxes stop being numeric boxes (the window has left the cover for a sheet);
    // SetHyousi makes them numeric again.
    void UnSetNum();

    QScrollArea *vsViewHyousi = nullptr;
    QFrame *fraHyousi = nullptr;
    QGroupBox *fraKihon = nullptr;
    QLabel *lblAtena = nullptr;
    QLabel *lblKeisyou = nullptr;
    QLabel *lblYear = nullptr;
    QLabel *lblNumber = nullptr;
    QLabel *lblMemo = nullptr;
    QComboBox *cboAtena = nullptr;
    QComboBox *cboKeisyou = nullptr;
    QPushButton *cmdTokui = nullptr;
    QLabel *lblNengou = nullptr;
    QLineEdit *txtNen = nullptr;
    QLabel *lblNen = nullptr;
    QLineEdit *txtTuki = nullptr;
    QLabel *lblTuki = nullptr;
    QLineEdit *txtHi = nullptr;
    QLabel *lblHi = nullptr;
    QLineEdit *txtNumber = nullptr;
    QLineEdit *txtMemo = nullptr;
    QGroupBox *fraKoumoku = nullptr;
    std::array<QLabel *, KoumokuRows> lblKoumoku{};
    std::array<QComboBox *, KoumokuRows> cboKoumoku{};

Q_SIGNALS:
    // The estimate window recomputes its edit commands (its SetCommandALL) on this.
    void commandRefresh(bool onFlg);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createKihon();
    void createKoumoku();
    void connectFields();
    void attachClipHooks();
    void attachNumBoxes();

    void setKoumokuRows();
    void setYearLine();
    void setTexts();

    void cboAtena_GotFocus();
    void cboKoumoku_GotFocus(int index);
    void txtNen_LostFocus();
    void cmdTokui_Click();
    void sendTab(QObject *field);

    // Runs the record's writes unless the page is filling its fields itself.
    template <class Write>
    void edit(Write &&write);

    int m_slot = 0;
    // Above 0 while the page sets its fields from the record: their change events are no edits.
    int m_filling = 0;
    std::array<ClsGeneral *, 3> NumBox{};
    std::array<clsClip *, 7> ClipHook{};
};
