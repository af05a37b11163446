// The publishers' fixed-length files, read through their readers into a fresh master, and the
// reading rules they share (header, blank lines, end-of-file mark, progress, messages).
#include "import/OtherData.h"
#include "import/PriceFiles.h"

#include "ImportTesting.h"

namespace {

// The box text when a resource-price file cannot be read; tests compare it exactly.
const QString KeizaiTankaMessage = QStringLiteral(
    "経済調査会単価ﾃﾞｰﾀの形式が不正です。\r\rファイルや形式が間違っていないか確認してください。\r"
    "形式は、名称付き単価フロッピー(規格名称日本語）の固定長です。\r");
// The box text when a construction-price file cannot be read.
const QString KeizaiSekouMessage = QStringLiteral(
    "経済調査会施工単価ﾃﾞｰﾀの形式が不正です。\r\rファイルや形式が間違っていないか確認してください。\r"
    "形式は、施工単価フロッピー(規格名称日本語）の固定長です。\r");
// The box text when a Bukka price file cannot be read or holds an unknown unit code.
const QString BukkaTankaMessage = QStringLiteral(
    "建設物価調査会　単価ﾃﾞｰﾀの形式が不正です。\r\rファイルや形式が間違っていないか確認してください。\r"
    "形式は、標準の漢字名称付きフロッピーの固定長です。\r");

// A first line that the readers pass over as the header; a file with only this line files nothing.
const QString Header = QStringLiteral("HEADER");

using PublisherFiles = ImportTest;

TEST_F(PublisherFiles, AKeizaiItemLineFilesItsFolderChain)
{
    // tankaLine takes the 12-digit code, name, spec, price field and unit.
    const QString path = write("tanka.dat", cp932Lines({Header, tankaLine("123456789012", "異形棒鋼", "SD295A D10", "155", "ｔ")}));
    ASSERT_EQ(AddKeizaiTanka(path), 0);
    EXPECT_TRUE(boxes.empty());
    const BuzaiRow item = rowWithKey(QStringLiteral("A 123456789012"));
    EXPECT_EQ(text(item, "DirectCode"), QStringLiteral("123456789012"));
    EXPECT_EQ(text(item, "Memo"), QStringLiteral("123456789012"));
    EXPECT_EQ(text(item, "Name"), QStringLiteral("異形棒鋼"));
    EXPECT_EQ(text(item, "Kikaku"), QStringLiteral("SD295A D10"));
    EXPECT_EQ(text(item, "Tani"), QStringLiteral("ｔ"));
    // The price field has one implied decimal: "155" becomes 15.5.
    EXPECT_EQ(number(item, "Tanka0"), 15.5);
    EXPECT_EQ(number(item, "Arari0"), 15.5);
    EXPECT_EQ(number(item, "ArariRitu0"), 100);
    EXPECT_EQ(number(item, "Ritu0"), 0);
    EXPECT_EQ(number(item, "Genka"), 0);
    EXPECT_EQ(number(item, "Kubun"), 4);
    EXPECT_EQ(number(item, "Code"), 1);
    // The first five digits of the code make a folder with no name, whose Memo is those digits.
    const BuzaiRow tyuu = rowWithKey(QStringLiteral("A 12345"));
    EXPECT_EQ(text(tyuu, "Name"), QString());
    EXPECT_EQ(text(tyuu, "Memo"), QStringLiteral("12345"));
    EXPECT_EQ(number(tyuu, "FolderNo"), 1);
    // The item hangs under the folder for digits 6 to 9 of its code. Together with the top folder
    // above 12345, that forms the folder chain.
    EXPECT_EQ(number(item, "OyaNo"), number(rowWithKey(QStringLiteral("A 6789")), "AutoNo"));
    // Exactly one top-level row is made for the import, named after the publisher's data.
    Recordset top = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE Kubun = 1"));
    ASSERT_EQ(top.RecordCount(), 1);
    EXPECT_EQ(top.field("Name").toString(), QStringLiteral("経済調査会　資材単価ﾃﾞｰﾀ"));
    // The batch number keeps its leading blank: "A " and " 1…".
    EXPECT_TRUE(top.field("DataCode").toString().startsWith(QStringLiteral("A  1")));
    // The five-digit folder sits directly under that top folder.
    EXPECT_EQ(number(tyuu, "OyaNo"), top.field("AutoNo").toDouble());
}

TEST_F(PublisherFiles, EachKeizaiImportMakesItsOwnTopFolder)
{
    const QString tanka = write("tanka.dat", cp932Lines({Header, tankaLine("123456789012", "a", "", "", "m")}));
    const QString sekou = write("sekou.dat", cp932Lines({Header, sekouLine("111112222333", "土工", "掘削", "100")}));
    // Importing the same file twice still makes two top folders, as does the construction file, so
    // four in all.
    for (const QString &path : {tanka, tanka})
        ASSERT_EQ(AddKeizaiTanka(path), 0);
    for (const QString &path : {sekou, sekou})
        ASSERT_EQ(AddKeizaiSekou(path), 0);
    EXPECT_EQ(BuzaiDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM Buzai WHERE Kubun = 1")).toInt(), 4);
    // A price field of blanks is 0.
    EXPECT_EQ(number(rowsWithKey(QStringLiteral("A 123456789012")).front(), "Tanka0"), 0);
}

TEST_F(PublisherFiles, SekouItemsHangUnderTheClassOfTheirFirstLine)
{
    // The second line shares the class digits 11111 but gives another class name.
    const QString path = write("sekou.dat", cp932Lines({Header, sekouLine("111112222333", "土工", "掘削", "100"),
                                                        sekouLine("111119999444", "別名", "埋戻し", "200")}));
    ASSERT_EQ(AddKeizaiSekou(path), 0);
    const BuzaiRow cls = rowWithKey(QStringLiteral("B 11111"));
    // The class folder keeps the name from its first line, 土工, not 別名.
    EXPECT_EQ(text(cls, "Name"), QStringLiteral("土工"));
    EXPECT_EQ(number(cls, "FolderNo"), 2);
    for (const char *key : {"B 111112222333", "B 111119999444"})
        EXPECT_EQ(number(rowWithKey(QString::fromLatin1(key)), "OyaNo"), number(cls, "AutoNo"));
    // One implied decimal again: "200" becomes 20.
    EXPECT_EQ(number(rowWithKey(QStringLiteral("B 111119999444")), "Tanka0"), 20);
    // Four rows: the top folder, the class folder and the two items.
    EXPECT_EQ(rowCount(), 4);
}

TEST_F(PublisherFiles, BukkaImportedAgainOverwritesItsItems)
{
    // bukkaLine takes the 10-digit code, name, unit code and price field.
    ASSERT_EQ(AddBukkaTanka(write("a.dat", cp932Lines({Header, bukkaLine("0102030001", "合板", "11", "155")}))), 0);
    const BuzaiRow item = rowWithKey(QStringLiteral("C 0102030001"));
    EXPECT_EQ(text(item, "Tani"), QStringLiteral("㎡"));
    // The Bukka price has two implied decimals: "155" becomes 1.55, and "200" below becomes 2.
    EXPECT_EQ(number(item, "Tanka0"), 1.55);
    for (const char *key : {"C 01", "C 02", "C 03"}) {
        const BuzaiRow folder = rowWithKey(QString::fromLatin1(key));
        // Until a class file names them, C 01, C 02 and C 03 carry their own code as their name.
        EXPECT_EQ(text(folder, "Name"), QString::fromLatin1(key).mid(2));
        EXPECT_EQ(number(folder, "FolderNo"), 3);
    }
    const int rows = rowCount();
    ASSERT_EQ(AddBukkaTanka(write("b.dat", cp932Lines({Header, bukkaLine("0102030001", "合板", "11", "200")}))), 0);
    // Same code again: the item is overwritten in place, not added.
    EXPECT_EQ(rowCount(), rows);
    EXPECT_EQ(number(rowWithKey(QStringLiteral("C 0102030001")), "Tanka0"), 2);
}

TEST_F(PublisherFiles, BukkaUnitCodes)
{
    const struct {
        const char *code;
        const char *unit;   // nullptr: no such unit, the file is refused
    } cases[] = {{"01", "Ｋｇ"}, {"26", "\xee\x80\x80"}, {"99", "％"}, {" 5", "ｍ"}, {"04", nullptr}, {"10", nullptr},
                 {"  ", nullptr}, {"AB", nullptr}, {"-1", nullptr}, {"00", nullptr}};
    for (const auto &c : cases) {
        boxes.clear();
        // Taken each round, so a refused file is checked against the master left by the round
        // before.
        const QStringList before = dumpMaster();
        const QString path = write("u.dat", cp932Lines({Header, bukkaLine("0102030001", "x", "11", "1"),
                                                        bukkaLine("0102030002", "y", c.code, "1")}));
        if (c.unit) {
            EXPECT_EQ(AddBukkaTanka(path), 0) << c.code;
            EXPECT_EQ(text(rowWithKey(QStringLiteral("C 0102030002")), "Tani"), QString::fromUtf8(c.unit)) << c.code;
        } else {
            EXPECT_EQ(AddBukkaTanka(path), -1) << c.code;
            ASSERT_EQ(boxes.size(), 1u) << c.code;
            EXPECT_EQ(boxes[0].prompt, BukkaTankaMessage);
            EXPECT_EQ(boxes[0].buttons, Vb::OKOnly | Vb::Critical);
            EXPECT_EQ(dumpMaster(), before) << c.code;
        }
    }
}

TEST_F(PublisherFiles, ClassMasterNamesTheFoldersOfItsLevel)
{
    ASSERT_EQ(AddBukkaTanka(write("a.dat", cp932Lines({Header, bukkaLine("0102030001", "合板", "11", "1")}))), 0);
    // The level-1 file pairs two-digit codes with names; the code 99 matches no folder and adds
    // none.
    ASSERT_EQ(AddBukkaBunrui(write("dai.dat", cp932Lines({QStringLiteral("01電気設備"), QStringLiteral("99どこにもない")})), 1), 0);
    // At level 2 the last two digits of "0102" pick the folder C 02. At level 3 the last two
    // digits of "010203" pick C 03.
    ASSERT_EQ(AddBukkaBunrui(write("tyuu.dat", cp932Lines({QStringLiteral("0102幹線")})), 2), 0);
    ASSERT_EQ(AddBukkaBunrui(write("syou.dat", cp932Lines({QStringLiteral("010203ケーブル")})), 3), 0);
    const struct {
        const char *key, *name;
    } folders[] = {{"C 01", "電気設備"}, {"C 02", "幹線"}, {"C 03", "ケーブル"}};
    for (const auto &f : folders) {
        const BuzaiRow row = rowWithKey(QString::fromLatin1(f.key));
        EXPECT_EQ(text(row, "Name"), QString::fromUtf8(f.name));
        // Naming also sets DirectCode and Memo to the folder's code.
        EXPECT_EQ(text(row, "DirectCode"), QString::fromLatin1(f.key).mid(2));
        EXPECT_EQ(text(row, "Memo"), QString::fromLatin1(f.key).mid(2));
        EXPECT_EQ(number(row, "FolderNo"), 3);
    }
    // Naming adds no rows: three folders and one item.
    EXPECT_EQ(rowCount(), 4);
    // A 中分類 file read as 大分類 takes its first two characters as a level-1 code.
    ASSERT_EQ(AddBukkaBunrui(write("wrong.dat", cp932Lines({QStringLiteral("0102幹線")})), 1), 0);
    EXPECT_EQ(text(rowWithKey(QStringLiteral("C 01")), "Name"), QStringLiteral("02幹線"));
}

TEST_F(PublisherFiles, AClassLineWithABlankNameLeavesItsFolderAsItIs)
{
    ASSERT_EQ(AddBukkaTanka(write("a.dat", cp932Lines({Header, bukkaLine("0102030001", "合板", "11", "1"),
                                                       bukkaLine("0405060002", "鋼材", "11", "1")}))),
              0);
    // A row unlike what a naming writes, so that any write to it shows.
    BuzaiDB.Execute(QStringLiteral("UPDATE Buzai SET Name = '手入力', Memo = 'メモ', DirectCode = 'X9', FolderNo = 7 "
                                   "WHERE DataCode = 'C 01'"));
    // Joins the four fields a naming writes, so one comparison shows any change to them.
    const auto namingFields = [](const char *key) {
        const BuzaiRow row = rowWithKey(QString::fromLatin1(key));
        return QStringList{text(row, "Name"), text(row, "Memo"), text(row, "DirectCode"), text(row, "FolderNo")}.join(u'|').toStdString();
    };
    const std::string kept = namingFields("C 01");
    const struct {
        const char *what;
        QString blank;
    } blanks[] = {
        {"half-width blanks", QStringLiteral("   ")},
        {"a tab", QStringLiteral("\t")},
        {"ideographic spaces", QString(2, QChar(0x3000))},
    };
    for (const auto &b : blanks) {
        boxes.clear();
        // Resets C 04's name to its code each round, so each round must name it 鉄鋼 again.
        BuzaiDB.Execute(QStringLiteral("UPDATE Buzai SET Name = '04' WHERE DataCode = 'C 04'"));
        ASSERT_EQ(AddBukkaBunrui(write("dai.dat", cp932Lines({QStringLiteral("01") + b.blank, QStringLiteral("04鉄鋼")})), 1), 0) << b.what;
        EXPECT_TRUE(boxes.empty()) << b.what;
        EXPECT_EQ(namingFields("C 01"), kept) << b.what;
        // In the same file, the named line for C 04 is still applied after the blank one.
        EXPECT_EQ(namingFields("C 04"), "鉄鋼|04|04|3") << b.what;
    }
}

TEST_F(PublisherFiles, DamagedFilesLeaveTheMasterAsItWas)
{
    ASSERT_EQ(AddBukkaTanka(write("a.dat", cp932Lines({Header, bukkaLine("0102030001", "合板", "11", "1")}))), 0);
    const QStringList before = dumpMaster();
    // A price of 1E300 refuses the whole file, including its good first line.
    const QString bigPrice = write("big.dat", cp932Lines({Header, tankaLine("123456789012", "a", "", "1", "m"),
                                                          tankaLine("123456789013", "b", "", "1E300", "m")}));
    const QString empty = write("empty.dat", QByteArray());
    const QString unit04 = write("u.dat", cp932Lines({Header, bukkaLine("0102030002", "x", "11", "1"),
                                                      bukkaLine("0102030003", "y", "04", "1")}));
    // A class file that does not exist is refused with the level-2 message.
    const QString missing = folder + QStringLiteral("missing.dat");
    const struct {
        std::function<int16_t()> read;
        QString message;
    } cases[] = {
        {[&] { return AddKeizaiTanka(bigPrice); }, KeizaiTankaMessage},
        {[&] { return AddKeizaiSekou(empty); }, KeizaiSekouMessage},
        {[&] { return AddBukkaTanka(unit04); }, BukkaTankaMessage},
        {[&] { return AddBukkaBunrui(missing, 2); },
         QStringLiteral("建設物価調査会 中分類データの形式が不正です。\r\rファイルや形式が間違っていないか確認してください。\r"
                        "形式は固定長です。また大中小が間違っていても読込めません。\r")},
    };
    // Each of the four readers returns -1, raises exactly one critical OK box with its own text,
    // and leaves the master unchanged.
    for (const auto &c : cases) {
        boxes.clear();
        EXPECT_EQ(c.read(), -1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, c.message);
        EXPECT_EQ(boxes[0].buttons, Vb::OKOnly | Vb::Critical);
        EXPECT_EQ(dumpMaster(), before);
    }
}

TEST_F(PublisherFiles, WhatIsNoRecord)
{
    // Two records with line ends; other is used after its CRLF is cut, to test CR-only line ends.
    const QByteArray line = cp932Lines({bukkaLine("0102030001", "x", "11", "1")});
    const QByteArray other = cp932Lines({bukkaLine("0102030002", "x", "11", "1")});
    const struct {
        const char *what;
        QByteArray bytes;
        int16_t result;
        int items;
    } cases[] = {
        {"header only", cp932Lines({Header}), 0, 0},
        {"header without line end", SjisCodec::encode(Header), 0, 0},
        {"trailing blank lines", cp932Lines({Header}) + line + "\r\n   \r\n", 0, 1},
        {"end-of-file mark", cp932Lines({Header}) + line + "\x1A", 0, 1},
        {"text after the mark", cp932Lines({Header}) + line + "\x1A" + line, 0, 1},
        {"a last single byte", cp932Lines({Header}) + line + "0", 0, 1},
        {"lone LF and CR line ends", SjisCodec::encode(Header) + "\n" + line.chopped(2) + "\r" + other, 0, 2},
        {"empty", QByteArray(), -1, 0},
        {"only the mark", QByteArray("\x1A"), -1, 0},
    };
    for (const auto &c : cases) {
        BuzaiDB.Execute(QStringLiteral("DELETE FROM Buzai"));
        boxes.clear();
        EXPECT_EQ(AddBukkaTanka(write("c.dat", c.bytes)), c.result) << c.what;
        EXPECT_EQ(BuzaiDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM Buzai WHERE Kubun = 4")).toInt(), c.items) << c.what;
        EXPECT_EQ(boxes.size(), c.result ? 1u : 0u) << c.what;
    }
}

// The first bytes of an x86-64 executable: its ELF header and the start of a program header.
QByteArray executableStart()
{
    static const unsigned char bytes[] = {
        0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0x3E, 0, 1, 0, 0, 0, 0x60, 0x10, 0, 0, 0, 0, 0, 0,
        0x40, 0, 0, 0, 0, 0, 0, 0, 0x18, 0x31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0x38, 0, 0x0D, 0, 0x40, 0, 0x1E, 0x1D, 0,
        6, 0, 0, 0, 4, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0x0A, 'G', 'N', 'U', 0x0A, 0x0A};
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

// The first 64 bytes of a PNG picture: its signature, which holds an end-of-file mark after
// its first line end, the IHDR chunk of a 16 × 16 picture, sRGB, gAMA and the next length.
QByteArray pngStart()
{
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0xF3, 0xFF,
        0x61, 0x00, 0x00, 0x00, 0x01, 0x73, 0x52, 0x47, 0x42, 0x00, 0xAE, 0xCE, 0x1C, 0xE9, 0x00, 0x00,
        0x00, 0x04, 0x67, 0x41, 0x4D, 0x41, 0x00, 0x00, 0xB1, 0x8F, 0x0B, 0xFC, 0x61, 0x05, 0x00, 0x00};
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

// What a text line may hold: blanks and a last 0x1A are no records; a control byte anywhere
// (header included), a file of another kind or a record without a name refuses the whole file.
// After an end-of-file mark text is left unread; other bytes there mean a file of another kind.
TEST_F(PublisherFiles, WrongKindFilesAndDamagedLinesAreRefused)
{
    const struct {
        const char *reader;
        std::function<int16_t(const QString &)> read;
        QString message;
        // Each reader comes with a good file, a record whose name is blank, and the key of its
        // first record for the success check.
        QStringList good;        // header and three records
        QString blankName;       // a record whose name is blanks
        const char *firstKey;    // the key of the first record
    } readers[] = {
        {"名称付き単価", &AddKeizaiTanka, KeizaiTankaMessage,
         {Header, tankaLine("123456789012", "異形棒鋼", "D10", "155", "ｔ"), tankaLine("123456789013", "丸鋼", "", "10", "ｔ"),
          tankaLine("123456789014", "鉄線", "", "20", "kg")},
         tankaLine("123456789015", "　 ", "D10", "1", "ｔ"), "A 123456789012"},
        {"施工単価", &AddKeizaiSekou, KeizaiSekouMessage,
         {Header, sekouLine("111112222333", "土工", "掘削", "100"), sekouLine("111112222334", "土工", "埋戻し", "200"),
          sekouLine("111112222335", "土工", "残土処分", "300")},
         sekouLine("111112222336", "土工", "", "100"), "B 111112222333"},
        {"漢字名称付き", &AddBukkaTanka, BukkaTankaMessage,
         {Header, bukkaLine("0102030001", "合板", "11", "155"), bukkaLine("0102030002", "石膏ボード", "11", "200"),
          bukkaLine("0102040001", "釘", "01", "300")},
         bukkaLine("0102030003", "　 ", "11", "100"), "C 0102030001"},
        {"電気", &AddDenki, DenkiMessage,
         {QStringLiteral("h"), denkiLine("A001", "\"m\"", "25"), denkiLine("A002", "\"m\"", "26"), denkiLine("A003", "\"m\"", "27")},
         denkiLine("A004", "\"m\"", "25").replace(QStringLiteral("\"IV 1.6mm\""), QStringLiteral("\" \"")), "E A001"},
    };
    for (const auto &r : readers) {
        const QByteArray good = cp932Lines(r.good);
        QByteArray nulInLine3 = good;
        nulInLine3[good.indexOf('\n', good.indexOf('\n') + 1) + 6] = '\0';
        // UTF-16LE with its byte-order mark, as an editor saves "Unicode" text.
        QByteArray utf16("\xFF\xFE");
        // Builds UTF-16LE by hand, low byte then high byte of each UTF-16 unit, after the FF FE
        // mark.
        for (QChar c : r.good.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
            utf16 += QByteArray(1, char(c.unicode() & 0xFF)) + char(c.unicode() >> 8);
        // The good file with the blank-name record appended, so an otherwise good file is refused
        // for that one record.
        const QStringList withBlankName = QStringList(r.good) << r.blankName;
        const struct {
            const char *what;
            QByteArray bytes;
            bool filed;
        } files[] = {
            {"trailing blank line", good + "  \r\n", true},
            {"0x1A at the end", good + "\x1A", true},
            {"text after the mark", good + "\x1A" + good + "\x1A\t", true},
            {"a PNG", pngStart(), false},
            {"NUL in line 3", nulInLine3, false},
            {"UTF-16", utf16, false},
            {"an executable", executableStart() + good, false},
            {"a blank name", cp932Lines(withBlankName), false},
        };
        for (const auto &f : files) {
            // Each file starts from a master holding one hand-made row, so "unchanged" is checked
            // against real content.
            BuzaiDB.Execute(QStringLiteral("DELETE FROM Buzai"));
            addRow(1, 0, 1, "手入力");
            const QStringList before = dumpMaster();
            boxes.clear();
            const int16_t result = r.read(write("f.dat", f.bytes));
            if (f.filed) {
                EXPECT_EQ(result, 0) << r.reader << ": " << f.what;
                EXPECT_TRUE(boxes.empty()) << r.reader << ": " << f.what;
                // Exactly one row with the first key shows that the text after an end mark was not
                // filed a second time.
                EXPECT_EQ(rowsWithKey(QString::fromLatin1(r.firstKey)).size(), 1u) << r.reader << ": " << f.what;
            } else {
                EXPECT_EQ(result, -1) << r.reader << ": " << f.what;
                EXPECT_EQ(boxes.size(), 1u) << r.reader << ": " << f.what;
                if (!boxes.empty()) {
                    EXPECT_EQ(boxes[0].prompt, r.message) << r.reader << ": " << f.what;
                    EXPECT_EQ(boxes[0].buttons, Vb::OKOnly | Vb::Critical);
                }
                EXPECT_EQ(dumpMaster(), before) << r.reader << ": " << f.what;
            }
        }
    }
}

TEST_F(PublisherFiles, TheBarRunsToTheFileLengthPlusOne)
{
    // A blank line sits between the two records, so its bytes count toward the file size but add
    // no record.
    const QByteArray bytes = cp932Lines({Header, bukkaLine("0102030001", "x", "11", "1"), QString(),
                                         bukkaLine("0102030002", "y", "11", "1")});
    qint64 maximum = 0;
    std::vector<qint64> values;
    ImportHooks::ProgressMax = [&](qint64 m) { maximum = m; };
    ImportHooks::ProgressValue = [&](qint64 v) { values.push_back(v); };
    ASSERT_EQ(AddBukkaTanka(write("p.dat", bytes)), 0);
    // The bar maximum is the byte size plus one: a file of 100 bytes would give 101.
    EXPECT_EQ(maximum, bytes.size() + 1);
    ASSERT_FALSE(values.empty());
    // Progress values only rise, and the last one fills the bar to that maximum.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.back(), bytes.size() + 1);
    EXPECT_LE(values.front(), maximum);
}

}
