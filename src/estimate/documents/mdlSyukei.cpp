/*
 * Numbers headings and lays out the summary sheets. KamokuSymbol turns a counter into a symbol in
 * one of several styles, and GetKamokuNumber picks the style for each heading level from Kankyo.
 * MakeSyukei collects the detail rows a level visits (summaryCandidates). SummaryBuilder then
 * writes each row's position and page text for the summary sheet, adding new rows for spacing and
 * page-carry slots. ClearSyukei empties a sheet. Both commands run inside RunWholeAttempt and,
 * when they fail, put the slot's flags, last positions and record sets back from a
 * SummarySheetsBefore snapshot taken first.
 */
#include "estimate/documents/mdlSyukei.h"

#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "platform/Dao.h"
#include "platform/UiSupport.h"

#include <vector>

namespace {

// The 45 kana of the half-width codes B1-DD in code order, and their full-width forms.
const QString HalfKana = QStringLiteral("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝ");
// Same order as HalfKana, so styles 3, 8 and 9 give the matching kana for the same n.
const QString WideKatakana = QStringLiteral("アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン");
const QString WideHiragana = QStringLiteral("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわん");

// The iroha order, written in the same order in its hiragana, katakana and half-width forms.
const QString IrohaHiragana =
    QStringLiteral("いろはにほへとちりぬるをわかよたれそつねならむうのおくやまけふこえてあさきゆめみしひもせすん");
const QString IrohaKatakana =
    QStringLiteral("イロハニホヘトチリヌルヲワカヨタレソツネナラムウノオクヤマケフコエテアサキユメミシヒモセスン");
const QString IrohaHalf = QStringLiteral("ｲﾛﾊﾆﾎﾍﾄﾁﾘﾇﾙｦﾜｶﾖﾀﾚｿﾂﾈﾅﾗﾑｳﾉｵｸﾔﾏｹﾌｺｴﾃｱｻｷﾕﾒﾐｼﾋﾓｾｽﾝ");

// letters() writes 1 to 26 as a single letter and anything beyond that as two.
constexpr int LetterCount = 26;

// The i-th character (from 1) of the table; "" outside it.
QString charAt(const QString &table, int64_t i)
{
    // i counts from 1; 0, a negative i or one past the end gives an empty string.
    return i >= 1 && i <= table.size() ? QString(table[qsizetype(i - 1)]) : QString();
}

QString letters(int32_t n, char16_t first)
{
    const auto letter = [first](int64_t i) { return QString(QChar(char16_t(first + i - 1))); };
    if (n <= LetterCount)
        return letter(n);
    // Worked example: n = 28 gives (27 / 26) = 1 for 'A' and 27 % 26 + 1 = 2 for 'B', so "AB". n =
    // 27 gives "AA", and n = 52 gives "AZ".
    return letter((int64_t(n) - 1) / LetterCount) + letter((int64_t(n) - 1) % LetterCount + 1);
}

// Symbol of a table-based sequence: the ((n-1) mod size + 1)-th character, after the
// ((n-1) div size)-th one when n is beyond the table.
QString sequenceSymbol(const QString &table, int32_t n)
{
    const int64_t size = table.size();
    // With HalfKana (45 kana), n = 45 gives 'ﾝ' alone. n = 47 gives 46 % 45 + 1 = 2 for 'ｲ', after
    // 46 / 45 = 1 for 'ｱ', so "ｱｲ".
    const QString last = charAt(table, (int64_t(n) - 1) % size + 1);
    return n <= size ? last : charAt(table, (int64_t(n) - 1) / size) + last;
}

QString toWideAscii(const QString &text)
{
    QString wide = text;
    for (QChar &c : wide)
        if (c.unicode() > 0x20 && c.unicode() < 0x7F)
            c = QChar(char16_t(c.unicode() + 0xFEE0));
    return wide;
}

// One detail row as the scan saw it. The copy lets the builder move its own cursor by bookmark
// without reading the detail set again.
struct Visit {
    int64_t bookmark;
    int16_t kubun;
    int16_t calc;
    int32_t cnt0;
};

// The rows the building of level k visits, in detail order: headings of levels k and k - 1 and
// the calculation rows of the levels above k.
std::vector<Visit> summaryCandidates(Recordset &detail, int16_t k)
{
    std::vector<Visit> visits;
    // An empty detail sheet gives no visits, so the builder places nothing and returns 1.
    if (detail.RecordCount() == 0)
        return visits;
    for (detail.MoveFirst(); !detail.Eof(); detail.MoveNext()) {
        const int16_t kubun = int16_t(detail.field(MituFld::Kubun).toInt());
        const int16_t calc = int16_t(detail.field(MituFld::KeisanKbn).toInt());
        // For level 2, the scan takes headings of kinds 2 and 1 and calculation rows of kinds
        // below 2; headings of kind 3 are left out.
        const bool heading = calc == 0 && (kubun == k || kubun == k - 1);
        if (heading || (kubun < k && calc > 0))
            visits.push_back({detail.Bookmark(), kubun, calc, detail.field(MituFld::Cnt0).toInt()});
    }
    return visits;
}

// Places the rows of one summary sheet on a working copy of the detail rows.
class SummaryBuilder {
public:
    // placeRow moves copy to the visits' bookmarks, so copy must be a set over the same detail
    // rows the visits were read from.
    SummaryBuilder(int16_t slot, int16_t level, int16_t sheet, Recordset copy)
        : m_slot(slot), m_level(level), m_sheet(sheet), m_layout(SlotPageLayout(slot)), m_copy(std::move(copy))
    {
    }

    // Returns the next free position (1 when nothing was placed).
    int32_t build(const std::vector<Visit> &visits, int32_t base, SyukeiProgress *progress)
    {
        for (const Visit &row : visits) {
            // The bar shows the row's detail position offset by base.
            if (progress)
                progress->set(row.cnt0 + base);
            visit(row);
        }
        return m_pos;
    }

private:
    void visit(const Visit &row)
    {
        // A heading one level up is only remembered and reopens state 0. It is placed just before
        // the next heading of this level, and it is dropped if another parent comes first.
        if (row.kubun == m_level - 1 && row.calc == 0) {
            m_parent = row;
            m_hasParent = true;
            m_prevKind = int16_t(m_level - 1);
            m_state = 0;
            return;
        }
        if (m_prevKind == m_level - 1 && row.calc == 0 && m_hasParent)
            placeParent();
        if (row.calc != 0 && m_state == 0)
            return;   // a calculation row before the first heading of its section
        if (row.calc != 0) {
            // A new row comes before each calculation row as spacing. If the position after that
            // row is a carry slot, the slot gets a new row too, so the calculation row never lands
            // on it.
            addNewRow();
            if (isCarry(m_pos))
                addNewRow();
            m_state = 2;
        } else {
            // m_c1 counts the headings under the current parent and is their n. With style 2, the
            // headings under the first parent get 1 and 2, and those under the next parent start
            // again at 1.
            m_state = m_state == 0 ? 1 : m_state;
            ++m_c1;
        }
        placeRow(row.bookmark, row.calc != 0 ? QString() : GetKamokuNumber(row.kubun, m_c1));
        m_prevKind = row.kubun;
        skipCarrySlots();
    }

    // Every parent starts a new page, unless nothing is on the sheet yet.
    void placeParent()
    {
        // The loop tests the position before adding a row, so it stops right after filling a carry
        // slot and the parent opens the next page. On a sheet still at position 1 the parent goes
        // first with no padding.
        if (m_pos != 1) {
            bool carryAdded = false;
            while (!carryAdded) {
                carryAdded = isCarry(m_pos);
                addNewRow();
            }
        }
        // m_c0 numbers the parents across the whole sheet; resetting m_c1 restarts the heading
        // numbers under each parent.
        ++m_c0;
        m_c1 = 0;
        placeRow(m_parent.bookmark, GetKamokuNumber(m_parent.kubun, m_c0));
        m_hasParent = false;
        // A parent on the last line of a page must not put its first heading on the carry slot.
        skipCarrySlots();
    }

    void skipCarrySlots()
    {
        while (isCarry(m_pos))
            addNewRow();
    }

    bool isCarry(int32_t pos) const { return IsCarrySlot(pos, m_layout.F, m_layout.R); }

    void addNewRow()
    {
        m_copy.AddNew();
        SetRowCnt(m_slot, m_copy, m_sheet, m_pos, m_layout.F, m_layout.R, true);
        m_copy.Update();
        // Each added row takes the current position and the cursor moves on, so positions stay
        // consecutive.
        ++m_pos;
    }

    void placeRow(int64_t bookmark, const QString &number)
    {
        m_copy.setBookmark(bookmark);
        m_copy.Edit();
        m_copy.setField(MituFld::Number, number);
        // Sheet is at least 1 here, so Cnt0 itself (the detail position) is left unchanged; only
        // this sheet's position and page text are written.
        m_copy.setField(MituFld::Cnt0 + m_sheet, m_pos);
        m_copy.setField(MituFld::PageCnt0 + m_sheet, PageText(m_pos, m_layout.F, m_layout.R));
        m_copy.Update();
        ++m_pos;
    }

    int16_t m_slot;
    int16_t m_level;
    int16_t m_sheet;
    PageLayout m_layout;
    Recordset m_copy;
    int32_t m_pos = 1;
    // -1 before any row; after that, the kind of the last row placed or of the parent remembered.
    int16_t m_prevKind = -1;
    Visit m_parent{};
    bool m_hasParent = false;
    // 0 until a heading of the current section is placed, 1 after a heading, 2 after a calculation
    // row. Only the test for 0 is read.
    int m_state = 0;
    int32_t m_c0 = 0;
    int32_t m_c1 = 0;
};

void clearSummaryRows(int16_t slot, int16_t sheet, SyukeiProgress *progress)
{
    MituSlot &m = MituSlots(slot);
    Recordset copy = m.MituDb.OpenRecordset(SheetQuery(sheet));
    if (copy.RecordCount() > 0) {
        for (copy.MoveFirst(); !copy.Eof(); copy.MoveNext()) {
            DoEvents();
            if (progress)
                progress->advance();
            // A row with detail position 0 exists only on summary sheets and is deleted. Every
            // other row keeps its detail position and loses only this sheet's.
            if (copy.field(MituFld::Cnt0).toInt64() == 0) {
                copy.Delete();
                continue;
            }
            copy.Edit();
            copy.setField(MituFld::Cnt0 + sheet, int32_t(0));
            copy.Update();
        }
    }
    copy.Close();
}

// The sheet's rows, flag and 100 blank rows; false when opening the sheet or adding its blank
// rows failed (they have told the user why).
bool buildSummarySheet(int16_t level, int16_t sheet, int32_t base, int16_t slot, SyukeiProgress *progress)
{
    MituSlot &m = MituSlots(slot);
    Recordset detail = m.MituDb.OpenRecordset(SheetQuery(0));
    const std::vector<Visit> visits = summaryCandidates(detail, level);
    // A result of 1 means no row was placed.
    const int32_t next = SummaryBuilder(slot, level, sheet, detail).build(visits, base, progress);
    detail.Close();
    const std::size_t s = std::size_t(sheet);
    if (next == 1) {
        m.SheetFlg[s] = 0;
        return true;
    }
    m.SheetFlg[s] = -1;
    // The result is false when opening the sheet's record set or appending its blank rows fails,
    // and that fails the attempt.
    return OpenMituRs(slot, sheet) && AddBlankRows(slot, sheet, true, 0);
}

// The slot's summary sheet; error 9 for another sheet or slot.
void checkSummarySheet(int16_t slot, int16_t sheet)
{
    // Sheet 0 is the detail sheet, and SheetCount is one past the last sheet.
    if (sheet < 1 || sheet >= SheetCount)
        throw VbError(9);
    (void)MituSlots(slot);
}

} // namespace

void SyukeiProgress::set(int value)
{
    Value = value;
    if (shown)
        shown(Value);
}

// Clamped at Max: with Value 9 and Max 10, two calls give 10 and then 10 again.
void SyukeiProgress::advance()
{
    set(Value + 1 < Max ? Value + 1 : Max);
}

QString KamokuSymbol(int16_t style, int32_t n)
{
    // Because of this test, letters and sequenceSymbol never see 0 or a negative n.
    if (n < 1)
        return {};
    switch (style) {
    case 0: return letters(n, u'A');
    case 1: return letters(n, u'a');
    case 2: return QString::number(n);
    case 3: return sequenceSymbol(HalfKana, n);
    case 4: return sequenceSymbol(IrohaHalf, n);
    // Styles 5-7 are styles 0-2 in full-width form; style 5 with n = 28 gives "ＡＢ".
    case 5: return toWideAscii(letters(n, u'A'));
    case 6: return toWideAscii(letters(n, u'a'));
    case 7: return toWideAscii(QString::number(n));
    case 8: return sequenceSymbol(WideHiragana, n);
    case 9: return sequenceSymbol(WideKatakana, n);
    case 10: return sequenceSymbol(IrohaHiragana, n);
    case 11: return sequenceSymbol(IrohaKatakana, n);
    default: return {};
    }
}

QString GetKamokuNumber(int16_t level, int32_t n)
{
    if (level < 1 || level > 3)
        return {};
    // SyukeiKigou holds one style per heading level, with level 1 at index 0.
    return KamokuSymbol(Kankyo.SyukeiKigou[std::size_t(level - 1)], n);
}

bool ClearSyukei(int16_t slot, int16_t sheet, SyukeiProgress *progress)
{
    ErrorFlow flow;
    if (!flow.step([&] { checkSummarySheet(slot, sheet); }))
        return false;
    MituSlot &m = MituSlots(slot);
    // A sheet already flagged empty counts as a success and runs no attempt.
    if (m.SheetFlg[std::size_t(sheet)] == 0)
        return true;
    const SummarySheetsBefore before(slot);
    // Each retry of the attempt rewinds the bar to where it stood when the command began.
    const int progressFrom = progress ? progress->Value : 0;
    const bool cleared = RunWholeAttempt(m.MituDb, flow, [&](ErrorFlow &) {
        if (progress)
            progress->set(progressFrom);
        clearSummaryRows(slot, sheet, progress);
        m.SheetFlg[std::size_t(sheet)] = 0;
        return true;
    });
    if (!cleared)
        before.restore();
    return cleared;
}

bool MakeSyukei(int16_t level, int16_t sheet, int32_t base, int16_t slot, SyukeiProgress *progress)
{
    ErrorFlow flow;
    if (!flow.step([&] {
            checkSummarySheet(slot, sheet);
            if (level < 1 || level > 3)
                throw VbError(9);
        }))
        return false;
    MituSlot &m = MituSlots(slot);
    const SummarySheetsBefore before(slot);
    const bool built = RunWholeAttempt(m.MituDb, flow, [&](ErrorFlow &) {
        // Every attempt, the first included, starts from the flags and last positions taken
        // before, so a retry does not see what a failed try changed.
        before.restoreCounts();
        return buildSummarySheet(level, sheet, base, slot, progress);
    });
    if (!built)
        before.restore();
    return built;
}

SummarySheetsBefore::SummarySheetsBefore(int16_t slot) : m_slot(slot)
{
    // Ties the size of the snapshot arrays to the number of sheets.
    static_assert(Sheets == SheetCount);
    const MituSlot &m = MituSlots(slot);
    m_flags = m.SheetFlg;
    m_lastCnt = m.LastCnt;
    for (std::size_t s = FirstSummarySheet; s < Sheets; ++s) {   // the detail sheet's set is never replaced
        if (m.MituRs[s].isOpen()) {
            m_sets[s] = m.MituRs[s];
            // The key list is kept so that restore can make the set list the same rows again.
            m_listed[s] = m_sets[s].KeepKeyList();
        }
    }
}

void SummarySheetsBefore::restoreCounts() const
{
    MituSlot &m = MituSlots(m_slot);
    m.SheetFlg = m_flags;
    m.LastCnt = m_lastCnt;
}

void SummarySheetsBefore::restore() const
{
    restoreCounts();
    MituSlot &m = MituSlots(m_slot);
    // A sheet that was open before gets its old set and key list back and is read again. A sheet
    // that was closed is closed and reset to an empty Recordset.
    for (int16_t sheet = FirstSummarySheet; sheet < int16_t(Sheets); ++sheet) {
        const std::size_t s = std::size_t(sheet);
        if (m_sets[s].isOpen()) {
            Recordset &set = m.MituRs[s];
            set = m_sets[s];
            TidyUp([&] { set.PutBackKeyList(m_listed[s]); });
            ReopenMituRsQuietly(m_slot, sheet);   // the failure has been reported already
        } else
            TidyUp([&] { m.MituRs[std::size_t(sheet)].Close(); }, [&] { m.MituRs[std::size_t(sheet)] = Recordset(); });
    }
}
