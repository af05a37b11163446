#pragma once
// The system clipboard as the program's procedures use it: text only, cleared, written and
// read back. A test can stand in for the system's taking of a text (a clipboard held by
// another program takes nothing, or something else), since the offscreen platform's
// clipboard always takes what it is given.
#include <QString>

#include <functional>

QString ClipboardGetText();
void ClipboardSetText(const QString &text);
void ClipboardClear();
// Empties the clipboard and puts the text on it; true when the clipboard then holds exactly
// that text, so that a cut removes nothing the clipboard did not take.
bool ClipboardPutText(const QString &text);

// While a hook is installed, ClipboardSetText hands the text to it instead of the system
// clipboard; reading still reads the system clipboard. Pass an empty function to remove it.
using ClipboardSetHook = std::function<void(const QString &text)>;
void setClipboardSetHook(ClipboardSetHook hook);
