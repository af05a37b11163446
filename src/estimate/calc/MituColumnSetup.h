#pragma once
// The estimate grid's 47 columns as data: the sixteen internal columns that carry a row's page
// texts, positions and codes, the 31 user columns in the display order of the settings, and the
// two panes (a frozen left pane holding the page column and the user columns up to 名称 or 規格,
// and a scrolling right pane). The document window applies the layout to its grid.
//
// Reads the settings (Kankyo) at each call, as the column conversions of MituColumns.h do.
#include "core/mdlEnum.h"

#include <array>
#include <cstdint>
#include <optional>

inline constexpr int MituGridColumnCount = 47;
inline constexpr int16_t MituInternalColumnCount = 16;   // grid columns 0-15
inline constexpr int16_t MituPageColumn = 0;             // PageCnt0, the detail sheet's page texts
inline constexpr float MituPageColumnWidth = 850;
inline constexpr float MituInternalColumnWidth = 800;

// What a pane changes of a column beyond its set-up; an empty value keeps the set-up's.
struct MituPaneColumn {
    std::optional<bool> visible;
    std::optional<bool> focusable;
    std::optional<bool> resizable;
    std::optional<bool> locked;
};

struct MituPane {
    std::optional<float> fixedWidth;   // twips; empty: the pane takes the room that is left
    bool rowSelectors = false;
    bool scrollBars = false;           // both scroll bars, else none
    std::array<MituPaneColumn, MituGridColumnCount> columns{};
};

struct MituColumnLayout {
    std::array<GridColumnSetup, MituGridColumnCount> columns{};
    // B: the display position (from 1) of the last frozen user column, the column after
    // KoteiCol (名称 or 規格); its grid column is B + 15. 0 when that column has no place.
    int16_t boundary = 0;
    // F: the page column's width plus the widths of the shown user columns at positions 1..B.
    float frozenWidth = 0;
    // Pane 0 frozen, pane 1 scrolling.
    std::array<MituPane, 2> panes;
};

// The set-up of the internal grid column c (0-15): page texts, positions and codes, shown only
// in the diagnostic view except the detail sheet's page column.
GridColumnSetup MituInternalColumn(int16_t gridColumn, bool showSysCol);
// The set-up of the user column at display position p (0-30), in grid column p + 16.
GridColumnSetup MituUserColumn(int16_t position);
// Whether a logical column shows in the grid: marked shown and given a positive place.
bool MituColumnShown(int16_t id);

// The whole layout of a column build. rowHeight is the grid's row height in twips: the frozen
// pane's row selectors take that much room beside its columns.
MituColumnLayout MakeMituColumnLayout(bool showSysCol, float rowHeight);
