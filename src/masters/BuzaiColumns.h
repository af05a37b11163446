#pragma once
// The columns of the material grid as data: which of the 41 grid columns shows what, how wide,
// whether it is shown at the folder levels or at the material level, the first column the
// cursor goes to, and the two splits of the material level (a frozen left part and a
// scrolling right part). The grid engine applies the layout to its grid.
#include "core/mdlEnum.h"
#include "masters/BuzaiHostKind.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct KankyoData;


inline constexpr int BuzaiGridColumnCount = 41;
inline constexpr int16_t TransferColumn = 0;        // "転　写", the pane's transfer clicks
inline constexpr int16_t FirstInternalColumn = 1;   // AutoNo … CallNo
inline constexpr int16_t LastInternalColumn = 13;
inline constexpr int16_t FirstMaterialColumn = 14;  // material position p sits at p + 13
inline constexpr int16_t LastMaterialColumn = 39;
inline constexpr int16_t SpareColumn = 40;          // added, never bound nor shown
inline constexpr int MaterialColumnCount = 26;
inline constexpr int32_t TransferColumnBack = 0xC0FFFF;   // pale yellow

// One grid column: its logical column of the column table (-1 for the grid's own columns) and
// its set-up arguments.
struct BuzaiGridColumn {
    int16_t logicalColumn = -1;
    QString field;        // empty: unbound
    QString caption;
    float width = 0;
    bool visible = false;
    int16_t formatKind = 0;
    int16_t decimals = 0;
    int16_t maxLength = 0;
    int32_t foreColour = 0;

    // The column set-up these arguments give.
    GridColumnSetup setup(bool fittedWidths) const;

    bool operator==(const BuzaiGridColumn &) const = default;
};

// What a split changes of a column beyond its set-up; an empty value keeps the set-up's.
struct SplitColumnRule {
    std::optional<bool> visible;
    std::optional<bool> focusable;
    std::optional<bool> resizable;

    bool operator==(const SplitColumnRule &) const = default;
};

struct BuzaiSplit {
    std::optional<float> fixedWidth;    // twips; empty: takes the remaining room
    bool rowSelectors = false;
    bool scrollBars = false;
    std::array<SplitColumnRule, BuzaiGridColumnCount> columns{};
    // The pane's transfer column in this split: pale yellow, read-only, no cursor.
    bool transferColumn = false;

    bool operator==(const BuzaiSplit &) const = default;
};

struct BuzaiColumnLayout {
    std::array<BuzaiGridColumn, BuzaiGridColumnCount> columns{};
    // Grid column of the first shown material column in position order; 0 when none shows.
    int16_t firstCol = 0;
    // One split at the folder levels; two (frozen left, scrolling right) at the material level.
    std::vector<BuzaiSplit> splits;
    int16_t frozenPositions = 0;   // F: material positions 1 … F are frozen
    float frozenWidth = 0;         // their shown widths
    // The fitted-widths option the column set-ups are made with (it forbids resizing by hand).
    bool fittedWidths = false;

    // Equal layouts give the grid the same columns in every respect a build sets, so a grid
    // that shows one need not be built again for the other: only what the user changed by
    // hand (widths) is set back.
    bool operator==(const BuzaiColumnLayout &) const = default;
};

struct BuzaiColumnInputs {
    bool materialLevel = false;    // built for level 4 (部材), else for the folder levels
    BuzaiHostKind host = BuzaiHostKind::Window;
    bool showSysCol = false;       // also show the internal columns
    float rowHeight = 0;           // the grid's row height: the room of the row selectors
};

// The data field of logical column c with the digit of the chosen price set appended to the
// four price fields ("Tanka" with set 3 → "Tanka3").
QString BuzaiColumnField(const KankyoData &kankyo, int16_t logicalColumn);
// True for the four fields that take the price-set digit.
bool IsPriceSetField(const QString &field);
// The width of logical column c: fitted to the print form (the pane's or the window's
// widths) when fitted widths are on, else the column table's width.
float BuzaiColumnWidth(const KankyoData &kankyo, int16_t logicalColumn, BuzaiHostKind host);
// Whether logical column c shows: chosen for the material grid, in use, and at the folder
// levels only for 名称, コード, 備考 and メモ.
bool BuzaiColumnShown(const KankyoData &kankyo, int16_t logicalColumn, bool materialLevel);

// The whole layout of a column build.
BuzaiColumnLayout MakeBuzaiColumnLayout(const KankyoData &kankyo, const BuzaiColumnInputs &inputs);

// The visibility switch between folder levels: for each material grid column (14-39), whether
// it shows; columns of no logical column stay as they are (empty).
std::array<std::optional<bool>, MaterialColumnCount> BuzaiColumnVisibility(const KankyoData &kankyo,
                                                                          bool materialLevel);
