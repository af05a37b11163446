#pragma once
// A child window of the estimate window brings a system menu (restore, minimise, close) with the
// platform's shortcuts for it. Where one of them is also a command of the window's menus — Ctrl+W
// closes a child on Linux, and is 値引き here — the two would cancel each other out and neither
// run: the window's command keeps the key.
class QMdiSubWindow;
class QMenuBar;

void YieldSystemMenuShortcuts(QMdiSubWindow *child, const QMenuBar *menus);
