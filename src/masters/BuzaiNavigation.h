#pragma once
// How the material grid moves through the folder tree and finds its place again: the path of
// levels from the top to the list shown, the position kept for each level, the level buttons
// a row offers and the level path written into the host's status bar.
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

inline constexpr int16_t BuzaiLevelCount = 4;   // 1 大科目, 2 中科目, 3 小科目, 4 部材

// The path from the top level to the list shown. A list of level k lists rows of Kubun k; its
// parent is the row of the level it was entered from. Levels skipped on the way down (a 大科目
// holding 部材 directly) are not on the path.
struct BuzaiLevelPath {
    int16_t CurKubun = 1;
    // For each level j, the key of the row of level j the path went down from (element 0: 0).
    std::array<double, 5> SelAutoNo{};
    // For each level k, the level it was entered from; 0 for level 1 and levels off the path.
    std::array<int32_t, 5> OyaKubun{};

    // Back at the top: level 1 under parent 0.
    void reset();
    // The parent key of the list shown.
    double parent() const;
    double parentOf(int16_t kubun) const;
    // Going down from the current level to kubun through the row with that key.
    void goDown(int16_t kubun, double rowAutoNo);
    // Going up to kubun (or staying): the levels below it leave the path.
    void goUp(int16_t kubun);

    bool operator==(const BuzaiLevelPath &) const = default;
};

// The grid position kept for a level.
struct KeptPosition {
    int32_t PosRow = 0;   // index of the current row among the visible rows
    int32_t PosCol = 0;   // the current column
    int32_t PosTop = 0;   // place, from 0, of the top visible row in the list

    bool operator==(const KeptPosition &) const = default;
};

// The Code cell as the position keeping reads it: a number rounded to a whole one; 0 when
// the cell is empty.
int32_t CodeCellNumber(const QString &cellText);
// Keeps the position of a current row with that Code shown at that visible index (negative
// when the current row is out of sight).
KeptPosition SaveBuzaiPos(int32_t visibleIndex, int32_t column, int32_t code);

// Where restoring puts the grid: the top row's place, the current row's visible index below
// it and the current column.
struct RestoredPosition {
    int32_t top = 0;
    int32_t row = 0;
    int32_t column = 0;

    bool operator==(const RestoredPosition &) const = default;
};
// The restored position in a list of recordCount rows: nothing for an empty list; otherwise
// the kept place, clamped so that the current row is a data row of the list — never the
// new-row line below the last row.
std::optional<RestoredPosition> LoadBuzaiPos(const KeptPosition &kept, int32_t recordCount);

// Enabled states of the level buttons 1 to 4 (element 0 unused); an empty state leaves the
// button as it is.
using LevelButtonStates = std::array<std::optional<bool>, 5>;
// The buttons for the current row of a list of level k: the levels above it that lie on the
// path, its own level, and the deeper levels the row can go to — only its children's level
// when it has children (childKind, 0 when none), every deeper level when it has none, and
// none while a new row is pending.
LevelButtonStates SetKamokuButton(int16_t level, const BuzaiLevelPath &path, bool pendingNewRow, int16_t childKind);

// A status-bar panel (from 1) and its new text.
struct StatusPanelText {
    int panel = 0;
    QString text;

    bool operator==(const StatusPanelText &) const = default;
};
// The level path written for level nowKubun: the levels below it "未選択", its own level with
// the current row's name; nothing at the material level. The pane writes nothing while no
// estimate is open (openEstimates 0 or less).
QList<StatusPanelText> CharStBar(int16_t nowKubun, const QString &currentName, bool pane = false,
                                 int openEstimates = 1);
