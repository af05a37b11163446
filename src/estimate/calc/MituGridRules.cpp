/*
 * Small rules of the estimate grid: moving the cursor off page-carry rows, placing the unit picker
 * below its cell, and deciding when an automatic backup is due.
 */
#include "estimate/calc/MituGridRules.h"

#include "core/mdlKankyo.h"
#include "estimate/documents/mdlMituRow.h"

namespace {

namespace Key {
constexpr int Enter = 13;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
}

// One row on in the key's direction, or 0 for a key that has none.
int32_t stepOfKey(int lastKey)
{
    switch (lastKey) {
    case Key::Right:
    case Key::Down:
    case Key::Enter:
    case Key::PageDown: return 1;
    case Key::Left:
    case Key::Up:
    case Key::PageUp: return -1;
    default: return 0;
    }
}

constexpr int64_t MsPerMinute = 60 * 1000;

} // namespace

MituCursorSettle SettleMituCursor(int32_t from, int32_t landed, MituMoveCause cause, int lastKey, int F, int R)
{
    if (!IsCarrySlot(landed, F, R))
        return {landed, false};
    switch (cause) {
    case MituMoveCause::Click: return from > 0 ? MituCursorSettle{from, true} : MituCursorSettle{landed, true};
    // A key that lands on a carry row moves one more row in its direction, e.g. Down landing on
    // row 8 gives 9; a key with no direction leaves it there.
    case MituMoveCause::Key: return {landed + stepOfKey(lastKey), false};
    default: return {landed, false};
    }
}

TaniPickerPlace PlaceMituTaniPicker(const TaniPickerGeometry &g)
{
    return PlaceTaniPicker(g, TaniPickerFallback::Below);
}

bool AutoBackupDue(const JisyaData &jisya, int64_t elapsedMs)
{
    // AutoSaveTime counts minutes, so 5 makes a backup due only after more than 300000 ms.
    return jisya.AutoSave && elapsedMs > int64_t(jisya.AutoSaveTime) * MsPerMinute;
}
