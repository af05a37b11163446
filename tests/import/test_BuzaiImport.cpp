// The import core: the walk down the key chain, what a new row gets, what a found row keeps,
#include "platform/VbRuntime.h"
// and the rates of an item.
#include "import/BuzaiImport.h"

#include "core/shared/WholeAttempt.h"

#include "ImportTesting.h"

namespace {

// Builds a record's four keys, three folder levels and then the item, each made of the prefix
// followed by its code; keysOf("C ", "01", ...) gives "C 01" as the first key.
ImportKeys keysOf(const char *prefix, const char *l1, const char *l2, const char *l3, const char *item)
{
    const QString p = QString::fromUtf8(prefix);
    return {p + QString::fromUtf8(l1), p + QString::fromUtf8(l2), p + QString::fromUtf8(l3), p + QString::fromUtf8(item)};
}

using ImportCore = ImportTest;

TEST_F(ImportCore, SameRecordFiledTwiceOverwritesTheItemOnly)
{
    const ImportKeys keys = keysOf("C ", "01", "02", "03", "0102030001");
    // The first call creates three folders and the item, four rows; the second call must find all
    // four again, not add to them.
    ASSERT_EQ(AddBuzaiData(keys, "鉄筋", "D10", Currency(1000), "ｔ", "", Currency(500), "0102030001", ImportKind::BukkaTanka), 0);
    const int rows = rowCount();
    ASSERT_EQ(AddBuzaiData(keys, "異形棒鋼", "D13", Currency(1200), "Ｋｇ", "", Currency(1000), "memo2", ImportKind::BukkaTanka), 0);
    EXPECT_EQ(rowCount(), rows);
    EXPECT_EQ(rows, 4);
    const BuzaiRow item = rowWithKey(QStringLiteral("C 0102030001"));
    EXPECT_EQ(text(item, "Name"), QStringLiteral("異形棒鋼"));
    EXPECT_EQ(text(item, "Kikaku"), QStringLiteral("D13"));
    EXPECT_EQ(text(item, "Tani"), QStringLiteral("Ｋｇ"));
    EXPECT_EQ(number(item, "Genka"), 1000);
    EXPECT_EQ(number(item, "Tanka0"), 1200);
    // Arari0 is price minus cost, 1200 - 1000 = 200; ArariRitu0 is that over the price, 200 / 1200
    // = 16.67 %; Ritu0 is that over the cost, 200 / 1000 = 20 %.
    EXPECT_EQ(number(item, "Arari0"), 200);
    EXPECT_EQ(number(item, "ArariRitu0"), 16.67);
    EXPECT_EQ(number(item, "Ritu0"), 20);
    EXPECT_EQ(text(item, "Memo"), QStringLiteral("memo2"));
    // The folders made the first time are named by their codes and never renamed.
    const BuzaiRow dai = rowWithKey(QStringLiteral("C 01"));
    EXPECT_EQ(text(dai, "Name"), QStringLiteral("01"));
    // The level-one folder gets FolderNo 3 and keeps its code in DirectCode with an empty Memo,
    // while the level-two folder keeps its code in Memo.
    EXPECT_EQ(number(dai, "FolderNo"), 3);
    EXPECT_EQ(text(dai, "DirectCode"), QStringLiteral("01"));
    EXPECT_EQ(text(dai, "Memo"), QString());
    EXPECT_EQ(text(rowWithKey(QStringLiteral("C 02")), "Memo"), QStringLiteral("02"));
}

TEST_F(ImportCore, AFoundCadItemKeepsItsFirstName)
{
    // A CAD record leaves the first and third keys as the bare prefix, so only the class folder "F
    // 01" and the item carry codes.
    const ImportKeys keys = keysOf("F ", "", "01", "", "01000001");
    ASSERT_EQ(AddBuzaiData(keys, "露出ボックス", "", Currency(), "", "", Currency(), "01000001", ImportKind::Cad), 0);
    // The same key filed again under another name must not rename the found item.
    ASSERT_EQ(AddBuzaiData(keys, "別の名前", "", Currency(), "", "", Currency(), "01000001", ImportKind::Cad), 0);
    EXPECT_EQ(text(rowWithKey(QStringLiteral("F 01000001")), "Name"), QStringLiteral("露出ボックス"));
}

TEST_F(ImportCore, LowerKeysAreLookedUpUnderTheirOwnParent)
{
    ASSERT_EQ(AddBuzaiData(keysOf("C ", "01", "02", "03", "x"), "a", "", Currency(), "", "", Currency(), "", ImportKind::BukkaTanka), 0);
    // Only the top code differs, so the same lower codes under "C 09" must make new rows instead
    // of reusing those under "C 01".
    ASSERT_EQ(AddBuzaiData(keysOf("C ", "09", "02", "03", "x"), "b", "", Currency(), "", "", Currency(), "", ImportKind::BukkaTanka), 0);
    EXPECT_EQ(rowsWithKey(QStringLiteral("C 02")).size(), 2u);
    EXPECT_EQ(rowsWithKey(QStringLiteral("C x")).size(), 2u);
}

TEST_F(ImportCore, KeysMatchOnlyThemselves)
{
    // Case, blanks, quotes and wildcard characters all count.
    const char *codes[] = {"ab", "AB", "a\"b", "a'b", "a%", "a*", "a?", " ab", "ab "};
    // Each code becomes its own level-one folder; a lookup that ignored case, trimmed blanks or
    // treated % * ? as wildcards would give some key two rows or none.
    for (const char *code : codes)
        ASSERT_EQ(AddBuzaiData(keysOf("C ", code, "1", "1", "1"), code, "", Currency(), "", "", Currency(), "", ImportKind::BukkaTanka), 0);
    for (const char *code : codes)
        EXPECT_EQ(rowsWithKey(QStringLiteral("C ") + QString::fromUtf8(code)).size(), 1u) << code;
}

TEST_F(ImportCore, CadClassNamesTheCategoryFolder)
{
    // A class with no name of its own, such as "21", takes its code as the folder name.
    const struct {
        const char *classCode;
        const char *name;
    } cases[] = {{"01", "一般配線"}, {"21", "21"}, {"00", "ﾛｯｸﾃﾞｻﾞｲﾝのコード"}, {"20", "ガス漏れ警報設備"}};
    for (const auto &c : cases) {
        const QString code = QString::fromUtf8(c.classCode) + QStringLiteral("000001");
        // The top and third keys are the bare prefix, and the second is the class, the first two
        // characters of the item code.
        ASSERT_EQ(AddBuzaiData({QStringLiteral("F "), QStringLiteral("F ") + c.classCode, QStringLiteral("F "), QStringLiteral("F ") + code},
                               "部品", "", Currency(), "", "", Currency(), code, ImportKind::Cad),
                  0);
        const BuzaiRow folder = rowWithKey(QStringLiteral("F ") + c.classCode);
        EXPECT_EQ(text(folder, "Name"), QString::fromUtf8(c.name)) << c.classCode;
        EXPECT_EQ(number(folder, "FolderNo"), 6);
    }
    const BuzaiRow top = rowWithKey(QStringLiteral("F "));
    EXPECT_EQ(text(top, "Name"), QStringLiteral("ロックデザインＣＡＤデータ"));
    EXPECT_EQ(text(top, "DirectCode"), QString());
    // A class that is no number: the call fails and nothing of it stays.
    const int before = rowCount();
    // The top folder already exists here, so an unchanged row count shows that no folder or item
    // from this call stayed.
    EXPECT_EQ(AddBuzaiData({QStringLiteral("F "), QStringLiteral("F AB"), QStringLiteral("F "), QStringLiteral("F AB123456")},
                           "部品", "", Currency(), "", "", Currency(), "AB123456", ImportKind::Cad),
              -1);
    EXPECT_EQ(rowCount(), before);
}

TEST_F(ImportCore, RatesFollowTheDecimalsAndRoundingOfTheSettings)
{
    // Mode 0 rounds down, 16.666 to 16.66 and -16.666 to -16.67, while modes 1 and 2 both give
    // 16.67; with one decimal 16.666 becomes 16.7. A price of 0 gives ArariRitu 0, and a cost of 0
    // gives Ritu 0.
    const struct {
        double price, cost;
        int16_t decimals, mode;
        double arari, arariRitu, ritu;
    } cases[] = {
        {1200, 1000, 1, 1, 200, 16.7, 20.0},
        {1200, 1000, 2, 0, 200, 16.66, 20.00},
        {1200, 1000, 2, 1, 200, 16.67, 20.00},
        {1200, 1000, 2, 2, 200, 16.67, 20.00},
        {0, 100, 2, 1, -100, 0, -100},
        {100, 0, 2, 1, 100, 100, 0},
        {1000, 1200, 2, 0, -200, -20, -16.67},
    };
    int n = 0;
    for (const auto &c : cases) {
        // Both setting columns take the case's decimals before each call, so each case's rates are
        // figured under its own settings.
        Kankyo.ColKeta[8] = Kankyo.ColKeta[12] = c.decimals;
        Jisya.HasuuMarume = c.mode;
        // Each case files its own item, r1 to r7, so no case overwrites another's row.
        const QString code = QStringLiteral("r%1").arg(++n);
        ASSERT_EQ(AddBuzaiData(keysOf("C ", "1", "1", "1", code.toLatin1().constData()), "x", "", CCur(c.price), "", "",
                               CCur(c.cost), "", ImportKind::BukkaTanka),
                  0);
        const BuzaiRow item = rowWithKey(QStringLiteral("C ") + code);
        EXPECT_EQ(number(item, "Arari0"), c.arari) << n;
        EXPECT_EQ(number(item, "ArariRitu0"), c.arariRitu) << n;
        EXPECT_EQ(number(item, "Ritu0"), c.ritu) << n;
    }
}

TEST_F(ImportCore, PricesGoIntoTheSetInUse)
{
    const ImportKeys keys = keysOf("C ", "1", "1", "1", "item");
    ASSERT_EQ(AddBuzaiData(keys, "x", "", Currency(100), "", "", Currency(), "", ImportKind::BukkaTanka), 0);
    // From here prices go to set 3. The found item keeps Tanka0 = 100 and gets Tanka3 = 300; with
    // no cost, the margin over the price is 300 / 300 = 100 %.
    Kankyo.TankaSet[0] = QStringLiteral("3");
    ASSERT_EQ(AddBuzaiData(keys, "x", "", Currency(300), "", "", Currency(), "", ImportKind::BukkaTanka), 0);
    const BuzaiRow item = rowWithKey(QStringLiteral("C item"));
    EXPECT_EQ(number(item, "Tanka0"), 100);
    EXPECT_EQ(number(item, "Tanka3"), 300);
    EXPECT_EQ(number(item, "ArariRitu3"), 100);
}

TEST_F(ImportCore, ManufacturerItemsGoDirectlyUnderTheGivenFolder)
{
    const double dai = addRow(1, 0, 1, "電気設備");
    // A row already sits under dai with code 1, so the imported item must take the next code, 2.
    addRow(1, dai, 4, "手で入れた部材");
    ImportKeys keys;
    // Only the item key is set; the folder keys stay empty, and dai is given as the parent.
    keys[3] = QStringLiteral("G NQ1");
    ASSERT_EQ(AddBuzaiData(keys, "スイッチ", "NQ1", Currency(1200), "個", "", Currency(), "", ImportKind::Matusita, dai), 0);
    const BuzaiRow item = rowWithKey(QStringLiteral("G NQ1"));
    EXPECT_EQ(number(item, "OyaNo"), dai);
    EXPECT_EQ(number(item, "Code"), 2);
    EXPECT_EQ(number(item, "Kubun"), 4);
    EXPECT_EQ(text(item, "Memo"), QString());
    // DirectCode is the item key without its "G " prefix.
    EXPECT_EQ(text(item, "DirectCode"), QStringLiteral("NQ1"));
}

TEST_F(ImportCore, ALongRunFindsTheSameRowsAsOneListAtATime)
{
    // More folders than a run reads one by one: the rest come from one pass over the table,
    // which must find every row again and count every list as the list query would.
    const double dai = addRow(1, 0, 1, "手で作った科目");
    for (int i = 1; i <= 3; ++i)
        addRow(i, dai, 2, "手で作った中科目");
    auto fileAll = [] {
        InTransaction(BuzaiDB, [] {
            BuzaiImportRun run;
            for (int i = 0; i < 40; ++i) {
                const QByteArray c = QByteArray::number(i);
                ASSERT_EQ(AddBuzaiData(keysOf("C ", c, "1", "1", c + "item"), "x", "", Currency(i), "", "", Currency(), "",
                                       ImportKind::BukkaTanka),
                          0);
            }
        });
    };
    // The second run must find all 40 folders and their items again, so the row count stays the
    // same.
    fileAll();
    const int rows = rowCount();
    fileAll();
    EXPECT_EQ(rowCount(), rows);
    EXPECT_EQ(number(rowWithKey(QStringLiteral("C 0")), "Code"), 2);
    // The top-level folders are numbered after the hand-made one with code 1, in filing order: "C
    // 0" gets 2 and "C 39" gets 41.
    EXPECT_EQ(number(rowWithKey(QStringLiteral("C 39")), "Code"), 41);
}

TEST_F(ImportCore, FolderNamingNamesOnlyWhatExists)
{
    ASSERT_EQ(AddBuzaiData(keysOf("D ", "01", "02", "03", "0001"), "x", "", Currency(), "", "", Currency(), "", ImportKind::Dos), 0);
    const QStringList before = dumpMaster();
    // Naming a folder that does not exist still returns 0 and leaves every row as it was.
    EXPECT_EQ(SetKamokuName(keysOf("D ", "01", "99", "", ""), QStringLiteral("無い"), 2), 0);
    EXPECT_EQ(dumpMaster(), before);
    EXPECT_EQ(SetKamokuName(keysOf("D ", "01", "02", "", ""), QStringLiteral("幹線"), 2), 0);
    const BuzaiRow tyuu = rowWithKey(QStringLiteral("D 02"));
    EXPECT_EQ(text(tyuu, "Name"), QStringLiteral("幹線"));
    EXPECT_EQ(number(tyuu, "FolderNo"), 4);
    // The named folder still keeps its code "02" in Memo.
    EXPECT_EQ(text(tyuu, "Memo"), QStringLiteral("02"));
}

}
