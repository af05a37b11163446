/*
 * Builds toolbar rows and switches a window's input method. AddToolButton appends a separator, a
 * fixed-width spacer or a button, then answers whether one more standard button would push the row
 * past a width limit given in twips.
 */
#include "MdlGenralUi.h"
#include "core/shared/MdlGenral.h"

#include <QAction>
#include <QGuiApplication>
#include <QInputMethod>
#include <QToolBar>
#include <QWidget>

namespace {
double logicalDpi(const QWidget *w)
{
    // A widget that reports no DPI is measured at 96 dots per inch.
    return w->logicalDpiX() > 0 ? w->logicalDpiX() : 96.0;
}

QAction *addPlaceholder(QToolBar *toolbar, const QString &widthTwips, double dpi)
{
    auto *spacer = new QWidget(toolbar);
    // For a placeholder the caption carries its width in twips; a caption that is not a number
    // gives a spacer of zero width.
    spacer->setFixedWidth(TwipsToPixels(widthTwips.toDouble(), dpi));
    return toolbar->addWidget(spacer);
}

// Width of the row in pixels: every button, separator and placeholder now on the toolbar.
int rowWidth(QToolBar *toolbar)
{
    int sum = 0;
    for (QAction *a : toolbar->actions())
        if (QWidget *w = toolbar->widgetForAction(a))
            sum += w->sizeHint().width();
    return sum;
}
}

bool AddToolButton(const ImageList &images, QToolBar *toolbar, const QString &key, const QString &imageKey,
                   const QString &caption, const QString &toolTip, int style, double widthLimit)
{
    if (!toolbar)
        return false;
    const double dpi = logicalDpi(toolbar);
    QAction *action = nullptr;
    if (caption.isEmpty()) {
        action = toolbar->addSeparator();
    } else if (imageKey == QLatin1String("-")) {
        action = addPlaceholder(toolbar, caption, dpi);
        action->setObjectName(key);
    } else {
        action = toolbar->addAction(caption);
        action->setObjectName(key);
        if (!imageKey.isEmpty())
            action->setIcon(images.value(imageKey));
        action->setCheckable(style == TbrStyle::Check);
    }
    if (!caption.isEmpty()) {
        action->setToolTip(toolTip);
        action->setStatusTip(toolTip);
    }
    // The standard button width: the icon plus the frame a tool button draws around it.
    const int standardButton = toolbar->iconSize().width() + 8;
    // The row already includes the action just added. Example: 16-pixel icons give 24, a row of
    // 600 pixels makes 624, which at 96 dpi is 9360 twips, over a limit of 9000.
    return PixelsToTwips(standardButton + rowWidth(toolbar), dpi) > widthLimit;
}

void SetImeOpen(QWidget *window, bool open)
{
    if (!window)
        return;
    window->setAttribute(Qt::WA_InputMethodEnabled, open);
    window->setProperty("imeOpen", open);
    // The input method is told only when this window holds focus, since it follows the focused
    // widget.
    if (window->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}
