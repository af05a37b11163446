#pragma once
// The print control of the print engine: the print code sets properties (corners, pen,
// brush, font, current position) and calls drawing methods, all in twips with the origin at
// the top-left corner of the paper. Each page is recorded as a display list
// (PrintDisplayList.h) and never redrawn from the program's data: the preview shows the
// recorded pages, and the same pages go to the printer or into a PDF file through
// PrintPainter::paintPage.
//
// Members are named after the control's properties and methods so that the print code
// reads like its description (X1..Y2, PenWidth, FontName, CurrentX, TextWidth, StartDoc ...).
#include "PrintDisplayList.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QPrinter;
class TextMeasurer;

// Paper codes of the PaperSize property.
namespace PaperCodes {
inline constexpr int Letter = 1;
inline constexpr int Legal = 5;
inline constexpr int A3 = 8;
inline constexpr int A4 = 9;
inline constexpr int A5 = 11;
inline constexpr int B4 = 12;  // JIS B4, 257 × 364 mm
inline constexpr int B5 = 13;  // JIS B5, 182 × 257 mm
}

// Codes of the error report (errorReported, Error()).
namespace PrintErrors {
inline constexpr int PrinterStart = 3;   // the printer (or the PDF file) cannot be opened
inline constexpr int PrinterOutput = 4;  // a page could not be sent or the file not finished
inline constexpr int UserCancel = 5;     // the user stopped the output
inline constexpr int InvalidProperty = 380;  // run-time error: an unknown paper code
inline constexpr int InvalidPicture = 481;   // run-time error: a file that is no picture
}

class PrintDoc : public QObject {
    Q_OBJECT
public:
    // Measures text with the installed fonts.
    explicit PrintDoc(QObject *parent = nullptr);
    // Measures text with the given measurer (tests pass a fixed metric).
    explicit PrintDoc(std::shared_ptr<const TextMeasurer> measurer, QObject *parent = nullptr);
    ~PrintDoc() override;

    // ---- Drawing state: read when the next item is drawn ----
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // corners of a line, box or picture
    VbColor PenColor = 0;
    int PenStyle = PenStyles::Solid;        // 0 solid … 4 dash-dot-dot, 5 invisible
    double PenWidth = 0;                    // twips; 0 = the thinnest line
    VbColor BrushColor = 0xFFFFFF;          // fill of boxes
    int BrushStyle = BrushStyles::Solid;
    double CurrentX = 0, CurrentY = 0;      // top-left corner of the next text
    QString FontName = QStringLiteral("ＭＳ 明朝");
    double FontSize = 10;                   // points
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    VbColor TextColor = 0;

    // ---- Document settings ----
    QString DocName;
    int Orientation = 0;  // 0 portrait, 1 landscape; taken by every page when it starts
    int Copies = 1;
    // Kept for the print code; the origin of the page is always the paper's corner.
    double MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
    bool Preview = false;  // true: EndDoc keeps the pages for the preview; false: EndDoc prints
    QString Device;        // the current printer, one of Devices()
    QString OutputFile;    // the file written by the PDF printer
    // Texts of the printing-progress window; "%s" and "%d" are filled in (device and port,
    // page number).
    QString ProgressCaption;
    QString ProgressDevice;
    QString ProgressPage;
    bool ShowProgress = true;
    // Asked for the file of the PDF printer when OutputFile is empty; an empty answer stops
    // the output as a cancel.
    std::function<QString()> pdfPathRequest;

    // ---- Paper ----
    int PaperSize() const { return m_paperSize; }
    // Throws VbError(380) for a code it does not know; the paper stays as it was.
    void setPaperSize(int code);
    static bool isKnownPaper(int code);
    // Paper of the code as it lies in the orientation, in twips (code must be known).
    static QSizeF paperSizeTwips(int code, int orientation);

    // ---- Document ----
    // Starts a new document with one empty page (a document in progress is discarded).
    void StartDoc();
    // Closes the current page and starts the next one.
    void NewPage();
    // Wipes what was drawn on the current page, which stays in its place: a page drawn again
    // from its start.
    void ClearPage();
    // Ends the document. Outside the preview the pages go to Device (error report on failure).
    void EndDoc();
    // Discards the document without output.
    void KillDoc();
    bool isDocOpen() const { return m_docOpen; }
    int PageCount() const { return int(m_pages.size()); }
    // The page n (1-based); n must lie within 1..PageCount().
    const PrintPageData &page(int n) const;

    // ---- Drawing; outside a document they start one ----
    void DrawLine(double x1, double y1, double x2, double y2);
    void DrawRectangle(double x1, double y1, double x2, double y2);
    // Loads the picture file and stretches it into the corners. An empty path draws nothing.
    // Throws VbError 53 (no such file), 76 (no such folder) or 481 (not a picture).
    void DrawPicture(const QString &path);
    // Outputs the text with the current font and colour, its top-left corner at CurrentX,
    // CurrentY; CurrentX then stands after it. Line breaks start new lines below.
    void TextOut(const QString &text);
    // Adds an item laid out elsewhere (a print form's object, line or table heading) as it is.
    void DrawItem(PrintItem item);

    // ---- Measuring with the current font ----
    double TextWidth(const QString &text) const;   // the widest line, twips
    double TextHeight(const QString &text) const;  // all lines, twips
    PrintFont currentFont() const;
    const TextMeasurer &measurer() const { return *m_measurer; }
    // Measures from now on with the given measurer (a control built by a window, measured
    // with a fixed metric in a check).
    void setMeasurer(std::shared_ptr<const TextMeasurer> measurer) { m_measurer = std::move(measurer); }

    // ---- Preview ----
    double Zoom() const { return m_zoom; }
    void setZoom(double percent);  // kept within 10..500
    int PreviewPage() const { return m_previewPage; }
    void setPreviewPage(int page);  // kept within 1..PageCount()

    // ---- Printers and fonts ----
    static QString pdfDeviceName();
    QStringList Devices() const;  // the installed printers and, always, the PDF printer

    // ---- Output of the built pages ----
    // Writes every page into a PDF file, whole or not at all: through a temporary file whose
    // every write is checked, synced and renamed over the old file only once it is complete.
    bool printToPdf(const QString &path);
    // Sends every page to the printer with Copies copies and DocName as the job name.
    bool printToPrinter(QPrinter &printer);
    // Sends the built pages to Device: a printer, or the PDF printer's file (OutputFile, else
    // the answer of pdfPathRequest). EndDoc does this outside the preview.
    void SendToDevice();
    // The code of the last error report, 0 when none.
    int Error() const { return m_error; }

Q_SIGNALS:
    void errorReported(int code);
    // The pages, the zoom or the preview page changed.
    void previewChanged();

private:
    PrintPageData &currentPage();
    void beginPage();
    void addItem(PrintItem item);
    PrintPen currentPen() const;
    QImage loadPicture(const QString &path);
    void reportError(int code);
    template <typename Output>
    bool outputPages(Output &&paintOne, const QString &deviceLine);
    // Draws every page into the bytes of a PDF (the path only names the file in the progress
    // window); false, with the error reported, when the pages could not all be drawn.
    bool paintPdf(QByteArray &pdf, const QString &path);

    std::shared_ptr<const TextMeasurer> m_measurer;
    std::vector<PrintPageData> m_pages;
    QHash<QString, QImage> m_pictures;
    int m_paperSize = PaperCodes::A4;
    bool m_docOpen = false;
    double m_zoom = 100;
    int m_previewPage = 0;
    int m_error = 0;
};
