/*
 * Reads and writes hand-over files and moves their rows out of and into a slot's sheet. A file is
 * a 40-character mark, a version number and fixed-width records; version 100 has narrower Name and
 * Kikaku fields, and Kijun appears only from 102. PutUkewatasi collects a sheet's rows through
 * sheetRecords and passes them to SaveFileSteps. GetUkewatasi reads and parses the file, shows a
 * message box for a bad result, and inserts the rows with addRecords inside one RunWholeAttempt.
 */
#include "estimate/documents/mdlUkewatasi.h"

#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"

#include "core/shared/ErrorMsg.h"
#include "core/shared/FileSteps.h"
#include "platform/BinaryIO.h"
#include "platform/Dao.h"
#include "platform/MsgBox.h"
#include "platform/VbRuntime.h"

#include <limits>

#ifndef TAMARO_VERSION
// Used only when the build defines no version; the text appears in the TooNew message.
#define TAMARO_VERSION "1.0.0"
#endif

namespace {

// The line break placed between message lines.
const QString CR = QStringLiteral("\r");

namespace Width {
// The widths are in characters, as passed to readFixedText and writeFixedText.
constexpr int Mark = 40;
constexpr int OldName = 40;   // Name and Kikaku of version 100
constexpr int Name = 100;
constexpr int Tani = 10;
constexpr int Bikou = 100;
}

UkewatasiRow readRecord(BinaryReader &in, int16_t version)
{
    // Writing always uses the 100-character width of version 102.
    const int nameWidth = version == 100 ? Width::OldName : Width::Name;
    UkewatasiRow row;
    row.Kubun = in.readInt16();
    row.KeisanKbn = in.readInt16();
    row.Name = RTrim(in.readFixedText(nameWidth));
    row.Kikaku = RTrim(in.readFixedText(nameWidth));
    row.Kazu = in.readCurrency();
    row.Tani = RTrim(in.readFixedText(Width::Tani));
    row.Tanka = in.readCurrency();
    row.Kingaku = in.readCurrency();
    row.Bikou = RTrim(in.readFixedText(Width::Bikou));
    // Rows from older versions keep the default Kijun of 0.
    if (version >= 102)
        row.Kijun = in.readInt16();
    return row;
}

bool recordFits(const UkewatasiRow &row)
{
    // A single row with an invalid row kind or a calculation kind that cannot be stored makes the
    // whole file Damaged.
    return KubunCode::isValid(row.Kubun) && KeisanKbnCode::isStorable(row.KeisanKbn);
}

void writeRecord(BinaryWriter &out, const UkewatasiRow &row)
{
    out.writeInt16(row.Kubun);
    out.writeInt16(row.KeisanKbn);
    out.writeFixedText(row.Name, Width::Name);
    out.writeFixedText(row.Kikaku, Width::Name);
    out.writeCurrency(row.Kazu);
    out.writeFixedText(row.Tani, Width::Tani);
    out.writeCurrency(row.Tanka);
    out.writeCurrency(row.Kingaku);
    out.writeFixedText(row.Bikou, Width::Bikou);
    out.writeInt16(row.Kijun);
}

QString programVersion()
{
    return QStringLiteral(TAMARO_VERSION);
}

int32_t positionAt(int64_t value)
{
    // A position beyond int32 raises Overflow rather than wrapping.
    if (value > std::numeric_limits<int32_t>::max())
        throw VbError(VbErr::Overflow);
    return int32_t(value);
}

// ---- slot and working database ----

UkewatasiRow recordOf(const Recordset &rs)
{
    UkewatasiRow row;
    row.Kubun = RowInt(rs, MituFld::Kubun);
    row.KeisanKbn = RowInt(rs, MituFld::KeisanKbn);
    row.Name = RowText(rs, MituFld::Name);
    row.Kikaku = RowText(rs, MituFld::Kikaku);
    row.Kazu = RowCur(rs, MituFld::Kazu);
    row.Tani = RowText(rs, MituFld::Tani);
    row.Tanka = RowCur(rs, MituFld::Tanka);
    row.Kingaku = RowCur(rs, MituFld::Kingaku);
    row.Bikou = RowText(rs, MituFld::Bikou);
    row.Kijun = RowInt(rs, MituFld::Kijun);
    return row;
}

// A refused read of the last position throws: counted as 0 it would write a file of no rows
// over a good one, as if the save had succeeded.
std::vector<UkewatasiRow> sheetRecords(int16_t slot, int16_t sheet)
{
    const int32_t last = GetLastCntOrThrow(slot, sheet);
    std::vector<UkewatasiRow> records;
    Recordset rs = MituSlots(slot).MituDb.OpenRecordset(SheetQuery(sheet));
    if (rs.RecordCount() > 0) {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            // Rows whose calculation kind is KeisanKbnCode::Carry or above are left out of the
            // file.
            if (RowInt(rs, MituFld::KeisanKbn) >= KeisanKbnCode::Carry)
                continue;
            // The first row past the last filled position ends the loop, so the trailing blank
            // rows are not written.
            if (RowLong(rs, MituFld::Cnt0 + sheet) > last)
                break;
            records.push_back(recordOf(rs));
        }
    }
    rs.Close();
    return records;
}

void storeRecord(Recordset &rs, const UkewatasiRow &row)
{
    rs.setField(MituFld::Kubun, row.Kubun);
    rs.setField(MituFld::KeisanKbn, row.KeisanKbn);
    rs.setField(MituFld::Name, row.Name);
    rs.setField(MituFld::Kikaku, row.Kikaku);
    rs.setField(MituFld::Kazu, row.Kazu);
    rs.setField(MituFld::Tani, row.Tani);
    rs.setField(MituFld::Genka, row.Tanka);
    rs.setField(MituFld::Yosan, row.Kingaku);
    rs.setField(MituFld::Kijun, row.Kijun);
    rs.setField(MituFld::Bikou, row.Bikou);
}

// Adds the rows from `position` on; returns 1 + the positions used.
int32_t addRecords(int16_t slot, Recordset &rs, int32_t position, const std::vector<UkewatasiRow> &rows)
{
    const int16_t sheet = UkewatasiSheet(slot);
    const PageLayout layout = SlotPageLayout(slot);
    // n is 1 plus the positions used so far. Example: position 10, three rows and a carry slot at
    // 12 place rows at 10 and 11; the third row is first set to 12, then moved on to 13. The
    // function returns 5.
    int32_t n = 1;
    for (const UkewatasiRow &row : rows) {
        rs.AddNew();
        int32_t at = 0;
        do {
            at = positionAt(int64_t(position) + n - 1);
            SetRowCnt(slot, rs, sheet, at, layout.F, layout.R, true);
            ++n;
        } while (IsCarrySlot(at, layout.F, layout.R));
        storeRecord(rs, row);
        rs.Update();
    }
    return n;
}

} // namespace

int16_t ParseUkewatasi(QByteArrayView bytes, std::vector<UkewatasiRow> &rows)
{
    rows.clear();
    BinaryReader in(bytes);
    int16_t version = 0;
    try {
        // A file too short for the mark and version counts as not a hand-over file rather than as
        // damaged.
        if (RTrim(in.readFixedText(Width::Mark)) != UkewatasiMark)
            return UkewatasiResult::NotUkewatasi;
        version = in.readInt16();
    } catch (const TruncatedData &) {
        return UkewatasiResult::NotUkewatasi;
    }
    if (version > UkewatasiVersion)
        return UkewatasiResult::TooNew;
    std::vector<UkewatasiRow> read;
    try {
        // Records follow while at least two bytes remain: a single byte after the last record
        // (an end-of-file mark some tools add) is no record.
        while (in.remaining() >= 2) {
            read.push_back(readRecord(in, version));
            // Stops at the first row that does not fit; rows stays empty.
            if (!recordFits(read.back()))
                return UkewatasiResult::Damaged;
        }
    } catch (const TruncatedData &) {
        return UkewatasiResult::Damaged;
    }
    // rows is filled only on success, so the caller never sees a partial list.
    rows = std::move(read);
    return UkewatasiResult::Read;
}

QByteArray UkewatasiBytes(const std::vector<UkewatasiRow> &rows)
{
    BinaryWriter out;
    out.writeFixedText(UkewatasiMark, Width::Mark);
    // Always the current version, so every record is written at full width and includes Kijun.
    out.writeInt16(UkewatasiVersion);
    for (const UkewatasiRow &row : rows)
        writeRecord(out, row);
    return out.data();
}

QString UkewatasiMessage(int16_t code)
{
    switch (code) {
    case UkewatasiResult::NotUkewatasi:
        return QStringLiteral("見積工房かなめまるの受渡しファイルではありません。") + CR;
    case UkewatasiResult::TooNew:
        return QStringLiteral("このバージョンの受渡しデータは読込めません。") + CR + CR + QStringLiteral("本バージョンは、")
            + programVersion() + QStringLiteral(" です。このバージョン用のファイルをご使用ください。");
    case UkewatasiResult::Damaged:
        return QStringLiteral("受渡しファイルの形式が不正です。") + CR + CR
            + QStringLiteral("かなめまるのファイルか確認してください。");
    default:
        return {};
    }
}

int16_t UkewatasiSheet(int16_t slot)
{
    const int16_t sheet = MituSlots(slot).SheetNo;
    // A SheetNo outside 0 to SheetCount - 1 falls back to sheet 0.
    return sheet >= 0 && sheet < SheetCount ? sheet : int16_t(0);
}

bool PutUkewatasi(const QString &path, int16_t slot)
{
    ErrorFlow flow;
    return SaveFileSteps(
        flow, path, [&] { return sheetRecords(slot, UkewatasiSheet(slot)); },
        [](const std::vector<UkewatasiRow> &records) { return UkewatasiBytes(records); });
}

int32_t GetUkewatasi(int16_t slot, Recordset &rs, int32_t position, const QString &path)
{
    ErrorFlow flow;
    const std::optional<QByteArray> bytes = ReadFileStep(flow, path);
    // A failed read returns Damaged without this function's own message box.
    if (!bytes)
        return UkewatasiResult::Damaged;
    std::vector<UkewatasiRow> rows;
    const int16_t parsed = ParseUkewatasi(*bytes, rows);
    if (parsed != UkewatasiResult::Read) {
        MsgBox(UkewatasiMessage(parsed), Vb::Critical);
        return parsed;
    }
    // Inside a row command's attempt a failure of the insertion is that attempt's to report.
    int32_t used = 0;
    const bool added = RunWholeAttempt(MituSlots(slot).MituDb, flow, [&](ErrorFlow &) {
        used = addRecords(slot, rs, position, rows);
        return true;
    });
    // A completed attempt returns at least 1 (1 for a file with no rows); an abandoned one returns
    // Damaged.
    return added && used > 0 ? used : int32_t(UkewatasiResult::Damaged);
}
