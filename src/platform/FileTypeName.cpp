#include "FileTypeName.h"

#include <QFileInfo>

namespace {

struct Kind {
    const char16_t *extension;   // lower case, without the dot
    const char16_t *name;
};

constexpr Kind Kinds[] = {
    // The program's own files: the texts of its filters (half-width kana where they have them),
    // the backup copies and the masters and settings it keeps beside them.
    {u"qvk", u"見積データ"},
    {u"@vk", u"見積データのバックアップ"},
    {u"qvp", u"印刷形式データ"},
    {u"@vp", u"印刷形式データのバックアップ"},
    {u"ukw", u"見積受渡しデータ"},
    {u"barx", u"部材ﾃﾞｰﾀ"},
    {u"rook", u"CAD連動部材ﾃﾞｰﾀ"},
    {u"qvb", u"かなめまる1.0 部材ﾃﾞｰﾀ"},
    {u"tarx", u"単位マスタ"},
    {u"karx", u"環境設定ファイル"},
    // Files shared with other programs.
    {u"txt", u"テキスト ドキュメント"},
    {u"csv", u"CSV ファイル"},
    {u"prn", u"PRN ファイル"},
    {u"pdf", u"PDF ファイル"},
    {u"png", u"PNG 画像"},
    {u"bmp", u"ビットマップ イメージ"},
    {u"jpg", u"JPEG 画像"},
    {u"jpeg", u"JPEG 画像"},
    {u"gif", u"GIF 画像"},
    {u"zip", u"圧縮 (zip 形式) フォルダー"},
};

} // namespace

QString fileTypeName(const QString &fileName, bool isFolder)
{
    if (isFolder)
        return QStringLiteral("フォルダー");
    const QString extension = QFileInfo(fileName).suffix();
    if (extension.isEmpty())
        return QStringLiteral("ファイル");
    const QString key = extension.toLower();
    for (const Kind &kind : Kinds)
        if (key == QStringView(kind.extension))
            return QString::fromUtf16(kind.name);
    return extension.toUpper() + QStringLiteral(" ファイル");
}
