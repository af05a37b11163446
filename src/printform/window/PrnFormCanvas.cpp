/*
 * Paints the designer canvas of a frmPrnForm and passes every mouse event on to that window. The
 * owner supplies the form, the zoom z, the twips-per-pixel scale and the boxes in pic and pline.
 * The painter works in canvas twips: grid lines first, then objects and lines back to front in
 * stacking order, then the size handles. objectItems lays out each object as print items at its
 * record's position, and paintEvent shifts them onto the box as it stands during a drag.
 */
#include "printform/window/PrnFormCanvas.h"

#include "platform/PrintPainter.h"
#include "printform/PrnCanvas.h"
#include "printform/PrnFormItems.h"
#include "printform/PrnTablePreview.h"
#include "printform/window/frmPrnForm.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr VbColor SelectedLineBlue = 0xFF0000;   // &HBBGGRR

QRectF rectOf(const PrnBox &box)
{
    return QRectF(box.Left, box.Top, box.Width, box.Height);
}

// A pen of whole screen pixels whatever the painter's scale.
QPen pixelPen(const QColor &color, int pixels)
{
    // A width of at least one pixel. A cosmetic pen keeps its width in screen pixels under the
    // twips scale, and flat caps stop each line at its end points.
    QPen pen(color, std::max(1, pixels));
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace

PrnFormCanvas::PrnFormCanvas(frmPrnForm *owner, QWidget *parent) : QWidget(parent), m_owner(owner)
{
    // paintEvent fills the whole widget white first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

PrintPageData PrnFormCanvas::objectItems(int i) const
{
    PrintPageData page;
    const PrnFormData &form = m_owner->form();
    const PrnMoji &m = form.Moji[size_t(i)];
    const PrnObjectClass kind = PrnObjectClassOf(m.Moji);
    // A picture's image comes from the owner's cache for its path. A table is drawn as its preview
    // fill and captions, placed at the record's Left and Top. Any other object becomes its text
    // items at zoom z.
    if (kind.kind == PrnObjectKind::Picture) {
        PrintPictureItem item = PrnBmpItem(m);
        item.image = m_owner->pictureOf(item.path);
        page.items.emplace_back(std::move(item));
    } else if (kind.kind == PrnObjectKind::Table) {
        const int h = kind.number;
        if (auto fill = MeisaiPreviewFill(form, h, m.Left, m.Top))
            page.items.emplace_back(*fill);
        for (PrintTextItem &caption : MeisaiPreviewCaptions(form, h, m.Left, m.Top, m_owner->measurer()))
            page.items.emplace_back(std::move(caption));
    } else {
        page.items = PrnMojiDesignItems(m, m_owner->z(), m_owner->measurer());
    }
    return page;
}

namespace {

// Room around a box for pens and the selection border, and around a table for captions wider
// than their heading cell (an inch of the page).
constexpr int PenRoomPixels = 3;
constexpr double CaptionRoomTwips = 1440;

QRect pixelsOf(const PrnBox &box, double tpp, int room)
{
    // Twips divided by tpp give pixels. Example: Left 1500 at tpp 15 is pixel 100, and the aligned
    // rectangle then grows by room on each side.
    return QRectF(box.Left / tpp, box.Top / tpp, box.Width / tpp, box.Height / tpp).toAlignedRect().adjusted(-room, -room, room, room);
}

} // namespace

QRect PrnFormCanvas::objectPixels(int i) const
{
    const double tpp = m_owner->twipsPerPixel();
    const bool table = IsPrnTable(m_owner->form().Moji[size_t(i)]);
    // A table gets an inch of the page more room, scaled by z. Example: z 1 and tpp 15 give
    // ceil(1440/15) = 96 pixels, plus the pen's 3.
    const int room = PenRoomPixels + (table ? int(std::ceil(CaptionRoomTwips * m_owner->z() / tpp)) : 0);
    return pixelsOf(m_owner->pic[size_t(i)].box, tpp, room);
}

QRect PrnFormCanvas::linePixels(int i) const
{
    return pixelsOf(m_owner->pline[size_t(i)].box, m_owner->twipsPerPixel(), PenRoomPixels);
}

void PrnFormCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const frmPrnForm &w = *m_owner;
    const PrnFormData &form = w.form();
    const double tpp = w.twipsPerPixel();
    const float z = w.z();
    // Painter units: canvas twips.
    painter.scale(1 / tpp, 1 / tpp);

    // The grid is painted first so that every box is drawn over it.
    for (const GridLine &g : SetGridLines(form, w.GridPressed)) {
        painter.setPen(pixelPen(PrintPainter::toQColor(g.color), 1));
        if (g.vertical)
            painter.drawLine(QPointF(g.position, 0), QPointF(g.position, g.length));
        else
            painter.drawLine(QPointF(0, g.position), QPointF(g.length, g.position));
    }

    const auto paintObject = [&](const clsMovePic &box) {
        const PrnMoji &m = form.Moji[size_t(box.Index)];
        const PrnObjectClass kind = PrnObjectClassOf(m.Moji);
        painter.save();
        // Pictures and texts are clipped to their box; a table is not, so captions wider than the
        // heading cell still show.
        if (kind.kind != PrnObjectKind::Table)
            painter.setClipRect(rectOf(box.box));
        // The items lie where the record says; a box being dragged or resized carries them
        // from its top left corner (the picture's holder with it) until the drop redraws it.
        const PrnBox recordBox = ObjectBox(form, box.Index, z);
        // The shift is zero when the box stands where its record says.
        painter.translate(box.box.Left - recordBox.Left, box.box.Top - recordBox.Top);
        const PrintPageData page = objectItems(box.Index);
        // The picture branch of objectItems puts exactly one PrintPictureItem in the page, so it
        // is the front item.
        const bool missing = kind.kind == PrnObjectKind::Picture
            && (page.items.empty() || std::get<PrintPictureItem>(page.items.front()).image.isNull());
        painter.save();
        // Items are laid out in page units, so this scale by z applies only to them.
        painter.scale(z, z);
        PrintPainter::paintPage(painter, page);
        painter.restore();
        if (kind.kind == PrnObjectKind::Table) {
            // Rules are drawn outside the z scale, with their coordinates multiplied by z and a
            // pixel pen, so their thickness stays in screen pixels at any zoom.
            for (const PreviewRule &r : MeisaiPreviewRules(form, kind.number, m.Left, m.Top, z)) {
                painter.setPen(pixelPen(Qt::black, r.pixels));
                painter.drawLine(QPointF(r.x1 * z, r.y1 * z), QPointF(r.x2 * z, r.y2 * z));
            }
        }
        // A picture whose file is gone: an empty thin outline keeps its place visible.
        if (missing) {
            painter.setPen(pixelPen(Qt::black, 1));
            painter.setBrush(Qt::NoBrush);
            // Taking one pixel in twips off the right and bottom keeps the one-pixel outline
            // inside the record's box.
            painter.drawRect(rectOf(recordBox).adjusted(0, 0, -tpp, -tpp));
        }
        painter.restore();
        if (box.Bordered) {
            painter.setPen(pixelPen(Qt::black, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rectOf(box.box).adjusted(0, 0, -tpp, -tpp));
        }
    };

    const auto paintLine = [&](const clsMoveLine &box) {
        const PrnLine &l = form.Lines[size_t(box.Index)];
        // The selected line's box is filled blue first, so the line itself is drawn over the fill.
        if (box.Blue)
            painter.fillRect(rectOf(box.box), PrintPainter::toQColor(SelectedLineBlue));
        const int d = LinePenPixels(l.Futosa, z);
        painter.setPen(pixelPen(PrintPainter::toQColor(PrnLineItem(l).pen.color), d));
        const PrnBox &b = box.box;
        // A wide box draws a horizontal line through its vertical middle, any other box a vertical
        // line through its horizontal middle.
        if (IsWide(b))
            painter.drawLine(QPointF(b.Left, b.Top + b.Height / 2), QPointF(b.Left + b.Width, b.Top + b.Height / 2));
        else
            painter.drawLine(QPointF(b.Left + b.Width / 2, b.Top), QPointF(b.Left + b.Width / 2, b.Top + b.Height));
    };

    // Only what meets the area to repaint is laid out again: a drag step repaints the boxes
    // it moves, not the page.
    const QRect exposed = event->rect();
    // Back to front, as the boxes are stacked.
    for (const frmPrnForm::PointerTarget &item : w.StackingOrder()) {
        if (item.kind == frmPrnForm::PointerTarget::Object) {
            if (objectPixels(item.index).intersects(exposed))
                paintObject(w.pic[size_t(item.index)]);
        } else if (linePixels(item.index).intersects(exposed)) {
            paintLine(w.pline[size_t(item.index)]);
        }
    }

    // The handles are painted last, over every box, and are drawn without checking the exposed
    // area.
    for (const auto &[index, handle] : w.PicSize)
        painter.fillRect(rectOf(handle), Qt::black);
}

void PrnFormCanvas::mousePressEvent(QMouseEvent *event)
{
    // The canvas keeps no pointer state of its own; press, move, release and double click all go
    // to the owner's RouteMouseEvent.
    m_owner->RouteMouseEvent(event);
}

void PrnFormCanvas::mouseMoveEvent(QMouseEvent *event)
{
    m_owner->RouteMouseEvent(event);
}

void PrnFormCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    m_owner->RouteMouseEvent(event);
}

void PrnFormCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_owner->RouteMouseEvent(event);
}
