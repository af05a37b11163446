#include "ShellTestSupport.h"

#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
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

namespace {
// As every window that opens, the recorded one is shown and gives the pointer back.
void showStandIn()
{
    auto *standIn = new QWidget;
    standIn->setAttribute(Qt::WA_DeleteOnClose);
    standIn->show();
    SetBusyPointer(false);
}
}

WindowOpenRecorder::WindowOpenRecorder()
{
    WindowOpenerHooks::ShowFrmBuzai = [this](const QString &masterPath) {
        materialOpens << masterPath;
        showStandIn();
    };
    WindowOpenerHooks::ShowFrmTani = [this] {
        ++unitOpens;
        showStandIn();
    };
}

WindowOpenRecorder::~WindowOpenRecorder()
{
    WindowOpenerHooks::ShowFrmBuzai = {};
    WindowOpenerHooks::ShowFrmTani = {};
}
