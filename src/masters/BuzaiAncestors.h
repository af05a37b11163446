#pragma once
// Showing a list of the material master together with the folders above it, as the code entry
// of the estimate window does for a row it found: the walk up through the ancestor folders,
// the level path that leaves, the position kept for each ancestor's level and the level path
// in the status bar.
#include "masters/BuzaiNavigation.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class Database;

// What the walk reads of a folder row above the list.
struct BuzaiAncestor {
    double AutoNo = 0;
    double OyaNo = 0;
    int16_t Kubun = 0;
    int32_t Code = 0;
    QString Name;

    bool operator==(const BuzaiAncestor &) const = default;
};

// The row with that key; nothing when the master has none.
using BuzaiAncestorReader = std::function<std::optional<BuzaiAncestor>(double autoNo)>;
// The reader on a material database.
std::optional<BuzaiAncestor> ReadBuzaiAncestor(Database &db, double autoNo);

// The folders above a list of level kubun under the parent key, nearest first, up to the top
// level. The walk stops at a key that finds no row and at a row whose level is not above the
// level below it; in a damaged master whose parent keys run in a circle it also stops at a row
// already met and after three levels, the most a sound path has.
std::vector<BuzaiAncestor> WalkBuzaiAncestors(int16_t kubun, double parent, const BuzaiAncestorReader &read);

// The level path that going down through the ancestors to the list leaves: each ancestor's
// key under the ancestor's level, so that the list's parent is the given parent and, after
// going up, each ancestor's list has that ancestor's parent.
BuzaiLevelPath PathThroughAncestors(int16_t kubun, double parent, const std::vector<BuzaiAncestor> &ancestors);

// The position kept for an ancestor's level, so that going up shows the ancestor as the
// current row: near the top of its list it stands at its own place; further down the list is
// scrolled so that it is the second-last of the shownRows rows the grid has room for.
KeptPosition AncestorPosition(int32_t code, int32_t shownRows, int32_t firstCol);

// The status panel of an ancestor: panel level + 1, "大) ", "中) " or "小) " and its name.
StatusPanelText AncestorPanel(const BuzaiAncestor &ancestor);
