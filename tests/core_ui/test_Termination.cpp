// The running program, ended by SIGTERM as the system or a task manager ends it: it closes
// as its start menu's close box does, deleting the working databases of its estimates.
#include "TestSupport.h"

#include "core/MdlMain.h"
#include "platform/MsgBox.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {
bool waitForFile(const QString &path)
{
    const QDeadlineTimer patience(60000);
    while (!QFile::exists(path) && !patience.hasExpired())
        QThread::msleep(20);
    return QFile::exists(path);
}
}

TEST(RunningProgram, EndsOnSigtermAndDeletesItsWorkingDatabases)
{
    const QString root = testTempDir("sigterm");
    const QString runtime = root + "runtime";
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TAMARO_HOME", root + "home");
    environment.insert("XDG_CONFIG_HOME", root + "config");
    environment.insert("XDG_RUNTIME_DIR", runtime);
    const QString temporary = runtime + u'/' + AppTitle + u'/';

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TAMARO_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());
    // Its running-copy lock shows that it has made its private folder and started.
    ASSERT_TRUE(waitForFile(temporary + DefaultInstanceName() + ".lock")) << program.readAllStandardError().toStdString();
    for (const char *name : {"qvkMitu1.tmp", "qvkMitu2.tmp", "keep.tmp"}) {
        QFile file(temporary + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(QDir(temporary).entryList(QDir::Files), QStringList{"keep.tmp"});
}
