/*
 * Draws one detail-table block of a print form: the heading fill, the ruled lines with
 * decimal-point and digit-group separators, the heading texts, and the data lines. Rows come from
 * the estimate sheet or from the material walk. PrintMeisaiPage calls PrintMidasiColor and
 * PrintKeisen first. For each line it takes a row from MituRows or NextBuzai and builds the cell
 * with dataCell, or headingCell for the heading, before printCellLines draws it. MituRows reads
 * one row page per query and keeps its bookmarks until asked for another sheet or page. Its
 * positions come from RowsBeforeRowPage and GetMituRowNo, which, with BlockRowPage, SheetRowPages
 * and SheetPageCount, turn row pages into sheet pages and stored row positions.
 */
#include "printing/PrintMeisaiPage.h"

#include "printing/GetColMoji.h"
#include "printing/NextBuzai.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "platform/Dao.h"
#include "platform/PrintDoc.h"
#include "platform/VbRuntime.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr VbColor Black = 0;
constexpr VbColor Red = 0xFF;

bool isBuzaiList()
{
    return FormParam == QStringLiteral("部材");
}

double headingHeight(const PrnMeisai &b)
{
    // Heading and row heights are stored in millimetres and are drawn in twips.
    return TwipsPerMm * b.MidasiHeight;
}

double rowHeight(const PrnMeisai &b)
{
    return TwipsPerMm * b.RowHeight;
}

// Top and bottom of table line i (0 the heading, 1.. the data lines).
std::pair<double, double> lineSpan(const PrnMeisai &b, int i)
{
    const double H = headingHeight(b);
    if (i == 0)
        return {b.Top, b.Top + H};
    const double R = rowHeight(b);
    return {b.Top + H + (i - 1) * R, b.Top + H + i * R};
}

double tableBottom(const PrnFormData &form, const PrnMeisai &b)
{
    return b.Top + headingHeight(b) + form.MeisaiRows * rowHeight(b);
}

double tableRight(const PrnMeisai &b, const std::vector<PrintedColumn> &columns)
{
    // Without printed columns the right edge is the block's left, so the horizontal rules have no
    // length.
    return columns.empty() ? double(b.Left) : columns.back().x2;
}

// A solid (or styled) black rule; width 0 draws nothing.
void drawRule(PrintDoc &doc, double x1, double y1, double x2, double y2, int width, int style = PenStyles::Solid)
{
    if (width == 0)
        return;
    doc.PenColor = Black;
    doc.PenStyle = style;
    doc.PenWidth = width;
    doc.DrawLine(x1, y1, x2, y2);
    // The pen goes back to solid so that later drawing is not dashed by a separator's style.
    doc.PenStyle = PenStyles::Solid;
}

bool hasDigitGroups(int c)
{
    // The columns that get digit-group lines: 4 and 6-13, not 21-30.
    return c == 4 || (c >= 6 && c <= 13);
}

bool neverWraps(int c)
{
    // In dataCell, the overflow of these columns is dropped instead of going onto a second line.
    return c == 3 || (c >= 5 && c <= 12);
}

// The separator lines of one column: the decimal-point line and the digit-group lines.
void drawSeparators(PrintDoc &doc, const PrnMeisai &b, const PrintedColumn &col, double top, double bottom)
{
    doc.FontName = b.ColFont[std::size_t(col.c)];
    doc.FontSize = b.ColSize[std::size_t(col.c)];
    doc.FontBold = false;
    // Separators are measured leftward from the column's right edge, less the same gap the text
    // keeps.
    double x = col.x2 - b.MojiKankaku * doc.TextWidth(QStringLiteral("０")) / 100;
    const int k = Kankyo.ColKeta[std::size_t(col.c)];
    // With the point removed and a width for its rule, the rule goes k digits in from the right,
    // where the point would be. Otherwise, the k digits and the point itself are stepped over.
    // Either way, the group lines start from there.
    if (k != 0 && b.Ten != 0 && b.TenWidth != 0) {
        x -= doc.TextWidth(QString(k, u'0'));
        drawRule(doc, x, top, x, bottom, b.TenWidth, b.TenStyle);
    } else if (k != 0) {
        x -= doc.TextWidth(QString(k + 1, u'0'));
    }
    if (!hasDigitGroups(col.c) || b.Kanma == 0 || b.KanmaWidth == 0)
        return;
    const double group = doc.TextWidth(QStringLiteral("000"));
    // A zero group width would never reach x1, so the loop is not entered.
    if (group <= 0)
        return;
    for (;;) {
        x -= group;
        if (x <= col.x1)
            break;
        drawRule(doc, x, top, x, bottom, b.KanmaWidth, b.KanmaStyle);
    }
}

struct CellLine {
    QString text;
    QString fontName;
    double fontSize = 10;
};

struct Cell {
    CellLine line[2];
    bool hasSub = false;
};

void printCellLines(PrintDoc &doc, const PrnMeisai &b, const PrintedColumn &col, double y1, double y2, int i,
                    const Cell &cell, int16_t align, VbColor color)
{
    const bool second = !cell.line[1].text.isEmpty();
    const bool wraps = b.Orikaesi != 0 || cell.hasSub;
    // Two-line layout needs a second text or a sub column, and wrapping on. On the heading line it
    // also needs a second text, so a heading whose sub text is empty stays centred on one line,
    // while a data line with a sub column always keeps the upper half for its first line.
    const bool twoLines = (second || cell.hasSub) && wraps && (second || i >= 1);
    const double h = std::abs(y2 - y1);
    const double w = std::abs(col.x2 - col.x1);
    for (int L = 0; L < 2; ++L) {
        const CellLine &line = cell.line[L];
        // Without wrapping, only the first line prints and the rest is lost.
        if (line.text.isEmpty() || (L == 1 && !wraps))
            continue;
        doc.FontName = line.fontName;
        doc.FontSize = line.fontSize;
        doc.FontBold = false;
        doc.FontItalic = false;
        doc.FontUnderline = false;
        const double th = doc.TextHeight(line.text);
        const double tw = doc.TextWidth(line.text);
        const double g = b.MojiKankaku * doc.TextWidth(QStringLiteral("０")) / 100;
        // With h 400 and th 100, one line gets dy 150; two lines get 50 and 250, centred at a
        // quarter and three quarters of the height.
        const double dy = !twoLines ? h / 2 - th / 2 : (L == 0 ? h / 2 - h / 4 - th / 2 : h / 2 + h / 4 - th / 2);
        double dx = g;
        // Centred text ignores the gap; left and right text keep it from the cell's edge.
        if (align == CellAlign::Center)
            dx = w / 2 - tw / 2;
        else if (align == CellAlign::Right)
            dx = w - tw - g;
        doc.TextColor = color;
        doc.CurrentX = col.x1 + dx;
        doc.CurrentY = y1 + dy;
        doc.TextOut(line.text);
    }
}

// Heading lines use the block's heading font. With a sub column, the second line is the sub
// column's heading (empty for sub 0) in place of the overflow, and the sub heading's own overflow
// is dropped.
Cell headingCell(PrintDoc &doc, const PrnMeisai &b, const PrintedColumn &col)
{
    Cell cell;
    cell.hasSub = col.sub >= 0;
    for (CellLine &line : cell.line) {
        line.fontName = RTrim(b.FontName);
        line.fontSize = b.FontSize;
    }
    QString rest;
    cell.line[0].text = setPrnMoji(doc, col.x1, col.x2, cell.line[0].fontName, cell.line[0].fontSize,
                                   RTrim(b.ColPrnName[std::size_t(col.c)]), rest, b.MojiKankaku);
    cell.line[1].text = rest;
    if (cell.hasSub) {
        QString dropped;
        cell.line[1].text = col.sub > 0 ? setPrnMoji(doc, col.x1, col.x2, cell.line[1].fontName, cell.line[1].fontSize,
                                                     RTrim(b.ColPrnName[std::size_t(col.sub)]), dropped, b.MojiKankaku)
                                        : QString();
    }
    return cell;
}

// The first line uses column c's font and the second uses the sub column's font when there is one.
// align is written by each GetColMoji call, so with a sub column the sub text's alignment applies
// to both lines.
Cell dataCell(const PrintEngine &engine, const Recordset &rs, int PNo, int HCnt, int Syukei, const PrintedColumn &col,
              int16_t &align)
{
    PrintDoc &doc = engine.doc;
    const PrnMeisai &b = engine.PrnForm[std::size_t(PNo)].Meisai[std::size_t(HCnt)];
    Cell cell;
    cell.hasSub = col.sub >= 0;
    const int fontCol = cell.hasSub ? col.sub : col.c;
    cell.line[0] = {QString(), RTrim(b.ColFont[std::size_t(col.c)]), double(b.ColSize[std::size_t(col.c)])};
    cell.line[1] = {QString(), RTrim(b.ColFont[std::size_t(fontCol)]), double(b.ColSize[std::size_t(fontCol)])};
    QString rest;
    const QString text = GetColMoji(engine, rs, PNo, col.c, align, Syukei, HCnt);
    cell.line[0].text = setPrnMoji(doc, col.x1, col.x2, cell.line[0].fontName, cell.line[0].fontSize, text, rest,
                                   b.MojiKankaku);
    cell.line[1].text = neverWraps(col.c) ? QString() : rest;
    if (cell.hasSub) {
        cell.line[1].text.clear();
        if (col.sub > 0) {
            QString dropped;
            const QString subText = GetColMoji(engine, rs, PNo, col.sub, align, Syukei, HCnt);
            cell.line[1].text = setPrnMoji(doc, col.x1, col.x2, cell.line[1].fontName, cell.line[1].fontSize, subText,
                                           dropped, b.MojiKankaku);
        }
    }
    return cell;
}

// A clone of the sheet's rows of the estimate being printed; closed when there is none.
Recordset sheetRows(const PrintEngine &engine, int Syukei)
{
    // A slot outside 1 to the slot count, a sheet outside 0 to SheetCount-1, or an unopened sheet
    // gives a closed recordset, and MituRows then reads nothing.
    if (engine.MituNo < 1 || engine.MituNo > MituSlots.count() || Syukei < 0 || Syukei >= SheetCount)
        return Recordset();
    const Recordset &rs = MituSlots(engine.MituNo).MituRs[std::size_t(Syukei)];
    return rs.isOpen() ? rs.Clone() : Recordset();
}

int blocksInUse(const PrnFormData &form)
{
    int n = 0;
    // Only blocks with UseFlg -1 take a row page.
    for (const PrnMeisai &b : form.Meisai)
        if (b.UseFlg == -1)
            ++n;
    return n;
}

// Row pages on the sheet's first page: those of the first-page form when it carries rows.
int firstPageBlocks(const std::array<PrnFormData, 2> &forms)
{
    // When the first-page form has no rows, page 1 is laid out with the detail form's blocks.
    return forms[0].MeisaiRows != 0 ? blocksInUse(forms[0]) : blocksInUse(forms[1]);
}

// Row pages filled with the first-page form's rows: its blocks, when it carries rows.
int coverRowPages(const std::array<PrnFormData, 2> &forms)
{
    return forms[0].MeisaiRows != 0 ? blocksInUse(forms[0]) : 0;
}

// The rows of the sheet by row page, each page read with one query the first time a line of it
// is asked for: a page of a long estimate then costs one pass over the sheet instead of one per
// line. Each line finds the last of the rows stored at its position.
class MituRows {
public:
    MituRows(const PrintEngine &engine, const Recordset &sheet, int lines)
        : m_engine(engine), m_sheet(sheet), m_lines(lines)
    {
    }
    // Positions WkSet on the row printed on data line n of row page Page of sheet Syukei: 0
    // found, -1 none.
    int16_t SeekMituRow(Recordset &WkSet, int Syukei, int Page, int n)
    {
        // The page is read again only when the sheet or page asked for changes; the lines of one
        // page share one read.
        if (Syukei != m_syukei || Page != m_page)
            readPage(Syukei, Page);
        if (n < 1 || n > int(m_positions.size()))
            return -1;
        // A position with no stored row is an empty line.
        const auto hit = m_lastAt.find(m_positions[std::size_t(n - 1)]);
        if (hit == m_lastAt.end())
            return -1;
        // WkSet is assigned the page's recordset after it is moved to the row's bookmark.
        m_rows.setBookmark(hit->second);
        WkSet = m_rows;
        return 0;
    }

private:
    // Reads the page the lines are asked of. Rows that cannot be read throw to the page being
    // drawn, which is drawn again from its start or not at all. A run that has been stopped
    // reads nothing more: its pages go nowhere.
    void readPage(int Syukei, int Page)
    {
        m_syukei = Syukei;
        m_page = Page;
        forgetRows();
        // These cases leave the positions empty, so every line of the page answers -1.
        if (PrnCancel != 0 || !m_sheet.isOpen() || Syukei < 0 || Syukei >= SheetCount || m_lines < 1)
            return;
        readRows(Syukei, Page);
    }

    void forgetRows()
    {
        m_positions.clear();
        m_lastAt.clear();
    }

    // The stored positions (Cnt<s>) of the page's lines and the rows stored there. A line's row
    // is the one of its plain number in the estimate's own paging, which the page count follows
    // too, whatever paging the settings have since been given.
    void readRows(int Syukei, int Page)
    {
        forgetRows();
        const PageLayout own = SlotPageLayout(m_engine.MituNo);
        const int64_t before = RowsBeforeRowPage(m_engine, Page);
        for (int n = 1; n <= m_lines; ++n)
            m_positions.push_back(ConvPageCnt(int32_t(before + n), true, own.F, own.R));
        const QString cnt = CntField(int16_t(Syukei));
        // One query over the range from the first line's position to the last line's, on the
        // sheet's own Cnt field.
        m_rows = m_sheet.database().OpenRecordset(
            QStringLiteral("SELECT * FROM Mitu WHERE ") + cnt + QStringLiteral(" BETWEEN ? AND ?"),
            {FieldValue(m_positions.front()), FieldValue(m_positions.back())});
        if (m_rows.RecordCount() == 0)
            return;
        for (m_rows.MoveFirst(); !m_rows.Eof(); m_rows.MoveNext())
            m_lastAt[RowLong(m_rows, MituFld::Cnt0 + Syukei)] = m_rows.Bookmark();
    }

    const PrintEngine &m_engine;
    Recordset m_sheet;
    int m_lines;
    int m_syukei = -1;
    int m_page = 0;
    Recordset m_rows;
    std::vector<int32_t> m_positions;                // of lines 1.. of the page read
    std::unordered_map<int32_t, int64_t> m_lastAt;   // stored position → bookmark
};

} // namespace

int BlockRowPage(const PrintEngine &engine, int PNo, int Page, int HCnt)
{
    const PrnFormData &form = engine.PrnForm[std::size_t(PNo)];
    // The blocks of a page take consecutive row pages, in block order.
    int before = 0;
    // The number of used blocks before HCnt offsets this block within its page's row pages.
    for (int h = 0; h < HCnt; ++h)
        if (form.Meisai[std::size_t(h)].UseFlg == -1)
            ++before;
    if (Page <= 1)
        return 1 + before;
    // With 1 first-page block, 2 used detail blocks, Page 3 and one used block before HCnt: 1 + 1
    // × 2 + 1 + 1 = 5.
    return firstPageBlocks(engine.PrnForm) + (Page - 2) * blocksInUse(engine.PrnForm[1]) + 1 + before;
}

int SheetPageCount(const std::array<PrnFormData, 2> &forms, int rowPages)
{
    if (rowPages <= 0)
        return 0;
    // Page 1 always takes at least one row page, even when its form has no used block.
    const int first = std::max(1, firstPageBlocks(forms));
    const int later = blocksInUse(forms[1]);
    if (rowPages <= first || later == 0)
        return 1;
    // Rounded up: 6 row pages with 1 on page 1 and 2 per later page give 1 + (5 + 1) / 2 = 4
    // pages.
    return 1 + (rowPages - first + later - 1) / later;
}

int SheetRowPages(const std::array<PrnFormData, 2> &forms, int32_t rows)
{
    if (rows <= 0)
        return 0;
    const int64_t F = forms[0].MeisaiRows;
    const int64_t R = forms[1].MeisaiRows;
    const int cover = coverRowPages(forms);
    const int64_t coverRows = cover * F;
    // With F 20 and one cover row page, 15 rows need 1 row page. 50 rows with R 30 need 1 + (30 +
    // 29) / 30 = 2. When there is no cover row page, coverRows is 0 and every row count falls
    // through to R.
    if (rows <= coverRows)
        return int((rows + F - 1) / F);
    // A detail form without rows holds nothing past the cover row pages.
    if (R <= 0)
        return cover;
    return int(std::min<int64_t>(cover + (rows - coverRows + R - 1) / R, INT32_MAX));
}

int MituSheetPageCount(const std::array<PrnFormData, 2> &forms, int16_t slot, int16_t sheet)
{
    const int32_t last = GetLastCntOrThrow(slot, sheet);
    // A sheet whose last position is 0 or less prints no page.
    if (last <= 0)
        return 0;
    const PageLayout own = SlotPageLayout(slot);
    // The last stored position is turned back into a plain row count before being paged.
    return SheetPageCount(forms, SheetRowPages(forms, ConvPageCnt(last, false, own.F, own.R)));
}

int32_t GetMituRowNo(int Page, int n, int F, int R, int coverPages)
{
    const int64_t pages = std::max(Page - 1, 0);
    const int64_t first = F != 0 ? std::clamp<int64_t>(coverPages, 0, pages) : 0;
    // Every earlier page takes its row count plus one spare position. With F 20, R 30, one cover
    // page, Page 3 and n 5: 5 + 1 × 21 + 1 × 31 = 57. F 0 counts no cover page.
    const int64_t position = n + first * (int64_t(F) + 1) + (pages - first) * (int64_t(R) + 1);
    return int32_t(std::min<int64_t>(position, INT32_MAX));
}

int32_t RowsBeforeRowPage(const PrintEngine &engine, int Page)
{
    // The position before line 1 less the spare slot of every earlier page.
    const int64_t rows = GetMituRowNo(Page, 0, engine.PrnForm[0].MeisaiRows, engine.PrnForm[1].MeisaiRows,
                                      coverRowPages(engine.PrnForm))
        - std::max(Page - 1, 0);
    // For Page 3 with F 20, R 30 and one cover page this gives 52 - 2 = 50, the rows of pages 1
    // and 2.
    return int32_t(std::clamp<int64_t>(rows, 0, INT32_MAX / 2));
}

void PrintMidasiColor(PrintEngine &engine, int PNo, int HCnt)
{
    const auto fill = MeisaiHeadingFillItem(engine.PrnForm[std::size_t(PNo)], HCnt);
    // A block without a heading-fill item gets no fill.
    if (!fill)
        return;
    PrintDoc &doc = engine.doc;
    doc.BrushColor = fill->fillColor;
    doc.BrushStyle = fill->brushStyle;
    doc.DrawItem(*fill);
    doc.PenStyle = PenStyles::Solid;
}

void PrintKeisen(PrintEngine &engine, int PNo, int HCnt)
{
    const PrnFormData &form = engine.PrnForm[std::size_t(PNo)];
    const PrnMeisai &b = form.Meisai[std::size_t(HCnt)];
    PrintDoc &doc = engine.doc;
    const std::vector<PrintedColumn> columns = PrintedColumns(form, HCnt);
    const double left = b.Left;
    const double right = tableRight(b, columns);
    const double bottom = tableBottom(form, b);
    const int n = form.MeisaiRows;
    for (int i = 0; i <= n + 1; ++i) {
        if (i == 0)
            drawRule(doc, left, b.Top, right, b.Top, b.Sen[0]);
        else if (i == n + 1)
            drawRule(doc, left, bottom, right, bottom, b.Sen[0]);
        else if (i == 1)
            drawRule(doc, left, b.Top + headingHeight(b), right, b.Top + headingHeight(b),
                     b.MidasiHeight != 0 ? b.Sen[2] : 0);
        else
            drawRule(doc, left, lineSpan(b, i).first, right, lineSpan(b, i).first, b.Sen[3]);
    }
    drawRule(doc, left, b.Top, left, bottom, b.Sen[0]);
    for (std::size_t j = 0; j < columns.size(); ++j) {
        const PrintedColumn &col = columns[j];
        // The last column's right edge is an outer rule (Sen[0]); the others are column rules
        // (Sen[1]).
        drawRule(doc, col.x2, b.Top, col.x2, bottom, j + 1 == columns.size() ? b.Sen[0] : b.Sen[1]);
        // Separators run only through the data lines, below the heading.
        drawSeparators(doc, b, col, b.Top + headingHeight(b), bottom);
    }
}

int16_t PrintMeisaiPage(PrintEngine &engine, int PNo, int Syukei, int Page, int MakePrnFlg, Recordset &WkSet,
                        int HCnt)
{
    const PrnFormData &form = engine.PrnForm[std::size_t(PNo)];
    const PrnMeisai &b = form.Meisai[std::size_t(HCnt)];
    const bool buzai = isBuzaiList();
    // For an estimate drawn with MakePrnFlg 0, the caller's WkSet is replaced by the sheet's rows.
    // With MakePrnFlg set, the loop below stops after the heading.
    if (!buzai && MakePrnFlg == 0)
        WkSet = sheetRows(engine, Syukei);
    PrintMidasiColor(engine, PNo, HCnt);
    PrintKeisen(engine, PNo, HCnt);
    const std::vector<PrintedColumn> columns = PrintedColumns(form, HCnt);
    // The material list and MakePrnFlg runs hand MituRows a closed recordset, so it never queries.
    MituRows rows(engine, !buzai && MakePrnFlg == 0 ? WkSet : Recordset(), form.MeisaiRows);
    int16_t listEnded = 0;
    // The alignment carries over from column to column and from row to row, because GetColMoji
    // leaves it unchanged for emptied cells.
    int16_t align = CellAlign::Left;
    for (int i = 0; i <= form.MeisaiRows; ++i) {
        if (MakePrnFlg != 0 && i >= 1)
            break;
        const auto [y1, y2] = lineSpan(b, i);
        if (i == 0) {
            if (b.MidasiHeight == 0)
                continue;
            for (const PrintedColumn &col : columns)
                printCellLines(engine.doc, b, col, y1, y2, i, headingCell(engine.doc, b, col), CellAlign::Center,
                               b.ForeColor);
            continue;
        }
        bool absent;
        if (buzai) {
            // Each data line takes one record from the walk; once the list has ended, the
            // remaining lines stay empty.
            listEnded = NextBuzai(engine, 0, WkSet);
            absent = listEnded == -1;
        } else {
            absent = rows.SeekMituRow(WkSet, Syukei, Page, i) != 0;
        }
        if (absent)
            continue;
        const bool nebiki = !buzai && RowInt(WkSet, MituFld::KeisanKbn) == KeisanKbnCode::Nebiki;
        // Rows with KeisanKbn Nebiki print in red when the block's MinusIro option is on.
        const VbColor color = b.MinusIro != 0 && nebiki ? Red : Black;
        for (const PrintedColumn &col : columns) {
            const Cell cell = dataCell(engine, WkSet, PNo, HCnt, Syukei, col, align);
            printCellLines(engine.doc, b, col, y1, y2, i, cell, align, color);
        }
    }
    // The material list returns what its last line's NextBuzai returned: -1 once the list has
    // ended, 0 when no line was read. An estimate always returns 0.
    return buzai ? listEnded : 0;
}
