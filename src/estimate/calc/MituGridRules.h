#pragma once
// Rules of the estimate grid's cursor and of what it opens, decided from plain values: where the
// cursor settles when a move ends on a page-carry row, where the unit picker opens over the
// estimate grid or the material pane, and when the automatic backup is due.
#include "masters/TaniPickerPlace.h"

#include <cstdint>

struct JisyaData;

// How the cursor was moved (the document window's MoveFlg).
enum class MituMoveCause : uint8_t { Other = 0, Click = 1, Key = 2 };

// Where the cursor settles after a move from position `from` to position `landed` on a sheet
// paged with F rows on the first page and R on later ones. A page-carry row takes no cursor:
// a key moves on past it in its own direction (Right, Down, Enter, Page Down forward; Left, Up,
// Page Up back; any other key leaves it there), a click goes back to the row it came from with
// a beep.
struct MituCursorSettle {
    int32_t position = 0;
    bool beep = false;

    bool operator==(const MituCursorSettle &) const = default;
};
MituCursorSettle SettleMituCursor(int32_t from, int32_t landed, MituMoveCause cause, int lastKey, int F, int R);

// The unit picker over the estimate grid's 単位 column or the material pane's: the side where
// more rows of buttons fit, and one row below the current row when none fits on either side
// (a picker without a row cannot page).
TaniPickerPlace PlaceMituTaniPicker(const TaniPickerGeometry &g);

// True when the automatic backup is due: Jisya.AutoSave is on and more than AutoSaveTime minutes
// have passed since the window was loaded or last backed up. The time passed comes from a
// monotonic clock, so the backup keeps coming across midnight and clock changes.
bool AutoBackupDue(const JisyaData &jisya, int64_t elapsedMs);
