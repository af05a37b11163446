/*
 * Loads PNG pictures compiled in as Qt resources. A numbered picture comes from :/bitmaps. An
 * image list is a folder under :/imagelists, and its keys are the file names without ".png".
 */
#include "ResPicture.h"

#include <QDir>

namespace {
QString imageListFolder(const QString &imageList)
{
    return QStringLiteral(":/imagelists/") + imageList;
}
}

QPixmap LoadResPicture(int number)
{
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(number));
}

QPixmap LoadImageListPicture(const QString &imageList, const QString &key)
{
    if (imageList.isEmpty() || key.isEmpty())
        return {};
    return QPixmap(imageListFolder(imageList) + QLatin1Char('/') + key + QStringLiteral(".png"));
}

QStringList ImageListKeys(const QString &imageList)
{
    if (imageList.isEmpty())
        return {};
    QStringList keys;
    // The names are sorted, and chopped(4) strips ".png", giving the keys.
    for (const QString &file : QDir(imageListFolder(imageList)).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
        keys << file.chopped(4);
    return keys;
}

QHash<QString, QIcon> LoadImageList(const QString &imageList)
{
    QHash<QString, QIcon> icons;
    for (const QString &key : ImageListKeys(imageList))
        icons.insert(key, QIcon(LoadImageListPicture(imageList, key)));
    return icons;
}
