// The bytes of a saved form, built here from the file layout (field by field, with the
// codec only for the column captions), and the hand-made files of every version.
#include "PrintFormTesting.h"
#include "PrnFormBytesTesting.h"

#include "platform/BinaryIO.h"
#include "platform/SjisCodec.h"
#include "printform/PrnText.h"

#include <QFile>

namespace {
using PrnFormBytes = PrintFormTest;

// Expected leading bytes of a default form as WritePrnForm writes them: 10 + 53 + 5 = 68 bytes,
// checked in RecordSizes.
QByteArray headerBytes()
{
    return hex("8ca990cf8d48965b82a982c882df82dc82e9 20 88f38dfc8c608eae cca7b2d9") + blanks(22)
           + hex("6900") + QByteArray("A4") + blanks(3) + hex("0100 00009642 0000");
}

// Expected record of an object reset by ClearPrnMoji and marked in use: two 100-blank text fields
// plus the 34-byte default font, 43 + 200 + 34 bytes in all.
QByteArray defaultObjectRecord()
{
    return hex("46 0c00 00803b45 0000c843 00000000 00000000 ffff 0000") + blanks(100) + hex("0000")
           + blanks(100) + defaultFont() + hex("ffffff00 00000000 0000 0000 0000 0100 0000");
}

// A default line record is a fixed 29 bytes, with no text and no font.
QByteArray defaultLineRecord()
{
    return hex("4c 00803b45 0000a040 00000000 00000000 ffff 0000 00000000 0100 0500");
}

// The part of a table record that comes before the 31 column groups, with the default font among
// its fixed fields.
QByteArray tableHeadBytes()
{
    return hex("48 00803b45 0000a040 00000000 00000000 ffff 0000 ffffff00 00000000") + defaultFont()
           + hex("0c00 00000041 1400 0a00 1400 0a00");
}

// Each column group holds width, font, size and a zero ColOldSortNo. Each sort number is then
// followed by its caption, trimmed at the end, cut to 30 characters and padded with spaces to 30
// before Shift-JIS encoding, so a caption's byte length depends on its characters. A fixed tail
// closes the record.
QByteArray defaultTableRecord()
{
    const auto cols = newTableColumns();
    QByteArray out = tableHeadBytes();
    for (const ColumnDefault &c : cols)
        out += f32(c.width) + defaultFont() + hex("0a00") + hex("0000");   // ColOldSortNo: 0
    for (int c = 0; c < PrnColCount; ++c) {
        const QString caption = RTrimBlanks(Kankyo.ColCaption[static_cast<size_t>(c)]).left(30);
        out += f32(cols[static_cast<size_t>(c)].sortNo) + SjisCodec::encode(caption.leftJustified(30, u' '));
    }
    out += hex("0000 0000 0000 0000 0000 0000 0000 0000 0000 ffff");
    out += hex("00000041 00004842");
    return out;
}

// Starts from header and form defaults and turns on only the chosen first object, line and table,
// so each written record can be compared on its own.
PrnFormData defaultFormWith(bool object, bool line, bool table)
{
    PrnFormData form;
    ClearPrnFormHead(form);
    ClearPrnForm(form);
    form.Moji[0].UseFlg = object ? -1 : 0;
    form.Lines[0].UseFlg = line ? -1 : 0;
    form.Meisai[0].UseFlg = table ? -1 : 0;
    return form;
}

TEST_F(PrnFormBytes, FieldsOfTheDefaultRecords)
{
    // Single values of the layout, spelled out once more from their hex.
    EXPECT_EQ(f32(3000), hex("00803b45"));
    EXPECT_EQ(f32(75), hex("00009642"));
    EXPECT_EQ(f32(30), hex("0000f041"));
    EXPECT_EQ(f32(6), hex("0000c040"));
    EXPECT_EQ(f32(10), hex("00002041"));
    EXPECT_EQ(f32(1), hex("0000803f"));

    struct Case {
        const char *name;
        PrnFormData form;
        QByteArray record;
    };
    const Case cases[] = {
        {"object", defaultFormWith(true, false, false), defaultObjectRecord()},
        {"line", defaultFormWith(false, true, false), defaultLineRecord()},
        {"table", defaultFormWith(false, false, true), defaultTableRecord()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes are compared as spaced hex so that a failure shows where the records part.
        const QByteArray bytes = WritePrnForm(c.form, PrnPath);
        EXPECT_EQ(bytes.left(headerBytes().size()), headerBytes());
        EXPECT_EQ(bytes.mid(headerBytes().size()).toHex(' '), c.record.toHex(' '));
    }
}

TEST_F(PrnFormBytes, RecordSizes)
{
    const int t30 = int(defaultFont().size());   // 34 bytes
    // Caption bytes are summed with the same encoding the record uses, since Shift-JIS characters
    // take one or two bytes.
    const int captions = [] {
        int sum = 0;
        for (const QString &caption : Kankyo.ColCaption)
            sum += int(SjisCodec::byteLength(RTrimBlanks(caption).leftJustified(30, u' ')));
        return sum;
    }();
    EXPECT_EQ(headerBytes().size(), 10 + 53 + 5);
    EXPECT_EQ(defaultObjectRecord().size(), 43 + 2 * 100 + t30);
    EXPECT_EQ(defaultLineRecord().size(), 29);
    // 443 + 63·T(30): the table's font, 31 column fonts and 31 captions.
    EXPECT_EQ(defaultTableRecord().size(), 443 + 32 * t30 + captions);
}

TEST_F(PrnFormBytes, ColumnsSevenAndOneOfANewTable)
{
    const QByteArray bytes = WritePrnForm(defaultFormWith(false, false, true), PrnPath);
    // Column groups follow the header and table head, each 4 + 34 + 2 + 2 = 42 bytes, so column
    // n's width starts at head + n·42.
    const qsizetype head = headerBytes().size() + tableHeadBytes().size();
    const qsizetype group = 4 + defaultFont().size() + 2 + 2;
    // Column 7 holds f32(30), followed after its font by its size field and a zero ColOldSortNo;
    // column 1 holds f32(10).
    EXPECT_EQ(bytes.mid(head + 7 * group, 4), hex("0000f041"));
    EXPECT_EQ(bytes.mid(head + 7 * group + 4 + defaultFont().size(), 4), hex("0a00 0000"));
    EXPECT_EQ(bytes.mid(head + 1 * group, 4), hex("00002041"));
    // The positions follow the widths: column 0's caption decides where column 1's starts.
    const qsizetype positions = head + PrnColCount * group;
    const qsizetype caption0 = SjisCodec::byteLength(RTrimBlanks(Kankyo.ColCaption[0]).leftJustified(30, u' '));
    EXPECT_EQ(bytes.mid(positions, 4), hex("00000000"));
    EXPECT_EQ(bytes.mid(positions + 4 + caption0, 4), hex("0000803f"));
    // The last 28 bytes are the fixed tail of the table record.
    EXPECT_EQ(bytes.right(28), hex("0000 0000 0000 0000 0000 0000 0000 0000 0000 ffff 00000041 00004842"));
}

TEST_F(PrnFormBytes, SavedDefaultFormIsHeaderThenObjectLineAndTable)
{
    PrnFormSlots(1) = defaultFormWith(true, true, true);
    const QString path = PrnPath + QStringLiteral("default.qvp");
    // The saved file must be the header followed by the object, line and table records, in that
    // order.
    ASSERT_TRUE(SavePrnForm(path, 1));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray expected = headerBytes() + defaultObjectRecord() + defaultLineRecord() + defaultTableRecord();
    EXPECT_EQ(file.readAll().toHex(' '), expected.toHex(' '));
}

// Hand-made files of each version (tests/fixtures/printform/make_fixtures.py): the columns of
// the version's range come from the file (width 20 + column, except 1, 2 and 10), the others
// keep the widths and positions of a new table, and the later fields keep their defaults.
TEST_F(PrnFormBytes, HandMadeFilesOfEveryVersion)
{
    struct Case {
        const char *file;
        int firstCol;
        int lastCol;
        bool captions;
        bool gap;
    };
    const Case cases[] = {
        {"v100.qvp", 1, 14, false, false}, {"v101.qvp", 1, 14, true, false}, {"v103.qvp", 1, 15, true, true},
        {"v104.qvp", 1, 30, true, true},   {"v105.qvp", 0, 30, true, true},
    };
    const auto fresh = newTableColumns();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QFile file(fixturePath(QStringLiteral("printform/") + QString::fromUtf8(c.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        PrnFormData form;
        ClearPrnFormHead(form);
        ASSERT_EQ(ReadPrnForm(file.readAll(), form, PrnPath), 0);
        // A file may put its single table in the second place, so whichever table is in use is
        // examined.
        const PrnMeisai &t = form.Meisai[form.Meisai[0].UseFlg == -1 ? 0 : 1];
        ASSERT_EQ(t.UseFlg, -1);
        for (int col = 0; col < PrnColCount; ++col) {
            SCOPED_TRACE(col);
            // Columns inside the version's stored range take their values from the file; the
            // others keep the new table's defaults.
            const bool stored = col >= c.firstCol && col <= c.lastCol;
            const float storedWidth = col == 1 ? 8 : col == 2 ? 55.5f : col == 10 ? 33 : 20.0f + col;
            const float oldSortNo = col == 1 ? 1 : col == 2 ? 2 : col == 10 ? 3 : float(col % 3);
            // Files without captions keep the old sort numbers as the current ones, while later
            // versions store separate numbers, such as 2.1 for column 1.
            const float storedSortNo = !c.captions ? oldSortNo : col == 1 ? 2.1f : col == 2 ? 1 : col == 10 ? 2 : 0;
            EXPECT_EQ(t.ColHaba[col], stored ? storedWidth : fresh[static_cast<size_t>(col)].width);
            EXPECT_EQ(t.ColSortNo[col], stored ? storedSortNo : fresh[static_cast<size_t>(col)].sortNo);
            // ColOldSortNo is the old number cut to an integer for stored columns, and 0 for all
            // others.
            EXPECT_EQ(t.ColOldSortNo[col], stored ? int16_t(oldSortNo) : 0);
            EXPECT_EQ(t.ColSize[col], stored ? (col == 2 ? 11 : col == 1 ? 8 : col == 10 ? 10 : 9) : 10);
            // Captions come from the file only for stored columns of versions that carry them;
            // otherwise the trimmed environment caption is expected.
            if (!stored || !c.captions) {
                EXPECT_EQ(t.ColPrnName[col], RTrimBlanks(Kankyo.ColCaption[static_cast<size_t>(col)]));
            }
        }
        // These later fields take the file's values only in versions that store them, and
        // otherwise keep the defaults 0, -1, 8 and 50.
        EXPECT_EQ(t.Kanma, c.captions ? -1 : 0);
        EXPECT_EQ(t.TenVisible, c.captions ? 0 : -1);
        EXPECT_EQ(t.MidasiHeight, c.captions ? 9.5f : 8.0f);
        EXPECT_EQ(t.MojiKankaku, c.gap ? 40.0f : 50.0f);
    }
}

TEST_F(PrnFormBytes, SecondTablePlaceOfAVersion101File)
{
    QFile file(fixturePath(QStringLiteral("printform/v101.qvp")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    PrnFormData form;
    ClearPrnFormHead(form);
    ASSERT_EQ(ReadPrnForm(file.readAll(), form, PrnPath), 0);
    EXPECT_EQ(form.PaperSize, "B4");
    EXPECT_EQ(form.MeisaiRows, 15);
    EXPECT_EQ(form.Moji[0].Moji, "{明細2}");
    // The one table of a file whose only place is "{明細2}" belongs to that place.
    EXPECT_EQ(form.Meisai[1].UseFlg, -1);
    EXPECT_EQ(form.Meisai[1].ColHaba[2], 55.5f);
    EXPECT_EQ(form.Meisai[0].UseFlg, 0);
}

TEST_F(PrnFormBytes, MissingPictureKeepsItsObjectAndPath)
{
    const QString present = PrnPath + QStringLiteral("present.bmp");
    {
        QFile file(present);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BM");
    }
    struct Case {
        const char *name;
        QString moji;
        QString disp;
        bool missing;
    };
    const Case cases[] = {
        {"present", QStringLiteral("{Bmp4}"), present, false},
        {"gone", QStringLiteral("{Bmp3}"), PrnPath + QStringLiteral("gone.bmp"), true},
        {"folder gone", QStringLiteral("{Bmp2}"), QStringLiteral("/no/such/folder/x.bmp"), true},
        {"empty path", QStringLiteral("{Bmp1}"), QString(), true},
        {"a text", QStringLiteral("{会社名}"), QString(), false},
    };
    // Objects 0..4 take one case each in order, so object 1 is "gone" and object 2 is "folder
    // gone".
    PrnFormData form = defaultFormWith(false, false, false);
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrnMoji &m = form.Moji[static_cast<size_t>(i++)];
        m.UseFlg = -1;
        m.Moji = c.moji;
        m.DispMoji = c.disp;
        // Only {Bmp…} objects are checked for a file: an empty picture path counts as missing, but
        // a text object with an empty path never does.
        EXPECT_EQ(PrnBmpFileMissing(m), c.missing);
    }
    PrnFormData back;
    ClearPrnFormHead(back);
    // A missing picture is still written and read back as in use, with its path unchanged.
    ASSERT_EQ(ReadPrnForm(WritePrnForm(form, PrnPath), back, PrnPath), 0);
    EXPECT_EQ(back.Moji[1].UseFlg, -1);
    EXPECT_EQ(back.Moji[1].DispMoji, PrnPath + QStringLiteral("gone.bmp"));
    EXPECT_EQ(back.Moji[2].DispMoji, "/no/such/folder/x.bmp");

    // The notice is checked through the fixture's boxes list: exactly one critical box with the
    // application title.
    ShowPrnBmpNotFound();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "ビットマップのファイルが見つかりません。\r\rビットマップの表示は中止されます。\r");
    EXPECT_EQ(boxes[0].buttons, Vb::Critical);
    EXPECT_EQ(boxes[0].title, AppTitle);
}

TEST_F(PrnFormBytes, SavingAStandardFormWarnsAndRegistersIt)
{
    struct Case {
        const char *name;
        const char *file;
        bool habaFit;
        int16_t coverRows;
        int16_t detailRows;
        int hookCalls;
    };
    const Case cases[] = {
        {"cover", "cover.qvp", false, 4, 17, 0},
        {"detail", "detail.qvp", false, 0, 4, 0},
        {"cover with fitted widths", "cover.qvp", true, 4, 17, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // The settings file is removed first, so finding it afterwards shows that the save
        // registered the form.
        QFile::remove(StandPath + KankyoFileName);
        // Both standard forms carry a leading # and the saved file names match them, so every save
        // here hits a standard form and warns.
        Kankyo.StdPrnForm[0] = {QStringLiteral("#cover.qvp"), QStringLiteral("#detail.qvp")};
        Kankyo.MeisaiRows = {0, 17};
        Kankyo.HabaFit = c.habaFit;
        int hookCalls = 0;
        PrnFormHooks::ReMakeHaba = [&](int16_t) { ++hookCalls; };
        PrnFormHooks::MakeNewBuzai = [&] { ++hookCalls; };
        PrnFormHooks::ReSetMitu = [&](int16_t) { ++hookCalls; };
        PrnFormSlots(1) = defaultFormWith(true, false, false);
        PrnFormSlots(1).MeisaiRows = 4;
        EXPECT_TRUE(SavePrnForm(PrnPath + QString::fromUtf8(c.file), 1));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].buttons, Vb::Exclamation);
        EXPECT_TRUE(boxes[0].prompt.startsWith(QStringLiteral("このﾌｧｲﾙは現在使用中の印刷形式になります。\r")));
        // Saving the cover stores its 4 rows in the first entry, and saving the detail stores 4 in
        // the second while the first stays 0; both entries are reset before each save.
        EXPECT_EQ(Kankyo.MeisaiRows[0], c.coverRows);
        EXPECT_EQ(Kankyo.MeisaiRows[1], c.detailRows);
        // The three hooks add up to three calls only when HabaFit is set, and to none otherwise.
        EXPECT_EQ(hookCalls, c.hookCalls);
        EXPECT_TRUE(QFile::exists(StandPath + KankyoFileName));
    }
}
}

namespace {
// A damaged form can place "{明細2}" while only the first table is in use; saving it must not
// move that table to the second place when the file is read again, and saving what was read
// gives the same file.
TEST_F(PrnFormBytes, TablesKeepTheirPlacesWhateverTheObjectsPlace)
{
    struct Case {
        const char *name;
        const char *place;
        bool first;
        bool second;
    };
    const Case cases[] = {
        {"first table, second place", "{明細2}", true, false},
        {"second table, second place", "{明細2}", false, true},
        {"both tables, second place", "{明細2}", true, true},
        {"first table, first place", "{明細1}", true, false},
        {"second table, first place", "{明細1}", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrnFormData form = defaultFormWith(false, false, false);
        // Object 0 names the table place, and the row heights 6 and 7 tell the two tables apart
        // after reading.
        form.Moji[0].UseFlg = -1;
        form.Moji[0].Moji = QString::fromUtf8(c.place);
        form.Moji[0].DispMoji = form.Moji[0].Moji;
        form.Meisai[0].UseFlg = c.first ? -1 : 0;
        form.Meisai[0].RowHeight = 6;
        form.Meisai[1].UseFlg = c.second ? -1 : 0;
        form.Meisai[1].RowHeight = 7;
        const QByteArray written = WritePrnForm(form, PrnPath);
        PrnFormData back;
        ClearPrnFormHead(back);
        ASSERT_EQ(ReadPrnForm(written, back, PrnPath), 0);
        // Each table must come back in its own place whatever place the object names.
        EXPECT_EQ(back.Meisai[0].UseFlg, form.Meisai[0].UseFlg);
        EXPECT_EQ(back.Meisai[1].UseFlg, form.Meisai[1].UseFlg);
        if (c.first) {
            EXPECT_EQ(back.Meisai[0].RowHeight, 6.0f);
        }
        if (c.second) {
            EXPECT_EQ(back.Meisai[1].RowHeight, 7.0f);
        }
        // Writing the form that was read back must give the same bytes, so the round trip is
        // stable.
        EXPECT_EQ(WritePrnForm(back, PrnPath), written);
    }
}
}
