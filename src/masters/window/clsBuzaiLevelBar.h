#pragma once
// The four level buttons 大科目, 中科目, 小科目 and 部材 that stand beside the material grid, in
// the material window and in the estimate window's material pane alike.
#include <cstdint>
#include <functional>

class QActionGroup;
class QObject;
class QToolBar;

// Fills an empty bar with the buttons "Dai", "Tyuu", "Syou", "Buzai" (checkable, one checked at
// a time, icons of the image list "imglKamoku", vertical, 32-pixel icons without captions) and
// returns their group, owned by `owner`. Only a user's click calls clicked(level 1-4): checking
// a button in code shows the level without switching to it.
QActionGroup *BuildLevelButtons(QToolBar *bar, QObject *owner, std::function<void(int16_t level)> clicked);
