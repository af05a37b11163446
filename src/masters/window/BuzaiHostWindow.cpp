/*
 * Implements the host part shared by the two engine windows. Menu items are looked up by object
 * name, and toolbar and level buttons by key or position. The engine's panel numbers 1 to 4 are
 * mapped to keyed status labels, and scroll-timer ticks are passed on to the grid.
 * buildStatusPanels fills the panel table, and setHostControls supplies the toolbars, timer and
 * grid. Before setHostControls runs, the button lookups return nullptr and the setters do nothing
 * with no controls to act on, though menuItem already works through the window's menu bar.
 */
#include "masters/window/BuzaiHostWindow.h"

#include "core/window/ClsGeneral.h"

#include "masters/window/CtrTani.h"
#include "platform/DbGrid.h"
#include "platform/ScreenTwips.h"
#include "platform/UiSupport.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {
// The panels the engine writes by number.
const char *const EnginePanelKeys[] = {"Memo", "Dai", "Tyuu", "Syou"};
}

BuzaiHostWindow::BuzaiHostWindow(QMainWindow *window) : m_window(window) {}

BuzaiHostWindow::~BuzaiHostWindow() = default;

void BuzaiHostWindow::setToolBarHammers()
{
    // Each hammer object is created on first use and then reused, so a repeated call applies the
    // cursor again to the toolbars currently held.
    if (!m_mainToolBarHammer)
        m_mainToolBarHammer = std::make_unique<ClsGeneral>();
    m_mainToolBarHammer->SetTbHammer(m_controls.mainToolBar);
    if (!m_levelBarHammer)
        m_levelBarHammer = std::make_unique<ClsGeneral>();
    m_levelBarHammer->SetTbHammer(m_controls.levelBar);
}

void BuzaiHostWindow::unsetToolBarHammers()
{
    // Only hammers that setToolBarHammers has created are unset, so calling this first is
    // harmless.
    if (m_mainToolBarHammer)
        m_mainToolBarHammer->UnSetTbHammer();
    if (m_levelBarHammer)
        m_levelBarHammer->UnSetTbHammer();
}

QAction *BuzaiHostWindow::menuItem(const QString &name) const
{
    return MenuItemNamed(m_window->menuBar(), name);
}

QAction *BuzaiHostWindow::toolButton(const QString &key) const
{
    return m_controls.mainToolBar ? ToolButtonNamed(m_controls.mainToolBar, key) : nullptr;
}

QAction *BuzaiHostWindow::levelButton(int level) const
{
    return m_controls.levelBar ? ToolButtonAt(m_controls.levelBar, level) : nullptr;
}

QLabel *BuzaiHostWindow::statusPanel(const QString &key) const
{
    return m_panels.value(key);
}

QLabel *BuzaiHostWindow::statusPanel(int panel) const
{
    // Panel numbers index EnginePanelKeys from 1; for example, 2 gives "Dai". Any number outside 1
    // to 4 yields nullptr instead of reading past the array.
    if (panel < 1 || panel > 4)
        return nullptr;
    return statusPanel(QString::fromLatin1(EnginePanelKeys[panel - 1]));
}

void BuzaiHostWindow::setPanelText(const QString &key, const QString &text)
{
    if (QLabel *label = statusPanel(key))
        label->setText(text);
}

void BuzaiHostWindow::setStatusPanel(int panel, const QString &text)
{
    if (panel < 1 || panel > 4)
        return;
    setPanelText(QString::fromLatin1(EnginePanelKeys[panel - 1]), text);
}

void BuzaiHostWindow::setLevelButtonEnabled(int level, bool enabled)
{
    if (QAction *button = levelButton(level))
        button->setEnabled(enabled);
}

bool BuzaiHostWindow::levelButtonEnabled(int level) const
{
    const QAction *button = levelButton(level);
    // A level button that does not exist counts as disabled.
    return button && button->isEnabled();
}

void BuzaiHostWindow::setLevelButtonPressed(int level)
{
    if (QAction *button = levelButton(level))
        button->setChecked(true);
}

void BuzaiHostWindow::setScrollTimer(int scrollStep, int intervalMs, bool on)
{
    // The step is stored before the timer check, so the next tick always uses the latest step. An
    // interval of 0 or less keeps the timer's previous interval.
    m_scrollStep = scrollStep;
    QTimer *timer = m_controls.scrollTimer;
    if (!timer)
        return;
    if (intervalMs > 0)
        timer->setInterval(intervalMs);
    if (on)
        timer->start();
    else
        timer->stop();
}

QMenu *BuzaiHostWindow::editMenu()
{
    return m_controls.editMenu;
}

bool BuzaiHostWindow::insertRowCommandEnabled() const
{
    const QAction *item = menuItem(QStringLiteral("mnuEditInsert"));
    return item && item->isEnabled();
}

bool BuzaiHostWindow::unitPickerVisible() const
{
    return m_controls.unitPicker && m_controls.unitPicker->isVisible();
}

QStatusBar *BuzaiHostWindow::buildStatusPanels(std::initializer_list<StatusPanelDef> panels)
{
    auto *bar = new QStatusBar(m_window);
    bar->setObjectName(QStringLiteral("sbMitu"));
    bar->setSizeGripEnabled(false);
    for (const StatusPanelDef &def : panels) {
        auto *label = new QLabel(bar);
        const QString key = QString::fromLatin1(def.key);
        label->setObjectName(key);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        // Least widths are given in twips and converted to pixels here.
        label->setMinimumWidth(TwipsToPixels(def.leastWidth));
        bar->addWidget(label, def.stretch);
        // A repeated key replaces the earlier label in the lookup table, although both labels stay
        // on the bar.
        m_panels.insert(key, label);
    }
    m_window->setStatusBar(bar);
    return bar;
}

void BuzaiHostWindow::setHostControls(const HostControls &controls)
{
    m_controls = controls;
    // The timer is the connection's context, so the connection ends with the timer. The grid
    // pointer and step are read at each tick, not when connecting.
    if (QTimer *timer = m_controls.scrollTimer)
        QObject::connect(timer, &QTimer::timeout, timer, [this] {
            if (m_controls.grid)
                m_controls.grid->scrollCells(0, m_scrollStep);
        });
}
