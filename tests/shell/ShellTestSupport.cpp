#include "ShellTestSupport.h"

#include "core/MdlMain.h"
#include "core/WindowOpeners.h"
#include "core/mdlKankyo.h"
#include "platform/UiSupport.h"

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

WindowOpenRecorder::WindowOpenRecorder()
{
    // As every window that opens, the recorded one gives the pointer back.
    WindowOpenerHooks::ShowFrmBuzai = [this] {
        materialOpens << Kankyo.BuzaiPath;
        SetBusyPointer(false);
    };
    WindowOpenerHooks::ShowFrmTani = [this] {
        ++unitOpens;
        SetBusyPointer(false);
    };
}

WindowOpenRecorder::~WindowOpenRecorder()
{
    WindowOpenerHooks::ShowFrmBuzai = {};
    WindowOpenerHooks::ShowFrmTani = {};
}
