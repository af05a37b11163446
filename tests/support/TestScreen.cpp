#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

namespace {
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
}

bool onScreenOfSize(QSize size)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->geometry().size() == size)
        return true;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString config = testTempDir(QStringLiteral("screen-%1x%2").arg(size.width()).arg(size.height())) + "screen.json";
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(screenConfig(size)) < 0) {
        ADD_FAILURE() << "cannot write " << config.toStdString();
        return false;
    }
    file.close();
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                            QString::fromUtf8(test->name())),
                 QStringLiteral("-platform"), QStringLiteral("offscreen:configfile=") + config});
    const bool ended = child.waitForFinished(ChildPatienceMs);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "on a " << size.width() << "x" << size.height() << " screen:\n" << output.toStdString();
    return false;
}
