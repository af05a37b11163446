#pragma once
// Start-up of the estimating program: refuses a second copy, reads the folders and the
// settings, refuses a large-font screen and picks the first window from the command line.
// The rules are plain functions so that they can be checked without windows. They are defined
// with the start-up, which shows the start menu and so is window code (window/MdlMain.cpp,
// library core_ui); the state every subsystem shares is declared here.
#include <QString>
#include <QStringList>

// The hand-over text between windows ("Menu", "見積", "部材", "OK", "NO", ...).
inline QString FormParam;
// The estimate or print form named on the command line; the estimate window opens it and
// empties it.
inline QString CommandFile;
// While set, the next rebuild of the estimate or material grid columns also shows the
// internal columns.
inline bool ShowSysCol = false;
// Set once the program has begun to end: windows then close without reopening the start menu.
inline bool ProgramEnding = false;
// Set by the estimate window when the desktop session ends or the program is terminated: its
// documents then close without questions and the program ends instead of going back.
inline bool AppEnding = false;

enum class FirstWindow { StartMenu, MaterialWindow, EstimateWindow, UnitWindow, SettingsDialog };

// The command line as one text: the arguments joined by blanks, then one pair of
// surrounding double quotes removed (a quoted path names the same file).
QString CommandLineText(const QStringList &arguments);
// The window that a file kind (the upper-case extension) opens first.
FirstWindow FirstWindowForKind(const QString &kind);
// The window that the command line opens first: its kind from the file name's extension.
FirstWindow FirstWindowForCommandLine(const QString &commandLine);

// The start menu's picture must be wider than this many twips, else the screen uses large
// fonts that the windows' layouts do not fit.
inline constexpr double FontCheckMinimumTwips = 9000.0;
bool PassesFontCheck(int pictureWidthPixels, double twipsPerPixel);
// Twips per pixel of the primary screen.
double ScreenTwipsPerPixel();

// Deletes the working databases of estimates ("qvk*.tmp") in the folder; files that cannot
// be deleted stay. Returns how many files were deleted.
int DeleteWorkingDatabases(const QString &folder);

struct StartUpOptions {
    // Name of the lock that tells a running copy.
    QString instanceName;
    // Twips per pixel to check; 0 takes the primary screen's.
    double twipsPerPixel = 0;
};
// The lock name of this user's copy of the program.
QString DefaultInstanceName();

// Runs start-up with the program's arguments (without the program name). True when a
// window is open and the event loop is to run; false when the program is to end. The
// running-copy lock is taken first (a copy that cannot take it ends after saying why), then
// the working databases that killed runs left in its folder are deleted.
bool Main(const QStringList &arguments, const StartUpOptions &options = {});
// Gives up the running-copy lock (for tests that start the program more than once).
void ReleaseInstanceLock();

// Ends the program: closes every window and leaves the event loop.
void EndProgram();
// True while one of the program's windows or dialogs is shown.
bool AnyWindowShown();
// Ends the program as the start menu's closing does when none of its windows is shown (an
// opening left early by the answer to one of its boxes): a program without a window could be
// neither used nor ended by its user, and its lock would keep every later start out. True
// when it ended.
bool EndWhenWindowless();
