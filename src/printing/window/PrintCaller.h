#pragma once
// A main window that runs the print driver (the material window, the estimate window): the
// driver's hooks pointed at it, and its commands locked while a print image is built.
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

// What the driver reaches in the calling window. An empty entry does nothing.
struct PrintCaller {
    std::function<QString()> panelText;               // panel 1 of its status bar
    std::function<void(const QString &)> setPanel;
    std::function<void()> rewritePanel;               // its own text of panel 1 again
    std::function<void(bool)> enable;                 // off while a print image is built
    std::function<void()> focusGrid;
    std::function<void()> unloadDialogs;              // its print dialogs
};

// Points PrntHooks at the window for the runs that follow. The hooks outlive a run (the
// preview's print button runs again) and do nothing once the window has gone. The preview's
// display and the run notice stay as they are.
void SetPrintCallerHooks(QMainWindow &window, PrintCaller caller);

// While a print image is built every command of the window but the one that stops the build
// takes no input. The lock gives back exactly what it took: what was off before stays off.
class PrintBuildLock {
public:
    // The commands of the menu bar and of stopMenu but stop, and the widgets, are turned off.
    void lock(QMainWindow &window, QMenu &stopMenu, QAction &stop, const QList<QWidget *> &widgets);
    void unlock();

private:
    QList<QPointer<QAction>> m_actions;
    QList<QPointer<QWidget>> m_widgets;
};
