/*
 * Tests the form model through the PrintFormTest fixture: the defaults that the Clear functions
 * set, lookup of a column by its sort position, the search for free entries, and the 1-based slot
 * store PrnFormSlots, which hands out form slots and grows them. Records are compared whole with
 * ==, so each Clear function is checked against a hand-filled record rather than one field at a
 * time. The slot tests reset the store first and rely on FreeFlg -1 marking a slot that can be
 * reused.
 */
#include "PrintFormTesting.h"

namespace {
using PrnFormModel = PrintFormTest;

TEST_F(PrnFormModel, NewFormIsLandscapeA4AtZoom75WithNothingInUse)
{
    const PrnFormData form = newForm();
    EXPECT_EQ(form.FreeFlg, 0);
    EXPECT_TRUE(form.FilePath.isEmpty());
    EXPECT_EQ(form.SaveFlg, -1);
    EXPECT_EQ(form.PaperSize, "A4");
    EXPECT_EQ(form.Orientation, 1);
    EXPECT_EQ(form.MeisaiRows, 0);
    EXPECT_EQ(form.Zoom, 75.0f);
    EXPECT_EQ(form.GridPitch, 5.0f);
    EXPECT_EQ(form.RedrawFlg, 0);
    for (const PrnMoji &m : form.Moji)
        EXPECT_EQ(m.UseFlg, 0);
    for (const PrnLine &l : form.Lines)
        EXPECT_EQ(l.UseFlg, 0);
    for (const PrnMeisai &t : form.Meisai)
        EXPECT_EQ(t.UseFlg, 0);
}

TEST_F(PrnFormModel, ObjectAndLineDefaults)
{
    PrnFormData form;
    form.Moji[5].Moji = QStringLiteral("old");
    form.Moji[5].UseFlg = -1;
    form.Lines[7].Futosa = 50;
    ClearPrnMoji(form, 5);
    ClearPrnLine(form, 7);

    PrnMoji m;
    m.FontSize = 12;
    m.Width = 3000;
    m.Height = 400;
    m.FontName = QStringLiteral("ＭＳ 明朝");
    m.BackColor = 0xFFFFFF;
    m.Reserved = 1;
    // Comparing the whole record means any field the clear leaves unreset, such as the text "old",
    // fails here.
    EXPECT_EQ(form.Moji[5], m);

    PrnLine l;
    l.Width = 3000;
    l.Height = 5;
    l.Reserved = 1;
    l.Futosa = 5;
    EXPECT_EQ(form.Lines[7], l);
}

TEST_F(PrnFormModel, ClearOutsideTheArraysChangesNothing)
{
    PrnFormData form = newForm();
    const PrnFormData before = form;
    // Index -1 and 40 lie outside the 40-entry object and line arrays, and 2 lies past the two
    // tables; each call must leave the form as it was.
    ClearPrnMoji(form, -1);
    ClearPrnMoji(form, 40);
    ClearPrnLine(form, 40);
    ClearPrnMeisai(form, 2);
    EXPECT_EQ(form, before);
}

TEST_F(PrnFormModel, TableDefaults)
{
    PrnFormData form;
    ClearPrnMeisai(form, 1);
    const PrnMeisai &t = form.Meisai[1];
    EXPECT_EQ(t.Width, 3000.0f);
    EXPECT_EQ(t.Height, 5.0f);
    EXPECT_EQ(t.BackColor, 0xFFFFFF);
    EXPECT_EQ(t.FontName, "ＭＳ 明朝");
    EXPECT_EQ(t.FontSize, 12);
    EXPECT_EQ(t.ForeColor, 0);
    EXPECT_EQ(t.Sen, (std::array<int16_t, 5>{20, 10, 20, 10, 0}));
    EXPECT_EQ(t.RowHeight, 8.0f);
    EXPECT_EQ(t.TenVisible, -1);
    EXPECT_EQ(t.Kanma, 0);
    EXPECT_EQ(t.MinusMoji, 0);
    EXPECT_EQ(t.MidasiHeight, 8.0f);
    EXPECT_EQ(t.MojiKankaku, 50.0f);
}

TEST_F(PrnFormModel, ColumnDefaultsFollowTheColumnTable)
{
    struct Expected {
        int col;
        float width;
        float sortNo;
    };
    // A sort number of 0 means the column is not printed; only columns 1, 2, 3, 4, 5, 7, 10 and 14
    // get positions, 1..8.
    const Expected table[] = {
        {0, 30, 0},  {1, 10, 1},  {2, 45, 2},  {3, 45, 3},  {4, 20, 4},  {5, 15, 5},
        {6, 30, 0},  {7, 30, 6},  {8, 30, 0},  {9, 30, 0},  {10, 40, 7}, {11, 30, 0},
        {12, 30, 0}, {13, 30, 0}, {14, 30, 8}, {15, 30, 0}, {16, 10, 0}, {17, 10, 0},
        {18, 30, 0}, {19, 30, 0}, {20, 30, 0}, {21, 15, 0}, {25, 15, 0}, {30, 15, 0},
    };
    // Trailing blanks in the caption show that the print name is trimmed at the end while inner
    // blanks stay.
    Kankyo.ColCaption[2] = QStringLiteral("名     称   ");
    PrnFormData form;
    ClearPrnMeisai(form, 0);
    const PrnMeisai &t = form.Meisai[0];
    for (const Expected &e : table) {
        SCOPED_TRACE(e.col);
        EXPECT_EQ(t.ColHaba[e.col], e.width);
        EXPECT_EQ(t.ColSortNo[e.col], e.sortNo);
        EXPECT_EQ(t.ColFont[e.col], "ＭＳ 明朝");
        EXPECT_EQ(t.ColSize[e.col], 10);
    }
    EXPECT_EQ(t.ColPrnName[2], "名     称");
    EXPECT_EQ(t.ColPrnName[10], Kankyo.ColCaption[10].trimmed());
}

TEST_F(PrnFormModel, ClearingASlotForgetsTheEarlierForm)
{
    PrnFormData form = newForm();
    for (PrnMeisai &t : form.Meisai) {
        t.ColSortNo.fill(9);
        t.ColOldSortNo.fill(4);
        t.UseFlg = -1;
    }
    ClearPrnForm(form);
    for (const PrnMeisai &t : form.Meisai) {
        int printed = 0;
        for (int c = 0; c < PrnColCount; ++c) {
            printed += t.ColSortNo[c] != 0 ? 1 : 0;
            EXPECT_EQ(t.ColOldSortNo[c], 0);
        }
        // ClearPrnForm resets every table to its defaults, so the 9s and 4s are gone and eight
        // non-zero sort numbers remain.
        EXPECT_EQ(printed, 8);
        EXPECT_EQ(t.UseFlg, 0);
    }
}

TEST_F(PrnFormModel, GetColBySortNo)
{
    PrnFormData form = newForm();
    struct Case {
        float sortNo;
        int16_t col;
    };
    // Sort numbers must match exactly: 6.1 finds nothing, 9 is past the eight positions, and 0
    // returns column 0, the first column whose sort number is 0.
    for (const Case &c : {Case{6, 7}, Case{1, 1}, Case{8, 14}, Case{9, -1}, Case{0, 0}, Case{6.1f, -1}}) {
        SCOPED_TRACE(c.sortNo);
        EXPECT_EQ(GetColBySortNo(form, c.sortNo, 0), c.col);
    }
    form.Meisai[1].ColSortNo[20] = 6;   // two columns at position 6: the lower index wins
    EXPECT_EQ(GetColBySortNo(form, 6, 1), 7);
    form.Meisai[1].ColSortNo[3] = 6;
    EXPECT_EQ(GetColBySortNo(form, 6, 1), 3);
}

TEST_F(PrnFormModel, FreeObjectAndLineNumbers)
{
    PrnFormData form = newForm();
    EXPECT_EQ(GetFreeMojiNo(form), 0);
    for (int i : {0, 1, 2, 4})
        form.Moji[i].UseFlg = -1;
    // GetFreeMojiNo returns the first unused index; once all entries are used, it returns the
    // array size, 40.
    EXPECT_EQ(GetFreeMojiNo(form), 3);
    for (PrnMoji &m : form.Moji)
        m.UseFlg = -1;
    EXPECT_EQ(GetFreeMojiNo(form), 40);
    for (PrnLine &l : form.Lines)
        l.UseFlg = -1;
    form.Lines[39].UseFlg = 0;
    EXPECT_EQ(GetFreeLineNo(form), 39);
}

TEST_F(PrnFormModel, SlotsAreReusedOrGrownByOne)
{
    // After reset(1) the single slot is handed out first, and each later call adds one slot
    // because no slot has FreeFlg -1.
    PrnFormSlots.reset(1);
    EXPECT_EQ(GetPrnFormNo(), 1);
    EXPECT_EQ(GetPrnFormNo(), 2);
    EXPECT_EQ(GetPrnFormNo(), 3);
    EXPECT_EQ(PrnFormSlots.count(), 3);
    EXPECT_EQ(GetPrnFormCount(), 3);

    PrnFormSlots(2).FreeFlg = -1;   // the second designer closed
    EXPECT_EQ(GetPrnFormCount(), 2);
    // The freed slot 2 is reused before the store grows; the count of forms in use drops to 2
    // while the store still holds 3 slots.
    EXPECT_EQ(GetPrnFormNo(), 2);
    EXPECT_EQ(PrnFormSlots.count(), 3);
    EXPECT_EQ(GetPrnFormNo(), 4);
    EXPECT_EQ(PrnFormSlots(4), PrnFormData{}) << "a grown slot is all zero, so taken";
}

TEST_F(PrnFormModel, SlotOutsideTheArrayIsASubscriptError)
{
    PrnFormSlots.reset(1);
    // Slots are 1-based and bounded by the count, so 0, 2 and -1 each throw VbError number 9.
    for (int slot : {0, 2, -1}) {
        try {
            PrnFormSlots(slot);
            ADD_FAILURE() << slot;
        } catch (const VbError &e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
}

TEST_F(PrnFormModel, NewPrintFormTakesASlotAndShowsItsWindow)
{
    PrnFormSlots.reset(1);
    PrnFormSlots(1).Moji[3].UseFlg = -1;   // left over from an earlier form
    int16_t shownSlot = 0;
    QString shownCaption;
    PrnFormHooks::ShowPrnFormWindow = [&](int16_t slot, const QString &caption) {
        shownSlot = slot;
        shownCaption = caption;
    };
    // MakeNewPrnForm resets the slot it takes, so the leftover object must not survive, and the
    // window caption numbers the form by its slot.
    EXPECT_EQ(MakeNewPrnForm(), 1);
    EXPECT_EQ(shownSlot, 1);
    EXPECT_EQ(shownCaption, "印刷書式1.qvp");
    EXPECT_EQ(PrnFormSlots(1), newForm());

    EXPECT_EQ(MakeNewPrnForm(), 2);
    EXPECT_EQ(shownCaption, "印刷書式2.qvp");
}
}
