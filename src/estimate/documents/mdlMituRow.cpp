#include "estimate/documents/mdlMituRow.h"

#include "estimate/documents/mdlMitu.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "platform/Dao.h"
#include "platform/VbError.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

namespace {

constexpr int BlankRowBlock = 100;
constexpr int UserColumnOffset = 15;   // user column at display position p is grid column p + 15

void checkSheet(int16_t sheet)
{
    if (sheet < 0 || sheet >= SheetCount)
        throw VbError(9);
}

int32_t toPosition(int64_t value)
{
    // Position arithmetic runs in 64 bits and is narrowed here, so a result past int32 throws
    // Overflow instead of wrapping.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw VbError(VbErr::Overflow);
    return int32_t(value);
}

// The last `width` characters of two blanks followed by the number (width at most 3), written
// at `out`: readers of large estimates give every row its page text.
template <class Char>
void putLastDigits(Char *out, int64_t number, int width)
{
    char digits[24];
    const int count = int(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    // Right-aligned, with high digits dropped: 1234 in width 3 gives "234", and 7 gives "  7".
    for (int i = width - 1, j = count - 1; i >= 0; --i, --j)
        out[i] = Char(j >= 0 ? digits[j] : ' ');
}

// "ppp-ll" of a page and line at `out`.
template <class Char>
void putPageLine(Char *out, int32_t page, int32_t line)
{
    putLastDigits(out, page, 3);
    out[3] = Char('-');
    putLastDigits(out + 4, line, 2);
}

// Every blank-row value with its field; a row is given them one by one.
struct BlankValue {
    int field;
    FieldValue value;
};

const std::vector<BlankValue> &blankValues()
{
    // Built once, on first use. The same list clears a new row in ClearMituRow and fills the carry
    // rows that addCarryRows inserts.
    static const std::vector<BlankValue> values = [] {
        std::vector<BlankValue> v;
        v.push_back({MituFld::Kubun, int16_t(KubunCode::Blank)});
        v.push_back({MituFld::KeisanKbn, int16_t(KeisanKbnCode::Normal)});
        for (int f : {MituFld::DirectCode, MituFld::Number, MituFld::Name, MituFld::Kikaku, MituFld::Tani,
                      MituFld::Bikou, MituFld::Memo})
            v.push_back({f, QString()});
        for (int f : {MituFld::Kazu, MituFld::Genka, MituFld::Yosan, MituFld::Ritu, MituFld::Tanka,
                      MituFld::Kingaku, MituFld::Arari, MituFld::ArariRitu, MituFld::Henkou})
            v.push_back({f, Currency()});
        for (int f : {MituFld::Kijun, MituFld::CompRituNo, MituFld::CompKakariNo, MituFld::CompAdd})
            v.push_back({f, int16_t(0)});
        v.push_back({MituFld::Print, int32_t(0)});
        v.push_back({MituFld::Zero, int32_t(0)});
        for (int i = 0; i < 5; ++i)
            v.push_back({MituFld::RituKubun0 + i, int16_t(0)});
        for (int i = 0; i < 10; ++i)
            v.push_back({MituFld::Kakari0 + i, Currency()});
        return v;
    }();
    return values;
}

Recordset appendSet(MituSlot &m, int16_t sheet)
{
    Recordset &shown = m.MituRs[std::size_t(sheet)];
    // When the shown set is not open, a set is opened on the sheet's query instead of a clone.
    return shown.isOpen() ? shown.Clone() : m.MituDb.OpenRecordset(SheetQuery(sheet));
}

void appendBlankRows(int16_t slot, int16_t sheet)
{
    MituSlot &m = MituSlots(slot);
    const PageLayout layout = SlotPageLayout(slot);
    Recordset set = appendSet(m, sheet);
    // The count includes carry rows, since they hold positions on the sheet. The block takes
    // positions rows + 1 to rows + 100, and any of these that is a carry slot becomes a carry row
    // in SetRowCnt.
    const int32_t rows = set.RecordCount();
    // The rows added are listed by the shown set too (the clone shares its list); when the block
    // is undone they are gone from the file, and so from the list.
    const Recordset::KeptKeyList listed = set.KeepKeyList();
    try {
        InTransaction(m.MituDb, [&] {
            for (int i = 0; i < BlankRowBlock; ++i) {
                set.AddNew();
                SetRowCnt(slot, set, sheet, rows + 1 + i, layout.F, layout.R, true);
                set.Update();
            }
        });
    } catch (...) {
        // Restores the key list kept before the block, then passes the error on.
        TidyUp([&] { set.PutBackKeyList(listed); });
        throw;
    }
    set.Close();
}

// `known`: the highest position of the sheet's rows when the caller knows it (0: none).
void addCarryRows(int16_t slot, int16_t sheet, const PageLayout &layout, std::optional<int32_t> known)
{
    MituSlot &m = MituSlots(slot);
    // A sheet that is not built gets no carry rows, and its highest position resets to 0.
    if (m.SheetFlg[std::size_t(sheet)] != -1) {
        m.LastCnt[std::size_t(sheet)] = 0;
        return;
    }
    // The highest position without putting the sheet's rows in order: a large estimate is read
    // without sorting its rows.
    const FieldValue highest = known ? FieldValue(*known)
                                     : m.MituDb.Scalar(QStringLiteral("SELECT MAX(") + CntField(sheet)
                                                       + QStringLiteral(") FROM Mitu WHERE ") + GetCntWhere(sheet));
    const int64_t last = highest.isNull() ? 0 : highest.toInt64();
    // The first carry slot is F + 1 after a first page of F lines, else R + 1; the later ones come
    // every R + 1. With F 10, R 20 and highest 40, rows go in at 11 and 32; 53 lies beyond and is
    // not added.
    const int64_t first = layout.F != 0 ? layout.F + 1 : layout.R + 1;
    if (first >= last)
        return;
    // The rows SetRowCnt places at a carry slot as new rows (blank values, no page texts, the
    // carry kind without rate classes), stored straight: they differ in their position alone.
    TableInserter rows(m.MituDb, QStringLiteral("Mitu"));
    for (const BlankValue &blank : blankValues())
        rows.setValue(blank.field, blank.value);
    for (int s = 0; s < SheetCount; ++s) {
        rows.setInteger(MituFld::Cnt0 + s, 0);
        rows.setText(MituFld::PageCnt0 + s, QString());
    }
    rows.setInteger(MituFld::KeisanKbn, KeisanKbnCode::Carry);
    for (int i = 0; i < 5; ++i)
        rows.setNull(MituFld::RituKubun0 + i);
    int32_t &lastCnt = m.LastCnt[std::size_t(sheet)];
    for (int64_t p = first; p < last; p += layout.R + 1) {
        rows.setInteger(MituFld::Cnt0 + sheet, p);
        rows.Insert();
        lastCnt = std::max(lastCnt, int32_t(p));
    }
}

} // namespace

PageLayout ValidPageLayout(int F, int R)
{
    // F below 0 becomes 0 and R below 1 becomes 1, so none of the divisors below is zero.
    return PageLayout{std::max(F, 0), std::max(R, 1)};
}

PageLayout SettingsPageLayout()
{
    return ValidPageLayout(Kankyo.MeisaiRows[0], Kankyo.MeisaiRows[1]);
}

PageLayout SlotPageLayout(int16_t slot)
{
    const MituSlot &m = MituSlots(slot);
    return ValidPageLayout(m.PageGyou[0], m.PageGyou[1]);
}

int32_t GetPageGyou(int32_t position, int16_t &line, int F, int R)
{
    const PageLayout l = ValidPageLayout(F, R);
    const int64_t p = position;
    if (l.F != 0 && p <= l.F + 1) {
        line = int16_t(p % (l.F + 1));
        return 1;
    }
    if (l.F != 0) {
        line = int16_t((p - l.F - 1) % (l.R + 1));
        return toPosition(2 + (p - l.F - 2) / (l.R + 1));
    }
    line = int16_t(p % (l.R + 1));
    return toPosition(1 + (p - 1) / (l.R + 1));
}

bool IsCarrySlot(int32_t position, int F, int R)
{
    int16_t line = 0;
    GetPageGyou(position, line, F, R);
    return line == 0;
}

int32_t ConvPageCnt(int32_t position, bool toPaged, int F, int R)
{
    if (position == 0)
        return 0;   // not on the sheet (most rows of a file are on one sheet of four)
    const PageLayout l = ValidPageLayout(F, R);
    const int64_t n = position;
    // toPaged turns a plain sequence number, which counts lines only, into a position with carry
    // slots; the other direction reverses it for line positions. With F 10, R 20: 11 becomes 12
    // and 31 becomes 33; back, 33 becomes 31. Numbers up to F stay the same in both directions.
    if (toPaged) {
        if (l.F != 0 && n <= l.F)
            return position;
        const int64_t first = l.F != 0 ? l.F + 1 : 0;
        const int64_t k = (n - l.F - 1) / l.R;
        const int64_t lineNo = (n - l.F - 1) % l.R + 1;
        return toPosition(first + (l.R + 1) * k + lineNo);
    }
    if (l.F != 0 && n <= l.F + 1)
        return toPosition((n - 1) % (l.F + 1) + 1);
    if (l.F != 0) {
        const int64_t k = (n - l.F - 2) / (l.R + 1);
        const int64_t lineNo = (n - l.F - 1) % (l.R + 1);
        return toPosition(l.F + l.R * k + lineNo);
    }
    const int64_t k = (n - 1) / (l.R + 1);
    const int64_t lineNo = n % (l.R + 1);
    return toPosition(l.R * k + lineNo);
}

QString PageLineText(int32_t page, int32_t line)
{
    QString text(PageTextLength, Qt::Uninitialized);
    putPageLine(text.data(), page, line);
    return text;
}

QString PageText(int32_t position, int F, int R)
{
    int16_t line = 0;
    const int32_t page = GetPageGyou(position, line, F, R);
    return line == 0 ? QString() : PageLineText(page, line);
}

QByteArrayView PageTextBytes(int32_t position, int F, int R, std::array<char, PageTextLength> &room)
{
    int16_t line = 0;
    const int32_t page = GetPageGyou(position, line, F, R);
    // The text is written into the caller's room, so the view is valid only while room lives; a
    // carry slot gives an empty view.
    if (line == 0)
        return QByteArrayView("", 0);
    putPageLine(room.data(), page, line);
    return QByteArrayView(room.data(), PageTextLength);
}

int32_t NextLinePosition(int32_t position, int F, int R)
{
    int32_t next = toPosition(int64_t(position) + 1);
    // Skips carry slots: with F 10, R 20, 10 gives 12 and 31 gives 33.
    while (IsCarrySlot(next, F, R))
        next = toPosition(int64_t(next) + 1);
    return next;
}

void SetRowCnt(int16_t slot, Recordset &rs, int16_t sheet, int32_t position, int F, int R, bool newRow)
{
    checkSheet(sheet);
    // A new row first gets every blank value, then position 0 and an empty page text on all
    // sheets, so only this sheet holds it.
    if (newRow)
        ClearMituRow(rs);
    int16_t line = 0;
    const int32_t page = GetPageGyou(position, line, F, R);
    if (newRow)
        for (int s = 0; s < SheetCount; ++s)
            rs.setField(MituFld::Cnt0 + s, int32_t(0));
    rs.setField(MituFld::Cnt0 + sheet, position);
    if (newRow)
        for (int s = 0; s < SheetCount; ++s)
            rs.setField(MituFld::PageCnt0 + s, QString());
    // On a carry slot the row becomes a carry row with no rate classes and gets no page text here;
    // an existing row keeps its former text on this sheet.
    if (line == 0) {
        rs.setField(MituFld::KeisanKbn, KeisanKbnCode::Carry);
        for (int i = 0; i < 5; ++i)
            rs.setField(MituFld::RituKubun0 + i, FieldValue::null());
    } else {
        rs.setField(MituFld::PageCnt0 + sheet, PageLineText(page, line));
        rs.setField(MituFld::KeisanKbn, KeisanKbnCode::Normal);
    }
    // LastCnt is raised, never lowered. A slot number out of range, such as 0, skips the update.
    if (slot >= 1 && slot <= MituSlots.count()) {
        int32_t &last = MituSlots(slot).LastCnt[std::size_t(sheet)];
        last = std::max(last, position);
    }
}

void ClearMituRow(Recordset &rs)
{
    // Each value is set on its own, so a field that refuses one still lets the rest be cleared;
    // the error is taken and dropped.
    for (const BlankValue &blank : blankValues()) {
        try {
            rs.setField(blank.field, blank.value);
        } catch (...) {
            (void)currentVbError();   // a value that cannot be set keeps the row's own
        }
    }
}

QString CntField(int16_t sheet)
{
    // Sheet 2 gives "Cnt2"; GetCntWhere then gives "Cnt2 > 0", and GetCntOrder gives " ORDER BY
    // [Cnt2] ASC", with a leading blank for appending.
    return QStringLiteral("Cnt") + QString::number(sheet);
}

QString GetCntWhere(int16_t sheet)
{
    return CntField(sheet) + QStringLiteral(" > 0");
}

QString GetCntOrder(int16_t sheet)
{
    return QStringLiteral(" ORDER BY [") + CntField(sheet) + QStringLiteral("] ASC");
}

bool AddBlankRows(int16_t slot, int16_t sheet, bool force, int32_t cursorPos)
{
    ErrorFlow flow;
    bool done = false;
    // done is set only at the end of the step, so a step that throws makes the call return false.
    flow.step([&] {
        checkSheet(sheet);
        MituSlot &m = MituSlots(slot);
        // Inside a command's transaction a failure that ended it is the command's to report.
        flow.passOnWhenTransactionEnds(m.MituDb);
        const Recordset &shown = m.MituRs[std::size_t(sheet)];
        const int64_t rows = shown.isOpen()
            ? shown.RecordCount()
            : m.MituDb.Scalar(QStringLiteral("SELECT COUNT(*) FROM Mitu WHERE ") + GetCntWhere(sheet)).toInt64();
        // Rows are added only when force is set or the cursor is near the end. With 250 rows,
        // cursor 120 gives 220 ≤ 251 and nothing is added; cursor 160 gives 260, and a block of
        // 100 is appended.
        if (!force && int64_t(cursorPos) + BlankRowBlock <= rows + 1) {
            done = true;
            return;
        }
        appendBlankRows(slot, sheet);
        done = true;
    });
    return done;
}

int32_t GetLastCnt(int16_t slot, int16_t sheet)
{
    int32_t last = 0;
    ErrorFlow flow;
    flow.step([&] { last = GetLastCntOrThrow(slot, sheet); });
    return last;
}

int32_t GetLastCntOrThrow(int16_t slot, int16_t sheet)
{
    checkSheet(sheet);
    MituSlot &m = MituSlots(slot);
    if (m.SheetFlg[std::size_t(sheet)] != -1 || !m.MituDb.isOpen())
        return 0;
    // Only rows whose Kubun is below 5 count here, unlike addCarryRows, which takes the highest
    // position of every row on the sheet.
    const FieldValue max = m.MituDb.Scalar(QStringLiteral("SELECT MAX(") + CntField(sheet) + QStringLiteral(") FROM Mitu WHERE ")
                                           + GetCntWhere(sheet) + QStringLiteral(" AND Kubun < 5"));
    return max.isNull() ? 0 : max.toInt();
}

void FillPageRows(int16_t slot)
{
    // Carry rows follow the page layout of the settings, not the slot's PageGyou.
    const PageLayout layout = SettingsPageLayout();
    InTransaction(MituSlots(slot).MituDb, [&] {
        for (int16_t sheet = 0; sheet < SheetCount; ++sheet)
            addCarryRows(slot, sheet, layout, std::nullopt);
    });
}

void FillPageRows(int16_t slot, const SheetPositions &highest)
{
    const PageLayout layout = SettingsPageLayout();
    // This form takes each sheet's highest position from the caller and skips the MAX query; both
    // forms insert for all four sheets in one transaction.
    InTransaction(MituSlots(slot).MituDb, [&] {
        for (int16_t sheet = 0; sheet < SheetCount; ++sheet)
            addCarryRows(slot, sheet, layout, highest[std::size_t(sheet)]);
    });
}

int16_t GetFirstCol()
{
    int16_t first = 0;
    for (int col = 0; col < ColCount; ++col) {
        const int16_t order = Kankyo.ColOrder[std::size_t(col)];
        // The result is the smallest positive order among the visible columns: visible orders 4
        // and 2 give 2, so 17. With no visible ordered column it is 0.
        if (Kankyo.ColVisible[std::size_t(col)] && order > 0 && (first == 0 || order < first))
            first = order;
    }
    return first == 0 ? int16_t(0) : int16_t(first + UserColumnOffset);
}

int KeisanTimerInterval()
{
    // Only KeisanTiming 1 gets a timer: a KeisanLag of 5 gives 500, and any other timing gives 0.
    return Kankyo.KeisanTiming == 1 ? Kankyo.KeisanLag * 100 : 0;
}
