#include "MdlGenralUi.h"
#include "core/shared/MdlGenral.h"

#include <algorithm>

#include <QAction>
#include <QChildEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLayout>
#include <QMouseEvent>
#include <QToolBar>
#include <QWidget>

namespace {
// Watches a toolbar and every widget later added to it for mouse releases.
class ToolBarShiftWatch : public QObject {
public:
    ToolBarShiftWatch(QToolBar *toolbar, int16_t &shift) : QObject(toolbar), m_toolbar(toolbar), m_shift(shift)
    {
        toolbar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            m_shift = shiftOf(static_cast<QMouseEvent *>(event)->modifiers());
        } else if (event->type() == QEvent::ChildAdded && watched == m_toolbar) {
            // The buttons the builder adds report their releases here too.
            if (QObject *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
                child->installEventFilter(this);
        }
        return false;
    }

private:
    static int16_t shiftOf(Qt::KeyboardModifiers modifiers)
    {
        return int16_t((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
                       | (modifiers & Qt::AltModifier ? 4 : 0));
    }

    QToolBar *m_toolbar;
    int16_t &m_shift;
};

double logicalDpi(const QWidget *w)
{
    return w->logicalDpiX() > 0 ? w->logicalDpiX() : 96.0;
}

QAction *addPlaceholder(QToolBar *toolbar, const QString &widthTwips, double dpi)
{
    auto *spacer = new QWidget(toolbar);
    spacer->setFixedWidth(TwipsToPixels(widthTwips.toDouble(), dpi));
    return toolbar->addWidget(spacer);
}

// Width of the row in pixels as the toolbar lays it out: every button, separator and
// placeholder now on it (a placeholder has no size of its own, only its fixed width), the
// spacing between them and the margins around them.
int rowWidth(QToolBar *toolbar)
{
    int sum = 0;
    int items = 0;
    for (QAction *a : toolbar->actions())
        if (QWidget *w = toolbar->widgetForAction(a)) {
            sum += std::max(w->sizeHint().width(), w->minimumWidth());
            ++items;
        }
    if (const QLayout *layout = toolbar->layout()) {
        const QMargins margins = layout->contentsMargins();
        sum += margins.left() + margins.right() + layout->spacing() * std::max(0, items - 1);
    }
    return sum;
}
}

bool AddToolButton(const ImageList &images, QToolBar *toolbar, const QString &key, const QString &imageKey,
                   const QString &caption, const QString &toolTip, int style, double widthLimit, bool enabled)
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
        action->setToolTip(toolTip);
        action->setStatusTip(toolTip);
    } else {
        // The button is made whole before it joins the toolbar: each change of a button on
        // the toolbar makes it update and measure its button again.
        action = new QAction(caption, toolbar);
        action->setObjectName(key);
        if (!imageKey.isEmpty())
            action->setIcon(images.value(imageKey));
        action->setCheckable(style == TbrStyle::Check);
        action->setToolTip(toolTip);
        action->setStatusTip(toolTip);
        action->setEnabled(enabled);
        toolbar->addAction(action);
    }
    // The standard button width: the icon plus the frame a tool button draws around it.
    const int standardButton = toolbar->iconSize().width() + 8;
    return PixelsToTwips(standardButton + rowWidth(toolbar), dpi) > widthLimit;
}

void SetImeOpen(QWidget *window, bool open)
{
    if (!window)
        return;
    window->setAttribute(Qt::WA_InputMethodEnabled, open);
    window->setProperty("imeOpen", open);
    if (window->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void TrackToolBarShift(QToolBar *toolbar, int16_t &shift)
{
    new ToolBarShiftWatch(toolbar, shift);
}
