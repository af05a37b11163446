#pragma once
// The row commands of an estimate on the selected rows of its current sheet: copy and cut
// (rows to the clipboard as text), delete, clear, and insert (blank rows, clipboard rows or the
// rows of a hand-over file). Every page keeps its page-carry row at its end; only the current
// sheet's positions change, so the summary sheets keep what the last summary run built.
//
// The selection is given as the sheet positions of the selected rows, in the order they were
// selected; a position without a row (or one of a page-carry row) changes nothing. Each
// operation runs as one attempt in one transaction of the working database (RunWholeAttempt):
// a run-time error, also one that made the engine end the transaction (a full disk, a failed
// write), undoes the whole operation and is reported once; 再試行 runs the operation again from
// the state before it, any other answer leaves the estimate as it was. Afterwards the
// slot's record set of the sheet is opened anew when it was open; the window then re-binds its
// grid, refreshes the edit commands, recalculates when `recalculate` says so and restores the
// grid position. An operation that changed rows marks the estimate changed (SaveFlg 0).
#include <QString>

#include <cstdint>
#include <vector>

struct MituRowOpResult {
    int16_t sheet = -1;          // the sheet worked on; -1 when nothing could be done
    bool committed = false;      // the operation's transaction was written
    int changedRows = 0;         // rows deleted, cleared or inserted
    int32_t insertedAt = 0;      // insertion: the first position of the inserted rows (S)
    int32_t movedTo = 0;         // insertion: where the rows that were at S and after now start
    bool sourceStopped = false;  // insertion: the paste stopped on a line or the hand-over failed
    int32_t sourceCode = 0;      // insertion from a hand-over file: GetUkewatasi's result
    bool recalculate = false;    // the window recalculates with CompMitu(false) (KeisanTiming not 2)
};

struct MituCopyResult {
    QString text;                // what went to the clipboard
    bool taken = false;          // the clipboard holds exactly that text
    MituRowOpResult cut;         // the delete of a cut (nothing when the clipboard refused)
    bool recalculate = false;
};

namespace MituInsertMode {
inline constexpr int16_t Blank = 1;       // as many blank rows as rows are selected
inline constexpr int16_t Clipboard = 2;   // the rows of a clipboard text
inline constexpr int16_t Ukewatasi = 3;   // the rows of a hand-over file
}

// The positions on the sheet of the rows with these bookmarks (the window's selected rows of
// MituRs(sheet)), in the order given, read through the sheet's set: a read the disk refuses is
// thrown to the command, which reports it, never taken for a row without a position.
std::vector<int32_t> SelectedRowPositions(int16_t slot, int16_t sheet, const QList<int64_t> &bookmarks);

// 1 copy, 2 cut: the text of the rows (ClipCopyMitu) goes to the system clipboard; a cut then
// deletes the rows, unless the clipboard did not take the text. A copy leaves SaveFlg alone.
MituCopyResult EditCopyMitu(int16_t slot, int16_t mode, const std::vector<int32_t> &positions);

// Deletes the rows: a row that also stands on another sheet only leaves this one; the rows
// behind close up from position 1, stepping over page-carry slots.
MituRowOpResult EditDeleteMitu(int16_t slot, const std::vector<int32_t> &positions);

// Makes the rows blank rows in place: a row that also stands on another sheet leaves this one,
// with a new blank row in its place.
MituRowOpResult EditClearMitu(int16_t slot, const std::vector<int32_t> &positions);

// Inserts in front of the smallest selected position S (with no selection for modes 2 and 3:
// currentPosition, the grid's current row): mode 1 as many blank rows as positions are given,
// mode 2 the rows of the clipboard text `source`, mode 3 the rows of the hand-over file at path
// `source`. The rows from S on follow the inserted ones in their order. When the source stops
// early the rows it added stay and the moved rows follow them; a paste that stops shows
// MituPasteTypeMessage, a hand-over file that cannot be read its own message. Mode 3 works on
// sheet 0 while the cover is shown.
MituRowOpResult EditInsertMitu(int16_t slot, int16_t mode, const std::vector<int32_t> &positions,
                               int32_t currentPosition, const QString &source);
