#pragma once
// Small services of the window system the procedures call directly.

// The system beep.
void Beep();
// Lets pending window events through (repaints, F4 during a long run).
void DoEvents();
// The busy (hourglass) pointer for the whole program, and back to the default arrow.
void SetBusyPointer(bool busy);
bool IsBusyPointer();
