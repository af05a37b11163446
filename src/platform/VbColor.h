#pragma once
// Colours as the program's code passes them: a colour number blue × 65536 + green × 256 + red,
// or a system colour (0x80000000 + the index of a colour of the desktop's scheme), which
// follows the palette of the running desktop.
#include <QColor>

#include <cstdint>

namespace VbColor {
inline constexpr uint32_t ButtonFace = 0x8000000F;
inline constexpr uint32_t ButtonShadow = 0x80000010;
inline constexpr uint32_t ButtonText = 0x80000012;
inline constexpr uint32_t Highlight = 0x8000000D;
inline constexpr uint32_t HighlightText = 0x8000000E;
inline constexpr uint32_t InactiveBorder = 0x8000000B;
inline constexpr uint32_t WindowBackground = 0x80000005;
inline constexpr uint32_t WindowText = 0x80000008;

constexpr bool isSystem(uint32_t number) { return (number & 0x80000000u) != 0; }
constexpr uint32_t fromRgb(int red, int green, int blue)
{
    return uint32_t(blue & 0xFF) << 16 | uint32_t(green & 0xFF) << 8 | uint32_t(red & 0xFF);
}

// The colour a number stands for now (system colours from the application's palette).
QColor toQColor(uint32_t number);
// The colour number of an opaque colour.
uint32_t fromQColor(const QColor &colour);
}
