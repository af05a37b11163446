/*
 * Turns VB-style button flags into a QMessageBox and the pressed button back into a VB answer: the
 * low three bits pick the button set, bits 0x70 the icon, 256 and 512 the default button. Windows
 * registered through HiddenWhileMessageShown sit in one shared list, and each MsgBox call hides
 * the visible ones until it returns.
 */
#include "MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace {
MsgBoxHook &hook()
{
    static MsgBoxHook h;
    return h;
}

QMessageBox::Icon iconOf(int buttons)
{
    // Only the icon bits are compared: 52 (Exclamation + YesNo) masks to 48, a warning icon; a
    // masked value matching no constant gives no icon.
    switch (buttons & 0x70) {
    case Vb::Critical: return QMessageBox::Critical;
    case Vb::Question: return QMessageBox::Question;
    case Vb::Exclamation: return QMessageBox::Warning;
    case Vb::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

struct ButtonSet {
    QList<QPair<QMessageBox::StandardButton, int>> buttons;  // Qt button → VB answer
};

std::vector<QWidget *> &windowsHiddenDuringMessages()
{
    static std::vector<QWidget *> windows;
    return windows;
}

// Hides the shown windows that must not cover a message box, and shows them again after it.
class MessageShown {
public:
    MessageShown()
    {
        for (QWidget *window : windowsHiddenDuringMessages())
            if (window->isVisible()) {
                m_hidden.push_back(window);
                window->hide();
            }
    }
    ~MessageShown()
    {
        for (const QPointer<QWidget> &window : m_hidden)
            if (window)
                window->show();
    }

private:
    // QPointer, so that a window deleted while the box is up is not shown again.
    std::vector<QPointer<QWidget>> m_hidden;
};

ButtonSet buttonsOf(int buttons)
{
    using B = QMessageBox;
    // Button values 6 and 7 fall to the default, a lone OK.
    switch (buttons & 0x7) {
    case Vb::OKCancel: return {{{B::Ok, Vb::OK}, {B::Cancel, Vb::Cancel}}};
    case Vb::AbortRetryIgnore: return {{{B::Abort, Vb::Abort}, {B::Retry, Vb::Retry}, {B::Ignore, Vb::Ignore}}};
    case Vb::YesNoCancel: return {{{B::Yes, Vb::Yes}, {B::No, Vb::No}, {B::Cancel, Vb::Cancel}}};
    case Vb::YesNo: return {{{B::Yes, Vb::Yes}, {B::No, Vb::No}}};
    case Vb::RetryCancel: return {{{B::Retry, Vb::Retry}, {B::Cancel, Vb::Cancel}}};
    default: return {{{B::Ok, Vb::OK}}};
    }
}
}

QString MsgBoxShownText(const QString &prompt)
{
    return QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

void setMsgBoxHook(MsgBoxHook h)
{
    hook() = std::move(h);
}

HiddenWhileMessageShown::HiddenWhileMessageShown(QWidget *window)
    : m_window(window)
{
    windowsHiddenDuringMessages().push_back(window);
}

HiddenWhileMessageShown::~HiddenWhileMessageShown()
{
    auto &windows = windowsHiddenDuringMessages();
    windows.erase(std::remove(windows.begin(), windows.end(), m_window), windows.end());
}

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    // Made before the hook check, so registered windows are hidden for hooked calls too and shown
    // again on every return path.
    const MessageShown shown;
    if (hook())
        return hook()(MsgBoxCall{prompt, buttons, title});

    QMessageBox box(iconOf(buttons), title, MsgBoxShownText(prompt));
    const ButtonSet set = buttonsOf(buttons);
    for (const auto &b : set.buttons)
        box.addButton(b.first);
    // DefaultButton3 wins over DefaultButton2; an index past the set, as DefaultButton3 with
    // OKCancel, leaves Qt's own default.
    const int defaultIndex = (buttons & Vb::DefaultButton3) ? 2 : (buttons & Vb::DefaultButton2) ? 1 : 0;
    if (defaultIndex < set.buttons.size())
        box.setDefaultButton(set.buttons[defaultIndex].first);
    if (buttons & Vb::SystemModal)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const auto pressed = QMessageBox::StandardButton(box.exec());
    for (const auto &b : set.buttons)
        if (b.first == pressed)
            return b.second;
    // Closed by the window's close box: the cancelling answer of the set.
    return set.buttons.size() == 1 ? set.buttons[0].second : ((buttons & 0x7) == Vb::YesNo ? Vb::No : Vb::Cancel);
}

int MsgBox(const MsgBoxCall &box)
{
    return MsgBox(box.prompt, box.buttons, box.title);
}
