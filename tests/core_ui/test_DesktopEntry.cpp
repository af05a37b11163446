#include "TestSupport.h"

#include "core/MdlMain.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>

// A file manager hands the chosen file to the program through the desktop entry; every file
// kind the entry claims must reach the window the command line opens for it.
namespace {
QString appFile(const QString &name)
{
    return fixturePath(QStringLiteral("../../apps/tamaro/") + name);
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Mime type -> file-name pattern, as the shared-mime-info file declares them.
QList<std::pair<QString, QString>> declaredKinds()
{
    QList<std::pair<QString, QString>> kinds;
    const QRegularExpression entry(
        QStringLiteral("<mime-type type=\"([^\"]+)\">.*?<glob pattern=\"\\*\\.([^\"]+)\""),
        QRegularExpression::DotMatchesEverythingOption);
    auto it = entry.globalMatch(readText(appFile(QStringLiteral("tamaro-mime.xml"))));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        kinds.append({m.captured(1), m.captured(2)});
    }
    return kinds;
}
}

TEST(DesktopEntry, PassesTheChosenFileAndClaimsEveryKindItOpens)
{
    QSettings desktop(appFile(QStringLiteral("tamaro.desktop")), QSettings::IniFormat);
    desktop.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(desktop.value("Type").toString(), "Application");
    EXPECT_EQ(desktop.value("Exec").toString(), "tamaro %f");
    const QStringList claimed = readText(appFile(QStringLiteral("tamaro.desktop")))
                                    .section(QStringLiteral("MimeType="), 1)
                                    .section(QLatin1Char('\n'), 0, 0)
                                    .split(QLatin1Char(';'), Qt::SkipEmptyParts);

    const struct {
        const char *extension;
        FirstWindow window;
    } expected[] = {
        {"qvk", FirstWindow::EstimateWindow},
        {"qvp", FirstWindow::EstimateWindow},
        {"barx", FirstWindow::MaterialWindow},
        {"tarx", FirstWindow::UnitWindow},
        {"karx", FirstWindow::SettingsDialog},
    };
    const auto kinds = declaredKinds();
    ASSERT_EQ(kinds.size(), qsizetype(std::size(expected)));
    for (const auto &e : expected) {
        SCOPED_TRACE(e.extension);
        const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                       [&](const auto &k) { return k.second == QLatin1String(e.extension); });
        ASSERT_NE(kind, kinds.end());
        EXPECT_TRUE(claimed.contains(kind->first));
        // As a file manager passes it: one argument, possibly with blanks and dots in folders.
        const QString path = QStringLiteral("/home/u/見積 2024.03/a.") + e.extension;
        EXPECT_EQ(FirstWindowForCommandLine(CommandLineText({path})), e.window);
    }
}
