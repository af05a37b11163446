/*
 * Checks the bundled artwork against what the windows expect: pictures by resource number and
 * size, the toolbar image lists by key, the hammer cursor files with their hot spots, and the
 * click sound's wave header. Each test reads the resources through the platform loaders or Qt
 * resource paths, so a replaced or resized file fails here before any window draws it.
 */
#include "core/window/ClsGeneral.h"
#include "platform/ResPicture.h"

#include <QCursor>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

// Each resource number must load at exactly this size, so a missing picture also fails here as a
// size mismatch.
TEST(Artwork, PicturesHaveTheSizesTheWindowsNeed)
{
    const struct {
        int number;
        QSize size;
    } cases[] = {
        {101, {640, 432}},   // the font check measures its width
        {102, {116, 206}},
        {103, {141, 163}},
        {104, {140, 162}},
        {105, {143, 70}},
        {106, {144, 71}},
        {107, {85, 160}},
        {108, {128, 128}},
        {109, {96, 168}},
        {110, {284, 48}},
        {150, {13, 13}},
        {151, {13, 13}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LoadResPicture(c.number).size(), c.size) << c.number;
    EXPECT_TRUE(LoadResPicture(111).isNull()); // cursors are not pictures
}

// ImageListKeys is expected in sorted order, so the declared keys are sorted before comparing,
// while the loop below keeps the declared order.
TEST(Artwork, ToolbarImageListsHoldTheirKeysDrawnDistinctly)
{
    const struct {
        const char *list;
        QStringList keys;
        QSize size;
    } lists[] = {
        {"imglBuzai",
         {"New", "Insert", "Tanka", "Del", "Clear", "Open", "Print", "Preview", "Cut", "Copy", "Paste", "Kankyo",
          "Tani", "Den", "Key", "KCopy", "KCut", "Prop"},
         {24, 24}},
        {"imglKamoku", {"Dai1", "Tyuu1", "Syou1", "Buzai"}, {32, 32}},
    };
    for (const auto &list : lists) {
        QStringList sorted = list.keys;
        sorted.sort();
        EXPECT_EQ(ImageListKeys(list.list), sorted) << list.list;
        QHash<QByteArray, QString> seen; // drawing → key: no two keys share a picture
        for (const QString &key : list.keys) {
            // Converting to ARGB32 gives every picture the same pixel layout, so the byte
            // comparison further down compares drawings rather than storage formats.
            const QImage image = LoadImageListPicture(list.list, key).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(image.size(), list.size) << list.list << " " << key.toStdString();
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    inked += qAlpha(image.pixel(x, y)) > 128;
            // More than an eighth of the pixels must be mostly opaque (alpha above 128): for a
            // 24×24 icon that is more than 72 of 576 pixels.
            EXPECT_GT(inked, image.width() * image.height() / 8) << key.toStdString() << " is almost empty";
            const QByteArray bytes(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
            EXPECT_FALSE(seen.contains(bytes)) << key.toStdString() << " looks like " << seen.value(bytes).toStdString();
            seen.insert(bytes, key);
        }
        EXPECT_EQ(LoadImageList(list.list).size(), list.keys.size());
    }
    // An unknown key in a known list, and any key in an unknown list, both give a null picture and
    // no keys.
    EXPECT_TRUE(LoadImageListPicture("imglBuzai", "Nothing").isNull());
    EXPECT_TRUE(LoadImageListPicture("imglNone", "New").isNull());
    EXPECT_TRUE(ImageListKeys("imglNone").isEmpty());
}

TEST(Artwork, HammerCursorsCarryTheirHotSpot)
{
    for (int number : {111, 112}) {
        const QImage image(QStringLiteral(":/cursors/%1.png").arg(number));
        ASSERT_EQ(image.size(), QSize(32, 32)) << number;
        EXPECT_TRUE(image.hasAlphaChannel());
        // The PNG's HotSpot text holds "x,y"; the cursor that HammerCursor builds must use the
        // same point.
        const QStringList hot = image.text("HotSpot").split(',');
        ASSERT_EQ(hot.size(), 2) << number;
        EXPECT_EQ(ClsGeneral::HammerCursor(number).hotSpot(), QPoint(hot[0].toInt(), hot[1].toInt()));
        // The hot spot lies on the hammer, not on a transparent pixel far from it.
        EXPECT_GT(qAlpha(image.pixel(hot[0].toInt(), hot[1].toInt())) + qAlpha(image.pixel(qMin(31, hot[0].toInt() + 1), hot[1].toInt())), 0);
    }
}

TEST(Artwork, ClickSoundIsAShortPcmWave)
{
    QFile file(QStringLiteral(":/sounds/101.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    ASSERT_GE(wav.size(), 44);
    // The header is read as the fixed 44-byte little-endian layout: the RIFF size at offset 4
    // counts everything after the first 8 bytes, and the data size at 40 counts everything after
    // byte 44.
    auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(u32(4), quint32(wav.size() - 8));
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1);            // PCM
    EXPECT_EQ(u16(22), 1);            // mono
    const quint32 rate = u32(24);
    EXPECT_EQ(u16(34), 16);           // bits per sample
    EXPECT_EQ(wav.mid(36, 4), "data");
    const quint32 bytes = u32(40);
    EXPECT_EQ(bytes, quint32(wav.size() - 44));
    // Mono 16-bit samples take 2 bytes each, so at 22050 Hz a 4410-byte data chunk lasts 4410 /
    // 44100 = 0.1 s.
    const double seconds = double(bytes) / (rate * 2);
    EXPECT_GT(seconds, 0.02);
    EXPECT_LT(seconds, 0.3);          // a click, never a long sound
}
