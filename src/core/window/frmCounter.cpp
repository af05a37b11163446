#include "core/window/frmCounter.h"

#include "core/shared/MdlGenral.h"
#include "platform/UiSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {
QPointer<frmCounter> loadedCounter;
}

frmCounter *frmCounter::Load()
{
    if (!loadedCounter)
        loadedCounter = new frmCounter;
    return loadedCounter;
}

frmCounter *frmCounter::Loaded()
{
    return loadedCounter;
}

frmCounter::frmCounter()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmCounter"));
    // A tool window: not in the taskbar, no minimise or maximise button, above other windows.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(TwipsToPixels(6495), TwipsToPixels(1155));
    setWindowTitle(QStringLiteral("科目集計"));

    lblMsg = new QLabel(QStringLiteral("Label1"), this);
    PlaceTwips(lblMsg, {180, 180, 4875, 255});
    comOk = new QPushButton(QStringLiteral("OK"), this);
    PlaceTwips(comOk, {5160, 180, 1215, 315});
    comOk->setDefault(true);
    comOk->setEnabled(false);
    PrsbCount = new QProgressBar(this);
    PlaceTwips(PrsbCount, {120, 600, 6285, 435});
    PrsbCount->setTextVisible(false);
    connect(comOk, &QPushButton::clicked, this, &frmCounter::Unload);

    Form_Load();
}

frmCounter::~frmCounter()
{
    if (loadedCounter == this)
        loadedCounter = nullptr;
}

void frmCounter::Form_Load()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ShowInFront(this);
}

void frmCounter::Unload()
{
    m_unloading = true;
    if (loadedCounter == this)
        loadedCounter = nullptr;
    close();
}

bool frmCounter::event(QEvent *event)
{
    // The window takes the focus back whenever it loses it while shown.
    if (event->type() == QEvent::WindowDeactivate && isVisible() && !m_unloading && !QApplication::activeModalWidget()) {
        raise();
        activateWindow();
    }
    return QWidget::event(event);
}

void frmCounter::closeEvent(QCloseEvent *event)
{
    // Only the run (or its OK button) closes the window; the close box and Alt+F4 do not.
    if (m_unloading)
        event->accept();
    else
        event->ignore();
}

void frmCounter::keyPressEvent(QKeyEvent *event)
{
    // OK is both the default and the cancel button, but only once the run enables it.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        if (comOk->isEnabled())
            comOk->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
