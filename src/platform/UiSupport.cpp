#include "UiSupport.h"

#include <QApplication>
#include <QCursor>

void Beep()
{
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
