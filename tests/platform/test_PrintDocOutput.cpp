// The print document's output: font mapping, real text metrics, the painter's pixels and
// the PDF file (read back with the poppler tools).
#include "FileFaults.h"
#include "TestSupport.h"

#include "platform/FontMap.h"
#include "platform/PrintDoc.h"
#include "platform/PrintPainter.h"
#include "platform/TextMeasurer.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Output of a poppler tool run on the file; empty when the tool is missing or fails.
QString popplerOutput(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

int darkPixelsIn(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += isDark(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(FontMap, WindowsJapaneseNamesPrintWithTheIpaFonts)
{
    struct Case {
        const char *name;
        const char *family;
    } cases[] = {
        {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"MS 明朝", "IPAMincho"},
        {"MS Pゴシック", "IPAPGothic"},
        {"ＭＳゴシック  ", "IPAGothic"},  // without the blank, padded as stored
        {"ＭＳ　明朝", "IPAMincho"},       // full-width blank
        {"MS Gothic", "IPAGothic"},
        {"ms pmincho", "IPAPMincho"},
        {"ＭＳ ｺﾞｼｯｸ", "IPAGothic"},       // half-width katakana
        {"", "IPAMincho"},
        {"DejaVu Sans", "DejaVu Sans"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FontMap::familyFor(QString::fromUtf8(c.name)), QString::fromUtf8(c.family)) << c.name;
}

TEST(FontMap, MappedFontsAreTheInstalledIpaFonts)
{
    FontMap::installSubstitutions();
    struct Case {
        const char *name;
        const char *family;
    } cases[] = {
        {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},
        {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(QFontInfo(FontMap::pageFont(PrintFont{name, 12})).family(), QString::fromUtf8(c.family)) << c.name;
        // Any other code that asks Qt for the Windows name gets the same font.
        EXPECT_EQ(QFontInfo(QFont(name)).family(), QString::fromUtf8(c.family)) << c.name;
    }
}

TEST(FontMetricsMeasurer, MeasuresTheIpaGlyphsInTwips)
{
    // IPAGothic's digits are half an em wide and its full-width digits one em: 12 points
    // are 240 twips.
    const FontMetricsMeasurer measurer;
    const PrintFont gothic{QStringLiteral("ＭＳ ゴシック"), 12};
    EXPECT_NEAR(measurer.measure(gothic, QStringLiteral("０")).width(), 240, 0.5);
    EXPECT_NEAR(measurer.measure(gothic, QStringLiteral("0")).width(), 120, 0.5);
    EXPECT_NEAR(measurer.measure(gothic, QStringLiteral("見積書")).width(), 720, 1.5);
    const double lineHeight = measurer.measure(gothic, QString()).height();
    EXPECT_GE(lineHeight, 240);
    EXPECT_LE(lineHeight, 360);
    const PrintFont bigger{QStringLiteral("ＭＳ ゴシック"), 24};
    EXPECT_NEAR(measurer.measure(bigger, QStringLiteral("０")).width(), 480, 0.5);
}

TEST(FontMetricsMeasurer, RepeatedAndInterleavedFontsMeasureAsAFreshFont)
{
    // One measurer keeps the metrics of every font it met: fonts that differ only in size,
    // weight or slant, asked for in turn and more than once, must each keep their own extents.
    const QString mincho = QStringLiteral("ＭＳ 明朝");
    const QString gothic = QStringLiteral("ＭＳ ゴシック");
    const PrintFont fonts[] = {
        {mincho, 10}, {mincho, 10, true}, {gothic, 10}, {mincho, 12}, {mincho, 10, false, true}, {gothic, 20},
    };
    const QString texts[] = {QStringLiteral("見積書"), QStringLiteral("1,234,567"), QStringLiteral("Wide MMM"),
                             QString()};
    const FontMetricsMeasurer measurer;
    for (int round = 0; round < 2; ++round) {
        for (const PrintFont &font : fonts) {
            const QFontMetricsF direct(FontMap::pageFont(font));
            for (const QString &text : texts) {
                const QSizeF size = measurer.measure(font, text);
                EXPECT_DOUBLE_EQ(size.width(), direct.horizontalAdvance(text))
                    << "round " << round << ", " << font.size << " pt, bold " << font.bold << ": " << text.toStdString();
                EXPECT_DOUBLE_EQ(size.height(), direct.height());
            }
        }
    }
}

TEST(PrintPainter, TextsInAlternatingFontsEachKeepTheirFont)
{
    // A page whose texts change font back and forth draws exactly what the texts draw one
    // page each: no text inherits the font of the one before it.
    struct Line {
        const char *font;
        double size;
        bool bold;
        double y;
    } const lines[] = {
        {"ＭＳ 明朝", 10, false, 1000}, {"ＭＳ ゴシック", 24, true, 2000}, {"ＭＳ 明朝", 10, false, 3500},
        {"ＭＳ 明朝", 18, false, 4500}, {"ＭＳ ゴシック", 24, true, 6000},
    };
    auto page = [](const std::vector<Line> &chosen) {
        PrintDoc doc(std::make_shared<FixedTextMeasurer>());
        doc.Preview = true;
        doc.StartDoc();
        for (const Line &l : chosen) {
            doc.FontName = QString::fromUtf8(l.font);
            doc.FontSize = l.size;
            doc.FontBold = l.bold;
            doc.CurrentX = 1000;
            doc.CurrentY = l.y;
            doc.TextOut(QStringLiteral("御見積金額 1,830,000"));
        }
        doc.EndDoc();
        return PrintPainter::renderPage(doc.page(1), 72);
    };
    const QImage together = page(std::vector<Line>(std::begin(lines), std::end(lines)));
    QImage apart(together.size(), together.format());
    apart.fill(Qt::white);
    for (const Line &l : lines) {
        const QImage alone = page({l});
        for (int y = 0; y < apart.height(); ++y)
            for (int x = 0; x < apart.width(); ++x)
                if (qGray(alone.pixel(x, y)) < qGray(apart.pixel(x, y)))
                    apart.setPixel(x, y, alone.pixel(x, y));
    }
    EXPECT_EQ(together, apart);
}

TEST(PrintPainter, DrawsBoxesLinesAndTextWhereTheItemsSay)
{
    // At 144 dots an inch one dot is 10 twips.
    auto doc = std::make_unique<PrintDoc>();
    doc->Preview = true;
    doc->StartDoc();
    doc->BrushColor = 0xFF;  // red
    doc->PenStyle = PenStyles::Invisible;
    doc->DrawRectangle(1000, 1000, 3000, 2000);
    doc->PenStyle = PenStyles::Solid;
    doc->PenWidth = 40;
    doc->PenColor = 0;
    doc->DrawLine(1000, 4000, 5000, 4000);
    doc->BrushStyle = BrushStyles::Transparent;
    doc->PenColor = 0xFF0000;  // blue frame
    doc->DrawRectangle(6000, 1000, 8000, 2000);
    doc->FontName = QStringLiteral("ＭＳ ゴシック");
    doc->FontSize = 24;
    doc->CurrentX = 1000;
    doc->CurrentY = 5000;
    doc->TextOut(QStringLiteral("見積"));
    doc->EndDoc();

    const QImage image = PrintPainter::renderPage(doc->page(1), 144);
    EXPECT_EQ(image.size(), QSize(1191, 1684));  // A4 at 144 dots an inch
    EXPECT_EQ(QColor(image.pixel(200, 150)), QColor(Qt::red));      // inside the filled box
    EXPECT_EQ(QColor(image.pixel(100, 100)), QColor(Qt::red));      // its corner: no outline
    EXPECT_EQ(QColor(image.pixel(99, 99)), QColor(Qt::white));
    EXPECT_TRUE(isDark(image.pixel(300, 400)));                     // on the 4-dot line
    EXPECT_FALSE(isDark(image.pixel(300, 404)));
    EXPECT_EQ(QColor(image.pixel(600, 150)), QColor(Qt::blue));     // the frame's left edge
    EXPECT_EQ(QColor(image.pixel(700, 150)), QColor(Qt::white));    // its inside is not filled
    // The two characters fill a 96 × 48 dot area below and right of (100, 500), nothing above.
    EXPECT_GT(darkPixelsIn(image, QRect(100, 500, 96, 48)), 200);
    EXPECT_EQ(darkPixelsIn(image, QRect(100, 440, 96, 55)), 0);
}

TEST(PrintDocPdf, JapaneseTextIsFoundInThePdfFile)
{
    const QString path = testTempDir(QStringLiteral("printdoc-pdf")) + "mitsumori.pdf";
    PrintDoc doc;
    doc.ShowProgress = false;
    doc.DocName = QStringLiteral("見積書");
    doc.setPaperSize(PaperCodes::B5);
    doc.Orientation = 1;
    doc.StartDoc();
    doc.FontName = QStringLiteral("ＭＳ 明朝");
    doc.FontSize = 20;
    doc.CurrentX = 1440;
    doc.CurrentY = 1440;
    doc.TextOut(QStringLiteral("御見積書"));
    doc.NewPage();
    doc.FontName = QStringLiteral("ＭＳ ゴシック");
    doc.FontSize = 10;
    doc.CurrentX = 1440;
    doc.CurrentY = 1440;
    doc.TextOut(QStringLiteral("合計金額 1,234,500円"));
    doc.EndDoc();
    ASSERT_TRUE(doc.printToPdf(path));

    const QString page1 = popplerOutput("pdftotext", {"-f", "1", "-l", "1", path, "-"});
    const QString page2 = popplerOutput("pdftotext", {"-f", "2", "-l", "2", path, "-"});
    if (page1.isEmpty() && QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(page1.contains(QStringLiteral("御見積書"))) << page1.toStdString();
    EXPECT_TRUE(page2.contains(QStringLiteral("合計金額 1,234,500円"))) << page2.toStdString();
    EXPECT_FALSE(page1.contains(QStringLiteral("合計金額")));

    // JIS B5 lying on its side: 257 × 182 mm = 728.5 × 515.9 points, in whole points in the
    // file (ISO B5 would be 709 × 499); the fonts are embedded.
    const QString info = popplerOutput("pdfinfo", {path});
    EXPECT_TRUE(info.contains(QStringLiteral("729 x 516 pts"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
    const QString fonts = popplerOutput("pdffonts", {path});
    EXPECT_TRUE(fonts.contains(QStringLiteral("IPAMincho"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("IPAGothic"))) << fonts.toStdString();
}

TEST(PrintDocPdf, BoldTextIsFoundOnceInThePdfFile)
{
    // The PDF's bold of a font without a bold face strokes the text twice; a reader still
    // finds it once.
    const QString path = testTempDir(QStringLiteral("printdoc-pdf-bold")) + "bold.pdf";
    PrintDoc doc;
    doc.ShowProgress = false;
    doc.StartDoc();
    for (const QString &font : {QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ ゴシック")}) {
        doc.FontName = font;
        doc.FontSize = 12;
        doc.FontBold = true;
        doc.CurrentX = 1440;
        doc.CurrentY += 720;
        doc.TextOut(QStringLiteral("御見積金額"));
    }
    doc.EndDoc();
    ASSERT_TRUE(doc.printToPdf(path));

    const QString text = popplerOutput("pdftotext", {path, "-"});
    if (text.isEmpty() && QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_EQ(text.count(QStringLiteral("御見積金額")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("御")), 2) << text.toStdString();
}

TEST(PrintDocPdf, FileIsReplacedOnlyWhenTheWholeDocumentWasWritten)
{
    const QString dir = testTempDir(QStringLiteral("printdoc-safe"));
    writeFile(dir + "old.pdf", "previous contents");
    PrintDoc doc;
    doc.ShowProgress = false;
    doc.StartDoc();
    doc.DrawLine(0, 0, 1440, 0);
    doc.EndDoc();

    EXPECT_FALSE(doc.printToPdf(dir + "missing-folder/new.pdf"));
    EXPECT_EQ(doc.Error(), PrintErrors::PrinterStart);
    EXPECT_FALSE(QFile::exists(dir + "missing-folder/new.pdf"));

    ASSERT_TRUE(doc.printToPdf(dir + "old.pdf"));
    QFile written(dir + "old.pdf");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF-"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"old.pdf"});  // no temporary file left
}

namespace {

// A document of many pages of lines, so that its PDF runs well past the 16 KB a file keeps
// buffered before it is closed: the end of the file is written at the last moment.
void buildLongDocument(PrintDoc &doc, int pages)
{
    doc.ShowProgress = false;
    doc.DocName = QStringLiteral("見積書");
    doc.StartDoc();
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            doc.NewPage();
        doc.FontName = QStringLiteral("ＭＳ 明朝");
        doc.FontSize = 10;
        for (int line = 1; line <= 40; ++line) {
            doc.CurrentX = 1000;
            doc.CurrentY = 1000 + line * 360;
            doc.TextOut(QStringLiteral("明細行 %1-%2  鉄筋コンクリート工事  数量 %3 ｍ3  単価 %4 円")
                            .arg(page).arg(line).arg(page * line * 7 % 1000).arg(page * 104729 % 99991 + line));
            doc.DrawLine(1000, 1300 + line * 360, 10000, 1300 + line * 360);
        }
    }
    doc.EndDoc();
}

constexpr int LongDocumentPages = 30;

// The codes the document reported (each one a box in the window that shows the document).
struct ReportedErrors {
    QList<int> codes;
    explicit ReportedErrors(PrintDoc &doc)
    {
        QObject::connect(&doc, &PrintDoc::errorReported, &doc, [this](int code) { codes.append(code); });
    }
};

// The bytes of the long document's PDF written with room, in a folder of its own.
QByteArray cleanLongPdf()
{
    const QString path = testTempDir(QStringLiteral("printdoc-pdf-clean")) + "clean.pdf";
    PrintDoc doc;
    buildLongDocument(doc, LongDocumentPages);
    return doc.printToPdf(path) ? readFile(path) : QByteArray();
}

// A good PDF of another document, written earlier under the name the long one is written to.
QByteArray writeEarlierPdf(const QString &path)
{
    PrintDoc doc;
    doc.ShowProgress = false;
    doc.StartDoc();
    doc.CurrentX = 1440;
    doc.CurrentY = 1440;
    doc.TextOut(QStringLiteral("前回の見積書"));
    doc.EndDoc();
    return doc.printToPdf(path) ? readFile(path) : QByteArray();
}

// The names of the files in the folder, joined.
std::string filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files).join(QStringLiteral(", ")).toStdString();
}

// How much of the PDF the disk takes: `share` of the clean file's size, less `shortBy` bytes.
struct PdfRoom {
    const char *what;
    double share;
    qint64 shortBy;
};
constexpr PdfRoom RoomShortOfThePdf[] = {
    {"a byte short", 1.0, 1},
    {"a few bytes short", 1.0, 5},
    {"5,000 bytes short, inside the last 16 KB", 1.0, 5000},
    {"16,000 bytes short", 1.0, 16000},
    {"20,000 bytes short, before the last 16 KB", 1.0, 20000},
    {"half the file", 0.5, 0},
    {"no room at all", 0.0, 0},
};

} // namespace

TEST(PrintDocPdf, APdfTheDiskCannotTakeWholeIsReportedOnceAndLeavesNothingCut)
{
    const QByteArray clean = cleanLongPdf();
    ASSERT_GT(clean.size(), 64 * 1024);
    for (const PdfRoom &room : RoomShortOfThePdf) {
        for (const bool overEarlier : {false, true}) {
            SCOPED_TRACE(std::string(room.what) + (overEarlier ? ", over an earlier PDF" : ", to a new name"));
            const QString dir = testTempDir(QStringLiteral("printdoc-pdf-short"));
            const QString path = dir + "見積書.pdf";
            const QByteArray earlier = overEarlier ? writeEarlierPdf(path) : QByteArray();
            ASSERT_EQ(overEarlier, !earlier.isEmpty());
            PrintDoc doc;
            buildLongDocument(doc, LongDocumentPages);
            const ReportedErrors reported(doc);
            bool written = true;
            {
                FileSizeLimit limit(rlim_t(qint64(clean.size() * room.share) - room.shortBy));
                written = doc.printToPdf(path);
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(reported.codes, QList<int>{PrintErrors::PrinterOutput});
            EXPECT_EQ(QFile::exists(path), overEarlier);
            const QByteArray left = readFile(path);
            EXPECT_TRUE(left == earlier) << left.size() << " bytes left of " << clean.size();
            // No temporary file is left beside it.
            EXPECT_EQ(filesIn(dir), overEarlier ? "見積書.pdf" : "");
        }
    }
}

TEST(PrintDocPdf, APdfOnAFullDiskIsReportedOnceAndLeavesNothingCut)
{
    const QByteArray clean = cleanLongPdf();
    ASSERT_GT(clean.size(), 64 * 1024);
    const QString dir = testTempDir(QStringLiteral("printdoc-pdf-fulldisk"));
    // The disk's last page lies inside the file's last 16 KB.
    const SmallDisk disk(dir, clean.size() / 4096 * 4096);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small disk needs the superuser";
    PrintDoc doc;
    buildLongDocument(doc, LongDocumentPages);
    const ReportedErrors reported(doc);
    EXPECT_FALSE(doc.printToPdf(dir + "見積書.pdf"));
    EXPECT_EQ(reported.codes, QList<int>{PrintErrors::PrinterOutput});
    EXPECT_EQ(filesIn(dir), "");
}

TEST(PrintDocPdf, APdfWithRoomIsWrittenWholeAndAlone)
{
    const QByteArray clean = cleanLongPdf();
    ASSERT_GT(clean.size(), 64 * 1024);
    struct Case {
        const char *what;
        bool overEarlier;
        bool roomJustEnough;   // a file-size limit of exactly the PDF's size
    } const cases[] = {
        {"to a new name", false, false},
        {"over an earlier PDF", true, false},
        {"with room for exactly the file", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = testTempDir(QStringLiteral("printdoc-pdf-room"));
        const QString path = dir + "見積書.pdf";
        if (c.overEarlier) {
            ASSERT_FALSE(writeEarlierPdf(path).isEmpty());
        }
        PrintDoc doc;
        buildLongDocument(doc, LongDocumentPages);
        const ReportedErrors reported(doc);
        std::optional<FileSizeLimit> limit;
        if (c.roomJustEnough)
            limit.emplace(rlim_t(clean.size()));
        EXPECT_TRUE(doc.printToPdf(path));
        limit.reset();
        EXPECT_EQ(reported.codes, QList<int>{});
        const QByteArray pdf = readFile(path);
        EXPECT_EQ(pdf.size(), clean.size());
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
        EXPECT_EQ(filesIn(dir), "見積書.pdf");
        // A reader opens it and finds every page.
        const QString info = popplerOutput("pdfinfo", {path});
        if (!QStandardPaths::findExecutable("pdfinfo").isEmpty()) {
            EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(LongDocumentPages))))
                << info.toStdString();
        }
    }
}
