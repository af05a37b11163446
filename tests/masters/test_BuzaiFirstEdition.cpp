// Material files of the first edition are copied to a new master before they are opened.
#include "masters/BuzaiFirstEdition.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/BinaryIO.h"
#include "platform/MsgBox.h"

#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The file name's extension, whatever its case, becomes barx, and a dot in a folder or inside the
// name is left alone. When the copy name is taken, 1, 2 and so on go before the extension until a
// free name is found.
TEST(FirstEditionName, ReplacesOnlyTheFileNamesExtension)
{
    struct {
        const char *path;
        QStringList taken;
        const char *copy;
    } const cases[] = {
        {"/home/a.b/old.qvb", {}, "/home/a.b/old.barx"},
        {"/home/a.b/old.qvb", {"/home/a.b/old.barx"}, "/home/a.b/old1.barx"},
        {"/home/a.b/old.qvb", {"/home/a.b/old.barx", "/home/a.b/old1.barx"}, "/home/a.b/old2.barx"},
        {"/m/old.v2.QVB", {}, "/m/old.v2.barx"},
    };
    for (const auto &c : cases) {
        // The lambda compares whole paths, so the taken names must carry the folder exactly as the
        // copy name would.
        const auto exists = [&](const QString &name) { return c.taken.contains(name); };
        EXPECT_EQ(FirstEditionCopyName(c.path, exists), c.copy) << c.path;
    }
}

TEST(FirstEditionName, TheExtensionIsComparedWithoutRegardToCase)
{
    // The check is on the file name's own .qvb suffix: "oldqvb" has no dot, and in "/m.qvb/old"
    // the suffix belongs to the folder, so neither counts.
    EXPECT_TRUE(IsFirstEditionMaster("/m/old.qvb"));
    EXPECT_TRUE(IsFirstEditionMaster("/m/OLD.QVB"));
    EXPECT_TRUE(IsFirstEditionMaster("/m/old.Qvb"));
    EXPECT_FALSE(IsFirstEditionMaster("/m/Buzai.barx"));
    EXPECT_FALSE(IsFirstEditionMaster("/m/oldqvb"));
    EXPECT_FALSE(IsFirstEditionMaster("/m.qvb/old"));
}

class FirstEditionConversion : public ::testing::Test {
protected:
    // Each test works in its own folder as StandPath, starting from default settings, so the
    // master path in use and the settings file are the defaults.
    void SetUp() override
    {
        folder = testTempDir("first-edition");
        StandPath = folder;
        SetJisyaDefault();
        SetKankyoDefault();
        // Every message box is recorded and answered OK at once, so conversion never waits on a
        // dialog. TearDown removes the hook so that later tests get no recording.
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes << call;
            return Vb::OK;
        });
    }
    void TearDown() override
    {
        BuzaiDB.Close();
        setMsgBoxHook({});
    }

    QString folder;
    QList<MsgBoxCall> boxes;
};

TEST_F(FirstEditionConversion, TheCopyIsMadeAndOpenedAndNamedNowhereYet)
{
    // The old file is made a real master and then closed, so that conversion can copy it. The copy
    // keeps the upper-case "OLD" and only the extension changes.
    const QString old = folder + "OLD.QVB";
    MakeBuzaiDB(old);
    BuzaiDB.Close();
    const QString inUse = Kankyo.BuzaiPath;

    ErrorFlow flow;
    const QString copy = folder + "OLD.barx";
    EXPECT_EQ(ConvertFirstEdition(flow, old), copy);
    // The opener names it once it has read its rows.
    EXPECT_EQ(Kankyo.BuzaiPath, inUse);
    EXPECT_TRUE(BuzaiDB.isOpen());
    EXPECT_EQ(BuzaiDB.path(), copy);
    EXPECT_TRUE(QFile::exists(old));
    ASSERT_EQ(boxes.size(), 1);
    // The notice uses \r for its line breaks and names the copy's full path.
    EXPECT_EQ(boxes[0].prompt, "新しい部材マスタのデータに変換します。\r\r変換後の名称は\r「" + copy + "」\rに変更されます。");
    EXPECT_EQ(boxes[0].buttons, Vb::Question | Vb::OKOnly);
    // No settings file is written, which matches the master path in use staying as it was.
    EXPECT_FALSE(QFile::exists(folder + KankyoFileName));
}

TEST_F(FirstEditionConversion, ACopyThatCannotBeOpenedIsRemovedAndNeverNamed)
{
    const QString old = folder + "old.qvb";
    // The content is not a master, so opening the copy fails after the notice has been shown.
    writeWholeFile(old, QByteArray("Standard Jet DB, not a master of this program"));
    const QString inUse = Kankyo.BuzaiPath;

    ErrorFlow flow;
    EXPECT_EQ(ConvertFirstEdition(flow, old), QString());
    EXPECT_EQ(Kankyo.BuzaiPath, inUse);
    EXPECT_FALSE(QFile::exists(folder + "old.barx"));
    EXPECT_FALSE(BuzaiDB.isOpen());
    EXPECT_FALSE(QFile::exists(folder + KankyoFileName));
    // The second box carries the open error number 3343 in its text, and the failed copy file is
    // deleted before the conversion returns an empty string.
    ASSERT_EQ(boxes.size(), 2);   // the notice, then the error once
    EXPECT_TRUE(boxes[1].prompt.contains("3343")) << boxes[1].prompt.toStdString();
}

} // namespace
