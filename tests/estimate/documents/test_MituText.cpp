/*
 * Tests that turn an estimate into a tab-separated Windows-31J text file and read one back.
 * Amounts are Currency values held in ten-thousandths, so raw 12'345'000 is 1234.5; MituTextNumber
 * writes them and ParseTextCurrency reads them. ParseMituText splits bytes into a caption line and
 * MituTextRow records, and MituTextBytes writes them back. SaveMituText exports sheet 0 of a slot,
 * and LoadMituText fills a slot made by NewMituSlot. The helpers rowLine and textFile build test
 * files field by field, and the fixture edits, exports and imports real slots.
 */
#include "DocumentsTesting.h"

#include "estimate/documents/mdlMituText.h"

#include "platform/BinaryIO.h"

#include "DamagedText.h"

namespace {

TEST(MituTextNumbers, WrittenPlainWithABlankOrAMinus)
{
    // A positive amount or zero gets a leading blank and a negative one a minus. Trailing zeros of
    // the four decimals are dropped, so raw 2'500 gives " 0.25" and raw 1 gives " 0.0001".
    const std::pair<int64_t, const char *> cases[] = {
        {12'345'000, " 1234.5"}, {0, " 0"}, {-30'000, "-3"}, {2'500, " 0.25"}, {-5'000, "-0.5"}, {1, " 0.0001"},
    };
    for (auto [raw, text] : cases)
        EXPECT_EQ(MituTextNumber(Currency::fromRaw(raw)), QString::fromLatin1(text)) << raw;
}

// Blanks around the number, thousands commas, a sign and a point with no digits on one side are
// all accepted. A fifth decimal rounds half to even: 0.00005 is 0.5 raw and becomes 0, 0.00015 is
// 1.5 raw and becomes 2, and 0.000051 becomes 1. The exact int64 limits parse, while one raw unit
// past the top fails. Exponents, a leading comma and a second point are rejected.
TEST(MituTextNumbers, ReadLikeTheLocaleConversion)
{
    struct Case {
        const char *text;
        bool ok;
        int64_t raw;
    } cases[] = {
        {" 1234.5 ", true, 12'345'000}, {"1,234.50", true, 12'345'000}, {"-3", true, -30'000},
        {"+2", true, 20'000}, {".5", true, 5'000}, {"7.", true, 70'000},
        {"0.00005", true, 0}, {"0.00015", true, 2}, {"0.000051", true, 1},
        {"922337203685477.5807", true, INT64_MAX}, {"-922337203685477.5808", true, INT64_MIN},
        {"922337203685477.5808", false, 0}, {"", false, 0}, {"   ", false, 0}, {"abc", false, 0},
        {"12a", false, 0}, {"-", false, 0}, {"1e3", false, 0}, {",5", false, 0}, {"1.2.3", false, 0},
    };
    for (const Case &c : cases) {
        // The start value is only compared when parsing succeeds, so nothing here pins what a
        // failed parse leaves in it.
        Currency value = Currency(99);
        EXPECT_EQ(ParseTextCurrency(QString::fromLatin1(c.text), value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value.raw(), c.raw) << c.text;
        }
    }
}

// Builds the 25 fields of a row line: four texts, the quantity, the unit, seven numbers, two
// texts, then ten numbers. Every number field gets the same text. QStringList::value yields an
// empty string past the end, so rowLine({}, n) gives a line with blank texts.
QString rowLine(const QStringList &texts, const QString &number)
{
    // DirectCode Number Name Kikaku | Kazu | Tani | 7 numbers | Bikou Memo | 10 numbers
    QStringList f{texts.value(0), texts.value(1), texts.value(2), texts.value(3)};
    f << number << texts.value(4);
    for (int i = 0; i < 7; ++i)
        f << number;
    f << texts.value(5) << texts.value(6);
    for (int i = 0; i < 10; ++i)
        f << number;
    return f.join(u'\t');
}

// Each line, including the last, is followed by the line end before the whole text is encoded.
QByteArray textFile(const QStringList &lines, const QString &end = QStringLiteral("\r\n"))
{
    QString text;
    for (const QString &line : lines)
        text += line + end;
    return SjisCodec::encode(text);
}

// The first line is a caption and is skipped whatever it holds, so two row lines give two rows.
// DirectCode and Memo keep their trailing blanks, while Number, Name, Tani and Bikou lose them. "
// 1,000.5" in each number field reaches both Kazu and the last of the ten Kakari values.
TEST(MituTextBytes, RowsReadWithTheirTextRules)
{
    const QString line = rowLine({"C ", "N ", "名称 ", "K ", "式 ", "B ", "M "}, QStringLiteral(" 1,000.5"));
    std::vector<MituTextRow> rows;
    ASSERT_EQ(ParseMituText(textFile({QStringLiteral("anything"), line, line}), rows), MituTextResult::Read);
    ASSERT_EQ(rows.size(), 2u);
    const MituTextRow &r = rows[0];
    EXPECT_EQ(r.DirectCode, QStringLiteral("C "));   // as read
    EXPECT_EQ(r.Number, QStringLiteral("N"));
    EXPECT_EQ(r.Name, QStringLiteral("名称"));
    EXPECT_EQ(r.Tani, QStringLiteral("式"));
    EXPECT_EQ(r.Bikou, QStringLiteral("B"));
    EXPECT_EQ(r.Memo, QStringLiteral("M "));          // as read
    EXPECT_EQ(r.Kazu, Currency::fromDouble(1000.5));
    EXPECT_EQ(r.Kakari[9], Currency::fromDouble(1000.5));
}

// A bare CR also ends a line, a missing break after the last line is accepted, and fields past the
// 25th are ignored. An empty file fails, and so does a trailing empty line, because it has too few
// fields. A single 0x1A byte after the last line is tolerated but two are not. good.section(u'\t',
// 0, 20) keeps only 21 fields.
TEST(MituTextBytes, LineEndsAndFormatFailures)
{
    const QString good = rowLine({}, QStringLiteral("1"));
    const QString caption = QStringLiteral("caption");
    const struct {
        const char *what;
        QByteArray bytes;
        int16_t code;
        std::size_t rows;
    } cases[] = {
        {"CR LF", textFile({caption, good, good}), MituTextResult::Read, 2},
        {"CR alone", textFile({caption, good, good}, QStringLiteral("\r")), MituTextResult::Read, 2},
        {"last line without a break", textFile({caption, good}) + SjisCodec::encode(good), MituTextResult::Read, 2},
        {"caption only", textFile({caption}), MituTextResult::Read, 0},
        {"extra fields ignored", textFile({caption, good + "\tmore"}), MituTextResult::Read, 1},
        {"empty", QByteArray(), MituTextResult::Reported, 0},
        {"trailing empty line", textFile({caption, good, QString()}), MituTextResult::Reported, 0},
        {"one byte after the last line", textFile({caption, good}) + "\x1a", MituTextResult::Read, 1},
        {"one byte after the caption", textFile({caption}) + "\x1a", MituTextResult::Read, 0},
        {"two bytes after the last line", textFile({caption, good}) + "\x1a\x1a", MituTextResult::Reported, 0},
        {"fewer fields", textFile({caption, good.section(u'\t', 0, 20)}), MituTextResult::Reported, 0},
        {"letters in a number", textFile({caption, rowLine({}, QStringLiteral("1x"))}), MituTextResult::Reported, 0},
        {"number out of range", textFile({caption, rowLine({}, QStringLiteral("1e400"))}), MituTextResult::Reported, 0},
    };
    // A failed parse is expected to leave rows empty even when good lines came before the bad one,
    // as in the trailing-empty-line case.
    for (const auto &c : cases) {
        std::vector<MituTextRow> rows;
        EXPECT_EQ(ParseMituText(c.bytes, rows), c.code) << c.what;
        EXPECT_EQ(rows.size(), c.rows) << c.what;
    }
}

// Texts with bytes that make no character: an exported text file read back and exported again
// keeps them. Memo is taken as read, so even a lead byte that ends it keeps its place.
TEST(MituTextBytes, BytesWithoutACharacterComeBackUnchanged)
{
    // The marker goes into DirectCode and Memo of both rows. Comparing hex strings makes any
    // difference show as readable bytes.
    for (const DamagedText &d : damagedTexts()) {
        SCOPED_TRACE(d.what);
        MituTextRow row;
        row.Memo = row.DirectCode = damageMarker(d.chars);
        const QByteArray damaged = withDamagedText(MituTextBytes(MituTextCaption(), {row, row}), d);
        std::vector<MituTextRow> rows;
        ASSERT_EQ(ParseMituText(damaged, rows), MituTextResult::Read);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(MituTextBytes(MituTextCaption(), rows).toHex(), damaged.toHex());
    }
}

// Each test gets a temporary folder. The helpers work on sheet 0 through the query that
// SheetQuery(0) builds.
class MituText : public DocumentsTest {
protected:
    // Sets fields of the row at a position of sheet 0.
    static void editAt(int16_t slot, int32_t position, const std::vector<std::pair<int, FieldValue>> &values)
    {
        // Finds the row by its sheet-0 position Cnt0. The ASSERT inside this void helper ends only
        // the helper, not the test.
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
        rs.FindFirst([position](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == position; });
        ASSERT_FALSE(rs.NoMatch());
        rs.Edit();
        for (const auto &[field, value] : values)
            rs.setField(field, value);
        rs.Update();
    }
    // The final CR LF is checked and chopped off first; otherwise split would add an empty last
    // element.
    QStringList exportedLines(int16_t slot)
    {
        const QString path = folder + "out.txt";
        EXPECT_TRUE(SaveMituText(path, slot));
        QString text = SjisCodec::decode(readWholeFile(path));
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    // NewMituSlot takes the folder with a trailing slash and the bare file name separately.
    int16_t importedSlot(const QString &path)
    {
        QString name = QFileInfo(path).fileName();
        return NewMituSlot(QFileInfo(path).absolutePath() + "/", name);
    }
    QString folder = testTempDir(QStringLiteral("documents-text"));
};

// Rows are written up to position 3, the last edited one, so the file has the caption plus three
// lines. The untouched row at position 2 still has 25 fields, with an empty name and quantity "
// 0". Field 9 holds the 単価 column, so Tanka Currency(-3) shows as "-3".
TEST_F(MituText, ExportWritesRowsUpToTheLastFilledOne)
{
    const int16_t slot = NewMitu();
    editAt(slot, 1, {{MituFld::Kubun, int16_t(1)}, {MituFld::Name, QStringLiteral("工事")}});
    editAt(slot, 3, {{MituFld::Kubun, int16_t(4)}, {MituFld::Name, QStringLiteral("a\tb\r\nc")},
                     {MituFld::Kazu, Currency::fromDouble(1234.5)}, {MituFld::Tanka, Currency(-3)}});
    const QStringList lines = exportedLines(slot);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], MituTextCaption().join(u'\t'));
    EXPECT_EQ(lines[0].split(u'\t').mid(4, 4),
              (QStringList{QStringLiteral("数量"), QStringLiteral("単位"), QStringLiteral("原価"), QStringLiteral("実行金額")}));
    EXPECT_EQ(lines[0].split(u'\t').last(), QStringLiteral("歩掛り10"));
    const QStringList blank = lines[2].split(u'\t');
    ASSERT_EQ(blank.size(), 25);
    EXPECT_EQ(blank[2], QString());
    EXPECT_EQ(blank[4], QStringLiteral(" 0"));
    const QStringList filled = lines[3].split(u'\t');
    ASSERT_EQ(filled.size(), 25);   // TAB and line breaks inside a text became blanks
    // "a\tb\r\nc" has one TAB and two break characters, and each becomes one blank.
    EXPECT_EQ(filled[2], QStringLiteral("a b  c"));
    EXPECT_EQ(filled[4], QStringLiteral(" 1234.5"));
    EXPECT_EQ(filled[9], QStringLiteral("-3"));
}

TEST_F(MituText, CaptionLineHoldsTheDefaultColumnNamesInFileOrder)
{
    QStringList expected = {
        QStringLiteral("コード"), QStringLiteral("№"), QStringLiteral("名称"), QStringLiteral("規格"),
        QStringLiteral("数量"), QStringLiteral("単位"), QStringLiteral("原価"), QStringLiteral("実行金額"),
        QStringLiteral("掛け率"), QStringLiteral("単価"), QStringLiteral("見積金額"), QStringLiteral("粗利"),
        QStringLiteral("粗利率"), QStringLiteral("備考"), QStringLiteral("メモ")};
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("歩掛り%1").arg(i);
    EXPECT_EQ(MituTextCaption(), expected);
    // The file is Windows-31J: "№" is 87 82 there (plain Shift_JIS has no such character).
    const QByteArray bytes = MituTextBytes(MituTextCaption(), {});
    // Even with no rows, the caption is written joined by TAB and ended by CR LF.
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("8352815b83680987820996bc8fcc09")));
    EXPECT_TRUE(bytes.endsWith(QByteArray::fromHex("0995e08a7c82e831300d0a")));   // TAB 歩掛り10 CR LF
}

// A new estimate whose rows are all blank still exports its first row, so there are two lines.
TEST_F(MituText, AllBlankEstimateExportsItsFirstRow)
{
    const QStringList lines = exportedLines(NewMitu());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].split(u'\t').size(), 25);
}

TEST_F(MituText, ImportPlacesRowsOnTheLinesOfTheDefaultPages)
{
    QStringList lines{QStringLiteral("caption")};
    for (int i = 1; i <= 20; ++i)
        lines << rowLine({QString(), QString(), QStringLiteral("row%1").arg(i)}, QStringLiteral(" %1").arg(i));
    const QString path = folder + "twenty.txt";
    writeFile(path, textFile(lines));
    const int16_t slot = importedSlot(path);
    ASSERT_EQ(LoadMituText(path, slot), MituTextResult::Read);
    const std::vector<RowView> rows = sheetRows(slot, 0);
    ASSERT_EQ(rows.size(), 127u);
    EXPECT_EQ(rows.back().cnt[0], 127);
    EXPECT_EQ(carryPositions(slot, 0), (std::vector<int32_t>{18, 36, 54, 72, 90, 108, 126}));
    EXPECT_EQ(rows[16].name, QStringLiteral("row17"));
    EXPECT_EQ(rows[18].name, QStringLiteral("row18"));
    EXPECT_EQ(rows[18].pageCnt[0], QStringLiteral("  2- 1"));
    EXPECT_EQ(rows[20].name, QStringLiteral("row20"));
    EXPECT_EQ(rows[20].kubun, KubunCode::Buzai);
    EXPECT_EQ(rows[21].kubun, KubunCode::Blank);
    EXPECT_EQ(rows[21].cnt[0], 22);
}

// Two rows plus 100 blank rows are 102 plain positions. That puts carry slots at 18, 36, 54, 72
// and 90, while 108 lies past the end, so the sheet has 107 rows. The first row is imported as
// Buzai like every text row.
TEST_F(MituText, FixtureTextLoads)
{
    const QString path = fixturePath(QStringLiteral("documents/estimate-text.txt"));
    const int16_t slot = importedSlot(path);
    ASSERT_EQ(LoadMituText(path, slot), MituTextResult::Read);
    Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
    rs.MoveFirst();
    EXPECT_EQ(RowText(rs, MituFld::DirectCode), QStringLiteral("K-1"));
    EXPECT_EQ(RowText(rs, MituFld::Name), QStringLiteral("配管工事"));
    EXPECT_EQ(RowInt(rs, MituFld::Kubun), KubunCode::Buzai);
    rs.MoveNext();
    EXPECT_EQ(RowText(rs, MituFld::Kikaku), QStringLiteral("VP 50"));
    EXPECT_EQ(RowCur(rs, MituFld::Yosan), Currency(10000));
    EXPECT_EQ(RowText(rs, MituFld::Memo), QStringLiteral("メモ "));
    EXPECT_EQ(RowCur(rs, MituFld::Kakari0), Currency::fromDouble(0.25));
    EXPECT_EQ(RowInt(rs, MituFld::RituKubun0), 0);
    EXPECT_EQ(rs.RecordCount(), 102 + 5);   // two rows, 100 blank rows, five carry rows
}

// Empty number fields do not parse, so the import fails. It shows one critical box with the format
// message and leaves no working database file for the slot.
TEST_F(MituText, FailedImportShowsTheFormatMessageAndLeavesNothing)
{
    const QString path = folder + "bad.txt";
    writeFile(path, textFile({QStringLiteral("caption"), rowLine({}, QString())}));
    const int16_t slot = importedSlot(path);
    EXPECT_EQ(LoadMituText(path, slot), MituTextResult::Reported);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, MituTextFormatMessage());
    EXPECT_EQ(boxes[0].buttons, Vb::Critical);
    EXPECT_TRUE(boxes[0].prompt.startsWith(QStringLiteral("テキストファイルの形式が不正です。\r\r")));
    EXPECT_FALSE(QFileInfo::exists(MituSlots(slot).MituDbPath));
}

// A heading row (Kubun 1) comes back as a Buzai row, with its Kijun back to 0 and its name
// right-trimmed. Memo keeps its trailing blanks, and the fourth Kakari value survives exactly as
// 0.125.
TEST_F(MituText, RoundTripTurnsEveryRowIntoAMaterialRow)
{
    const int16_t slot = NewMitu();
    editAt(slot, 1, {{MituFld::Kubun, int16_t(1)}, {MituFld::KeisanKbn, int16_t(0)},
                     {MituFld::Name, QStringLiteral("見出し  ")}, {MituFld::Memo, QStringLiteral("memo  ")},
                     {MituFld::Kijun, int16_t(1)}, {MituFld::Kakari0 + 3, Currency::fromDouble(0.125)}});
    const QString path = folder + "trip.txt";
    ASSERT_TRUE(SaveMituText(path, slot));
    const int16_t back = importedSlot(path);
    ASSERT_EQ(LoadMituText(path, back), MituTextResult::Read);
    Recordset rs = MituSlots(back).MituDb.OpenRecordset(SheetQuery(0));
    rs.MoveFirst();
    EXPECT_EQ(RowInt(rs, MituFld::Kubun), KubunCode::Buzai);
    EXPECT_EQ(RowText(rs, MituFld::Name), QStringLiteral("見出し"));
    EXPECT_EQ(RowText(rs, MituFld::Memo), QStringLiteral("memo  "));
    EXPECT_EQ(RowInt(rs, MituFld::Kijun), 0);
    EXPECT_EQ(RowCur(rs, MituFld::Kakari0 + 3), Currency::fromDouble(0.125));
}

} // namespace
