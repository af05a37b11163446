// The print-form designer on a busy A4 landscape form (40 objects: 38 texts with placeholders
// spread over the page and 2 table places; 40 lines; 2 detail tables) at zoom 100:
// - opening and drawing: the file read into a slot, its designer window opened and laid out,
//   the whole canvas painted once into an image;
// - one drag step: a mouse move over the canvas with an object pressed, and its repaint;
// - the limit beside them: the same form's page composed by the print engine into a PrintDoc
//   and rendered once at the canvas's scale.
// Aims: opening and drawing within twice the limit, a drag step within a quarter of it.
#include "core/MdlMain.h"
#include "core/shared/Folders.h"
#include "core/mdlKankyo.h"
#include "platform/Dao.h"
#include "platform/MsgBox.h"
#include "platform/PrintDoc.h"
#include "platform/PrintPainter.h"
#include "printform/PrnBoxGeometry.h"
#include "printform/window/frmPrnForm.h"
#include "printform/mdlPrnForm.h"
#include "printform/mdlPrnFormFile.h"
#include "printing/PrintPage.h"

#include "RatioReporter.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int16_t Slot = 1;
constexpr int A4 = 9;   // the print control's paper code

const char *const Texts[] = {
    "{会社名}", "{事業所名}", "{代表者名}", "〒 &S{〒1}-&S{〒2}", "{住所１}", "{住所２}",
    "ＴＥＬ &S{TEL1}-&S{TEL2}-&S{TEL3}", "ＦＡＸ &S{FAX1}-&S{FAX2}-&S{FAX3}", "{銀行名1} {銀行支店名1}",
    "{口座区分1} {口座番号1}", "{宛名} {敬称}", "&S{YEAR}年 &S{MONTH}月 &S{DAY}日", "見積番号 {NUMBER}",
    "見積金額 ￥{税込み金額}－", "消費税 ￥{消費税}－", "ページ &S{ページ}", "{MEMO}", "御　見　積　書",
};

// Tables: four columns of 30 mm, ten rows, side by side in the lower half.
void addTable(PrnFormData &form, int h, float left)
{
    ClearPrnMeisai(form, h);
    PrnMeisai &b = form.Meisai[size_t(h)];
    b.UseFlg = -1;
    b.Left = left;
    b.Top = 6000;
    b.BackColor = 0xE0E0E0;
    for (int c = 0; c < PrnColCount; ++c) {
        if (b.ColSortNo[size_t(c)] >= 1 && b.ColSortNo[size_t(c)] <= 4)
            b.ColHaba[size_t(c)] = 30;
        else
            b.ColSortNo[size_t(c)] = 0;
    }
    PrnMoji &place = form.Moji[size_t(38 + h)];
    place.UseFlg = -1;
    place.Moji = h == 0 ? QStringLiteral("{明細1}") : QStringLiteral("{明細2}");
    place.Left = b.Left;
    place.Top = b.Top;
}

PrnFormData busyForm()
{
    PrnFormData form;
    ClearPrnFormHead(form);
    ClearPrnForm(form);
    form.PaperSize = QStringLiteral("A4");
    form.Orientation = 1;
    form.MeisaiRows = 10;
    form.Zoom = 100;
    for (int i = 0; i < 38; ++i) {
        PrnMoji &m = form.Moji[size_t(i)];
        m.UseFlg = -1;
        m.Moji = QString::fromUtf8(Texts[size_t(i) % std::size(Texts)]);
        m.Left = float(600 + (i % 4) * 4000);
        m.Top = float(300 + (i / 4) * 560);
        m.Width = 3600;
        m.Height = 400;
        m.FontSize = int16_t(i % 3 == 0 ? 14 : 10);
        m.Align = int16_t(i % 3);
        m.Kakomi = int16_t(i % 5 == 0 ? 10 : 0);
    }
    addTable(form, 0, 600);
    addTable(form, 1, 8600);
    for (int k = 0; k < 40; ++k) {
        PrnLine &l = form.Lines[size_t(k)];
        l.UseFlg = -1;
        l.Futosa = int16_t(k % 3 == 0 ? 20 : 5);
        if (k < 20) {
            // Under the texts of the first five rows.
            const PrnMoji &m = form.Moji[size_t(k)];
            l.Left = m.Left;
            l.Top = m.Top + 440;
            l.Width = m.Width;
            l.Height = 5;
        } else {
            l.Left = float(600 + (k - 20) * 780);
            l.Top = 11100;
            l.Width = 5;
            l.Height = 600;
        }
    }
    return form;
}

struct Setup {
    QTemporaryDir dir;
    QString path;
    PrnFormData form;
    Setup()
    {
        SetJisyaDefault();
        SetKankyoDefault();
        PrnPath = dir.path() + u'/';
        setMsgBoxHook([](const MsgBoxCall &) { return int(Vb::OK); });
        path = dir.filePath(QStringLiteral("busy.qvp"));
        form = busyForm();
        PrnFormSlots.reset(Slot);
        PrnFormSlots(Slot) = form;
        PrnFormSlots(Slot).FreeFlg = 0;
        if (!SavePrnForm(path, Slot))
            qFatal("the benchmark's form could not be written");
        PrnFormSlots.reset(Slot);
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

// The form read into its slot and its designer opened at zoom 100.
std::unique_ptr<frmPrnForm> openDesigner()
{
    PrnFormSlots.reset(Slot);
    PrnFormData &form = PrnFormSlots(Slot);
    ClearPrnFormHead(form);
    if (LoadPrnForm(setup().path, form) != 0)
        return nullptr;
    form.FreeFlg = 0;
    form.SaveFlg = -1;
    form.FilePath = setup().path;
    // As the estimate window does: the designer is loaded, then shown.
    auto w = std::make_unique<frmPrnForm>(Slot);
    w->resize(1400, 900);
    w->Form_Load();
    form.Zoom = 100;
    w->SetFormSize();
    w->show();
    return w;
}

bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        if (std::any_of(line, line + image.width(), [](QRgb p) { return qGray(p) < 128; }))
            return true;
    }
    return false;
}

void BM_DesignerOpenAndDraw(benchmark::State &state)
{
    setup();
    int64_t drawn = 0;
    for (auto _ : state) {
        std::unique_ptr<frmPrnForm> w = openDesigner();
        if (!w) {
            state.SkipWithError("the form could not be read");
            break;
        }
        QImage image(w->picForm->size(), QImage::Format_RGB32);
        w->picForm->render(&image);
        state.PauseTiming();
        // Something of the form is on the image, not just the white paper.
        drawn += hasInk(image) ? 1 : 0;
        w.reset();
        state.ResumeTiming();
    }
    state.counters["drawn"] = benchmark::Counter(double(drawn) / double(state.iterations()));
}
BENCHMARK(BM_DesignerOpenAndDraw)->Unit(benchmark::kMillisecond);

// Counts the canvas's paints, so that a step that paints nothing shows.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

QRect pixelsOf(const PrnBox &box, double tpp)
{
    return QRectF(box.Left / tpp, box.Top / tpp, box.Width / tpp, box.Height / tpp).toAlignedRect();
}

void sendMouse(QWidget *canvas, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

// The object pressed near the page's middle and moved by one pixel each step, back and forth.
// The move is sent as the canvas receives it; while the canvas does not move boxes on its own
// yet, the step moves the pressed box as a drag shows it, so the figure is the repaint of a
// moved box.
void BM_DesignerDragStep(benchmark::State &state)
{
    setup();
    std::unique_ptr<frmPrnForm> w = openDesigner();
    if (!w) {
        state.SkipWithError("the form could not be read");
        return;
    }
    QCoreApplication::processEvents();
    const double tpp = w->twipsPerPixel();
    constexpr int Pressed = 17;
    clsMovePic &box = w->pic[size_t(Pressed)];
    QPointF at = QRectF(pixelsOf(box.box, tpp)).center();
    sendMouse(w->picForm, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // The first move starts the drag and moves nothing.
    sendMouse(w->picForm, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    PaintCounter counter;
    w->picForm->installEventFilter(&counter);
    int direction = 1;
    int64_t movedByCanvas = 0;
    for (auto _ : state) {
        const PrnBox before = box.box;
        at.rx() += direction;
        sendMouse(w->picForm, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        if (box.box == before)
            SetAddXY(box.box, float(direction * tpp), 0);
        else
            ++movedByCanvas;
        w->picForm->update(pixelsOf(before, tpp).united(pixelsOf(box.box, tpp)).adjusted(-2, -2, 2, 2));
        QCoreApplication::processEvents();
        direction = -direction;
    }
    w->picForm->removeEventFilter(&counter);
    sendMouse(w->picForm, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    state.counters["paints_per_step"] = benchmark::Counter(double(counter.paints) / double(state.iterations()));
    state.counters["moved_by_canvas"] = benchmark::Counter(double(movedByCanvas) / double(state.iterations()));
}
BENCHMARK(BM_DesignerDragStep)->Unit(benchmark::kMillisecond);

// The print engine's page of the same form and one rendering of it at the canvas's scale.
void BM_PrintPageAndRender(benchmark::State &state)
{
    setup();
    QWidget screen;
    const double dpi = screen.logicalDpiX();
    for (auto _ : state) {
        PrintDoc doc;
        doc.ShowProgress = false;
        doc.Preview = true;
        doc.Orientation = setup().form.Orientation;
        doc.setPaperSize(A4);
        doc.StartDoc();
        PrintEngine engine(doc);
        engine.PrnForm[0] = setup().form;
        Recordset rows;
        PrintPage(engine, 0, 0, 1, 1, -1, 0, rows);
        const QImage image = PrintPainter::renderPage(doc.page(1), dpi);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PrintPageAndRender)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_DesignerOpenAndDraw", "BM_PrintPageAndRender", "open and draw / print page (aim <= 2)");
    reporter.addRatio("BM_DesignerDragStep", "BM_PrintPageAndRender", "drag step / print page (aim <= 0.25)");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
