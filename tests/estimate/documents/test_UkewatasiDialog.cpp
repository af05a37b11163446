// The hand-over commands' dialogs and the estimates they act on.
#include "DocumentsTesting.h"

#include "estimate/documents/mdlUkewatasiDialog.h"

#include "platform/CommonDialog.h"

namespace {

// Only the ending after the last dot is replaced by .ukw, earlier dots stay as in 工事.第2期, and a
// caption with no ending gets .ukw added.
TEST(UkewatasiFileName, CaptionStemWithTheHandOverEnding)
{
    struct Case {
        const char *caption;
        const char *expected;
    } const cases[] = {
        {"見積1.qvk", "見積1.ukw"},
        {"田中工業 24-05-07.txt", "田中工業 24-05-07.ukw"},
        {"工事.第2期.qvk", "工事.第2期.ukw"},
        {"無題", "無題.ukw"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UkewatasiFileName(QString::fromUtf8(c.caption)), QString::fromUtf8(c.expected)) << c.caption;
}

TEST(UkewatasiDialogs, SaveProposesTheNameOpenStartsEmptyAndWantsAnExistingFile)
{
    // MituPath becomes the starting folder of both dialogs.
    MituPath = QStringLiteral("/data/mitu/");
    CommonDialog dialog;
    // A left-over name and filter index show that the save dialog replaces them with the proposed
    // name and index 1, while the open dialog clears the name.
    dialog.FileName = QStringLiteral("/elsewhere/left-over.qvk");
    dialog.FilterIndex = 3;

    PrepareUkewatasiSaveDialog(dialog, QStringLiteral("見積2.qvk"));
    const CommonDialogRequest save = dialog.request(CommonDialogRequest::Mode::Save);
    EXPECT_EQ(save.title, QStringLiteral("ﾌｧｲﾙ名を付けて保存"));
    EXPECT_EQ(save.fileName, QStringLiteral("見積2.ukw"));
    // No overwrite prompt of the dialog: the command asks its own question.
    EXPECT_EQ(save.flags, CdlFlags::HideReadOnly | CdlFlags::LongNames);

    PrepareUkewatasiOpenDialog(dialog);
    const CommonDialogRequest open = dialog.request(CommonDialogRequest::Mode::Open);
    EXPECT_EQ(open.title, QStringLiteral("受渡しファイル追加"));
    EXPECT_TRUE(open.fileName.isEmpty());
    EXPECT_EQ(open.flags, CdlFlags::HideReadOnly | CdlFlags::FileMustExist | CdlFlags::LongNames);

    // Both dialogs share the filter, its index, the default ending and the starting folder.
    for (const CommonDialogRequest &r : {save, open}) {
        EXPECT_EQ(r.filter, QStringLiteral("見積受渡しデータ (*.ukw)|*.ukw"));
        EXPECT_EQ(r.filterIndex, 1);
        EXPECT_EQ(r.defaultExt, QStringLiteral("ukw"));
        EXPECT_EQ(r.initDir, QStringLiteral("/data/mitu/"));
    }
    // CancelError stays set after both preparations.
    EXPECT_TRUE(dialog.CancelError);
}

class UkewatasiSheetShownTest : public DocumentsTest {};

TEST_F(UkewatasiSheetShownTest, OnlyATakenSlotShowingASheet)
{
    const int16_t slot = NewMitu();
    ASSERT_GT(slot, 0);
    struct Case {
        int16_t sheetNo;
        bool shown;
    } const cases[] = {{0, true}, {3, true}, {-1, false}, {4, false}};
    for (const Case &c : cases) {
        MituSlots(slot).SheetNo = c.sheetNo;
        EXPECT_EQ(UkewatasiSheetShown(slot), c.shown) << c.sheetNo;
    }
    MituSlots(slot).SheetNo = 0;
    // Slot 0, a slot past the last one and a freed slot all give false, whatever sheet number was
    // left behind.
    EXPECT_FALSE(UkewatasiSheetShown(0));
    EXPECT_FALSE(UkewatasiSheetShown(int16_t(MituSlots.count() + 1)));
    FreeMituSlot(slot, true);
    EXPECT_FALSE(UkewatasiSheetShown(slot));
}

} // namespace
