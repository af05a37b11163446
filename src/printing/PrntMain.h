#pragma once
// The print driver without its window: the arguments of a run, what it asks of the calling
// window, and the building of one document (an estimate with an optional cover page, or the
// material list) on a print control. The run over the print engine window, which sends the
// document to the printer or shows it in the preview, is PrntMain (frmPrintView.h).
#include "printing/PrintEngine.h"

#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

class frmPrintView;

using SheetPages = std::array<int, 4>;

// The arguments of a run, kept so that the preview's print button can repeat it. The printer
// chosen for the run is kept with them, so the repeat prints where the user asked.
struct PrintRunArgs {
    SheetPages StartPage{};
    SheetPages EndPage{};
    SheetPages MaxPage{};
    SheetPages OutPage{-1, -1, -1, -1};
    QString Page1File;
    QString Page2File;
    int Busu = 1;
    int HyousiFlg = 0;
    int MakePrnFlg = 0;
    QString Device;
};

// What the driver asks of the calling window (the estimate window or the material window);
// empty hooks do nothing, and an empty ShowPreview shows the preview modally.
namespace PrntHooks {
inline std::function<void()> UnloadPrintDialogs;
inline std::function<QString()> PanelText;                    // panel 1 of the status bar
inline std::function<void(const QString &)> SetPanel;
inline std::function<void()> RewritePanel;                    // SetMituPanel / SetBuzaiPanel
inline std::function<void(bool)> EnableCaller;
inline std::function<void(frmPrintView &)> PlaceOverCaller;
inline std::function<void()> FocusDocumentGrid;
inline std::function<void(frmPrintView &)> ShowPreview;
// Told of every run as it starts, with the arguments as the caller passed them.
inline std::function<void(const PrintRunArgs &, int PreviewFlg)> RunStarts;
}

// Calls a hook when it is installed.
template <class Hook, class... Args>
void callPrntHook(const Hook &hook, Args &&...args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

// Panel 1 of the calling window while a preview is built, after the page number.
inline const QString PrintStopHint = QStringLiteral("イメージ作成中　(f･4で中止)");

// FormParam "部材" runs the material list; any other value the estimate.
bool PrintsBuzaiList();
// The estimate a run prints: 0 for the material list, else the slot of the estimate window's
// active child when it holds an estimate (0 when none).
int16_t PrintRunMituNo();

// Where a calling window puts the print engine window over itself: a maximised caller at its
// top-left corner with its size less 100 twips each way, any other over its own place.
QRect PrintViewPlace(const QRect &caller, bool maximised);

// The file name the PDF printer proposes for a document: the document's name without its
// folder and its extension (the part after the last dot), then ".pdf"; "見積1.qvk" proposes
// "見積1.pdf". A document without a name proposes "印刷.pdf".
QString PdfFileName(const QString &docName);

// Loads the forms and builds (and, outside the preview, sends) the document on engine.doc:
// the driver without its window. Returns false when the forms could not be read (the message
// has been shown and no document was started).
bool BuildPrintDocument(PrintEngine &engine, PrintRunArgs &args, int PreviewFlg);

// The load-failure message for a print-form result code.
QString PrnFormLoadMessage(int errflg);
