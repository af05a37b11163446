/*
 * Checks the print form file reader and writer against hand-built bytes, fixture files and round
 * trips, then the load, save and standard-form calls built on them. Each reading test clears the
 * header through readBytes and checks the result code: 0 on success, and negative for a bad
 * identification, a newer version or damaged content. The writer emits a version 105 header and
 * moves in-use text and line records to the front, so expected forms are built from newForm()
 * defaults plus the fields each test changed. The save tests read the fixture's boxes list to see
 * message boxes, and set msgBoxAnswer to answer them.
 */
#include "PrintFormTesting.h"

#include "platform/BinaryIO.h"

#include "DamagedText.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <limits>

namespace {
using PrnFormFile = PrintFormTest;

// Turns spaced hex digits into bytes; the spaces only group fields for the reader's eye, so "4c
// 0080" and "4c0080" give the same bytes.
QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(QByteArray(digits).replace(' ', ""));
}

QByteArray fixture(const QString &name)
{
    QFile file(fixturePath(QStringLiteral("printform/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The identification text as the file layout stores it: 31 bytes and 22 blanks.
QByteArray fileId()
{
    // The readable part is kept exactly as given, and the 22 blanks pad it to the 53 bytes the
    // reader checks; a 20-byte prefix or a changed first byte gives -1.
    return hex("8ca990cf8d48965b82a982c882df82dc82e9 20 88f38dfc8c608eae cca7b2d9") + QByteArray(22, ' ');
}

// A header of the given version: "A4", landscape, zoom 75, no rows.
QByteArray headerOf(int16_t version)
{
    QByteArray out = fileId();
    // The version is written low byte first, so 105 becomes 69 00 and -1 becomes ff ff.
    out += char(version & 0xFF);
    out += char((version >> 8) & 0xFF);
    // After the version come five bytes of paper size, two of orientation, four of zoom and two of
    // row count, so a header is 53 + 2 + 13 = 68 bytes.
    out += hex("4134202020 0100 00009642 0000");
    return out;
}

// The 29 bytes of a line record at its defaults, in use.
QByteArray defaultLineRecord()
{
    // A tag byte 'L' and 28 bytes of fields; BadFilesGiveTheirResults overwrites the four bytes
    // right after the tag to plant a NaN.
    return hex("4c 00803b45 0000a040 00000000 00000000 ffff 0000 00000000 0100 0500");
}

PrnFormData readBytes(const QByteArray &bytes, int16_t &result)
{
    PrnFormData form;
    // ClearPrnFormHead runs before reading, as a caller of ReadPrnForm would; the read code goes
    // out through result and the form is returned.
    ClearPrnFormHead(form);
    result = ReadPrnForm(bytes, form, PrnPath);
    return form;
}

TEST_F(PrnFormFile, HeaderAndLineRecordBytes)
{
    PrnFormData form = newForm();
    ClearPrnLine(form, 0);
    // Only in-use records are written, so this line is the single record after the header.
    form.Lines[0].UseFlg = -1;
    form.Lines[0].SelFlg = -1;   // never written as selected
    const QByteArray bytes = WritePrnForm(form, PrnPath);
    // The record equals defaultLineRecord, which shows the selection flag set above is not stored.
    EXPECT_EQ(bytes, headerOf(105) + defaultLineRecord());
}

TEST_F(PrnFormFile, IdentificationIsThirtyOneBytesAndTwentyTwoBlanks)
{
    const QByteArray bytes = WritePrnForm(newForm(), PrnPath);
    EXPECT_EQ(bytes.left(53), fileId());
    // 68 bytes in all; a new form has no object in use, so no record follows the header.
    EXPECT_EQ(bytes.size(), 53 + 2 + 5 + 2 + 4 + 2);
}

TEST_F(PrnFormFile, HandBuiltVersion105)
{
    // Starts at 1 so the assertion fails if ReadPrnForm never sets it; the other tests do the
    // same.
    int16_t result = 1;
    const PrnFormData form = readBytes(fixture("v105.qvp"), result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(form.PaperSize, "B5");
    EXPECT_EQ(form.Orientation, 0);
    EXPECT_EQ(form.Zoom, 100.0f);
    EXPECT_EQ(form.MeisaiRows, 12);

    const PrnMoji &text = form.Moji[0];
    EXPECT_EQ(text.FontSize, 14);
    EXPECT_EQ(text.Width, 4000.0f);
    EXPECT_EQ(text.Height, 500.0f);
    EXPECT_EQ(text.Top, 850.5f);
    EXPECT_EQ(text.Left, 1134.0f);
    EXPECT_EQ(text.UseFlg, -1);
    EXPECT_EQ(text.SelFlg, -1) << "taken as stored";
    EXPECT_EQ(text.Moji, "{会社名}様");
    EXPECT_EQ(text.DispMoji, "{会社名}様") << "the design-mode expansion, not the stored text";
    EXPECT_EQ(text.Align, 1);
    EXPECT_EQ(text.FontName, "ＭＳ ゴシック");
    EXPECT_EQ(text.BackColor, 0xC0FFFF);
    EXPECT_EQ(text.ForeColor, 0x0000FF);
    EXPECT_EQ(text.Bold, -1);
    EXPECT_EQ(text.Underline, -1);
    EXPECT_EQ(text.Italic, 0);
    EXPECT_EQ(text.Kakomi, 10);

    EXPECT_EQ(form.Moji[1].Moji, "{Bmp1}");
    // The picture's display text is rebuilt as a path under PrnPath, unlike a text record, whose
    // DispMoji is the expansion of its text.
    EXPECT_EQ(form.Moji[1].DispMoji, PrnPath + "logo.bmp");
    EXPECT_EQ(form.Moji[2].UseFlg, 0);

    EXPECT_EQ(form.Lines[0].Futosa, 5);
    EXPECT_EQ(form.Lines[1].Height, 4000.0f);
    EXPECT_EQ(form.Lines[1].Futosa, 20);
    EXPECT_EQ(form.Lines[1].SelFlg, -1);
    EXPECT_EQ(form.Lines[2].UseFlg, 0);

    const PrnMeisai &t = form.Meisai[0];
    EXPECT_EQ(t.UseFlg, -1);
    EXPECT_EQ(t.Top, 1701.0f);
    EXPECT_EQ(t.BackColor, 0xE0E0E0);
    EXPECT_EQ(t.ForeColor, 0x0000FF);
    EXPECT_EQ(t.FontName, "ＭＳ ゴシック");
    EXPECT_EQ(t.FontSize, 11);
    EXPECT_EQ(t.RowHeight, 7.5f);
    EXPECT_EQ(t.Sen, (std::array<int16_t, 5>{30, 5, 10, 1, 0}));
    EXPECT_EQ(t.ColHaba[0], 20.0f) << "version 105 stores column 0";
    EXPECT_EQ(t.ColHaba[2], 55.5f);
    EXPECT_EQ(t.ColFont[2], "ＭＳ ゴシック");
    EXPECT_EQ(t.ColSize[2], 11);
    EXPECT_EQ(t.ColOldSortNo[2], 2);
    EXPECT_EQ(t.ColSortNo[2], 1.0f);
    // Sort numbers are singles, so a sub-column order such as 2.1 survives reading.
    EXPECT_EQ(t.ColSortNo[1], 2.1f);
    EXPECT_EQ(t.ColPrnName[2], "品　名");
    EXPECT_EQ(t.ColPrnName[30], "列30");
    EXPECT_EQ(t.Kanma, -1);
    EXPECT_EQ(t.KanmaStyle, 1);
    EXPECT_EQ(t.KanmaWidth, 5);
    EXPECT_EQ(t.TenStyle, 2);
    EXPECT_EQ(t.TenWidth, 10);
    EXPECT_EQ(t.Orikaesi, -1);
    EXPECT_EQ(t.MinusMoji, -1);
    EXPECT_EQ(t.TenVisible, 0);
    EXPECT_EQ(t.MidasiHeight, 9.5f);
    EXPECT_EQ(t.MojiKankaku, 40.0f);
    EXPECT_EQ(form.Meisai[1].UseFlg, 0);
}

TEST_F(PrnFormFile, HandBuiltVersion100)
{
    int16_t result = 1;
    const PrnFormData form = readBytes(fixture("v100.qvp"), result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(form.Moji[0].Moji, "{明細1}") << "the single table of the first version";
    EXPECT_EQ(form.Moji[0].Italic, -1) << "the 60-character texts are followed by the rest";
    EXPECT_EQ(form.Moji[1].Moji, "{Bmp0}") << "an old picture record";
    EXPECT_EQ(form.Moji[1].DispMoji, PrnPath + "old.bmp");
    EXPECT_EQ(form.Moji[1].Width, 1200.0f);
    EXPECT_EQ(form.Moji[1].FontSize, 12) << "the rest of an old picture keeps its defaults";

    const PrnMeisai &t = form.Meisai[0];
    // Defaults come from a fresh form, so these checks follow any change to newForm.
    const PrnMeisai defaults = newForm().Meisai[0];
    EXPECT_EQ(t.ColHaba[2], 55.5f);
    EXPECT_EQ(t.ColSortNo[2], 2.0f) << "the old position is the print position";
    EXPECT_EQ(t.ColSortNo[10], 3.0f);
    EXPECT_EQ(t.ColSortNo[14], 2.0f);
    EXPECT_EQ(t.ColPrnName[2], defaults.ColPrnName[2]);
    // Version 100 stores only columns 1 to 14, so column 0 and columns 15 onward keep their
    // defaults.
    for (int c : {0, 15, 16, 30}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(t.ColHaba[c], defaults.ColHaba[c]);
        EXPECT_EQ(t.ColSortNo[c], defaults.ColSortNo[c]);
    }
    EXPECT_EQ(t.Kanma, 0);
    EXPECT_EQ(t.TenVisible, -1);
    // Version 100 has neither heading height nor gap, so these are the defaults 8 and 50, the same
    // ones VersionsDecideTheTableFields expects.
    EXPECT_EQ(t.MidasiHeight, 8.0f);
    EXPECT_EQ(t.MojiKankaku, 50.0f);
}

TEST_F(PrnFormFile, HandBuiltVersion103KeepsColumnsOutsideItsRange)
{
    int16_t result = 1;
    const PrnFormData form = readBytes(fixture("v103.qvp"), result);
    ASSERT_EQ(result, 0);
    const PrnMeisai &t = form.Meisai[0];
    const PrnMeisai defaults = newForm().Meisai[0];
    // Version 103 stores columns 1 to 15, so column 15 is read while column 0 and columns 16
    // onward keep their defaults.
    EXPECT_EQ(t.ColHaba[15], 35.0f);
    EXPECT_EQ(t.ColPrnName[15], "列15");
    for (int c : {0, 16, 21, 30}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(t.ColHaba[c], defaults.ColHaba[c]);
        EXPECT_EQ(t.ColPrnName[c], defaults.ColPrnName[c]);
    }
    EXPECT_EQ(t.MojiKankaku, 40.0f);
}

// The column range, options and gap of every version, from one table record per version.
TEST_F(PrnFormFile, VersionsDecideTheTableFields)
{
    // firstCol to lastCol is the column range a version stores; options marks the per-column order
    // and heading block followed by ten flags and a heading height; gap marks the trailing single
    // read into MojiKankaku.
    struct Case {
        int16_t version;
        int firstCol;
        int lastCol;
        bool options;
        bool gap;
    };
    const Case cases[] = {
        {99, 1, 14, false, false}, {100, 1, 14, false, false}, {101, 1, 14, true, false},
        {102, 1, 14, true, true},  {103, 1, 15, true, true},   {104, 1, 30, true, true},
        {105, 0, 30, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        BinaryWriter record;
        // The record follows the reader's order: tag 'H', four singles, two int16, two int32, a
        // 30-character font name, a font size, a single and four int16 rule values.
        record.writeByte('H');
        for (float g : {1.0f, 2.0f, 3.0f, 4.0f})
            record.writeSingle(g);
        record.writeInt16(-1);
        record.writeInt16(0);
        record.writeInt32(0);
        record.writeInt32(0);
        record.writeFixedText(u"ＭＳ 明朝", 30);
        record.writeInt16(9);
        record.writeSingle(6);
        for (int16_t sen : {1, 2, 3, 4})
            record.writeInt16(sen);
        // Each stored column writes width 50, font "F", size 7 and old position 3; the 3 becomes
        // the sort number only when no options block follows.
        for (int col = c.firstCol; col <= c.lastCol; ++col) {
            record.writeSingle(50);
            record.writeFixedText(u"F", 30);
            record.writeInt16(7);
            record.writeInt16(3);
        }
        if (c.options) {
            // The options block repeats the same column range, with sort number 4 and a heading
            // text per column.
            for (int col = c.firstCol; col <= c.lastCol; ++col) {
                record.writeSingle(4);
                record.writeFixedText(u"見出し", 30);
            }
            // Ten int16 flags, all set to 1; MinusIro is among them, so it reads 1 only when the
            // options block is written.
            for (int i = 0; i < 10; ++i)
                record.writeInt16(1);
            record.writeSingle(12);
        }
        if (c.gap)
            record.writeSingle(25);
        int16_t result = 1;
        const PrnFormData form = readBytes(headerOf(c.version) + record.data(), result);
        ASSERT_EQ(result, 0);
        const PrnMeisai &t = form.Meisai[0];
        const PrnMeisai defaults = newForm().Meisai[0];
        for (int col = 0; col < PrnColCount; ++col) {
            // Columns outside the version's range must keep the newForm defaults; for example,
            // version 104 leaves column 0 alone while 105 overwrites it.
            const bool stored = col >= c.firstCol && col <= c.lastCol;
            EXPECT_EQ(t.ColHaba[col], stored ? 50.0f : defaults.ColHaba[col]) << col;
            // The sort number is 4 from the options block, else 3 from the old position, else the
            // default.
            EXPECT_EQ(t.ColSortNo[col], stored ? (c.options ? 4.0f : 3.0f) : defaults.ColSortNo[col]) << col;
            EXPECT_EQ(t.ColPrnName[col], stored && c.options ? QStringLiteral("見出し") : defaults.ColPrnName[col]) << col;
        }
        EXPECT_EQ(t.MinusIro, c.options ? 1 : 0);
        EXPECT_EQ(t.MidasiHeight, c.options ? 12.0f : 8.0f);
        EXPECT_EQ(t.MojiKankaku, c.gap ? 25.0f : 50.0f);
    }
}

TEST_F(PrnFormFile, RoundTripKeepsEverythingButSelectionAndNumbering)
{
    PrnFormData form = newForm();
    form.PaperSize = QStringLiteral("B4");
    form.Orientation = 0;
    form.Zoom = 125;
    form.MeisaiRows = 23;
    form.Moji[3].UseFlg = -1;
    form.Moji[3].SelFlg = -1;
    form.Moji[3].Moji = QStringLiteral("見積金額 ￥{税込み金額}－");
    // The reader rebuilds DispMoji with the design-mode expansion, so it is set the same way here
    // for the comparison to hold.
    form.Moji[3].DispMoji = ChangePMoji(form.Moji[3].Moji, 0, 0);
    form.Moji[3].FontName = QStringLiteral("ＭＳ ゴシック");
    form.Moji[3].Kakomi = 20;
    form.Moji[3].Left = 1234.5f;
    form.Moji[7].UseFlg = -1;
    form.Moji[7].Moji = QStringLiteral("{明細1}");
    form.Moji[7].DispMoji = ChangePMoji(form.Moji[7].Moji, 0, 0);
    // Text in an unused object is not written, so Moji[9] comes back at its defaults.
    form.Moji[9].Moji = QStringLiteral("not in use");
    form.Lines[5].UseFlg = -1;
    // An odd three-byte value checks that PenStyle keeps all its bytes through the round trip.
    form.Lines[5].PenStyle = 0x123456;
    form.Meisai[0].UseFlg = -1;
    form.Meisai[0].ColPrnName[0] = QStringLiteral("コード");
    form.Meisai[0].ColSortNo[0] = 1.1f;
    form.Meisai[0].ColOldSortNo[4] = 4;
    form.Meisai[0].Sen = {1, 5, 50, 30, 0};

    int16_t result = 1;
    const PrnFormData back = readBytes(WritePrnForm(form, PrnPath), result);
    ASSERT_EQ(result, 0);

    PrnFormData expected = newForm();
    expected.PaperSize = form.PaperSize;
    expected.Orientation = form.Orientation;
    expected.Zoom = form.Zoom;
    expected.MeisaiRows = form.MeisaiRows;
    expected.Moji[0] = form.Moji[3];
    expected.Moji[0].SelFlg = 0;
    expected.Moji[1] = form.Moji[7];
    expected.Lines[0] = form.Lines[5];
    // Tables are not moved, so Meisai[0] stays in its place;
    // SecondTableKeepsItsPlaceWhenTheFirstIsGone checks the same for the second table.
    expected.Meisai[0] = form.Meisai[0];
    EXPECT_EQ(back, expected);
}

// A print form holding bytes that make no character in its texts is read and written back
// byte for byte.
TEST_F(PrnFormFile, BytesWithoutACharacterComeBackUnchanged)
{
    for (const DamagedText &d : damagedTexts()) {
        // A sample with no characters gives no marker to damage, so it is skipped.
        if (d.chars == 0)
            continue;
        SCOPED_TRACE(d.what);
        const QString marker = damageMarker(d.chars);
        PrnFormData form = newForm();
        form.Moji[0].UseFlg = -1;
        form.Moji[0].Moji = form.Moji[0].DispMoji = form.Moji[0].FontName = marker;
        form.Meisai[0].UseFlg = -1;
        form.Meisai[0].ColPrnName[0] = form.Meisai[0].ColFont[0] = marker;
        const QByteArray damaged = withDamagedText(WritePrnForm(form, PrnPath), d);
        int16_t result = 1;
        const PrnFormData back = readBytes(damaged, result);
        ASSERT_EQ(result, 0);
        // Comparing hex puts the differing bytes in the failure message; equality means the reader
        // kept the undecodable bytes and the writer put them back unchanged.
        EXPECT_EQ(WritePrnForm(back, PrnPath).toHex(), damaged.toHex());
    }
}

TEST_F(PrnFormFile, LongTextsAreCutToTheirWidth)
{
    PrnFormData form = newForm();
    form.Moji[0].UseFlg = -1;
    form.Moji[0].Moji = QString(120, QChar(u'漢'));
    form.Moji[0].FontName = QString(40, QChar(u'F'));
    int16_t result = 1;
    const PrnFormData back = readBytes(WritePrnForm(form, PrnPath), result);
    ASSERT_EQ(result, 0);
    // The text reads back cut at 100 characters and the font name at 30, whatever length was set.
    EXPECT_EQ(back.Moji[0].Moji, QString(100, QChar(u'漢')));
    EXPECT_EQ(back.Moji[0].FontName, QString(30, QChar(u'F')));
}

TEST_F(PrnFormFile, SecondTableKeepsItsPlaceWhenTheFirstIsGone)
{
    PrnFormData form = newForm();
    form.Moji[0].UseFlg = -1;
    form.Moji[0].Moji = QStringLiteral("{明細2}");
    form.Meisai[1].UseFlg = -1;
    form.Meisai[1].RowHeight = 6.5f;
    form.Meisai[1].ColHaba[2] = 77;
    int16_t result = 1;
    const PrnFormData back = readBytes(WritePrnForm(form, PrnPath), result);
    ASSERT_EQ(result, 0);
    // Only the used table is written, yet it comes back at index 1, placed by the {明細2} text in
    // Moji[0].
    EXPECT_EQ(back.Meisai[0].UseFlg, 0);
    EXPECT_EQ(back.Meisai[1].UseFlg, -1);
    EXPECT_EQ(back.Meisai[1].RowHeight, 6.5f);
    EXPECT_EQ(back.Meisai[1].ColHaba[2], 77.0f);
}

TEST_F(PrnFormFile, LoneTableOfAnOlderWriterGoesToTheSecondPlace)
{
    // What a writer that drops the unused first table leaves: the place "{明細2}" and one table.
    PrnFormData place = newForm();
    place.Moji[0].UseFlg = -1;
    place.Moji[0].Moji = QStringLiteral("{明細2}");
    PrnFormData table = newForm();
    table.Meisai[0].UseFlg = -1;
    table.Meisai[0].RowHeight = 6.5f;
    // Joins the place form's header and text record to the other form's table record stripped of
    // its 68-byte header; the table is therefore written as the first one.
    const QByteArray file = WritePrnForm(place, PrnPath) + WritePrnForm(table, PrnPath).mid(headerOf(105).size());
    int16_t result = 1;
    const PrnFormData back = readBytes(file, result);
    ASSERT_EQ(result, 0);
    // The first table keeps its defaults, because the only place in the file names the second
    // table.
    EXPECT_EQ(back.Meisai[0], newForm().Meisai[0]);
    EXPECT_EQ(back.Meisai[1].UseFlg, -1);
    EXPECT_EQ(back.Meisai[1].RowHeight, 6.5f);
}

TEST_F(PrnFormFile, PicturePathsInsideThePrintFormFolderAreRelative)
{
    PrnFormData form = newForm();
    form.Moji[0].UseFlg = -1;
    form.Moji[0].Moji = QStringLiteral("{Bmp0}");
    form.Moji[0].DispMoji = PrnPath + QStringLiteral("社章.bmp");
    form.Moji[1].UseFlg = -1;
    form.Moji[1].Moji = QStringLiteral("{Bmp1}");
    form.Moji[1].DispMoji = QStringLiteral("/srv/pictures/logo.bmp");
    const QByteArray bytes = WritePrnForm(form, PrnPath);
    // A picture inside PrnPath is stored as "#" plus its name in the file's text encoding; one
    // outside keeps its full path.
    EXPECT_TRUE(bytes.contains(QByteArray("#") + "\x8e\xd0\x8f\xcd.bmp"));
    EXPECT_TRUE(bytes.contains("/srv/pictures/logo.bmp"));
    EXPECT_EQ(form.Moji[0].DispMoji, PrnPath + QStringLiteral("社章.bmp")) << "memory keeps the full path";

    int16_t result = 1;
    const PrnFormData back = readBytes(bytes, result);
    ASSERT_EQ(result, 0);
    // Reading turns the "#" back into PrnPath.
    EXPECT_EQ(back.Moji[0].DispMoji, PrnPath + QStringLiteral("社章.bmp"));
    EXPECT_EQ(back.Moji[1].DispMoji, "/srv/pictures/logo.bmp");
}

TEST_F(PrnFormFile, BadFilesGiveTheirResults)
{
    const QByteArray good = headerOf(105) + defaultLineRecord();
    QByteArray otherId = good;
    otherId[0] = 'X';
    QByteArray nan = headerOf(105) + defaultLineRecord();
    // Puts a quiet NaN into the first single after the line tag.
    nan.replace(nan.size() - 28, 4, hex("0000c07f"));
    QByteArray tooManyLines = headerOf(105);
    // Forty-one line records, a count the reader rejects as too many.
    for (int i = 0; i < 41; ++i)
        tooManyLines += defaultLineRecord();
    QByteArray threeTables;
    {
        PrnFormData form = newForm();
        form.Meisai[0].UseFlg = -1;
        // Drops the 68-byte header to keep only the table record, which is then repeated three
        // times.
        const QByteArray oneTable = WritePrnForm(form, PrnPath).mid(headerOf(105).size());
        threeTables = headerOf(105) + oneTable + oneTable + oneTable;
    }
    struct Case {
        const char *name;
        QByteArray bytes;
        int16_t result;
    };
    // -1 is a bad or short identification, -2 a newer version and -4 cut or invalid content; a
    // header with version -1, a trailing lone tag byte and unknown tags still give 0.
    const Case cases[] = {
        {"empty", QByteArray(), -1},
        {"short identification", fileId().left(20), -1},
        {"other identification", otherId, -1},
        {"version 106", headerOf(106) + defaultLineRecord(), -2},
        {"version -1 is read", headerOf(-1), 0},
        {"header cut", headerOf(105).left(58), -4},
        {"record cut", good.left(good.size() - 3), -4},
        {"not a number", nan, -4},
        {"41 lines", tooManyLines, -4},
        {"three tables", threeTables, -4},
        {"tag then one byte", good + "L", 0},
        {"unknown tags", headerOf(105) + "QQ" + defaultLineRecord(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int16_t result = 1;
        readBytes(c.bytes, result);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(PrnFormFile, NewerVersionLeavesTheRecordAlone)
{
    PrnFormData form = newForm();
    form.Moji[0].UseFlg = -1;
    const PrnFormData before = form;
    // A newer version is refused before any record is touched, so form still equals its copy.
    EXPECT_EQ(ReadPrnForm(headerOf(106) + defaultLineRecord(), form, PrnPath), -2);
    EXPECT_EQ(form, before);
}

TEST_F(PrnFormFile, LoadResolvesHashPathsAndRefusesMissingFiles)
{
    PrnFormData form = newForm();
    form.MeisaiRows = 17;
    writeWholeFile(PrnPath + QStringLiteral("明細.qvp"), WritePrnForm(form, PrnPath));

    PrnFormData loaded;
    // A leading "#" stands for PrnPath, and trailing blanks are dropped.
    EXPECT_EQ(LoadPrnForm(QStringLiteral("#明細.qvp   "), loaded), 0);
    EXPECT_EQ(loaded.MeisaiRows, 17);
    EXPECT_EQ(LoadPrnForm(PrnPath + QStringLiteral("明細.qvp"), loaded), 0);
    EXPECT_EQ(LoadPrnForm(QStringLiteral("   "), loaded), -1);
    EXPECT_EQ(LoadPrnForm(QStringLiteral("#missing.qvp"), loaded), -1);
    // A failed load must not create the file.
    EXPECT_FALSE(QFile::exists(PrnPath + QStringLiteral("missing.qvp")));
    EXPECT_EQ(LoadPrnForm(PrnPath, loaded), -1) << "a folder is not a print form";
    // Failed loads report only through the result; no message box appears.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PrnFormFile, SaveWritesTheSlotAndReplacesTheOldFile)
{
    const QString path = PrnPath + QStringLiteral("form.qvp");
    // The old file is larger, so the byte comparison below also shows that the save truncates it.
    writeWholeFile(path, QByteArray(5000, 'x'));
    PrnFormSlots(1) = newForm();
    PrnFormSlots(1).Lines[0].UseFlg = -1;
    // Trailing blanks on the path are trimmed before saving.
    EXPECT_TRUE(SavePrnForm(path + QStringLiteral("  "), 1));
    EXPECT_EQ(readWholeFile(path), WritePrnForm(PrnFormSlots(1), PrnPath));
    EXPECT_TRUE(boxes.empty());
    // Only form.qvp remains, so no side file is left in the folder.
    EXPECT_EQ(QDir(PrnPath).entryList(QDir::Files), QStringList{QStringLiteral("form.qvp")});
}

TEST_F(PrnFormFile, FailedSaveIsReportedAndLeavesNoFile)
{
    PrnFormSlots(1) = newForm();
    // The error box is answered with Abort; the save then returns false after exactly one box.
    msgBoxAnswer = Vb::Abort;
    const QString path = PrnPath + QStringLiteral("no such folder/form.qvp");
    EXPECT_FALSE(SavePrnForm(path, 1));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, AppTitle);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PrnFormFile, SavingTheStandardDetailFormRegistersItAgain)
{
    // The detail standard form is "#std.qvp", the same file the save below writes.
    Kankyo.StdPrnForm[0][1] = QStringLiteral("#std.qvp");
    Kankyo.MeisaiRows[1] = 17;
    Kankyo.HabaFit = true;
    std::vector<QString> calls;
    // The hooks record their calls, so the test can check their order and arguments.
    PrnFormHooks::ReMakeHaba = [&](int16_t kbn) { calls.push_back("ReMakeHaba " + QString::number(kbn)); };
    PrnFormHooks::MakeNewBuzai = [&] { calls.push_back("MakeNewBuzai"); };
    PrnFormHooks::ReSetMitu = [&](int16_t flg) { calls.push_back("ReSetMitu " + QString::number(flg)); };
    PrnFormSlots(1) = newForm();
    PrnFormSlots(1).MeisaiRows = 21;

    EXPECT_TRUE(SavePrnForm(PrnPath + QStringLiteral("std.qvp"), 1));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt,
              "このﾌｧｲﾙは現在使用中の印刷形式になります。\r"
              "有効になるのは、新しく見積を作成、または呼び出した場合からになります。\r\r"
              "また現在編集中の見積を閉じないで、続けた場合、表示が不正になる場合が\r"
              "有りますので、一度閉じてからご使用ください。\r");
    EXPECT_EQ(boxes[0].buttons, Vb::Exclamation);
    EXPECT_EQ(Kankyo.StdPrnForm[0][1], "#std.qvp");
    // The saved slot's row count replaces the stored detail row count.
    EXPECT_EQ(Kankyo.MeisaiRows[1], 21);
    EXPECT_EQ(calls, (std::vector<QString>{"ReMakeHaba 1", "MakeNewBuzai", "ReSetMitu -1"}));
    // Registering the form again writes the environment file.
    EXPECT_TRUE(QFile::exists(StandPath + KankyoFileName));
}

TEST_F(PrnFormFile, SavingAnotherFormAsksNothing)
{
    Kankyo.StdPrnForm[0][0] = QStringLiteral("#cover.qvp");
    Kankyo.StdPrnForm[0][1] = QStringLiteral("#detail.qvp");
    bool called = false;
    PrnFormHooks::ReMakeHaba = [&](int16_t) { called = true; };
    PrnFormSlots(1) = newForm();
    // other.qvp matches neither standard form, so there is no box, no hook call and no environment
    // file.
    EXPECT_TRUE(SavePrnForm(PrnPath + QStringLiteral("other.qvp"), 1));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(called);
    EXPECT_FALSE(QFile::exists(StandPath + KankyoFileName));
}

TEST_F(PrnFormFile, SetStdPrnFormTakesTheRowsOrTheDefaults)
{
    PrnFormData form = newForm();
    form.MeisaiRows = 9;
    writeWholeFile(PrnPath + QStringLiteral("nine.qvp"), WritePrnForm(form, PrnPath));
    struct Case {
        int16_t part;
        const char *file;
        int16_t coverRows;
        int16_t detailRows;
    };
    // Part 0 sets the cover row count and part 1 the detail one; a missing file gives 0 for the
    // cover and 17 for the detail; part 2 changes nothing.
    const Case cases[] = {
        {0, "#nine.qvp", 9, 5}, {1, "#nine.qvp", 3, 9}, {0, "#missing.qvp", 0, 5},
        {1, "#missing.qvp", 3, 17}, {2, "#nine.qvp", 3, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        SCOPED_TRACE(c.file);
        // Both arrays are reset in every case, so one case cannot affect the next.
        Kankyo.StdPrnForm[0] = {QStringLiteral("a"), QStringLiteral("b")};
        Kankyo.MeisaiRows = {3, 5};
        SetStdPrnForm(c.part, QString::fromUtf8(c.file));
        EXPECT_EQ(Kankyo.MeisaiRows[0], c.coverRows);
        EXPECT_EQ(Kankyo.MeisaiRows[1], c.detailRows);
        if (c.part <= 1) {
            EXPECT_EQ(Kankyo.StdPrnForm[0][static_cast<size_t>(c.part)], QString::fromUtf8(c.file));
        } else {
            EXPECT_EQ(Kankyo.StdPrnForm[0], (std::array<QString, 2>{"a", "b"}));
        }
    }
}
}
