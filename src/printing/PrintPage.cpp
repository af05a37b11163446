/*
 * Draws one page of a print form in three passes: text objects and pictures, then lines, then
 * detail blocks, each taken only when its UseFlg is -1. Text and lines are drawn inside ErrorFlow
 * steps. A picture whose file is missing (errors 53 or 76) is reported once per run through
 * engine.BmpMessageShown, and the page is drawn without it. Each detail block is handed the row
 * page that BlockRowPage computes for it, and PrintPage returns the last block's result.
 */
#include "printing/PrintPage.h"

#include "printing/PrintMeisaiPage.h"

#include "core/shared/ErrorMsg.h"
#include "platform/MsgBox.h"
#include "platform/PrintDoc.h"
#include "platform/VbRuntime.h"
#include "printform/PrnFormItems.h"
#include "printform/mdlPMoji.h"

namespace {

// Turns a top-left corner and a size into the two corners; left 100 and width 50 give X1 100 and
// X2 150.
void setCorners(PrintDoc &doc, double left, double top, double width, double height)
{
    doc.X1 = left;
    doc.Y1 = top;
    doc.X2 = left + width;
    doc.Y2 = top + height;
}

bool isMeisaiPlace(const PrnMoji &moji)
{
    // A text object starting with "{明細" only marks where a detail table sits, so PrintMojiYouso
    // draws nothing for it.
    return moji.Moji.startsWith(QStringLiteral("{明細"));
}

// The control's pen, brush and font as drawing the object leaves them: later drawing that does
// not set every property of its own reads them.
void leaveMojiState(PrintDoc &doc, const PrnMoji &m)
{
    doc.PenColor = 0;
    doc.BrushColor = m.BackColor;
    doc.BrushStyle = BrushStyles::Solid;
    if (m.Kakomi != 0)
        doc.PenWidth = m.Kakomi;
    doc.PenStyle = PenStyles::Solid;
    const PrintFont font = PrnMojiFont(m);
    doc.FontSize = font.size;
    doc.FontBold = font.bold;
    doc.FontItalic = font.italic;
    doc.FontUnderline = font.underline;
    doc.FontName = RTrim(m.FontName);
    doc.TextColor = m.ForeColor;
}

void showMissingPicture()
{
    const QString cr = QStringLiteral("\r");
    MsgBox(QStringLiteral("ビットマップのファイルが見つかりません。") + cr + cr
               + QStringLiteral("ビットマップの表示は中止されます。") + cr,
           Vb::Critical);
}

} // namespace

void PrintMojiYouso(PrintEngine &engine, int HyousiKbn, int No, int OutPage, int MakePrnFlg)
{
    const PrnMoji &m = engine.PrnForm[std::size_t(HyousiKbn)].Moji[std::size_t(No)];
    if (isMeisaiPlace(m))
        return;
    PrintDoc &doc = engine.doc;
    ErrorFlow flow;
    flow.step([&] { setCorners(doc, m.Left, m.Top, m.Width, m.Height); });
    flow.step([&] { doc.DrawItem(PrnMojiBackItem(m)); });
    if (const auto frame = PrnMojiFrameItem(m))
        flow.step([&] { doc.DrawItem(*frame); });
    flow.step([&] { leaveMojiState(doc, m); });
    QString text;
    // MakePrnFlg 0 passes -1 to ChangePMoji and any other value passes 0; OutPage is the page
    // number that the placeholders show.
    flow.step([&] { text = ChangePMoji(RTrim(m.Moji), int16_t(MakePrnFlg == 0 ? -1 : 0), int16_t(OutPage)); });
    flow.step([&] {
        const std::vector<PrintTextItem> lines = PrnMojiTextItems(m, text, doc.measurer());
        for (const PrintTextItem &line : lines)
            doc.DrawItem(line);
        // Leaves the current position at the right end of the last line drawn.
        doc.CurrentX = lines.back().x + lines.back().width;
        doc.CurrentY = lines.back().y;
    });
}

void PrintLineYouso(PrintEngine &engine, int HyousiKbn, int No)
{
    const PrnLine &l = engine.PrnForm[std::size_t(HyousiKbn)].Lines[std::size_t(No)];
    PrintDoc &doc = engine.doc;
    ErrorFlow flow;
    flow.step([&] {
        const PrintLineItem line = PrnLineItem(l);
        doc.X1 = line.x1;
        doc.Y1 = line.y1;
        doc.X2 = line.x2;
        doc.Y2 = line.y2;
        doc.PenColor = line.pen.color;
        doc.PenWidth = line.pen.width;
        doc.PenStyle = line.pen.style;
        doc.DrawItem(line);
    });
}

void PrintBmpYouso(PrintEngine &engine, int HyousiKbn, int No)
{
    const PrnMoji &m = engine.PrnForm[std::size_t(HyousiKbn)].Moji[std::size_t(No)];
    PrintDoc &doc = engine.doc;
    const PrintPictureItem picture = PrnBmpItem(m);
    doc.X1 = picture.x1;
    doc.Y1 = picture.y1;
    doc.X2 = picture.x2;
    doc.Y2 = picture.y2;
    try {
        doc.DrawPicture(picture.path);
    } catch (const VbError &e) {
        // Any other error is rethrown inside an ErrorFlow step, so the error reporter handles it;
        // the picture is then abandoned.
        if (e.number() != 53 && e.number() != 76) {
            ErrorFlow flow;
            flow.step([&] { throw e; });
            return;
        }
        // Reported once per run; the page goes on without the picture.
        if (!engine.BmpMessageShown) {
            engine.BmpMessageShown = true;
            showMissingPicture();
        }
    }
}

int16_t PrintPage(PrintEngine &engine, int HyousiKbn, int Syukei, int Page, int OutPage, int MakePrnFlg, int errflg,
                  Recordset &WkSet)
{
    const PrnFormData &form = engine.PrnForm[std::size_t(HyousiKbn)];
    // A failed form load or a free form draws nothing and reports 0, so the caller never takes it
    // for the end of the material list.
    if (errflg == -1 || form.FreeFlg != 0)
        return 0;
    for (int No = 0; No < PrnMojiCount; ++No) {
        if (form.Moji[std::size_t(No)].UseFlg != -1)
            continue;
        if (IsPrnBmp(form.Moji[std::size_t(No)]))
            PrintBmpYouso(engine, HyousiKbn, No);
        else
            PrintMojiYouso(engine, HyousiKbn, No, OutPage, MakePrnFlg);
    }
    for (int No = 0; No < PrnLineCount; ++No)
        if (form.Lines[std::size_t(No)].UseFlg == -1)
            PrintLineYouso(engine, HyousiKbn, No);
    // Each used block overwrites the result, so only the last used block's value is returned; an
    // earlier block's -1 is replaced.
    int16_t result = 0;
    for (int HCnt = 0; HCnt < PrnMeisaiCount; ++HCnt) {
        if (form.Meisai[std::size_t(HCnt)].UseFlg != -1)
            continue;
        // A second block gets the row page after the first block's, so together they show
        // consecutive rows.
        const int rowPage = BlockRowPage(engine, HyousiKbn, Page, HCnt);
        result = PrintMeisaiPage(engine, HyousiKbn, Syukei, rowPage, MakePrnFlg, WkSet, HCnt);
    }
    return result;
}
