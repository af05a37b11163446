#pragma once
// The designer toolbar apart from any widget: its 31 entries in order and the command each
// button key runs. The window builds its toolbar from the table and dispatches through
// PrnToolCommandOf, so the order the enabling counts positions by lives in one place.
#include <QString>

#include <span>

enum class PrnToolStyle {
    Plain,
    Check,         // stays pressed until clicked again
    Group,         // one of a run of adjacent group buttons pressed at a time
    Separator,
    Placeholder,   // an empty gap the three boxes are laid over
};

struct PrnToolEntry {
    const char *key;       // UTF-8; "" for a separator
    const char *image;     // key in the image list "imglPForm"; "" for none
    const char *caption;
    const char *toolTip;   // also the button's description
    PrnToolStyle style;
};

// The entries in toolbar order (place 1 is the first).
std::span<const PrnToolEntry> PrnToolBarEntries();

// The image list of the designer toolbar.
inline constexpr const char *PrnToolImageList = "imglPForm";
// The gap of the font, size and zoom boxes: its key and width.
inline constexpr const char *PrnToolBoxGapKey = "cboFont";
inline constexpr int PrnToolBoxGapTwips = 2000;

// The places (from 1) the selection enables: the text styles, colours and text alignment,
// and the size and position alignment of two items or more.
inline constexpr int PrnToolStyleFirst = 10;
inline constexpr int PrnToolStyleLast = 21;
inline constexpr int PrnToolMultiFirst = 22;
inline constexpr int PrnToolMultiLast = 30;

// What a click on a toolbar button runs; None for a key that has no command.
enum class PrnToolCommand {
    None,
    Paper,       // the paper dialog
    Grid,        // the grid shown or hidden as the button is now
    Insert,      // the text-insert dialog
    Line,        // a new line
    Sensyu,      // the width dialog for the selected lines
    Box,         // a new picture
    FontStile,   // the button's style on the selected objects
    Kakomi,      // the width dialog for the frames of the selected objects
    Color,       // the colour dialog for the selected objects
    Align,       // the size or place alignment of the key (PrnAlignOfKey)
};
PrnToolCommand PrnToolCommandOf(const QString &key);

// The three alignment buttons of the text, one pressed at a time.
bool IsPrnAlignGroupKey(const QString &key);
