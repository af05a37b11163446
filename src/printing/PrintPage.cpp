#include "printing/PrintPage.h"

#include "printing/PrintMeisaiPage.h"

#include "core/shared/ErrorMsg.h"
#include "platform/MsgBox.h"
#include "platform/PrintDoc.h"
#include "platform/VbRuntime.h"
#include "printform/mdlPMoji.h"

namespace {

void setCorners(PrintDoc &doc, double left, double top, double width, double height)
{
    doc.X1 = left;
    doc.Y1 = top;
    doc.X2 = left + width;
    doc.Y2 = top + height;
}

bool isMeisaiPlace(const PrnMoji &moji)
{
    return moji.Moji.startsWith(QStringLiteral("{明細"));
}

// Text extents are taken in whole twips.
double wholeTwips(double twips)
{
    return roundHalfEven(twips);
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
    flow.step([&] {
        doc.PenColor = 0;
        doc.BrushColor = m.BackColor;
        doc.BrushStyle = BrushStyles::Solid;
        doc.PenStyle = PenStyles::Invisible;
        doc.DrawRectangle();
    });
    if (m.Kakomi != 0) {
        flow.step([&] {
            doc.PenColor = 0;
            doc.PenWidth = m.Kakomi;
            doc.PenStyle = PenStyles::Solid;
            doc.DrawRectangle();
        });
    }
    doc.PenStyle = PenStyles::Solid;
    flow.step([&] {
        doc.FontSize = m.FontSize;
        doc.FontBold = m.Bold != 0;
        doc.FontItalic = m.Italic != 0;
        doc.FontUnderline = m.Underline != 0;
        doc.FontName = RTrim(m.FontName);
        doc.TextColor = m.ForeColor;
    });
    QString text;
    flow.step([&] { text = ChangePMoji(RTrim(m.Moji), int16_t(MakePrnFlg == 0 ? -1 : 0), int16_t(OutPage)); });
    flow.step([&] {
        const double h = wholeTwips(doc.TextHeight(text));
        const double w = wholeTwips(doc.TextWidth(text));
        double x = 0;
        if (m.Align == 1)
            x = m.Width / 2.0 - w / 2;
        else if (m.Align == 2)
            x = m.Width - w;
        doc.CurrentX = m.Left + x;
        doc.CurrentY = m.Top + (m.Height / 2.0 - h / 2);
        doc.TextOut(text);
    });
}

void PrintLineYouso(PrintEngine &engine, int HyousiKbn, int No)
{
    const PrnLine &l = engine.PrnForm[std::size_t(HyousiKbn)].Lines[std::size_t(No)];
    PrintDoc &doc = engine.doc;
    ErrorFlow flow;
    flow.step([&] {
        setCorners(doc, l.Left, l.Top, l.Width, l.Height);
        // Drawn along the top edge of a wide box, along the left edge of any other.
        if (l.Width > l.Height)
            doc.Y2 = doc.Y1;
        else
            doc.X2 = doc.X1;
        doc.PenColor = l.PenStyle;
        doc.PenWidth = l.Futosa;
        doc.PenStyle = PenStyles::Solid;
        doc.DrawLine();
    });
}

void PrintBmpYouso(PrintEngine &engine, int HyousiKbn, int No)
{
    const PrnMoji &m = engine.PrnForm[std::size_t(HyousiKbn)].Moji[std::size_t(No)];
    PrintDoc &doc = engine.doc;
    setCorners(doc, m.Left, m.Top, m.Width, m.Height);
    try {
        doc.DrawPicture(RTrim(m.DispMoji));
    } catch (const VbError &e) {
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
    int16_t result = 0;
    for (int HCnt = 0; HCnt < PrnMeisaiCount; ++HCnt) {
        if (form.Meisai[std::size_t(HCnt)].UseFlg != -1)
            continue;
        const int rowPage = BlockRowPage(engine, HyousiKbn, Page, HCnt);
        result = PrintMeisaiPage(engine, HyousiKbn, Syukei, rowPage, MakePrnFlg, WkSet, HCnt);
    }
    return result;
}
