#pragma once
// For tests of the program's windows: every top-level window closed and deleted between tests,
// quietly (as while the program ends: no window goes back to the start menu).
#include "core/MdlMain.h"

#include <QApplication>
#include <QWidget>

inline void closeAllWindows()
{
    const bool wasEnding = ProgramEnding;
    ProgramEnding = true;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        widget->close();
        widget->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ProgramEnding = wasEnding;
}
