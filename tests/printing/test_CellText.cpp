// Cell texts of the detail tables: number formats, the choice of text per column for estimate
// and material rows, and the cutting of a text to its cell.
#include "PrintTesting.h"

#include "printing/GetColMoji.h"

namespace {

struct KanmaCase {
    const char *name;
    int kanma, ten, tenVisible, minusMoji;
    int keta;
    int zero;
    double value;
    const char *expected;
};

} // namespace

TEST(SetKanma, FormatsByTheBlockOptions)
{
    const KanmaCase cases[] = {
        {"trailing decimal zero blanked", 0, 0, -1, 0, 2, 0, 1234.5, "1,234.5 "},
        {"point blanked with its zeros", 0, 0, -1, 0, 2, 0, 1200, "1,200   "},
        {"point removed when drawn as a line", 0, -1, -1, 0, 2, 0, 1200, "1,200  "},
        {"no commas and no point", -1, -1, -1, 0, 2, 0, 1200, "1200  "},
        {"below one", 0, 0, -1, 0, 2, 0, 0.5, "0.5 "},
        {"triangle minus", 0, 0, -1, -1, 0, 0, -500, "▲500"},
        {"triangle minus without commas", -1, 0, -1, -1, 0, 0, -1200, "▲1200"},
        {"zero prints nothing", 0, 0, -1, 0, 2, 0, 0, ""},
        {"zero prints 0 with the zero bit", 0, 0, -1, 0, 2, -1, 0, "0"},
        {"no decimals keeps its zeros", 0, 0, -1, 0, 0, 0, 100, "100"},
        {"zeros shown without TenVisible", 0, 0, 0, 0, 2, 0, 1200, "1,200.00"},
        {"hyphen minus keeps the blanks", 0, 0, -1, 0, 2, 0, -1234.5, "-1,234.5 "},
        {"four decimals", 0, 0, -1, 0, 4, 0, 0.25, "0.25  "},
    };
    for (const KanmaCase &c : cases) {
        PrnMeisai block;
        block.Kanma = int16_t(c.kanma);
        block.Ten = int16_t(c.ten);
        block.TenVisible = int16_t(c.tenVisible);
        block.MinusMoji = int16_t(c.minusMoji);
        EXPECT_EQ(SetKanma(block, Currency::fromDouble(c.value), c.keta, c.zero), QString::fromUtf8(c.expected))
            << c.name;
    }
}

TEST(SetKeta, IsThePointAndZeros)
{
    EXPECT_EQ(SetKeta(0), QString());
    EXPECT_EQ(SetKeta(-1), QString());
    EXPECT_EQ(SetKeta(2), QStringLiteral(".00"));
}

class SetPrnMojiTest : public PrintTest {};

TEST_F(SetPrnMojiTest, CutsToTheCellAndKeepsTheIndentOnTheSecondLine)
{
    struct Case {
        const char *name;
        double width;
        double gapPercent;
        const char *text;
        const char *line1;
        const char *line2;
    } const cases[] = {
        {"fits whole", 1000, 50, "ABC", "ABC", ""},
        {"last character overflows", 1000, 50, "ABCDEFGHIJ", "ABCDEFGHI", "J"},
        {"rest beyond the second line is dropped", 500, 50, "ABCDEFGHIJKL", "ABCD", "EFGH"},
        {"leading full-width blanks repeat on line 2", 1000, 50, "　　あいうえお", "　　あい", "　　うえ"},
        {"first character wider than the cell", 150, 50, "あいう", "", ""},
        {"rounded sum still fits", 1050.4, 25, "ABCDEFGHIJ", "ABCDEFGHIJ", ""},
        {"rounded sum overflows", 1050.4, 25.3, "ABCDEFGHIJ", "ABCDEFGHI", "J"},
        {"blanks only have no indent", 1000, 50, "   ", "   ", ""},
    };
    for (const Case &c : cases) {
        QString rest = QStringLiteral("old");
        const QString line1 = setPrnMoji(doc, 2000, 2000 + c.width, QStringLiteral("ＭＳ 明朝"), 10,
                                         QString::fromUtf8(c.text), rest, c.gapPercent);
        EXPECT_EQ(line1, QString::fromUtf8(c.line1)) << c.name;
        EXPECT_EQ(rest, QString::fromUtf8(c.line2)) << c.name;
    }
    EXPECT_EQ(doc.FontName, QStringLiteral("ＭＳ 明朝"));
    EXPECT_FALSE(doc.FontBold);
}

class GetColMojiTest : public PrintTest {
protected:
    // One estimate row set up by `fill`, as the current row of a record set.
    Recordset estimateRow(const std::function<void(Recordset &)> &fill)
    {
        const int16_t slot = newEstimate();
        addRow(slot, fill);
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
        rs.MoveFirst();
        return rs;
    }
    QString cell(const Recordset &rs, int col, int sheet, int16_t *align = nullptr)
    {
        int16_t a = -7;
        const QString text = GetColMoji(engine, rs, 0, col, a, sheet, 0);
        if (align)
            *align = a;
        return text;
    }
};

TEST_F(GetColMojiTest, HeadingRowShowsAmountsOnlyOnItsSummarySheet)
{
    Kankyo.ColKeta[10] = 0;
    const Recordset rs = estimateRow([](Recordset &r) {
        r.setField(MituFld::Kubun, int16_t(1));
        r.setField(MituFld::KeisanKbn, int16_t(0));
        r.setField(MituFld::Name, QStringLiteral("電気設備工事"));
        r.setField(MituFld::Tani, QStringLiteral("式"));
        r.setField(MituFld::Kingaku, Currency::fromDouble(5000));
        for (int i = 0; i < 5; ++i)
            r.setField(MituFld::RituKubun0 + i, int16_t(0));
    });
    struct Case {
        int col, sheet;
        const char *text;
        int16_t align;
    } const cases[] = {
        {10, 0, "", CellAlign::Right},      {4, 0, "", CellAlign::Right},
        {5, 0, "", CellAlign::Center},      {10, 1, "5,000", CellAlign::Right},
        {5, 1, "式", CellAlign::Center},    {16, 0, "×", CellAlign::Center},
        {2, 0, "電気設備工事", CellAlign::Left},
    };
    for (const Case &c : cases) {
        int16_t align = 0;
        EXPECT_EQ(cell(rs, c.col, c.sheet, &align), QString::fromUtf8(c.text)) << c.col << "/" << c.sheet;
        EXPECT_EQ(align, c.align) << c.col << "/" << c.sheet;
    }
}

TEST_F(GetColMojiTest, ZeroBitPrintBitAndOverheadRow)
{
    Kankyo.ColKeta[10] = 2;
    struct Case {
        const char *name;
        int32_t zeroMask, printMask;
        int16_t keisanKbn;
        int col;
        const char *text;
    } const cases[] = {
        {"zero amount, bit clear", 0, 0, 0, 10, ""},
        {"zero amount, bit set: 0 without decimals", 1 << 10, 0, 0, 10, "0"},
        {"print bit empties that cell", 0, 1 << 3, 0, 3, ""},
        {"print bit leaves other cells", 0, 1 << 3, 0, 2, "ケーブル"},
        {"overhead row has no 規格", 0, 0, 4, 3, ""},
        {"規格 of an ordinary row", 0, 0, 0, 3, "CV 2sq"},
    };
    for (const Case &c : cases) {
        const Recordset rs = estimateRow([&](Recordset &r) {
            r.setField(MituFld::Kubun, int16_t(4));
            r.setField(MituFld::KeisanKbn, c.keisanKbn);
            r.setField(MituFld::Name, QStringLiteral("ケーブル"));
            r.setField(MituFld::Kikaku, QStringLiteral("CV 2sq"));
            r.setField(MituFld::Kingaku, Currency());
            r.setField(MituFld::Zero, c.zeroMask);
            r.setField(MituFld::Print, c.printMask);
        });
        EXPECT_EQ(cell(rs, c.col, 0), QString::fromUtf8(c.text)) << c.name;
    }
}

TEST_F(GetColMojiTest, BlankRowKeepsTheAlignment)
{
    const Recordset rs = estimateRow([](Recordset &r) {
        r.setField(MituFld::Kubun, int16_t(9));
        r.setField(MituFld::Name, QStringLiteral("x"));
    });
    int16_t align = 0;
    EXPECT_EQ(cell(rs, 2, 0, &align), QString());
    EXPECT_EQ(align, -7);
}

class BuzaiColMojiTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        FormParam = QStringLiteral("部材");
        newBuzaiDb();
    }
    Recordset buzaiRow(int kind, const std::function<void(Recordset &)> &fill)
    {
        addBuzai(0, 1, kind, QStringLiteral("ケーブル"), fill);
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        rs.MoveFirst();
        return rs;
    }
};

TEST_F(BuzaiColMojiTest, ColumnsOfAMaterialRow)
{
    Kankyo.TankaSet[0] = QStringLiteral("3");
    Kankyo.Indent = true;
    Kankyo.IndentLen = {0, 1, 2, 3};
    PrnMeisai &b = engine.PrnForm[0].Meisai[0];
    b.ColPrnName[15] = QStringLiteral("呼出コード");
    const Recordset rs = buzaiRow(2, [](Recordset &r) {
        r.setField(QStringLiteral("Tanka3"), Currency());
        r.setField(QStringLiteral("Tanka0"), Currency::fromDouble(800));
        r.setField(QStringLiteral("CallNo"), QStringLiteral("K-01"));
        r.setField(QStringLiteral("Memo"), QStringLiteral("メモ"));
        r.setField(QStringLiteral("RituKubun0"), int16_t(-1));
        r.setField(QStringLiteral("RituKubun1"), int16_t(0));
    });
    struct Case {
        int col;
        const char *text;
        int16_t align;
    } const cases[] = {
        {7, "", CellAlign::Right},          {2, " ケーブル", CellAlign::Left},
        {15, "K-01", CellAlign::Left},      {16, "○", CellAlign::Center},
        {17, "", CellAlign::Center},        {4, "", -7},
        {10, "", -7},
    };
    for (const Case &c : cases) {
        int16_t align = -7;
        EXPECT_EQ(GetColMoji(engine, rs, 0, c.col, align, BuzaiListSheet, 0), QString::fromUtf8(c.text)) << c.col;
        EXPECT_EQ(align, c.align) << c.col;
    }
    b.ColPrnName[15] = QStringLiteral("メモ");
    int16_t align = 0;
    EXPECT_EQ(GetColMoji(engine, rs, 0, 15, align, BuzaiListSheet, 0), QStringLiteral("メモ"));
}

TEST_F(BuzaiColMojiTest, NullFieldsPrintBlankWithoutAnError)
{
    const Recordset rs = buzaiRow(4, [](Recordset &r) {
        r.setField(QStringLiteral("Name"), FieldValue::null());
        r.setField(QStringLiteral("Genka"), FieldValue::null());
    });
    Kankyo.Indent = false;
    int16_t align = 0;
    EXPECT_EQ(GetColMoji(engine, rs, 0, 2, align, BuzaiListSheet, 0), QString());
    EXPECT_EQ(GetColMoji(engine, rs, 0, 6, align, BuzaiListSheet, 0), QString());
    EXPECT_TRUE(boxes.isEmpty());
}
