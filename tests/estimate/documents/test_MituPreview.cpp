/*
 * Tests quick preview. QuickPreviewArrays builds per-sheet start, end, max and out page arrays
 * from the built-sheet flags, the page counts and the shown sheet. QuickPreviewBlockedBySettings
 * decides from the settings' detail rows whether preview is allowed. NewSamplePrintFile creates a
 * fresh temporary print file under WinTempPath. The fixture tests use DocumentsTest's estimate
 * slots and temporary folder.
 */
#include "DocumentsTesting.h"

#include "estimate/documents/mdlMituPreview.h"

#include "platform/VbError.h"

#include <QDir>

namespace {

// Only the shown sheet gets a page range, from 1 to its own page count. Every sheet keeps its
// count in MaxPage, and OutPage copies the built flags. For example, with shown 2 and pages
// {3,0,2,0}, start is {0,0,1,0} and end is {0,0,2,0}.
TEST(QuickPreviewArrays, ShownSheetPrintsOtherBuiltSheetsKeepTheirCount)
{
    using Flags = std::array<int16_t, SheetCount>;
    const Flags detailAndTyuu{-1, 0, -1, 0};
    struct Case {
        int16_t shown;
        SheetPageArray pages;
        SheetPageArray start, end, max, out;
    } const cases[] = {
        {0, {3, 0, 2, 0}, {1, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 2, 0}, {-1, 0, -1, 0}},
        // The cover tab previews the detail sheet.
        {-1, {3, 0, 2, 0}, {1, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 2, 0}, {-1, 0, -1, 0}},
        // 中集計 shown.
        {2, {3, 0, 2, 0}, {0, 0, 1, 0}, {0, 0, 2, 0}, {3, 0, 2, 0}, {-1, 0, -1, 0}},
    };
    for (const Case &c : cases) {
        const QuickPreviewPages run = QuickPreviewArrays(detailAndTyuu, c.pages, c.shown, 0);
        EXPECT_EQ(run.StartPage, c.start) << c.shown;
        EXPECT_EQ(run.EndPage, c.end) << c.shown;
        EXPECT_EQ(run.MaxPage, c.max) << c.shown;
        EXPECT_EQ(run.OutPage, c.out) << c.shown;
    }
    // With the last argument 0 the cover flag is set (-1). With 5 it is cleared.
    EXPECT_EQ(QuickPreviewArrays(detailAndTyuu, {1, 0, 1, 0}, 0, 0).HyousiFlg, -1);
    EXPECT_EQ(QuickPreviewArrays(detailAndTyuu, {1, 0, 1, 0}, 0, 5).HyousiFlg, 0);
}

class MituPreview : public DocumentsTest {};

// Only the second MeisaiRows entry is varied here. Zero blocks the preview, and the failure text
// explains why.
TEST_F(MituPreview, NoDetailRowsInTheSettingsBlocksIt)
{
    Kankyo.MeisaiRows = {0, 17};
    EXPECT_FALSE(QuickPreviewBlockedBySettings());
    Kankyo.MeisaiRows = {0, 0};
    EXPECT_TRUE(QuickPreviewBlockedBySettings());
    EXPECT_EQ(QuickPreviewFailureText(),
              QStringLiteral("環境マスタで、有効な明細のファイルが指定されていないか、\r印刷形式の明細の設定が不正です。"));
}

// Two calls give two different files. Each is under WinTempPath, named qvk*.tmp but never
// qvkMitu*.tmp, which is the naming of the working databases. The open estimate's database keeps
// its size.
TEST_F(MituPreview, SamplePrintFileIsNeverAWorkingDatabase)
{
    // A form named like a working database ("Mitu1.qvp") once made the sample file replace
    // the open estimate's database.
    const int16_t slot = NewMitu();
    const QString database = MituSlots(slot).MituDbPath;
    ASSERT_TRUE(QFileInfo::exists(database));
    const qint64 size = QFileInfo(database).size();

    const QString first = NewSamplePrintFile();
    const QString second = NewSamplePrintFile();
    EXPECT_NE(first, second);
    for (const QString &path : {first, second}) {
        EXPECT_EQ(QFileInfo(path).absolutePath() + u'/', WinTempPath);
        EXPECT_TRUE(QDir::match(QStringLiteral("qvk*.tmp"), QFileInfo(path).fileName())) << path.toStdString();
        EXPECT_FALSE(QDir::match(QStringLiteral("qvkMitu*.tmp"), QFileInfo(path).fileName()));
        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_NE(path, database);
    }
    EXPECT_EQ(QFileInfo(database).size(), size);
}

// Appending "missing/" points WinTempPath at a folder that does not exist, and creating the file
// must throw VbError.
TEST_F(MituPreview, SamplePrintFileInAFolderThatCannotBeWrittenIsAnError)
{
    WinTempPath = WinTempPath + QStringLiteral("missing/");
    EXPECT_THROW(NewSamplePrintFile(), VbError);
}

} // namespace
