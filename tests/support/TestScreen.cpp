/*
 * Lets a test demand a particular screen. When this process lacks it, the same test binary is
 * started again as a child, filtered to this one test and given the platform arguments for an
 * offscreen screen of the wanted size or for an Xvfb display, and the child's ending becomes an
 * expectation of this test. Both entry points return true only in a process that already meets the
 * condition; every other path returns false, so the parent test returns after the child has run.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
// Five minutes, both for a child test run and for Xvfb to report its display.
constexpr int ChildPatienceMs = 300000;

// The offscreen platform's description of one screen of that size at 96 dots per inch.
QByteArray screenConfig(QSize size)
{
    return QStringLiteral(R"({"screens":[{"name":"test","x":0,"y":0,"width":%1,"height":%2,)"
                          R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1.0}]})")
        .arg(size.width())
        .arg(size.height())
        .toUtf8();
}

// Runs the current test again in a child process with these arguments and environment; its
// failures, with its output, become this test's.
void runTestInChild(const QStringList &arguments, const QProcessEnvironment &environment, const std::string &where)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The child runs this one test whole, also when the parent runs a shard of the tests.
    QProcessEnvironment whole = environment;
    whole.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    whole.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    QProcess child;
    // Merged channels put the child's standard error into the one output attached to the failure.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setProcessEnvironment(whole);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                                       QString::fromUtf8(test->name()))}
                    + arguments);
    // If the child outlives the wait, ended is false and the failure is reported; the QProcess
    // destructor then kills it.
    const bool ended = child.waitForFinished(ChildPatienceMs);
    const QByteArray output = child.readAll();
    // A crash gives CrashExit and a failed test a nonzero exit code; either one fails this test
    // with where and the child's output.
    EXPECT_TRUE(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << where << ":\n" << output.toStdString();
}
}

bool onScreenOfSize(QSize size)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->geometry().size() == size)
        return true;
    const QString config = testTempDir(QStringLiteral("screen-%1x%2").arg(size.width()).arg(size.height())) + "screen.json";
    QFile file(config);
    // A failed open or write ends the check with a failure rather than starting a child without a
    // screen description.
    if (!file.open(QIODevice::WriteOnly) || file.write(screenConfig(size)) < 0) {
        ADD_FAILURE() << "cannot write " << config.toStdString();
        return false;
    }
    file.close();
    // Same environment as this process; only the platform argument differs, naming the file
    // written above.
    runTestInChild({QStringLiteral("-platform"), QStringLiteral("offscreen:configfile=") + config},
                   QProcessEnvironment::systemEnvironment(),
                   "on a " + std::to_string(size.width()) + "x" + std::to_string(size.height()) + " screen");
    return false;
}

bool onDisplayWithoutWindowManager()
{
    constexpr const char *ChildMark = "TAMARO_TEST_WITHOUT_WINDOW_MANAGER";
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return true;
    // The mark is set only for children started below, so a child that is still not on xcb fails
    // instead of starting yet another child.
    if (qEnvironmentVariableIsSet(ChildMark)) {
        ADD_FAILURE() << "the child process runs on " << QGuiApplication::platformName().toStdString() << ", not on X";
        return false;
    }
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (server.isEmpty()) {
        // GTEST_SKIP returns from the function it appears in, so it sits in a void lambda and this
        // bool function returns false itself.
        [] { GTEST_SKIP() << "needs Xvfb (package xvfb) for a display without a window manager"; }();
        return false;
    }
    // The server picks a free display and writes its number once it takes connections.
    QProcess display;
    // -displayfd 1 makes Xvfb print its chosen display number on standard output; -nolisten tcp
    // keeps it to local connections.
    display.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1280x1024x24")});
    QByteArray number;
    // Reads until the newline that ends the number, or until a wait times out.
    while (!number.endsWith('\n') && display.waitForReadyRead(ChildPatienceMs))
        number += display.readAllStandardOutput();
    if (number.trimmed().isEmpty()) {
        ADD_FAILURE() << "Xvfb did not start: " << display.readAllStandardError().toStdString();
        display.kill();
        display.waitForFinished();
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number.trimmed()));
    environment.insert(QString::fromLatin1(ChildMark), QStringLiteral("1"));
    runTestInChild({QStringLiteral("-platform"), QStringLiteral("xcb")}, environment,
                   "on a display without a window manager");
    display.terminate();
    display.waitForFinished();
    return false;
}
