/*
 * Helpers that the designer dialogs share: the active designer slot, a fixed tool-window frame
 * sized in twips, centring on the screen, and a font of a given name and point size.
 */
#include "printform/window/PrnDialogSupport.h"

#include "core/shared/MdlGenral.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

int ActiveDesignerSlot()
{
    const int slot = PrnFormHooks::ActivePrnFormSlot ? PrnFormHooks::ActivePrnFormSlot() : 0;
    // When the hook is unset, or returns a slot outside 1..PrnFormSlots.count(), the result is 0,
    // so callers can index PrnFormSlots whenever the result is not 0.
    return slot >= 1 && slot <= PrnFormSlots.count() ? slot : 0;
}

void SetUpFixedDialog(QDialog *dialog, const QString &caption, int widthTwips, int heightTwips)
{
    dialog->setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setWindowTitle(caption);
    dialog->setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

void CentreOnScreen(QDialog *dialog)
{
    // Without a primary screen the dialog stays where it is. availableGeometry leaves out the task
    // bar, so the dialog is centred in the usable area.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
}

QFont DialogFont(const QString &name, int points)
{
    QFont font(name);
    font.setPointSize(points);
    return font;
}
