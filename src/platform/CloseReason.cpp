#include "CloseReason.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {
// The reasons named for the closes now running (a close can start another inside it).
QHash<const QWidget *, CloseReason> &namedReasons()
{
    static QHash<const QWidget *, CloseReason> reasons;
    return reasons;
}

// The signal handler only writes one byte here; the event loop reads it and closes.
int terminationPipe[2] = {-1, -1};

void onTermination(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
    errno = savedErrno;
}

bool isTopWindow(const QWidget *widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && widget->isVisible() && !widget->parentWidget() && type != Qt::Popup
        && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

// The session manager's request to end the session reaches the application as a Quit
// event; the program's own ending never sends one while windows are open.
class QuitAsSessionEnd : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != qApp || event->type() != QEvent::Quit || m_delivering)
            return false;
        m_delivering = true;
        const bool closed = CloseReasons::closeTopWindows(CloseReason::SessionEnd);
        m_delivering = false;
        if (closed)
            return false;
        event->ignore();  // a window refused: the session end is cancelled
        return true;
    }

private:
    bool m_delivering = false;
};

void installTerminationPipe()
{
    if (::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // without the pipe SIGTERM keeps its default action
    auto *notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char bytes[16];
        while (::read(terminationPipe[0], bytes, sizeof bytes) > 0) {
        }
        CloseReasons::closeTopWindows(CloseReason::Terminated);
    });
    struct sigaction action {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}
}

namespace CloseReasons {
CloseReason of(const QWidget *window)
{
    return namedReasons().value(window, CloseReason::User);
}

bool close(QWidget *window, CloseReason reason)
{
    if (!window)
        return true;
    QHash<const QWidget *, CloseReason> &reasons = namedReasons();
    const auto outer = reasons.constFind(window);
    const std::optional<CloseReason> previous = outer != reasons.cend() ? std::optional(*outer) : std::nullopt;
    reasons.insert(window, reason);
    // The window may delete itself while closing; only its address is used afterwards.
    const QPointer<QWidget> guard(window);
    const bool closed = window->close();
    if (previous)
        reasons.insert(window, *previous);
    else
        reasons.remove(window);
    return closed || !guard;
}

bool closeTopWindows(CloseReason reason)
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (isTopWindow(widget))
            windows.append(widget);
    if (windows.isEmpty()) {
        QCoreApplication::exit(0);
        return true;
    }
    bool allClosed = true;
    for (const QPointer<QWidget> &window : windows)
        if (window && window->isVisible() && !close(window, reason))
            allClosed = false;
    return allClosed;
}

void install()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new QuitAsSessionEnd(qApp));
    installTerminationPipe();
}
}
