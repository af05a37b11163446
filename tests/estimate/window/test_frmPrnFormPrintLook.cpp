// The designer's canvas against the page its form prints: each standard form opened in the
// designer at zoom 100 is grabbed and compared with the estimate window's sample preview of the
// same form, rendered at the canvas's scale. The designer deliberately differs in a few looks
// (its rules drawn with pixel pens, a thin frame, texts cut at their boxes, one-line table
// captions); everything else must be the same picture.
#include "MituWindowFixture.h"

#include "platform/PrintDoc.h"
#include "platform/PrintPainter.h"
#include "platform/VbRuntime.h"
#include "printform/window/PrnFormCanvas.h"
#include "printform/PrnFormItems.h"
#include "printform/PrnTablePreview.h"
#include "printform/window/frmPrnForm.h"
#include "printform/mdlPrnForm.h"
#include "printing/window/frmPrintView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const char *const StandardForms[] = {
    "B5見積表紙横税抜.qvp", "B5明細横.qvp", "B5請求表紙横税抜.qvp", "A4実行表紙横.qvp", "A4実行明細横.qvp", "部材一覧.qvp",
};

// Pixels around a rule, a line or a frame where the designer's pixel pens may differ from the
// printed widths.
constexpr double RuleBand = 3;
// A pixel differs when one of its channels differs by more than this (anti-aliasing of the
// same drawing at the same place stays well below it).
constexpr int ChannelTolerance = 40;
constexpr double MostDifferingShare = 0.005;

bool near(double a, double b)
{
    return std::abs(a - b) <= 1;
}

bool sameText(const PrintTextItem &a, const PrintTextItem &b)
{
    return a.text == b.text && a.font == b.font && a.color == b.color && near(a.x, b.x) && near(a.y, b.y)
        && near(a.width, b.width) && near(a.height, b.height);
}

bool samePicture(const PrintPictureItem &a, const PrintPictureItem &b)
{
    return a.path == b.path && near(a.x1, b.x1) && near(a.y1, b.y1) && near(a.x2, b.x2) && near(a.y2, b.y2);
}

template <typename Item, typename Same>
bool pageHolds(const PrintPageData &page, const Item &wanted, Same same)
{
    return std::any_of(page.items.begin(), page.items.end(), [&](const PrintItem &item) {
        const Item *found = std::get_if<Item>(&item);
        return found && same(*found, wanted);
    });
}

QRectF textRect(const PrintTextItem &t)
{
    return QRectF(t.x, t.y, t.width, t.height);
}

QRectF objectRect(const PrnMoji &m)
{
    return QRectF(m.Left, m.Top, m.Width, m.Height);
}

// An empty text has no width but still lies somewhere.
bool liesWithin(const PrintTextItem &t, const QRectF &box)
{
    return t.x >= box.left() && t.y >= box.top() && t.x + t.width <= box.right() && t.y + t.height <= box.bottom();
}

// The parts of the page left out of the pixel comparison, painted in twips at 100 %.
class ExcludedParts {
public:
    ExcludedParts(QSize pixels, double twipsPerPixel) : m_image(pixels, QImage::Format_Grayscale8), m_tpp(twipsPerPixel)
    {
        m_image.fill(0);
    }
    void addArea(const QRectF &twips)
    {
        QPainter painter(&m_image);
        const QRectF px(twips.left() / m_tpp, twips.top() / m_tpp, twips.width() / m_tpp, twips.height() / m_tpp);
        painter.fillRect(px.toAlignedRect(), Qt::white);
    }
    // A straight rule and the band around it.
    void addRule(double x1, double y1, double x2, double y2, double widthTwips)
    {
        const double band = RuleBand * m_tpp + widthTwips / 2;
        addArea(QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)))
                    .adjusted(-band, -band, band, band));
    }
    void addRules(const PrintPageData &page)
    {
        for (const PrintItem &item : page.items) {
            if (const auto *line = std::get_if<PrintLineItem>(&item)) {
                addRule(line->x1, line->y1, line->x2, line->y2, line->pen.width);
            } else if (const auto *box = std::get_if<PrintBoxItem>(&item); box && box->pen.style != PenStyles::Invisible) {
                const double w = box->pen.width;
                addRule(box->x1, box->y1, box->x2, box->y1, w);
                addRule(box->x1, box->y2, box->x2, box->y2, w);
                addRule(box->x1, box->y1, box->x1, box->y2, w);
                addRule(box->x2, box->y1, box->x2, box->y2, w);
            }
        }
    }
    bool excluded(int x, int y) const { return qGray(m_image.pixel(x, y)) != 0; }

private:
    QImage m_image;
    double m_tpp;
};

struct Comparison {
    QImage difference;
    qint64 compared = 0;
    qint64 differing = 0;
};

Comparison compareImages(const QImage &canvas, const QImage &printed, const ExcludedParts &excluded)
{
    const QSize size = canvas.size().boundedTo(printed.size());
    Comparison result;
    result.difference = QImage(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = canvas.pixel(x, y);
            const QRgb b = printed.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            const bool differs = d > ChannelTolerance;
            const bool left = excluded.excluded(x, y);
            if (!left) {
                ++result.compared;
                result.differing += differs ? 1 : 0;
            }
            // Red: a difference that counts; pink: one in a part left out; grey: left out.
            QRgb shown = qRgb(255, 255, 255);
            if (differs)
                shown = left ? qRgb(255, 190, 190) : qRgb(230, 0, 0);
            else if (left)
                shown = qRgb(225, 225, 225);
            result.difference.setPixel(x, y, shown);
        }
    }
    return result;
}

QString artefactFolder(const QString &fallback)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("TAMARO_GRAB_DIR"));
    QDir().mkpath(folder.isEmpty() ? fallback : folder);
    return (folder.isEmpty() ? fallback : folder) + QLatin1Char('/');
}

class CanvasAgainstPrint : public MituOpenWindowFixture {
protected:
    CanvasAgainstPrint() { answerUnexpectedBoxesOK = true; }

    // The standard form opened through 印刷形式を開く and shown at zoom 100, nothing selected,
    // grid off.
    frmPrnForm *openAt100(const QString &file)
    {
        const QString path = PrnPath + file;
        answerDialog = [path](const CommonDialogRequest &) { return CommonDialogReply::choose(path); };
        window->menuItem(QStringLiteral("mnuFileOpenPrn"))->trigger();
        answerDialog = {};
        frmPrnForm *form = window->activePrnForm();
        if (!form)
            return nullptr;
        form->form().Zoom = 100;
        form->SetFormSize();
        return form;
    }
    // The first page of the sample preview of the active designer's form.
    std::optional<PrintPageData> samplePage()
    {
        std::optional<PrintPageData> page;
        PrntHooks::ShowPreview = [&](frmPrintView &view) {
            if (view.vsprnMain().PageCount() >= 1)
                page = view.vsprnMain().page(1);
        };
        window->menuItem(QStringLiteral("mnuFilePrintPreview"))->trigger();
        PrntHooks::ShowPreview = {};
        return page;
    }
};

// The texts and pictures the canvas draws for its objects, each found on the printed page.
// Objects whose text the designer shows otherwise than printing (more than one line, or wider
// or higher than the box, where the designer cuts it) come back for the pixel comparison to
// leave out.
struct ObjectCheck {
    int itemsFound = 0;
    std::vector<int> cut;
};
ObjectCheck expectObjectItemsPrinted(const frmPrnForm &form, const PrintPageData &page)
{
    ObjectCheck check;
    const auto &canvas = static_cast<const PrnFormCanvas &>(*form.picForm);
    for (const clsMovePic &box : form.pic) {
        if (!box.Visible)
            continue;
        const PrnMoji &m = form.form().Moji[size_t(box.Index)];
        if (PrnObjectClassOf(m.Moji).kind == PrnObjectKind::Table)
            continue;
        SCOPED_TRACE(QStringLiteral("object %1 %2").arg(box.Index).arg(m.Moji).toStdString());
        const bool oneLine = PrintTextLines(RTrim(m.DispMoji)).size() <= 1;
        bool inside = true;
        for (const PrintItem &item : canvas.objectItems(box.Index).items) {
            if (const auto *text = std::get_if<PrintTextItem>(&item)) {
                inside = inside && liesWithin(*text, objectRect(m));
                if (oneLine) {
                    const bool found = pageHolds(page, *text, sameText);
                    EXPECT_TRUE(found) << text->text.toStdString() << " at " << text->x << ", " << text->y;
                    check.itemsFound += found ? 1 : 0;
                }
            } else if (const auto *picture = std::get_if<PrintPictureItem>(&item)) {
                const bool found = pageHolds(page, *picture, samePicture);
                EXPECT_TRUE(found) << picture->path.toStdString();
                check.itemsFound += found ? 1 : 0;
            }
        }
        if (!oneLine || !inside)
            check.cut.push_back(box.Index);
    }
    return check;
}

// What is left out of the pixel comparison: bands around every printed rule, line and frame;
// objects whose text the designer cuts, with whatever the page prints over them; table
// heading cells whose caption the page prints otherwise than the designer's one line.
void excludeDeliberateLooks(ExcludedParts &excluded, const frmPrnForm &form, const PrintPageData &page,
                            const std::vector<int> &cut)
{
    excluded.addRules(page);
    const PrnFormData &f = form.form();
    const auto excludeWithTextsOver = [&](const QRectF &area) {
        excluded.addArea(area);
        for (const PrintItem &item : page.items)
            if (const auto *text = std::get_if<PrintTextItem>(&item); text && textRect(*text).intersects(area))
                excluded.addArea(textRect(*text));
    };
    for (int i : cut)
        excludeWithTextsOver(objectRect(f.Moji[size_t(i)]));
    for (const clsMovePic &box : form.pic) {
        const PrnMoji &m = f.Moji[size_t(box.Index)];
        const PrnObjectClass kind = PrnObjectClassOf(m.Moji);
        if (!box.Visible || kind.kind != PrnObjectKind::Table)
            continue;
        const PrnMeisai &b = f.Meisai[size_t(kind.number)];
        const double heading = TwipsPerMm * b.MidasiHeight;
        const std::vector<PrintTextItem> captions = MeisaiPreviewCaptions(f, kind.number, m.Left, m.Top, form.measurer());
        const std::vector<PrintedColumn> columns = PrintedColumns(f, kind.number);
        for (std::size_t j = 0; j < captions.size() && j < columns.size(); ++j) {
            if (pageHolds(page, captions[j], sameText))
                continue;
            const double dx = m.Left - b.Left;
            excludeWithTextsOver(QRectF(columns[j].x1 + dx, m.Top, columns[j].x2 - columns[j].x1, heading));
            excluded.addArea(textRect(captions[j]));
        }
    }
}

TEST_F(CanvasAgainstPrint, EveryStandardFormShowsOnTheCanvasWhatItsSamplePrints)
{
    PrintView().vsprnMain().Device = PrintDoc::pdfDeviceName();
    for (const char *name : StandardForms) {
        const QString file = QString::fromUtf8(name);
        SCOPED_TRACE(name);
        frmPrnForm *form = openAt100(file);
        ASSERT_NE(form, nullptr);
        const std::optional<PrintPageData> page = samplePage();
        ASSERT_TRUE(page.has_value());

        const ObjectCheck objects = expectObjectItemsPrinted(*form, *page);
        EXPECT_GE(objects.itemsFound, 3);

        const double tpp = form->twipsPerPixel();
        const QImage canvas = form->picForm->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage printed = PrintPainter::renderPage(*page, 1440.0 / tpp).convertToFormat(QImage::Format_RGB32);
        EXPECT_NEAR(canvas.width(), printed.width(), 1);
        EXPECT_NEAR(canvas.height(), printed.height(), 1);
        ExcludedParts excluded(canvas.size(), tpp);
        excludeDeliberateLooks(excluded, *form, *page, objects.cut);
        const Comparison c = compareImages(canvas, printed, excluded);

        const QString folder = artefactFolder(home + QStringLiteral("grab"));
        const QString stem = QFileInfo(file).completeBaseName();
        canvas.save(folder + QStringLiteral("canvas-") + stem + QStringLiteral(".png"));
        printed.save(folder + QStringLiteral("print-") + stem + QStringLiteral(".png"));
        c.difference.save(folder + QStringLiteral("difference-") + stem + QStringLiteral(".png"));

        ASSERT_GT(c.compared, canvas.width() * canvas.height() / 2);
        EXPECT_LT(double(c.differing) / double(c.compared), MostDifferingShare)
            << c.differing << " of " << c.compared << " pixels differ";
        qobject_cast<QMdiSubWindow *>(form->parentWidget())->close();
    }
}

} // namespace
