/*
 * Turns estimate rows into TAB-separated lines and back. MituClipFields fixes the order and kind
 * of the 38 values on both sides. Copy reads the selected rows with one query, formats each with
 * MituClipLine and joins the lines in the order of the positions given. Paste parses the lines
 * with ReadMituClipText, which stops at the first line that fails its types or kind ranges.
 * ClipPasteMitu then adds one record per parsed row at the next positions of the current sheet,
 * stepping over page-carry slots. Copy reports errors through ErrorFlow; paste throws them.
 */
#include "estimate/calc/MituClipRows.h"

#include "core/shared/ErrorMsg.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "estimate/documents/mdlMituText.h"
#include "platform/VbRuntime.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

namespace {

// The widths pasted texts are cut to: 100 characters for long texts, 10 for 番号 and 単位.
constexpr int LongText = 100;
constexpr int ShortText = 10;

MituClipField text(int field, int width, bool dropLineEnd = false)
{
    return {field, MituClipKind::Text, width, dropLineEnd};
}

MituClipField money(int field)
{
    return {field, MituClipKind::Money, 0, false};
}

MituClipField int16(int field)
{
    return {field, MituClipKind::Int16, 0, false};
}

// ---- copy ----

QString copiedText(const FieldValue &stored, const MituClipField &f)
{
    QString value = RowText(stored);
    // Only one trailing CR LF is removed, and it goes before the blanking below, so a name ending
    // in a line break copies without a trailing blank; inner breaks still become blanks.
    if (f.dropLineEnd && value.endsWith(MituClipLineEnd))
        value.chop(MituClipLineEnd.size());
    // A TAB or line break would split the row when it is pasted back.
    for (QChar &c : value)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return value;
}

QString copiedValue(const FieldValue &stored, const MituClipField &f)
{
    // The return after the switch covers a kind value outside the enum.
    switch (f.kind) {
    case MituClipKind::Text:
        return copiedText(stored, f);
    case MituClipKind::Money:
        return RowCur(stored).toString();
    case MituClipKind::Int16:
        return QString::number(RowInt(stored));
    case MituClipKind::Int32:
        return QString::number(RowLong(stored));
    }
    return QString();
}

// The rows of a sheet standing at the positions of a list, in the sheet's order.
QString selectedRowsQuery(int16_t sheet)
{
    // The sheet's Cnt field is matched against the JSON list through SQLite's json_each, and
    // GetCntOrder adds the sheet's row order.
    return QStringLiteral("SELECT * FROM Mitu WHERE %1 IN (SELECT value FROM json_each(?))").arg(CntField(sheet))
        + GetCntOrder(sheet);
}

// The positions as the list the query takes (a JSON array of whole numbers).
QString positionList(const std::vector<int32_t> &positions)
{
    // Example: {3, 7, 12} gives "[3,7,12]". The size test is greater than 1 because "[" alone is
    // one character; no positions give "[]".
    QString list = QStringLiteral("[");
    for (int32_t position : positions) {
        if (list.size() > 1)
            list += u',';
        list += QString::number(position);
    }
    return list + u']';
}

// ---- paste ----

QString pastedText(QStringView value, int width)
{
    // The text is cut to width first and only then loses its trailing blanks. Example: width 10
    // and "abc" + 7 blanks + "xyz" gives left(10) = "abc" + 7 blanks, then "abc".
    QStringView kept = value.left(width);
    while (!kept.isEmpty() && kept.back() == u' ')
        kept.chop(1);
    return kept.toString();
}

template <class Int>
std::optional<FieldValue> pastedWhole(const Currency &number)
{
    // Rounds half to even, so 2.5 gives 2 and 3.5 gives 4; a value outside Int's range gives none,
    // which stops the read.
    const double whole = roundHalfEven(number.toDouble());
    if (whole < double(std::numeric_limits<Int>::min()) || whole > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return FieldValue(Int(whole));
}

// The value of a field as the line gives it; none when it is no number of the field's kind.
std::optional<FieldValue> pastedValue(QStringView value, const MituClipField &f)
{
    // A text field never fails; a number field fails on anything ParseTextCurrency rejects.
    if (f.kind == MituClipKind::Text)
        return FieldValue(pastedText(value, f.width));
    Currency number;
    if (!ParseTextCurrency(value, number))
        return std::nullopt;
    switch (f.kind) {
    case MituClipKind::Money:
        return FieldValue(number);
    case MituClipKind::Int16:
        return pastedWhole<int16_t>(number);
    case MituClipKind::Int32:
        return pastedWhole<int32_t>(number);
    case MituClipKind::Text:
        break;
    }
    return std::nullopt;
}

// Kinds the calculation cannot work with: a KeisanKbn of 10 would even be deleted as a
// page-carry row by the next row operation.
bool kindsAreValid(const MituClipRow &row)
{
    const std::vector<MituClipField> &fields = MituClipFields();
    // Looks up the field only among the line's present leading fields; a field the line lacks
    // passes.
    auto valueOf = [&](int field, int lowest, int highest, bool blankToo) {
        for (int i = 0; i < row.present; ++i) {
            if (fields[std::size_t(i)].field != field)
                continue;
            const int v = row.values[std::size_t(i)].toInt();
            return (v >= lowest && v <= highest) || (blankToo && v == KubunCode::Blank);
        }
        return true;   // missing: the blank-row value, which is valid
    };
    // KeisanKbn must lie below Carry, so a pasted page-carry code is turned away. Kubun may also
    // be the blank-row code, and the two Comp numbers are limited to 0-5 and 0-9.
    return valueOf(MituFld::Kubun, KubunCode::Zentai, KubunCode::Buzai, true)
        && valueOf(MituFld::KeisanKbn, KeisanKbnCode::Normal, KeisanKbnCode::Carry - 1, false)
        && valueOf(MituFld::CompRituNo, 0, 5, false) && valueOf(MituFld::CompKakariNo, 0, 9, false);
}

std::optional<MituClipRow> readLine(QStringView line)
{
    const std::vector<MituClipField> &fields = MituClipFields();
    const QList<QStringView> parts = line.split(u'\t');
    MituClipRow row;
    // Parts past the 38th are ignored, and a short line sets present below 38. An empty line
    // splits into one empty part, so it gives a row with only an empty DirectCode.
    row.present = int(std::min<qsizetype>(parts.size(), MituClipFieldCount));
    row.values.reserve(std::size_t(row.present));
    for (int i = 0; i < row.present; ++i) {
        std::optional<FieldValue> value = pastedValue(parts[i], fields[std::size_t(i)]);
        if (!value)
            return std::nullopt;
        row.values.push_back(std::move(*value));
    }
    if (!kindsAreValid(row))
        return std::nullopt;
    return row;
}

int32_t positionAt(int64_t value)
{
    // Only the upper bound is checked; going past the int32 range raises the VB Overflow error.
    if (value > std::numeric_limits<int32_t>::max())
        throw VbError(VbErr::Overflow);
    return int32_t(value);
}

} // namespace

const std::vector<MituClipField> &MituClipFields()
{
    // Built once, on the first call: 20 named fields, then 5 rate classes, 10 歩掛り values and 3
    // Comp fields, 38 in all, matching MituClipFieldCount.
    static const std::vector<MituClipField> fields = [] {
        std::vector<MituClipField> f{
            text(MituFld::DirectCode, LongText), text(MituFld::Number, ShortText), text(MituFld::Name, LongText, true),
            text(MituFld::Kikaku, LongText, true), money(MituFld::Kazu), text(MituFld::Tani, ShortText, true),
            money(MituFld::Genka), money(MituFld::Yosan), money(MituFld::Ritu), money(MituFld::Tanka),
            money(MituFld::Kingaku), money(MituFld::Arari), money(MituFld::ArariRitu), text(MituFld::Bikou, LongText),
            text(MituFld::Memo, LongText), int16(MituFld::Kijun), int16(MituFld::Kubun), int16(MituFld::KeisanKbn),
            {MituFld::Print, MituClipKind::Int32, 0, false}, {MituFld::Zero, MituClipKind::Int32, 0, false}};
        for (int i = 0; i < 5; ++i)
            f.push_back(int16(MituFld::RituKubun0 + i));
        for (int i = 0; i < 10; ++i)
            f.push_back(money(MituFld::Kakari0 + i));
        for (int field : {MituFld::CompRituNo, MituFld::CompKakariNo, MituFld::CompAdd})
            f.push_back(int16(field));
        return f;
    }();
    return fields;
}

QString MituClipLine(const std::vector<FieldValue> &row)
{
    const std::vector<MituClipField> &fields = MituClipFields();
    QString line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += MituClipSeparator;
        // The row is indexed by field number with at(), so a row shorter than the highest field
        // number throws.
        line += copiedValue(row.at(std::size_t(fields[i].field)), fields[i]);
    }
    return line;
}

QString ClipCopyMitu(int16_t slot, const std::vector<int32_t> &positions)
{
    QString text;
    ErrorFlow flow;
    flow.step([&] {
        text.clear();
        MituSlot &m = MituSlots(slot);
        const int16_t sheet = m.SheetNo;
        // A sheet outside 0 to SheetCount − 1, or no positions at all, leaves the text empty.
        if (sheet < 0 || sheet >= SheetCount || positions.empty())
            return;
        // One query reads the selected rows and no other: a whole-sheet walk made a copy of a
        // few rows of a long estimate cost as much as reading all of it. Of two rows at one
        // position the first in the sheet's order is copied.
        std::unordered_map<int32_t, QString> lines;
        m.MituDb.ForEachRow(selectedRowsQuery(sheet), {positionList(positions)},
                            [&](const std::vector<FieldValue> &row) {
                                // The map keeps the first row read at each position, so a row is
                                // copied once per time its position appears in the list.
                                const int32_t position = RowLong(row.at(std::size_t(MituFld::Cnt0 + sheet)));
                                if (!lines.contains(position))
                                    lines.emplace(position, MituClipLine(row));
                            });
        for (int32_t position : positions) {
            const auto found = lines.find(position);
            // A position of 0 or below is skipped even when a row stands there.
            if (found == lines.end() || position <= 0)
                continue;
            text += found->second;
            text += MituClipLineEnd;
        }
    });
    // The text is given only when the flow is still running after the step; otherwise the result
    // is "".
    return flow.running() ? text : QString();
}

MituClipRead ReadMituClipText(const QString &text)
{
    MituClipRead read;
    QStringView rest(text);
    // Only text that ends in CR LF is read, so anything after the last CR LF is ignored. Rows read
    // before a bad line are kept, and stopped is set.
    for (qsizetype end = rest.indexOf(MituClipLineEnd); end >= 0; end = rest.indexOf(MituClipLineEnd)) {
        std::optional<MituClipRow> row = readLine(rest.first(end));
        if (!row) {
            read.stopped = true;
            break;
        }
        read.rows.push_back(std::move(*row));
        rest = rest.sliced(end + MituClipLineEnd.size());
    }
    return read;
}

MituPasteResult ClipPasteMitu(int16_t slot, Recordset &rows, const QString &text, int32_t start)
{
    const int16_t sheet = MituSlots(slot).SheetNo;
    const PageLayout layout = SlotPageLayout(slot);
    const std::vector<MituClipField> &fields = MituClipFields();
    const MituClipRead read = ReadMituClipText(text);
    MituPasteResult result;
    for (const MituClipRow &line : read.rows) {
        rows.AddNew();
        int32_t at = 0;
        // Each pass takes the next position and advances next; the loop repeats while that
        // position is a page-carry slot. Example: start 5 with a carry slot at 6: the first line
        // goes to 5 (next 2), and the second tries 6 (next 3), then lands at 7 (next 4).
        do {
            at = positionAt(int64_t(start) + result.next - 1);
            SetRowCnt(slot, rows, sheet, at, layout.F, layout.R, true);
            ++result.next;
        } while (IsCarrySlot(at, layout.F, layout.R));
        // Only the present fields are set, so the rest keep the values the new record starts with.
        for (int i = 0; i < line.present; ++i)
            rows.setField(fields[std::size_t(i)].field, line.values[std::size_t(i)]);
        rows.Update();
        ++result.pastedRows;
    }
    // A stop after some lines keeps the rows already added, and next still shows where the
    // following rows go on.
    result.stopped = read.stopped;
    return result;
}
