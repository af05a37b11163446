/*
 * Table-driven checks of the rules behind the text-object dialogs. SetPMoji shows a blank value as
 * 未登録 only when its flag asks for it, and PInsertEntries builds the fixed list of insertable
 * entries from company data and item names, with display text and inserted template.
 * TakeMeisaiTable hands out a free detail table only when the form has room for another object.
 * HinaRows reads the template rows from the material master, and HinaFormParam turns a picked
 * AutoNo into the dialog's answer text.
 */
#include "printform/frmMojiRules.h"

#include "MojiTesting.h"
#include "PrintFormTesting.h"

#include <functional>

namespace {

class MojiRules : public PrintFormTest {};

TEST_F(MojiRules, SetPMojiShowsABlankValueAsUnregisteredOnlyWhenAsked)
{
    const struct {
        const char *moji;
        int16_t putFlg;
        const char *expected;
    } cases[] = {
        {"かなめ電設", -1, "かなめ電設"},
        {" 名古屋 ", 0, " 名古屋 "},   // kept as it is, blanks included
        {"   ", -1, "未登録"},
        {"", 1, "未登録"},
        {"  ", 0, ""},
        {"　", -1, "　"},              // a full-width blank is text
    };
    // A non-zero flag turns half-width blanks or an empty value into 未登録, while a flag of 0
    // returns the value untouched; a full-width space never counts as blank.
    for (const auto &c : cases)
        EXPECT_EQ(SetPMoji(QString::fromUtf8(c.moji), c.putFlg), QString::fromUtf8(c.expected)) << c.moji;
}

// Entry 6 is the company, 7 the branch, 9 the postal code, 12 TEL, 13 FAX, 14 the first bank and
// 15 and 17 the account numbers; a telephone number with a blank middle part still shows
// "052--123", but one with only its third part filled shows 未登録.
TEST_F(MojiRules, CompanyEntriesShowTheCurrentValues)
{
    const struct {
        const char *name;
        std::function<void(JisyaData &)> set;
        int index;
        const char *expected;
    } cases[] = {
        {"company", [](JisyaData &j) { j.JisyaName = QStringLiteral("かなめ電設"); }, 6, "会社名 (かなめ電設)"},
        {"blank branch", [](JisyaData &j) { j.Siten = QStringLiteral("  "); }, 7, "事業所名 (未登録)"},
        {"postal code", [](JisyaData &j) { j.Yuubin = {QStringLiteral("466"), QStringLiteral("0001")}; }, 9, "郵便番号 (466-0001)"},
        {"no postal code", [](JisyaData &j) { j.Yuubin = {QStringLiteral(" "), QString()}; }, 9, "郵便番号 (未登録)"},
        {"telephone with a blank middle",
         [](JisyaData &j) { j.Tel = {QStringLiteral("052"), QString(), QStringLiteral("123")}; }, 12, "ＴＥＬ (052--123)"},
        {"telephone with its third part alone",
         [](JisyaData &j) { j.Tel = {QString(), QString(), QStringLiteral("123")}; }, 12, "ＴＥＬ (未登録)"},
        {"fax", [](JisyaData &j) { j.Fax = {QStringLiteral("052"), QStringLiteral("111"), QStringLiteral("2222")}; }, 13,
         "ＦＡＸ (052-111-2222)"},
        {"bank and branch joined",
         [](JisyaData &j) { j.Bank[0] = QStringLiteral("中央銀行"); j.BankSiten[0] = QStringLiteral("栄支店"); }, 14,
         "銀行名1 (中央銀行栄支店)"},
        {"ordinary account without a number", [](JisyaData &j) { j.Touza[0] = false; }, 15, "口座番号1 (普通未登録)"},
        {"current account",
         [](JisyaData &j) { j.Touza[1] = true; j.BankNumber[1] = QStringLiteral("1234567"); }, 17, "口座番号2 (当座1234567)"},
    };
    for (const auto &c : cases) {
        JisyaData jisya;
        c.set(jisya);
        const std::vector<PInsertEntry> entries = PInsertEntries(jisya, {});
        // The list always has PInsertEntryCount entries, whatever the company data.
        ASSERT_EQ(entries.size(), size_t(PInsertEntryCount));
        EXPECT_EQ(entries[size_t(c.index)].text, QString::fromUtf8(c.expected)) << c.name;
    }
}

// Entries 24–35 insert the item-name placeholders and 36–47 the item-content placeholders for
// items 1–12, and their text shows the item's name or 未登録; entry 0, 明細, inserts no template.
TEST_F(MojiRules, EntriesInsertTheirTemplates)
{
    std::array<QString, KoumokuCount> names;
    names[0] = QStringLiteral("工期");
    names[11] = QStringLiteral("支払条件");
    const std::vector<PInsertEntry> entries = PInsertEntries(JisyaData{}, names);
    const struct {
        int index;
        const char *text;
        const char *moji;
    } cases[] = {
        {0, "明細", ""},
        {1, "新規文字", "新規文字"},
        {2, "税込み合計", "見積金額 ￥{税込み金額}－"},
        {9, "郵便番号 (未登録)", "〒 &S{〒1}-&S{〒2}"},
        {12, "ＴＥＬ (未登録)", "ＴＥＬ &S{TEL1}-&S{TEL2}-&S{TEL3}"},
        {20, "見積年月日", "&S{YEAR}年 &S{MONTH}月 &S{DAY}日"},
        {23, "メモ", "{MEMO}"},
        {24, "項目1 (工期)", "{項目名1}"},
        {25, "項目2 (未登録)", "{項目名2}"},
        {35, "項目12 (支払条件)", "{項目名12}"},
        {36, "項目1(工期)の内容", "{項目内容1}"},
        {47, "項目12(支払条件)の内容", "{項目内容12}"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(entries[size_t(c.index)].text, QString::fromUtf8(c.text)) << c.index;
        EXPECT_EQ(entries[size_t(c.index)].moji, QString::fromUtf8(c.moji)) << c.index;
    }
}

// The first free table is taken, reset to its defaults and named by its placeholder, and the row
// count becomes 17 only when no table was in use before; when both tables are taken, or every text
// object is already in use, the form does not change.
TEST_F(MojiRules, DetailTableIsTakenOnlyWhenTheFormHasRoomForIt)
{
    constexpr int16_t Used = -1;
    const struct {
        const char *name;
        int16_t use1, use2;
        bool formFull;
        const char *moji;
        int16_t use1After, use2After, rowsAfter;
        int clearedTable;   // the block reset to its defaults, -1 none
    } cases[] = {
        {"new form", 0, 0, false, "{明細1}", Used, 0, 17, 0},
        {"second table", Used, 0, false, "{明細2}", Used, Used, 20, 1},
        {"first free again while the second is used", 0, Used, false, "{明細1}", Used, Used, 20, 0},
        {"both used", Used, Used, false, "", Used, Used, 20, -1},
        {"40 objects, first table", 0, 0, true, "{明細1}", 0, 0, 20, -1},
        {"40 objects, second table", Used, 0, true, "{明細2}", Used, 0, 20, -1},
    };
    for (const auto &c : cases) {
        PrnFormData form = newForm();
        form.MeisaiRows = 20;
        form.Meisai[0].UseFlg = c.use1;
        form.Meisai[1].UseFlg = c.use2;
        for (PrnMeisai &block : form.Meisai)
            block.RowHeight = 3;   // a layout the user made, which a taken block loses
        if (c.formFull)
            for (PrnMoji &moji : form.Moji)
                moji.UseFlg = -1;
        PrnFormData defaults = newForm();

        EXPECT_EQ(TakeMeisaiTable(form), QString::fromUtf8(c.moji)) << c.name;
        EXPECT_EQ(form.Meisai[0].UseFlg, c.use1After) << c.name;
        EXPECT_EQ(form.Meisai[1].UseFlg, c.use2After) << c.name;
        EXPECT_EQ(form.MeisaiRows, c.rowsAfter) << c.name;
        for (int h = 0; h < 2; ++h)
            EXPECT_EQ(form.Meisai[size_t(h)].RowHeight, h == c.clearedTable ? defaults.Meisai[size_t(h)].RowHeight : 3.0f)
                << c.name << " table " << h;
    }
}

TEST_F(MojiRules, TemplatesAreTheFolderSevenRowsOfAKindInRecordOrder)
{
    // The master is opened with the template rows for the life of the test; the two expected rows
    // come back in record order, each with its AutoNo exactly as stored.
    SmallMaster master(TemplateRows);
    const std::vector<HinaRow> rows = HinaRows(BuzaiDB);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, QStringLiteral("分電盤雛形"));
    EXPECT_EQ(rows[0].AutoNo, 460050000086401.0);
    EXPECT_EQ(rows[1].Name, QStringLiteral("照明雛形"));
    EXPECT_EQ(rows[1].AutoNo, 100.0);
}

TEST_F(MojiRules, TemplatesOfAClosedMasterAreAnError)
{
    // A Database that has not been opened makes HinaRows throw VbError rather than return no rows.
    Database closed;
    EXPECT_THROW(HinaRows(closed), VbError);
}

TEST_F(MojiRules, PickerAnswerIsTheAutoNoAsTextOrMinusOne)
{
    const struct {
        double autoNo;
        const char *expected;
    } cases[] = {
        {0, "-1"},
        {100, "100"},
        {460050000086401, "460050000086401"},   // a clock-made key reads back whole
        {2.5, "2.5"},
    };
    // 0 gives "-1"; other values print without a trailing ".0", so a 15-digit key comes back whole
    // and 2.5 stays "2.5".
    for (const auto &c : cases)
        EXPECT_EQ(HinaFormParam(c.autoNo), QString::fromUtf8(c.expected)) << c.autoNo;
}

} // namespace
