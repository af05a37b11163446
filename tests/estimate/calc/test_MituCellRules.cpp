// The guard in front of a cell edit of the estimate grid: the kind rules, the typed numbers, the
// heading rows' refusal and question, and the rate-class cells.
#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/MituCellRules.h"
#include "estimate/documents/MituSlot.h"

#include <gtest/gtest.h>

namespace {

Currency M(double value)
{
    return Currency::fromDouble(value);
}

// A row as MituStoreGuard sees it: its level Kubun and its calculation kind. The constants below
// name the pairs these tests use: level 4 with kind 0 for material, level 9 for a blank, level 1
// for a heading, level 0 for 全体, kinds 1 to 5 for the calculation rows, kind 6 for その他 and kind 10
// for the page carry.
struct Row {
    int16_t kubun;
    int16_t keisanKbn;
};
constexpr Row Material{4, 0};
constexpr Row Blank{9, 0};
constexpr Row Heading{1, 0};
constexpr Row Zentai{0, 0};
constexpr Row Subtotal{4, 1};
constexpr Row Nebiki{4, 2};
constexpr Row Tax{4, 3};
constexpr Row Overhead{4, 4};
constexpr Row Labour{4, 5};
constexpr Row OtherHeading{3, 6};
constexpr Row Carry{9, 10};

// Every guarded row carries the stored totals 5000 for Kingaku and 3750 for Yosan. pending says a
// recalculation is waiting, and codeInput is the code-entry setting.
MituStoreVerdict guard(Row row, int16_t column, const QString &typed, bool pending = false, int16_t codeInput = 0)
{
    return MituStoreGuard({row.kubun, row.keisanKbn, M(5000), M(3750)}, column, typed, pending, codeInput);
}

// Stored goes in with no beep or question, and Asks stores after the simulation question. Beeped
// is refused with one beep and Silent is refused with none.
enum class Outcome { Stored, Beeped, Silent, Asks };

struct KindCase {
    const char *label;
    Row row;
    int16_t column;
    Outcome outcome;
};

// Subtotal rows refuse every price column but take a name. Tax and overhead rows take the column
// holding their rate (数量 for tax, 規格 for overhead), and labour takes its 単価. Headings refuse 原価
// and 歩掛り and ask before 見積金額 or 掛け率, 全体 asks before 変更率, and その他 headings store without asking.
// Carry rows refuse everything silently.
const KindCase KindCases[] = {
    {"小・合計 原価", Subtotal, MituCol::Genka, Outcome::Beeped},
    {"小・合計 単価", Subtotal, MituCol::Tanka, Outcome::Beeped},
    {"小・合計 掛け率", Subtotal, MituCol::Ritu, Outcome::Beeped},
    {"小・合計 実行金額", Subtotal, MituCol::Yosan, Outcome::Beeped},
    {"小・合計 見積金額", Subtotal, MituCol::Kingaku, Outcome::Beeped},
    {"小・合計 名称", Subtotal, MituCol::Name, Outcome::Stored},
    {"消費税 実行金額", Tax, MituCol::Yosan, Outcome::Stored},
    {"消費税 見積金額", Tax, MituCol::Kingaku, Outcome::Beeped},
    {"消費税 数量 (its rate)", Tax, MituCol::Kazu, Outcome::Stored},
    {"諸経費 規格 (its rate)", Overhead, MituCol::Kikaku, Outcome::Stored},
    {"諸経費 粗利", Overhead, MituCol::Arari, Outcome::Beeped},
    {"歩掛り 数量", Labour, MituCol::Kazu, Outcome::Beeped},
    {"歩掛り 単価", Labour, MituCol::Tanka, Outcome::Stored},
    {"歩掛り 歩掛り1", Labour, MituCol::Kakari0, Outcome::Beeped},
    {"値引き 見積金額", Nebiki, MituCol::Kingaku, Outcome::Stored},
    {"値引き 歩掛り10", Nebiki, MituCol::Kakari0 + 9, Outcome::Stored},
    {"heading 原価", Heading, MituCol::Genka, Outcome::Beeped},
    {"heading 見積金額", Heading, MituCol::Kingaku, Outcome::Asks},
    {"heading 掛け率", Heading, MituCol::Ritu, Outcome::Asks},
    {"全体 変更率", Zentai, MituCol::Henkou, Outcome::Asks},
    {"heading 数量", Heading, MituCol::Kazu, Outcome::Stored},
    {"heading 歩掛り1", Heading, MituCol::Kakari0, Outcome::Beeped},
    {"その他 heading 見積金額, no question", OtherHeading, MituCol::Kingaku, Outcome::Stored},
    {"material 歩掛り3", Material, MituCol::Kakari0 + 2, Outcome::Stored},
    {"blank 単価", Blank, MituCol::Tanka, Outcome::Stored},
    {"carry 名称", Carry, MituCol::Name, Outcome::Silent},
    {"carry 単価", Carry, MituCol::Tanka, Outcome::Silent},
    {"carry コード", Carry, MituCol::DirectCode, Outcome::Silent},
};

class KindRules : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindRules, DecideWhatATypedValueDoes)
{
    const KindCase &c = GetParam();
    // 12 is a valid number for every column, so only the row's kind decides.
    const MituStoreVerdict v = guard(c.row, c.column, QStringLiteral("12"));
    switch (c.outcome) {
    case Outcome::Stored:
        EXPECT_TRUE(v.store && v.beeps == 0 && !v.question && v.markChanged) << c.label;
        break;
    case Outcome::Asks:
        EXPECT_TRUE(v.store && v.beeps == 0 && v.markChanged) << c.label;
        ASSERT_TRUE(v.question) << c.label;
        EXPECT_EQ(v.question->prompt, SimulationQuestion().prompt) << c.label;
        break;
    case Outcome::Beeped:
    case Outcome::Silent:
        EXPECT_FALSE(v.store) << c.label;
        EXPECT_EQ(v.beeps, c.outcome == Outcome::Beeped ? 1 : 0) << c.label;
        // Refused by its kind, the value leaves the estimate as it was.
        EXPECT_FALSE(v.markChanged) << c.label;
        break;
    }
}

// Runs DecideWhatATypedValueDoes once for each entry of KindCases.
INSTANTIATE_TEST_SUITE_P(Cells, KindRules, ::testing::ValuesIn(KindCases));

TEST(KindRules, TheSimulationQuestionAsksYesOrNo)
{
    const MsgBoxCall q = SimulationQuestion();
    EXPECT_EQ(q.title, QStringLiteral("シミュレーション"));
    EXPECT_EQ(q.buttons, Vb::YesNo | Vb::Question);
    // Lines of the prompt are separated by carriage returns alone.
    EXPECT_EQ(q.prompt, QStringLiteral("シミュレーションを行うと金額が大幅に更新されますので\r一度保存することをお勧めします｡ \r\r"
                                       "この値でシミュレーションを行います。よろしいですか？\r"));
}

struct NumberCase {
    const char *typed;
    int16_t column;
    int beeps;
    double stored;
};

TEST(TypedNumbers, AreCheckedCharacterByCharacterThenRead)
{
    // Commas are allowed and ▲ reads as a minus. Each other character that is not a digit costs
    // one beep, so 1a2b beeps twice, as do the two full-width digits of １２. Empty text stores 0,
    // and ▲ alone or inside a number, as in 1▲5, passes but reads as 0.
    const NumberCase cases[] = {
        {"1,250", MituCol::Tanka, 0, 1250},  {"", MituCol::Tanka, 0, 0},         {"12a", MituCol::Kazu, 1, 0},
        {"1a2b", MituCol::Genka, 2, 0},      {"▲500", MituCol::Kingaku, 0, -500}, {"-300", MituCol::Yosan, 0, -300},
        {"12.5", MituCol::Kazu, 0, 12.5},    {"▲", MituCol::Kazu, 0, 0},          {"1▲5", MituCol::Kazu, 0, 0},
        {"1.5", MituCol::Kakari0 + 9, 0, 1.5}, {"１２", MituCol::Kazu, 2, 0},
    };
    for (const NumberCase &c : cases) {
        const MituStoreVerdict v = guard(Material, c.column, QString::fromUtf8(c.typed));
        EXPECT_EQ(v.beeps, c.beeps) << c.typed;
        EXPECT_EQ(v.store, c.beeps == 0) << c.typed;
        // Marked changed before the check: a refused number still counts as a change.
        EXPECT_TRUE(v.markChanged) << c.typed;
        // Only an accepted number carries a value to store.
        if (c.beeps == 0) {
            ASSERT_TRUE(v.number) << c.typed;
            EXPECT_EQ(*v.number, M(c.stored)) << c.typed;
        }
    }
}

TEST(TypedNumbers, TextColumnsKeepTheirText)
{
    // Text columns pass the text through and carry no number.
    for (const int16_t column : {MituCol::Name, MituCol::Tani, MituCol::Bikou, MituCol::RituKubun0}) {
        const MituStoreVerdict v = guard(Material, column, QStringLiteral("abc"));
        EXPECT_TRUE(v.store) << column;
        EXPECT_FALSE(v.number) << column;
    }
}

TEST(HeadingRows, RefuseEverythingWhileARecalculationIsPending)
{
    for (const int16_t column : {MituCol::Name, MituCol::Kazu, MituCol::Kingaku}) {
        // The fourth argument says a recalculation is pending.
        const MituStoreVerdict v = guard(Heading, column, QStringLiteral("3"), true);
        EXPECT_FALSE(v.store) << column;
        EXPECT_EQ(v.beeps, 1) << column;
        EXPECT_FALSE(v.question) << column;
        // Refused, yet marked changed, unlike a refusal by kind.
        EXPECT_TRUE(v.markChanged) << column;
    }
    // Only headings wait for the recalculation.
    EXPECT_TRUE(guard(Material, MituCol::Kazu, QStringLiteral("3"), true).store);
}

TEST(HeadingRows, TheSimulationStartsFromTheRowsStoredTotals)
{
    // The grid shows these as "▲1,234,567" and "": the stored values are the base.
    const MituStoreVerdict v =
        MituStoreGuard({1, 0, M(-1234567), M(0)}, MituCol::Kingaku, QStringLiteral("1000000"), false, 0);
    EXPECT_EQ(v.oldKingaku, M(-1234567));
    EXPECT_EQ(v.oldYosan, M(0));
    // The same holds when 実行金額 is the typed column.
    const MituStoreVerdict y = MituStoreGuard({1, 0, M(800), M(650.5)}, MituCol::Yosan, QStringLiteral("700"), false, 0);
    EXPECT_EQ(y.oldKingaku, M(800));
    EXPECT_EQ(y.oldYosan, M(650.5));
}

// Which typed values are spread over the row's section before the grid stores anything: the
// simulation columns of a heading or 全体 row (after the question) and of an その他 row at a
// heading level (asked nothing, and never refused for a pending recalculation).
TEST(SimulationRoute, TakesTheSimulationColumnsOfHeadingsAndOfOtherRowsAtAHeadingLevel)
{
    // その他 rows (kind 6) at level 0, at item level 4 and as a blank.
    constexpr Row OtherWhole{0, 6};
    constexpr Row OtherMaterial{4, 6};
    constexpr Row OtherBlank{9, 6};
    // The six columns a simulation spreads; the other columns listed below are not among them.
    const int16_t simulationColumns[] = {MituCol::Ritu,  MituCol::Yosan,     MituCol::Kingaku,
                                         MituCol::Arari, MituCol::ArariRitu, MituCol::Henkou};
    const struct {
        const char *label;
        Row row;
        bool spreads;
        bool asks;
    } cases[] = {
        {"heading", Heading, true, true},
        {"全体", Zentai, true, true},
        {"小科目", {3, 0}, true, true},
        {"その他 at 全体's level", OtherWhole, true, false},
        {"その他 at 小科目's level", OtherHeading, true, false},
        {"その他 material", OtherMaterial, false, false},
        {"その他 blank", OtherBlank, false, false},
        {"material", Material, false, false},
        {"値引き", Nebiki, false, false},
    };
    for (const auto &c : cases)
        for (const int16_t column : simulationColumns) {
            for (const bool pending : {false, true}) {
                const MituStoreVerdict v = guard(c.row, column, QStringLiteral("1,200"), pending);
                // Only plain heading and 全体 rows (kind 0, level below 4) are refused while a
                // recalculation waits; その他 headings still spread.
                const bool refusedWhilePending = pending && c.row.keisanKbn == 0 && c.row.kubun < 4;
                EXPECT_EQ(v.spreadBeforeStore, c.spreads && !refusedWhilePending) << c.label << " " << column << " " << pending;
                // The question comes only for rows that ask, and never while pending.
                EXPECT_EQ(v.question.has_value(), c.asks && !pending) << c.label << " " << column;
                EXPECT_EQ(v.store, !refusedWhilePending) << c.label << " " << column;
            }
            // SpreadsTypedValue gives the same answer from the row and column alone.
            EXPECT_EQ(SpreadsTypedValue(c.row.kubun, c.row.keisanKbn, column), c.spreads) << c.label << " " << column;
        }
    // The other columns of the same rows are stored as typed.
    for (const int16_t column : {MituCol::Name, MituCol::Kazu, MituCol::Tani, MituCol::Genka, MituCol::Tanka, MituCol::Bikou}) {
        EXPECT_FALSE(guard(OtherHeading, column, QStringLiteral("7")).spreadBeforeStore) << column;
        EXPECT_FALSE(guard(Heading, column, QStringLiteral("7")).spreadBeforeStore) << column;
        EXPECT_FALSE(IsSimulationColumn(column)) << column;
    }
    // A refused number is spread nowhere.
    EXPECT_FALSE(guard(OtherHeading, MituCol::Kingaku, QStringLiteral("12a")).spreadBeforeStore);
}

TEST(CodeColumn, IsCodeEntryByTheSettingAndStoredAsTyped)
{
    // Settings 1 and 2 choose relative and absolute code entry; 0 and an unknown 7 choose none.
    const std::pair<int16_t, CodeEntry> cases[] = {
        {0, CodeEntry::None}, {1, CodeEntry::Relative}, {2, CodeEntry::Absolute}, {7, CodeEntry::None}};
    for (const auto &[setting, entry] : cases)
        for (const Row row : {Material, Heading, Subtotal}) {
            // Pending is set on purpose: the code column is stored even on a heading while a
            // recalculation waits.
            const MituStoreVerdict v = guard(row, MituCol::DirectCode, QStringLiteral("A-1"), true, setting);
            EXPECT_TRUE(v.store) << setting;
            EXPECT_EQ(v.codeEntry, entry) << setting;
            EXPECT_FALSE(v.number) << setting;
            EXPECT_EQ(v.beeps, 0) << setting;
        }
}

TEST(RateClassCells, OpenOnlyForTheMouseAndFlipOnSpace)
{
    // A key of 0 stands for a mouse click; 32 is the key code of Space.
    constexpr int Space = 32, Digit = '1', Mouse = 0;
    const struct {
        const char *label;
        Row row;
        int key;
        // Space on a material or blank row flips the flag without opening an editor, and a click
        // opens one on a material row. Headings, 値引き and carry rows keep these cells closed.
        EditBegin begin;
    } cases[] = {
        {"material, Space", Material, Space, EditBegin::FlipsAndCloses},
        {"blank, Space", Blank, Space, EditBegin::FlipsAndCloses},
        {"material, mouse", Material, Mouse, EditBegin::Opens},
        {"material, a digit", Material, Digit, EditBegin::StaysClosed},
        {"heading, Space", Heading, Space, EditBegin::StaysClosed},
        {"heading, mouse", Heading, Mouse, EditBegin::StaysClosed},
        {"値引き, Space", Nebiki, Space, EditBegin::StaysClosed},
        {"carry, mouse", Carry, Mouse, EditBegin::StaysClosed},
    };
    for (const auto &c : cases)
        for (int16_t column = MituCol::RituKubun0; column < MituCol::Kakari0; ++column)
            EXPECT_EQ(MituEditBegin(c.row.kubun, c.row.keisanKbn, column, c.key), c.begin) << c.label << " " << column;
    // Other columns always open; their value is judged when it is stored.
    EXPECT_EQ(MituEditBegin(Heading.kubun, Heading.keisanKbn, MituCol::Genka, Digit), EditBegin::Opens);
}

TEST(RateClassCells, FlipBetweenOffAndOn)
{
    // 0 means off and -1 on. Any other value, even -0.6, counts as on and flips to 0.
    EXPECT_EQ(ToggledRateClass(0), -1);
    EXPECT_EQ(ToggledRateClass(-1), 0);
    EXPECT_EQ(ToggledRateClass(-0.6), 0);
}

TEST(ColumnGroups, NumericRateClassAndInputMethodColumns)
{
    for (int16_t column = 0; column < MituCol::Count; ++column) {
        // Indexes 4, 6 to 13 and 21 up are numeric, 16 to 20 are the rate classes, and 2, 3, 5, 14
        // and 15 take the input method.
        const bool numeric = column == 4 || (column >= 6 && column <= 13) || column >= 21;
        const bool ime = column == 2 || column == 3 || column == 5 || column == 14 || column == 15;
        EXPECT_EQ(IsMituNumericColumn(column), numeric) << column;
        EXPECT_EQ(IsMituRateClassColumn(column), column >= 16 && column <= 20) << column;
        EXPECT_EQ(IsMituImeColumn(column), ime) << column;
    }
}

} // namespace
