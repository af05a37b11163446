#pragma once
// The program's pictures by number, compiled in from resources/bitmaps/<number>.png.
#include <QPixmap>

// The picture with that number; a null pixmap when there is none.
QPixmap LoadResPicture(int number);
