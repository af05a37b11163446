// Finding the headings around a row, and writing a calculation row there.
#include "estimate/calc/mdlKeisan.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/WholeAttempt.h"
#include "estimate/calc/KeisanRow.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "platform/Dao.h"
#include "platform/VbRuntime.h"

namespace {

// With this timing SetKeisanRow counts the attempt as done once the row is written, without
// running CompMitu.
constexpr int16_t TimingOnRequest = 2;

// Result of one upward scan: per Kubun 0-3, the name and position of the nearest enclosing
// heading; level is the Kubun of the first heading or calculation row met (-1 when none), and
// afterTotal is set when that row has KeisanKbn 1 and the requested kind is 1.
struct HeadingSearch {
    std::array<QString, 4> names;
    std::array<int32_t, 4> positions{};
    int level = -1;
    bool afterTotal = false;

    bool shallowerNamed(int k) const
    {
        for (int i = 1; i < k; ++i)
            if (!names[std::size_t(i)].isEmpty())
                return true;
        return false;
    }

    // One row above the current row that is a 全体 row, a heading or a calculation row.
    void take(int16_t k, int16_t keisanKbn, const QString &name, int32_t position, int16_t kind)
    {
        if (!names[std::size_t(k)].isEmpty())
            return;
        if (keisanKbn == 0) {
            // A deeper heading above an already named shallower one belongs to an earlier section:
            // once level 2 is named, level 3 headings further up are ignored.
            if (shallowerNamed(k))
                return;
            names[std::size_t(k)] = name;
            positions[std::size_t(k)] = position;
            if (level == -1)
                level = k;
        } else if (level == -1) {
            level = k;
            afterTotal = keisanKbn == 1 && kind == 1;
        }
    }

    // E.g. the first row met is a KeisanKbn 1 row at Kubun 3 with kind 1, then headings at levels
    // 2 and 1: afterTotal steps down to the nearest named level below 3, giving 2, or 0 when none
    // is named.
    int proposedLevel() const
    {
        int proposed = level == -1 ? 0 : level;
        if (afterTotal) {
            int below = 0;
            for (int i = proposed - 1; i >= 1; --i) {
                if (!names[std::size_t(i)].isEmpty()) {
                    below = i;
                    break;
                }
            }
            proposed = below;
        }
        return proposed < 0 ? 0 : proposed;
    }
};

// The texts of a calculation row by the options of its kind (index k = kind − 1).
void setKeisanTexts(MituCalcRow &row, std::size_t k, int16_t level, const QString &word)
{
    // With Update off the texts are cleared and always rebuilt; with it on, a row whose Name holds
    // non-blank text keeps both its texts.
    if (!Kankyo.Update[k]) {
        row.Name.clear();
        row.Kikaku.clear();
    } else if (!Trim(row.Name).isEmpty()) {
        return;
    }
    // Reads OyaKamokuName, so takeHeadings must have run for this row; Kubun 0 or 4 gives no
    // heading.
    const QString heading = (level >= 1 && level <= 3) ? OyaKamokuName[std::size_t(level)] : QString();
    const bool kamoku = Kankyo.Kamoku[k];
    const bool kikaku = Kankyo.Kikaku[k];
    // Both options: heading in Name, word in Kikaku; Kamoku alone joins them in Name; Kikaku alone
    // fills only Kikaku; neither puts the word in Name.
    if (kamoku && kikaku) {
        row.Name = heading;
        row.Kikaku = word;
    } else if (kamoku) {
        row.Name = heading + word;
    } else if (kikaku) {
        row.Kikaku = word;
    } else {
        row.Name = word;
    }
}

void setRateClasses(MituCalcRow &row, int16_t line)
{
    for (int v = 0; v < 5; ++v)
        row.RituKubun[std::size_t(v)] = v == line - 1;
}

// The current row turned into a calculation row of the kind (1-5).
void makeKeisanRow(MituCalcRow &row, int16_t kind, int16_t level, const QString &word, int16_t line, int16_t column,
                   const QString &rate, const MituSlot &slot)
{
    const std::size_t k = std::size_t(kind - 1);
    setKeisanTexts(row, k, level, word);
    switch (kind) {
    // Kind 4 replaces the Kikaku that setKeisanTexts chose with the rate text; kinds 4 and 5
    // record the rate line and set its class, 5 also the column; kinds 1 and 2 get only texts.
    case 3:
        row.Kazu = GetZeiRitu(slot.Nen, slot.Tuki);
        row.Tani = QStringLiteral("％");
        break;
    case 4:
        row.Kazu = Currency(1);
        row.Tani = QStringLiteral("式");
        row.Kikaku = rate;
        row.CompRituNo = line;
        setRateClasses(row, line);
        break;
    case 5:
        row.CompRituNo = line;
        row.CompKakariNo = column;
        setRateClasses(row, line);
        break;
    }
    row.Kijun = Kankyo.Kaisi[k] ? -1 : 0;
    row.Kubun = level;
    row.KeisanKbn = kind;
    if (kind != 5) {
        row.Tanka = Currency();
        row.Genka = Currency();
    }
    row.Yosan = row.Arari = row.ArariRitu = row.Ritu = Currency();
}

// The only fields SetKeisanRow writes back: a field makeKeisanRow starts to set must be listed
// here or it is not stored.
constexpr std::initializer_list<int> KeisanRowFields{
    MituFld::Name,         MituFld::Kikaku,           MituFld::Kazu,           MituFld::Tani,
    MituFld::CompRituNo,   MituFld::CompKakariNo,     MituFld::RituKubun0,     MituFld::RituKubun0 + 1,
    MituFld::RituKubun0 + 2, MituFld::RituKubun0 + 3, MituFld::RituKubun0 + 4, MituFld::Kijun,
    MituFld::Kubun,        MituFld::KeisanKbn,        MituFld::Tanka,          MituFld::Genka,
    MituFld::Yosan,        MituFld::Arari,            MituFld::ArariRitu,      MituFld::Ritu};

// The detail-sheet position of the slot's current row; 0 when there is none.
int32_t currentPosition(int16_t slot)
{
    if (!slot)
        return 0;
    const MituSlot &m = MituSlots(slot);
    if (m.SheetNo < 0 || m.SheetNo >= SheetCount)
        return 0;
    const Recordset &rs = m.MituRs[std::size_t(m.SheetNo)];
    return rs.isOpen() && !rs.Eof() && !rs.Bof() ? RowLong(rs, MituFld::Cnt0) : 0;
}

// The headings above the row at `position`, each search from nothing: a read again after a
// refusal finds only what this reading finds.
HeadingSearch searchHeadings(int16_t slot, int32_t position, int16_t kind)
{
    HeadingSearch search;
    if (slot < 1 || slot > MituSlots.count() || !MituSlots(slot).MituDb.isOpen())
        return search;
    Recordset rows = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(0));
    if (rows.RecordCount() == 0)
        return search;
    // Runs from the last row backwards and stops once a level 1 heading is named; rows at or after
    // position and rows with Kubun outside 0-3 are skipped.
    for (rows.MoveLast(); !rows.Bof() && search.names[1].isEmpty(); rows.MovePrevious()) {
        const int16_t k = RowInt(rows, MituFld::Kubun);
        if (RowLong(rows, MituFld::Cnt0) >= position || k < 0 || k > 3)
            continue;
        search.take(k, RowInt(rows, MituFld::KeisanKbn), RowText(rows, MituFld::Name), RowLong(rows, MituFld::Cnt0), kind);
    }
    return search;
}

// Publishes what the search found (OyaKamokuName, OyaKamokuCnt); the level proposed.
int16_t takeHeadings(const HeadingSearch &search)
{
    // Names 1-3 are overwritten, empty ones included; OyaKamokuName[0] is left as it was.
    for (int i = 1; i <= 3; ++i)
        OyaKamokuName[std::size_t(i)] = search.names[std::size_t(i)];
    OyaKamokuCnt = search.positions;
    return int16_t(search.proposedLevel());
}

} // namespace

std::optional<int16_t> OyaKamokuStep(ErrorFlow &flow, int16_t kind)
{
    std::optional<int16_t> level;
    flow.step([&] { level = GetOyaKamokuOrThrow(kind); });
    return level;
}

int16_t GetOyaKamokuOrThrow(int16_t kind)
{
    const int16_t slot = ActiveKeisanSlot();
    return takeHeadings(searchHeadings(slot, currentPosition(slot), kind));
}

int16_t GetOyaKamoku(int16_t kind)
{
    ErrorFlow flow;
    if (const std::optional<int16_t> level = OyaKamokuStep(flow, kind))
        return *level;
    // After a failure the empty search is published, clearing names and positions, and 0 is
    // returned.
    return takeHeadings(HeadingSearch{});
}

int16_t GetOyaKamoku(int16_t slot, int32_t position, int16_t kind)
{
    HeadingSearch search;
    ErrorFlow flow;
    flow.step([&] { search = searchHeadings(slot, position, kind); });
    return takeHeadings(search);
}

bool SetKeisanRow(int16_t level, const QString &word, int16_t line, int16_t column, const QString &rate)
{
    const int16_t slot = ActiveKeisanSlot();
    return slot && SetKeisanRow(slot, level, word, line, column, rate);
}

bool SetKeisanRow(int16_t slot, int16_t level, const QString &word, int16_t line, int16_t column, const QString &rate)
{
    if (slot < 1 || slot > MituSlots.count())
        return false;
    if (KeisanHooks::ClearGridSelection)
        KeisanHooks::ClearGridSelection(slot);
    MituSlot &m = MituSlots(slot);
    const int16_t sheet = m.SheetNo;
    if (sheet < 0 || sheet >= SheetCount || !m.MituRs[std::size_t(sheet)].isOpen())
        return false;
    Recordset &rs = m.MituRs[std::size_t(sheet)];
    // Taken before the attempt so that an attempt not written whole can restore the totals through
    // putBack.
    const KeisanTotalsBefore totals(slot);
    ErrorFlow flow;
    // The row and the recalculation it starts are one attempt: a retry writes the row as it
    // was again, and a failure anywhere leaves none of it. The cursor stays on the row until
    // the attempt is through, so that a retry writes the same row.
    const bool whole = RunWholeAttempt(m.MituDb, flow, [&](ErrorFlow &statements) {
        bool written = false;
        statements.step([&] {
            if (KeisanKind < 1 || KeisanKind > 5)
                throw VbError(9, QStringLiteral("SetKeisanRow"));
            MituCalcRow row = ReadCalcRow(rs);
            makeKeisanRow(row, KeisanKind, level, word, line, column, rate, m);
            WriteCalcFields(rs, row, KeisanRowFields);
            written = true;
        });
        // With on-request timing the written row alone completes the attempt; otherwise a failed
        // CompMitu fails the whole attempt, row included.
        return written && (Kankyo.KeisanTiming == TimingOnRequest || CompMitu(slot, false));
    });
    if (!whole) {
        totals.putBack();
        return false;
    }
    flow.step([&] {
        // After a written row the cursor moves to the next row, and past that one too when it has
        // KeisanKbn 10.
        rs.MoveNext();
        if (!rs.Eof() && RowInt(rs, MituFld::KeisanKbn) == 10)
            rs.MoveNext();
    });
    if (KeisanHooks::RefreshGrid)
        KeisanHooks::RefreshGrid(slot);
    return true;
}
