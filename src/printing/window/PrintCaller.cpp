/*
 * Connects PrntHooks to a main window through guarded copies of its PrintCaller entries and locks
 * the window's commands while a print image is built. Each hook holds a QPointer to the window and
 * does nothing once it is gone. PrintBuildLock remembers what it turned off, and unlock turns back
 * on only those objects that still exist.
 */
#include "printing/window/PrintCaller.h"

#include "printing/PrntMain.h"
#include "printing/window/frmPrintView.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {
// The entry wrapped so that it runs only while the window lives.
template <typename... Args>
std::function<void(Args...)> whileAlive(const QPointer<QMainWindow> &window, std::function<void(Args...)> entry)
{
    // An empty entry stays empty instead of being wrapped.
    if (!entry)
        return {};
    return [window, entry](Args... args) {
        if (window)
            entry(args...);
    };
}
}

void SetPrintCallerHooks(QMainWindow &window, PrintCaller caller)
{
    const QPointer<QMainWindow> self(&window);
    PrntHooks::UnloadPrintDialogs = whileAlive(self, caller.unloadDialogs);
    // Returns an empty string once the window is gone or when no reader was given.
    PrntHooks::PanelText = [self, read = caller.panelText] { return self && read ? read() : QString(); };
    PrntHooks::SetPanel = whileAlive(self, caller.setPanel);
    PrntHooks::RewritePanel = whileAlive(self, caller.rewritePanel);
    PrntHooks::EnableCaller = whileAlive(self, caller.enable);
    PrntHooks::FocusDocumentGrid = whileAlive(self, caller.focusGrid);
    PrntHooks::PlaceOverCaller = [self](frmPrintView &view) {
        if (self)
            view.setGeometry(PrintViewPlace(self->geometry(), self->isMaximized()));
    };
}

void PrintBuildLock::lock(QMainWindow &window, QMenu &stopMenu, QAction &stop, const QList<QWidget *> &widgets)
{
    // All menu bar commands except the stop menu itself, plus the stop menu's commands except
    // stop.
    QList<QAction *> commands = window.menuBar()->actions();
    commands.removeOne(stopMenu.menuAction());
    commands += stopMenu.actions();
    commands.removeOne(&stop);
    for (QAction *command : std::as_const(commands)) {
        // Separators and commands already off are skipped, so unlock leaves them off.
        if (command->isSeparator() || !command->isEnabled())
            continue;
        command->setEnabled(false);
        m_actions << command;
    }
    for (QWidget *widget : widgets) {
        if (!widget || !widget->isEnabled())
            continue;
        widget->setEnabled(false);
        m_widgets << widget;
    }
}

void PrintBuildLock::unlock()
{
    // QPointer skips a command or widget deleted since lock.
    for (const QPointer<QAction> &command : std::as_const(m_actions))
        if (command)
            command->setEnabled(true);
    for (const QPointer<QWidget> &widget : std::as_const(m_widgets))
        if (widget)
            widget->setEnabled(true);
    // Cleared so that a second unlock does nothing and the next lock starts empty.
    m_actions.clear();
    m_widgets.clear();
}
