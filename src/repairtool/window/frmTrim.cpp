#include "repairtool/window/frmTrim.h"

#include "platform/CloseReason.h"
#include "platform/FontMap.h"
#include "platform/JapaneseUi.h"
#include "platform/MsgBox.h"
#include "platform/ResPicture.h"
#include "platform/UiSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace {
constexpr double TwipsPerPixel = 15;
int px(double twips)
{
    return qRound(twips / TwipsPerPixel);
}
double twips(int pixels)
{
    return pixels * TwipsPerPixel;
}
// The window icon: the hammer picture of our own that the main program shows too.
constexpr int TrimIconPicture = 108;
}

frmTrim::frmTrim(QWidget *parent)
    : QWidget(parent, Qt::Window), m_barWidth(TrimLayout::BarWidth)
{
    using namespace TrimLayout;
    setObjectName(QStringLiteral("frmTrim"));
    setWindowTitle(TrimTitle);
    setWindowIcon(QIcon(LoadResPicture(TrimIconPicture)));
    lblMemo = new QLabel(this);
    lblMemo->setObjectName(QStringLiteral("lblMemo"));
    lblMemo->setFont(QFont(FontMap::familyFor(QStringLiteral("ＭＳ Ｐゴシック")), 12));
    lblMemo->setGeometry(px(MemoLeft), px(MemoTop), px(MemoWidth), px(MemoHeight));
    pberTrim = new QProgressBar(this);
    pberTrim->setObjectName(QStringLiteral("pberTrim"));
    pberTrim->setTextVisible(false);
    pberTrim->setRange(0, 100);
    pberTrim->setValue(0);
    pberTrim->setGeometry(px(BarLeft), px(BarTop), px(BarWidth), px(BarHeight));
    resize(px(InnerWidth), px(InnerHeight));
}

void frmTrim::setMemo(const QString &text)
{
    lblMemo->setText(text);
}

void frmTrim::setBarMax(int maximum)
{
    m_barMax = maximum;
    // A bar whose maximum equals its minimum would show the busy animation instead.
    pberTrim->setRange(0, std::max(maximum, 1));
}

void frmTrim::setBarValue(int value)
{
    ShowProgress(pberTrim, value);
}

bool frmTrim::isMinimised() const
{
    return isMinimized();
}

void frmTrim::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void frmTrim::setBusy(bool busy)
{
    m_busy = busy;
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

bool frmTrim::letEventsThrough()
{
    DoEvents();
    return m_endNow;
}

bool frmTrim::letEventsThroughForRow()
{
    DoEventsNowAndThen();
    return m_endNow;
}

void frmTrim::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void frmTrim::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmTrim::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Restoring a minimised window is a resize of its own: the caption comes back.
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void frmTrim::Form_Resize()
{
    if (isMinimized())
        return;
    const TrimGeometry g = TrimResize(twips(width()), twips(height()), m_barWidth);
    m_barWidth = g.barWidth;
    pberTrim->setGeometry(px(TrimLayout::BarLeft), px(TrimLayout::BarTop), px(g.barWidth), px(g.barHeight));
    setWindowTitle(TrimTitle);
    lblMemo->move(lblMemo->x(), px(g.memoTop));
}

void frmTrim::closeEvent(QCloseEvent *event)
{
    switch (CloseReasons::of(this)) {
    case CloseReason::User:
        event->ignore();
        Beep();
        return;
    case CloseReason::SessionEnd:
    case CloseReason::Terminated:
        // The run stops at its next let-through of events; the master's path holds a whole
        // database at every moment, so ending there loses nothing but unsaved fills.
        m_endNow = true;
        break;
    default:
        break;
    }
    event->accept();
}

int RepairMain()
{
    frmTrim window;
    window.show();
    DoEvents();
    RepairRun(window);
    CloseReasons::close(&window, CloseReason::Program);
    return 0;
}

int MastrimMain(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppTitle);
    FontMap::installSubstitutions();
    InstallJapaneseUi();
    // The session end and SIGTERM reach the progress window as closes with their reasons.
    CloseReasons::install();
    return RepairMain();
}
