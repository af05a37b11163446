#include "core/PlaceholderWindows.h"

#include "core/MdlMain.h"
#include "core/WindowOpeners.h"
#include "core/frmMenu.h"
#include "core/mdlKankyo.h"
#include "platform/CloseReason.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
PlaceholderWindow *open(PlaceholderWindow::Kind kind, const QString &title, const QString &detail)
{
    PlaceholderWindow *window = PlaceholderWindow::Find(kind);
    if (!window)
        window = new PlaceholderWindow(kind, title, detail);
    // Centred on the primary screen's free area each time it opens, also when reused.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    window->raise();
    window->activateWindow();
    // The window that opens gives the pointer back.
    SetBusyPointer(false);
    return window;
}

void unload(PlaceholderWindow::Kind kind)
{
    if (PlaceholderWindow *window = PlaceholderWindow::Find(kind)) {
        // deleteLater leaves the widget among the top-level widgets until the event loop runs; the
        // mark hides it from Find meanwhile.
        window->setProperty("unloaded", true);
        window->hide();
        window->deleteLater();
    }
}
}

PlaceholderWindow::PlaceholderWindow(Kind kind, const QString &title, const QString &detail)
    : m_kind(kind)
{
    // Closing deletes the window, so a later open builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("placeholderKind", static_cast<int>(kind));
    setWindowTitle(title + QStringLiteral(" - ") + AppTitle);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    m_detail = new QLabel(detail, this);
    m_detail->setWordWrap(true);
    auto *closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(heading);
    layout->addWidget(m_detail);
    layout->addStretch();
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    resize(420, 200);
}

QString PlaceholderWindow::detail() const
{
    return m_detail->text();
}

PlaceholderWindow *PlaceholderWindow::Find(Kind kind)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<PlaceholderWindow *>(widget);
        if (window && window->m_kind == kind && !window->property("unloaded").toBool())
            return window;
    }
    return nullptr;
}

void PlaceholderWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    setProperty("unloaded", true);
    // While the program ends, closing must not reopen the start menu.
    if (ProgramEnding)
        return;
    // The session ending or termination ends the program instead of going back.
    const CloseReason reason = CloseReasons::of(this);
    if (reason == CloseReason::SessionEnd || reason == CloseReason::Terminated) {
        EndProgram();
        return;
    }
    // The material window always goes back to the start menu; the unit window only when the
    // start menu opened it.
    const bool fromMenu = FormParam == QLatin1String("Menu");
    // Example: a unit window opened while FormParam is "見積" closes without showing the start menu.
    if (m_kind == Kind::MaterialWindow || fromMenu)
        ShowStartMenu();
}

void ShowFrmBuzai()
{
    if (WindowOpenerHooks::ShowFrmBuzai) {
        WindowOpenerHooks::ShowFrmBuzai();
        return;
    }
    open(PlaceholderWindow::Kind::MaterialWindow, QStringLiteral("部材マスタ"),
         QStringLiteral("部材マスタ: ") + Kankyo.BuzaiPath);
}

void LoadFrmMitu()
{
    // The estimate window has no stand-in: the program installs it before anything opens.
    if (WindowOpenerHooks::LoadFrmMitu)
        WindowOpenerHooks::LoadFrmMitu();
}

void ShowFrmTani()
{
    if (WindowOpenerHooks::ShowFrmTani) {
        WindowOpenerHooks::ShowFrmTani();
        return;
    }
    open(PlaceholderWindow::Kind::UnitWindow, QStringLiteral("単位"), QStringLiteral("単位マスタ"));
}

void ShowFrmTankaExc()
{
    if (WindowOpenerHooks::ShowFrmTankaExc)
        WindowOpenerHooks::ShowFrmTankaExc();
}

void ShowFrmBuzaiFind()
{
    if (WindowOpenerHooks::ShowFrmBuzaiFind)
        WindowOpenerHooks::ShowFrmBuzaiFind();
}

void UnloadFrmTani()
{
    if (WindowOpenerHooks::UnloadFrmTani)
        WindowOpenerHooks::UnloadFrmTani();
    unload(PlaceholderWindow::Kind::UnitWindow);
}
