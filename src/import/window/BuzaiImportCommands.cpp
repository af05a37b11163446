/*
 * Runs the material window's ﾃﾞｰﾀ追加 commands. The two DOS commands have their own runs. Every
 * other command gets its texts and reader from itemOf, and runItem wraps that reader.
 * GetAddFileName picks the file and stores the chosen folder. During a run, ImportRunScope points
 * the global ImportHooks at the window and a progress window, then empties them when the scope
 * ends, so the hooks work only inside that scope. InstallBuzaiImportCommands makes RunBuzaiImport
 * the runner that BuzaiImportHooks calls.
 */
#include "import/window/BuzaiImportCommands.h"

#include "core/MdlMain.h"
#include "core/window/frmCounter.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "import/DosConversion.h"
#include "import/DosData.h"
#include "import/ImportHooks.h"
#include "import/OtherData.h"
#include "import/PriceFiles.h"
#include "masters/window/BuzaiImportHooks.h"
#include "masters/window/clsBuzai.h"
#include "masters/window/frmBuzai.h"
#include "platform/CloseReason.h"
#include "platform/CommonDialog.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/SettingsStore.h"
#include "platform/UiSupport.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <functional>

namespace {
// The flags of the import chooser: long names, the file must exist, no read-only box.
constexpr int32_t ChooserFlags = CdlFlags::LongNames | CdlFlags::FileMustExist | CdlFlags::HideReadOnly;

// The texts of an importing item and its reader.
struct ImportItem {
    QString title, caption, running, done, failed;
    // Gets the chosen path and a parent key and returns 0 on success; runItem shows done on 0 and
    // failed otherwise. Only the 松下電工 reader uses the parent; the others ignore it.
    std::function<int16_t(const QString &path, double parent)> read;
    bool intoShownList = false;   // 松下電工: filed under the shown list, which is read again
};

// Every command not listed, FileAddMatusita included, gets the 松下電工 item, the only one with
// intoShownList set.
ImportItem itemOf(BuzaiCommand command)
{
    using C = BuzaiCommand;
    switch (command) {
    case C::FileAdd11:
        return {QStringLiteral("経済調査会 単価データ追加"), QStringLiteral("経済調査会　単価データ読込み"),
                QStringLiteral("経済調査会 単価ﾃﾞｰﾀ 読込み中"), QStringLiteral("経済調査会 単価ﾃﾞｰﾀの読込みが終了しました。"),
                QStringLiteral("経済調査会 単価ﾃﾞｰﾀの読込みに失敗しました。"), [](const QString &p, double) { return AddKeizaiTanka(p); }};
    case C::FileAdd12:
        return {QStringLiteral("経済調査会 施工単価データ追加"), QStringLiteral("経済調査会　単価データ読込み"),
                QStringLiteral("経済調査会 施工単価ﾃﾞｰﾀ 読込み中"), QStringLiteral("経済調査会 施工単価ﾃﾞｰﾀの読込みが終了しました。"),
                QStringLiteral("経済調査会 施工単価ﾃﾞｰﾀの読込みに失敗しました。"), [](const QString &p, double) { return AddKeizaiSekou(p); }};
    case C::FileAdd21:
        return {QStringLiteral("建設物価調査会 単価データ追加"), QStringLiteral("建設物価調査会　単価データ読込み"),
                QStringLiteral("建設物価調査会 単価ﾃﾞｰﾀ 読込み中"), QStringLiteral("建設物価調査会 単価ﾃﾞｰﾀの読込みが終了しました。"),
                QStringLiteral("建設物価調査会 単価ﾃﾞｰﾀの読込みに失敗しました。"), [](const QString &p, double) { return AddBukkaTanka(p); }};
    case C::FileAdd22Dai:
    case C::FileAdd22Tyuu:
    case C::FileAdd22Syou: {
        // FileAdd22Dai gives level 1, FileAdd22Tyuu 2 and FileAdd22Syou 3; the same level names
        // the texts through ImportLevelName and goes to AddBukkaBunrui.
        const int16_t level = command == C::FileAdd22Dai ? 1 : command == C::FileAdd22Tyuu ? 2 : 3;
        const QString l = ImportLevelName(level);
        return {QStringLiteral("建設物価調査会 ") + l + QStringLiteral("分類データ追加"),
                QStringLiteral("建設物価調査会　") + l + QStringLiteral("分類データ読込み"),
                QStringLiteral("建設物価調査会 ") + l + QStringLiteral("分類データ 読込み中"),
                QStringLiteral("建設物価調査会 ") + l + QStringLiteral("分類データの読込みが終了しました。"),
                QStringLiteral("建設物価調査会 ") + l + QStringLiteral("分類データの読込みに失敗しました。"),
                [level](const QString &p, double) { return AddBukkaBunrui(p, level); }};
    }
    case C::FileAddDenki:
        return {QStringLiteral("全日出版社 電気データ追加"), QStringLiteral("全日出版社　データ読込み"),
                QStringLiteral("全日出版社　電気 データ読込み中"), QStringLiteral("全日出版社　電気データの読込みが終了しました。"),
                QStringLiteral("全日出版社　電気データの読込みに失敗しました。"), [](const QString &p, double) { return AddDenki(p); }};
    case C::FileAddMatusita:
    default:
        return {QStringLiteral("松下電工 タブ区切りデータ追加"), QStringLiteral("松下電工 タブ区切りデータ読込み"),
                QStringLiteral("松下電工 タブ区切りデータ 読込み中"), QStringLiteral("松下電工 タブ区切りデータの読込みが終了しました。"),
                QStringLiteral("松下電工 タブ区切りデータの読込みに失敗しました。"),
                [](const QString &p, double parent) { return AddMatusita(p, parent); }, true};
    }
}

// While a reader runs: the window refuses to be closed by the user, and the readers' hooks point
// at the window and its progress window.
class ImportRunScope : public QObject {
public:
    // The hooks capture this, so the scope must outlive the reader call; the QPointers make each
    // hook do nothing once its window is destroyed mid-run.
    ImportRunScope(frmBuzai &window, frmCounter *counter) : m_window(&window), m_counter(counter)
    {
        window.installEventFilter(this);
        ImportHooks::ProgressMax = [this](qint64 m) {
            // QProgressBar takes int, so a larger maximum is cut: 5,000,000,000 becomes INT_MAX.
            if (m_counter)
                m_counter->PrsbCount->setMaximum(int(std::min<qint64>(m, INT_MAX)));
        };
        ImportHooks::ProgressValue = [this](qint64 v) {
            // A value past the bar's maximum is held at it, so an overshooting reader leaves the
            // bar full rather than out of range.
            if (m_counter)
                ShowProgress(m_counter->PrsbCount, int(std::min<qint64>(v, m_counter->PrsbCount->maximum())));
        };
        ImportHooks::ShowProgress = [this](bool on) {
            if (m_counter)
                m_counter->setVisible(on);
        };
        ImportHooks::EnableOwner = [this](bool on) {
            if (m_window)
                m_window->setEnabled(on);
        };
        ImportHooks::ShowTopLevel = [this](bool refreshFirst) {
            if (!m_window)
                return;
            if (refreshFirst)
                m_window->tdbgrdBuzai->refresh();
            m_window->setLevelButtonPressed(1);
            m_window->StartSetBuzai();
            m_window->mnuFileAddMatusita->setEnabled(false);
        };
        // During a reader's run events pass through DoEventsNowAndThen; the DOS conversion wait
        // uses DoEvents directly.
        ImportHooks::LetEventsThrough = [] { DoEventsNowAndThen(); };
    }
    // Every hook is emptied so none keeps pointing at this destroyed scope after the run.
    ~ImportRunScope() override
    {
        ImportHooks::ProgressMax = {};
        ImportHooks::ProgressValue = {};
        ImportHooks::ShowProgress = {};
        ImportHooks::EnableOwner = {};
        ImportHooks::ShowTopLevel = {};
        ImportHooks::LetEventsThrough = {};
        if (m_window)
            m_window->removeEventFilter(this);
    }

protected:
    // Eating a user Close keeps the window alive under a running reader; closes for other reasons
    // pass through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Closing waits for the end of the run, unless the session or the program is ending.
        if (watched == m_window && event->type() == QEvent::Close && !ProgramEnding
            && CloseReasons::of(m_window) == CloseReason::User) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QPointer<frmBuzai> m_window;
    QPointer<frmCounter> m_counter;
};

// OK stays disabled until the run ends and the caller enables it to dismiss the window.
frmCounter *loadCounter(const QString &caption, const QString &text)
{
    frmCounter *counter = frmCounter::Load();
    counter->setWindowTitle(caption);
    counter->lblMsg->setText(text);
    counter->comOk->setEnabled(false);
    counter->PrsbCount->setValue(0);
    counter->show();
    return counter;
}

void backToGrid(frmBuzai &window)
{
    window.setEnabled(true);
    window.tdbgrdBuzai->setFocus();
}

void runItem(frmBuzai &window, const ImportItem &item)
{
    const QString path = GetAddFileName(window, item.title);
    if (path.isEmpty()) {
        // On a cancel the 松下電工 item also unloads a progress window already loaded.
        if (item.intoShownList)
            if (frmCounter *counter = frmCounter::Loaded())
                counter->Unload();
        backToGrid(window);
        return;
    }
    window.unSetIcon();
    SetBusyPointer(true);
    QPointer<frmCounter> counter = loadCounter(item.caption, item.running);
    // Stays −1 only if the reader throws; otherwise it is the reader's result.
    int16_t result = -1;
    {
        // The scope closes before Beep, so the hooks are emptied and the close filter removed
        // before the window is enabled again.
        ImportRunScope scope(window, counter);
        window.setEnabled(false);
        DoEvents();
        // The 松下電工 reader files under the shown list's parent key; other readers, or a window
        // without an engine, get 0.
        const double parent = item.intoShownList && window.engine() ? window.engine()->NowOyaNo() : 0;
        result = item.read(path, parent);
        if (counter) {
            counter->lblMsg->setText(result == 0 ? item.done : item.failed);
            counter->comOk->setEnabled(true);
        }
        // The shown list is read again so the rows just added appear.
        if (item.intoShownList && window.engine())
            window.engine()->ReOpen();
    }
    Beep();
    SetBusyPointer(false);
    window.SetIcon();
    backToGrid(window);
    // The 松下電工 progress window closes by itself; the others stay open with OK enabled until the
    // user presses it.
    if (item.intoShownList && counter)
        counter->Unload();
}

// ---- DOS data ---------------------------------------------------------------------------------

void runDosStep1(frmBuzai &window)
{
    // Without a converter the window is left untouched: not disabled, not sent back to the grid.
    if (DosConverterPath().isEmpty()) {
        MsgBox(QStringLiteral("ＤＯＳ版見積ソフトのファイル変換は使用できません。\r\r変換プログラムが設定されていません。\r"),
               Vb::OKOnly | Vb::Exclamation);
        return;
    }
    const QString path = GetAddFileName(window, QStringLiteral("ＤＯＳ版見積ソフト データ追加"));
    if (path.isEmpty()) {
        backToGrid(window);
        return;
    }
    // Events run during the wait, so the window may be destroyed before AddDosStep1 returns; alive
    // tells the end whether it still exists.
    QPointer<frmBuzai> alive(&window);
    QPointer<frmCounter> counter;
    bool stopped = false;
    // These hooks capture locals by reference, so they are emptied before the function returns; a
    // later call would otherwise reach dead stack variables.
    ImportHooks::ConverterRunning = [&](bool running) {
        if (running) {
            counter = loadCounter(QStringLiteral("ＤＯＳ版見積ソフト データ追加"), QStringLiteral("ｽﾃｯﾌﾟ1 ファイル変換"));
            counter->comOk->setEnabled(true);
            // The OK button, enabled at once, is the stop button of the conversion wait.
            QObject::connect(counter->comOk, &QPushButton::clicked, counter, [&stopped] { stopped = true; });
        } else if (counter) {
            counter->Unload();
        }
    };
    // The wait ends when the user presses OK, and when the window or the program goes.
    ImportHooks::StopWaiting = [&] { return stopped || !counter || !alive || ProgramEnding; };
    ImportHooks::LetEventsThrough = [] { DoEvents(); };
    window.setEnabled(false);
    SetBusyPointer(true);
    // ConverterRunning opens the progress window when the converter starts and unloads it when it
    // stops.
    AddDosStep1(path);
    ImportHooks::ConverterRunning = {};
    ImportHooks::StopWaiting = {};
    ImportHooks::LetEventsThrough = {};
    SetBusyPointer(false);
    if (alive)
        backToGrid(window);
}

void runDosStep2(frmBuzai &window)
{
    window.unSetIcon();
    SetBusyPointer(true);
    QPointer<frmCounter> counter =
        loadCounter(QStringLiteral("ＤＯＳ版見積ソフト　データ読込み"), QStringLiteral("ＤＯＳ版見積ソフト　ステップ 1.　部材データ 読込み中"));
    bool done = false;
    {
        ImportRunScope scope(window, counter);
        window.setEnabled(false);
        DoEvents();
        const char *steps[] = {"ＤＯＳ版見積ソフト　ステップ 2.　大科目データ 読込み中", "ＤＯＳ版見積ソフト　ステップ 3.　中科目データ 読込み中",
                               "ＤＯＳ版見積ソフト　ステップ 4.　小科目データ 読込み中"};
        // Material data is read first, then the 大, 中 and 小 subjects in order; the first nonzero
        // result stops the rest. For example, if level 2 fails, level 3 is never read and the
        // failed text is shown.
        done = AddDosBuzai() == 0;
        for (int16_t level = 1; done && level <= 3; ++level) {
            if (counter)
                counter->lblMsg->setText(QString::fromUtf8(steps[level - 1]));
            DoEvents();
            done = AddDosKamoku(level) == 0;
        }
        if (counter) {
            counter->lblMsg->setText(done ? QStringLiteral("ＤＯＳ版見積ソフトのデータの読込みが終了しました。")
                                          : QStringLiteral("ＤＯＳ版見積ソフトのデータの読込みに失敗しました。"));
            counter->comOk->setEnabled(true);
        }
    }
    Beep();
    window.setEnabled(true);
    SetBusyPointer(false);
    window.SetIcon();
    window.tdbgrdBuzai->setFocus();
}
}

QString GetAddFileName(frmBuzai &window, const QString &title)
{
    CommonDialog &dialog = window.dlgBuzai;
    QString path;
    ErrorFlow flow;
    // Each step runs only when the one before it returned true.
    const bool shown = flow.step([&] {
        dialog.DialogTitle = title;
        dialog.CancelError = true;
        // CancelError makes a cancel throw CdlCancel instead of returning.
        dialog.Flags = ChooserFlags;
        dialog.InitDir = FdPath;
        dialog.Filter = QStringLiteral("全てのデータ (*.*)|*.*");
        dialog.FileName.clear();
        dialog.FilterIndex = 1;
    }) && flow.step([&] {
        try {
            path = dialog.ShowOpen();
        } catch (const VbError &error) {
            // Only a cancel becomes an empty path; any other dialog error goes back to the flow
            // step.
            if (error.number() != VbErr::CdlCancel)
                throw;
            dialog.FileName.clear();
            path.clear();
        }
    });
    if (!shown || path.isEmpty())
        return path;
    // Keeps the trailing slash: "D:/data/a.csv" gives "D:/data/". A path without '/' gives an
    // empty folder.
    const QString folder = path.left(path.lastIndexOf(u'/') + 1);
    flow.step([&] { SettingsStore::SaveSetting(AppTitle, QStringLiteral("Common"), QStringLiteral("FdPath"), folder); })
        && flow.step([&] { FdPath = folder; });
    return path;
}

void RunBuzaiImport(frmBuzai &window, BuzaiCommand command)
{
    switch (command) {
    case BuzaiCommand::FileAddDos1:
        runDosStep1(window);
        break;
    case BuzaiCommand::FileAddDos2:
        runDosStep2(window);
        break;
    default:
        runItem(window, itemOf(command));
        break;
    }
}

void InstallBuzaiImportCommands()
{
    // From here on, the material window's import commands reach RunBuzaiImport through this hook.
    BuzaiImportHooks::RunImport = &RunBuzaiImport;
}
