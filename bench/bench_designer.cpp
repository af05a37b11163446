// The print-form designer on the standard detail form "#B5明細横.qvp" (the form the program
// ships, B5 landscape with its detail table), at zoom 75 (as every form opens) and at zoom 100:
// - opening and drawing: the file read into a slot, its designer window opened and laid out (at
//   100: the zoom then chosen in the zoom box, as the user does), the whole canvas painted once
//   into an image;
// - one drag step at zoom 75: a mouse move over the canvas with an object pressed, and its
//   repaint;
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
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int16_t Slot = 1;
const char *const FormFile = "B5明細横.qvp";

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
        path = PrnPath + QString::fromUtf8(FormFile);
        if (!QFile::copy(QStringLiteral(":/seed/PrnForm/") + QString::fromUtf8(FormFile), path))
            qFatal("the standard detail form is not among the program's resources");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ClearPrnFormHead(form);
        if (LoadPrnForm(path, form) != 0)
            qFatal("the standard detail form could not be read");
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

// The form read into its slot and its designer opened as the estimate window opens it (loaded,
// then shown: at zoom 75), then set to the zoom given as the user sets it in the zoom box.
std::unique_ptr<frmPrnForm> openDesigner(int zoom)
{
    PrnFormSlots.reset(Slot);
    PrnFormData &form = PrnFormSlots(Slot);
    ClearPrnFormHead(form);
    if (LoadPrnForm(setup().path, form) != 0)
        return nullptr;
    form.FreeFlg = 0;
    form.SaveFlg = -1;
    form.FilePath = setup().path;
    auto w = std::make_unique<frmPrnForm>(Slot);
    w->resize(1400, 900);
    w->Form_Load();
    w->show();
    if (zoom != 75) {
        const int at = w->cboZoom->findText(QString::number(zoom));
        if (at < 0)
            return nullptr;
        w->cboZoom->setCurrentIndex(at);
    }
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
    const int zoom = int(state.range(0));
    int64_t drawn = 0;
    for (auto _ : state) {
        std::unique_ptr<frmPrnForm> w = openDesigner(zoom);
        if (!w || PrnFormSlots(Slot).Zoom != float(zoom)) {
            state.SkipWithError("the form could not be read or shown at the zoom");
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
BENCHMARK(BM_DesignerOpenAndDraw)->Arg(75)->Arg(100)->Unit(benchmark::kMillisecond);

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
    std::unique_ptr<frmPrnForm> w = openDesigner(int(state.range(0)));
    if (!w) {
        state.SkipWithError("the form could not be read");
        return;
    }
    QCoreApplication::processEvents();
    const double tpp = w->twipsPerPixel();
    // The first object the form shows.
    const auto shown = std::find_if(w->pic.begin(), w->pic.end(), [](const clsMovePic &p) { return p.Visible; });
    if (shown == w->pic.end()) {
        state.SkipWithError("the form shows no object");
        return;
    }
    clsMovePic &box = *shown;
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
BENCHMARK(BM_DesignerDragStep)->Arg(75)->Unit(benchmark::kMillisecond);

// The print engine's page of the same form and one rendering of it at the canvas's scale.
void BM_PrintPageAndRender(benchmark::State &state)
{
    setup();
    QWidget screen;
    const double dpi = screen.logicalDpiX() * double(state.range(0)) / 100;
    int64_t drawn = 0;
    for (auto _ : state) {
        PrintDoc doc;
        doc.ShowProgress = false;
        doc.Preview = true;
        doc.Orientation = setup().form.Orientation;
        doc.setPaperSize(PaperCodes::B5);
        doc.StartDoc();
        PrintEngine engine(doc);
        engine.PrnForm[0] = setup().form;
        Recordset rows;
        PrintPage(engine, 0, 0, 1, 1, -1, 0, rows);
        const QImage image = PrintPainter::renderPage(doc.page(1), dpi);
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        drawn += hasInk(image) ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["drawn"] = benchmark::Counter(double(drawn) / double(state.iterations()));
}
BENCHMARK(BM_PrintPageAndRender)->Arg(75)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RatioArguments arguments(argc, argv);
    benchmark::Initialize(arguments.count(), arguments.values());
    RatioReporter reporter("BM_DesignerOpenAndDraw", "BM_PrintPageAndRender", "open and draw / print page (aim <= 2)",
                           "zoom ", "");
    reporter.addRatio("BM_DesignerDragStep", "BM_PrintPageAndRender", "drag step / print page (aim <= 0.25)", "zoom ",
                      "");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
