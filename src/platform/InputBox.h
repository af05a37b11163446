#pragma once
// The one-line question box the procedures ask a text with: a prompt, a title, a proposed text,
// OK and Cancel. The answer is the text typed; Cancel answers "" like an emptied field, so a
// caller cannot tell the two apart and treats both as "no change". Tests install a hook that
// answers instead of showing the box.
#include <QString>

#include <functional>

struct InputBoxCall {
    QString prompt;
    QString title;
    QString defaultText;
};

// Shows the box (or hands it to the hook) and returns the text typed, "" on Cancel.
QString InputBox(const QString &prompt, const QString &title, const QString &defaultText = QString());

// While a hook is installed, InputBox calls it instead of showing a box; the hook's return
// value is the answer. Pass an empty function to remove it.
using InputBoxHook = std::function<QString(const InputBoxCall &)>;
void setInputBoxHook(InputBoxHook hook);
