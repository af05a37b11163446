// Deleting, clearing and inserting rows of an estimate in pages of 17 rows: where every row
// stands afterwards, the page texts and carry rows, the sheets left alone, the transaction.
#include "RowOpsTesting.h"

#include "estimate/calc/MituClipRows.h"
#include "estimate/calc/MituRowOps.h"
#include "estimate/documents/mdlUkewatasi.h"

#include <QFile>

namespace {

// A clipboard line for a row named name (the other fields of a blank material row).
QString clipLine(const QString &name, const QString &kazu = QStringLiteral("1"))
{
    // Every field starts as "0"; fields 0, 1, 3, 5, 13 and 14 are then emptied, field 2 takes the
    // name, field 4 takes kazu and field 16 is set to 4.
    QStringList fields(MituClipFieldCount, QStringLiteral("0"));
    for (int text : {0, 1, 3, 5, 13, 14})
        fields[text] = QString();
    fields[2] = name;
    fields[4] = kazu;
    fields[16] = QStringLiteral("4");
    // Fields are tab-separated and the line ends in CRLF, so clipLine("p1") begins "\t\tp1\t", the
    // same shape the cut text is checked for in CutCopiesThenDeletes.
    return fields.join(u'\t') + QStringLiteral("\r\n");
}

} // namespace

// 20 rows: r1-r17 at 1-17, the carry row at 18, r18-r20 at 19-21.
TEST_F(RowOpsTest, DeleteClosesTheSheetUpAroundThePageEnds)
{
    // positions is the selection in any order, after the expected sheet-0 layout from position 1
    // on, lastCnt the expected LastCnt[0]. For {10}: r11-r17 move up one, r18 moves to 17 so the
    // carry row stays at 18, and r19 and r20 take 19 and 20.
    struct Case {
        std::vector<int32_t> positions;
        QStringList after;
        int32_t lastCnt;
    } const cases[] = {
        {{10}, names(1, 9) << names(11, 18) << Carry << names(19, 20), 20},
        {{19}, names(1, 17) << Carry << names(19, 20), 20},
        {{5, 3}, names(1, 2) << "r4" << names(6, 19) << Carry << "r20", 19},
        {{21, 19, 20}, names(1, 17) << Carry, 21},   // nothing moved: LastCnt as it was
        // the first page end keeps its carry row even when the last row stands before it, and
        // placing that row counts as the last position placed
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, names(18, 20) << "!18", 18},
    };
    // Each case starts from a fresh 20-row estimate and frees its slot at the end, so no case sees
    // another's changes.
    for (const Case &c : cases) {
        const int16_t slot = pagedEstimate(20);
        const MituRowOpResult result = EditDeleteMitu(slot, c.positions);
        EXPECT_TRUE(result.committed);
        EXPECT_EQ(result.changedRows, int(c.positions.size()));
        EXPECT_EQ(sheetLayout(slot), c.after) << c.positions.front();
        EXPECT_EQ(MituSlots(slot).LastCnt[0], c.lastCnt) << c.positions.front();
        // A committed change leaves SaveFlg at 0, while an operation that changes nothing leaves
        // it at -1.
        EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
        EXPECT_EQ(MituSlots(slot).MituRs[0].RecordCount(), int(c.after.size()));   // opened anew
        FreeMituSlot(slot, true);
    }
}

TEST_F(RowOpsTest, DeletingNothingThatStandsThereChangesNothing)
{
    const int16_t slot = pagedEstimate(20);
    const auto before = everyRow(slot);
    // An empty selection, the carry row's position 18, a position past the last row, and positions
    // 0 and -1: none of them names a deletable row, so every row and SaveFlg stay as they were.
    const std::vector<std::vector<int32_t>> selections{{}, {18}, {99}, {0, -1}};
    for (const std::vector<int32_t> &positions : selections) {
        const MituRowOpResult result = EditDeleteMitu(slot, positions);
        EXPECT_EQ(result.changedRows, 0);
        EXPECT_TRUE(everyRow(slot) == before);
        EXPECT_EQ(MituSlots(slot).SaveFlg, -1);
    }
}

TEST_F(RowOpsTest, ARowOnAnotherSheetOnlyLeavesTheCurrentOne)
{
    const int16_t slot = pagedEstimate(20);
    // r3 and r9 also stand at places 1 and 2 of sheet 1.
    alsoOnSheet(slot, "r3", 1, 1);
    alsoOnSheet(slot, "r9", 1, 2);

    EditDeleteMitu(slot, {3});
    EXPECT_EQ(sheetLayout(slot), QStringList(names(1, 2) << names(4, 18) << Carry << names(19, 20)));
    EXPECT_EQ(sheetLayout(slot, 1).mid(0, 2), QStringList({"r3", "r9"}));
    // r3's record survives for sheet 1; only its sheet-0 position in Cnt0 is cleared to 0.
    EXPECT_EQ(RowLong(rowNamed(slot, "r3"), MituFld::Cnt0), 0);

    // On the summary sheet the same: the detail sheet keeps r9 where it stands.
    const QStringList detail = sheetLayout(slot);
    // Switching SheetNo makes position 2 refer to sheet 1, where r9 stands, so only its Cnt0 + 1
    // field is cleared and sheet 0 keeps its layout.
    MituSlots(slot).SheetNo = 1;
    EditDeleteMitu(slot, {2});
    EXPECT_EQ(sheetLayout(slot), detail);
    EXPECT_EQ(sheetLayout(slot, 1).value(0), QStringLiteral("r3"));
    EXPECT_EQ(RowLong(rowNamed(slot, "r9"), MituFld::Cnt0 + 1), 0);
}

TEST_F(RowOpsTest, ClearLeavesABlankRowInPlace)
{
    const int16_t slot = pagedEstimate(20);
    alsoOnSheet(slot, "r5", 1, 1);
    {
        // r5 becomes a Dai heading worth 9000 before the clear, so the checks below can show that
        // a row also used on sheet 1 keeps its values there.
        Recordset heading = rowNamed(slot, "r5");
        heading.Edit();
        heading.setField(MituFld::Kubun, KubunCode::Dai);
        heading.setField(MituFld::Kingaku, M(9000));
        heading.Update();
    }

    // Positions 2, 5 and 19 hold r2, r5 and r18, because the carry row at 18 shifts r18 to 19; in
    // the zero-based expected list these are indexes 1, 4 and 18.
    const MituRowOpResult result = EditClearMitu(slot, {19, 5, 2});
    EXPECT_EQ(result.changedRows, 3);
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
    QStringList expected = names(1, 17) << Carry << names(18, 20);
    expected[1] = expected[4] = expected[18] = Blank;
    EXPECT_EQ(sheetLayout(slot), expected);
    for (int32_t position : {2, 5, 19}) {
        const MituCalcRow row = rowAt(slot, position);
        EXPECT_EQ(row.Kubun, KubunCode::Blank) << position;
        EXPECT_EQ(row.Kingaku, Currency()) << position;
    }
    // The heading stays on the summary sheet with its values; the blank row stands on sheet 0 only.
    Recordset heading = rowNamed(slot, "r5");
    EXPECT_EQ(RowLong(heading, MituFld::Cnt0), 0);
    EXPECT_EQ(RowLong(heading, MituFld::Cnt0 + 1), 1);
    EXPECT_EQ(RowCur(heading, MituFld::Kingaku), M(9000));
    // The blank rows placed at 5 and 2 get no sheet-1 position.
    EXPECT_EQ(RowLong(rowAtPosition(slot, 5), MituFld::Cnt0 + 1), 0);
    EXPECT_EQ(RowLong(rowAtPosition(slot, 2), MituFld::Cnt0 + 1), 0);
}

TEST_F(RowOpsTest, BlankRowsGoInFrontOfTheFirstSelectedRow)
{
    // Each selected row gets one blank row, and movedTo is where the first shifted row stands
    // afterwards. For {7, 5, 12} the blanks go to 5-7, r5-r14 move to 8-17 and the carry row stays
    // at 18. For {17, 19} the blanks sit at 17 and 19 around the carry row, so r17 lands at 20.
    struct Case {
        std::vector<int32_t> positions;
        QStringList after;
        int32_t movedTo;
    } const cases[] = {
        {{7, 5, 12}, names(1, 4) << Blank << Blank << Blank << names(5, 14) << Carry << names(15, 20), 8},
        // the first new row on the last line of page 1, the second on the first line of page 2
        {{17, 19}, names(1, 16) << Blank << Carry << Blank << names(17, 20), 20},
        {{21}, names(1, 17) << Carry << "r18" << "r19" << Blank << "r20", 22},
    };
    for (const Case &c : cases) {
        const int16_t slot = pagedEstimate(20);
        const MituRowOpResult result = EditInsertMitu(slot, MituInsertMode::Blank, c.positions, 0, QString());
        EXPECT_TRUE(result.committed);
        // The blanks go in at the smallest selected position, whatever order the selection comes
        // in.
        EXPECT_EQ(result.insertedAt, *std::min_element(c.positions.begin(), c.positions.end()));
        EXPECT_EQ(result.movedTo, c.movedTo);
        EXPECT_EQ(sheetLayout(slot), c.after) << c.positions.front();
        // No row is left at a negative position once the operation finishes.
        EXPECT_EQ(rowsAtNegativePlaces(slot), 0);
        EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
        FreeMituSlot(slot, true);
    }
}

TEST_F(RowOpsTest, InsertingPutsTheCarryRowsOnTheNewPageEnds)
{
    const int16_t slot = pagedEstimate(34);   // r1-r17, carry 18, r18-r34 at 19-35: one page end so far
    // Two blanks before r2 push r33 past position 36, so a second carry row appears there: r2-r15
    // at 4-17, r16-r32 at 19-35, the carry row at 36, and r33 and r34 at 37 and 38.
    EditInsertMitu(slot, MituInsertMode::Blank, {2, 3}, 0, QString());
    EXPECT_EQ(sheetLayout(slot),
              QStringList(names(1, 1) << Blank << Blank << names(2, 15) << Carry << names(16, 32) << Carry << names(33, 34)));
}

TEST_F(RowOpsTest, PasteInsertsTheLinesAndMovesTheRowsBehindThem)
{
    const int16_t slot = pagedEstimate(20);
    // With an empty selection, the paste starts at the current row passed as 17.
    const MituRowOpResult result =
        EditInsertMitu(slot, MituInsertMode::Clipboard, {}, 17, clipLine("p1") + clipLine("p2"));
    EXPECT_EQ(result.movedTo, 20);   // ClipPasteMitu used 3 positions: 17, the carry slot, 19
    EXPECT_EQ(result.changedRows, 2);
    EXPECT_FALSE(result.sourceStopped);
    EXPECT_EQ(sheetLayout(slot), QStringList(names(1, 16) << "p1" << Carry << "p2" << names(17, 20)));
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
    // A complete paste shows no message box.
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(RowOpsTest, APasteThatStopsKeepsTheLinesBeforeAndTheMovedRowsFollow)
{
    const int16_t slot = pagedEstimate(20);
    // p5's kazu "1a" is not a number, so the paste stops there: p1-p4 stay at 3-6, r3 moves to 7,
    // p6 is not pasted, and one Critical box shows MituPasteTypeMessage.
    const QString text = clipLine("p1") + clipLine("p2") + clipLine("p3") + clipLine("p4") + clipLine("p5", "1a")
                       + clipLine("p6");
    const MituRowOpResult result = EditInsertMitu(slot, MituInsertMode::Clipboard, {3}, 0, text);
    EXPECT_TRUE(result.sourceStopped);
    EXPECT_EQ(result.changedRows, 4);
    EXPECT_EQ(result.movedTo, 7);
    EXPECT_EQ(sheetLayout(slot), QStringList(names(1, 2) << "p1" << "p2" << "p3" << "p4" << names(3, 13) << Carry
                                                         << names(14, 20)));
    EXPECT_EQ(rowsAtNegativePlaces(slot), 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, MituPasteTypeMessage);
    EXPECT_EQ(boxes[0].buttons, Vb::Critical);
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
}

TEST_F(RowOpsTest, APasteOfNothingLeavesTheEstimateUnchanged)
{
    const int16_t slot = pagedEstimate(20);
    const QStringList before = sheetLayout(slot);
    // An empty text, a line without its CRLF, and a line whose kazu is "x": none of them yields a
    // row, so movedTo stays at the selected position 5 and SaveFlg remains -1.
    for (const QString &text : {QString(), clipLine("p1").chopped(2), clipLine("p1", "x")}) {
        const MituRowOpResult result = EditInsertMitu(slot, MituInsertMode::Clipboard, {5}, 0, text);
        EXPECT_EQ(result.changedRows, 0);
        EXPECT_EQ(result.movedTo, 5);
        EXPECT_EQ(sheetLayout(slot), before);
        EXPECT_EQ(MituSlots(slot).SaveFlg, -1);
    }
}

TEST_F(RowOpsTest, HandOverRowsGoInAtTheCurrentRow)
{
    const int16_t slot = pagedEstimate(20);
    const QString dir = testTempDir(QStringLiteral("rowops-ukw"));
    UkewatasiRow a;
    a.Kubun = 4;
    a.Name = QStringLiteral("u1");
    UkewatasiRow b = a;
    b.Name = QStringLiteral("u2");
    QFile file(dir + "rows.ukw");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The .ukw file holds the two rows u1 and u2; the damaged copy lacks its last 3 bytes.
    file.write(UkewatasiBytes({a, b}));
    file.close();
    QFile damaged(dir + "damaged.ukw");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(UkewatasiBytes({a, b}).chopped(3));
    damaged.close();

    const auto before = everyRow(slot);
    // The damaged file is refused before anything is inserted: sourceCode is negative, one box is
    // shown, and the layout and row count stay as before.
    const MituRowOpResult refused = EditInsertMitu(slot, MituInsertMode::Ukewatasi, {}, 16, dir + "damaged.ukw");
    EXPECT_TRUE(refused.sourceStopped);
    EXPECT_LT(refused.sourceCode, 0);
    EXPECT_EQ(boxes.size(), 1);   // the reader's own message
    EXPECT_EQ(MituSlots(slot).SaveFlg, -1);
    EXPECT_EQ(sheetLayout(slot), QStringList(names(1, 17) << Carry << names(18, 20)));
    EXPECT_EQ(everyRow(slot).size(), before.size());

    MituSlots(slot).SheetNo = -1;   // the cover is shown: the detail sheet takes them
    const MituRowOpResult read = EditInsertMitu(slot, MituInsertMode::Ukewatasi, {}, 16, dir + "rows.ukw");
    EXPECT_FALSE(read.sourceStopped);
    EXPECT_EQ(read.changedRows, 2);
    // u1 and u2 take 16 and 17, which pushes r16 and r17 past the carry row to 19 and 20, and
    // r18-r20 to 21-23.
    EXPECT_EQ(sheetLayout(slot), QStringList(names(1, 15) << "u1" << "u2" << Carry << names(16, 20)));
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
}

TEST_F(RowOpsTest, CutCopiesThenDeletes)
{
    const int16_t slot = pagedEstimate(20);
    // With the first argument 2, the copy also deletes the rows, and cut.cut holds the result of
    // that delete.
    const MituCopyResult cut = EditCopyMitu(slot, 2, {4, 2});
    EXPECT_TRUE(cut.taken);
    EXPECT_EQ(cut.text.count(QStringLiteral("\r\n")), 2);
    // The text begins with r4, the first position listed, even though 2 is the smaller position.
    EXPECT_TRUE(cut.text.startsWith(QStringLiteral("\t\tr4\t")));
    EXPECT_EQ(cut.cut.changedRows, 2);
    EXPECT_EQ(sheetLayout(slot), QStringList(QStringList{"r1", "r3"} << names(5, 19) << Carry << "r20"));
    EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
}

TEST_F(RowOpsTest, AFailureUndoesTheWholeOperation)
{
    // A row at the highest position a sheet can hold: three blank rows in front of it run out
    // of positions half way, after the rows were moved aside and one blank row was added.
    const int16_t slot = pagedEstimate(3);
    {
        Recordset last = rowNamed(slot, "r3");
        last.Edit();
        // 2147483646 is one below the int32 maximum, so three blanks in front of r3 would need
        // positions up to 2147483649.
        last.setField(MituFld::Cnt0, int32_t(2147483646));
        last.Update();
    }
    // The recordset is reopened so that the state captured next already includes the edited
    // position.
    OpenMituRs(slot, 0);
    const auto before = everyRow(slot);
    const auto lastCnt = MituSlots(slot).LastCnt;

    const MituRowOpResult result = EditInsertMitu(slot, MituInsertMode::Blank, {2147483646, 2147483646, 2147483646}, 0, QString());
    EXPECT_FALSE(result.committed);
    // The whole operation is rolled back: the rows, LastCnt and SaveFlg are as before, and no
    // transaction is left open.
    EXPECT_TRUE(everyRow(slot) == before);
    EXPECT_EQ(rowsAtNegativePlaces(slot), 0);
    EXPECT_EQ(MituSlots(slot).LastCnt, lastCnt);
    EXPECT_EQ(MituSlots(slot).SaveFlg, -1);
    EXPECT_EQ(MituSlots(slot).MituDb.transactionDepth(), 0);
}
