/*
 * Thin wrappers over Qt for the procedures: a replaceable beep, plain or throttled event pumping,
 * progress updates that skip changes nobody would see, a program-wide busy cursor, lookup of menu
 * and toolbar actions, and placing widgets from twip rectangles. The beep hook and the throttle's
 * timer are function-local statics shared by every caller.
 */
#include "UiSupport.h"

#include "ScreenTwips.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRect>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {
BeepHook &beepHook()
{
    // A local static, so the hook exists at its first use whatever order static objects start in.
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

void ShowInFront(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void DoEventsNowAndThen()
{
    constexpr qint64 IntervalMs = 30;
    // The timer stays invalid until the first DoEvents, so the first call always lets events
    // through.
    static QElapsedTimer sinceLast;
    if (sinceLast.isValid() && sinceLast.elapsed() < IntervalMs)
        return;
    DoEvents();
    sinceLast.start();
}

void ShowProgress(QProgressBar *bar, int value)
{
    const int low = bar->minimum();
    const int high = bar->maximum();
    value = std::clamp(value, low, std::max(low, high));
    // With range 0..1000, the values 123 and 129 both give 12, so the second is skipped; 130 gives
    // 13 and is shown.
    const auto percent = [&](int v) { return high > low ? (int64_t(v) - low) * 100 / (int64_t(high) - low) : 0; };
    const int shown = bar->value();
    const bool atEnd = value == low || value == high;
    // A reset bar holds minimum − 1, so shown >= low fails and the first value after a reset is
    // always set.
    if (value == shown || (!atEnd && shown >= low && percent(value) == percent(shown)))
        return;
    bar->setValue(value);
}

void SetBusyPointer(bool busy)
{
    // Pops every stacked override, so one false undoes any number of true calls.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

bool IsBusyPointer()
{
    return QApplication::overrideCursor() != nullptr;
}

QAction *MenuItemNamed(const QMenuBar *menuBar, const QString &name)
{
    for (QAction *item : menuBar->findChildren<QAction *>(name))
        return item;
    for (QMenu *menu : menuBar->findChildren<QMenu *>())
        if (menu->menuAction()->objectName() == name)
            return menu->menuAction();
    return nullptr;
}

QAction *ToolButtonNamed(const QToolBar *toolBar, const QString &key)
{
    for (QAction *button : toolBar->actions())
        if (button->objectName() == key)
            return button;
    return nullptr;
}

QAction *ToolButtonAt(const QToolBar *toolBar, int place)
{
    const QList<QAction *> buttons = toolBar->actions();
    // Separators are actions too and take a place.
    return place >= 1 && place <= buttons.size() ? buttons.at(place - 1) : nullptr;
}

QRect TwipsToPixels(const TwipsRect &place)
{
    return QRect(TwipsToPixels(place.left), TwipsToPixels(place.top), TwipsToPixels(place.width),
                 TwipsToPixels(place.height));
}

void PlaceTwips(QWidget *control, const TwipsRect &place)
{
    control->setGeometry(TwipsToPixels(place));
}
