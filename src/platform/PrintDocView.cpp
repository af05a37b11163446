/*
 * Shows the document's preview page as an image on a grey desk inside a scroll area. pixelsPerTwip
 * turns the zoom and the screen resolution into a scale, pageImage renders the page through
 * PrintPainter at that scale and keeps it until the page, the scale or the document changes, and
 * paintEvent draws it at pageOrigin. The previewChanged signal drops the cached image and resets
 * the scroll ranges.
 */
#include "PrintDocView.h"

#include "PrintDoc.h"
#include "PrintPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
constexpr int DeskMargin = 20;  // pixels of grey desk around the page
constexpr double TwipsPerInch = 1440.0;
}

PrintDocView::PrintDocView(PrintDoc *doc, QWidget *parent)
    : QAbstractScrollArea(parent), m_doc(doc)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    // Without a document the view stays empty and is never told of changes.
    if (m_doc)
        connect(m_doc, &PrintDoc::previewChanged, this, &PrintDocView::documentChanged);
    updateScrollBars();
}

double PrintDocView::pixelsPerTwip() const
{
    const double zoom = m_doc ? m_doc->Zoom() : 100.0;
    // Example: at 96 dpi and 100 percent this is 96 / 1440, about 0.067 pixels per twip, so an A4
    // page 11906 twips wide takes 794 pixels.
    return logicalDpiX() / TwipsPerInch * zoom / 100.0;
}

QSize PrintDocView::pagePixelSize() const
{
    if (!m_doc || m_doc->PreviewPage() < 1)
        return {};
    const QSizeF twips = m_doc->page(m_doc->PreviewPage()).sizeTwips;
    const double scale = pixelsPerTwip();
    return {std::max(1, int(std::lround(twips.width() * scale))), std::max(1, int(std::lround(twips.height() * scale)))};
}

QImage PrintDocView::pageImage() const
{
    if (!m_doc || m_doc->PreviewPage() < 1)
        return {};
    const double scale = pixelsPerTwip();
    // documentChanged also drops the cache, since items can change while the page number and scale
    // stay the same.
    if (m_cache.isNull() || m_cachedPage != m_doc->PreviewPage() || m_cachedScale != scale) {
        m_cache = PrintPainter::renderPage(m_doc->page(m_doc->PreviewPage()), scale * TwipsPerInch);
        m_cachedPage = m_doc->PreviewPage();
        m_cachedScale = scale;
    }
    return m_cache;
}

QPoint PrintDocView::pageOrigin() const
{
    // Centred when the page is narrower than the window, else scrolled.
    const QSize page = pagePixelSize();
    // The page sits at least DeskMargin from the edge and moves by the scroll bar's value.
    const int x = std::max(DeskMargin, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const int y = std::max(DeskMargin, (viewport()->height() - page.height()) / 2) - verticalScrollBar()->value();
    return {x, y};
}

void PrintDocView::documentChanged()
{
    m_cache = QImage();
    updateScrollBars();
    viewport()->update();
}

void PrintDocView::updateScrollBars()
{
    const QSize page = pagePixelSize();
    const QSize area = viewport()->size();
    // The range covers the page plus a margin on both sides and is 0 when everything fits.
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * DeskMargin - area.width()));
    verticalScrollBar()->setRange(0, std::max(0, page.height() + 2 * DeskMargin - area.height()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void PrintDocView::paintEvent(QPaintEvent *)
{
    const QImage image = pageImage();
    if (image.isNull())
        return;
    QPainter painter(viewport());
    const QPoint origin = pageOrigin();
    painter.fillRect(QRect(origin + QPoint(4, 4), image.size()), QColor(0, 0, 0, 90));  // shadow
    painter.drawImage(origin, image);
}

void PrintDocView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PrintDocView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT doubleClicked();
}
