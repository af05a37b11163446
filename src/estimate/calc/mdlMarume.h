#pragma once
// The command 金額丸め: rounding the unit prices (単価) of the material rows of one section with a
// rounding position that grows with the size of the price, then recomputing their amounts.
// The dialog frmMaru offers the section, the mode and one position per price size; what it
// shows and hands over is built here.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The seven position entries; entry k rounds at power k.
const std::array<QString, 7> &MarumeEntryTexts();
// The labels of the seven lists (prices of 2, 3, … 8 or more digits).
const std::array<QString, 7> &MarumeListLabels();
// The entries of list j (0-6): entries 0 to j + 1, at most all seven.
QStringList MarumeListEntries(int list);

// The caption of the section option of a heading: its first 15 characters.
QString MarumeOptionCaption(const QString &headingName);
// A heading whose name holds nothing but blanks has no option.
bool MarumeOptionShown(const QString &headingName);

// Rounds the unit prices of the material rows after the heading that OyaKamokuCnt(level) names,
// up to the next heading of that level or a higher one, then recalculates. positions is the
// position text (MarumePositions), mode 0 cut, 1 half up, 2 up.
// The rounding and its recalculation are written whole or not at all: when an answer leaves
// them, or a failure is not tried again, the rows, the totals and the status bar stay as before.
// True when they were written.
bool MarumeTanka(int16_t level, const QString &positions, int16_t mode);
bool MarumeTanka(int16_t slot, int16_t level, const QString &positions, int16_t mode);
