#include "UiSupport.h"

#include <QApplication>
#include <QCursor>

#include <utility>

namespace {
BeepHook &beepHook()
{
    static BeepHook h;
    return h;
}
}

void setBeepHook(BeepHook hook)
{
    beepHook() = std::move(hook);
}

void Beep()
{
    if (beepHook()) {
        beepHook()();
        return;
    }
    QApplication::beep();
}

void DoEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SetBusyPointer(bool busy)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

bool IsBusyPointer()
{
    return QApplication::overrideCursor() != nullptr;
}
