/*
 * Tests the recent-file list kept in the settings store. Each case starts from an emptied section,
 * adds paths with AddRecentFile and compares the full paths from RecentFiles, the menu captions,
 * the raw stored values and single lookups. The expected list is newest first and holds at most
 * four entries. A path already listed changes nothing, and paths are compared with letter case.
 */
#include "estimate/documents/mdlRecentFile.h"

#include "platform/MsgBox.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

namespace {

class RecentFileList : public ::testing::Test {
protected:
    // Deleting the whole section before each case keeps values written by an earlier case from
    // shifting the expected order.
    void SetUp() override { SettingsStore::DeleteSetting(AppTitle, RecentFileSection); }

    // Reads the raw value under the key RecentFile<i>, so the tests can see which slot
    // AddRecentFile wrote; slot 1 holds the newest path.
    static QString stored(int i)
    {
        return SettingsStore::GetSetting(AppTitle, RecentFileSection, QStringLiteral("RecentFile%1").arg(i));
    }
    static QString path(const char *name) { return QStringLiteral("/data/") + QString::fromUtf8(name); }
};

TEST_F(RecentFileList, NewestFirstFourAtMostAndListedPathsStay)
{
    // One call of AddRecentFile: the bare name added, whether a menu list must come back, and the
    // captions expected afterwards, newest first.
    struct Step {
        const char *add;
        bool menuChanges;
        QStringList expected;
    } const steps[] = {
        {"A.qvk", true, {"A.qvk"}},
        {"B.qvk", true, {"B.qvk", "A.qvk"}},
        {"C.qvk", true, {"C.qvk", "B.qvk", "A.qvk"}},
        {"D.qvp", true, {"D.qvp", "C.qvk", "B.qvk", "A.qvk"}},
        {"E.txt", true, {"E.txt", "D.qvp", "C.qvk", "B.qvk"}},
        // Listed already: the list keeps its order and the menu is not touched.
        {"C.qvk", false, {"E.txt", "D.qvp", "C.qvk", "B.qvk"}},
        // Another letter case is another file.
        {"c.qvk", true, {"c.qvk", "E.txt", "D.qvp", "C.qvk"}},
    };
    for (const Step &s : steps) {
        // A returned list means the menu must be rebuilt with those captions; no value means the
        // menu stays as it is.
        const std::optional<QStringList> menu = AddRecentFile(path(s.add));
        EXPECT_EQ(menu.has_value(), s.menuChanges) << s.add;
        // Captions are bare names while RecentFiles gives full paths, so the expected list is
        // prefixed with /data/ before it is compared.
        QStringList full;
        for (const QString &name : s.expected)
            full.append(QStringLiteral("/data/") + name);
        EXPECT_EQ(RecentFiles(), full) << s.add;
        if (menu) {
            EXPECT_EQ(*menu, s.expected) << s.add;
        }
        EXPECT_EQ(RecentMenuCaptions(), s.expected) << s.add;
    }
    // After the seven steps the list is c.qvk, E.txt, D.qvp, C.qvk: slot 1 holds c.qvk, slot 4
    // holds C.qvk, RecentFile(2) gives E.txt, and position 5 lies past the four entries.
    EXPECT_EQ(stored(1), path("c.qvk"));
    EXPECT_EQ(stored(4), path("C.qvk"));
    EXPECT_EQ(RecentFile(2), path("E.txt"));
    EXPECT_TRUE(RecentFile(5).isEmpty());
    EXPECT_TRUE(IsRecentFile(path("D.qvp")));
    // d.qvp differs from the listed D.qvp only in letter case, so it is not found; A.qvk fell off
    // at the fifth step.
    EXPECT_FALSE(IsRecentFile(path("d.qvp")));
    EXPECT_FALSE(IsRecentFile(path("A.qvk")));
}

TEST_F(RecentFileList, AnEmptyFirstValueIsAnEmptyList)
{
    EXPECT_TRUE(RecentFiles().isEmpty());
    EXPECT_TRUE(RecentMenuCaptions().isEmpty());
    EXPECT_TRUE(RecentFile(1).isEmpty());

    // A store whose first value is empty lists nothing, whatever follows; the next entry
    // starts the list again without leaving the stale value behind it.
    SettingsStore::SaveSetting(AppTitle, RecentFileSection, QStringLiteral("RecentFile1"), QString());
    // Old.qvk sits behind an empty first value, so it must not be listed or found.
    SettingsStore::SaveSetting(AppTitle, RecentFileSection, QStringLiteral("RecentFile2"), path("Old.qvk"));
    EXPECT_TRUE(RecentFiles().isEmpty());
    EXPECT_FALSE(IsRecentFile(path("Old.qvk")));
    // New.qvk is not listed, so a menu list comes back; stored(2) being empty shows that the stale
    // Old.qvk was removed rather than kept behind the new entry.
    ASSERT_TRUE(AddRecentFile(path("New.qvk")).has_value());
    EXPECT_EQ(RecentFiles(), QStringList{path("New.qvk")});
    EXPECT_TRUE(stored(2).isEmpty());

    // Nothing to list for an empty path.
    EXPECT_FALSE(AddRecentFile(QString()).has_value());
    // The refused empty path leaves the single entry in place.
    EXPECT_EQ(RecentFiles().size(), 1);
}

} // namespace
