#pragma once
// Open estimates: taking and freeing slots, the working database "qvkMitu<n>.tmp" with its
// table Mitu, and the binding of a sheet's record set.
#include "estimate/documents/MituSlot.h"

#include "core/shared/WholeAttempt.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class ErrorFlow;

// Field numbers of table Mitu in creation order, which is also the column order of SELECT *.
namespace MituFld {
enum : int {
    PageCnt0 = 0,     // PageCnt0-3: 0-3
    Cnt0 = 4,         // Cnt0-3: 4-7
    Kubun = 8,
    KeisanKbn,
    CompRituNo,
    CompKakariNo,
    CompAdd,
    Kijun,
    Print,
    Zero,
    DirectCode,
    Number,
    Name,
    Kikaku,
    Kazu,
    Tani,
    Genka,
    Tanka,
    Ritu,
    Yosan,
    Kingaku,
    Arari,
    ArariRitu,
    Henkou,
    Bikou,
    Memo,
    RituKubun0,       // RituKubun0-4: 32-36
    Kakari0 = RituKubun0 + 5,   // Kakari0-9: 37-46
    Count = Kakari0 + 10
};
}

// The identification text at the start of an estimate file.
inline const QString MituFileMark = QStringLiteral("見積工房かなめまる 見積書ﾌｧｲﾙ");

// The definition of table Mitu: 47 fields, Text fields of the default size.
TableDef MituTableDef();
// The field names of table Mitu in creation order.
const QStringList &MituFieldNames();

// The text cut or blank-padded to the width (how fixed-width fields of the slot are assigned).
QString FixedText(QStringView text, int width);

// The estimate window's load: one slot, free, and one window entry.
void InitMituSlots();

// Takes the lowest free slot, or grows the arrays by one; returns its number.
int16_t GetMituNo();
// Number of taken slots.
int16_t GetMituCount();
// Takes a slot for the file folder + fileName, or -1 when that file is open in another slot
// (compared as canonical absolute paths, so another spelling of the same file counts).
// An empty fileName becomes "見積<n>.qvk". Chooses the slot's working database name.
int16_t NewMituSlot(const QString &folder, QString &fileName);
// The defaults of a slot (cover blank, today's date, totals 0, sheet 0 only, page layout of the
// settings, no rows placed yet).
void ClearMituHead(int16_t slot);
// Creates the working database at path with table Mitu; with fill set it also adds the 100 blank
// rows of a new estimate. Errors go to the reporter; false when the database was not made.
// `created`, when given, receives the new database still open, so that opening it next (SetMituDb)
// hands out the same connection instead of opening the file again.
bool MakeMituDb(int16_t slot, const QString &path, bool fill, Database *created = nullptr);
// Opens the slot's working database for the slot (MituDb).
bool SetMituDb(int16_t slot);
// For a reader: makes and opens the slot's working database and fills it in one transaction,
// the rows `insert` adds and then the page-carry rows. False when any of it failed (the
// reporter has spoken) or `insert` returned false (a file found damaged part-way: nothing is
// reported); the half-made database is then closed and removed, because an estimate that
// could not be read whole is not opened in part. `insert` runs again from its start when the
// user answers a report with Retry. A reader that keeps the highest position it stored on each
// sheet in *highest spares the search of the rows for the page-carry rows.
bool FillNewMituDb(ErrorFlow &flow, int16_t slot, const std::function<bool()> &insert,
                   const std::array<int32_t, SheetCount> *highest = nullptr);
// Opens MituRs(sheet) of the slot: the sheet's rows in position order. Errors go to the
// reporter (false); inside a command's transaction one that ended it is thrown on to the command.
bool OpenMituRs(int16_t slot, int16_t sheet);
// Opens MituRs(sheet) of the slot again after a command was undone and its failure reported:
// asks nothing and throws nothing, for the disk may still refuse even reads. The cursor stays on
// the row it stood on, and the window's grid follows the sheet shown (MituHooks::FollowShownSheet).
// A set that cannot be opened now is marked stale and opened again, as quietly, by
// ReopenStaleMituRs. False when the row the cursor stood on is gone: the cursor then stands on
// the nearest row in front of it (the last row, for a row that lay past the sheet's end).
bool ReopenMituRsQuietly(int16_t slot, int16_t sheet);
// Reads the rows of MituRs(sheet) of the slot again (Requery) and puts its cursor on `cursor`, a
// row the set listed before (or the nearest row in front of it that is still there); the window's
// grid follows the sheet shown. A reading the disk refuses throws, with the set marked stale and its
// cursor on that row of the rows it listed, so that ReopenStaleMituRs opens it again there; the grid
// follows the rows listed then too.
void RequeryMituRs(int16_t slot, int16_t sheet, std::optional<int64_t> cursor);
// Opens again, quietly, the sets of the slot marked stale; every command that reads or writes a
// sheet calls it before it begins. False when a cursor lost its row doing so: the command, which
// would work at the cursor, ends without writing or asking anything, and the user starts again
// from where the grid now shows the cursor.
bool ReopenStaleMituRs(int16_t slot);
// The row id of the row a set's cursor stands on; none on no row (or a row deleted). Reads nothing.
std::optional<int64_t> SheetCursor(const Recordset &set);
// The query of a sheet's rows ("SELECT * FROM Mitu WHERE Cnt<s> > 0 ORDER BY [Cnt<s>] ASC").
QString SheetQuery(int16_t sheet);

// File > New without its window: a slot with a fresh working database of 100 blank rows, open,
// sheet 0 bound. Returns the slot, or -1 when the working database could not be made (the slot
// is then free again). The caption ("見積<n>.qvk") goes to frmDocs(slot).Caption.
int16_t NewMitu();

// Closes the record sets of the built sheets and the working database and frees the slot.
// With deleteWorkingDb the database file is removed too (a failed open leaves nothing behind).
void FreeMituSlot(int16_t slot, bool deleteWorkingDb);

// Values of the current row of a record set over table Mitu by field number; Null reads as 0
// or "" (page-carry rows keep Null rate classes).
int16_t RowInt(const Recordset &rs, int field);
int32_t RowLong(const Recordset &rs, int field);
Currency RowCur(const Recordset &rs, int field);
QString RowText(const Recordset &rs, int field);
// The same rules for one value of a row read otherwise (Database::ForEachRow).
int16_t RowInt(const FieldValue &v);
int32_t RowLong(const FieldValue &v);
Currency RowCur(const FieldValue &v);
QString RowText(const FieldValue &v);

// The folder of the working databases: WinTempPath, or the private temporary folder when that
// global is not set.
QString MituTempFolder();

// Hooks of the window layer (empty in tests and tools).
namespace MituHooks {
// Shows and prepares the window of a new or opened estimate.
inline std::function<void(int16_t slot)> ShowDocument;
// Binds the window's grid of the slot to the shown sheet's set again after its rows were read anew
// (ReopenMituRsQuietly, RequeryMituRs), the set's cursor the current row.
inline std::function<void(int16_t slot)> FollowShownSheet;
// Builds the estimate of the slot from a CAD parts list (csv, prn); a reader's code. The CAD
// import installs it at start-up.
inline std::function<int16_t(const QString &path, int16_t slot)> LoadRookCsv;
}
