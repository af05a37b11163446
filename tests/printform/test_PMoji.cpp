/*
 * Tests placeholder expansion in print-form texts: ChangePMoji in design mode (printFlg 0) or
 * print mode (-1), ChangePMojiOne for a single occurrence, the PMojiDesignTexts cache and
 * GetDateMoji. The Placeholders fixture fills the company record Jisya and an estimate handed out
 * through PMojiHooks::ActiveMitu, and the base fixture fixes today at 2024-04-01, so every
 * expected string is exact. Setting FormParam to 部材 switches to the material-list behaviour, which
 * empties texts that depend on the estimate.
 */
#include "PrintFormTesting.h"

#include <functional>

namespace {
class Placeholders : public PrintFormTest {
protected:
    void SetUp() override
    {
        PrintFormTest::SetUp();
        // One era, 平成 from 1989, whatever the installation's default table holds.
        Jisya.Seireki = false;
        Jisya.Nengou = {QStringLiteral("平成"), QString()};
        Jisya.GanNen = {1989, 0};
        // The name, recipient, number and item text carry blanks that the expected outputs show
        // trimmed away, as in 山田建設様.
        Jisya.JisyaName = QStringLiteral("山田建設  ");
        Jisya.Tel = {QStringLiteral("03"), QStringLiteral("1234"), QStringLiteral("5678")};
        // The first account reads 当座 and the second 普通, as the design-mode cases show.
        Jisya.Touza = {true, false};
        Jisya.Bank[0] = QStringLiteral("みずほ銀行");
        // Entry 0 is shown as the amount with tax and entry 2 as the tax, so the amount without
        // tax is 1234567 − 58789 = 1175778; entry 1 is shown as 実行金額.
        mitu.SumGoukei = {Currency(1234567), Currency(1300000), Currency(58789), Currency(0)};
        mitu.Atena = QStringLiteral("山田太郎    ");
        mitu.Keisyou = QStringLiteral("様");
        mitu.Nen = 1999;
        mitu.Tuki = 4;
        mitu.Hi = 1;
        mitu.MituNumber = QStringLiteral("A-100  ");
        mitu.HyousiKoumoku[0] = QStringLiteral("  本社改修工事  ");
        // The lambda returns the fixture's current mitu on every call, so a test that changes mitu
        // before expanding sees the change.
        PMojiHooks::ActiveMitu = [this] { return mitu; };
    }

    struct Case {
        const char *text;
        const char *expected;
    };

    void expectAll(std::initializer_list<Case> cases, int16_t printFlg, int16_t page = 0)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(ChangePMoji(QString::fromUtf8(c.text), printFlg, page), QString::fromUtf8(c.expected));
        }
    }

    PMojiMitu mitu;
};

TEST_F(Placeholders, TableHasSixtyFourEntries)
{
    EXPECT_EQ(PMojiCode(0), "{見積金額}");
    EXPECT_EQ(PMojiCode(44), "&{YEAR}");
    EXPECT_EQ(PMojiCode(63), "{口座番号2}");
    for (int n = 0; n < PMojiCodeCount; ++n)
        EXPECT_FALSE(PMojiCode(n).isEmpty()) << n;
}

TEST_F(Placeholders, DesignModeShowsWhatDoesNotDependOnAnEstimate)
{
    // Design mode expands company fields only, leaves estimate placeholders as typed, shows
    // lower-case names in their table spelling, expands only the first of repeated placeholders,
    // widens after &L (０３) and leaves an unclosed brace alone.
    expectAll({
                  {"{会社名}様", "山田建設様"},
                  {"{見積金額}円", "{見積金額}円"},
                  {"{ページ}", "{ページ}"},
                  {"{宛名}　{敬称}", "{宛名}　{敬称}"},
                  {"{tel1}", "03"},
                  {"{fax1}", "{FAX1}"},
                  {"&S{YEAR}年", "&{YEAR}年"},
                  {"{YEAR32}", "&{YEAR}"},
                  {"{NOWYEAR}", "&{NOWYEAR}"},
                  {"{会社名}{会社名}", "山田建設{会社名}"},
                  {"{明細}", "{明細}"},
                  {"{明細1}", "{明細1}"},
                  {"{項目名1}：{項目内容1}", "工事名称：{項目内容1}"},
                  {"{口座区分1}/{口座区分2}", "当座/普通"},
                  {"{銀行名1}", "みずほ銀行"},
                  {"&L{TEL1}-{TEL2}", "０３-1234"},
                  {"&l{TEL1}", "０３"},
                  {"{YEAR", "{YEAR"},
                  {"", ""},
              },
              0);
}

TEST_F(Placeholders, EmptyCompanyFieldsShowThePlaceholder)
{
    Jisya.JisyaName.clear();
    Jisya.Tel[0].clear();
    // An empty company field keeps its placeholder, spelt as in the table: {tel1} shows as {TEL1}.
    expectAll({{"{会社名}", "{会社名}"}, {"{tel1}", "{TEL1}"}}, 0);
}

TEST_F(Placeholders, HalfWidthMarkNarrowsTheValue)
{
    Jisya.Tel[0] = QStringLiteral("０３");
    // The plain, the full-width and the combined-with-&L forms of the mark all give half-width
    // digits.
    expectAll({{"&s{TEL1}", "03"}, {"＆Ｓ{TEL1}", "03"}, {"&S&L{TEL1}", "03"}}, 0);
}

TEST_F(Placeholders, PrintModeFillsTheEstimate)
{
    // Page 3 gives 3, 5 and 6 for the three page placeholders; the estimate year 1999 is 平成 11
    // (1999 − 1989 + 1), padded, and today's 2024 is 平成 36 because the fixture's table holds only
    // that era.
    expectAll(
        {
            {"{見積金額}", "1,234,567"},
            {"{税込み金額}", "1,234,567"},
            {"{税抜き金額}", "1,175,778"},
            {"{消費税}", "58,789"},
            {"{実行金額}", "1,300,000"},
            {"見積金額 ￥{税込み金額}－", "見積金額 ￥1,234,567－"},
            {"{ページ}/{ページ1}/{ページ2}", "3/5/6"},
            {"{宛名}{敬称}", "山田太郎様"},
            {"No.{NUMBER}", "No.A-100"},
            {"{MEMO}", ""},
            {"{項目内容1}", "本社改修工事"},
            {"{YEAR}年{MONTH}月{DAY}日", "平成   11年 4月 1日"},
            {"{NOWYEAR1}.{NOWMONTH1}.{NOWDAY1}", "平成 36.4.1"},
            {"{会社名}", "山田建設"},
        },
        -1, 3);
}

// One placeholder replaced where it starts, the rest of the text as it was: the width marks
// before it are taken, a later occurrence of the same entry stays as typed.
TEST_F(Placeholders, OneOccurrenceIsReplacedAtItsStart)
{
    // Finds the table index whose text equals the argument, or -1 when none does.
    const auto entry = [](const QString &tableText) {
        for (int n = 0; n < PMojiCodeCount; ++n)
            if (PMojiCode(n) == tableText)
                return n;
        return -1;
    };
    struct Case {
        const char *text;
        int start;
        const char *tableText;
        const char *arg;
        int16_t printFlg;
        const char *expected;
    };
    // start is the index where the placeholder begins in text: {会社名} is five characters, so its
    // second occurrence starts at 5; arg is what follows the name inside the braces, such as 32 in
    // {YEAR32}.
    const Case cases[] = {
        {"{会社名}{会社名}", 5, "{会社名}", "", 0, "{会社名}山田建設"},
        {"&L{TEL1}-", 2, "{TEL1}", "", 0, "０３-"},
        {"&s{TEL1}", 2, "{TEL1}", "", 0, "03"},
        {"{fax1}", 0, "{FAX1}", "", 0, "{FAX1}"},
        {"p{ページ}", 1, "{ページ}", "", -1, "p3"},
        {"p{ページ}", 1, "{ページ}", "", 0, "p{ページ}"},
        {"{YEAR32}年", 0, "&{YEAR}", "32", -1, "平成 11年"},
        {"{YEAR32}年", 0, "&{YEAR}", "32", 0, "&{YEAR}年"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString tableText = QString::fromUtf8(c.tableText);
        const int n = entry(tableText);
        ASSERT_GE(n, 0);
        EXPECT_EQ(ChangePMojiOne(QString::fromUtf8(c.text), tableText, c.start, n, c.printFlg, 3,
                                 QString::fromUtf8(c.arg)),
                  QString::fromUtf8(c.expected));
    }
    // In material-list mode a placeholder of the estimate empties the whole text, not just itself.
    FormParam = QStringLiteral("部材");
    EXPECT_EQ(ChangePMojiOne(QStringLiteral("見積金額 ￥{税込み金額}－"), QStringLiteral("{税込み金額}"), 6,
                             entry(QStringLiteral("{税込み金額}")), -1, 1, {}),
              QString());
}

TEST_F(Placeholders, AmountsHaveSignsAndGroups)
{
    struct Case {
        Currency total;
        const char *text;
    };
    // Zero, a negative amount with its sign before the groups, an amount below a thousand and a
    // ten-digit amount.
    const Case cases[] = {
        {Currency(0), "0"},
        {Currency(-1200), "-1,200"},
        {Currency(999), "999"},
        {Currency(1000000000), "1,000,000,000"},
    };
    for (const Case &c : cases) {
        mitu.SumGoukei[0] = c.total;
        mitu.SumGoukei[2] = Currency(0);
        EXPECT_EQ(ChangePMoji(QStringLiteral("{見積金額}"), -1, 1), QString::fromUtf8(c.text));
    }
}

TEST_F(Placeholders, WithoutAnEstimateTheValuesAreEmpty)
{
    // With no estimate hook, estimate values expand to empty text instead of keeping their
    // placeholders.
    PMojiHooks::ActiveMitu = {};
    expectAll({{"{宛名}様", "様"}, {"{項目内容1}", ""}}, -1, 1);
}

TEST_F(Placeholders, MaterialListEmptiesTextsOfTheEstimate)
{
    FormParam = QStringLiteral("部材");
    // A text holding any estimate placeholder empties entirely, even beside a company field, while
    // page numbers still fill; in design mode the date placeholder empties too.
    expectAll({{"見積金額 ￥{税込み金額}－", ""}, {"{会社名}", "山田建設"}, {"- {ページ} -", "- 2 -"},
               {"{会社名} {宛名}", ""}},
              -1, 2);
    expectAll({{"{YEAR}年", ""}, {"{会社名}", "山田建設"}}, 0);
}

// A form's kept expansions: each text as design mode expands it, expanded again as soon as
// anything the expansion reads has changed, never shown stale.
TEST_F(Placeholders, DesignTextsFollowTheInputs)
{
    struct Case {
        const char *name;
        const char *text;
        std::function<void()> change;
        const char *before;
        const char *after;
    };
    const Case cases[] = {
        {"company name", "{会社名}様", [] { Jisya.JisyaName = QStringLiteral("佐藤工務店"); }, "山田建設様",
         "佐藤工務店様"},
        {"telephone", "{TEL2}", [] { Jisya.Tel[1] = QString(); }, "1234", "{TEL2}"},
        {"account kind", "{口座区分1}", [] { Jisya.Touza[0] = false; }, "当座", "普通"},
        {"item name", "{項目名3}", [] { Kankyo.KoumokuName[2] = QStringLiteral(" 工期 "); }, "受渡期限", "工期"},
        {"material list", "{YEAR}年", [] { FormParam = QStringLiteral("部材"); }, "&{YEAR}年", ""},
        {"nothing", "{会社名}", [] {}, "山田建設", "山田建設"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs again per case, restoring the settings the previous case's change function
        // altered.
        SetUp();
        const QString text = QString::fromUtf8(c.text);
        PMojiDesignTexts texts;
        texts.startPass();
        EXPECT_EQ(texts.textOf(text), QString::fromUtf8(c.before));
        c.change();
        texts.startPass();
        EXPECT_EQ(texts.textOf(text), QString::fromUtf8(c.after));
        // The cache must agree with a direct design-mode expansion after the change, proving it
        // never serves a stale text.
        EXPECT_EQ(texts.textOf(text), ChangePMoji(text, 0, 0));
    }
}

TEST_F(Placeholders, DesignTextsKeepWhatTheLastPassAskedFor)
{
    PMojiDesignTexts texts;
    texts.startPass();
    EXPECT_EQ(texts.textOf(QStringLiteral("{会社名}")), "山田建設");
    EXPECT_EQ(texts.textOf(QStringLiteral("{会社名}御中")), "山田建設御中");
    // Three passes that never ask for {会社名} alone, so only the combined text was recently used.
    for (int pass = 0; pass < 3; ++pass) {
        texts.startPass();
        EXPECT_EQ(texts.textOf(QStringLiteral("{TEL1}-{TEL2}")), "03-1234");
        EXPECT_EQ(texts.textOf(QStringLiteral("{会社名}御中")), "山田建設御中");
    }
    // Changed between passes: the company name was asked for in no recent pass, and is
    // expanded afresh all the same.
    Jisya.JisyaName = QStringLiteral("佐藤工務店");
    texts.startPass();
    EXPECT_EQ(texts.textOf(QStringLiteral("{会社名}")), "佐藤工務店");
    EXPECT_EQ(texts.textOf(QStringLiteral("{会社名}御中")), "佐藤工務店御中");
}

TEST_F(Placeholders, DesignTextsAreNoPartOfAFormsValue)
{
    PrnFormData read = newForm(), made = newForm();
    read.DesignTexts.startPass();
    read.DesignTexts.textOf(QStringLiteral("{会社名}"));
    // The form that used its cache still compares equal to an untouched one, so equality ignores
    // DesignTexts.
    EXPECT_EQ(read, made);
}

TEST_F(Placeholders, DateTexts)
{
    struct Case {
        int16_t value;
        int kind;
        const char *arg;
        const char *expected;
    };
    // These cases show value 1999 with kind 0 giving 平成 11 in several paddings or the western 1999
    // or 99, a full-width ３２ acting like 32, an unknown x acting like an empty arg, 123 with kind
    // 2 keeping its last two digits 23, and zero giving blanks as wide as the field.
    const Case cases[] = {
        {1999, 0, "", "平成   11"},  {1999, 0, "32", "平成 11"}, {1999, 0, "4", "  11"},
        {1999, 0, "16", "1999"},     {1999, 0, "1", "平成 11"},  {1999, 0, "24", "平成   11"},
        {1999, 0, "48", "99"},       {1999, 0, "３２", "平成 11"}, {1999, 0, "2", "平成   11"},
        {1999, 0, "x", "平成   11"}, {1989, 0, "", "平成    1"}, {0, 0, "", "     "},
        {4, 1, "", " 4"},            {4, 1, "1", "4"},           {0, 1, "", "  "},
        {12, 2, "", "12"},           {123, 2, "", "23"},         {7, 2, "99999", " 7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + "/" + std::to_string(c.kind) + "/" + c.arg);
        EXPECT_EQ(GetDateMoji(c.value, c.kind, QString::fromUtf8(c.arg)), QString::fromUtf8(c.expected));
    }
}

TEST_F(Placeholders, WesternDisplayDropsTheEraUnlessAsked)
{
    // With western display switched on, the year shows as 1999, and arg 8 brings the era back.
    Jisya.Seireki = true;
    EXPECT_EQ(GetDateMoji(1999, 0, QString()), "1999");
    EXPECT_EQ(GetDateMoji(1999, 0, QStringLiteral("8")), "平成   11");
    EXPECT_TRUE(Jisya.Seireki) << "the options never change the settings";
}
}
