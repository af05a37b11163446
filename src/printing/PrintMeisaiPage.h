#pragma once
// A detail-table block of a printed page: the heading background, the rules and separator
// lines, the heading row and one line per row of the estimate sheet or of the material list.
#include "printing/PrintEngine.h"
#include "printform/PrnFormItems.h"

#include <array>
#include <cstdint>
#include <vector>

class Recordset;
struct PrnFormData;

// Draws block HCnt of form PNo showing the rows of row page Page of sheet Syukei. Returns -1
// when the material list ended in this block, else 0.
int16_t PrintMeisaiPage(PrintEngine &engine, int PNo, int Syukei, int Page, int MakePrnFlg, Recordset &WkSet,
                        int HCnt);

// The row page shown by block HCnt on page Page of a sheet drawn with form PNo. Row pages are
// counted the way they were laid out: the first page of the sheet (form 0 when it carries
// rows, else form 1) shows one row page per block in use, every later page one per block of
// form 1; a second block continues where the first ended.
int BlockRowPage(const PrintEngine &engine, int PNo, int Page, int HCnt);

// Pages a sheet needs to show `rowPages` row pages, counted as BlockRowPage lays them out;
// 0 for none. `forms` are the first-page and the detail form of the run.
int SheetPageCount(const std::array<PrnFormData, 2> &forms, int rowPages);

// Row pages that hold `rows` rows of a sheet, filled as the run fills them (RowsBeforeRowPage):
// each block of the first-page form takes its rows when it carries rows, every later row page
// the detail form's. A detail form without rows shows no row page after the first-page form's.
int SheetRowPages(const std::array<PrnFormData, 2> &forms, int32_t rows);

// Pages sheet `sheet` of the estimate in `slot` takes when printed with `forms`, up to its last
// row that is not blank; 0 for a sheet without such a row. Throws on a database error: a page
// count that could not be read is never taken for an empty sheet.
int MituSheetPageCount(const std::array<PrnFormData, 2> &forms, int16_t slot, int16_t sheet);

// The paged position of data line n of row page Page when the first row pages hold F rows and
// every later one R, with one spare slot after each page: the first coverPages row pages (the
// blocks of a first-page form with rows; none when F is 0) take F. F = 10, R = 17: page 1 line 3
// is 3, page 2 line 1 is 12, page 3 line 1 is 30 (23 with a first-page form of two blocks).
int32_t GetMituRowNo(int Page, int n, int F, int R, int coverPages = 1);

// Rows printed before row page Page (the first-page form's blocks hold its rows, the others
// the detail form's).
int32_t RowsBeforeRowPage(const PrintEngine &engine, int Page);

// The heading background and the rules of block HCnt of form PNo.
void PrintMidasiColor(PrintEngine &engine, int PNo, int HCnt);
void PrintKeisen(PrintEngine &engine, int PNo, int HCnt);
