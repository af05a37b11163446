#pragma once
// The print driver: one call builds one document (an estimate with an optional cover page, or
// the material list) on the print engine window's control and sends it to the printer or
// shows it in the preview. The preview's print button repeats the run on the printer.
#include "printing/PrintEngine.h"

#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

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

// Where a calling window puts the print engine window over itself: a maximised caller at its
// top-left corner with its size less 100 twips each way, any other over its own place.
QRect PrintViewPlace(const QRect &caller, bool maximised);

// The file name the PDF printer proposes for a document: the document's name without its
// folder and its extension (the part after the last dot), then ".pdf"; "見積1.qvk" proposes
// "見積1.pdf". A document without a name proposes "印刷.pdf".
QString PdfFileName(const QString &docName);

// The print engine window, loaded by the first reference.
frmPrintView &PrintView();
bool IsPrintViewLoaded();
// Unloads the window (deleted once control is back in the event loop).
void UnloadPrintView();

// The run. The arrays are indexed by sheet (0 明細, 1-3 summaries; element 0 for the
// material list); a range given backwards is exchanged in the caller's arrays.
void PrntMain(SheetPages &StartPage, SheetPages &EndPage, const QString &Page1File, const QString &Page2File,
              int Busu, int HyousiFlg, SheetPages &MaxPage, SheetPages &OutPage, int PreviewFlg, int MakePrnFlg);

// The preview's print: a new engine window prints the kept run on the kept printer.
void RePrntMain(const PrintRunArgs &kept);

// Loads the forms and builds (and, outside the preview, sends) the document on engine.doc:
// the driver without its window. Returns false when the forms could not be read (the message
// has been shown and no document was started).
bool BuildPrintDocument(PrintEngine &engine, PrintRunArgs &args, int PreviewFlg);

// The load-failure message for a print-form result code.
QString PrnFormLoadMessage(int errflg);
