// The settings dialog's frame: the window, its tabs, opening, OK, キャンセル, closing, the
// page switch and the keys. The pages are built in frmJisyaPage*.cpp.
#include "core/window/frmJisya.h"

#include "core/JisyaHooks.h"
#include "core/JisyaRules.h"
#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/window/frmJisyaLayout.h"
#include "core/window/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "platform/CloseReason.h"
#include "platform/FontMap.h"
#include "platform/UiSupport.h"
#include "platform/VbRuntime.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

using namespace JisyaLayout;

// Tab captions in page order: createFrame gives page[p] the caption at index p.
const std::array<const char *, 6> JisyaTabCaptions = {"会社設定", "年号設定", "列名設定", "表紙設定", "計算設定", "印刷形式設定"};

namespace {
// The one loaded dialog. Both closeEvent and the destructor clear it, so Loaded returns nullptr
// once the dialog is closed.
frmJisya *loadedDialog = nullptr;

constexpr int FormWidth = 6765;
constexpr int FormHeight = 5835;

// The page switch and the tab-stop procedures go on past any error.
template <class Statement>
void ignoringErrors(Statement &&statement)
{
    // TidyUp runs the statement; sstJisya_Click wraps each call this way so that one failing call
    // does not stop the calls after it.
    TidyUp(std::forward<Statement>(statement));
}
}

frmJisya *frmJisya::Loaded()
{
    return loadedDialog;
}

frmJisya *frmJisya::Load()
{
    // Form_Load runs only when the dialog is first created. While the dialog stays loaded, Load
    // hands back that dialog without reading the settings again.
    if (!loadedDialog) {
        loadedDialog = new frmJisya;
        loadedDialog->Form_Load();
    }
    return loadedDialog;
}

frmJisya::frmJisya()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_opener(FormParam)
{
    // The opener is taken now: another window may write FormParam while the dialog is open.
    FontMap::installSubstitutions();
    // Closing deletes the dialog, and its destructor then clears loadedDialog.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmJisya"));
    setWindowTitle(QStringLiteral("環境設定"));
    // Modeless: the other windows stay usable while the settings are open.
    setModal(false);
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    createFrame();
    createPage0();
    createPage1();
    createGridPages();
    createPage4();
    createPage5();
    // The dialog sees every key before its controls.
    qApp->installEventFilter(this);
}

frmJisya::~frmJisya()
{
    // Removes the application-wide filter installed in the constructor.
    qApp->removeEventFilter(this);
    if (loadedDialog == this)
        loadedDialog = nullptr;
}

void frmJisya::createFrame()
{
    sstJisya = new QTabWidget(this);
    sstJisya->setObjectName(QStringLiteral("sstJisya"));
    sstJisya->setUsesScrollButtons(false);
    sstJisya->tabBar()->setExpanding(true);
    // Six tabs in one row: the style's wide padding would push the last one out of sight.
    sstJisya->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 6px; }"));
    PlaceTwips(sstJisya, {120, 60, 6525, 5295});
    // Adds one tab per page widget; the tab widget takes ownership of each page.
    for (std::size_t p = 0; p < page.size(); ++p) {
        page[p] = new QWidget;
        page[p]->setObjectName(QStringLiteral("page%1").arg(p));
        sstJisya->addTab(page[p], QString::fromUtf8(JisyaTabCaptions[p]));
    }
    // currentChanged passes the newly shown index to sstJisya_Click, which moves the tab stops to
    // that page.
    connect(sstJisya, &QTabWidget::currentChanged, this, &frmJisya::sstJisya_Click);

    // All buttons share the row at top 5400 and a size of 1215 × 360 twips. With autoDefault off,
    // Enter is left to form_KeyPress and does not press the focused button.
    auto button = [this](const QString &name, const QString &caption, int left, void (frmJisya::*click)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        PlaceTwips(b, {left, 5400, 1215, 360});
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    comOk = button(QStringLiteral("comOk"), QStringLiteral("OK"), 4080, &frmJisya::comOk_Click);
    comNo = button(QStringLiteral("comNo"), QStringLiteral("キャンセル"), 5430, &frmJisya::comNo_Click);
}

// ---- Opening ------------------------------------------------------------------------------

void frmJisya::Form_Load()
{
    // The steps are chained with &&, so the first step that fails skips all the later ones.
    // SetBusyPointer(false) runs in every case.
    ErrorFlow flow;
    flow.step([&] {
        // The blockers keep filling each combo box and clearing it to index -1 from firing its
        // change handlers.
        const QSignalBlocker quiet(cboKotei);
        cboKotei->addItems({QStringLiteral("名称まで固定"), QStringLiteral("規格･仕様まで固定")});
        cboKotei->setCurrentIndex(-1);
    }) && flow.step([&] {
        const QSignalBlocker quiet(cboMove);
        cboMove->addItems({QStringLiteral("下に移動"), QStringLiteral("下に移動後、数量に移動"), QStringLiteral("移動しない"),
                           QStringLiteral("数量に移動")});
        cboMove->setCurrentIndex(-1);
    }) && flow.step([&] { MidasiFlg = false; })
        && flow.step([&] { SetJisyaDataToTxt(); })
        && flow.step([&] { SetNumIn(); })
        && flow.step([&] {
               // With the tab widget's signals blocked, showing page 0 does not call
               // sstJisya_Click. The tab stops are set here directly instead: on for the company
               // page, off for all the others.
               const QSignalBlocker quiet(sstJisya);
               sstJisya->setCurrentIndex(0);
               SetTabStopJisya(true);
               SetTabStopNengou(false);
               SetTabStopPrn(false);
               m_midasi.setTabStop(false);
               m_koumoku.setTabStop(false);
               SetTabStopKeisan(false);
           })
        && flow.step([&] { m_midasi.load(); })
        && flow.step([&] { m_koumoku.load(); })
        && flow.step([&] {
               // These values are kept as they were when the dialog opened, so that comOk_Click
               // can compare them with the edited settings.
               OldHabaFit = Kankyo.HabaFit;
               OldMeisaiForm = Trim(Kankyo.StdPrnForm[0][1]);
           })
        && flow.step([&] {
               // The grid position is saved only when the dialog was opened from "見積", at least
               // one estimate exists and the active document tab is 1 or higher; every hook must
               // be installed.
               if (m_opener == QStringLiteral("見積") && JisyaHooks::GetMituCount && JisyaHooks::GetMituCount() != 0
                   && JisyaHooks::ActiveDocTab && JisyaHooks::ActiveDocTab() >= 1 && JisyaHooks::SaveGridPos)
                   JisyaHooks::SaveGridPos();
           });
    SetBusyPointer(false);
}

std::array<QLineEdit *, 11> frmJisya::numBoxes() const
{
    // The order fixes the pairing: NumBox[i] guards boxes[i].
    return {txtGanNen[0], txtGanNen[1], txtZeiNen[0], txtZeiNen[1], txtZeiNen[2], TxtZeiTuki[0], TxtZeiTuki[1],
            TxtZeiTuki[2], txtZeiRitu[0], txtZeiRitu[1], txtZeiRitu[2]};
}

void frmJisya::SetNumIn()
{
    // Every numeric box holds a 16-bit field: a key that would leave its range is refused.
    const NumBox::Range field{-32768, 32767};
    const std::array<QLineEdit *, 11> boxes = numBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // The guards are created once and reused if SetNumIn runs again.
        if (!NumBox[i])
            NumBox[i] = std::make_unique<ClsGeneral>();
        NumBox[i]->SetNum(boxes[i], field);
    }
}

void frmJisya::SetJisyaDataToTxt()
{
    // The Keisan and Prn values are loaded in two parts each, interleaved in this order.
    SetJisyaDataToTxtCompany();
    SetJisyaDataToTxtNengou();
    SetJisyaDataToTxtKeisanFirst();
    SetJisyaDataToTxtPrn();
    SetJisyaDataToTxtKeisanLast();
    SetJisyaDataToTxtPrnLast();
}

void frmJisya::SetTxtToJisyaData()
{
    SetTxtToJisyaDataCompany();
    SetTxtToJisyaDataNengou();
    SetTxtToJisyaDataBank();
    SetTxtToJisyaDataKeisanFirst();
    SetTxtToJisyaDataKotei();
    SetTxtToJisyaDataPrnForms();
    SetTxtToJisyaDataKeisanLast();
    SetTxtToJisyaDataPrnLast();
    m_midasi.storeToKankyo();
    m_koumoku.storeToKankyo();
}

// ---- OK, キャンセル and closing ---------------------------------------------------------------

void frmJisya::comOk_Click()
{
    ErrorFlow flow;
    // If a step before the comparison fails, this stays false, and the OK steps, the save and the
    // unload all never run.
    bool fittedChanged = false;
    (void)(flow.step([&] { m_midasi.commitPending(); }) && flow.step([&] { m_koumoku.commitPending(); })
           && flow.step([&] { SetTxtToJisyaData(); })
           && flow.step([&] {
                  // The comparison comes after SetTxtToJisyaData, so Kankyo already holds the new
                  // width setting and the new detail form.
                  fittedChanged = JisyaRules::FittedWidthsChanged(OldHabaFit, Kankyo.HabaFit, OldMeisaiForm,
                                                                  Kankyo.StdPrnForm[0][1]);
              })
           && flow.step([&] {
                  // OkSteps chooses from the opener, the width change and MidasiFlg which hooks
                  // run and in what order; each step is then run in turn.
                  for (const JisyaRules::OkStep &step : JisyaRules::OkSteps(m_opener, fittedChanged, MidasiFlg))
                      runOkStep(step);
              })
           && flow.step([] { SaveKankyo(); }) && flow.step([&] { unload(); }));
}

void frmJisya::runOkStep(const JisyaRules::OkStep &step)
{
    using K = JisyaRules::OkStep::Kind;
    // A hook that is not installed is skipped without error.
    auto call = [](const auto &hook, auto... args) {
        if (hook)
            hook(args...);
    };
    switch (step.kind) {
    case K::ReMakeHaba: call(JisyaHooks::ReMakeHaba, step.arg); break;
    case K::MituMakeNewBuzai: call(JisyaHooks::MituMakeNewBuzai); break;
    case K::BuzaiMakeNewBuzai: call(JisyaHooks::BuzaiMakeNewBuzai); break;
    case K::ReSetMitu: call(JisyaHooks::ReSetMitu, step.arg); break;
    case K::ReSetPrnForm: call(JisyaHooks::ReSetPrnForm); break;
    case K::LoadGridPos:
        // The same condition as the SaveGridPos call in Form_Load: at least one estimate, and an
        // active document tab of 1 or higher.
        if (JisyaHooks::GetMituCount && JisyaHooks::GetMituCount() != 0 && JisyaHooks::ActiveDocTab
            && JisyaHooks::ActiveDocTab() >= 1)
            call(JisyaHooks::LoadGridPos);
        break;
    }
}

void frmJisya::comNo_Click()
{
    unload();
}

void frmJisya::reject()
{
    // Esc presses キャンセル.
    comNo->click();
}

void frmJisya::unload()
{
    // The reason given is Program, so Form_QueryUnload does not treat this close as a session end.
    CloseReasons::close(this, CloseReason::Program);
}

void frmJisya::closeEvent(QCloseEvent *event)
{
    // Closing is never refused.
    event->accept();
    // The first close does the unload work; any later closeEvent only accepts.
    if (m_unloading)
        return;
    m_unloading = true;
    if (loadedDialog == this)
        loadedDialog = nullptr;
    // Receives the reason recorded for this window, such as Program when the close comes from
    // unload().
    Form_QueryUnload(static_cast<int>(CloseReasons::of(this)));
}

void frmJisya::Form_QueryUnload(int unloadMode)
{
    // Nothing is restored once the program is ending.
    if (ProgramEnding)
        return;
    ErrorFlow flow;
    if (m_opener == QLatin1String("Menu")) {
        // When the dialog was opened from the menu, a session end or termination ends the program.
        // Any other reason shows the start menu again with the busy pointer, and processing stops
        // if either step fails.
        if (unloadMode == int(CloseReason::SessionEnd) || unloadMode == int(CloseReason::Terminated)) {
            flow.step([] { EndProgram(); });
            return;
        }
        if (!(flow.step([] { SetBusyPointer(true); }) && flow.step([] { ShowStartMenu(); })))
            return;
    }
    // When the dialog was opened from the estimate window, the focus goes back to that window.
    if (m_opener == QStringLiteral("見積"))
        flow.step([] {
            if (JisyaHooks::SetFocusMitu)
                JisyaHooks::SetFocusMitu();
        });
}

// ---- Page switch and keys ---------------------------------------------------------------------

void frmJisya::sstJisya_Click(int shownPage)
{
    // Leaving the era page turns its tab stops off first.
    if (shownPage != 1)
        ignoringErrors([&] { SetTabStopNengou(false); });
    // Turns one page's tab stops off, going on past any error.
    auto off = [&](auto procedure) { ignoringErrors([&] { procedure(false); }); };
    auto jisya = [this](bool f) { SetTabStopJisya(f); };
    auto nengou = [this](bool f) { SetTabStopNengou(f); };
    auto midasi = [this](bool f) { m_midasi.setTabStop(f); };
    auto koumoku = [this](bool f) { m_koumoku.setTabStop(f); };
    auto keisan = [this](bool f) { SetTabStopKeisan(f); };
    auto prn = [this](bool f) { SetTabStopPrn(f); };
    // Each page turns its own tab stops on and every other page's off. Page 1 also refreshes the
    // current-year label and the era greying, and pages 4 and 5 refresh the label greying.
    switch (shownPage) {
    case 0:
        ignoringErrors([&] { jisya(true); });
        off(nengou), off(prn), off(midasi), off(koumoku), off(keisan);
        break;
    case 1:
        ignoringErrors([&] { lblNowYear_Click(); });
        off(jisya);
        ignoringErrors([&] { nengou(true); });
        off(prn), off(midasi), off(koumoku), off(keisan);
        ignoringErrors([&] { SetNengouEnabled(); });
        break;
    case 2:
        ignoringErrors([&] { midasi(true); });
        off(jisya), off(nengou), off(koumoku), off(prn), off(keisan);
        break;
    case 3:
        ignoringErrors([&] { koumoku(true); });
        off(jisya), off(nengou), off(midasi), off(prn), off(keisan);
        break;
    case 4:
        ignoringErrors([&] { keisan(true); });
        off(jisya), off(nengou), off(midasi), off(koumoku), off(prn);
        ignoringErrors([&] { SetLabelEnabled(); });
        break;
    case 5:
        ignoringErrors([&] { prn(true); });
        off(jisya), off(nengou), off(midasi), off(koumoku), off(keisan);
        ignoringErrors([&] { SetLabelEnabled(); });
        break;
    default:
        break;
    }
}

bool frmJisya::eventFilter(QObject *watched, QEvent *event)
{
    // An era box left: the label, tab stops and greying follow what it now holds.
    if (event->type() == QEvent::FocusOut
        && (watched == txtNengou[0] || watched == txtNengou[1] || watched == txtGanNen[0] || watched == txtGanNen[1]))
        nengouChanged();
    // The filter is application-wide, so key presses in other windows are passed on untouched.
    if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Only key presses on this dialog's own widgets are taken.
        if (widget && widget->window() == this && form_KeyPress(watched, event))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmJisya::form_KeyPress(QObject *watched, QEvent *event)
{
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Any modifier other than the keypad flag lets the key through: keypad Enter is taken,
    // Shift+Enter is not.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    const int shown = sstJisya->currentIndex();
    // The grid pages do not preview keys: a grid or list there (its cell editor too) takes its
    // own Enter.
    if (shown == 2 || shown == 3)
        for (auto *widget = qobject_cast<QWidget *>(watched); widget && widget != this; widget = widget->parentWidget())
            if (qobject_cast<QAbstractItemView *>(widget))
                return false;
    // Pages 2 and 3 call their page's Enter handler when it is set; the key is swallowed whether
    // or not it is.
    switch (shown) {
    case 2:
        if (m_midasi.enter)
            m_midasi.enter();
        return true;
    case 3:
        if (m_koumoku.enter)
            m_koumoku.enter();
        return true;
    default:
        // Enter acts as Tab.
        focusNextChild();
        return true;
    }
}

// ---- Openers ----------------------------------------------------------------------------------

void ShowFrmJisya()
{
    frmJisya *dialog = frmJisya::Loaded();
    // Centres the dialog only when it is first loaded; a dialog that is already open keeps its
    // position.
    if (!dialog) {
        dialog = frmJisya::Load();
        if (QScreen *screen = QGuiApplication::primaryScreen())
            dialog->move(screen->availableGeometry().center() - dialog->rect().center());
    }
    // Shows the dialog, new or already open, in front of the other windows.
    ShowInFront(dialog);
}

void UnloadFrmJisya()
{
    // Does nothing when no dialog is loaded; otherwise it closes with reason Program, as unload()
    // does.
    if (frmJisya *dialog = frmJisya::Loaded())
        CloseReasons::close(dialog, CloseReason::Program);
}
