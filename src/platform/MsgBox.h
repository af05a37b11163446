#pragma once
// Message boxes as the program's procedures use them: VB button/icon constants in, the
// pressed button as a VB answer constant out. Every box is titled with the application
// title; a CR alone separates lines. Tests install a hook that records boxes instead.
#include <QString>
#include <functional>

namespace Vb {
// Buttons
inline constexpr int OKOnly = 0;
inline constexpr int OKCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
// Icons
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
// Default button and modality
inline constexpr int DefaultButton2 = 256;
inline constexpr int DefaultButton3 = 512;
inline constexpr int SystemModal = 4096;
// Answers
inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}

// The title of both programs' boxes and the name of their settings.
inline const QString AppTitle = QStringLiteral("見積工房かなめまる");

struct MsgBoxCall {
    QString prompt;   // as the caller wrote it (CR line breaks)
    int buttons = 0;  // buttons + icon + default button + modality
    QString title;
};

// Shows the box (or hands it to the hook) and returns the answer constant.
int MsgBox(const QString &prompt, int buttons = Vb::OKOnly, const QString &title = AppTitle);
// Shows a box whose text, buttons and title a rule has put together.
int MsgBox(const MsgBoxCall &box);
// The prompt as the box shows it: a CR LF pair, and a CR alone, each make one line break.
QString MsgBoxShownText(const QString &prompt);

// While a hook is installed, MsgBox calls it instead of showing a box; the hook's return
// value is the answer. Pass an empty function to remove it.
using MsgBoxHook = std::function<int(const MsgBoxCall &)>;
void setMsgBoxHook(MsgBoxHook hook);

class QWidget;

// While one of these lives, its window is out of sight whenever a message box is up: a progress
// window that stays on top would otherwise cover the box and its question.
class HiddenWhileMessageShown {
public:
    explicit HiddenWhileMessageShown(QWidget *window);
    ~HiddenWhileMessageShown();
    HiddenWhileMessageShown(const HiddenWhileMessageShown &) = delete;
    HiddenWhileMessageShown &operator=(const HiddenWhileMessageShown &) = delete;

private:
    QWidget *m_window;
};
