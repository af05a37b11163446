#pragma once
// The detail-table dialog's buffer: the rows of its column grid (the estimate columns in
// their display order) and every other value the dialog shows, read from a table's block and
// written back by OK. No widgets: the dialog shows and edits this buffer.
#include "printform/mdlPrnForm.h"

#include <QStringList>

#include <array>
#include <optional>
#include <vector>

struct MeisaiGridRow {
    QString name;      // the column's standard name, never written back
    QString caption;   // the printed heading
    double order = 0;
    double width = 0;  // mm
    QString font;
    int size = 0;
    int col = 0;       // the estimate column the row stands for
};

// The boxes of the dialog, as typed.
enum class MeisaiField { MaxRows, RowHeight, HeadingSize, MidasiHeight, MojiKankaku };

struct MeisaiChoice {
    std::vector<MeisaiGridRow> rows;
    QString maxRows, rowHeight, headingSize, midasiHeight, mojiKankaku;
    QString headingFont;
    int32_t backColor = 0, foreColor = 0;
    std::array<int, 4> rules{};   // entry of each rule list, -1 none
    int kanmaIndex = 0, tenIndex = 0;
    // The second button of each option pair chosen.
    bool noKanma = false, noTen = false, hideZeros = false, minusTriangle = false, minusRed = false;
    bool orikaesi = false;
};

// One row per display position 1..31: the lowest column shown there (hidden columns, at
// position 0 or below, are not listed).
std::vector<MeisaiGridRow> MeisaiGridRows(const PrnMeisai &block, const std::array<int16_t, PrnColCount> &colOrder,
                                          const std::array<QString, PrnColCount> &colName);
// What the dialog shows for table n (0 or 1) of the form.
MeisaiChoice ReadMeisaiChoice(const PrnFormData &form, int n);
// The first box whose value cannot lay out a table (a row height of 0, a heading size that is
// no number or under 1); none when OK may write.
std::optional<MeisaiField> RefusedMeisaiBox(const MeisaiChoice &choice);
// OK: writes the choice into table n's block and the form's row count, and marks the form
// changed. Call only when RefusedMeisaiBox found nothing.
void StoreMeisaiChoice(PrnFormData &form, int n, const MeisaiChoice &choice);
