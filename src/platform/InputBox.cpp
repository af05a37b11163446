/*
 * Asks for one line of text: an installed hook answers without any dialog, otherwise a modal
 * QInputDialog over the active window returns the typed text, or "" when it is not accepted.
 */
#include "platform/InputBox.h"

#include <QApplication>
#include <QInputDialog>

#include <algorithm>

namespace {
InputBoxHook &hook()
{
    static InputBoxHook h;
    return h;
}
}

void setInputBoxHook(InputBoxHook h)
{
    hook() = std::move(h);
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    // The hook's return is the answer as it stands; no dialog is built.
    if (hook())
        return hook()(InputBoxCall{prompt, title, defaultText});
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setInputMode(QInputDialog::TextInput);
    // The field is wide enough for a line of the texts it is asked for.
    dialog.resize(std::max(dialog.sizeHint().width(), 480), dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}
