// The print document: what the drawing calls record, measuring, paper, pages and preview
// state, pictures and the output to the PDF printer.
#include "TestSupport.h"

#include "platform/FontMap.h"
#include "platform/PrintDoc.h"
#include "platform/PrintPainter.h"
#include "platform/TextMeasurer.h"
#include "platform/VbError.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a document measured by FixedTextMeasurer, so text sizes here follow its fixed
// per-character widths instead of installed fonts.
std::unique_ptr<PrintDoc> fixedDoc()
{
    return std::make_unique<PrintDoc>(std::make_shared<FixedTextMeasurer>());
}

// Returns the page's item at index viewed as T. It records a test failure when the index is past
// the end or the item holds another type.
template <typename T>
const T &itemAt(const PrintDoc &doc, int page, std::size_t index)
{
    const auto &items = doc.page(page).items;
    EXPECT_LT(index, items.size());
    const T *item = std::get_if<T>(&items.at(index));
    EXPECT_NE(item, nullptr);
    return *item;
}

// Returns the number of a VbError thrown by action, or 0 when action returns normally; other
// exceptions pass through.
int vbErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const VbError &e) {
        return e.number();
    }
    return 0;
}

// A 2 × 1 picture in the Windows bitmap format, 24 bits a pixel: a red pixel, then a blue one.
QByteArray twoPixelBmp()
{
    const unsigned char bytes[] = {
        'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header: size 62, pixels at 54
        40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,              // info header: 40 bytes, 2 × 1
        1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0,              // 1 plane, 24 bits, no compression, 8 bytes
        0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0,         // B,G,R red; B,G,R blue; row padding
    };
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

} // namespace

TEST(FixedTextMeasurer, GivesTenTwipsAPointForHalfWidthAndTwentyForFullWidth)
{
    struct Case {
        const char *text;
        double size;
        double width;
        double height;
    } cases[] = {
        {"0", 10, 100, 200},
        {"000", 10, 300, 200},
        {"０", 10, 200, 200},
        {"1234567", 10, 700, 200},
        {"ｱｲｳ", 12, 360, 240},       // half-width katakana take one byte
        {"見積書", 12, 720, 240},
        {"A見", 10.5, 315, 210},
        {"", 12, 0, 240},            // an empty text still has a line height
    };
    const FixedTextMeasurer measurer;
    for (const Case &c : cases) {
        // Half-width characters are size × 10 twips wide and full-width ones size × 20, and the
        // height is size × 20. For example, "A見" at 10.5 points is 105 + 210 = 315 wide and 210
        // high.
        const QSizeF size = measurer.measure(PrintFont{QStringLiteral("ＭＳ 明朝"), c.size}, QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(size.width(), c.width) << c.text;
        EXPECT_DOUBLE_EQ(size.height(), c.height) << c.text;
    }
}

TEST(PrintDoc, RecordsLinesAndBoxesWithThePenAndBrushOfTheirMoment)
{
    auto doc = fixedDoc();
    doc->StartDoc();
    // Each Draw call records the pen and brush as they are at that moment; later property changes
    // leave items already recorded alone.
    doc->PenColor = 0xFF; doc->PenStyle = PenStyles::Dot; doc->PenWidth = 20;
    doc->DrawLine(1000, 3000, 6103, 3000);
    doc->BrushColor = 0xC0FFC0; doc->PenStyle = PenStyles::Invisible;
    doc->DrawRectangle(1000, 3000, 6103, 3453.6);
    doc->BrushStyle = BrushStyles::Transparent; doc->PenStyle = PenStyles::Solid; doc->PenWidth = 10;
    doc->DrawRectangle(1000, 3000, 6103, 3000);

    ASSERT_EQ(doc->page(1).items.size(), 3u);
    const auto &line = itemAt<PrintLineItem>(*doc, 1, 0);
    EXPECT_EQ(line.x1, 1000); EXPECT_EQ(line.y1, 3000); EXPECT_EQ(line.x2, 6103); EXPECT_EQ(line.y2, 3000);
    EXPECT_EQ(line.pen, (PrintPen{0xFF, PenStyles::Dot, 20}));

    const auto &fill = itemAt<PrintBoxItem>(*doc, 1, 1);
    EXPECT_EQ(fill.y2, 3453.6);
    EXPECT_EQ(fill.pen.style, PenStyles::Invisible);
    EXPECT_EQ(fill.fillColor, 0xC0FFC0);
    // The fill is recorded with the Solid brush style, which the document has before BrushStyle is
    // set.
    EXPECT_EQ(fill.brushStyle, BrushStyles::Solid);

    const auto &frame = itemAt<PrintBoxItem>(*doc, 1, 2);
    EXPECT_EQ(frame.x1, 1000); EXPECT_EQ(frame.y1, 3000); EXPECT_EQ(frame.x2, 6103); EXPECT_EQ(frame.y2, 3000);
    // PenColor 0xFF was never reset, so the frame keeps that colour while style and width take
    // their new values.
    EXPECT_EQ(frame.pen, (PrintPen{0xFF, PenStyles::Solid, 10}));
    EXPECT_EQ(frame.brushStyle, BrushStyles::Transparent);
}

TEST(PrintDoc, RecordsTextAtTheCurrentPositionWithItsFontAndMeasuredExtents)
{
    auto doc = fixedDoc();
    doc->StartDoc();
    doc->FontSize = 12; doc->FontBold = true; doc->FontUnderline = true;
    doc->FontName = QStringLiteral("ＭＳ ゴシック   ");  // fixed-length names arrive padded
    doc->TextColor = 0xFF;
    // Centred in a 3000 × 400 box at (1000, 500), as the print code places a text object.
    const QString text = QStringLiteral("御見積書 No.12");
    const double w = doc->TextWidth(text);
    const double h = doc->TextHeight(text);
    // At 12 points the four full-width characters take 240 twips each. The six half-width ones
    // (space, N, o, ., 1, 2) take 120 each, 1680 in all.
    EXPECT_EQ(w, 4 * 240 + 6 * 120);
    EXPECT_EQ(h, 240);
    doc->CurrentX = 1000 + 3000 / 2 - w / 2;
    doc->CurrentY = 500 + 400 / 2 - h / 2;
    doc->TextOut(text);

    const auto &item = itemAt<PrintTextItem>(*doc, 1, 0);
    // x = 1000 + 1500 − 840 = 1660 and y = 500 + 200 − 120 = 580, so the item sits where CurrentX
    // and CurrentY pointed.
    EXPECT_EQ(item.x, 1660);
    EXPECT_EQ(item.y, 580);
    EXPECT_EQ(item.width, w);
    EXPECT_EQ(item.height, h);
    EXPECT_EQ(item.text, text);
    // The trailing blanks of the font name are trimmed in the recorded font.
    EXPECT_EQ(item.font, (PrintFont{QStringLiteral("ＭＳ ゴシック"), 12, true, false, true}));
    EXPECT_EQ(item.color, 0xFF);
    EXPECT_EQ(doc->CurrentX, 1660 + w);  // the next text follows on
    EXPECT_EQ(doc->CurrentY, 580);
}

TEST(PrintDoc, TextWithLineBreaksBecomesOneItemPerLine)
{
    auto doc = fixedDoc();
    doc->FontSize = 10;
    // Width is that of the widest line: "見積書" is 3 × 200 = 600, wider than "ab" at 200. Height is
    // 200 twips per line, so two lines give 400, whether the break is \r\n or \r.
    EXPECT_EQ(doc->TextWidth(QStringLiteral("ab\r\n見積書")), 600);
    EXPECT_EQ(doc->TextHeight(QStringLiteral("ab\r見積書")), 400);
    doc->CurrentX = 100;
    doc->CurrentY = 1000;
    doc->TextOut(QStringLiteral("ab\n見積書"));
    ASSERT_EQ(doc->page(1).items.size(), 2u);
    EXPECT_EQ(itemAt<PrintTextItem>(*doc, 1, 0).y, 1000);
    // Each further line starts one 200-twip line lower at the starting CurrentX, and CurrentY is
    // left on the last line.
    EXPECT_EQ(itemAt<PrintTextItem>(*doc, 1, 1).y, 1200);
    EXPECT_EQ(itemAt<PrintTextItem>(*doc, 1, 1).x, 100);
    EXPECT_EQ(doc->CurrentY, 1200);
}

TEST(PrintDoc, DrawsOnThePageThatWasCurrentAndKeepsEachPagesPaper)
{
    auto doc = fixedDoc();
    doc->Preview = true;
    EXPECT_EQ(doc->PageCount(), 0);
    doc->DrawLine(0, 0, 10, 10);  // drawing starts a document of its own
    EXPECT_TRUE(doc->isDocOpen());
    // Paper and orientation set mid-document apply from the next NewPage; the first page keeps A4
    // portrait.
    doc->setPaperSize(PaperCodes::A3);
    doc->Orientation = 1;
    doc->NewPage();
    doc->DrawLine(1, 1, 2, 2);
    doc->DrawLine(3, 3, 4, 4);
    doc->EndDoc();
    ASSERT_EQ(doc->PageCount(), 2);
    EXPECT_EQ(doc->page(1).items.size(), 1u);
    EXPECT_EQ(doc->page(2).items.size(), 2u);
    EXPECT_EQ(doc->page(1).paperSize, PaperCodes::A4);
    EXPECT_EQ(doc->page(1).orientation, 0);
    EXPECT_EQ(doc->page(2).paperSize, PaperCodes::A3);
    EXPECT_EQ(doc->page(2).orientation, 1);
}

TEST(PrintDoc, PaperCodesGiveThePaperAsItLies)
{
    // Twips per millimetre is 1440 to the inch over 25.4 mm, about 56.69, so A4 portrait is about
    // 11906 × 16838 twips.
    constexpr double mm = 1440.0 / 25.4;
    struct Case {
        int code;
        int orientation;
        double widthMm;
        double heightMm;
    } cases[] = {
        {PaperCodes::A4, 0, 210, 297},
        {PaperCodes::A4, 1, 297, 210},
        {PaperCodes::A3, 0, 297, 420},
        {PaperCodes::B5, 0, 182, 257},  // JIS B5, not ISO B5 (176 × 250)
        {PaperCodes::B4, 1, 364, 257},  // JIS B4
    };
    for (const Case &c : cases) {
        auto doc = fixedDoc();
        doc->setPaperSize(c.code);
        doc->Orientation = c.orientation;
        doc->StartDoc();
        const QSizeF size = doc->page(1).sizeTwips;
        EXPECT_NEAR(size.width(), c.widthMm * mm, 0.01) << c.code;
        EXPECT_NEAR(size.height(), c.heightMm * mm, 0.01) << c.code;
    }
}

TEST(PrintDoc, UnknownPaperCodeIsRefusedAndThePaperStays)
{
    auto doc = fixedDoc();
    doc->setPaperSize(PaperCodes::B5);
    // Codes outside the known set raise InvalidProperty, and PaperSize still reads the B5 set
    // before.
    for (int code : {0, 7, 256, -9})
        EXPECT_EQ(vbErrorOf([&] { doc->setPaperSize(code); }), PrintErrors::InvalidProperty) << code;
    EXPECT_EQ(doc->PaperSize(), PaperCodes::B5);
}

TEST(PrintDoc, PreviewPageStaysWithinTheDocument)
{
    auto doc = fixedDoc();
    doc->setPreviewPage(3);
    EXPECT_EQ(doc->PreviewPage(), 0);  // nothing to show yet
    doc->StartDoc();
    doc->NewPage();
    doc->NewPage();
    doc->EndDoc();
    struct Case {
        int asked;
        int shown;
    } cases[] = {{2, 2}, {3, 3}, {4, 3}, {0, 1}, {-5, 1}, {1, 1}};
    for (const Case &c : cases) {
        doc->setPreviewPage(c.asked);
        EXPECT_EQ(doc->PreviewPage(), c.shown) << c.asked;
    }
    doc->setZoom(1000);
    // Zoom is capped at 500, so 1000 reads back as 500.
    EXPECT_EQ(doc->Zoom(), 500);
    doc->setZoom(75);
    EXPECT_EQ(doc->Zoom(), 75);
    // KillDoc drops all pages, and the preview page returns to 0 with them.
    doc->KillDoc();
    EXPECT_EQ(doc->PageCount(), 0);
    EXPECT_EQ(doc->PreviewPage(), 0);
}

TEST(PrintDoc, StartDocDiscardsThePreviousDocument)
{
    auto doc = fixedDoc();
    doc->StartDoc();
    doc->DrawLine(0, 0, 1, 1);
    doc->NewPage();
    // A second StartDoc leaves a single empty page and resets the preview page to 1.
    doc->StartDoc();
    EXPECT_EQ(doc->PageCount(), 1);
    EXPECT_TRUE(doc->page(1).items.empty());
    EXPECT_EQ(doc->PreviewPage(), 1);
}

TEST(PrintDoc, PictureIsStretchedIntoTheCorners)
{
    const QString dir = testTempDir(QStringLiteral("printdoc-picture"));
    QFile bmp(dir + "logo.bmp");
    ASSERT_TRUE(bmp.open(QIODevice::WriteOnly));
    bmp.write(twoPixelBmp());
    bmp.close();

    auto doc = fixedDoc();
    doc->StartDoc();
    // The picture is stretched to the box from (X1, Y1) to (X2, Y2), here 1440 × 720 twips.
    doc->X1 = 1440; doc->Y1 = 1440; doc->X2 = 2880; doc->Y2 = 2160;
    doc->DrawPicture(dir + "logo.bmp");
    const auto &picture = itemAt<PrintPictureItem>(*doc, 1, 0);
    EXPECT_EQ(picture.x2, 2880);
    EXPECT_EQ(picture.y2, 2160);
    ASSERT_EQ(picture.image.size(), QSize(2, 1));
    EXPECT_EQ(QColor(picture.image.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(picture.image.pixel(1, 0)), QColor(Qt::blue));

    // At 144 dots an inch the picture covers 144 × 72 dots from (144, 144): left half red.
    const QImage page = PrintPainter::renderPage(doc->page(1), 144);
    // At 144 dots an inch, 1440 twips are 144 dots, so the picture spans x 144–288 and y 144–216.
    // x 170 falls in the red half, 260 in the blue half, and 100 lies left of the picture on white
    // paper.
    EXPECT_EQ(QColor(page.pixel(170, 180)), QColor(Qt::red));
    EXPECT_EQ(QColor(page.pixel(260, 180)), QColor(Qt::blue));
    EXPECT_EQ(QColor(page.pixel(100, 180)), QColor(Qt::white));
}

TEST(PrintDoc, PictureFailuresRaiseTheFileErrors)
{
    const QString dir = testTempDir(QStringLiteral("printdoc-badpicture"));
    QFile text(dir + "note.bmp");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    struct Case {
        QString path;
        int error;
    } cases[] = {
        {dir + "missing.bmp", VbErr::FileNotFound},
        {dir + "nofolder/missing.bmp", VbErr::PathNotFound},
        {dir + "note.bmp", PrintErrors::InvalidPicture},
        {QString(), 0},  // an empty name draws nothing
    };
    // A missing file in an existing folder gives FileNotFound, one in a missing folder
    // PathNotFound, and unreadable bytes InvalidPicture; in each case no item is recorded.
    for (const Case &c : cases) {
        auto doc = fixedDoc();
        doc->StartDoc();
        EXPECT_EQ(vbErrorOf([&] { doc->DrawPicture(c.path); }), c.error) << c.path.toStdString();
        EXPECT_TRUE(doc->page(1).items.empty());
    }
}

TEST(PrintDoc, DeviceListAlwaysOffersThePdfPrinter)
{
    auto doc = fixedDoc();
    const QStringList devices = doc->Devices();
    // The PDF device appears exactly once, and the default Device is one of the listed names.
    EXPECT_EQ(devices.count(PrintDoc::pdfDeviceName()), 1);
    EXPECT_TRUE(devices.contains(doc->Device));
    EXPECT_EQ(FontMap::printerFontNames().mid(0, 2), (QStringList{QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ Ｐ明朝")}));
}

TEST(PrintDoc, EndDocSendsThePagesToTheChosenDeviceOnlyWhenNotPreviewing)
{
    const QString dir = testTempDir(QStringLiteral("printdoc-device"));
    struct Case {
        bool preview;
        QString device;
        QString file;
        bool written;
        int error;
    } cases[] = {
        {true, PrintDoc::pdfDeviceName(), dir + "preview.pdf", false, 0},
        {false, PrintDoc::pdfDeviceName(), dir + "print.pdf", true, 0},
        {false, PrintDoc::pdfDeviceName(), QString(), false, PrintErrors::UserCancel},  // no file chosen
        {false, QStringLiteral("no such printer"), dir + "other.pdf", false, PrintErrors::PrinterStart},
    };
    for (const Case &c : cases) {
        auto doc = fixedDoc();
        doc->ShowProgress = false;
        QList<int> reports;
        // errorReported must fire once with the same code Error() returns, and not at all on
        // success.
        QObject::connect(doc.get(), &PrintDoc::errorReported, [&](int code) { reports.append(code); });
        doc->Preview = c.preview;
        doc->Device = c.device;
        doc->OutputFile = c.file;
        doc->StartDoc();
        doc->DrawLine(0, 0, 1440, 1440);
        doc->EndDoc();
        // A preview never writes the file, and an empty OutputFile makes the PDF device cancel
        // with UserCancel. An unknown device gives PrinterStart. In every case the page stays in
        // the document.
        EXPECT_EQ(!c.file.isEmpty() && QFile::exists(c.file), c.written) << c.file.toStdString();
        EXPECT_EQ(doc->Error(), c.error);
        EXPECT_EQ(reports.size(), c.error ? 1 : 0);
        if (c.error) {
            EXPECT_EQ(reports.at(0), c.error);
        }
        EXPECT_EQ(doc->PageCount(), 1);  // the pages stay for a repeat
    }
}

TEST(PrintDoc, PdfPrinterAsksForTheFileWhenNoneIsSet)
{
    const QString path = testTempDir(QStringLiteral("printdoc-ask")) + "asked.pdf";
    auto doc = fixedDoc();
    doc->ShowProgress = false;
    doc->Device = PrintDoc::pdfDeviceName();
    int asked = 0;
    // With OutputFile empty, the PDF device calls pdfPathRequest once and writes to the returned
    // path. In the earlier cancelled case no request was set, and no file was chosen.
    doc->pdfPathRequest = [&] { ++asked; return path; };
    doc->StartDoc();
    doc->EndDoc();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(doc->Error(), 0);
}

TEST(PrintPainter, ColoursKeepRedInTheLowByte)
{
    struct Case {
        VbColor vb;
        QColor qt;
    } cases[] = {
        {0x0000FF, QColor(255, 0, 0)},
        {0x00FF00, QColor(0, 255, 0)},
        {0xFF0000, QColor(0, 0, 255)},
        {0x123456, QColor(0x56, 0x34, 0x12)},
        {0xFFFFFF, QColor(255, 255, 255)},
        {0, QColor(0, 0, 0)},
    };
    // VbColor keeps red in the low byte, so 0x123456 is red 0x56, green 0x34, blue 0x12.
    for (const Case &c : cases)
        EXPECT_EQ(PrintPainter::toQColor(c.vb), c.qt) << c.vb;
}
