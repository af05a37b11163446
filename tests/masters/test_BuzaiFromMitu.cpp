// Registering estimate rows in the material master: the rows taken, the name trimming and the
// values a new material row gets.
#include "masters/BuzaiFromMitu.h"

#include "core/mdlKankyo.h"
#include "core/shared/MdlGenral.h"

#include <gtest/gtest.h>

namespace {

// Turns a decimal amount into the Currency the field values hold, so expected values read as plain
// numbers.
Currency cur(double v)
{
    return Currency::fromDouble(v);
}

// The defaults: set 0, indents 0, 1, 2, 3, 掛け率 and 粗利率 with 2 decimals, half up.
BuzaiFromMituSettings defaults()
{
    SetJisyaDefault();
    SetKankyoDefault();
    Kankyo.ColKeta[8] = 2;
    Kankyo.ColKeta[12] = 2;
    Jisya.HasuuMarume = RoundKind::HalfUp;
    // The settings are built from the globals at the moment of the call, which is why a test that
    // changes Kankyo afterwards builds them again.
    return BuzaiFromMituSettingsFromSettings();
}

MituRowValues material(double genka, double tanka)
{
    MituRowValues row;
    // Kubun 4 is the level of the material list, so this row passes the level check of a list at
    // level 4.
    row.Kubun = 4;
    row.Genka = cur(genka);
    row.Tanka = cur(tanka);
    return row;
}

// The value written to a field; Null when the field is not written.
FieldValue written(const BuzaiFieldValues &values, const QString &field)
{
    // The first pair with the field's name wins, and a field absent from the list reads as Null
    // through the default FieldValue.
    for (const auto &[name, value] : values) {
        if (name == field)
            return value;
    }
    return {};
}

TEST(BuzaiFromMitu, OnlyPlainRowsOfTheListsLevelAreTaken)
{
    struct Case {
        int16_t keisanKbn;
        int16_t kubun;
        int16_t listKubun;
        bool taken;
    };
    // A row is taken only with KeisanKbn 0 and a Kubun equal to the list's level: a level-2 row is
    // rejected in a level-4 list, and the other way round too.
    const Case cases[] = {
        {0, 4, 4, true},  {1, 4, 4, false}, {6, 4, 4, false}, {10, 4, 4, false},   // calculation, page carry
        {0, 9, 4, false}, {0, 0, 4, false},                                        // blank, 全体
        {0, 2, 2, true},  {0, 4, 2, false}, {0, 2, 4, false}, {0, 1, 1, true},
    };
    for (const Case &c : cases) {
        MituRowValues row;
        row.KeisanKbn = c.keisanKbn;
        row.Kubun = c.kubun;
        EXPECT_EQ(IsRegistrable(row, c.listKubun), c.taken)
            << "KeisanKbn " << c.keisanKbn << " Kubun " << c.kubun << " list " << c.listKubun;
    }
}

TEST(BuzaiFromMitu, NameLosesTrailingBlanksAndAtMostTheLevelsIndent)
{
    struct Case {
        const char16_t *name;
        int16_t indent;
        const char16_t *kept;
    };
    const Case cases[] = {
        {u"   配管", 3, u"配管"},
        {u"     配管", 3, u"  配管"},       // never more than the indent
        {u"　配管", 3, u"　配管"},          // an ideographic blank belongs to the name
        {u" 　配管", 3, u"　配管"},
        {u"配管 ケーブル   ", 0, u"配管 ケーブル"},
        {u" 配管", 0, u" 配管"},
        {u"    ", 3, u""},
        {u"", 3, u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BuzaiNameFromMitu(QString::fromUtf16(c.name), c.indent), QString::fromUtf16(c.kept))
            << QString::fromUtf16(c.name).toStdString();
}

TEST(BuzaiFromMitu, MaterialRowTakesTextsPricesRatesAndLabourInTheCurrentSet)
{
    const BuzaiFromMituSettings settings = defaults();
    MituRowValues row = material(800, 1000);
    row.Name = QStringLiteral("   VVFケーブル  ");
    row.DirectCode = QStringLiteral("A-1 ");
    row.Kikaku = QStringLiteral("2.0-3C ");
    row.Tani = QStringLiteral("m ");
    row.Bikou = QStringLiteral("屋内 ");
    // Five RituKubun values are written as RituKubun0 to RituKubun4 whatever the price set, so -1
    // and 0 come through unchanged.
    row.RituKubun = {-1, 0, -1, 0, 0};
    // Kakari i gets 0.25 × (i + 1), so Kakari0 is 0.25 and Kakari9 is 2.5.
    for (int i = 0; i < LabourRateCount; ++i)
        row.Kakari[std::size_t(i)] = cur(0.25 * (i + 1));

    const BuzaiFieldValues values = BuzaiFieldsFromMitu(row, settings);
    EXPECT_EQ(written(values, "KanrenKbn").toInt(), 4);
    EXPECT_EQ(written(values, "Name").toString(), QStringLiteral("VVFケーブル"));
    EXPECT_EQ(written(values, "DirectCode").toString(), QStringLiteral("A-1"));
    EXPECT_EQ(written(values, "Kikaku").toString(), QStringLiteral("2.0-3C"));
    EXPECT_EQ(written(values, "Tani").toString(), QStringLiteral("m"));
    EXPECT_EQ(written(values, "Bikou").toString(), QStringLiteral("屋内"));
    EXPECT_EQ(written(values, "Genka").toCurrency(), cur(800));
    EXPECT_EQ(written(values, "Tanka0").toCurrency(), cur(1000));
    // From cost 800 and price 1000: Ritu = (1000 / 800 − 1) × 100 = 25, Arari = 1000 − 800 = 200,
    // ArariRitu = 200 / 1000 × 100 = 20.
    EXPECT_EQ(written(values, "Ritu0").toCurrency(), cur(25));
    EXPECT_EQ(written(values, "Arari0").toCurrency(), cur(200));
    EXPECT_EQ(written(values, "ArariRitu0").toCurrency(), cur(20));
    EXPECT_EQ(written(values, "RituKubun0").toInt(), -1);
    EXPECT_EQ(written(values, "RituKubun1").toInt(), 0);
    EXPECT_EQ(written(values, "RituKubun2").toInt(), -1);
    EXPECT_EQ(written(values, "Kakari0").toCurrency(), cur(0.25));
    EXPECT_EQ(written(values, "Kakari9").toCurrency(), cur(2.5));
    // Nothing else: the rest keeps the new-row defaults, the other sets their zeros.
    EXPECT_EQ(values.size(), 9u + 5u + 10u + 2u);
    EXPECT_TRUE(written(values, "Kijun").isNull());
    EXPECT_TRUE(written(values, "Tanka1").isNull());
}

TEST(BuzaiFromMitu, RatesAreRoundedToTheirColumnsDecimalsByTheFractionRounding)
{
    struct Case {
        const char *what;
        double genka;
        double tanka;
        int16_t mode;
        double ritu;
        double arari;
        double arariRitu;
    };
    // For 300 and 1000, Ritu is 233.333…, cut or half up to 233.33 and up to 233.34. Up raises the
    // value, so for 1000 and 300 ArariRitu −233.333… becomes −233.33. A zero cost gives Ritu 0
    // instead of a division, and a zero price gives ArariRitu 0.
    const Case cases[] = {
        {"800/1000", 800, 1000, RoundKind::HalfUp, 25, 200, 20},
        {"300/1000 cut", 300, 1000, RoundKind::Cut, 233.33, 700, 70},
        {"300/1000 half up", 300, 1000, RoundKind::HalfUp, 233.33, 700, 70},
        {"300/1000 up", 300, 1000, RoundKind::Up, 233.34, 700, 70},
        {"no cost", 0, 1000, RoundKind::HalfUp, 0, 1000, 100},
        {"no price", 300, 0, RoundKind::HalfUp, -100, -300, 0},
        {"1000/300 up", 1000, 300, RoundKind::Up, -70, -700, -233.33},
    };
    BuzaiFromMituSettings settings = defaults();
    for (const Case &c : cases) {
        // Only the rounding mode changes between cases, and the two decimals of the rate columns
        // come from defaults().
        settings.rounding.hasuuMarume = c.mode;
        const BuzaiFieldValues values = BuzaiFieldsFromMitu(material(c.genka, c.tanka), settings);
        EXPECT_EQ(written(values, "Ritu0").toCurrency(), cur(c.ritu)) << c.what;
        EXPECT_EQ(written(values, "Arari0").toCurrency(), cur(c.arari)) << c.what;
        EXPECT_EQ(written(values, "ArariRitu0").toCurrency(), cur(c.arariRitu)) << c.what;
    }
}

TEST(BuzaiFromMitu, AfterSwitchingThePriceSetOnlyThatSetIsWritten)
{
    defaults();
    // The current set is read from the first TankaSet entry, so the settings are rebuilt after it
    // changes and the set-3 fields are written.
    Kankyo.TankaSet[0] = QStringLiteral("3");
    const BuzaiFieldValues values = BuzaiFieldsFromMitu(material(800, 1000), BuzaiFromMituSettingsFromSettings());
    EXPECT_EQ(written(values, "Tanka3").toCurrency(), cur(1000));
    EXPECT_EQ(written(values, "Ritu3").toCurrency(), cur(25));
    EXPECT_EQ(written(values, "Arari3").toCurrency(), cur(200));
    EXPECT_EQ(written(values, "ArariRitu3").toCurrency(), cur(20));
    for (const char *field : {"Tanka0", "Ritu0", "Arari0", "ArariRitu0"})
        EXPECT_TRUE(written(values, QString::fromLatin1(field)).isNull()) << field;
}

TEST(BuzaiFromMitu, HeadingRowLosesTheIndentOfItsOwnLevel)
{
    // Level 2's indent is 1, so of the three leading blanks only one goes, and KanrenKbn takes the
    // row's own Kubun.
    const BuzaiFromMituSettings settings = defaults();   // indents 0, 1, 2, 3
    MituRowValues row;
    row.Kubun = 2;
    row.Name = QStringLiteral("   電灯設備");
    EXPECT_EQ(written(BuzaiFieldsFromMitu(row, settings), "Name").toString(), QStringLiteral("  電灯設備"));
    EXPECT_EQ(written(BuzaiFieldsFromMitu(row, settings), "KanrenKbn").toInt(), 2);
}

} // namespace
