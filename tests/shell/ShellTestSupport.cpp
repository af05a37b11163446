#include "ShellTestSupport.h"

#include "core/MdlMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>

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

void grabForReview(QWidget *widget, const QString &name)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("TAMARO_GRAB_DIR"));
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
