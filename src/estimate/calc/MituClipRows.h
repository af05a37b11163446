#pragma once
// Estimate rows as clipboard text: one line a row, 38 TAB-separated values, CR LF after every
// line (the last one too), no heading, quoting or escaping, so that a text editor or a
// spreadsheet takes the rows as they are. Positions, page texts and Henkou are not carried: a
// pasted row stands where it is pasted, on the current sheet only.
//
// Copy reads rows of the working database and gives the text; paste reads a text and adds rows.
// The window puts the text on the system clipboard and shows the messages.
#include "platform/Dao.h"

#include <QString>

#include <cstdint>
#include <vector>

inline constexpr int MituClipFieldCount = 38;
inline const QString MituClipLineEnd = QStringLiteral("\r\n");
inline const QString MituClipSeparator = QStringLiteral("\t");

// The message shown when a paste stops on a line it cannot take (stop icon, OK, the
// application title).
inline const QString MituPasteTypeMessage = QStringLiteral("データの領域の型が違うため貼り付けできません。") + QChar(u'\r');

// How a value of a line is written and read.
enum class MituClipKind : uint8_t { Text, Money, Int16, Int32 };
struct MituClipField {
    int field;          // MituFld number of table Mitu
    MituClipKind kind;
    int width;          // characters a pasted text keeps (Text only)
    bool dropLineEnd;   // copy leaves out one trailing CR LF (Name, Kikaku, Tani)
};
// The 38 values of a line in their order.
const std::vector<MituClipField> &MituClipFields();

// --- Copy ------------------------------------------------------------------------------------

// The line (without its CR LF) of a row of table Mitu (its values by field number). A TAB, CR
// or LF inside a text becomes a blank, so that no text can split its line; a Null gives "" or 0.
QString MituClipLine(const std::vector<FieldValue> &row);

// The text of the rows at the positions (in the order given, as they were selected) of the
// slot's current sheet, every line followed by CR LF. A position without a row is left out; no
// position, or the cover shown, gives "". The selected rows are read by one query, however long
// the sheet. Errors go to the reporter ("" then).
QString ClipCopyMitu(int16_t slot, const std::vector<int32_t> &positions);

// --- Paste -----------------------------------------------------------------------------------

// The values one line gives: present[i] tells whether the line has field i (a short line lacks
// its last fields; they keep the blank-row values).
struct MituClipRow {
    std::vector<FieldValue> values;
    int present = 0;   // the number of leading fields the line has
};

struct MituClipRead {
    std::vector<MituClipRow> rows;   // the lines before the first one that cannot be taken
    bool stopped = false;            // such a line was found; the reading ended there
};

// Reads the lines of a text: only lines ending in CR LF count (a text without one gives none).
// Texts are cut to their width and lose trailing blanks (leading ones stay); values past the
// 38th are ignored. A line stops the reading when a number field holds an empty text, no
// number, or a number too large for its field, or when its Kubun is not 0-4 or 9, its
// KeisanKbn not 0-9, its CompRituNo not 0-5 or its CompKakariNo not 0-9.
MituClipRead ReadMituClipText(const QString &text);

struct MituPasteResult {
    // 1 + the positions used from start on (page-carry slots stepped over included): the
    // rows that follow the pasted ones go on at start + next − 1, also after a stop.
    int32_t next = 1;
    int pastedRows = 0;
    bool stopped = false;   // a line could not be taken (the caller shows MituPasteTypeMessage)
};

// Adds one row per line of the text through rows (an updatable set over table Mitu of the
// slot's working database) at the positions from start on of the slot's current sheet,
// stepping over page-carry slots: the row stands on that sheet only, with the blank-row values
// in every field the line lacks. Run-time errors are thrown to the caller, which runs the
// paste inside its transaction.
MituPasteResult ClipPasteMitu(int16_t slot, Recordset &rows, const QString &text, int32_t start);
