#pragma once
// Where the unit picker opens over the material grid's unit column: below or above the
// current row, with as many rows of unit buttons (1 to 5) as fit on that side. All measures
// are twips in the window's coordinates.
#include <cstdint>

struct TaniPickerGeometry {
    float gridLeft = 0;
    float gridTop = 0;
    float gridWidth = 0;
    float gridHeight = 0;
    float rowTop = 0;        // top of the current visible row within the grid
    float rowHeight = 0;
    float columnLeft = 0;    // the unit column within the grid
    float columnWidth = 0;
    float pickerWidth = 4575;
};

struct TaniPickerPlace {
    int16_t rows = 0;        // MaxRow, 1 to 5
    bool above = false;
    float top = 0;
    float left = 0;
    float height = 0;        // TaniHeight(rows)

    bool operator==(const TaniPickerPlace &) const = default;
};

// Where the picker opens when not even one row of buttons fits on either side: with one row,
// on the side with more room or always below the row.
enum class TaniPickerFallback : uint8_t { RoomierSide, Below };

// The side with more rows that fit (ties below); the picker's right edge kept within the grid
// by lining it up with the column's right edge. When not even one row fits on either side, one
// row opens where `fallback` says.
TaniPickerPlace PlaceTaniPicker(const TaniPickerGeometry &g, TaniPickerFallback fallback = TaniPickerFallback::RoomierSide);
