#pragma once
// The text form of an estimate (".txt"): CP932, lines ended by CR LF, a caption line of 25
// column names and one line of 25 TAB-separated fields for each row of the detail sheet.
//
// The byte layer (ParseMituText / MituTextBytes) knows nothing of slots and databases; the slot
// layer (LoadMituText / SaveMituText) moves the rows between a file and a working database.
#include "platform/Currency.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

inline constexpr int MituTextFieldCount = 25;
// Logical columns (MituCol) whose standard names make the caption line, in order.
inline constexpr std::array<int, MituTextFieldCount> MituTextColumns = {
    0, 1, 2, 3, 4, 5, 6, 9, 8, 7, 10, 11, 12, 14, 15, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};

struct MituTextRow {
    QString DirectCode;
    QString Number;
    QString Name;
    QString Kikaku;
    Currency Kazu;
    QString Tani;
    Currency Genka;
    Currency Yosan;
    Currency Ritu;
    Currency Tanka;
    Currency Kingaku;
    Currency Arari;
    Currency ArariRitu;
    QString Bikou;
    QString Memo;
    std::array<Currency, 10> Kakari{};
};

namespace MituTextResult {
inline constexpr int16_t Read = 0;
inline constexpr int16_t Reported = -3;
}

// The caption line's names: Kankyo.ColName of MituTextColumns.
QStringList MituTextCaption();
// A number as the text form writes it: " 1234.5", " 0", "-3".
QString MituTextNumber(Currency value);
// A number field as the import reads it: blanks around, a sign, digit grouping and a decimal
// point are accepted (more than four decimals round half to even). False for an empty or
// non-numeric text and for a value out of the Currency range.
bool ParseTextCurrency(QStringView text, Currency &value);

// The file's bytes: the caption line, then one line per row. TAB, CR and LF inside a text are
// written as a blank, so that every row stays one line of 25 fields.
QByteArray MituTextBytes(const QStringList &caption, const std::vector<MituTextRow> &rows);
// The rows of a text file's bytes (the first line is skipped unread). Texts Number, Name,
// Kikaku, Tani and Bikou come right-trimmed, DirectCode and Memo as read. Returns Read, or
// Reported when a number field is empty, not a number or out of range, or the file is empty
// (rows are then left empty; the caller shows the format message).
int16_t ParseMituText(QByteArrayView bytes, std::vector<MituTextRow> &rows);

// The format message of a text file that cannot be read.
QString MituTextFormatMessage();

// Writes the detail sheet of the slot to path (beside it, then renamed over it). Rows are those
// up to the last filled one, the first row always. Errors go to the reporter; true when written.
bool SaveMituText(const QString &path, int16_t slot);
// Builds the rows of the slot (taken, with MituDbPath set) from the text file at path: rows
// as material rows on the lines of sheet 0, then 100 blank rows and the page-carry rows.
// Returns Read or Reported (after the message); on Reported no working database is left.
int16_t LoadMituText(const QString &path, int16_t slot);
