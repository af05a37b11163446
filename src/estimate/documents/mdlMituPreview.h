#pragma once
// What the estimate window's print commands take from the documents: the page arrays of the
// quick preview of an estimate, and the temporary file a designed print form is printed from.
#include "estimate/documents/MituSlot.h"

#include <QString>
#include <array>
#include <cstdint>

// Page arrays of a print run, indexed by sheet (0 明細, 1-3 the summaries).
using SheetPageArray = std::array<int, SheetCount>;

// The arguments of the quick preview that depend on the estimate.
struct QuickPreviewPages {
    SheetPageArray StartPage{};
    SheetPageArray EndPage{};
    SheetPageArray MaxPage{};
    SheetPageArray OutPage{};
    int HyousiFlg = 0;   // -1: the standard cover form carries no rows, the cover is a page of its own
};

// The quick preview cannot run: the settings give the standard detail form no rows. (An
// unreadable standard detail form stops it too; the print side finds that.)
bool QuickPreviewBlockedBySettings();
// The box of a quick preview that cannot run (exclamation, application title).
QString QuickPreviewFailureText();

// The arrays of the quick preview. `pages` holds the printed pages of each built sheet; the
// sheet shown (-1, the cover tab, means sheet 0) prints all its pages, every other built sheet
// none but keeps its page count; a sheet that is not built keeps 0 everywhere. coverRows is
// MeisaiRows(0) of the settings.
QuickPreviewPages QuickPreviewArrays(const std::array<int16_t, SheetCount> &sheetFlg, const SheetPageArray &pages,
                                     int16_t shownSheet, int coverRows);

// A new empty file in the folder of the working databases for printing a designed form from:
// "qvkPrn", a unique part, ".tmp". The name falls under "qvk*.tmp", which the program's end
// deletes, yet can never be a working database's ("qvkMitu<n>.tmp"), so writing it never
// touches an open estimate. Throws VbError when the folder cannot be written.
QString NewSamplePrintFile();
