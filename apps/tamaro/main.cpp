/*
 * Starts the estimating application. It sets the Qt application's name, version, desktop name and
 * icon, then installs the Japanese interface, close handling, and the window openers and hooks
 * that let the core library open the real windows. It then passes the command line, without the
 * program's name, to Main.
 */
#include "core/MdlMain.h"
#include "estimate/documents/JisyaRefreshHooks.h"
#include "estimate/window/frmMitu.h"
#include "import/window/BuzaiImportCommands.h"
#include "import/window/RookCsvCommand.h"
#include "masters/window/frmBuzai.h"
#include "masters/window/frmBuzaiFind.h"
#include "masters/window/frmTani.h"
#include "masters/window/frmTankaExc.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/CloseReason.h"
#include "platform/JapaneseUi.h"
#include "platform/MsgBox.h"
#include "platform/ResPicture.h"
#include "printform/frmMojiHooks.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppTitle);
    QApplication::setApplicationVersion(QStringLiteral(TAMARO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tamaro"));
    QApplication::setWindowIcon(QIcon(LoadResPicture(108)));
    InstallJapaneseUi();
    // The session end and SIGTERM close the windows as their close rules say.
    CloseReasons::install();
    // The start menu and the command line open the real windows above the core library.
    InstallFrmBuzaiOpeners();
    // Each of these installs runs before Main, which is what acts on the command line.
    InstallBuzaiImportCommands();
    InstallFrmBuzaiFindOpeners();
    InstallFrmTaniOpeners();
    InstallFrmTankaExcOpeners();
    InstallFrmMituOpeners();
    InstallRookCsvImport();
    InstallJisyaRefreshHooks();
    // The lambda hands back a reference to BuzaiDB, so the print form always reaches the master's
    // current connection.
    frmMojiHooks::BuzaiDatabase = []() -> Database & { return BuzaiDB; };
    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    // When Main returns false, the program ends with 0 and never enters the event loop.
    if (!Main(arguments))
        return 0;
    return app.exec();
}
