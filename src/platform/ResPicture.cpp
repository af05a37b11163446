#include "ResPicture.h"

QPixmap LoadResPicture(int number)
{
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(number));
}
