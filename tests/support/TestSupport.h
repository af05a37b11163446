#pragma once
#include <QSize>
#include <QString>

class QWidget;

// A fresh folder under the test run's private temporary root; removed with the run.
QString testTempDir(const QString &name);
// Path of a file in tests/fixtures.
QString fixturePath(const QString &relative);
// Saves a picture of the widget as <name>.png into $TAMARO_GRAB_DIR when that is set, so
// that the windows can be looked at; does nothing otherwise.
void grabForReview(QWidget *widget, const QString &name);
// Whether a separate process could take the database engine's read lock on the file at `path`,
// as another program's engine would before reading it. The child process asks the operating
// system directly: it must not rely on the engine's bookkeeping copied from this process.
bool anotherProcessCanReadDatabase(const QString &path);
// Whether the program runs on a screen of that size. When it does not, the current test is run
// again in a child process on an offscreen screen of that size, whose failures become this
// test's; the caller then returns at once.
bool onScreenOfSize(QSize size);
// Whether the program runs on an X display without a window manager, where no window gets the
// keyboard unless the program asks for it. When it does not, the current test is run again in a
// child process on a virtual X display of its own (Xvfb), whose failures become this test's; the
// caller then returns at once. Without Xvfb on the machine the test is skipped.
bool onDisplayWithoutWindowManager();

#include <QByteArray>

// Sets an environment variable (unsets it for nullptr) for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray *value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_saved(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ScopedEnv(const char *name, const QByteArray &value) : ScopedEnv(name, &value) {}
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_saved;
};
