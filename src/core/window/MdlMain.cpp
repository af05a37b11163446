/*
 * Starts the program: Main takes the per-user instance lock, then runs the start-up steps in order
 * (program folder, path settings, Kankyo, the menu form and its font check) and opens the first
 * window chosen by the command line's file kind. The steps are chained with &&, so the chain stops
 * at the first step that reports failure, and any failure unloads the menu and returns false. The
 * lock lives in instanceLock until ReleaseInstanceLock, and EndWhenWindowless tidies up and ends
 * the program once no window is shown.
 */
#include "core/MdlMain.h"

#include "core/window/WindowOpeners.h"
#include "core/window/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "core/shared/PathSetting.h"
#include "platform/AppFolders.h"
#include "platform/MsgBox.h"
#include "platform/ResPicture.h"
#include "platform/SingleInstance.h"
#include "platform/UiSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {
// Empty until takeInstanceLock succeeds; resetting it destroys the SingleInstance.
std::unique_ptr<SingleInstance> instanceLock;

const QString SecondCopyMessage = QStringLiteral("本アプリケーションはすでに開かれています。");

// Holds the lock for the life of the program; false, after telling the user, when another
// copy holds it or it cannot be had (the program never runs without it).
bool takeInstanceLock(const QString &name)
{
    // Kept in a local until acquired, so a failed attempt is destroyed on return and instanceLock
    // stays empty.
    auto lock = std::make_unique<SingleInstance>(name);
    switch (lock->state()) {
    case SingleInstance::State::HeldElsewhere:
        MsgBox(SecondCopyMessage, Vb::Critical | Vb::OKOnly, AppTitle);
        return false;
    case SingleInstance::State::Unavailable:
        ErrorMsg(*lock->problem());
        return false;
    case SingleInstance::State::Acquired:
        break;
    }
    instanceLock = std::move(lock);
    // No other copy can be using the private folder now: the working files in it are what
    // earlier runs left when they were killed or crashed.
    DeleteWorkingDatabases(instanceLock->folder());
    return true;
}

void unloadMenu()
{
    if (frmMenu *menu = frmMenu::Loaded())
        menu->Unload();
}

// Opens the first window for the command line, as the start menu's buttons would.
void openFirstWindow(const QString &commandLine)
{
    const FirstWindow first = FirstWindowForCommandLine(commandLine);
    if (first == FirstWindow::StartMenu) {
        ShowStartMenu();
        return;
    }
    // Reached only for a directly opened window; the start menu has returned above.
    SetBusyPointer(true);
    // The menu form loaded during start-up is unloaded before the direct window opens.
    unloadMenu();
    switch (first) {
    case FirstWindow::MaterialWindow:
        // The settings keep naming the master in use until the window has read this one.
        ShowFrmBuzai(commandLine);
        break;
    case FirstWindow::EstimateWindow:
        // Set before LoadFrmMitu, which is given no argument.
        CommandFile = commandLine;
        LoadFrmMitu();
        break;
    case FirstWindow::UnitWindow:
        ShowFrmTani();
        break;
    case FirstWindow::SettingsDialog:
        ShowFrmJisya();
        break;
    // Handled above; listed so the switch names every value.
    case FirstWindow::StartMenu:
        break;
    }
}
}

QString CommandLineText(const QStringList &arguments)
{
    QString text = arguments.join(QLatin1Char(' '));
    // Only one pair of quotes around the whole joined text is removed: "a b.qvk" becomes a b.qvk;
    // a text of a single quote mark is kept, since at least two characters are needed.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}

FirstWindow FirstWindowForKind(const QString &kind)
{
    static const struct {
        const char *kind;
        FirstWindow window;
    } table[] = {
        {"BARX", FirstWindow::MaterialWindow},
        {"QVK", FirstWindow::EstimateWindow},
        {"QVP", FirstWindow::EstimateWindow},
        {"TARX", FirstWindow::UnitWindow},
        {"KARX", FirstWindow::SettingsDialog},
    };
    // The comparison is exact and case-sensitive; an unlisted kind, the empty one included, falls
    // to the start menu.
    for (const auto &row : table)
        if (kind == QLatin1String(row.kind))
            return row.window;
    return FirstWindow::StartMenu;
}

FirstWindow FirstWindowForCommandLine(const QString &commandLine)
{
    // A path written on Windows ("C:\My.Data\a.qvk") has its kind in the last part too.
    return FirstWindowForKind(GetExtName(FromWindowsPath(commandLine)));
}

bool PassesFontCheck(int pictureWidthPixels, double twipsPerPixel)
{
    // Example: a picture 100 pixels wide at 15 twips per pixel measures 1500 twips, which must
    // exceed FontCheckMinimumTwips.
    return pictureWidthPixels * twipsPerPixel > FontCheckMinimumTwips;
}

double ScreenTwipsPerPixel()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 96 dots per inch is assumed.
    return TwipsPerPixel(screen ? screen->logicalDotsPerInchX() : 96.0);
}

int DeleteWorkingDatabases(const QString &folder)
{
    const QDir dir(folder);
    int deleted = 0;
    // Hidden files are listed too, so hidden working files are also removed.
    const QStringList names = dir.entryList({QStringLiteral("qvk*.tmp")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (QFile::remove(dir.filePath(name)))
            ++deleted;
    return deleted;
}

QString DefaultInstanceName()
{
    // One copy per user: another user's running copy does not count.
    return QStringLiteral("tamaro-%1").arg(::getuid());
}

bool Main(const QStringList &arguments, const StartUpOptions &options)
{
    // A non-empty options.instanceName replaces the per-user default.
    const QString instanceName = options.instanceName.isEmpty() ? DefaultInstanceName() : options.instanceName;
    if (!takeInstanceLock(instanceName))
        return false;
    ProgramEnding = false;
    ErrorFlow flow;
    bool fontsFit = true;
    const bool ready = flow.step([] { AppFolders::seedProgramFolder(AppFolders::programFolder()); })
        && flow.step([] { ReadPathSetting(); })
        && flow.step([] { LoadKankyo(); })
        && flow.step([] { ShowSysCol = false; })
        && flow.step([] { frmMenu::Load(); })
        && flow.step([] { frmMenu::Load()->PicTest->setPixmap(LoadResPicture(101)); })
        && flow.step([&] {
               QLabel *picture = frmMenu::Load()->PicTest;
               picture->adjustSize();
               const double twips = options.twipsPerPixel > 0 ? options.twipsPerPixel : ScreenTwipsPerPixel();
               if (!PassesFontCheck(picture->width(), twips)) {
                   fontsFit = false;
                   // fontsFit records this failure apart from the step's own result.
                   throw VbError(VbErr::LargeFonts);
               }
           });
    // On any failure the menu form is unloaded; the instance lock stays held.
    if (!ready || !fontsFit) {
        unloadMenu();
        return false;
    }
    const QString commandLine = CommandLineText(arguments);
    FormParam = QStringLiteral("Menu");
    if (!flow.step([&] { openFirstWindow(commandLine); })) {
        unloadMenu();
        return false;
    }
    // With no window left after the first one opened, the program ends here: the lock is released
    // and false returned.
    if (EndWhenWindowless()) {
        ReleaseInstanceLock();
        return false;
    }
    return true;
}

void ReleaseInstanceLock()
{
    // Calling this again does nothing, since resetting an empty pointer is a no-op.
    instanceLock.reset();
}

void EndProgram()
{
    ProgramEnding = true;
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

bool AnyWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget *window) {
        const Qt::WindowType type = window->windowType();
        // Only visible top-level windows and dialogs count; tool windows, popups and hidden forms
        // do not.
        return window->isVisible() && (type == Qt::Window || type == Qt::Dialog);
    });
}

bool EndWhenWindowless()
{
    if (AnyWindowShown())
        return false;
    // TidyUp is given three steps: unload the settings dialog, unload the unit form, and delete
    // the working databases in WinTempPath.
    TidyUp([] { UnloadFrmJisya(); }, [] { UnloadFrmTani(); }, [] { DeleteWorkingDatabases(WinTempPath); });
    EndProgram();
    return true;
}
