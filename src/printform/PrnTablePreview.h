#pragma once
// The designer's preview of a detail table in its box: the heading background, the rules
// and the heading captions, without rows' contents or separator lines. Positions are the
// form's twips at 100 %, from the table object's corner (where its box is drawn); the rules
// carry their pen in screen pixels at the designer's scale, as the canvas draws them.
#include "platform/PrintDisplayList.h"

#include <optional>
#include <vector>

class TextMeasurer;
struct PrnFormData;

// The pixel pen of a rule of width value v with addition a at scale z: (v + a) / 20 × z + 1,
// rounded half to even; 0 (not drawn) when v is 0.
int PreviewPenPixels(int v, int a, float z);

struct PreviewRule {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int pixels = 0;
};

// The rules of block HCnt with the table's corner at (left, top): the row lines (top edge,
// under the heading, between rows, bottom edge) across the printed columns, then the column
// lines (left edge, between columns, right edge) down to the bottom. Rules of width 0 and the
// heading line of a table without heading are left out.
std::vector<PreviewRule> MeisaiPreviewRules(const PrnFormData &form, int HCnt, double left, double top, float z);

// The heading background as printing fills it, moved to the table's corner; none without a
// heading.
std::optional<PrintBoxItem> MeisaiPreviewFill(const PrnFormData &form, int HCnt, double left, double top);

// The heading captions: each printed column's caption right-trimmed, one line in the block's
// heading font and colour, centred both ways in its heading cell and not cut at the cell.
// None when the table has no heading.
std::vector<PrintTextItem> MeisaiPreviewCaptions(const PrnFormData &form, int HCnt, double left, double top,
                                                 const TextMeasurer &measurer);
