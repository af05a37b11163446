/*
 * Implements the header's rules for the level path, kept positions, level buttons and status-bar
 * texts as plain functions over values, with no widget. The host passes in the current level, row
 * and counts and applies what comes back. goDown records the row being left before it moves, goUp
 * clears the levels below its target, and parentOf reads back through OyaKubun the key that goDown
 * stored when the level was entered.
 */
#include "masters/BuzaiNavigation.h"

#include "platform/VbRuntime.h"

#include <algorithm>

void BuzaiLevelPath::reset()
{
    *this = BuzaiLevelPath();
}

double BuzaiLevelPath::parentOf(int16_t kubun) const
{
    // The parent of level k is the row chosen at the level k was entered from; when OyaKubun[k] is
    // 0, element 0 is read, which reset leaves at 0.
    return SelAutoNo[std::size_t(OyaKubun[std::size_t(kubun)])];
}

double BuzaiLevelPath::parent() const
{
    return parentOf(CurKubun);
}

void BuzaiLevelPath::goDown(int16_t kubun, double rowAutoNo)
{
    // The key is stored at the level being left, before CurKubun changes: going from level 1 to 4
    // through row 12 sets SelAutoNo[1] to 12 and OyaKubun[4] to 1, so parentOf(4) gives 12.
    SelAutoNo[std::size_t(CurKubun)] = rowAutoNo;
    OyaKubun[std::size_t(kubun)] = CurKubun;
    CurKubun = kubun;
}

void BuzaiLevelPath::goUp(int16_t kubun)
{
    // When the target is the current level, the loop runs zero times and the path is unchanged.
    for (int i = kubun + 1; i <= CurKubun; ++i) {
        SelAutoNo[std::size_t(i)] = 0;
        OyaKubun[std::size_t(i)] = 0;
    }
    CurKubun = kubun;
}

int32_t CodeCellNumber(const QString &cellText)
{
    // An empty cell gives 0 without going through Val.
    return cellText.isEmpty() ? 0 : CLng(Val(cellText));
}

KeptPosition SaveBuzaiPos(int32_t visibleIndex, int32_t column, int32_t code)
{
    if (visibleIndex < 0)
        return {0, column, code};
    // The top place is taken as Code − 1 − visibleIndex: Code 15 shown at index 3 keeps top 11 and
    // row 3. A row out of sight keeps its Code as the top, with row 0.
    return {visibleIndex, column, code - visibleIndex - 1};
}

std::optional<RestoredPosition> LoadBuzaiPos(const KeptPosition &kept, int32_t recordCount)
{
    if (recordCount <= 0)
        return std::nullopt;
    const int32_t lastPlace = recordCount - 1;
    // The top is clamped to the list, then the row so that top + row stays on the last row at
    // most: 10 rows with kept top 12 and row 5 give top 9 and row 0.
    const int32_t top = std::clamp(kept.PosTop, 0, lastPlace);
    const int32_t row = std::clamp(kept.PosRow, 0, lastPlace - top);
    return RestoredPosition{top, row, kept.PosCol};
}

LevelButtonStates SetKamokuButton(int16_t level, const BuzaiLevelPath &path, bool pendingNewRow, int16_t childKind)
{
    LevelButtonStates states{};
    // Button 1 is never set here unless it is the current level; buttons between 1 and the current
    // level are enabled only when the path entered that level.
    for (int b = 2; b <= level - 1 && b <= BuzaiLevelCount; ++b)
        states[std::size_t(b)] = path.OyaKubun[std::size_t(b)] != 0;
    if (level >= 1 && level <= BuzaiLevelCount)
        states[std::size_t(level)] = true;
    // For example, level 2 with childKind 4 and no pending row gives button 3 off and button 4 on.
    for (int b = std::max(level + 1, 1); b <= BuzaiLevelCount; ++b)
        states[std::size_t(b)] = !pendingNewRow && (childKind == 0 || childKind == b);
    return states;
}

QList<StatusPanelText> CharStBar(int16_t nowKubun, const QString &currentName, bool pane, int openEstimates)
{
    static const QString levelMarks = QStringLiteral("大中小");
    QList<StatusPanelText> texts;
    if (pane && openEstimates <= 0)
        return texts;
    // The panel number is the level + 1, and levelMarks is indexed from 0. At level 4 both parts
    // are empty, so nothing is written.
    for (int i = std::max(nowKubun + 1, 1); i <= 3; ++i)
        texts.append(StatusPanelText{i + 1, levelMarks[i - 1] + QStringLiteral(") 未選択")});
    if (nowKubun >= 1 && nowKubun <= 3)
        texts.append(StatusPanelText{nowKubun + 1, levelMarks[nowKubun - 1] + QStringLiteral(") ") + currentName});
    return texts;
}
