/*
 * Tests the arithmetic that lays sheet positions out on pages and the small document routines
 * built on it. Under the layouts here, each page ends in a carry slot; with 0/17 that slot falls
 * on every 18th position. GetPageGyou and PageText give the page and line of a position,
 * IsCarrySlot finds the carry slots, and ConvPageCnt maps plain numbering, which has no carry
 * slots, to paged numbering and back. Later tests cover query texts, the first shown column, the
 * recalculation timer and heading numbering symbols. The PlacingRows fixture moves and clears rows
 * with SetRowCnt and ClearMituRow and checks a zero rows-per-page setting through estimate
 * creation, summaries, hand-over and text import.
 */
#include "DocumentsTesting.h"

#include "estimate/documents/mdlMituText.h"
#include "estimate/documents/mdlSyukei.h"
#include "estimate/documents/mdlUkewatasi.h"

namespace {

struct PageCase {
    int F, R;
    int32_t position;
    int32_t page;
    int16_t line;
    const char *text;
};

const PageCase PageCases[] = {
    {0, 17, 17, 1, 17, "  1-17"},
    {0, 17, 18, 1, 0, ""},          // carry slot
    {0, 17, 19, 2, 1, "  2- 1"},
    {0, 17, 36, 2, 0, ""},
    {0, 17, 37, 3, 1, "  3- 1"},
    {0, 17, 42, 3, 6, "  3- 6"},
    {0, 17, 100, 6, 10, "  6-10"},
    {0, 17, 0, 1, 0, ""},
    {5, 17, 1, 1, 1, "  1- 1"},
    {5, 17, 5, 1, 5, "  1- 5"},
    {5, 17, 6, 1, 0, ""},
    {5, 17, 7, 2, 1, "  2- 1"},
    {5, 17, 24, 2, 0, ""},
    {5, 17, 25, 3, 1, "  3- 1"},
    {0, 17, 18 * 11 + 10, 12, 10, " 12-10"},
};

TEST(PagePositions, PageAndLineOfPosition)
{
    for (const PageCase &c : PageCases) {
        // Starting at -1 shows that GetPageGyou really writes the line it returns through the
        // reference.
        int16_t line = -1;
        EXPECT_EQ(GetPageGyou(c.position, line, c.F, c.R), c.page) << c.F << "/" << c.R << " @" << c.position;
        EXPECT_EQ(line, c.line) << c.F << "/" << c.R << " @" << c.position;
        EXPECT_EQ(PageText(c.position, c.F, c.R), QString::fromUtf8(c.text)) << c.position;
    }
}

// With 0/17 every 18th position is a carry slot. With 5/17 the first is 6, then every 18 after it:
// 24, 42, 60, 78 and 96.
TEST(PagePositions, CarrySlotsOfTheFirstHundredPositions)
{
    struct Case {
        int F, R;
        std::vector<int32_t> carries;
    } cases[] = {
        {0, 17, {18, 36, 54, 72, 90}},
        {5, 17, {6, 24, 42, 60, 78, 96}},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> found;
        for (int32_t p = 1; p <= 100; ++p)
            if (IsCarrySlot(p, c.F, c.R))
                found.push_back(p);
        EXPECT_EQ(found, c.carries) << c.F;
    }
}

TEST(PagePositions, PageTextKeepsTheLastDigits)
{
    EXPECT_EQ(PageLineText(1000, 5), QStringLiteral("000- 5"));
    EXPECT_EQ(PageLineText(7, 123), QStringLiteral("  7-23"));
}

struct ConvCase {
    int F, R;
    int32_t from;
    bool toPaged;
    int32_t to;
};

// To paged, each carry slot at or before the result is skipped. With 0/17, plain 18 becomes 19 and
// plain 35 becomes 37 past slots 18 and 36. Plain 100 becomes 105 past the five slots 18 to 90.
// With 3/4 the slots are 4, 9, 14 and 19, so 17 becomes 21. Back to plain, 19 gives 18 and 35
// gives 34. Zero stays zero both ways.
const ConvCase ConvCases[] = {
    {0, 17, 17, true, 17}, {0, 17, 18, true, 19}, {0, 17, 34, true, 35}, {0, 17, 35, true, 37},
    {0, 17, 40, true, 42}, {0, 17, 100, true, 105}, {5, 17, 5, true, 5}, {5, 17, 6, true, 7},
    {5, 17, 34, true, 36}, {5, 17, 100, true, 106}, {3, 4, 5, true, 6}, {3, 4, 17, true, 21},
    {3, 4, 100, true, 125}, {0, 17, 18, false, 0}, {0, 17, 36, false, 17}, {0, 17, 19, false, 18},
    {0, 17, 35, false, 34}, {0, 17, 0, true, 0}, {0, 17, 0, false, 0}, {5, 17, 0, true, 0},
    {5, 17, 0, false, 0},
};

TEST(PagePositions, PlainAndPagedPositions)
{
    for (const ConvCase &c : ConvCases)
        EXPECT_EQ(ConvPageCnt(c.from, c.toPaged, c.F, c.R), c.to)
            << c.F << "/" << c.R << " " << c.from << (c.toPaged ? " to paged" : " to plain");
}

TEST(PagePositions, BothDirectionsAreInverseOnEveryLine)
{
    // Four layouts, including one row per page, are checked for the first 300 plain positions. No
    // paged result lands on a carry slot, and converting back gives the start value.
    for (auto [F, R] : {std::pair{0, 17}, std::pair{5, 17}, std::pair{3, 4}, std::pair{1, 1}})
        for (int32_t n = 1; n <= 300; ++n) {
            const int32_t paged = ConvPageCnt(n, true, F, R);
            EXPECT_FALSE(IsCarrySlot(paged, F, R)) << n;
            EXPECT_EQ(ConvPageCnt(paged, false, F, R), n) << F << "/" << R << " " << n;
        }
}

TEST(PagePositions, PositionBeyondThirtyTwoBitsIsAnOverflow)
{
    // 2.1e9 plain positions plus one carry slot per 17 exceed the int32 range. The conversion
    // throws VbError number 6 rather than wrapping.
    try {
        ConvPageCnt(2'100'000'000, true, 0, 17);
        FAIL() << "no overflow";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number(), 6);
    }
}

// A layout of 0 rows per page would divide by zero and place rows without end: it counts as 1.
TEST(PagePositions, ZeroRowsPerPageCountsAsOne)
{
    EXPECT_EQ(ValidPageLayout(0, 0).R, 1);
    EXPECT_EQ(ValidPageLayout(-3, 17).F, 0);
    int16_t line = -1;
    EXPECT_EQ(GetPageGyou(3, line, 0, 0), 2);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(ConvPageCnt(3, true, 0, 0), 5);
    EXPECT_EQ(NextLinePosition(1, 0, 0), 3);
}

TEST(PagePositions, SheetQueryTexts)
{
    // The sheet index picks the Cnt column. Only rows with a positive position belong to a sheet,
    // and they come in position order.
    EXPECT_EQ(GetCntWhere(2), QStringLiteral("Cnt2 > 0"));
    EXPECT_EQ(GetCntOrder(2), QStringLiteral(" ORDER BY [Cnt2] ASC"));
    EXPECT_EQ(SheetQuery(2), QStringLiteral("SELECT * FROM Mitu WHERE Cnt2 > 0 ORDER BY [Cnt2] ASC"));
}

class FirstColumn : public DocumentsTest {};

TEST_F(FirstColumn, FirstShownUserColumnInDisplayOrder)
{
    EXPECT_EQ(GetFirstCol(), 17);   // コード hidden (order -1), № at display position 2

    Kankyo.ColVisible[1] = false;   // № hidden: 名称 (order 3) comes first
    EXPECT_EQ(GetFirstCol(), 18);

    Kankyo.ColOrder[4] = 1;         // 数量 moved to the first place
    Kankyo.ColOrder[0] = 5;
    Kankyo.ColVisible[4] = true;
    EXPECT_EQ(GetFirstCol(), 16);

    // With no column shown the result is 0.
    for (bool &visible : Kankyo.ColVisible)
        visible = false;
    EXPECT_EQ(GetFirstCol(), 0);
}

TEST_F(FirstColumn, TimerIntervalFollowsTheSetting)
{
    // Timing 1 gives a hundred times KeisanLag, so 15 becomes 1500; timings 0 and 2 give 0.
    Kankyo.KeisanLag = 15;
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1500}, {2, 0}};
    for (auto [timing, interval] : cases) {
        Kankyo.KeisanTiming = int16_t(timing);
        EXPECT_EQ(KeisanTimerInterval(), interval) << timing;
    }
}

struct SymbolCase {
    int style;
    int32_t n;
    const char *symbol;
};

// Past the last single symbol, counting goes on with two symbols whose first one carries, like
// spreadsheet columns: 26 is Z, 27 is AA, 52 is AZ and 53 is BA. Style 3 has 45 symbols, so 46
// gives ｱｱ and 91 gives ｲｱ. Style 12 and n = 0 give no symbol.
const SymbolCase SymbolCases[] = {
    {0, 1, "A"}, {0, 26, "Z"}, {0, 27, "AA"}, {0, 52, "AZ"}, {0, 53, "BA"},
    {1, 27, "aa"}, {2, 27, "27"}, {3, 1, "ｱ"}, {3, 44, "ﾜ"}, {3, 45, "ﾝ"},
    {3, 46, "ｱｱ"}, {3, 91, "ｲｱ"}, {4, 1, "ｲ"}, {4, 2, "ﾛ"}, {5, 27, "ＡＡ"},
    {6, 2, "ｂ"}, {7, 27, "２７"}, {8, 1, "あ"}, {9, 1, "ア"}, {10, 46, "ん"},
    {10, 47, "いい"}, {11, 2, "ロ"}, {12, 1, ""}, {0, 0, ""},
};

TEST(KamokuNumber, SymbolsOfEveryStyle)
{
    for (const SymbolCase &c : SymbolCases)
        EXPECT_EQ(KamokuSymbol(int16_t(c.style), c.n), QString::fromUtf8(c.symbol)) << c.style << " " << c.n;
}

TEST_F(FirstColumn, LevelsTakeTheirStyleAndLevelZeroHasNone)
{
    // Level n takes style SyukeiKigou[n - 1]: level 1 uses style 0 (B for 2), level 2 style 2 and
    // level 3 style 3.
    Kankyo.SyukeiKigou = {0, 2, 3};
    EXPECT_EQ(GetKamokuNumber(1, 2), QStringLiteral("B"));
    EXPECT_EQ(GetKamokuNumber(2, 2), QStringLiteral("2"));
    EXPECT_EQ(GetKamokuNumber(3, 2), QStringLiteral("ｲ"));
    EXPECT_EQ(GetKamokuNumber(0, 1), QString());   // a 全体 heading has no numbering style
}

} // namespace

namespace {

// Re-placing an existing row (new flag off), as the multi-row insertion and deletion do.
class PlacingRows : public DocumentsTest {
protected:
    // A row placed new at `from` on sheet 0 with the given kind, also at position 4 of sheet 2.
    static Recordset rowAt(int16_t slot, int32_t from, int16_t keisanKbn)
    {
        // The row is first placed as new on sheet 0 with layout 0/17. Its kind is set after
        // SetRowCnt so that the placement does not overwrite it. Sheet 2 is set directly, and
        // because the estimate is empty MoveFirst lands on this row.
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
        rs.AddNew();
        SetRowCnt(slot, rs, 0, from, 0, 17, true);
        rs.setField(MituFld::KeisanKbn, keisanKbn);
        rs.setField(MituFld::Cnt0 + 2, int32_t(4));
        rs.setField(MituFld::PageCnt0 + 2, QStringLiteral("  1- 4"));
        rs.Update();
        rs.MoveFirst();
        return rs;
    }
};

TEST_F(PlacingRows, AnExistingRowTakesTheMarksOfItsNewSlot)
{
    // Moving into carry slot 18 makes the row a carry row but keeps its old page text. Leaving a
    // slot makes it Normal with the page text of its new line. RituKubun0 is null whenever slot 18
    // is involved, and LastCnt[0] ends at the larger of the two positions.
    const struct {
        const char *what;
        int32_t from;
        int16_t keisanKbn;
        int32_t to;
        int16_t keisanAfter;
        const char *pageText;
    } cases[] = {
        // The caller restores a calculation kind itself; the placement alone makes it ordinary.
        {"subtotal row to an ordinary line", 5, KeisanKbnCode::SyouGoukei, 7, KeisanKbnCode::Normal, "  1- 7"},
        {"ordinary row to a carry slot keeps its old page text", 5, KeisanKbnCode::Normal, 18, KeisanKbnCode::Carry,
         "  1- 5"},
        {"page-carry row to an ordinary line", 18, KeisanKbnCode::Carry, 19, KeisanKbnCode::Normal, "  2- 1"},
    };
    for (const auto &c : cases) {
        const int16_t slot = emptyEstimate();
        Recordset rs = rowAt(slot, c.from, c.keisanKbn);
        rs.Edit();
        SetRowCnt(slot, rs, 0, c.to, 0, 17, false);
        rs.Update();
        const RowView row = allRows(slot).front();
        EXPECT_EQ(row.cnt[0], c.to) << c.what;
        EXPECT_EQ(row.keisanKbn, c.keisanAfter) << c.what;
        EXPECT_EQ(row.pageCnt[0], QString::fromUtf8(c.pageText)) << c.what;
        EXPECT_EQ(row.cnt[2], 4) << c.what << ": other sheets keep their places";
        EXPECT_EQ(row.pageCnt[2], QStringLiteral("  1- 4")) << c.what;
        EXPECT_EQ(row.rituKubun0.isNull(), c.to == 18 || c.from == 18) << c.what;
        EXPECT_EQ(MituSlots(slot).LastCnt[0], std::max(c.from, c.to)) << c.what;
        FreeMituSlot(slot, false);
    }
}

// ClearMituRow sets every value field to a non-null blank: kind 9, zero, empty text and
// calculation kind 0, even for a former Syokeihi row. It leaves the positions and page texts of
// every sheet alone.
TEST_F(PlacingRows, BlankRowValuesLeavePositionsAlone)
{
    const int16_t slot = emptyEstimate();
    Recordset rs = rowAt(slot, 5, KeisanKbnCode::Syokeihi);
    rs.Edit();
    const std::vector<std::pair<int, FieldValue>> filled = {
        {MituFld::Kubun, int16_t(4)}, {MituFld::DirectCode, QStringLiteral("C")}, {MituFld::Name, QStringLiteral("n")},
        {MituFld::Memo, QStringLiteral("m")}, {MituFld::Kazu, Currency(3)}, {MituFld::Henkou, Currency(5)},
        {MituFld::Kijun, int16_t(1)}, {MituFld::Print, int32_t(-1)}, {MituFld::CompAdd, int16_t(1)},
        {MituFld::RituKubun0 + 4, int16_t(-1)}, {MituFld::Kakari0 + 9, Currency(2)},
    };
    for (const auto &[field, value] : filled)
        rs.setField(field, value);
    ClearMituRow(rs);
    rs.Update();
    const std::vector<std::pair<int, FieldValue>> blank = {
        {MituFld::Kubun, int16_t(9)}, {MituFld::KeisanKbn, int16_t(0)}, {MituFld::DirectCode, QString()},
        {MituFld::Name, QString()}, {MituFld::Memo, QString()}, {MituFld::Kazu, Currency()},
        {MituFld::Henkou, Currency()}, {MituFld::Kijun, int16_t(0)}, {MituFld::Print, int32_t(0)},
        {MituFld::CompAdd, int16_t(0)}, {MituFld::RituKubun0 + 4, int16_t(0)}, {MituFld::Kakari0 + 9, Currency()},
        {MituFld::Cnt0, int32_t(5)}, {MituFld::PageCnt0, QStringLiteral("  1- 5")}, {MituFld::Cnt0 + 2, int32_t(4)},
    };
    rs.MoveFirst();
    for (const auto &[field, value] : blank) {
        const FieldValue got = rs.field(field);
        EXPECT_FALSE(got.isNull()) << MituFieldNames()[field].toStdString();
        EXPECT_EQ(got.toString(), value.toString()) << MituFieldNames()[field].toStdString();
    }
}

// A setting of 0 rows per later page must neither divide by zero nor place rows without end:
// every document routine takes it as 1 row, so every second slot is a carry slot.
TEST_F(PlacingRows, ZeroRowsPerPageSettingIsTakenAsOne)
{
    // Zero rows per page acts as one. The 100 new rows alternate with carry slots at every even
    // position from 2 to 100, and position 3 opens page 2.
    Kankyo.MeisaiRows = {0, 0};
    const int16_t slot = NewMitu();
    ASSERT_GT(slot, 0);
    EXPECT_EQ(sheetRows(slot, 0).size(), 100u);
    const std::vector<int32_t> carries = carryPositions(slot, 0);
    ASSERT_EQ(carries.size(), 50u);
    EXPECT_EQ(carries.front(), 2);
    EXPECT_EQ(carries.back(), 100);
    EXPECT_EQ(sheetRows(slot, 0)[2].pageCnt[0], QStringLiteral("  2- 1"));

    Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
    rs.MoveFirst();
    rs.Edit();
    rs.setField(MituFld::Kubun, KubunCode::Dai);
    rs.Update();
    rs.FindFirst([](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == 3; });
    ASSERT_FALSE(rs.NoMatch());
    rs.Edit();
    rs.setField(MituFld::Kubun, KubunCode::Tyuu);
    rs.Update();
    // A Dai heading at position 1 and a Tyuu heading at 3 give sheet 2 rows. SheetFlg[2] becomes
    // -1, and the carry rows there again sit exactly on the even positions.
    ASSERT_TRUE(MakeSyukei(2, 2, 0, slot));
    EXPECT_EQ(MituSlots(slot).SheetFlg[2], -1);
    for (const RowView &r : sheetRows(slot, 2))
        EXPECT_EQ(r.keisanKbn == KeisanKbnCode::Carry, r.cnt[2] % 2 == 0) << r.cnt[2];

    // A hand-over of two rows at position 1: lines 1 and 3, so 1 + 3 positions used.
    const QString folder = testTempDir(QStringLiteral("documents-zero-rows"));
    UkewatasiRow record;
    record.Kubun = KubunCode::Buzai;
    writeFile(folder + "two.ukw", UkewatasiBytes({record, record}));
    Recordset detail = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(UkewatasiSheet(slot)));
    EXPECT_EQ(GetUkewatasi(slot, detail, 1, folder + "two.ukw"), 4);
    detail.Close();

    // A text of two rows: lines 1 and 3, 100 blank rows on the odd lines up to 203, carry rows between.
    MituTextRow line;
    line.Name = QStringLiteral("x");
    writeFile(folder + "two.txt", MituTextBytes(MituTextCaption(), {line, line}));
    QString name = QStringLiteral("two.txt");
    const int16_t imported = NewMituSlot(folder, name);
    ASSERT_EQ(LoadMituText(folder + "two.txt", imported), MituTextResult::Read);
    const std::vector<RowView> rows = sheetRows(imported, 0);
    // Two text rows and 100 blank rows are 102 lines, on positions 1 to 203, with 101 carry rows
    // at the even positions between them.
    ASSERT_EQ(rows.size(), 203u);
    EXPECT_EQ(rows.back().cnt[0], 203);
    EXPECT_EQ(rows[2].name, QStringLiteral("x"));
    EXPECT_EQ(carryPositions(imported, 0).size(), 101u);
}

} // namespace
