/*
 * Records the print code's drawing calls as items of the current page, keeps the pages of one
 * document, and sends them unchanged to a printer or a PDF file. Drawing methods read the public
 * properties at the moment of the call and append one item through currentPage, which opens a
 * document first when none is open. StartDoc and KillDoc clear the pages and the picture cache
 * together; EndDoc closes the document and, outside the preview, passes to SendToDevice. Both
 * outputs go through outputPages, which walks the pages in order with a cancellable progress
 * window and turns a cancel or a failed page into an error report.
 */
#include "PrintDoc.h"

#include "BinaryIO.h"
#include "FontMap.h"
#include "MsgBox.h"
#include "PrintPainter.h"
#include "TextMeasurer.h"
#include "VbError.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// 1440 twips per inch over 25.4 mm per inch, about 56.69 twips per millimetre.
constexpr double TwipsPerMillimetre = 1440.0 / 25.4;
constexpr double MinimumZoom = 10;
constexpr double MaximumZoom = 500;

struct Paper {
    int code;
    double widthMm;
    double heightMm;
    QPageSize::PageSizeId id;
};

constexpr Paper Papers[] = {
    {PaperCodes::Letter, 215.9, 279.4, QPageSize::Letter},
    {PaperCodes::Legal, 215.9, 355.6, QPageSize::Legal},
    {PaperCodes::A3, 297, 420, QPageSize::A3},
    {PaperCodes::A4, 210, 297, QPageSize::A4},
    {PaperCodes::A5, 148, 210, QPageSize::A5},
    {PaperCodes::B4, 257, 364, QPageSize::JisB4},
    {PaperCodes::B5, 182, 257, QPageSize::JisB5},
};

const Paper *findPaper(int code)
{
    for (const Paper &paper : Papers) {
        if (paper.code == code)
            return &paper;
    }
    return nullptr;
}

// The layout has zero margins so that the device's page origin is the paper's corner, matching the
// twip coordinates of the items; a code not in the table gets A4.
QPageLayout pageLayout(const PrintPageData &page)
{
    const Paper *paper = findPaper(page.paperSize);
    const QPageSize size(paper ? paper->id : QPageSize::A4);
    return QPageLayout(size, page.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// Fills "%s" and "%d" of a progress text in order with the given values.
QString fillProgressText(const QString &pattern, const QStringList &values)
{
    QString result;
    qsizetype next = 0;
    // Each %s or %d takes the next value in order; a placeholder past the end of the values
    // becomes empty text, and a '%' followed by any other character is copied. Example: "Page %d
    // of %d" with {"3"} gives "Page 3 of ".
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QChar('%') && i + 1 < pattern.size()
            && (pattern.at(i + 1) == QChar('s') || pattern.at(i + 1) == QChar('d'))) {
            result += next < values.size() ? values.at(next) : QString();
            ++next;
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

// The printing-progress window: caption, device line and page line, with a cancel button.
// Only shown in a program with windows.
class ProgressWindow {
public:
    // No dialog is made when show is false or the application is not a QApplication, and then
    // showPage always answers true.
    ProgressWindow(bool show, const QString &caption, const QString &deviceLine, int pageCount)
    {
        if (!show || !qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        m_dialog = std::make_unique<QProgressDialog>();
        m_dialog->setWindowTitle(caption.isEmpty() ? AppTitle : caption);
        m_dialog->setRange(0, pageCount);
        // With a 500 ms minimum duration, QProgressDialog appears only when the output is expected
        // to take longer than that.
        m_dialog->setMinimumDuration(500);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_deviceLine = deviceLine;
    }
    // False when the user pressed cancel.
    bool showPage(int done, const QString &pageLine)
    {
        if (!m_dialog)
            return true;
        m_dialog->setLabelText(m_deviceLine.isEmpty() ? pageLine : m_deviceLine + QChar('\n') + pageLine);
        m_dialog->setValue(done);
        // Processing events lets the dialog repaint and handle a click on cancel; without it
        // wasCanceled could not change during the loop.
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    QString m_deviceLine;
};

// The file a PDF is written to, made before the pages are drawn so that a file that cannot be made
// at all is told before any work; null when it cannot be made.
std::unique_ptr<SafeFileWriter> startPdfFile(const QString &path)
{
    // The writer's constructor throws VbError when the file cannot be made; that becomes null so
    // printToPdf can report PrinterStart before painting anything.
    try {
        return std::make_unique<SafeFileWriter>(path);
    } catch (const VbError &) {
        return nullptr;
    }
}

// Whether the whole PDF reached the disk under its name. The PDF writer takes no notice of a
// write that falls short, so it writes into memory and the file gets the bytes through a writer
// that checks every count; a file that cannot be finished leaves the old one, if any, as it was.
bool finishPdfFile(SafeFileWriter &file, QByteArrayView pdf)
{
    try {
        file.write(pdf);
        file.commit();
        return true;
    } catch (const VbError &) {
        return false;
    }
}

} // namespace

PrintDoc::PrintDoc(QObject *parent)
    : PrintDoc(std::make_shared<FontMetricsMeasurer>(), parent)
{
}

PrintDoc::PrintDoc(std::shared_ptr<const TextMeasurer> measurer, QObject *parent)
    : QObject(parent), m_measurer(std::move(measurer))
{
    FontMap::installSubstitutions();
    // With no default printer the PDF device becomes Device.
    Device = QPrinterInfo::defaultPrinterName();
    if (Device.isEmpty())
        Device = pdfDeviceName();
}

PrintDoc::~PrintDoc() = default;

// ---- Paper ----

bool PrintDoc::isKnownPaper(int code)
{
    return findPaper(code) != nullptr;
}

void PrintDoc::setPaperSize(int code)
{
    // An unknown code throws before anything changes, so m_paperSize only ever holds a code of the
    // table.
    if (!isKnownPaper(code))
        throw VbError(PrintErrors::InvalidProperty, QStringLiteral("PrintDoc"));
    m_paperSize = code;
}

QSizeF PrintDoc::paperSizeTwips(int code, int orientation)
{
    const Paper *paper = findPaper(code);
    if (!paper)
        paper = findPaper(PaperCodes::A4);
    // Example: A4 is 210 × 297 mm, about 11906 × 16838 twips; landscape swaps them to 16838 ×
    // 11906.
    const QSizeF portrait(paper->widthMm * TwipsPerMillimetre, paper->heightMm * TwipsPerMillimetre);
    return orientation == 1 ? portrait.transposed() : portrait;
}

// ---- Document ----

void PrintDoc::StartDoc()
{
    // A new document forgets the pictures loaded for the last one, so a picture file changed in
    // between is read again.
    m_pages.clear();
    m_pictures.clear();
    m_error = 0;
    m_docOpen = true;
    beginPage();
    // The first page exists before PreviewPage points to it.
    m_previewPage = 1;
    Q_EMIT previewChanged();
}

void PrintDoc::NewPage()
{
    // NewPage outside a document starts one, which already holds a fresh empty page, so no second
    // page is added.
    if (!m_docOpen) {
        StartDoc();
        return;
    }
    beginPage();
    Q_EMIT previewChanged();
}

void PrintDoc::ClearPage()
{
    // currentPage opens a document when none is open, so ClearPage after EndDoc discards the ended
    // pages and leaves one empty page.
    currentPage().items.clear();
    Q_EMIT previewChanged();
}

void PrintDoc::EndDoc()
{
    // A second EndDoc, or one without StartDoc, does nothing, so the pages are sent at most once
    // per document.
    if (!m_docOpen)
        return;
    m_docOpen = false;
    Q_EMIT previewChanged();
    // Preview is read when the document ends, not when it starts.
    if (!Preview)
        SendToDevice();
}

void PrintDoc::KillDoc()
{
    // Unlike EndDoc, KillDoc acts even when no document is open, and it leaves zero pages with no
    // page previewed.
    m_docOpen = false;
    m_pages.clear();
    m_pictures.clear();
    m_previewPage = 0;
    Q_EMIT previewChanged();
}

const PrintPageData &PrintDoc::page(int n) const
{
    // at() throws std::out_of_range for n outside 1..PageCount(); n = 0 wraps to a huge index and
    // throws as well.
    return m_pages.at(std::size_t(n - 1));
}

void PrintDoc::beginPage()
{
    // The paper and orientation are copied when the page starts, so changing PaperSize or
    // Orientation in the middle of a page affects only the next page; any Orientation other than 1
    // counts as portrait.
    PrintPageData page;
    page.paperSize = m_paperSize;
    page.orientation = Orientation == 1 ? 1 : 0;
    page.sizeTwips = paperSizeTwips(page.paperSize, page.orientation);
    m_pages.push_back(std::move(page));
}

PrintPageData &PrintDoc::currentPage()
{
    // Any drawing call outside a document opens one, which also drops the pages of an ended
    // document.
    if (!m_docOpen)
        StartDoc();
    return m_pages.back();
}

void PrintDoc::addItem(PrintItem item)
{
    currentPage().items.push_back(std::move(item));
}

// ---- Drawing ----

PrintPen PrintDoc::currentPen() const
{
    return PrintPen{PenColor, PenStyle, PenWidth};
}

void PrintDoc::DrawLine(double x1, double y1, double x2, double y2)
{
    // Lines and boxes take their corners from the arguments, while pictures take them from X1..Y2.
    addItem(PrintLineItem{x1, y1, x2, y2, currentPen()});
}

void PrintDoc::DrawRectangle(double x1, double y1, double x2, double y2)
{
    addItem(PrintBoxItem{x1, y1, x2, y2, currentPen(), BrushColor, BrushStyle});
}

QImage PrintDoc::loadPicture(const QString &path)
{
    // Pictures are cached by the path exactly as given: the same path is read from disk once per
    // document, while a different spelling of the same file is loaded again.
    const auto cached = m_pictures.constFind(path);
    if (cached != m_pictures.cend())
        return *cached;
    const QFileInfo info(path);
    // A missing file is told apart from a missing folder by checking the folder of the absolute
    // path.
    if (!info.isFile()) {
        const bool folderExists = info.absoluteDir().exists();
        throw VbError(folderExists ? VbErr::FileNotFound : VbErr::PathNotFound, QStringLiteral("PrintDoc"), path);
    }
    QImage image(path);
    // A file that exists but cannot be decoded is reported as an invalid picture and is not
    // cached, so the next call reads it again.
    if (image.isNull())
        throw VbError(PrintErrors::InvalidPicture, QStringLiteral("PrintDoc"), path);
    m_pictures.insert(path, image);
    return image;
}

void PrintDoc::DrawPicture(const QString &path)
{
    // Like loading an empty picture name: nothing to draw, and no error.
    if (path.trimmed().isEmpty())
        return;
    // Loading comes before anything is added, so a throwing load leaves the page unchanged.
    QImage image = loadPicture(path);
    // The image is stored in the item, so the page draws later without reading the file.
    addItem(PrintPictureItem{X1, Y1, X2, Y2, path, std::move(image)});
}

void PrintDoc::TextOut(const QString &text)
{
    const PrintFont font = currentFont();
    const QStringList lines = PrintTextLines(text);
    double y = CurrentY;
    double lastWidth = 0;
    // Every line starts at the same CurrentX, each one below the last by the height of the line
    // above. Example: "AB\nC" at (100, 200), with lines measured 300 × 240 and 150 × 240, makes
    // items at (100, 200) and (100, 440) and leaves CurrentX 250, CurrentY 440.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QSizeF extent = m_measurer->measure(font, lines.at(i));
        addItem(PrintTextItem{CurrentX, y, extent.width(), extent.height(), lines.at(i), font, TextColor});
        lastWidth = extent.width();
        // The last line does not move y, so CurrentY stays on the last line's top and the next
        // TextOut continues on that line.
        if (i + 1 < lines.size())
            y += extent.height();
    }
    CurrentX += lastWidth;
    CurrentY = y;
}

// ---- Measuring ----

PrintFont PrintDoc::currentFont() const
{
    // The name is trimmed, so spaces around FontName do not make a different font for measuring or
    // for the font comparison when painting.
    return PrintFont{FontName.trimmed(), FontSize, FontBold, FontItalic, FontUnderline};
}

double PrintDoc::TextWidth(const QString &text) const
{
    const PrintFont font = currentFont();
    double widest = 0;
    for (const QString &line : PrintTextLines(text))
        widest = std::max(widest, m_measurer->measure(font, line).width());
    return widest;
}

double PrintDoc::TextHeight(const QString &text) const
{
    const PrintFont font = currentFont();
    double height = 0;
    // Every line's height is added, so for a text of n lines this is the distance from the top of
    // its first line to the bottom of its last, as TextOut places them.
    for (const QString &line : PrintTextLines(text))
        height += m_measurer->measure(font, line).height();
    return height;
}

// ---- Preview ----

void PrintDoc::setZoom(double percent)
{
    // NaN or an infinite value leaves the zoom unchanged and emits no signal; anything else is
    // clamped, e.g. 1000 becomes 500.
    if (!std::isfinite(percent))
        return;
    m_zoom = std::clamp(percent, MinimumZoom, MaximumZoom);
    Q_EMIT previewChanged();
}

void PrintDoc::setPreviewPage(int page)
{
    // With no pages the preview page is 0, which the view shows as nothing; otherwise e.g. 7 in a
    // 3-page document becomes 3.
    m_previewPage = PageCount() == 0 ? 0 : std::clamp(page, 1, PageCount());
    Q_EMIT previewChanged();
}

// ---- Printers and fonts ----

QString PrintDoc::pdfDeviceName()
{
    // SendToDevice chooses PDF output by comparing Device with this name alone, so a printer
    // installed under the same name would be taken as the PDF output.
    return QStringLiteral("PDF ファイル");
}

QStringList PrintDoc::Devices() const
{
    QStringList devices = QPrinterInfo::availablePrinterNames();
    devices.append(pdfDeviceName());
    return devices;
}

// ---- Output ----

void PrintDoc::reportError(int code)
{
    // The code stays readable through Error() until the next StartDoc; the signal lets a window
    // react at once.
    m_error = code;
    Q_EMIT errorReported(code);
}

template <typename Output>
bool PrintDoc::outputPages(Output &&paintOne, const QString &deviceLine)
{
    ProgressWindow progress(ShowProgress, ProgressCaption, deviceLine, PageCount());
    for (int n = 1; n <= PageCount(); ++n) {
        // Only the page number is passed, so a pattern with a second placeholder gets empty text
        // there.
        const QString pageLine = fillProgressText(ProgressPage, {QString::number(n)});
        // The bar shows pages done: page n is announced with n - 1 finished, and a cancel is seen
        // only between pages.
        if (!progress.showPage(n - 1, pageLine)) {
            reportError(PrintErrors::UserCancel);
            return false;
        }
        if (!paintOne(n)) {
            reportError(PrintErrors::PrinterOutput);
            return false;
        }
    }
    // After the last page the bar is set to full with an empty page line; its answer is ignored
    // because nothing is left to cancel.
    progress.showPage(PageCount(), QString());
    return true;
}

bool PrintDoc::printToPdf(const QString &path)
{
    const std::unique_ptr<SafeFileWriter> file = startPdfFile(path);
    if (!file) {
        reportError(PrintErrors::PrinterStart);
        return false;
    }
    QByteArray pdf;
    if (!paintPdf(pdf, path))
        return false;   // the file was never committed: nothing is left of it
    // A failure of either the write or the commit is reported as PrinterOutput.
    if (!finishPdfFile(*file, pdf)) {
        reportError(PrintErrors::PrinterOutput);
        return false;
    }
    return true;
}

bool PrintDoc::paintPdf(QByteArray &pdf, const QString &path)
{
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // 1440 dots per inch makes one PDF unit one twip, so the items are painted without the scaling
    // the printer path needs.
    writer.setResolution(1440);
    writer.setTitle(DocName);
    writer.setCreator(AppTitle);
    // The first page's layout is set before painting starts; later pages set their own before
    // newPage, so each page of the PDF keeps its paper and orientation.
    if (!m_pages.empty())
        writer.setPageLayout(pageLayout(m_pages.front()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        reportError(PrintErrors::PrinterStart);
        return false;
    }
    const QString deviceLine = fillProgressText(ProgressDevice, {pdfDeviceName(), path});
    const bool painted = outputPages(
        [&](int n) {
            const PrintPageData &page = m_pages.at(std::size_t(n - 1));
            if (n > 1) {
                writer.setPageLayout(pageLayout(page));
                // A failed newPage stops the loop in outputPages with a PrinterOutput error.
                if (!writer.newPage())
                    return false;
            }
            PrintPainter::paintPage(painter, page);
            return true;
        },
        deviceLine);
    // The painter is ended whether or not every page was painted, which closes the PDF written
    // into the buffer.
    painter.end();
    return painted;
}

bool PrintDoc::printToPrinter(QPrinter &printer)
{
    printer.setFullPage(true);  // the origin is the paper's corner, as the pages are built
    printer.setCopyCount(std::max(1, Copies));
    printer.setDocName(DocName);
    if (!m_pages.empty())
        printer.setPageLayout(pageLayout(m_pages.front()));
    QPainter painter;
    if (!painter.begin(&printer)) {
        reportError(PrintErrors::PrinterStart);
        return false;
    }
    // A printer has no file, so the second placeholder of the device line stays empty.
    const QString deviceLine = fillProgressText(ProgressDevice, {printer.printerName(), QString()});
    const bool painted = outputPages(
        [&](int n) {
            const PrintPageData &page = m_pages.at(std::size_t(n - 1));
            if (n > 1) {
                printer.setPageLayout(pageLayout(page));
                if (!printer.newPage())
                    return false;
            }
            // The scale is saved and restored around each page so it does not build up from page
            // to page; it maps twips to the printer's dots.
            painter.save();
            PrintPainter::scaleToTwips(painter, printer.logicalDpiX(), printer.logicalDpiY());
            PrintPainter::paintPage(painter, page);
            painter.restore();
            return true;
        },
        deviceLine);
    if (!painted) {
        // After a cancel or a failed page the print job is aborted rather than ended.
        printer.abort();
        return false;
    }
    painter.end();
    return true;
}

void PrintDoc::SendToDevice()
{
    if (Device == pdfDeviceName()) {
        QString path = OutputFile;
        if (path.isEmpty() && pdfPathRequest)
            path = pdfPathRequest();
        // An empty OutputFile with no pdfPathRequest, or an empty answer from it, counts as a user
        // cancel.
        if (path.isEmpty()) {
            reportError(PrintErrors::UserCancel);
            return;
        }
        printToPdf(path);
        return;
    }
    // A Device name that matches no installed printer is reported as PrinterStart without output.
    const QPrinterInfo info = QPrinterInfo::printerInfo(Device);
    if (info.isNull()) {
        reportError(PrintErrors::PrinterStart);
        return;
    }
    // HighResolution uses the printer's own resolution, which scaleToTwips reads back through
    // logicalDpiX and logicalDpiY.
    QPrinter printer(info, QPrinter::HighResolution);
    printToPrinter(printer);
}

QStringList PrintTextLines(const QString &text)
{
    // "\r\n" is tried first, so a CR LF pair is one break and not two: "a\r\nb" gives {"a", "b"}.
    // An empty text or a trailing break yields an empty last line, which TextOut still outputs as
    // an item.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

void PrintDoc::DrawItem(PrintItem item)
{
    // The item is added as given, without the current pen, brush, font or position properties, and
    // CurrentX and CurrentY do not move.
    addItem(std::move(item));
}
