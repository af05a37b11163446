#pragma once
// The settings dialog "環境設定": six pages over the records Jisya and Kankyo. OK takes every
// page into the records, refreshes what the window that opened it shows and rewrites the
// settings file; キャンセル, Esc and the close box take nothing. Only a 見積書 print form
// picked with 参照 and the cover-item lists are saved before OK.
#include "core/window/ClsGeneral.h"
#include "platform/CommonDialog.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTabWidget;
namespace JisyaRules {
struct OkStep;
}

class frmJisya : public QDialog {
    Q_OBJECT
public:
    // The open dialog, or nullptr.
    static frmJisya *Loaded();
    // Loads the dialog (its opening runs, taking FormParam as its opener) when it is not open.
    static frmJisya *Load();
    ~frmJisya() override;

    // The window that opened the dialog, as FormParam said at opening ("Menu", "見積", "部材").
    const QString &opener() const { return m_opener; }
    bool midasiFlg() const { return MidasiFlg; }

    void comOk_Click();
    void comNo_Click();

    // ---- frame ----
    QTabWidget *sstJisya = nullptr;
    QPushButton *comOk = nullptr;
    QPushButton *comNo = nullptr;
    CommonDialog dlgJisya;
    std::array<QWidget *, 6> page{};

    // ---- page 0 "会社設定" ----
    QGroupBox *frmPage1 = nullptr;
    QLineEdit *txtJisya = nullptr, *txtSiten = nullptr, *txtDaihyou = nullptr;
    QLineEdit *txtYuubin1 = nullptr, *txtYuubin2 = nullptr;
    QLineEdit *txtJusyo1 = nullptr, *txtJusyo2 = nullptr;
    std::array<QLineEdit *, 3> txtTel{}, txtFax{};
    std::array<QLineEdit *, 2> txtBank{}, txtBankSiten{}, txtBankNumber{};
    std::array<QRadioButton *, 2> optFutuu{}, optTouza{};

    // ---- page 1 "年号設定" ----
    QGroupBox *frmNenkubun = nullptr, *frmZei = nullptr;
    QRadioButton *optSeireki = nullptr, *optWareki = nullptr;
    std::array<QLineEdit *, 2> txtNengou{}, txtGanNen{};
    QLabel *lblNowYear = nullptr;
    std::array<QLineEdit *, 3> txtZeiNen{}, TxtZeiTuki{}, txtZeiRitu{};
    std::array<QRadioButton *, 3> optZeiMarume{};

    // ---- page 4 "計算設定" ----
    QGroupBox *fraMarume = nullptr, *fraSimi = nullptr, *fraIndent = nullptr, *fraComp = nullptr,
              *fraSave = nullptr, *fraMove = nullptr;
    std::array<QRadioButton *, 3> optMarume{};
    QSlider *sldSimi = nullptr;
    QLabel *lblSeikaku = nullptr, *lblMarumeYuusen = nullptr;
    std::array<QRadioButton *, 2> optIndent{};
    std::array<QLabel *, 4> lblIndentm{}, lblIndent{};
    std::array<QScrollBar *, 4> vscrIndent{};
    std::array<QRadioButton *, 3> optComp{};
    QLabel *lblComp = nullptr;
    QScrollBar *vscrComp = nullptr;
    std::array<QRadioButton *, 2> optAutoSave{};
    QLabel *lblAutoSave = nullptr;
    QScrollBar *vscrAutoSave = nullptr;
    QComboBox *cboMove = nullptr;

    // ---- page 5 "印刷形式設定" ----
    QGroupBox *fraPrn = nullptr, *fraCol = nullptr;
    std::array<QLineEdit *, 4> txtPrnName{};
    std::array<QLineEdit *, 8> txtPrnFile{};
    std::array<QPushButton *, 8> cmdPrn{};
    QComboBox *cboKotei = nullptr;
    QCheckBox *chkHabaFlg = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    frmJisya();

    // What the frame asks of the column-name page (2) and the cover-item page (3), which are
    // classes of their own; createGridPages fills these and puts the pages into the tabs.
    struct GridPage {
        std::function<void()> load;           // ProcMidasi / ProcKoumoku
        std::function<void()> commitPending;
        std::function<void()> storeToKankyo;
        std::function<void(bool)> setTabStop; // SetTabStopMidasi / SetTabStopKoumoku
        std::function<void()> enter;          // Enter while the page is shown
    };
    void createGridPages();
    GridPage m_midasi, m_koumoku;

    // frame
    void createFrame();
    void Form_Load();
    void Form_QueryUnload(int unloadMode);
    void sstJisya_Click(int shownPage);
    bool form_KeyPress(QObject *watched, QEvent *event);
    void SetJisyaDataToTxt();
    void SetTxtToJisyaData();
    void SetNumIn();
    void runOkStep(const JisyaRules::OkStep &step);
    void unload();

    // page 0 and 1
    void createPage0();
    void createPage1();
    void SetJisyaDataToTxtCompany();
    void SetJisyaDataToTxtNengou();
    void SetTxtToJisyaDataCompany();
    void SetTxtToJisyaDataNengou();
    void SetTxtToJisyaDataBank();
    void SetTabStopJisya(bool flag);
    void SetTabStopNengou(bool flag);
    void lblNowYear_Click();
    void nengouChanged();
    void SetNengouEnabled();

    // page 4
    void createPage4();
    void SetJisyaDataToTxtKeisanFirst();
    void SetJisyaDataToTxtKeisanLast();
    void SetTxtToJisyaDataKeisanFirst();
    void SetTxtToJisyaDataKeisanLast();
    void SetTabStopKeisan(bool flag);
    void SetLabelEnabled();
    void vscrAutoSave_Change(int value);
    void vscrComp_Change(int value);
    void vscrIndent_Change(int index, int value);

    // page 5
    void createPage5();
    void SetJisyaDataToTxtPrn();
    void SetJisyaDataToTxtPrnLast();
    void SetTxtToJisyaDataKotei();
    void SetTxtToJisyaDataPrnForms();
    void SetTxtToJisyaDataPrnLast();
    void SetTabStopPrn(bool flag);
    void cmdPrn_Click(int index);
    void showPrnFile(int index, const QString &shown, const QString &fullPath);

    QString m_opener;
    bool MidasiFlg = false;
    bool OldHabaFit = false;
    QString OldMeisaiForm;
    std::array<std::unique_ptr<ClsGeneral>, 11> NumBox;
    std::array<QLineEdit *, 11> numBoxes() const;
    // The option groups, so that only the chosen button of each is a tab stop.
    QButtonGroup *grpSeireki = nullptr, *grpZeiMarume = nullptr, *grpMarume = nullptr, *grpIndent = nullptr,
                 *grpComp = nullptr, *grpAutoSave = nullptr;
    std::array<QButtonGroup *, 2> grpBank{};
    bool m_unloading = false;
};

// The text on the tabs of the dialog, by page.
extern const std::array<const char *, 6> JisyaTabCaptions;
