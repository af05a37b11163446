#pragma once
// Small services of the window system the procedures call directly.
#include <functional>

// The system beep (or the hook's call while one is installed).
void Beep();
// While a hook is installed, Beep calls it instead of sounding the bell, so that tests can
// count the beeps a procedure gives. Pass an empty function to remove it.
using BeepHook = std::function<void()>;
void setBeepHook(BeepHook hook);
// Lets pending window events through (repaints, F4 during a long run).
void DoEvents();
// The busy (hourglass) pointer for the whole program, and back to the default arrow.
void SetBusyPointer(bool busy);
bool IsBusyPointer();
