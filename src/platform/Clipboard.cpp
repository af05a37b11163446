/*
 * Puts the system clipboard's text behind plain functions that do nothing, or read an empty text,
 * while no QGuiApplication exists. Only writes go through the optional hook. ClipboardPutText
 * clears, writes and reads back.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
ClipboardSetHook &setHook()
{
    static ClipboardSetHook hook;
    return hook;
}

QClipboard *systemClipboard()
{
    return qGuiApp ? QGuiApplication::clipboard() : nullptr;
}
} // namespace

QString ClipboardGetText()
{
    const QClipboard *clipboard = systemClipboard();
    return clipboard ? clipboard->text() : QString();
}

void ClipboardSetText(const QString &text)
{
    if (setHook()) {
        setHook()(text);
        return;
    }
    if (QClipboard *clipboard = systemClipboard())
        clipboard->setText(text);
}

void ClipboardClear()
{
    if (QClipboard *clipboard = systemClipboard())
        clipboard->clear();
}

bool ClipboardPutText(const QString &text)
{
    ClipboardClear();
    ClipboardSetText(text);
    // The read-back always asks the system clipboard, so with a hook installed this is true only
    // when the system clipboard already held that text.
    return ClipboardGetText() == text;
}

void setClipboardSetHook(ClipboardSetHook hook)
{
    setHook() = std::move(hook);
}
