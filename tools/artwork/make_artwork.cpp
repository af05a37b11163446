// Draws the program's artwork into a resources folder: the start-menu and version-box
// pictures (bitmaps/101-110.png), the check pictures of the rate-class cells (150, 151),
// the option pictures of the price-set choice (152 chosen, 153 not chosen),
// the hammer cursors (cursors/111.png, 112.png, hot spot kept in the PNG text "HotSpot"),
// the material window's and the print-form designer's toolbar pictures
// (imagelists/<image list>/<key>.png), the
// calculator's copy and paste keys (imagelists/imglCalc)
// and the click sound (sounds/101.wav). Everything is drawn from code so that the output
// can be made again; the output is committed, this tool is not part of the build.
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

namespace {
// Named palette reused by the drawing functions below; one-off shades are written inline where
// they are used. QColor needs no application object, so these namespace-scope constants can be
// built before main runs.
const QColor Indigo(0x1E, 0x3A, 0x5F);
const QColor IndigoLight(0x2F, 0x5D, 0x8C);
const QColor Vermilion(0xC8, 0x3C, 0x2E);
const QColor Gold(0xC9, 0xA2, 0x27);
const QColor Ink(0x2B, 0x2F, 0x36);
const QColor Muted(0x6B, 0x72, 0x80);
const QColor Panel(0xF1, 0xF4, 0xF8);
const QColor PanelLine(0xD5, 0xDC, 0xE5);
const QColor Steel(0x5A, 0x64, 0x70);
const QColor Wood(0x9A, 0x66, 0x33);

// Output folder, set by main from its single argument before any drawing function runs; save and
// clickSound build every path under it.
QString outRoot;

// Sizes are in pixels rather than points, so the drawn text has the same size in the images
// whatever the dots per inch; antialiasing is preferred because the pictures are stored with
// smooth edges.
QFont gothic(int pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("IPAGothic"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The serif counterpart of gothic, used for the titles, the vertical name and the seal characters;
// it has no bold switch.
QFont mincho(int pixelSize)
{
    QFont f(QStringLiteral("IPAMincho"));
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Premultiplied ARGB is the format QPainter draws into fastest; the default transparent fill lets
// only the drawn shapes show, while the start-menu background passes white.
QImage canvas(int w, int h, QColor fill = Qt::transparent)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// Converts to plain ARGB32 so the PNG holds non-premultiplied colours, and creates the target's
// subfolder first, for example bitmaps or imagelists/imglBuzai. A failed write is only reported on
// standard error; the remaining pictures are still drawn and main still returns 0.
void save(const QImage &img, const QString &rel)
{
    const QString path = outRoot + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!img.convertToFormat(QImage::Format_ARGB32).save(path, "PNG"))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void text(QPainter &p, const QRectF &r, const QString &s, const QFont &f, QColor c, int align = Qt::AlignCenter)
{
    // Font and pen stay set on the painter after the call, so whatever is drawn next with the same
    // painter inherits this pen unless it sets its own.
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, align, s);
}

// Letters one under the other, centred on x, starting at top.
void verticalText(QPainter &p, qreal x, qreal top, const QString &s, const QFont &f, QColor c, qreal step)
{
    p.setFont(f);
    p.setPen(c);
    // Each character gets its own cell step high and twice step wide, centred on x: with step 25
    // and top 60 the second character's cell spans y 85 to 110.
    for (int i = 0; i < s.size(); ++i)
        p.drawText(QRectF(x - step, top + i * step, 2 * step, step), Qt::AlignCenter, s.mid(i, 1));
}

// A red seal stamp with one character, as on Japanese business papers.
void seal(QPainter &p, const QRectF &r, const QString &ch)
{
    // Proportions follow the stamp's width: corner radius 12 %, the white inner ring 10 % in with
    // a pen of a twenty-fourth of the width but at least 1 pixel, and a character 62 % of the
    // height. The 17-pixel seal of the estimate button gets a radius of about 2, a pen of 1 and a
    // 10-pixel character. Save and restore keep its pens and brushes from the caller.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Vermilion);
    p.drawRoundedRect(r, r.width() * 0.12, r.width() * 0.12);
    p.setPen(QPen(QColor(255, 255, 255, 200), qMax(1.0, r.width() / 24)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(r.width() * 0.1, r.width() * 0.1, -r.width() * 0.1, -r.width() * 0.1), 2, 2);
    text(p, r, ch, mincho(int(r.height() * 0.62)), Qt::white);
    p.restore();
}

// A hammer along the y axis: handle from the origin downwards, head across the top;
// returns the middle of the striking face (the left end of the head).
QPointF hammer(QPainter &p, qreal scale)
{
    p.save();
    // The shape is written in small units and scaled, so one drawing serves the 128-pixel emblem
    // at 2.6 and the cursors at 0.95; the scale is undone by the restore below.
    p.scale(scale, scale);
    QPainterPath handle;
    handle.addRoundedRect(QRectF(-2.2, -1, 4.4, 24), 2, 2);
    p.setPen(QPen(QColor(0x4A, 0x2E, 0x14), 1.0));
    p.setBrush(Wood);
    p.drawPath(handle);
    QPainterPath head;
    head.addRoundedRect(QRectF(-10, -6.5, 20, 9), 1.5, 1.5);
    p.setPen(QPen(QColor(0x25, 0x2A, 0x30), 1.0));
    QLinearGradient g(0, -6.5, 0, 2.5);
    g.setColorAt(0, QColor(0x9A, 0xA4, 0xAF));
    g.setColorAt(1, Steel);
    p.setBrush(g);
    p.drawPath(head);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x35, 0x3C));
    p.drawRect(QRectF(-10, -6.5, 3, 9)); // the striking face
    p.restore();
    // The face rectangle spans x -10 to -7 and y -6.5 to 2.5, so the middle of its left edge is
    // (-10, -2); the point is returned scaled but otherwise in the caller's coordinates, which
    // hammerCursor maps through its own transform.
    return QPointF(-10 * scale, -2 * scale);
}

QImage emblemPanel(int w, int h)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, IndigoLight);
    g.setColorAt(1, Indigo);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 10, 10);
    p.setPen(QPen(Gold, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5, 5, w - 10, h - 10), 7, 7);
    // Positions and sizes are written for the 116-pixel panel and multiplied by unit: the 96-pixel
    // panel gets about 0.83, so its title font is int(22 × 0.83) = 18 pixels and its seal about 28
    // pixels wide.
    const qreal unit = w / 116.0;
    p.save();
    p.translate(w / 2.0, 30 * unit);
    p.rotate(-35);
    hammer(p, 1.25 * unit);
    p.restore();
    const qreal step = 25 * unit;
    verticalText(p, w / 2.0, 60 * unit, QStringLiteral("見積工房"), mincho(int(22 * unit)), Qt::white, step);
    const qreal sealSize = 34 * unit;
    seal(p, QRectF((w - sealSize) / 2, h - sealSize - 14 * unit, sealSize, sealSize), QStringLiteral("要"));
    return img;
}

void menuBackground()
{
    QImage img = canvas(640, 432, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient top(0, 0, 0, 210);
    top.setColorAt(0, QColor(0xE6, 0xEE, 0xF6));
    top.setColorAt(1, Qt::white);
    p.fillRect(QRect(0, 0, 640, 210), top);
    // Faint waves (seigaiha) in the top right corner.
    p.setPen(QPen(QColor(0x1E, 0x3A, 0x5F, 22), 1.2));
    p.setBrush(Qt::NoBrush);
    // Five rows of nine ring groups 24 pixels apart, odd rows shifted by half a step (12) so the
    // groups interlock; each group has rings of radius 12, 8 and 4, and groups past the right edge
    // at x 640 are clipped away.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 9; ++col) {
            const QPointF c(470 + col * 24 + (row % 2) * 12, 8 + row * 12);
            for (int r = 12; r > 2; r -= 4)
                p.drawEllipse(c, r, r);
        }
    p.setPen(Qt::NoPen);
    p.setBrush(Vermilion);
    p.drawRect(QRectF(196, 52, 5, 96));
    text(p, QRectF(212, 44, 420, 60), QStringLiteral("見積工房かなめまる"), mincho(42), Indigo, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(214, 106, 420, 24), QStringLiteral("建築・電気設備工事の見積システム"), gothic(16), Ink, Qt::AlignLeft | Qt::AlignVCenter);
    QFont latin = gothic(11);
    latin.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    text(p, QRectF(214, 130, 420, 18), QStringLiteral("ESTIMATING SUITE FOR CONTRACTORS"), latin, Muted, Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QPen(PanelLine, 1));
    p.drawLine(QPointF(212, 168), QPointF(624, 168));
    text(p, QRectF(214, 174, 410, 22), QStringLiteral("作業を選んでください"), gothic(13), Muted, Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QPen(PanelLine, 1));
    p.setBrush(Panel);
    // The half-pixel offsets put the 1-pixel outline on pixel centres, so it draws as one crisp
    // line instead of being smeared over two.
    p.drawRoundedRect(QRectF(10.5, 208.5, 619, 186), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(Indigo);
    p.drawRect(QRect(0, 404, 640, 28));
    // A 2-pixel gold line sits directly above the indigo footer band, which starts at y 404.
    p.setBrush(Gold);
    p.drawRect(QRect(0, 402, 640, 2));
    text(p, QRectF(16, 404, 608, 28), QStringLiteral("見積書作成 ・ 部材マスタ ・ 単位 ・ 環境設定"), gothic(12), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    // Same rectangle as the line above: the left-aligned list and this right-aligned name share
    // the footer.
    text(p, QRectF(16, 404, 608, 28), QStringLiteral("かなめまる"), mincho(13), QColor(0xE8, 0xD8, 0xA0), Qt::AlignRight | Qt::AlignVCenter);
    save(img, QStringLiteral("bitmaps/101.png"));
}

// Caption and small English line at the bottom of a picture button.
void buttonCaption(QPainter &p, const QRectF &r, const QString &jp, const QString &en, int jpSize)
{
    text(p, QRectF(r.left(), r.top(), r.width(), jpSize + 6), jp, gothic(jpSize, true), Ink);
    QFont latin = gothic(9);
    latin.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    text(p, QRectF(r.left(), r.top() + jpSize + 6, r.width(), 14), en, latin, Muted);
}

void iconDisc(QPainter &p, QPointF c, qreal r, QColor colour)
{
    // The pen is cleared here, so a caller that draws outlined shapes afterwards sets its pen
    // again.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
}

void estimateButton()
{
    QImage img = canvas(141, 163);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    iconDisc(p, QPointF(70.5, 58), 46, QColor(0xE3, 0xEA, 0xF3));
    QPainterPath page;
    // The page's top right corner is cut from (84, 20) to (98, 34); the fold triangle drawn next
    // fills that cut.
    page.moveTo(46, 20);
    page.lineTo(84, 20);
    page.lineTo(98, 34);
    page.lineTo(98, 96);
    page.lineTo(46, 96);
    page.closeSubpath();
    p.setPen(QPen(Indigo, 2));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(QColor(0xD5, 0xDF, 0xEB));
    QPainterPath fold;
    fold.moveTo(84, 20);
    fold.lineTo(84, 34);
    fold.lineTo(98, 34);
    fold.closeSubpath();
    p.drawPath(fold);
    text(p, QRectF(48, 24, 36, 16), QStringLiteral("見積書"), gothic(10, true), Indigo);
    p.setPen(QPen(QColor(0x9A, 0xA8, 0xB8), 1.5));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(53, 48 + i * 8), QPointF(i == 4 ? 76 : 91, 48 + i * 8));
    seal(p, QRectF(76, 76, 17, 17), QStringLiteral("印"));
    buttonCaption(p, QRectF(0, 112, 141, 50), QStringLiteral("見積書作成"), QStringLiteral("ESTIMATE"), 17);
    save(img, QStringLiteral("bitmaps/103.png"));
}

void materialButton()
{
    QImage img = canvas(140, 162);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    iconDisc(p, QPointF(70, 58), 46, QColor(0xF4, 0xEC, 0xD6));
    // Each box gets a line across its vertical middle, 4 pixels in from either side; the three
    // calls stack two boxes side by side and one centred on top.
    auto box = [&](QRectF r, QColor c) {
        p.setPen(QPen(Indigo, 1.6));
        p.setBrush(c);
        p.drawRoundedRect(r, 2, 2);
        p.drawLine(QPointF(r.left() + 4, r.top() + r.height() / 2), QPointF(r.right() - 4, r.top() + r.height() / 2));
    };
    box(QRectF(36, 70, 34, 24), QColor(0xE2, 0xC4, 0x7A));
    box(QRectF(70, 70, 34, 24), QColor(0xD9, 0xB3, 0x5A));
    box(QRectF(53, 46, 34, 24), QColor(0xEB, 0xD3, 0x95));
    // A steel beam on top.
    QPainterPath beam;
    // Two flanges and a web added as three rectangles to one path, giving an I-shaped section.
    beam.addRect(QRectF(44, 30, 52, 4));
    beam.addRect(QRectF(44, 40, 52, 4));
    beam.addRect(QRectF(68, 34, 4, 6));
    p.setPen(QPen(Indigo, 1));
    p.setBrush(QColor(0x7C, 0x8A, 0x99));
    p.drawPath(beam);
    buttonCaption(p, QRectF(0, 112, 140, 50), QStringLiteral("部材マスタ"), QStringLiteral("MATERIALS"), 17);
    save(img, QStringLiteral("bitmaps/104.png"));
}

void unitButton()
{
    QImage img = canvas(143, 70);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    iconDisc(p, QPointF(32, 35), 26, QColor(0xF4, 0xEC, 0xD6));
    p.save();
    p.translate(32, 35);
    p.rotate(-35);
    p.setPen(QPen(QColor(0x8A, 0x6A, 0x10), 1.4));
    p.setBrush(Gold);
    p.drawRoundedRect(QRectF(-24, -7, 48, 14), 2, 2);
    p.setPen(QPen(Ink, 1));
    // Eleven ticks 4.2 apart from x -21 to 21 along the turned ruler's top edge; every fifth (i =
    // 0, 5, 10) runs down to y -1, the others stop at -3.5.
    for (int i = 0; i <= 10; ++i) {
        const qreal x = -21 + i * 4.2;
        p.drawLine(QPointF(x, -7), QPointF(x, i % 5 == 0 ? -1 : -3.5));
    }
    p.restore();
    text(p, QRectF(62, 12, 78, 26), QStringLiteral("単位登録"), gothic(16, true), Ink);
    QFont latin = gothic(9);
    latin.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    text(p, QRectF(62, 38, 78, 16), QStringLiteral("UNITS"), latin, Muted);
    save(img, QStringLiteral("bitmaps/105.png"));
}

// A toothed wheel with a hole, the sign of the settings.
QPainterPath gearPath(QPointF c, qreal outer, qreal inner, qreal hole, int teeth)
{
    QPainterPath gear;
    // Walks 2 × teeth equal sectors, each π/teeth wide and centred on angle a, using the outer
    // radius on even sectors and the inner one on odd sectors; joining one sector's end to the
    // next one's start draws the tooth flanks. With 8 teeth each sector is 22.5 degrees.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a = i * M_PI / teeth;
        const qreal r = (i % 2 == 0) ? outer : inner;
        const qreal a0 = a - M_PI / teeth / 2, a1 = a + M_PI / teeth / 2;
        const QPointF p0(c.x() + r * std::cos(a0), c.y() + r * std::sin(a0));
        const QPointF p1(c.x() + r * std::cos(a1), c.y() + r * std::sin(a1));
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    // The hole is a second subpath; odd-even filling leaves its inside empty instead of filling it
    // with the wheel.
    gear.addEllipse(c, hole, hole);
    gear.setFillRule(Qt::OddEvenFill);
    return gear;
}

void settingsButton()
{
    QImage img = canvas(144, 71);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The disc and gear share the centre at y 35.5, half the 71-pixel height.
    iconDisc(p, QPointF(32, 35.5), 26, QColor(0xE3, 0xEA, 0xF3));
    p.setPen(QPen(Indigo, 1.2));
    p.setBrush(IndigoLight);
    p.drawPath(gearPath(QPointF(32, 35.5), 17, 13, 5.5, 8));
    text(p, QRectF(62, 12, 80, 26), QStringLiteral("環境設定"), gothic(16, true), Ink);
    QFont latin = gothic(9);
    latin.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    text(p, QRectF(62, 38, 80, 16), QStringLiteral("SETTINGS"), latin, Muted);
    save(img, QStringLiteral("bitmaps/106.png"));
}

void endButton()
{
    QImage img = canvas(85, 160);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    iconDisc(p, QPointF(42.5, 58), 34, QColor(0xF6, 0xE1, 0xDE));
    p.setPen(QPen(Indigo, 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(28, 34, 24, 46));
    p.setBrush(QColor(0xD5, 0xDF, 0xEB));
    // The door is a quadrilateral hinged on the frame's left edge, its free edge at x 42 set 6
    // pixels lower; the three vermilion strokes after it draw an arrow pointing out through the
    // doorway.
    QPainterPath door;
    door.moveTo(28, 34);
    door.lineTo(42, 40);
    door.lineTo(42, 86);
    door.lineTo(28, 80);
    door.closeSubpath();
    p.drawPath(door);
    p.setPen(QPen(Vermilion, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(48, 57), QPointF(66, 57));
    p.drawLine(QPointF(60, 50), QPointF(67, 57));
    p.drawLine(QPointF(60, 64), QPointF(67, 57));
    buttonCaption(p, QRectF(0, 112, 85, 48), QStringLiteral("終了"), QStringLiteral("EXIT"), 17);
    save(img, QStringLiteral("bitmaps/107.png"));
}

void aboutTitle()
{
    QImage img = canvas(284, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    text(p, QRectF(0, 0, 284, 40), QStringLiteral("見積工房かなめまる"), mincho(30), Indigo, Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(Qt::NoPen);
    p.setBrush(Vermilion);
    // A 60-pixel vermilion accent, then a 1-pixel line from x 62 to the right edge at 284.
    p.drawRect(QRectF(2, 42, 60, 3));
    p.setBrush(PanelLine);
    p.drawRect(QRectF(62, 43, 222, 1));
    save(img, QStringLiteral("bitmaps/110.png"));
}

void appEmblem()
{
    QImage img = canvas(128, 128);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 128);
    g.setColorAt(0, IndigoLight);
    g.setColorAt(1, Indigo);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // A rounded square inset 4 pixels on each side of the 128-pixel canvas.
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 22, 22);
    p.save();
    p.translate(50, 48);
    p.rotate(-35);
    hammer(p, 2.6);
    p.restore();
    // The seal overlaps the hammer's lower right, drawn last so it lies on top.
    seal(p, QRectF(70, 70, 42, 42), QStringLiteral("要"));
    save(img, QStringLiteral("bitmaps/108.png"));
}

void checkPictures()
{
    // Writes 150 for the empty box and 151 for the checked one, each 13 × 13; the tick is a
    // two-stroke polyline with round ends so it stays legible at this size.
    for (bool checked : {false, true}) {
        QImage img = canvas(13, 13);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(checked ? Indigo : QColor(0x8A, 0x95, 0xA3), 1));
        p.setBrush(checked ? IndigoLight : Qt::white);
        p.drawRoundedRect(QRectF(0.5, 0.5, 12, 12), 2, 2);
        if (checked) {
            p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(3, 6.8), QPointF(5.5, 9.2), QPointF(10, 3.8)}));
        }
        save(img, checked ? QStringLiteral("bitmaps/151.png") : QStringLiteral("bitmaps/150.png"));
    }
}

// A round option mark like the check pictures' box: a filled dot in a ring when chosen, the
// bare ring when not, so that the one chosen row of a list stands out.
void optionPictures()
{
    // 152 gets the 6-pixel dot inside the indigo ring, 153 only a grey ring of the same 12-pixel
    // size.
    for (bool chosen : {true, false}) {
        QImage img = canvas(13, 13);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(chosen ? Indigo : QColor(0x8A, 0x95, 0xA3), 1));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(0.5, 0.5, 12, 12));
        if (chosen) {
            p.setPen(Qt::NoPen);
            p.setBrush(IndigoLight);
            p.drawEllipse(QRectF(3.5, 3.5, 6, 6));
        }
        save(img, chosen ? QStringLiteral("bitmaps/152.png") : QStringLiteral("bitmaps/153.png"));
    }
}

// ---- Toolbar image lists of the material window ------------------------------------------
// Drawn for 24 pixels (the toolbar's icon size); every stroke is thick enough to survive
// the scaling down to 16 pixels. Same palette as the start menu.

const QColor Paper(0xFF, 0xFF, 0xFF);
const QColor PaperShade(0xD5, 0xDF, 0xEB);
const QColor Leaf(0x2E, 0x8B, 0x57);
const QColor FolderGold(0xE2, 0xC4, 0x7A);
const QColor FolderDark(0x8A, 0x6A, 0x10);

using Drawing = std::function<void(QPainter &)>;

// Shapes and text are antialiased before draw runs; the painter is ended before saving so every
// stroke is in the image, and the key becomes the file name, for example
// imagelists/imglBuzai/Cut.png.
void toolImage(const QString &list, const QString &key, int size, const Drawing &draw)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
    p.end();
    save(img, QStringLiteral("imagelists/%1/%2.png").arg(list, key));
}

// A sheet of paper with a folded corner.
void sheet(QPainter &p, const QRectF &r, bool lines = true)
{
    // The fold is 32 % of the width. Ruled lines start 2.5 below the fold and repeat every 3
    // pixels while more than 2 above the bottom: for the 11 × 14 sheet at (9.5, 7.5) the fold is
    // 3.52, so lines fall at 13.52 and 16.52, and 19.52 is not below 19.5.
    const qreal fold = r.width() * 0.32;
    QPainterPath page;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setPen(QPen(Indigo, 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Paper);
    p.drawPath(page);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    corner.closeSubpath();
    p.setBrush(PaperShade);
    p.drawPath(corner);
    if (!lines)
        return;
    p.setPen(QPen(QColor(0x9A, 0xA8, 0xB8), 1.2));
    for (qreal y = r.top() + fold + 2.5; y < r.bottom() - 2; y += 3)
        p.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 2.5, y));
}

// A few rows of a list; the row at marked gets that colour.
void rows(QPainter &p, int marked, QColor mark)
{
    // Four rows 4 high on a 5-pixel pitch from y 3.5; a marked value outside 0 to 3 leaves every
    // row plain. The marked row is outlined in its own fill darkened by a factor of 1.4.
    for (int i = 0; i < 4; ++i) {
        const QRectF row(6.5, 3.5 + i * 5, 15, 4);
        p.setPen(QPen(i == marked ? mark.darker(140) : Muted, 1));
        p.setBrush(i == marked ? mark : Paper);
        p.drawRect(row);
    }
}

// The sign of "with the levels below": a small tree on a white card in the lower left corner.
void treeBadge(QPainter &p)
{
    // Covers the lower-left corner from (0.5, 9.5) to (11.5, 23.5); it is drawn after the main
    // picture so it lies on top of whatever is there.
    p.setPen(QPen(Vermilion.darker(120), 1));
    p.setBrush(Paper);
    p.drawRoundedRect(QRectF(0.5, 9.5, 11, 14), 2, 2);
    p.setPen(QPen(Vermilion, 1.3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    QPainterPath links;
    links.moveTo(3.5, 14);
    links.lineTo(3.5, 20.5);
    links.lineTo(6.5, 20.5);
    links.moveTo(3.5, 16.5);
    links.lineTo(6.5, 16.5);
    p.setBrush(Qt::NoBrush);
    p.drawPath(links);
    p.setPen(Qt::NoPen);
    p.setBrush(Vermilion);
    p.drawRect(QRectF(2, 11, 3.5, 3.5));
    p.drawRect(QRectF(6.5, 15, 3.5, 3));
    p.drawRect(QRectF(6.5, 19, 3.5, 3));
}

void scissors(QPainter &p, QPointF at, qreal scale)
{
    // The blades cross at (0, -2.8), where the pivot dot is drawn last; at scale 1 placed at (12,
    // 11.5) the picture spans roughly y 1.5 to 21.5.
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    p.setPen(QPen(Steel, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-5, -10), QPointF(3, 4));
    p.drawLine(QPointF(5, -10), QPointF(-3, 4));
    p.setPen(QPen(Vermilion, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(-4.5, 7), 3, 3);
    p.drawEllipse(QPointF(4.5, 7), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QPointF(0, -2.8), 1, 1);
    p.restore();
}

void twoSheets(QPainter &p)
{
    // The back sheet has no ruled lines; the front one is offset by (6, 5) and drawn second so it
    // covers the back one.
    sheet(p, QRectF(3.5, 2.5, 11, 14), false);
    sheet(p, QRectF(9.5, 7.5, 11, 14));
}

void magnifier(QPainter &p, QPointF c, qreal r)
{
    // The handle is drawn first from 0.7 r to 1.8 r along the diagonal, so the lens, filled with a
    // slightly transparent blue, lies over its inner end.
    p.setPen(QPen(Ink, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.8, r * 1.8));
    p.setPen(QPen(Indigo, 1.6));
    p.setBrush(QColor(0xCF, 0xE3, 0xF7, 220));
    p.drawEllipse(c, r, r);
}

void folderOpen(QPainter &p)
{
    p.setPen(QPen(FolderDark, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(FolderGold.darker(115));
    // Back, paper, then front: the front flap is drawn last so it covers the lower part of the
    // sheet standing in the folder.
    QPainterPath back;
    back.moveTo(2.5, 19.5);
    back.lineTo(2.5, 5.5);
    back.lineTo(8.5, 5.5);
    back.lineTo(10.5, 7.5);
    back.lineTo(18.5, 7.5);
    back.lineTo(18.5, 10.5);
    back.lineTo(5.5, 10.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(Paper);
    p.drawRect(QRectF(5.5, 3.5, 11, 8));
    p.setBrush(FolderGold);
    QPainterPath front;
    front.moveTo(2.5, 19.5);
    front.lineTo(6.5, 10.5);
    front.lineTo(22.5, 10.5);
    front.lineTo(18.5, 19.5);
    front.closeSubpath();
    p.drawPath(front);
}

void printer(QPainter &p)
{
    p.setPen(QPen(Indigo, 1.2));
    p.setBrush(Paper);
    // Input sheet behind, body over it, output sheet over the body's lower edge, then a green lamp
    // on the body.
    p.drawRect(QRectF(6.5, 2.5, 11, 7));
    p.setBrush(QColor(0x7C, 0x8A, 0x99));
    p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);
    p.setBrush(Paper);
    p.drawRect(QRectF(6.5, 14.5, 11, 7));
    p.setPen(QPen(QColor(0x9A, 0xA8, 0xB8), 1));
    p.drawLine(QPointF(8.5, 17.5), QPointF(15.5, 17.5));
    p.drawLine(QPointF(8.5, 19.5), QPointF(13.5, 19.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Leaf);
    p.drawEllipse(QPointF(18.5, 11.5), 1.3, 1.3);
}

void priceTag(QPainter &p)
{
    p.save();
    // The tag is turned by -30 degrees about the icon's centre (12, 12).
    p.translate(12, 12);
    p.rotate(-30);
    QPainterPath tag;
    tag.moveTo(-10, -6);
    tag.lineTo(5, -6);
    tag.lineTo(11, 0);
    tag.lineTo(5, 6);
    tag.lineTo(-10, 6);
    tag.closeSubpath();
    // The string hole is a second subpath, left empty by the odd-even fill.
    tag.addEllipse(QPointF(6, 0), 1.4, 1.4);
    tag.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(FolderDark, 1.2, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(Gold);
    p.drawPath(tag);
    // The yen sign, drawn: a "Y" with two bars.
    p.setPen(QPen(Ink, 1.4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(-6.5, -4), QPointF(-3, 0), QPointF(0.5, -4)}));
    p.drawLine(QPointF(-3, 0), QPointF(-3, 4.5));
    p.drawLine(QPointF(-5.5, 1), QPointF(-0.5, 1));
    p.drawLine(QPointF(-5.5, 3), QPointF(-0.5, 3));
    p.restore();
}

void insertRow(QPainter &p)
{
    // The second row is tinted green; an arrow from the left points into it and a plus sign sits
    // on it.
    rows(p, 1, QColor(0xC8, 0xEB, 0xD4));
    p.setPen(QPen(Leaf, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(1.5, 10.5), QPointF(5, 10.5));
    p.drawPolyline(QPolygonF({QPointF(2.5, 7.5), QPointF(5.2, 10.5), QPointF(2.5, 13.5)}));
    p.setPen(QPen(Leaf, 1.6));
    p.drawLine(QPointF(14, 8.5), QPointF(14, 12.5));
    p.drawLine(QPointF(12, 10.5), QPointF(16, 10.5));
}

void deleteRow(QPainter &p)
{
    // The second row is tinted red and crossed out with an X over its right part.
    rows(p, 1, QColor(0xF6, 0xD0, 0xCB));
    p.setPen(QPen(Vermilion, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 6), QPointF(18, 15));
    p.drawLine(QPointF(18, 6), QPointF(10, 15));
}

void eraser(QPainter &p)
{
    // A dashed area along the bottom, with the eraser turned by -40 degrees above it.
    p.setPen(QPen(Muted, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 14.5, 19, 7));
    p.save();
    p.translate(13, 10);
    p.rotate(-40);
    p.setPen(QPen(Indigo, 1.2));
    p.setBrush(QColor(0xF2, 0x9C, 0xA0));
    p.drawRoundedRect(QRectF(-2, -4.5, 9, 9), 1.5, 1.5);
    p.setBrush(Paper);
    p.drawRoundedRect(QRectF(-9, -4.5, 7, 9), 1.5, 1.5);
    p.restore();
}

void clipboard(QPainter &p)
{
    p.setPen(QPen(FolderDark, 1.2));
    p.setBrush(QColor(0xC8, 0x9A, 0x5A));
    p.drawRoundedRect(QRectF(2.5, 3.5, 14, 18), 1.5, 1.5);
    p.setBrush(QColor(0x7C, 0x8A, 0x99));
    p.setPen(QPen(Ink, 1));
    p.drawRoundedRect(QRectF(6.5, 1.5, 6, 4), 1, 1);
    // The sheet is drawn last so it lies over the board's lower right.
    sheet(p, QRectF(10.5, 8.5, 11, 14));
}

void propertySheet(QPainter &p)
{
    p.setPen(QPen(Indigo, 1.2));
    p.setBrush(Paper);
    p.drawRect(QRectF(2.5, 2.5, 16, 19));
    p.setBrush(IndigoLight);
    p.drawRect(QRectF(2.5, 2.5, 16, 4));
    // Three rows of a small box and a line; only the middle box (i == 1) is filled.
    for (int i = 0; i < 3; ++i) {
        const qreal y = 9.5 + i * 4;
        p.setPen(QPen(Indigo, 1));
        p.setBrush(i == 1 ? IndigoLight : Paper);
        p.drawRect(QRectF(4.5, y, 2.5, 2.5));
        p.setPen(QPen(QColor(0x9A, 0xA8, 0xB8), 1.2));
        p.drawLine(QPointF(9, y + 1.2), QPointF(16, y + 1.2));
    }
    // A pencil across the corner: the properties are set here.
    p.save();
    p.translate(18, 17);
    // Turned by -45 degrees so the pencil crosses the sheet's lower right corner, tip pointing
    // down-right.
    p.rotate(-45);
    p.setPen(QPen(Ink, 1));
    p.setBrush(Gold);
    p.drawRect(QRectF(-2, -8, 4, 11));
    p.setBrush(QColor(0xF2, 0xD6, 0xA8));
    QPainterPath tip;
    tip.moveTo(-2, 3);
    tip.lineTo(2, 3);
    tip.lineTo(0, 7);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
}

void settingsGear(QPainter &p)
{
    p.setPen(QPen(Indigo, 1.2));
    p.setBrush(IndigoLight);
    p.drawPath(gearPath(QPointF(12, 12), 10.5, 7.5, 3.2, 8));
}

void ruler(QPainter &p)
{
    p.save();
    p.translate(12, 12);
    p.rotate(-35);
    p.setPen(QPen(FolderDark, 1.2));
    p.setBrush(Gold);
    p.drawRoundedRect(QRectF(-12, -5, 24, 10), 1.5, 1.5);
    p.setPen(QPen(Ink, 1.1));
    // Seven ticks 3.2 apart from x -9.5 to 9.7; even ones reach the middle of the ruler, odd ones
    // stop at y -2.5.
    for (int i = 0; i <= 6; ++i) {
        const qreal x = -9.5 + i * 3.2;
        p.drawLine(QPointF(x, -5), QPointF(x, i % 2 == 0 ? 0 : -2.5));
    }
    p.restore();
}

void calculator(QPainter &p)
{
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(QColor(0x4A, 0x55, 0x63));
    p.drawRoundedRect(QRectF(4.5, 1.5, 15, 21), 2, 2);
    p.setBrush(QColor(0xD8, 0xEE, 0xD0));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(6.5, 3.5, 11, 5));
    // A 3 × 3 grid of keys 4 apart below the display; the bottom right key alone is vermilion.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            p.setBrush(c == 2 && r == 2 ? Vermilion : Paper);
            p.drawRect(QRectF(6.5 + c * 4, 10.5 + r * 4, 3, 3));
        }
}

void key(QPainter &p)
{
    p.setPen(QPen(FolderDark, 1.2));
    p.setBrush(Gold);
    QPainterPath k;
    k.addEllipse(QPointF(7, 8), 5, 5);
    k.addEllipse(QPointF(7, 8), 1.8, 1.8);
    k.setFillRule(Qt::OddEvenFill);
    p.save();
    // Translating, rotating and translating back turns the key by 40 degrees about the icon's
    // centre (12, 12).
    p.translate(12, 12);
    p.rotate(40);
    p.translate(-12, -12);
    p.drawPath(k);
    QPainterPath blade;
    blade.addRect(QRectF(11.5, 7, 11, 2.5));
    blade.addRect(QRectF(17.5, 9.5, 2, 3));
    blade.addRect(QRectF(20.5, 9.5, 2, 4));
    // simplified merges the three overlapping rectangles into one outline, so no seams are stroked
    // where they touch.
    p.drawPath(blade.simplified());
    p.restore();
}

void mainToolbarImages()
{
    const QString list = QStringLiteral("imglBuzai");
    const struct {
        const char *key;
        Drawing draw;
    } images[] = {
        {"New", [](QPainter &p) {
             sheet(p, QRectF(4.5, 2.5, 14, 19));
             p.setPen(QPen(Gold.darker(120), 1));
             p.setBrush(Gold);
             QPainterPath star;
             // Eight points 45 degrees apart starting from straight up (-π/2), alternating radius
             // 5.5 and 2 around (18, 17): a four-pointed star over the sheet's lower right.
             for (int i = 0; i < 8; ++i) {
                 const qreal a = i * M_PI / 4 - M_PI / 2;
                 const qreal r = i % 2 == 0 ? 5.5 : 2;
                 const QPointF pt(18 + r * std::cos(a), 17 + r * std::sin(a));
                 i == 0 ? star.moveTo(pt) : star.lineTo(pt);
             }
             star.closeSubpath();
             p.drawPath(star);
         }},
        {"Open", folderOpen},
        {"Preview", [](QPainter &p) {
             sheet(p, QRectF(3.5, 2.5, 14, 19));
             magnifier(p, QPointF(13, 13), 4.5);
         }},
        {"Print", printer},
        {"Tanka", priceTag},
        {"Insert", insertRow},
        {"Del", deleteRow},
        {"Clear", eraser},
        {"Cut", [](QPainter &p) { scissors(p, QPointF(12, 11.5), 1.0); }},
        {"Copy", twoSheets},
        {"Paste", clipboard},
        {"KCut", [](QPainter &p) {
             scissors(p, QPointF(15.5, 10.5), 0.95);
             treeBadge(p);
         }},
        {"KCopy", [](QPainter &p) {
             p.save();
             // Shifts the two sheets right and up so the badge in the lower left does not hide
             // them.
             p.translate(2.5, -1);
             twoSheets(p);
             p.restore();
             treeBadge(p);
         }},
        {"Prop", propertySheet},
        {"Kankyo", settingsGear},
        {"Tani", ruler},
        {"Den", calculator},
        {"Key", key},
    };
    // Every entry is drawn at 24 pixels into imagelists/imglBuzai/<key>.png.
    for (const auto &image : images)
        toolImage(list, QString::fromLatin1(image.key), 24, image.draw);
}

// The calculator's copy and paste keys: a small readout in the display's cyan with a number
// on it, carried off twice (copy) or laid onto the clipboard (paste).
void readoutCard(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Indigo, 1.2));
    p.setBrush(QColor(0xC0, 0xFF, 0xFF));
    p.drawRoundedRect(r, 1.5, 1.5);
    // The number's font is one pixel less than the card's height, 8 pixels for the 9-pixel cards;
    // it is right-aligned inside a slightly inset rect.
    text(p, r.adjusted(1, 0, -1.5, 0), QStringLiteral("12"), gothic(int(r.height() - 1), true), Ink,
         Qt::AlignRight | Qt::AlignVCenter);
}

void calcKeyImages()
{
    const QString list = QStringLiteral("imglCalc");
    toolImage(list, QStringLiteral("Copy"), 24, [](QPainter &p) {
        readoutCard(p, QRectF(1.5, 2.5, 15, 9));
        readoutCard(p, QRectF(7.5, 12.5, 15, 9));
        p.setPen(QPen(Vermilion, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A vermilion arrow from under the upper card down beside the lower one.
        p.drawLine(QPointF(4, 13), QPointF(4, 18));
        p.drawLine(QPointF(4, 18), QPointF(6, 16));
        p.drawLine(QPointF(4, 18), QPointF(2, 16));
    });
    toolImage(list, QStringLiteral("Paste"), 24, [](QPainter &p) {
        p.setPen(QPen(FolderDark, 1.2));
        p.setBrush(QColor(0xC8, 0x9A, 0x5A));
        // Same board and clip as clipboard but 16 × 19, with a readout card in place of the sheet.
        p.drawRoundedRect(QRectF(2.5, 3.5, 16, 19), 1.5, 1.5);
        p.setBrush(QColor(0x7C, 0x8A, 0x99));
        p.setPen(QPen(Ink, 1));
        p.drawRoundedRect(QRectF(7.5, 1.5, 6, 4), 1, 1);
        readoutCard(p, QRectF(7.5, 12.5, 15, 9));
    });
}

// The level buttons have no captions: each picture carries its level's character on the
// tint the grid gives that level's rows.
// The estimate window's own toolbar pictures; the others it shares with the material window.
void estimateToolbarImages()
{
    const QString list = QStringLiteral("imglMitu");
    toolImage(list, QStringLiteral("Save"), 24, [](QPainter &p) {
        // A disk: the body, its label and the shutter.
        p.setPen(QPen(Indigo, 1.2));
        p.setBrush(Indigo.lighter(160));
        p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
        p.setBrush(Paper);
        p.drawRect(QRectF(6.5, 3.5, 11, 7));
        p.setBrush(Steel);
        p.drawRect(QRectF(8.5, 14.5, 7, 6));
    });
    // The calculation rows and the summary: a sheet marked with the seal of what they compute.
    const struct {
        const char *key;
        const char *mark;
    } sheets[] = {
        {"Goukei", "計"}, {"Nebiki", "引"}, {"Syokeihi", "諸"},
        {"Kakari", "歩"}, {"Syouhizei", "税"}, {"Comp", "集"},
    };
    for (const auto &entry : sheets) {
        // Capturing entry by reference is sound because toolImage calls the lambda before it
        // returns. fromUtf8 turns the mark's UTF-8 bytes into the seal's character.
        toolImage(list, QString::fromLatin1(entry.key), 24, [&](QPainter &p) {
            sheet(p, QRectF(2.5, 1.5, 14, 19));
            seal(p, QRectF(10, 10, 13, 13), QString::fromUtf8(entry.mark));
        });
    }
}

void levelToolbarImages()
{
    const QString list = QStringLiteral("imglKamoku");
    const struct {
        const char *key;
        const char *mark;
        QColor tint;
    } levels[] = {
        {"Dai1", "大", QColor(0xFF, 0xFF, 0xBF)},
        {"Tyuu1", "中", QColor(0xDF, 0xFF, 0xDF)},
        {"Syou1", "小", QColor(0xFF, 0xEA, 0xFF)},
    };
    for (const auto &level : levels)
        toolImage(list, QString::fromLatin1(level.key), 32, [&](QPainter &p) {
            p.setPen(QPen(FolderDark, 1.3, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
            p.setBrush(level.tint.darker(108));
            QPainterPath folder;
            folder.moveTo(2.5, 28.5);
            folder.lineTo(2.5, 4.5);
            folder.lineTo(12.5, 4.5);
            folder.lineTo(15.5, 7.5);
            folder.lineTo(29.5, 7.5);
            folder.lineTo(29.5, 28.5);
            folder.closeSubpath();
            p.drawPath(folder);
            p.setBrush(level.tint);
            p.drawRect(QRectF(2.5, 10.5, 27, 18));
            text(p, QRectF(2, 10, 28, 19), QString::fromUtf8(level.mark), gothic(17, true), Ink);
        });
    toolImage(list, QStringLiteral("Buzai"), 32, [](QPainter &p) {
        // Two boxes side by side below and a larger one on top carrying the character.
        auto box = [&](QRectF r, QColor c) {
            p.setPen(QPen(Indigo, 1.3));
            p.setBrush(c);
            p.drawRoundedRect(r, 1.5, 1.5);
        };
        box(QRectF(2.5, 19.5, 13, 10), QColor(0xE2, 0xC4, 0x7A));
        box(QRectF(16.5, 19.5, 13, 10), QColor(0xD9, 0xB3, 0x5A));
        box(QRectF(7.5, 2.5, 17, 17), QColor(0xF4, 0xEC, 0xD6));
        text(p, QRectF(7.5, 2.5, 17, 17), QStringLiteral("材"), gothic(14, true), Ink);
        p.setPen(QPen(Indigo, 1));
        p.drawLine(QPointF(5, 24.5), QPointF(13, 24.5));
        p.drawLine(QPointF(19, 24.5), QPointF(27, 24.5));
    });
}

// The print-form designer's toolbar: what each command does to the objects on the sheet.
// Objects are drawn as small white boxes on the Indigo outline, the guide an alignment
// works along as a Vermilion line.

const QColor GridGrey(0xB4, 0xBE, 0xCA);
// Grid colours of the TySen picture: grey lines with one orange line among them.
const QColor GridOrange(0xFF, 0x80, 0x00);

void objectBox(QPainter &p, const QRectF &r, QColor fill = Paper)
{
    p.setPen(QPen(Indigo, 1.2));
    p.setBrush(fill);
    p.drawRect(r);
}

// A guide line along which the boxes line up.
void guide(QPainter &p, QPointF from, QPointF to)
{
    p.setPen(QPen(Vermilion, 1.6, Qt::SolidLine, Qt::FlatCap));
    // FlatCap ends the line exactly at from and to, so the guide's length matches its coordinates.
    p.drawLine(from, to);
}

// A double-headed arrow between a and b.
void measureArrow(QPainter &p, QPointF a, QPointF b)
{
    p.setPen(QPen(Vermilion, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(a, b);
    // d is the unit direction from a to b and n its normal; a and b must lie apart, since their
    // distance divides d.
    const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
    const QPointF n(-d.y(), d.x());
    // Each head opens away from its tip, 3 pixels along the line and 2.5 to either side: along d
    // at a, along -d at b.
    for (const auto &[tip, dir] : {std::pair{a, d}, std::pair{b, -d}})
        p.drawPolyline(QPolygonF({tip + dir * 3 + n * 2.5, tip, tip + dir * 3 - n * 2.5}));
}

// A letter in the given style: the text commands show what they do to a text.
void letter(QPainter &p, const QRectF &r, const QString &ch, int pixelSize, bool bold, bool italic, QColor c = Ink)
{
    QFont f = gothic(pixelSize, bold);
    f.setItalic(italic);
    text(p, r, ch, f, c);
}

// Lines of text in a frame, aligned as the paragraph alignment buttons set them.
void alignedText(QPainter &p, Qt::Alignment align)
{
    p.setPen(QPen(Muted, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 3.5, 19, 17));
    p.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::FlatCap));
    const qreal lengths[] = {14, 9, 12, 7};
    for (int i = 0; i < 4; ++i) {
        const qreal w = lengths[i];
        // Left lines start at 4.5, right lines end at 19.5, and any other alignment centres on x
        // 12: a 9-pixel line centred starts at 7.5.
        const qreal left = align == Qt::AlignLeft ? 4.5 : align == Qt::AlignRight ? 19.5 - w : 12 - w / 2;
        const qreal y = 6.5 + i * 3.7;
        p.drawLine(QPointF(left, y), QPointF(left + w, y));
    }
}

void designerToolbarImages()
{
    const QString list = QStringLiteral("imglPForm");
    const struct {
        const char *key;
        Drawing draw;
    } images[] = {
        {"Paper", [](QPainter &p) {
             sheet(p, QRectF(4.5, 1.5, 15, 21), false);
             measureArrow(p, QPointF(7, 15.5), QPointF(17, 15.5));
             measureArrow(p, QPointF(9.5, 8), QPointF(9.5, 13));
         }},
        {"TySen", [](QPainter &p) {
             p.setPen(Qt::NoPen);
             p.setBrush(Paper);
             p.drawRect(QRectF(2.5, 2.5, 19, 19));
             for (int i = 1; i < 5; ++i) {
                 // Four grid lines each way at 6.3, 10.1, 13.9 and 17.7; the one with i == 2 is
                 // orange. The frame is stroked after the grid so it covers the line ends.
                 const qreal v = 2.5 + i * 3.8;
                 p.setPen(QPen(i == 2 ? GridOrange : GridGrey, 1));
                 p.drawLine(QPointF(v, 2.5), QPointF(v, 21.5));
                 p.drawLine(QPointF(2.5, v), QPointF(21.5, v));
             }
             p.setPen(QPen(Indigo, 1.2));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(2.5, 2.5, 19, 19));
         }},
        {"Moji", [](QPainter &p) {
             p.setPen(QPen(Muted, 1, Qt::DashLine));
             p.setBrush(Paper);
             p.drawRect(QRectF(1.5, 4.5, 17, 15));
             text(p, QRectF(1.5, 4, 17, 16), QStringLiteral("A"), gothic(14, true), Ink);
             p.setPen(QPen(Leaf, 2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(19.5, 2), QPointF(19.5, 8));
             p.drawLine(QPointF(16.5, 5), QPointF(22.5, 5));
         }},
        {"Line", [](QPainter &p) {
             p.setPen(QPen(Ink, 2.2, Qt::SolidLine, Qt::FlatCap));
             p.drawLine(QPointF(4, 12), QPointF(20, 12));
             p.setPen(Qt::NoPen);
             p.setBrush(Indigo);
             p.drawRect(QRectF(1.5, 9.5, 5, 5));
             p.drawRect(QRectF(17.5, 9.5, 5, 5));
         }},
        {"Sensyu", [](QPainter &p) {
             // Three strokes of width 1, 2 and 3.5 at y 5.5, 12 and 18.5.
             const qreal widths[] = {1, 2, 3.5};
             for (int i = 0; i < 3; ++i) {
                 p.setPen(QPen(Ink, widths[i], Qt::SolidLine, Qt::FlatCap));
                 const qreal y = 5.5 + i * 6.5;
                 p.drawLine(QPointF(3, y), QPointF(21, y));
             }
         }},
        {"Grap", [](QPainter &p) {
             p.setPen(QPen(FolderDark, 1.2));
             p.setBrush(QColor(0xDC, 0xEE, 0xFA));
             p.drawRect(QRectF(2.5, 4.5, 19, 15));
             p.setPen(Qt::NoPen);
             p.setBrush(Gold);
             p.drawEllipse(QPointF(16.5, 8.5), 2.2, 2.2);
             p.setBrush(Leaf);
             // A landscape: pale blue sky, gold sun, and a green two-peaked hill across the bottom
             // edge.
             p.drawPolygon(QPolygonF({QPointF(3, 19), QPointF(9, 10.5), QPointF(13, 15.5), QPointF(15.5, 13),
                                      QPointF(21, 19)}));
         }},
        {"Bold", [](QPainter &p) { letter(p, QRectF(2, 2, 20, 20), QStringLiteral("B"), 19, true, false); }},
        {"Italic", [](QPainter &p) { letter(p, QRectF(2, 2, 20, 20), QStringLiteral("I"), 20, true, true); }},
        {"Under", [](QPainter &p) {
             letter(p, QRectF(2, 0, 20, 19), QStringLiteral("U"), 18, true, false);
             p.setPen(QPen(Ink, 1.8, Qt::SolidLine, Qt::FlatCap));
             p.drawLine(QPointF(6, 20.5), QPointF(18, 20.5));
         }},
        {"Kakomi", [](QPainter &p) {
             p.setPen(QPen(Ink, 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
             p.setBrush(Paper);
             p.drawRect(QRectF(3, 4, 18, 16));
             text(p, QRectF(3, 4, 18, 16), QStringLiteral("A"), gothic(13, true), Ink);
         }},
        {"ForeColor", [](QPainter &p) {
             letter(p, QRectF(2, 0, 20, 18), QStringLiteral("A"), 16, true, false);
             p.setPen(QPen(Ink, 1));
             p.setBrush(Vermilion);
             p.drawRect(QRectF(3.5, 18.5, 17, 4));
         }},
        {"BackColor", [](QPainter &p) {
             p.setPen(QPen(FolderDark, 1));
             p.setBrush(QColor(0xFF, 0xE8, 0x8A));
             p.drawRect(QRectF(2.5, 2.5, 19, 15));
             letter(p, QRectF(2.5, 2, 19, 16), QStringLiteral("A"), 13, true, false);
             p.setPen(QPen(Ink, 1));
             p.setBrush(Gold);
             p.drawRect(QRectF(3.5, 18.5, 17, 4));
         }},
        {"LeftM", [](QPainter &p) { alignedText(p, Qt::AlignLeft); }},
        {"SenterM", [](QPainter &p) { alignedText(p, Qt::AlignHCenter); }},
        {"RightM", [](QPainter &p) { alignedText(p, Qt::AlignRight); }},
        {"Width", [](QPainter &p) {
             objectBox(p, QRectF(4.5, 2.5, 15, 6));
             objectBox(p, QRectF(4.5, 10.5, 15, 6));
             measureArrow(p, QPointF(4.5, 20.5), QPointF(19.5, 20.5));
         }},
        {"Height", [](QPainter &p) {
             objectBox(p, QRectF(2.5, 4.5, 6, 15));
             objectBox(p, QRectF(10.5, 4.5, 6, 15));
             measureArrow(p, QPointF(20.5, 4.5), QPointF(20.5, 19.5));
         }},
        {"LeftH", [](QPainter &p) {
             // In each alignment picture the guide runs along the edge or centre both boxes share:
             // here their left edges at 5.5 sit just right of the guide at 4.
             objectBox(p, QRectF(5.5, 4.5, 14, 6));
             objectBox(p, QRectF(5.5, 13.5, 9, 6));
             guide(p, QPointF(4, 1.5), QPointF(4, 22.5));
         }},
        {"SenterH", [](QPainter &p) {
             objectBox(p, QRectF(4.5, 4.5, 15, 6));
             objectBox(p, QRectF(7.5, 13.5, 9, 6));
             guide(p, QPointF(12, 1.5), QPointF(12, 22.5));
         }},
        {"RightH", [](QPainter &p) {
             objectBox(p, QRectF(4.5, 4.5, 14, 6));
             objectBox(p, QRectF(9.5, 13.5, 9, 6));
             guide(p, QPointF(20, 1.5), QPointF(20, 22.5));
         }},
        {"UpH", [](QPainter &p) {
             objectBox(p, QRectF(4.5, 5.5, 6, 14));
             objectBox(p, QRectF(13.5, 5.5, 6, 9));
             guide(p, QPointF(1.5, 4), QPointF(22.5, 4));
         }},
        {"DownH", [](QPainter &p) {
             objectBox(p, QRectF(4.5, 4.5, 6, 14));
             objectBox(p, QRectF(13.5, 9.5, 6, 9));
             guide(p, QPointF(1.5, 20), QPointF(22.5, 20));
         }},
    };
    for (const auto &image : images)
        toolImage(list, QString::fromLatin1(image.key), 24, image.draw);
}

// A 32 x 32 hammer cursor turned by angle degrees; the hot spot is the striking face.
void hammerCursor(const QString &name, qreal angle, bool impact)
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QTransform t;
    // The hammer's handle base sits at (17, 11), turned by angle degrees; the transform is kept in
    // t so the same mapping can place the hot spot.
    t.translate(17, 11);
    t.rotate(angle);
    p.setTransform(t);
    const QPointF face = hammer(p, 0.95);
    p.resetTransform();
    // Maps the returned face through t and rounds: at angle 0 the face (-9.5, -1.9) maps to (7.5,
    // 9.1), giving (8, 9).
    const QPoint hot = t.map(face).toPoint();
    if (impact) {
        p.setPen(QPen(Vermilion, 1.4, Qt::SolidLine, Qt::RoundCap));
        // Three short vermilion strokes start just off the hot spot, only in the impact cursor.
        p.drawLine(QPointF(hot) + QPointF(-2, 4), QPointF(hot) + QPointF(-5, 8));
        p.drawLine(QPointF(hot) + QPointF(2, 5), QPointF(hot) + QPointF(3, 9));
        p.drawLine(QPointF(hot) + QPointF(-4, 1), QPointF(hot) + QPointF(-8, 2));
    }
    p.end();
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    // The hot spot is clamped to 0 to 31, since a turned face could land outside the 32-pixel
    // image, and stored as "x,y" in the PNG text field.
    out.setText(QStringLiteral("HotSpot"), QStringLiteral("%1,%2").arg(qBound(0, hot.x(), 31)).arg(qBound(0, hot.y(), 31)));
    save(out, QStringLiteral("cursors/") + name);
}

// A short wooden knock: two decaying partials and a little noise at the attack.
void clickSound()
{
    const int rate = 22050;
    // 70 milliseconds at 22050 samples per second: 22050 × 70 / 1000 = 1543 samples, 3086 bytes of
    // 16-bit mono.
    const int samples = rate * 70 / 1000;
    QByteArray pcm;
    pcm.reserve(samples * 2);
    quint32 noise = 12345;
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // A linear congruential step with a fixed seed, so the noise, and the whole file, come out
        // the same on every run.
        noise = noise * 1103515245u + 12345u;
        // Bits 16 to 30 give 0 to 32767; centring and dividing by 16384 yields -1 to just under 1.
        const double n = (int((noise >> 16) & 0x7FFF) - 16384) / 16384.0;
        // Each partial decays at its own rate: the 1650 Hz one falls to about exp(-6.3) ≈ 0.002 of
        // its start by the last sample, and the noise dies out far sooner.
        double v = 0.55 * std::sin(2 * M_PI * 1650 * t) * std::exp(-t * 90)
            + 0.30 * std::sin(2 * M_PI * 3150 * t) * std::exp(-t * 140)
            + 0.25 * n * std::exp(-t * 700);
        // A 20-sample ramp from silence keeps the sound from starting with a jump; the first
        // sample is 0.
        if (i < 20)
            v *= i / 20.0;
        // Scaled by 0.8 and clamped to ±1 before conversion, so the sum of the parts cannot
        // overflow 16 bits.
        const qint16 s = qint16(qBound(-1.0, v * 0.8, 1.0) * 32767);
        pcm.append(char(s & 0xFF));
        pcm.append(char((s >> 8) & 0xFF));
    }
    auto le32 = [](quint32 v) { QByteArray b(4, 0); for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF); return b; };
    auto le16 = [](quint16 v) { QByteArray b(2, 0); b[0] = char(v & 0xFF); b[1] = char(v >> 8); return b; };
    QByteArray wav;
    // The RIFF size counts everything after its own field: 36 header bytes plus the data, 3122 for
    // 3086 bytes of samples.
    wav += "RIFF" + le32(36 + pcm.size()) + "WAVE";
    // A 16-byte PCM format block: format 1, one channel, 22050 samples per second, 44100 bytes per
    // second, 2-byte frames, 16 bits per sample.
    wav += "fmt " + le32(16) + le16(1) + le16(1) + le32(rate) + le32(rate * 2) + le16(2) + le16(16);
    wav += "data" + le32(pcm.size()) + pcm;
    const QString path = outRoot + QStringLiteral("/sounds/101.wav");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Only a failed open or a short write is reported; main still returns 0.
    if (!f.open(QIODevice::WriteOnly) || f.write(wav) != wav.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}
}

int main(int argc, char **argv)
{
    // Set before the application is made, so the tool runs without a display; the application must
    // exist before fonts are used for drawing.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Exactly one argument, the resources folder; anything else prints the usage and returns 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_artwork <resources folder>\n");
        return 2;
    }
    outRoot = QString::fromLocal8Bit(argv[1]);
    menuBackground();
    // The same emblem panel at two sizes: 116 × 206 for 102 and 96 × 168 for 109.
    save(emblemPanel(116, 206), QStringLiteral("bitmaps/102.png"));
    estimateButton();
    materialButton();
    unitButton();
    settingsButton();
    endButton();
    appEmblem();
    save(emblemPanel(96, 168), QStringLiteral("bitmaps/109.png"));
    aboutTitle();
    checkPictures();
    optionPictures();
    mainToolbarImages();
    estimateToolbarImages();
    levelToolbarImages();
    designerToolbarImages();
    calcKeyImages();
    // Two angles of the same hammer; only 112 gets the impact strokes at its hot spot.
    hammerCursor(QStringLiteral("111.png"), 35, false);
    hammerCursor(QStringLiteral("112.png"), -20, true);
    clickSound();
    return 0;
}
