#include "ShellTestSupport.h"

#include "core/MdlMain.h"

#include <QCoreApplication>

void closeAllWindows()
{
    const bool wasEnding = ProgramEnding;
    ProgramEnding = true; // windows close without reopening the start menu
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        widget->close();
        widget->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ProgramEnding = wasEnding;
}
