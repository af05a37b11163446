/*
 * Turns colour numbers into QColors and back. A number with the top bit set takes a colour of the
 * application's current palette by its low byte; any other number keeps red in the low byte, then
 * green, then blue. Alpha is dropped.
 */
#include "platform/VbColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace VbColor {

namespace {

QColor systemColour(uint32_t index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 0x05: return palette.color(QPalette::Active, QPalette::Base);
    case 0x08: return palette.color(QPalette::Active, QPalette::Text);
    // No palette role matches this one, so it uses the inactive window colour with its brightness
    // divided by 1.08.
    case 0x0B: return palette.color(QPalette::Inactive, QPalette::Window).darker(108);
    case 0x0D: return palette.color(QPalette::Active, QPalette::Highlight);
    case 0x0E: return palette.color(QPalette::Active, QPalette::HighlightedText);
    case 0x0F: return palette.color(QPalette::Active, QPalette::Button);
    case 0x10: return palette.color(QPalette::Active, QPalette::Mid);
    case 0x12: return palette.color(QPalette::Active, QPalette::ButtonText);
    // Indexes not listed get the window background.
    default: return palette.color(QPalette::Active, QPalette::Window);
    }
}

} // namespace

QColor toQColor(uint32_t number)
{
    if (isSystem(number))
        return systemColour(number & 0xFF);
    return QColor(int(number & 0xFF), int(number >> 8 & 0xFF), int(number >> 16 & 0xFF));
}

uint32_t fromQColor(const QColor &colour)
{
    return fromRgb(colour.red(), colour.green(), colour.blue());
}

} // namespace VbColor
