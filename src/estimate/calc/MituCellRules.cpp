/*
 * Decides from plain values how an edit of the estimate grid is treated: a row's Kubun and
 * KeisanKbn and a logical column. groupOf and rowClassOf fold the column and the row kind into
 * indexes of KindTable, which MituCellRule reads. MituEditBegin handles a key on a rate-class cell
 * before any editor opens. MituStoreGuard combines the cell rule, ReadTypedNumber, the
 * pending-recalculation flag and SpreadsTypedValue into one verdict for the window to carry out.
 * No function here keeps state or touches the grid.
 */
#include "estimate/calc/MituCellRules.h"

#include "estimate/calc/KeisanRules.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMituText.h"
#include "platform/VbRuntime.h"

#include <array>

namespace {

// The columns the kind table tells apart.
enum Group : uint8_t { Texts, Kazu, Tani, Prices, Ritu, Yosan, Amounts, Notes, RateClasses, Kakari, GroupCount };

// Rows the kind table tells apart.
enum RowClass : uint8_t { Carry, Heading, Material, Subtotal, Nebiki, Tax, Overhead, Labour, OtherCalc, RowClassCount };

// The listed columns are matched first; the rest are told apart by range, so this depends on the
// MituCol order. Kingaku to Henkou are amounts, any other column below Kakari0 is a rate class,
// and everything from Kakari0 on is a 歩掛り column. DirectCode never arrives here, because
// MituCellRule answers it first.
Group groupOf(int16_t column)
{
    switch (column) {
    case MituCol::Number:
    case MituCol::Name:
    case MituCol::Kikaku: return Texts;
    case MituCol::Kazu: return Kazu;
    case MituCol::Tani: return Tani;
    case MituCol::Genka:
    case MituCol::Tanka: return Prices;
    case MituCol::Ritu: return Ritu;
    case MituCol::Yosan: return Yosan;
    case MituCol::Bikou:
    case MituCol::Memo: return Notes;
    default: break;
    }
    if (column >= MituCol::Kingaku && column <= MituCol::Henkou)
        return Amounts;
    return column < MituCol::Kakari0 ? RateClasses : Kakari;
}

// KeisanKbn alone chooses the class, except for a Normal row, which Kubun splits: below Buzai (全体
// included) it is a heading, from Buzai on a material or blank row. Any code not listed falls to
// OtherCalc.
RowClass rowClassOf(int16_t kubun, int16_t keisanKbn)
{
    switch (keisanKbn) {
    case KeisanKbnCode::Carry: return Carry;
    case KeisanKbnCode::Normal: return kubun < KubunCode::Buzai ? Heading : Material;
    case KeisanKbnCode::SyouGoukei: return Subtotal;
    case KeisanKbnCode::Nebiki: return Nebiki;
    case KeisanKbnCode::Syouhizei: return Tax;
    case KeisanKbnCode::Syokeihi: return Overhead;
    case KeisanKbnCode::Bugakari: return Labour;
    default: return OtherCalc;
    }
}

// One-letter names, so that each row of KindTable lines up under its column heading comment.
constexpr CellRule Y = CellRule::Accepted;
constexpr CellRule N = CellRule::Beep;
constexpr CellRule S = CellRule::Silent;
constexpr CellRule Q = CellRule::Question;
constexpr CellRule X = CellRule::NeverBegins;
constexpr CellRule T = CellRule::Toggles;

// Rows by RowClass, columns by Group. A 消費税 row's 数量 is its tax rate and a 諸経費 row's
// 規格 its overhead rate, so both stay open there; a 歩掛り row's 数量 is computed.
constexpr std::array<std::array<CellRule, GroupCount>, RowClassCount> KindTable = {{
    //  №名規 数量 単位 原単 掛率 実行 見積… 備メ 率区 歩掛
    {S, S, S, S, S, S, S, S, S, S},   // page-carry row
    {Y, Y, Y, N, Q, Q, Q, Y, X, N},   // 全体 and headings
    {Y, Y, Y, Y, Y, Y, Y, Y, T, Y},   // material and blank rows
    {Y, Y, Y, N, N, N, N, Y, X, N},   // 小・合計
    {Y, Y, Y, Y, Y, Y, Y, Y, X, Y},   // 値引き
    {Y, Y, Y, N, N, Y, N, Y, X, N},   // 消費税
    {Y, Y, Y, N, N, Y, N, Y, X, N},   // 諸経費
    {Y, N, Y, Y, Y, Y, Y, Y, X, N},   // 歩掛り
    {Y, Y, Y, Y, Y, Y, Y, Y, X, Y},   // その他の計算行 and any other kind
}};

// The same test as the Heading branch of rowClassOf; these are the rows whose KindTable row holds
// Q.
bool isHeading(int16_t kubun, int16_t keisanKbn)
{
    return keisanKbn == KeisanKbnCode::Normal && kubun < KubunCode::Buzai;
}

// The rows whose rate-class cells are T (Toggles) in KindTable; every other row has X there.
bool hasRateClasses(int16_t kubun, int16_t keisanKbn)
{
    return keisanKbn == KeisanKbnCode::Normal && kubun >= KubunCode::Buzai;
}

// The keyAscii values MituEditBegin tells apart; an edit begun by the mouse arrives with 0.
constexpr int KeySpace = 32;
constexpr int KeyByMouse = 0;

// Each typed character outside this set costs one beep; "▲" is here so that the grid's minus sign
// can be typed back.
const QString NumberCharacters = QStringLiteral("0123456789,.-▲");
constexpr QChar GridMinus = u'▲';

// Kankyo.CodeInput 1 and 2 select a code entry; any other value, 0 included, gives none.
CodeEntry codeEntryOf(int16_t codeInput)
{
    switch (codeInput) {
    case 1: return CodeEntry::Relative;
    case 2: return CodeEntry::Absolute;
    default: return CodeEntry::None;
    }
}

// A verdict that stores nothing and marks nothing changed; refused(0) turns a value away without a
// sound.
MituStoreVerdict refused(int beeps)
{
    MituStoreVerdict verdict;
    verdict.beeps = beeps;
    return verdict;
}

} // namespace

// A column outside the logical range is refused silently. Example: a heading row's 掛率 gives
// rowClassOf → Heading and groupOf → Ritu, so KindTable holds Q, the simulation question.
CellRule MituCellRule(int16_t kubun, int16_t keisanKbn, int16_t column)
{
    if (column < 0 || column >= MituCol::Count)
        return CellRule::Silent;
    const RowClass row = rowClassOf(kubun, keisanKbn);
    if (column == MituCol::DirectCode)
        return row == Carry ? CellRule::Silent : CellRule::Accepted;
    return KindTable[row][groupOf(column)];
}

// Covers 数量, the whole Genka to Henkou range and the 歩掛り columns; these store a number parsed from
// the text instead of the text itself.
bool IsMituNumericColumn(int16_t column)
{
    return column == MituCol::Kazu || (column >= MituCol::Genka && column <= MituCol::Henkou)
        || (column >= MituCol::Kakari0 && column < MituCol::Count);
}

bool IsMituRateClassColumn(int16_t column)
{
    return column >= MituCol::RituKubun0 && column < MituCol::Kakari0;
}

bool IsMituImeColumn(int16_t column)
{
    return column == MituCol::Name || column == MituCol::Kikaku || column == MituCol::Tani
        || column == MituCol::Bikou || column == MituCol::Memo;
}

// A column that is not a rate class always opens; whether its value is kept is left to
// MituStoreGuard. On a rate-class cell, Space flips the flag without an editor, the mouse opens it
// so the check cell can flip it, and any other key does nothing.
EditBegin MituEditBegin(int16_t kubun, int16_t keisanKbn, int16_t column, int keyAscii)
{
    if (!IsMituRateClassColumn(column))
        return EditBegin::Opens;
    // A flag is never typed: only Space flips it, and the mouse flips it through the check cell.
    if (!hasRateClasses(kubun, keisanKbn))
        return EditBegin::StaysClosed;
    if (keyAscii == KeySpace)
        return EditBegin::FlipsAndCloses;
    return keyAscii == KeyByMouse ? EditBegin::Opens : EditBegin::StaysClosed;
}

// CInt makes a whole number first, so 0 gives −1 and −1 gives 0; any other value, such as 1, gives
// its complement, −2.
int16_t ToggledRateClass(double value)
{
    return int16_t(~CInt(value));
}

// Every character is checked before anything is parsed, so "1a2b" costs two beeps and is refused,
// with value left at its default.
TypedNumber ReadTypedNumber(const QString &typed)
{
    TypedNumber number;
    for (const QChar c : typed)
        if (!NumberCharacters.contains(c))
            ++number.beeps;
    if (number.refused())
        return number;
    // The grid shows a negative amount with "▲"; typed back, it means the same.
    QString text = typed.trimmed();
    // Only a leading "▲" is turned into "-": "▲1,200" is parsed as "-1,200".
    if (text.startsWith(GridMinus))
        text.replace(0, 1, u'-');
    Currency value;
    // When parsing fails, value keeps the default Currency.
    if (ParseTextCurrency(text, value))
        number.value = value;
    return number;
}

// The checks run in a fixed order: the cell rule, code entry, the number, the heading state, and
// then spreading. Beep gives one beep; Silent and NeverBegins turn the value away quietly. Toggles
// passes through, and since a rate-class column is not numeric it never gets a number.
MituStoreVerdict MituStoreGuard(const MituCellRow &row, int16_t column, const QString &typed, bool keisanPending,
                                int16_t codeInput)
{
    const CellRule rule = MituCellRule(row.kubun, row.keisanKbn, column);
    if (rule == CellRule::Beep)
        return refused(1);
    if (rule != CellRule::Accepted && rule != CellRule::Question && rule != CellRule::Toggles)
        return refused(0);

    MituStoreVerdict verdict;
    // The totals are taken before any later check, so every verdict that gets this far carries
    // them.
    verdict.oldKingaku = row.kingaku;
    verdict.oldYosan = row.yosan;
    // Code entry neither parses a number nor marks the estimate changed.
    if (column == MituCol::DirectCode) {
        // Code entry fills the row from the master; the code itself is kept as typed.
        verdict.store = true;
        verdict.codeEntry = codeEntryOf(codeInput);
        return verdict;
    }

    // Set before the checks below, so a number refused for its characters, or a heading refused
    // because a recalculation is pending, still marks the estimate changed.
    verdict.markChanged = true;
    if (IsMituNumericColumn(column)) {
        const TypedNumber number = ReadTypedNumber(typed);
        if (number.refused()) {
            verdict.beeps = number.beeps;
            return verdict;
        }
        verdict.number = number.value;
    }
    if (isHeading(row.kubun, row.keisanKbn)) {
        // A heading's totals are stale until the pending recalculation has run.
        if (keisanPending) {
            // One beep and no number; store stays false, but markChanged stays true.
            verdict.beeps = 1;
            verdict.number.reset();
            return verdict;
        }
        // Only a heading in a Question cell is asked; a Y cell of a heading stores without asking.
        if (rule == CellRule::Question)
            verdict.question = SimulationQuestion();
    }
    // A text column never has a number, so it never spreads.
    verdict.spreadBeforeStore = verdict.number && SpreadsTypedValue(row.kubun, row.keisanKbn, column);
    verdict.store = true;
    return verdict;
}

bool IsSimulationColumn(int16_t column)
{
    switch (column) {
    case MituCol::Ritu:
    case MituCol::Yosan:
    case MituCol::Kingaku:
    case MituCol::Arari:
    case MituCol::ArariRitu:
    case MituCol::Henkou: return true;
    default: return false;
    }
}

// The heading level is Zentai up to, but not including, Buzai. A Normal row there is a heading
// with Q in its simulation cells, so it is asked first; an Other row falls to OtherCalc, all Y, so
// it spreads without a question.
bool SpreadsTypedValue(int16_t kubun, int16_t keisanKbn, int16_t column)
{
    const bool headingLevel = kubun >= KubunCode::Zentai && kubun < KubunCode::Buzai;
    return headingLevel && (keisanKbn == KeisanKbnCode::Normal || keisanKbn == KeisanKbnCode::Other)
        && IsSimulationColumn(column);
}

MsgBoxCall SimulationQuestion()
{
    // The message lines are joined with CR, and the question asks Yes/No under the title シミュレーション.
    const QString cr = QStringLiteral("\r");
    return {QStringLiteral("シミュレーションを行うと金額が大幅に更新されますので") + cr
                + QStringLiteral("一度保存することをお勧めします｡ ") + cr + cr
                + QStringLiteral("この値でシミュレーションを行います。よろしいですか？") + cr,
            Vb::YesNo | Vb::Question, QStringLiteral("シミュレーション")};
}
