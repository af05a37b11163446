#pragma once
// How one object, picture, line or detail-table heading of a print form lies on the page, as
// display-list items in the form's twips at 100 %. The print engine puts these items on its
// pages and the designer paints the same items on its canvas, so the two cannot disagree
// about where a text, a picture or a heading lands.
#include "platform/PrintDisplayList.h"

#include <optional>
#include <vector>

class QString;
class TextMeasurer;
struct PrnFormData;
struct PrnLine;
struct PrnMoji;

// The background of a text object: its rectangle filled in BackColor, without outline.
PrintBoxItem PrnMojiBackItem(const PrnMoji &m);

// The printed frame of a text object: its rectangle outlined Kakomi twips wide, unfilled
// brush kept as the background left it; none when Kakomi is 0.
std::optional<PrintBoxItem> PrnMojiFrameItem(const PrnMoji &m);

// The font and colour a text object is written in.
PrintFont PrnMojiFont(const PrnMoji &m);

// `text` placed in the object: its block of lines centred on the box's height, its left edge
// by Align (0 left, 1 centred, 2 right; others left), extents taken in whole twips. One item
// per line of the text, each line below the one before.
std::vector<PrintTextItem> PrnMojiTextItems(const PrnMoji &m, const QString &text, const TextMeasurer &measurer);

// A picture object: the file DispMoji (right-trimmed) stretched into its rectangle. The image
// itself is loaded by whoever draws the item.
PrintPictureItem PrnBmpItem(const PrnMoji &m);

// A line: along the top edge of a box wider than high, along the left edge of any other,
// Futosa twips wide in the colour kept in PenStyle.
PrintLineItem PrnLineItem(const PrnLine &l);

// A printed column of a detail table: column c, its sub-column (-1 none) and its x range in
// the form's twips.
struct PrintedColumn {
    int c = 0;
    int sub = -1;
    double x1 = 0;
    double x2 = 0;
};

// The columns of ColSortNo 1, 2, 3 ... up to the first order no column has, left to right
// from the block's Left.
std::vector<PrintedColumn> PrintedColumns(const PrnFormData &form, int HCnt);

// The heading background of block HCnt: from the block's corner across its printed columns,
// MidasiHeight mm high, filled in BackColor without outline; none when MidasiHeight is 0.
std::optional<PrintBoxItem> MeisaiHeadingFillItem(const PrnFormData &form, int HCnt);

// ---- The designer's look ----
// What the designer's box of a text object shows at scale z: the background and the text as
// printing places them, but the text is one line (DispMoji right-trimmed, up to its first line
// break) and a frame (Kakomi set) is the thin black unfilled rectangle from the box's corner
// to 20 canvas twips short of its far edges, whatever its printed width.
std::vector<PrintItem> PrnMojiDesignItems(const PrnMoji &m, float z, const TextMeasurer &measurer);
