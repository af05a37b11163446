/*
 * Saves widget->grab() as <name>.png under TAMARO_GRAB_DIR, creating the folder first; an unset or
 * empty variable does nothing.
 */
#include "TestSupport.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

void grabForReview(QWidget *widget, const QString &name)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("TAMARO_GRAB_DIR"));
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
