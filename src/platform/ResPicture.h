#pragma once
// The program's pictures, compiled in from resources/: pictures by number
// (bitmaps/<number>.png) and the image lists of the toolbars by key
// (imagelists/<image list>/<key>.png).
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QStringList>

// The picture with that number; a null pixmap when there is none.
QPixmap LoadResPicture(int number);

// The picture of an image list ("imglBuzai", "imglKamoku") by its key; a null pixmap when
// there is none.
QPixmap LoadImageListPicture(const QString &imageList, const QString &key);
// The keys of an image list, sorted; empty for an unknown list.
QStringList ImageListKeys(const QString &imageList);
// The whole image list as icons by key, as a toolbar takes it.
QHash<QString, QIcon> LoadImageList(const QString &imageList);
