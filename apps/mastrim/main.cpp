#include "platform/CloseReason.h"
#include "platform/FontMap.h"
#include "platform/JapaneseUi.h"
#include "platform/MsgBox.h"
#include "repairtool/mdlTrim.h"

#include <QApplication>

// Mastrim reads no argument: it repairs the material master the settings file names.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppTitle);
    FontMap::installSubstitutions();
    InstallJapaneseUi();
    // The session end and SIGTERM reach the progress window as closes with their reasons.
    CloseReasons::install();
    return RepairMain();
}
