/*
 * Reads and writes the tab-separated text form of an estimate's detail sheet. Saving reads sheet 0
 * of the slot's working database into MituTextRow values, turns each into one line of 25 fields
 * and encodes the whole text in CP932. Loading splits the bytes at CR, decodes and parses each
 * line, then adds the rows at successive non-carry positions of a new working database. Numbers
 * travel as text and are parsed exactly into Currency's ten-thousandths through a 128-bit value,
 * with no floating point. ParseMituText and MituTextBytes know no slots, so the slot functions
 * only wrap them with file and database steps.
 */
#include "estimate/documents/mdlMituText.h"

#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/FileSteps.h"
#include "platform/BinaryIO.h"
#include "platform/MsgBox.h"
#include "platform/SjisCodec.h"
#include "platform/VbRuntime.h"

#include <algorithm>
#include <limits>

namespace {

const QString CR = QStringLiteral("\r");
const QString Tab = QStringLiteral("\t");
constexpr int BlankRowsAfterImport = 100;
// Currency counts in ten-thousandths, so a text number is scaled by four decimal places.
constexpr int CurrencyDecimals = 4;
using UInt128 = unsigned __int128;

// ---- numbers ----

struct DecimalText {
    bool negative = false;
    UInt128 units = 0;     // the digits before the point
    QString fraction;                // the digits after it
    // Set by a digit on either side of the point; a text of only a sign, commas or a point has
    // none and is refused.
    bool hasDigit = false;
};

bool readDecimal(QStringView text, DecimalText &d)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        d.negative = text[i++] == u'-';
    // Holding units near 2^80 also keeps scaledMagnitude's multiplication by 10^4 far inside 128
    // bits.
    const UInt128 limit = UInt128(1) << 80;   // far beyond any Currency
    for (; i < text.size() && text[i] != u'.'; ++i) {
        const QChar c = text[i];
        // A comma is skipped only after a digit, so "1,234" reads 1234 while ",5" is refused;
        // commas after the point are refused too.
        if (c == u',' && d.hasDigit)
            continue;
        if (c < u'0' || c > u'9')
            return false;
        d.units = d.units * 10 + unsigned(c.unicode() - u'0');
        d.hasDigit = true;
        if (d.units > limit)
            return false;
    }
    // Only one point is consumed; a second point reaches the fraction loop and is refused as a
    // non-digit.
    if (i < text.size())
        ++i;   // the point
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return false;
        d.fraction += c;
        d.hasDigit = true;
    }
    return d.hasDigit;
}

// Ten-thousandths of the decimal, the rest rounded half to even.
UInt128 scaledMagnitude(const DecimalText &d)
{
    UInt128 raw = d.units;
    // The first four fraction digits are appended, with zeros for missing ones: "12.5" gives units
    // 12 and raw 125000.
    for (int i = 0; i < CurrencyDecimals; ++i)
        raw = raw * 10 + unsigned(i < d.fraction.size() ? d.fraction[i].unicode() - u'0' : 0);
    if (d.fraction.size() <= CurrencyDecimals)
        return raw;
    const QStringView rest = QStringView(d.fraction).mid(CurrencyDecimals);
    const int first = rest[0].unicode() - u'0';
    const bool beyondHalf = std::any_of(rest.begin() + 1, rest.end(), [](QChar c) { return c != u'0'; });
    // Example: "0.00125" keeps raw 12, its rest being exactly 5 and 12 even; "0.00135" becomes 14
    // and "0.001251" becomes 13.
    if (first > 5 || (first == 5 && (beyondHalf || raw % 2 == 1)))
        ++raw;
    return raw;
}

QString blankedText(const QString &text)
{
    QString t = text;
    // Replaced one for one, so a TAB in a text cannot add a field and a CR or LF cannot start a
    // line when read back.
    for (QChar &c : t)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return t;
}

QString rowLine(const MituTextRow &row)
{
    QStringList f;
    // Fields are written in the positions rowOfLine reads back: 1 to 15, then the ten Kakari
    // values as fields 16 to 25.
    f << blankedText(row.DirectCode) << blankedText(row.Number) << blankedText(row.Name)
      << blankedText(row.Kikaku) << MituTextNumber(row.Kazu) << blankedText(row.Tani)
      << MituTextNumber(row.Genka) << MituTextNumber(row.Yosan) << MituTextNumber(row.Ritu)
      << MituTextNumber(row.Tanka) << MituTextNumber(row.Kingaku) << MituTextNumber(row.Arari)
      << MituTextNumber(row.ArariRitu) << blankedText(row.Bikou) << blankedText(row.Memo);
    for (Currency rate : row.Kakari)
        f << MituTextNumber(rate);
    return f.join(Tab);
}

// ---- lines ----

// The bytes of the line at pos, up to a CR or the end; pos moves past the CR and one LF after it.
QByteArrayView takeLine(QByteArrayView bytes, qsizetype &pos)
{
    const qsizetype start = pos;
    qsizetype end = start;
    // Only CR ends a line and an LF is skipped only right after it; splitting raw bytes before
    // decoding holds for CP932, whose second bytes of a double-byte character are never 0x0D.
    while (end < bytes.size() && bytes[end] != '\r')
        ++end;
    pos = end;
    if (pos < bytes.size()) {
        ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
    }
    // A last line without a CR runs to the end of the bytes.
    return bytes.sliced(start, end - start);
}

bool numberField(const QStringList &fields, int n, Currency &value)
{
    // A missing field is parsed as empty text, which ParseTextCurrency refuses, so every line
    // needs all 25 fields.
    return ParseTextCurrency(n <= fields.size() ? QStringView(fields[n - 1]) : QStringView(), value);
}

QString textField(const QStringList &fields, int n)
{
    return n <= fields.size() ? fields[n - 1] : QString();
}

bool rowOfLine(const QString &line, MituTextRow &row)
{
    // Fields after the 25th are ignored.
    const QStringList f = line.split(u'\t');
    row.DirectCode = textField(f, 1);
    row.Number = RTrim(textField(f, 2));
    row.Name = RTrim(textField(f, 3));
    row.Kikaku = RTrim(textField(f, 4));
    row.Tani = RTrim(textField(f, 6));
    row.Bikou = RTrim(textField(f, 14));
    row.Memo = textField(f, 15);
    // The chain stops at the first failing number, leaving later numbers of the row unset; the row
    // is dropped then anyway.
    bool ok = numberField(f, 5, row.Kazu) && numberField(f, 7, row.Genka) && numberField(f, 8, row.Yosan)
        && numberField(f, 9, row.Ritu) && numberField(f, 10, row.Tanka) && numberField(f, 11, row.Kingaku)
        && numberField(f, 12, row.Arari) && numberField(f, 13, row.ArariRitu);
    for (int i = 0; ok && i < 10; ++i)
        ok = numberField(f, 16 + i, row.Kakari[std::size_t(i)]);
    return ok;
}

// ---- slot and working database ----

MituTextRow textRowOf(const Recordset &rs)
{
    MituTextRow row;
    row.DirectCode = RowText(rs, MituFld::DirectCode);
    row.Number = RowText(rs, MituFld::Number);
    row.Name = RowText(rs, MituFld::Name);
    row.Kikaku = RowText(rs, MituFld::Kikaku);
    row.Kazu = RowCur(rs, MituFld::Kazu);
    row.Tani = RowText(rs, MituFld::Tani);
    row.Genka = RowCur(rs, MituFld::Genka);
    row.Yosan = RowCur(rs, MituFld::Yosan);
    row.Ritu = RowCur(rs, MituFld::Ritu);
    row.Tanka = RowCur(rs, MituFld::Tanka);
    row.Kingaku = RowCur(rs, MituFld::Kingaku);
    row.Arari = RowCur(rs, MituFld::Arari);
    row.ArariRitu = RowCur(rs, MituFld::ArariRitu);
    row.Bikou = RowText(rs, MituFld::Bikou);
    row.Memo = RowText(rs, MituFld::Memo);
    for (int i = 0; i < 10; ++i)
        row.Kakari[std::size_t(i)] = RowCur(rs, MituFld::Kakari0 + i);
    return row;
}

// The rows of sheet 0 to export: the first always, then up to the last filled position.
std::vector<MituTextRow> exportRows(const MituSlot &m)
{
    Database db = m.MituDb;
    if (!db.isOpen())
        throw VbError(91, QStringLiteral("SaveMituText"));
    // Only rows with Kubun below 5 count as filled, so trailing blank rows are left out; with
    // none, MAX is NULL and last is 0.
    const FieldValue lastFilled = db.Scalar(QStringLiteral("SELECT MAX(Cnt0) FROM Mitu WHERE Cnt0 > 0 AND Kubun < 5"));
    const int64_t last = lastFilled.isNull() ? 0 : lastFilled.toInt64();
    std::vector<MituTextRow> rows;
    // KeisanKbn limits the exported rows but not the search for the last position above.
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE Cnt0 > 0 AND KeisanKbn < 10") + GetCntOrder(0));
    if (rs.RecordCount() > 0) {
        rs.MoveFirst();
        rows.push_back(textRowOf(rs));
        // Rows come in ascending Cnt0, so the loop stops at the first row past last: with filled
        // rows at positions 2 and 7, every row up to position 7 is written, and with none only the
        // first row.
        for (rs.MoveNext(); !rs.Eof() && RowLong(rs, MituFld::Cnt0) <= last; rs.MoveNext())
            rows.push_back(textRowOf(rs));
    }
    rs.Close();
    return rows;
}

void storeTextRow(Recordset &rs, const MituTextRow &row)
{
    rs.setField(MituFld::DirectCode, row.DirectCode);
    // Each imported row becomes a material row (Buzai), since the text form carries no Kubun.
    rs.setField(MituFld::Kubun, KubunCode::Buzai);
    rs.setField(MituFld::Number, row.Number);
    rs.setField(MituFld::Name, row.Name);
    rs.setField(MituFld::Kikaku, row.Kikaku);
    rs.setField(MituFld::Kazu, row.Kazu);
    rs.setField(MituFld::Tani, row.Tani);
    rs.setField(MituFld::Genka, row.Genka);
    rs.setField(MituFld::Yosan, row.Yosan);
    rs.setField(MituFld::Ritu, row.Ritu);
    rs.setField(MituFld::Tanka, row.Tanka);
    rs.setField(MituFld::Kingaku, row.Kingaku);
    rs.setField(MituFld::Arari, row.Arari);
    rs.setField(MituFld::ArariRitu, row.ArariRitu);
    rs.setField(MituFld::Bikou, row.Bikou);
    rs.setField(MituFld::Memo, row.Memo);
    for (int i = 0; i < 10; ++i)
        rs.setField(MituFld::Kakari0 + i, row.Kakari[std::size_t(i)]);
}

void insertTextRows(int16_t slot, const std::vector<MituTextRow> &rows, const PageLayout &layout)
{
    Recordset rs = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
    int32_t pos = 0;
    for (const MituTextRow &row : rows) {
        // Positions start after 0 and skip carry slots, so no row takes the last line of a page.
        pos = NextLinePosition(pos, layout.F, layout.R);
        rs.AddNew();
        // SetRowCnt with newRow writes the blank-row values, so it must run before storeTextRow or
        // it would overwrite the imported values.
        SetRowCnt(slot, rs, 0, pos, layout.F, layout.R, true);
        storeTextRow(rs, row);
        rs.Update();
    }
    for (int i = 0; i < BlankRowsAfterImport; ++i) {
        pos = NextLinePosition(pos, layout.F, layout.R);
        rs.AddNew();
        SetRowCnt(slot, rs, 0, pos, layout.F, layout.R, true);
        rs.Update();
    }
    rs.Close();
}

} // namespace

QStringList MituTextCaption()
{
    QStringList names;
    for (int col : MituTextColumns)
        names << Kankyo.ColName[std::size_t(col)];
    return names;
}

QString MituTextNumber(Currency value)
{
    // A non-negative value gets a blank where a negative one has its minus sign: 5 gives " 5", -3
    // gives "-3".
    return value < Currency() ? value.toString() : QStringLiteral(" ") + value.toString();
}

bool ParseTextCurrency(QStringView text, Currency &value)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only blanks are trimmed; any other character around the number reaches readDecimal and is
    // refused.
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    DecimalText d;
    if (!readDecimal(text.sliced(begin, end - begin), d))
        return false;
    const UInt128 raw = scaledMagnitude(d);
    const UInt128 maxPositive = UInt128(std::numeric_limits<int64_t>::max());
    // A negative value may be one unit larger: -922337203685477.5808 (raw 2^63) is accepted, the
    // same value positive is refused.
    if (raw > maxPositive + (d.negative ? 1 : 0))
        return false;
    // Negating in 128 bits before narrowing turns raw 2^63 into the lowest int64 without overflow.
    value = Currency::fromRaw(d.negative ? int64_t(-static_cast<__int128>(raw)) : int64_t(raw));
    return true;
}

QByteArray MituTextBytes(const QStringList &caption, const std::vector<MituTextRow> &rows)
{
    // Every line, the last one too, ends in CR LF, and the whole text is encoded at once.
    QString text = caption.join(Tab) + QStringLiteral("\r\n");
    for (const MituTextRow &row : rows)
        text += rowLine(row) + QStringLiteral("\r\n");
    return SjisCodec::encode(text);
}

int16_t ParseMituText(QByteArrayView bytes, std::vector<MituTextRow> &rows)
{
    rows.clear();
    // An empty file counts as a format error, not as an estimate of no rows.
    if (bytes.isEmpty())
        return MituTextResult::Reported;
    qsizetype pos = 0;
    takeLine(bytes, pos);   // the caption line is not checked
    std::vector<MituTextRow> read;
    // Reading stops when fewer than two bytes remain, so after a final CR LF (0 left) the parse
    // ends, and a single trailing byte is ignored.
    while (bytes.size() - pos >= 2) {
        MituTextRow row;
        // The first bad line ends the parse and the rows read before it are dropped.
        if (!rowOfLine(SjisCodec::decode(takeLine(bytes, pos)), row))
            return MituTextResult::Reported;
        read.push_back(std::move(row));
    }
    rows = std::move(read);
    return MituTextResult::Read;
}

QString MituTextFormatMessage()
{
    return QStringLiteral("テキストファイルの形式が不正です。") + CR + CR
        + QStringLiteral("かなめまるのファイルか確認してください。") + CR
        + QStringLiteral("また、文字の順番や形式などが違っている可能性があるます。") + CR
        + QStringLiteral("詳しくは、マニュアルもしくは、「ReadMe.Wri」をご覧ください。");
}

bool SaveMituText(const QString &path, int16_t slot)
{
    ErrorFlow flow;
    // exportRows runs first; its rows then go to MituTextBytes with the column names of the
    // settings at the time of saving.
    return SaveFileSteps(
        flow, path, [&] { return exportRows(MituSlots(slot)); },
        [](const std::vector<MituTextRow> &rows) { return MituTextBytes(MituTextCaption(), rows); });
}

int16_t LoadMituText(const QString &path, int16_t slot)
{
    ErrorFlow flow;
    const std::optional<QByteArray> bytes = ReadFileStep(flow, path);
    if (!bytes)
        return MituTextResult::Reported;
    std::vector<MituTextRow> rows;
    if (ParseMituText(*bytes, rows) != MituTextResult::Read) {
        MsgBox(MituTextFormatMessage(), Vb::Critical);
        return MituTextResult::Reported;
    }
    const PageLayout layout = SettingsPageLayout();
    MituSlot &m = MituSlots(slot);
    // The slot keeps the settings' layout as its PageGyou, and insertTextRows gets the same
    // layout, so the stored positions match it.
    m.PageGyou = {int16_t(layout.F), int16_t(layout.R)};
    m.SheetNo = 0;
    // The insertion runs inside FillNewMituDb; its lambda always returns true, so a failure there
    // does not come from its return value.
    if (!FillNewMituDb(flow, slot, [&] {
            insertTextRows(slot, rows, layout);
            return true;
        }))
        return MituTextResult::Reported;
    return MituTextResult::Read;
}
