// The shared settings file: written in the INI form QSettings reads (and read in the form it
// writes), and never lost or silently left unchanged when the disk refuses the write.
#include "ErrorTesting.h"
#include "FileFaults.h"
#include "TestSupport.h"
#include "platform/BinaryIO.h"
#include "platform/IniFile.h"
#include "platform/SettingsStore.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSize>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace SettingsStore;

namespace {
const QString App = QStringLiteral("見積工房かなめまる");

// Points the settings of this test at a folder of its own for as long as it lives.
struct ConfigFolder : ScopedEnv {
    explicit ConfigFolder(const QString &folder) : ScopedEnv("XDG_CONFIG_HOME", QFile::encodeName(folder)) {}
};


struct Setting {
    const char *section;
    const char *key;
    const char *value;
};

// Names and values that need every escape of the format: blanks, Japanese, a section called
// "General", "@" at the start, quotes, separators, control characters (one followed by a
// hex digit), a character outside the basic plane and Windows paths.
const Setting Settings[] = {
    {"Common", "MituPath", "/home/u/見積/"},
    {"Common", "Empty", ""},
    {"Mitu Recent Files", "RecentFile1", "/a b/c.qvk"},
    {"見積 設定", "最近使ったファイル", "東京都千代田区"},
    {"General", "key.with-dots_1", "@at the start"},
    {"Common", "Separators", "a;b,c=d"},
    {"Common", "Blanks", " lead and trail "},
    {"Common", "Quotes", "say \"hi\" \\ there"},
    {"Common", "Controls", "tab\there\nnew\x01" "1F"},
    {"Common", "Doubled", "@@"},
    {"Common", "Wide", "𠀋 野"},
    {"Common", "Windows", "C:\\Data\\"},
    {"a%b", "100%", "50%"},
};

QString u(const char *text)
{
    return QString::fromUtf8(text);
}
}

TEST(SettingsFile, WhatWeWriteQSettingsReadsAndTheOtherWayRound)
{
    const ConfigFolder config(testTempDir("settings-roundtrip"));
    for (const Setting &s : Settings)
        SaveSetting(App, u(s.section), u(s.key), u(s.value));
    {
        QSettings theirs(settingsFilePath(App), QSettings::IniFormat);
        for (const Setting &s : Settings)
            EXPECT_EQ(theirs.value(u(s.section) + u'/' + u(s.key)).toString(), u(s.value)) << s.section << "/" << s.key;
    }

    const QString theirFile = testTempDir("settings-theirs") + "registry.ini";
    {
        QSettings theirs(theirFile, QSettings::IniFormat);
        for (const Setting &s : Settings)
            theirs.setValue(u(s.section) + u'/' + u(s.key), u(s.value));
    }
    const Ini::Document read = Ini::Document::parse(readWholeFile(theirFile));
    for (const Setting &s : Settings)
        EXPECT_EQ(read.value(u(s.section), u(s.key)).value_or("(missing)"), u(s.value)) << s.section << "/" << s.key;
    // The same names and values come out as the same bytes.
    Ini::Document ours;
    for (const Setting &s : Settings)
        ours.setValue(u(s.section), u(s.key), u(s.value));
    const Ini::Document reread = Ini::Document::parse(ours.bytes());
    for (const Setting &s : Settings)
        EXPECT_EQ(reread.value(u(s.section), u(s.key)).value_or("(missing)"), u(s.value));
}

TEST(SettingsFile, ValuesThatAreNotOurTextsKeepTheirBytes)
{
    const ConfigFolder config(testTempDir("settings-foreign"));
    const QString path = settingsFilePath(App);
    {
        QSettings theirs(path, QSettings::IniFormat);
        theirs.setValue("Common/List", QStringList{"a", "b c"});
        theirs.setValue("Common/Size", QSize(3, 4));
        theirs.setValue("Common/MituPath", "/old/");
    }
    // A value of another length: QSettings takes a file of the same size and time as unchanged.
    SaveSetting(App, "Common", "MituPath", "/newer/");
    QSettings theirs(path, QSettings::IniFormat);
    EXPECT_EQ(theirs.value("Common/List").toStringList(), QStringList({"a", "b c"}));
    EXPECT_EQ(theirs.value("Common/Size").toSize(), QSize(3, 4));
    EXPECT_EQ(theirs.value("Common/MituPath").toString(), "/newer/");
}

TEST(SettingsFile, HandWrittenLinesReadAsQSettingsReadsThem)
{
    const struct {
        const char *line;
        const char *value;  // nullptr: no value
    } cases[] = {
        {"Key = plain value  ", "plain value"},
        {"Key=\"quoted ; value\" ; comment", "quoted ; value"},
        {"Key=before ; comment", "before"},
        {"Key=\\x41\\102C", "ABC"},
        {"Key=a, b", "a,b"},
        {"Key=@Invalid()", nullptr},
        {"Key=@String(text)", "text"},
        {"Key=\"line\none\"", "line\none"},
        {"; Key=commented", nullptr},
        {"Key", nullptr},
    };
    for (const auto &c : cases) {
        const QByteArray file = QByteArray("\xEF\xBB\xBF[Common]\n") + c.line + "\n";
        const std::optional<QString> value = Ini::Document::parse(file).value("Common", "Key");
        if (c.value)
            EXPECT_EQ(value.value_or("(missing)"), u(c.value)) << c.line;
        else
            EXPECT_FALSE(value.has_value()) << c.line;
    }
}

namespace {
// 4 KB of every byte value in a scrambled order, line breaks and quotes included.
QByteArray binaryJunk()
{
    QByteArray junk;
    quint32 state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        junk += char(state >> 16);
    }
    return junk;
}

QByteArray utf16(const char *utf8)
{
    const QString text = QString::fromUtf8(utf8);
    QByteArray bytes("\xFF\xFE");
    for (QChar c : text)
        bytes += QByteArray(1, char(c.unicode() & 0xFF)) + char(c.unicode() >> 8);
    return bytes;
}

// The span where after differs from before: what was taken out of before, what came in.
struct Difference {
    QByteArray removed, inserted;
};
Difference differenceOf(const QByteArray &before, const QByteArray &after)
{
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return {before.mid(head, before.size() - head - tail), after.mid(head, after.size() - head - tail)};
}

bool onlyLineBreaks(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; });
}
}

// A settings file that holds what the reader cannot read is changed only where the program
// changes an entry: a value replaced, a line added or a line taken out, every other byte kept.
TEST(SettingsFile, LinesThatCannotBeReadSurviveEveryChange)
{
    const struct {
        const char *what;
        QByteArray bytes;
        bool readable;   // MituPath=/old/ can be read from it
    } files[] = {
        {"binary junk lines", QByteArray("[Common]\r\nMituPath=/old/\r\nFdPath=/f/\r\n") + binaryJunk(), true},
        {"junk before the entry", QByteArray("\x01\x02\xFF junk\n[Common]\nMituPath=/old/\n\x7F\x00tail", 38), true},
        {"a UTF-16 file", utf16("[Common]\r\nMituPath=/old/\r\n"), false},
        {"a line without '='", "[Common]\nthis line has no equals sign\nMituPath=/old/\n; comment\n", true},
        {"lone CR line ends", "[Common]\rFdPath=/f/\rMituPath=/old/\r[Other]\rA=1\r", true},
        {"invalid CP932 and UTF-8", "[Common]\nName=\x82\xA0\x82\n\xFF\xFE\xC3=\x80\x81\nMituPath=/old/\n[\x82]\nX=\xE3\x81\n", true},
        {"no line end at the end", "[Common]\nMituPath=/old/", true},
        {"an open quote at the end", "[Common]\nMituPath=/old/\nBroken=\"no end", true},
        {"a lone backslash at the end", "[Common]\nMituPath=/old/\nBroken=x\\", true},
        {"an escaped line end at the end", "[Common]\nMituPath=/old/\nBroken=x\\\r", true},
        {"an escaped line end after a stray header", "[Common\xDD\x01[C]\nMituPath=/old/\nMi\\\r", false},
    };
    const QString folder = testTempDir("settings-damaged");
    const ConfigFolder config(folder);
    const QString path = settingsFilePath(App);
    QDir().mkpath(QFileInfo(path).absolutePath());
    for (const auto &f : files) {
        // A value changed in place.
        writeWholeFile(path, f.bytes);
        SaveSetting(App, "Common", "MituPath", "/new/");
        if (f.readable) {
            EXPECT_EQ(readWholeFile(path), QByteArray(f.bytes).replace("MituPath=/old/", "MituPath=/new/")) << f.what;
        } else {
            EXPECT_TRUE(readWholeFile(path).startsWith(f.bytes)) << f.what;
        }
        EXPECT_EQ(GetSetting(App, "Common", "MituPath"), "/new/") << f.what;

        // A line added.
        writeWholeFile(path, f.bytes);
        SaveSetting(App, "Common", "Added", "new value");
        const Difference added = differenceOf(f.bytes, readWholeFile(path));
        EXPECT_EQ(added.removed, QByteArray()) << f.what;
        EXPECT_TRUE(added.inserted.contains("Added=new value")) << f.what;
        EXPECT_EQ(GetSetting(App, "Common", "Added"), "new value") << f.what;
        if (f.readable) {
            EXPECT_EQ(GetSetting(App, "Common", "MituPath"), "/old/") << f.what;
        }

        // A line taken out.
        writeWholeFile(path, f.bytes);
        DeleteSetting(App, "Common", "MituPath");
        const Difference taken = differenceOf(f.bytes, readWholeFile(path));
        EXPECT_EQ(taken.inserted, QByteArray()) << f.what;
        if (f.readable) {
            EXPECT_TRUE(onlyLineBreaks(QByteArray(taken.removed).replace("MituPath=/old/", ""))) << f.what;
            EXPECT_EQ(GetSetting(App, "Common", "MituPath", "(none)"), "(none)") << f.what;
        } else {
            EXPECT_EQ(taken.removed, QByteArray()) << f.what;
        }
    }
}

// A write that fails keeps the old file byte for byte, leaves no temporary file behind and
// throws the error for the caller's reporter; reading still gives the stored value. Each
// failure is made two ways: one that only the superuser can make (a real small disk) and one
// that binds every user but the superuser, or every user alike.
enum class Fault { FullDisk, FileSizeLimit, ReadOnlyFolder, ReadOnlyDisk };

class SettingsStoreFailure : public ::testing::TestWithParam<Fault> {};

namespace {
// Leaves one page free on the small disk mounted at root.
bool fillDiskButAFewKiB(const QString &root)
{
    QFile filler(root + "filler");
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    return filler.resize(filler.size() - block.size());
}
}

TEST_P(SettingsStoreFailure, KeepsTheOldFileAndThrowsTheError)
{
    const Fault fault = GetParam();
    const QString root = testTempDir(QStringLiteral("settings-fault-%1").arg(int(fault)));
    std::unique_ptr<SmallDisk> disk;
    if (fault == Fault::FullDisk || fault == Fault::ReadOnlyDisk) {
        disk = std::make_unique<SmallDisk>(root, 64 * 1024);
        if (!disk->mounted())
            GTEST_SKIP() << "no small disk can be mounted here (the file-size limit and folder cases stand in)";
    }
    if (fault == Fault::ReadOnlyFolder && geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser (the read-only disk case stands in)";
    const ConfigFolder config(root);
    // Enough values that the file is larger than the room a full disk leaves.
    Ini::Document many;
    for (int i = 0; i < 300; ++i)
        many.setValue("Mitu Recent Files", QStringLiteral("RecentFile%1").arg(i), QStringLiteral("/home/u/見積/%1.qvk").arg(i));
    const QString path = settingsFilePath(App);
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    writeWholeFile(path, many.bytes());
    SaveSetting(App, "Common", "MituPath", "/old/");
    const QByteArray before = readWholeFile(path);
    ASSERT_GT(before.size(), 8 * 1024);

    std::unique_ptr<FileSizeLimit> limit;
    switch (fault) {
    case Fault::FullDisk: ASSERT_TRUE(fillDiskButAFewKiB(root)); break;
    case Fault::FileSizeLimit: limit = std::make_unique<FileSizeLimit>(4096); break;
    case Fault::ReadOnlyFolder: ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner)); break;
    case Fault::ReadOnlyDisk: ASSERT_TRUE(disk->makeReadOnly()); break;
    }
    const int number = fault == Fault::FullDisk || fault == Fault::FileSizeLimit ? VbErr::DiskFull : VbErr::PermissionDenied;
    EXPECT_EQ(errorNumberOf([] { SaveSetting(App, "Common", "MituPath", "/new/"); }), number);
    EXPECT_EQ(errorNumberOf([] { DeleteSetting(App, "Common", "MituPath"); }), number);
    EXPECT_EQ(GetSetting(App, "Common", "MituPath"), "/old/");
    limit.reset();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readWholeFile(path), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"registry.ini"});
}

std::string faultName(const ::testing::TestParamInfo<Fault> &info)
{
    static const char *const names[] = {"FullDisk", "FileSizeLimit", "ReadOnlyFolder", "ReadOnlyDisk"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Disk, SettingsStoreFailure,
                         ::testing::Values(Fault::FullDisk, Fault::FileSizeLimit, Fault::ReadOnlyFolder, Fault::ReadOnlyDisk),
                         faultName);
