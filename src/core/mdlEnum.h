#pragma once
// The common look of the estimate grid and the material grid: how one column is set up from
// an entry of the column table (or from the fixed description of an internal column), and how
// a row is coloured by its level and its calculation kind.
//
// Both are worked out here as plain descriptions; the grid binding applies them to its grid.
#include <QString>

#include <cstdint>

#include <optional>

class DbGridColumn;
class VbError;

// Colour numbers as the stored settings write them: blue × 65536 + green × 256 + red. A number
// with the top bit set names a colour of the desktop's scheme instead (its low byte says which).
namespace GridColour {
inline constexpr int32_t Blue = 0xFF0000;
inline constexpr int32_t Red = 0x0000FF;
inline constexpr int32_t DaiBack = 0xFFFFBF;     // 大科目 rows
inline constexpr int32_t TyuuBack = 0xDFFFDF;    // 中科目 rows
inline constexpr int32_t SyouBack = 0xFFEAFF;    // 小科目 rows
inline constexpr int32_t SystemInactiveBorder = int32_t(0x8000000B);
inline constexpr int32_t SystemButtonFace = int32_t(0x8000000F);
}

// Divider line drawn right of a column.
namespace ColumnDivider {
inline constexpr int16_t ForeColourLine = 5;   // a line in the column's text colour
inline constexpr int16_t LightGrey = 6;
}

// Number-format kinds of the column table.
namespace ColumnNumberKind {
inline constexpr int16_t Text = 0;
inline constexpr int16_t Separated = 1;          // thousands separators, "-"
inline constexpr int16_t SeparatedTriangle = 2;  // thousands separators, "▲"
inline constexpr int16_t Plain = 3;              // no separators, "-"
}

enum class ColumnAlignment : uint8_t { Unchanged, Centre, Right };
// How a cell presents its value: as text, as a drop-down list (units) or as a picture that a
// click turns over (rate-class marks: True bitmap 151, False bitmap 150).
enum class ColumnPresentation : uint8_t { Normal, DropDown, RateClassPictures };

inline constexpr int RateClassTruePicture = 151;
inline constexpr int RateClassFalsePicture = 150;

// What setting up one column does, in the order the binding applies it: width, caption,
// field; a column to be shown is hidden first and shown again after the divider and the
// resizing are set (so it never paints half set up); then format, alignment, the special
// cells, input length and text colour. "Leave" values keep the grid column's own setting.
struct GridColumnSetup {
    float width = 0;                  // twips
    QString caption;
    QString field;
    int16_t divider = ColumnDivider::LightGrey;
    bool allowSizing = false;
    bool visible = false;
    std::optional<QString> numberFormat;   // nothing: leave the format
    ColumnAlignment alignment = ColumnAlignment::Unchanged;
    bool buttonFaceBack = false;      // page-number columns: back in the button-face colour
    bool locked = false;              // true: locked against editing; false: leave
    ColumnPresentation presentation = ColumnPresentation::Normal;
    int16_t maxLength = 0;            // 0: leave
    int32_t foreColour = 0;           // 0: leave
};

// The three-section format of a format kind with the decimals; nothing for kind 0 and every
// kind the table does not know.
std::optional<QString> ColumnNumberFormat(int16_t formatKind, int16_t decimals);

// The set-up of one column (the arguments of the column set-up in their order, less the
// column itself). fittedWidths is the fitted-widths option, which forbids resizing by hand.
GridColumnSetup SetColumn(const QString &field, const QString &caption, float width, bool visible,
                          int16_t formatKind, int16_t decimals, int16_t inputLength, int32_t textColour,
                          bool fittedWidths);
// The same with the fitted-widths option of the settings.
GridColumnSetup SetColumn(const QString &field, const QString &caption, float width, bool visible,
                          int16_t formatKind, int16_t decimals, int16_t inputLength, int32_t textColour);
// Applies a set-up to a grid column in its order; a column to be shown is hidden while it is
// set up.
void ApplyColumnSetup(DbGridColumn &column, const GridColumnSetup &setup);

// The error answer of a column rebuild: removing panes and columns that may not be there makes
// the grid refuse (6147), and a grid object that has disconnected from its clients
// (-2147417848) is passed over the same way; both go on with the next step. Every other error
// goes to the reporter.
int16_t PassOverGridRefusals(const VbError &error);

// The colours of one painted row; a colour left empty keeps the grid's normal one.
struct GridRowColours {
    std::optional<int32_t> back;
    std::optional<int32_t> fore;

    bool operator==(const GridRowColours &) const = default;
};

// Colours a row by its calculation kind, then by its level (so a level's background wins
// over a page-carry background).
void SetRowColor(int16_t Kubun, int16_t KeisanKbn, GridRowColours &style);
