// The detail table of a page: geometry of the rules and background, separator lines, placement
// of cell texts, the row lookup of an estimate sheet and the row pages of each block.
#include "PrintTesting.h"

#include "printing/PrintMeisaiPage.h"

#include <cmath>

namespace {

constexpr double Tol = 0.5;

struct LineSpec {
    double x1, y1, x2, y2;
    double width;
};

bool sameLine(const PrintLineItem &l, const LineSpec &s)
{
    return std::abs(l.x1 - s.x1) <= Tol && std::abs(l.y1 - s.y1) <= Tol && std::abs(l.x2 - s.x2) <= Tol
        && std::abs(l.y2 - s.y2) <= Tol && l.pen.width == s.width;
}

} // namespace

class DetailTableTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        Kankyo.ColKeta.fill(0);
        engine.PrnForm[0] = emptyForm(0);
        engine.PrnForm[1] = emptyForm(17);
        // № 10 mm, 名称 60 mm with 規格 under it, 見積金額 20 mm.
        setTable(engine.PrnForm[1], 0, {{1, 1, 10}, {2, 2, 60}, {10, 3, 20}, {3, 2.1f, 0}});
        block().ColPrnName[1] = QStringLiteral("№");
        block().ColPrnName[2] = QStringLiteral("名称");
        block().ColPrnName[3] = QStringLiteral("規格");
        block().ColPrnName[10] = QStringLiteral("金額");
    }
    PrnMeisai &block() { return engine.PrnForm[1].Meisai[0]; }
    // Draws block 0 of the detail form for row page `rowPage` of sheet 0.
    int16_t drawBlock(int rowPage = 1, int makePrnFlg = 0)
    {
        Recordset WkSet;
        return PrintMeisaiPage(engine, 1, 0, rowPage, makePrnFlg, WkSet, 0);
    }
    // An estimate with the given rows (plain sequence numbers of sheet 0), as printed.
    int16_t estimateWith(const std::vector<std::pair<int, std::function<void(Recordset &)>>> &rows)
    {
        const int16_t slot = newEstimate();
        for (const auto &row : rows)
            addRow(slot, [&](Recordset &rs) {
                rs.setField(MituFld::Cnt0, ConvPageCnt(row.first, true, Kankyo.MeisaiRows[0], Kankyo.MeisaiRows[1]));
                rs.setField(MituFld::Kubun, int16_t(4));
                row.second(rs);
            });
        openSheet(slot, 0);
        engine.MituNo = slot;
        return slot;
    }
};

TEST_F(DetailTableTest, RulesAndHeadingBackgroundFollowTheBlockGeometry)
{
    drawBlock(1, -1);
    std::vector<LineSpec> expected;
    expected.push_back({1000, 3000, 6103, 3000, 20});
    expected.push_back({1000, 3453.6, 6103, 3453.6, 20});
    for (int k = 1; k <= 16; ++k)
        expected.push_back({1000, 3453.6 + k * 453.6, 6103, 3453.6 + k * 453.6, 10});
    expected.push_back({1000, 11164.8, 6103, 11164.8, 20});
    expected.push_back({1000, 3000, 1000, 11164.8, 20});
    for (const auto &[x, w] : std::vector<std::pair<double, double>>{{1567, 10}, {4969, 10}, {6103, 20}})
        expected.push_back({x, 3000, x, 11164.8, w});

    const std::vector<PrintLineItem> lines = linesOf(page());
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(sameLine(lines[i], expected[i])) << "rule " << i << " at " << lines[i].x1 << "," << lines[i].y1
                                                      << " - " << lines[i].x2 << "," << lines[i].y2;
        EXPECT_EQ(lines[i].pen.style, PenStyles::Solid);
        EXPECT_EQ(lines[i].pen.color, 0);
    }
    const std::vector<PrintBoxItem> boxes = boxesOf(page());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0].x1, 1000, Tol);
    EXPECT_NEAR(boxes[0].y1, 3000, Tol);
    EXPECT_NEAR(boxes[0].x2, 6103, Tol);
    EXPECT_NEAR(boxes[0].y2, 3453.6, Tol);
    EXPECT_EQ(boxes[0].fillColor, 0xE8E8E8);
    EXPECT_EQ(boxes[0].pen.style, PenStyles::Invisible);
}

TEST_F(DetailTableTest, SampleDrawsHeadingTextsCentredAndNoRows)
{
    estimateWith({{1, [](Recordset &rs) { rs.setField(MituFld::Name, QStringLiteral("行")); }}});
    drawBlock(1, -1);
    const PrintTextItem *name = findText(page(), QStringLiteral("名称"));
    ASSERT_NE(name, nullptr);
    // Two heading lines (名称 over its sub-column 規格) in the 453.6 twips of the heading.
    EXPECT_NEAR(name->x, 1567 + 3402 / 2.0 - 200, Tol);
    EXPECT_NEAR(name->y, 3000 + 453.6 / 4 - 100, Tol);
    const PrintTextItem *kikaku = findText(page(), QStringLiteral("規格"));
    ASSERT_NE(kikaku, nullptr);
    EXPECT_NEAR(kikaku->y, 3000 + 3 * 453.6 / 4 - 100, Tol);
    const PrintTextItem *kingaku = findText(page(), QStringLiteral("金額"));
    ASSERT_NE(kingaku, nullptr);
    EXPECT_NEAR(kingaku->y, 3000 + 453.6 / 2 - 100, Tol);
    EXPECT_EQ(findText(page(), QStringLiteral("行")), nullptr);
}

TEST_F(DetailTableTest, DigitGroupLinesAndRightAlignedAmount)
{
    block().Kanma = -1;
    block().KanmaWidth = 5;
    block().KanmaStyle = PenStyles::Dot;
    estimateWith({{1, [](Recordset &rs) { rs.setField(MituFld::Kingaku, Currency::fromDouble(1234567)); }}});
    drawBlock();
    std::vector<PrintLineItem> separators;
    for (const PrintLineItem &l : linesOf(page()))
        if (l.pen.width == 5)
            separators.push_back(l);
    const double xs[] = {5703, 5403, 5103};
    ASSERT_EQ(separators.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(sameLine(separators[i], {xs[i], 3453.6, xs[i], 11164.8, 5})) << i;
        EXPECT_EQ(separators[i].pen.style, PenStyles::Dot);
    }
    const PrintTextItem *amount = findText(page(), QStringLiteral("1234567"));
    ASSERT_NE(amount, nullptr);
    EXPECT_NEAR(amount->x, 5303, Tol);
    EXPECT_NEAR(amount->y, 3453.6 + 126.8, Tol);
}

TEST_F(DetailTableTest, DecimalPointLineStandsLeftOfTheDecimals)
{
    Kankyo.ColKeta[10] = 2;
    block().Ten = -1;
    block().TenWidth = 1;
    block().TenStyle = PenStyles::Dot;
    block().Kanma = -1;
    block().KanmaWidth = 5;
    drawBlock(1, -1);
    std::vector<double> xs;
    for (const PrintLineItem &l : linesOf(page()))
        if (l.pen.width == 1 || l.pen.width == 5)
            xs.push_back(l.x1);
    // right end 6003, two digits 200 → 5803, then groups of three digits of 100 each.
    const std::vector<double> expected = {5803, 5503, 5203};
    ASSERT_EQ(xs.size(), expected.size());
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i], expected[i], Tol) << i;
}

TEST_F(DetailTableTest, WrappingSubColumnsAndColours)
{
    struct Case {
        const char *name;
        int16_t orikaesi;
        bool subColumn;
        int16_t keisanKbn;
        std::vector<std::pair<QString, double>> texts;   // text and its y within the row
        VbColor color;
    };
    const QString longName = QStringLiteral("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふ");
    const QString line1 = longName.left(16);
    const QString line2 = longName.mid(16, 16);
    const Case cases[] = {
        {"no wrap: first part centred", 0, false, 0, {{line1, 126.8}}, 0},
        {"wrap: two lines", -1, false, 0, {{line1, 13.4}, {line2, 240.2}}, 0},
        {"sub-column: name over 規格", 0, true, 0, {{QStringLiteral("ケーブル"), 13.4}, {QStringLiteral("CV"), 240.2}}, 0},
        {"discount row in red", 0, true, 2, {{QStringLiteral("ケーブル"), 13.4}}, 0xFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        doc.StartDoc();
        block().Orikaesi = c.orikaesi;
        block().MinusIro = -1;
        block().ColSortNo[3] = c.subColumn ? 2.1f : 0;
        const QString name = c.subColumn ? QStringLiteral("ケーブル") : longName;
        for (int i = 1; i <= MituSlots.count(); ++i)
            if (MituSlots(i).FreeFlg == 0)
                FreeMituSlot(int16_t(i), false);
        estimateWith({{1, [&](Recordset &rs) {
                           rs.setField(MituFld::Name, name);
                           rs.setField(MituFld::Kikaku, QStringLiteral("CV"));
                           rs.setField(MituFld::KeisanKbn, c.keisanKbn);
                       }}});
        drawBlock();
        for (const auto &[text, dy] : c.texts) {
            const PrintTextItem *t = findText(page(), text);
            ASSERT_NE(t, nullptr) << text.toStdString();
            EXPECT_NEAR(t->y, 3453.6 + dy, Tol) << text.toStdString();
            EXPECT_NEAR(t->x, 1567 + 100, Tol) << text.toStdString();
            EXPECT_EQ(t->color, c.color);
        }
        if (c.orikaesi == 0 && !c.subColumn) {
            EXPECT_EQ(findText(page(), line2), nullptr);
        }
    }
}

TEST_F(DetailTableTest, NoHeadingRowStartsTheRowsAtTheTop)
{
    block().MidasiHeight = 0;
    block().Kanma = -1;
    block().KanmaWidth = 5;
    drawBlock(1, -1);
    EXPECT_TRUE(boxesOf(page()).empty());
    EXPECT_TRUE(textsOf(page()).empty());
    int under = 0;
    for (const PrintLineItem &l : linesOf(page())) {
        if (l.pen.width == 5) {
            EXPECT_NEAR(l.y1, 3000, Tol);
        }
        if (l.y1 == l.y2 && l.pen.width == 20)
            ++under;
    }
    EXPECT_EQ(under, 2);   // top and bottom edges only; no rule under a heading
}

TEST_F(DetailTableTest, APageBeyondTheRowsPrintsTheEmptyRuledTable)
{
    estimateWith({{1, [](Recordset &rs) { rs.setField(MituFld::Name, QStringLiteral("行")); }}});
    drawBlock(5);
    EXPECT_EQ(linesOf(page()).size(), 23u);
    EXPECT_EQ(findText(page(), QStringLiteral("行")), nullptr);
    EXPECT_NE(findText(page(), QStringLiteral("名称")), nullptr);
}

TEST_F(DetailTableTest, EachLineShowsTheRowSeekMituRowFinds)
{
    block().ColSortNo[3] = 0;   // the name alone, on one line
    const auto named = [](const char *name) {
        return [name](Recordset &rs) { rs.setField(MituFld::Name, QString::fromUtf8(name)); };
    };
    // Line 2 has no row; two rows share line 3 (the later one counts); 18 opens row page 2.
    estimateWith({{1, named("一")}, {3, named("三・前")}, {3, named("三・後")}, {17, named("十七")}, {18, named("十八")}});
    struct Case {
        int rowPage, line;
        const char *shown;   // "" for an empty line
    } const cases[] = {
        {1, 1, "一"}, {1, 2, ""}, {1, 3, "三・後"}, {1, 17, "十七"}, {2, 1, "十八"}, {2, 2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row page " << c.rowPage << ", line " << c.line);
        doc.StartDoc();
        drawBlock(c.rowPage);
        const double top = 3453.6 + (c.line - 1) * 453.6;
        QStringList onLine;
        for (const PrintTextItem &t : textsOf(page()))
            if (t.y > top && t.y < top + 453.6)
                onLine << t.text;
        EXPECT_EQ(onLine.join(u'|'), QString::fromUtf8(c.shown));
    }
    doc.StartDoc();
    drawBlock(1);
    EXPECT_EQ(findText(page(), QStringLiteral("三・前")), nullptr);
    EXPECT_EQ(findText(page(), QStringLiteral("十八")), nullptr);
}

TEST_F(DetailTableTest, EveryBlockShowsItsOwnRowPage)
{
    struct Case {
        const char *name;
        int coverRows;
        int coverBlocks;    // blocks in use on the first-page form
        int detailBlocks;   // blocks in use on the detail form (1: only the one named)
        int form, page, block;
        int rowPage;
    } const cases[] = {
        {"two blocks, no cover rows: page 1", 0, 0, 2, 1, 1, 1, 2},
        {"two blocks, no cover rows: page 2", 0, 0, 2, 1, 2, 0, 3},
        {"cover rows then two blocks: page 2 left", 10, 1, 2, 1, 2, 0, 2},
        {"cover rows then two blocks: page 2 right", 10, 1, 2, 1, 2, 1, 3},
        {"cover rows then two blocks: page 3 left", 10, 1, 2, 1, 3, 0, 4},
        {"cover with two blocks: its second block", 10, 2, 1, 0, 1, 1, 2},
        {"cover with two blocks: page 2", 10, 2, 1, 1, 2, 0, 3},
        {"one block: the sheet page", 0, 0, 1, 1, 3, 0, 3},
    };
    for (const Case &c : cases) {
        engine.PrnForm[0].MeisaiRows = int16_t(c.coverRows);
        for (int h = 0; h < 2; ++h) {
            engine.PrnForm[0].Meisai[std::size_t(h)].UseFlg = h < c.coverBlocks ? -1 : 0;
            engine.PrnForm[1].Meisai[std::size_t(h)].UseFlg = h < c.detailBlocks ? -1 : 0;
        }
        EXPECT_EQ(BlockRowPage(engine, c.form, c.page, c.block), c.rowPage) << c.name;
    }
    engine.PrnForm[0].MeisaiRows = 10;
    engine.PrnForm[1].MeisaiRows = 17;
    engine.PrnForm[0].Meisai = {};
    engine.PrnForm[0].Meisai[0].UseFlg = -1;
    engine.PrnForm[0].Meisai[1].UseFlg = -1;
    EXPECT_EQ(RowsBeforeRowPage(engine, 3), 20);
    EXPECT_EQ(RowsBeforeRowPage(engine, 4), 37);
}

TEST(GetMituRowNo, PagedPositionOfALineCountsTheSpareSlotOfEachEarlierPage)
{
    struct Case {
        int page, line, F, R, coverPages;
        int32_t position;
    } const cases[] = {
        {1, 3, 10, 17, 1, 3},   {2, 1, 10, 17, 1, 12},  {3, 1, 10, 17, 1, 30},
        // A first-page form of two blocks fills two row pages of F rows.
        {2, 1, 10, 17, 2, 12},  {3, 1, 10, 17, 2, 23},  {4, 17, 10, 17, 2, 57},
        // No rows on the first page: every page has R rows.
        {1, 17, 0, 17, 0, 17},  {2, 1, 0, 17, 0, 19},   {3, 5, 0, 20, 0, 47},
        // A first-page form with rows but no block in use shows none of them.
        {2, 1, 10, 17, 0, 19},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetMituRowNo(c.page, c.line, c.F, c.R, c.coverPages), c.position)
            << "page " << c.page << " line " << c.line << ", " << c.F << "/" << c.R << " x" << c.coverPages;
    EXPECT_EQ(GetMituRowNo(3, 1, 10, 17), 30);   // one first-page block unless told
}

TEST_F(DetailTableTest, PageCountsOfSheetsAndLists)
{
    struct Case {
        int coverRows, coverBlocks, detailBlocks;
        int rowPages;
        int pages;
    } const cases[] = {
        {0, 0, 2, 5, 3}, {0, 0, 2, 4, 2}, {0, 0, 1, 5, 5}, {0, 0, 1, 0, 0},
        {10, 1, 2, 4, 3}, {10, 1, 2, 1, 1}, {10, 2, 1, 2, 1},
    };
    for (const Case &c : cases) {
        engine.PrnForm[0].MeisaiRows = int16_t(c.coverRows);
        for (int h = 0; h < 2; ++h) {
            engine.PrnForm[0].Meisai[std::size_t(h)].UseFlg = h < c.coverBlocks ? -1 : 0;
            engine.PrnForm[1].Meisai[std::size_t(h)].UseFlg = h < c.detailBlocks ? -1 : 0;
        }
        EXPECT_EQ(SheetPageCount(engine.PrnForm, c.rowPages), c.pages) << c.coverRows << "/" << c.detailBlocks << "/" << c.rowPages;
    }
}
