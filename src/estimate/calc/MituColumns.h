#pragma once
// The estimate grid's columns: 16 internal columns (grid columns 0-15), then the 31 user columns
// in the display order of the settings (Kankyo.ColOrder: per logical column its place among the
// user columns counted from 1, negative when hidden). These conversions read the settings at
// each call.
#include <cstdint>

// The logical column shown at display position p (0-30); 0 when no column has that place.
int16_t PosToColNo(int16_t position);
// The grid column of logical column id (hidden or not); an id outside 0-30 throws VbError(9).
int16_t ColNoToGridCol(int16_t id);
// The logical column of grid column c; internal columns and columns beyond the grid give 0.
int16_t GridColToColNo(int16_t gridColumn);
