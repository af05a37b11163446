#include "TestSupport.h"
#include "platform/JapaneseUi.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::unique_ptr<QTemporaryDir> runRoot;

// A test that ended the program asked the event loop to quit while none was running; the
// request stays pending and would end the next test's modal dialogs at once. A short run of
// the application's loop after every test takes it.
class TakePendingQuit : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};
}

bool anotherProcessCanReadDatabase(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(file.constData(), O_RDWR);
        struct flock sharedRange {};
        sharedRange.l_type = F_RDLCK;
        sharedRange.l_whence = SEEK_SET;
        sharedRange.l_start = 0x40000002;   // the engine's shared-lock bytes
        sharedRange.l_len = 510;
        _exit(fd >= 0 && fcntl(fd, F_SETLK, &sharedRange) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QString testTempDir(const QString &name)
{
    QString path = runRoot->filePath(name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path + "/";
}

QString fixturePath(const QString &relative)
{
    return QStringLiteral(TAMARO_FIXTURES "/") + relative;
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    runRoot = std::make_unique<QTemporaryDir>();
    // Removed by this process alone: a death test's child that exits must not take the
    // folders of the tests still running away.
    runRoot->setAutoRemove(false);
    // Settings, program folder and temporary files of the tests never touch the user's own.
    qputenv("XDG_CONFIG_HOME", runRoot->filePath("config").toUtf8());
    qputenv("TAMARO_HOME", runRoot->filePath("home").toUtf8());
    // The private temporary folder (running-copy locks, working databases) too.
    const QString runtime = runRoot->filePath("runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    QApplication app(argc, argv);
    // The windows under test show the standard buttons as the users see them.
    InstallJapaneseUi();
    ::testing::UnitTest::GetInstance()->listeners().Append(new TakePendingQuit);
    int rc = RUN_ALL_TESTS();
    runRoot->remove();
    runRoot.reset();
    return rc;
}
