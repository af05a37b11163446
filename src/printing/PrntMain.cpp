#include "printing/PrntMain.h"

#include "printing/NextBuzai.h"
#include "printing/PrintPage.h"

#include "core/MdlMain.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "estimate/documents/MituSlot.h"
#include "platform/Dao.h"
#include "platform/MsgBox.h"
#include "platform/PrintDoc.h"
#include "platform/UiSupport.h"
#include "platform/VbRuntime.h"
#include "printform/mdlPrnFormFile.h"

#include <QCoreApplication>
#include <QVersionNumber>

#include <functional>
#include <optional>
#include <utility>

namespace {

const QString CR = QStringLiteral("\r");

int paperCodeOf(const QString &paper)
{
    const QString p = RTrim(paper);
    if (p == QStringLiteral("A4"))
        return PaperCodes::A4;
    if (p == QStringLiteral("A3"))
        return PaperCodes::A3;
    if (p == QStringLiteral("B5"))
        return PaperCodes::B5;
    if (p == QStringLiteral("B4"))
        return PaperCodes::B4;
    return 0;
}

// The slot of the estimate shown by the estimate window's active child, 0 when none.
int16_t activeEstimate()
{
    if (ActiveMituNo < 1 || ActiveMituNo > MituSlots.count() || MituSlots(ActiveMituNo).FreeFlg != 0)
        return 0;
    return ActiveMituNo;
}

QString documentName(int16_t mituNo)
{
    if (PrintsBuzaiList())
        return QStringLiteral("部材マスタ");
    if (mituNo >= 1 && mituNo <= frmDocs.count())
        return frmDocs(mituNo).Caption;
    return QString();
}

void setUpDocument(PrintEngine &engine, const PrintRunArgs &args, int PreviewFlg)
{
    PrintDoc &doc = engine.doc;
    doc.ProgressCaption = QStringLiteral("見積工房かなめまる 印刷中");
    doc.DocName = documentName(engine.MituNo);
    doc.ProgressDevice = QStringLiteral("出力先 %s(%s)");
    doc.ProgressPage = QStringLiteral("%d 枚目を印刷中");
    doc.Preview = PreviewFlg != 0;
    doc.Orientation = engine.PrnForm[0].Orientation;
    if (const int code = paperCodeOf(engine.PrnForm[0].PaperSize))
        doc.setPaperSize(code);
    doc.Copies = PreviewFlg != 0 ? 1 : std::max(1, args.Busu);
    doc.MarginLeft = doc.MarginTop = doc.MarginRight = doc.MarginBottom = 0;
    doc.StartDoc();
    doc.MarginLeft = doc.MarginTop = doc.MarginRight = doc.MarginBottom = 0;
}

void showProgress(int PreviewFlg, int printed, const QString &afterNumber)
{
    if (PreviewFlg != 0)
        callPrntHook(PrntHooks::SetPanel, QString::number(printed) + afterNumber);
    // Let F4 and the progress window's cancel through between pages.
    DoEvents();
}

// Draws one page under the error reporter; false when the reporter ends the run. A page goes
// out whole or not at all: 再試行 wipes what was drawn of it and draws it again from its start,
// its rows read afresh (`backToStart` puts a walk the page moves on back where the page
// began); every other answer ends the run. Leaving stops the run as a stop by the user does,
// so every page loop and the preview see it the same way.
bool drawPage(PrintEngine &engine, int form, int sheet, int page, int printed, int MakePrnFlg, Recordset &WkSet,
              int16_t &result, const std::function<void()> &backToStart = {})
{
    ErrorFlow flow(PrintRunErrorAnswer);
    bool again = false;
    flow.step([&] {
        if (std::exchange(again, true)) {
            engine.doc.ClearPage();
            if (backToStart)
                backToStart();
        }
        result = PrintPage(engine, form, sheet, page, printed, MakePrnFlg, 0, WkSet);
    });
    if (flow.running())
        return true;
    PrnCancel = -1;
    return false;
}

// Where the material list's walk stood before a page, for the page drawn again. The walk stands
// on a record at the start of every page but the first, which starts the walk afresh.
class BuzaiWalkMark {
public:
    BuzaiWalkMark(const PrintEngine &engine, const Recordset &WkSet) : m_state(engine.Buzai), m_level(WkSet)
    {
        if (WkSet.isOpen() && !WkSet.Bof() && !WkSet.Eof())
            m_bookmark = WkSet.Bookmark();
    }
    void returnTo(PrintEngine &engine, Recordset &WkSet) const
    {
        engine.Buzai = m_state;
        WkSet = m_level;
        if (m_bookmark)
            WkSet.setBookmark(*m_bookmark);
    }

private:
    NextBuzaiState m_state;
    Recordset m_level;
    std::optional<int64_t> m_bookmark;
};

void printBuzaiList(PrintEngine &engine, PrintRunArgs &args, int PreviewFlg, bool printed)
{
    if (engine.PrnForm[0].MeisaiRows == 0) {
        // A list form without detail rows would never reach the end of the list.
        MsgBox(QStringLiteral("部材一覧の印刷形式に明細行がありません。") + CR + CR
                   + QStringLiteral("上記エラーの為、正常な印刷（イメージ）ができませんでした。"),
               Vb::Critical);
        return;
    }
    if (args.StartPage[0] > args.EndPage[0])
        SwapVar(args.StartPage[0], args.EndPage[0]);
    Recordset WkSet;
    SeekBuzaiPage(engine, args.StartPage[0], WkSet);
    if (args.MaxPage[0] == 0 || PrnCancel != 0)
        return;
    const int first = args.StartPage[0];
    for (int n = 0;; ++n) {
        if (n > 0 || printed)
            engine.doc.NewPage();
        showProgress(PreviewFlg, first + n, QStringLiteral("枚目 ") + PrintStopHint);
        int16_t ended = 0;
        const BuzaiWalkMark pageStart(engine, WkSet);
        if (!drawPage(engine, 0, BuzaiListSheet, first + n, first + n, args.MakePrnFlg, WkSet, ended,
                      [&] { pageStart.returnTo(engine, WkSet); }))
            return;
        if (PrnCancel != 0 || ended == -1 || first + n >= args.EndPage[0])
            return;
        // A list that exactly fills its page ends here, without an empty page after it.
        if (!BuzaiListGoesOn(engine, WkSet))
            return;
    }
}

void printEstimate(PrintEngine &engine, PrintRunArgs &args, int PreviewFlg, bool printed)
{
    if (engine.MituNo == 0)
        return;
    const MituSlot &slot = MituSlots(engine.MituNo);
    int pageOffset = 0;
    int hyousiKbn = engine.PrnForm[0].MeisaiRows != 0 ? 0 : 1;
    Recordset WkSet;
    for (const int s : {1, 2, 3, 0}) {
        const auto i = std::size_t(s);
        if (slot.SheetFlg[i] != -1 || args.StartPage[i] == 0)
            continue;
        if (args.StartPage[i] > args.EndPage[i])
            SwapVar(args.StartPage[i], args.EndPage[i]);
        if (engine.PrnForm[0].MeisaiRows != 0)
            hyousiKbn = 0;
        if (args.StartPage[i] != 1)
            hyousiKbn = 1;
        if (args.OutPage[i] != -1)
            pageOffset = args.OutPage[i] - args.StartPage[i];
        for (int page = args.StartPage[i]; args.MaxPage[i] != 0 && page <= args.EndPage[i]; ++page) {
            if (printed)
                engine.doc.NewPage();
            showProgress(PreviewFlg, pageOffset + page, QStringLiteral("枚目　") + PrintStopHint);
            int16_t unused = 0;
            if (!drawPage(engine, hyousiKbn, s, page, pageOffset + page, args.MakePrnFlg, WkSet, unused))
                return;
            if (PrnCancel != 0)
                break;
            hyousiKbn = 1;
            printed = true;
        }
        pageOffset += args.MaxPage[i];
        if (PrnCancel != 0)
            return;
    }
}

int16_t loadForms(PrintEngine &engine, const PrintRunArgs &args)
{
    int16_t errflg = LoadPrnForm(args.Page1File, engine.PrnForm[0]);
    if (errflg == 0 && !PrintsBuzaiList())
        errflg = LoadPrnForm(args.Page2File, engine.PrnForm[1]);
    return errflg;
}

} // namespace

bool PrintsBuzaiList()
{
    return FormParam == QStringLiteral("部材");
}

int16_t PrintRunMituNo()
{
    return PrintsBuzaiList() ? 0 : activeEstimate();
}

QString PrnFormLoadMessage(int errflg)
{
    QString text;
    if (errflg == PrnFormResult::Damaged) {
        text = QStringLiteral("印刷形式ファイルの形式が不正です。") + CR + QStringLiteral("見積工房かなめまるのファイルが壊れています。") + CR;
    } else if (errflg == PrnFormResult::TooNew) {
        const QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
        text = QStringLiteral("このバージョンの印刷形式データは読込めません。") + CR + QStringLiteral("本バージョンは、")
             + QStringLiteral("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion())
             + QStringLiteral(" です。このバージョン用のファイルをご使用ください。");
    } else if (errflg == PrnFormResult::NotPrnForm) {
        text = QStringLiteral("見積工房かなめまるのファイルではありません。") + CR;
    }
    return text + CR + CR + QStringLiteral("上記エラーの為、正常な印刷（イメージ）ができませんでした。");
}

bool BuildPrintDocument(PrintEngine &engine, PrintRunArgs &args, int PreviewFlg)
{
    engine.BmpMessageShown = false;
    const int16_t errflg = loadForms(engine, args);
    if (errflg != 0) {
        MsgBox(PrnFormLoadMessage(errflg), Vb::Critical);
        return false;
    }
    setUpDocument(engine, args, PreviewFlg);
    bool printed = false;
    if (args.HyousiFlg == -1) {
        Recordset WkSet;
        int16_t unused = 0;
        drawPage(engine, 0, 0, 0, 0, args.MakePrnFlg, WkSet, unused);
        printed = true;
    }
    // A run stopped on the cover page draws no list page or sheet after it.
    if (PrnCancel == 0) {
        if (PrintsBuzaiList())
            printBuzaiList(engine, args, PreviewFlg, printed);
        else
            printEstimate(engine, args, PreviewFlg, printed);
    }
    // A stopped print run sends nothing: half a document is of no use on paper.
    if (PrnCancel != 0 && PreviewFlg == 0)
        engine.doc.KillDoc();
    else
        engine.doc.EndDoc();
    return true;
}

QRect PrintViewPlace(const QRect &caller, bool maximised)
{
    if (!maximised)
        return caller;
    const int margin = TwipsToPixels(100);
    return QRect(0, 0, std::max(0, caller.width() - margin), std::max(0, caller.height() - margin));
}

QString PdfFileName(const QString &docName)
{
    QString name = docName.mid(docName.lastIndexOf(QLatin1Char('/')) + 1);
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        name = QStringLiteral("印刷");
    return name + QStringLiteral(".pdf");
}
