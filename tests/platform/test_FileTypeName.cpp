/*
 * Checks fileTypeName, which turns a file name and a folder flag into the type label shown for it.
 * A folder is labelled as a folder whatever its name. The program's own extensions get fixed
 * names, whatever their letter case or directory. Other extensions are named from the extension
 * itself in capitals, and a name without one gets the bare label.
 */
#include "platform/FileTypeName.h"

#include <gtest/gtest.h>

TEST(FileTypeName, TheProgramsKindsAreNamedAsItsFiltersNameThemAndSharedKindsAsWindowsDoes)
{
    const struct {
        const char *fileName;
        bool isFolder;
        const char *type;
    } cases[] = {
        {"部品", true, "フォルダー"},
        {"旧版.qvk", true, "フォルダー"},   // a folder stays one whatever its name
        {"見積.qvk", false, "見積データ"},
        {"/data/見積/A.QVK", false, "見積データ"},
        {"見積.@vk", false, "見積データのバックアップ"},
        {"#B5明細横.qvp", false, "印刷形式データ"},
        {"#B5明細横.@vp", false, "印刷形式データのバックアップ"},
        {"受渡し.ukw", false, "見積受渡しデータ"},
        {"Buzai.barx", false, "部材ﾃﾞｰﾀ"},
        {"OLD.barx", false, "部材ﾃﾞｰﾀ"},
        {"部材.rook", false, "CAD連動部材ﾃﾞｰﾀ"},
        {"旧部材.qvb", false, "かなめまる1.0 部材ﾃﾞｰﾀ"},
        {"Tani.tarx", false, "単位マスタ"},
        {"KankyoM.karx", false, "環境設定ファイル"},
        {"d1.txt", false, "テキスト ドキュメント"},
        {"部材表.csv", false, "CSV ファイル"},
        {"部材表.prn", false, "PRN ファイル"},
        {"見積1.pdf", false, "PDF ファイル"},
        {"図面.png", false, "PNG 画像"},
        {"ロゴ.Bmp", false, "ビットマップ イメージ"},
        {"写真.jpeg", false, "JPEG 画像"},
        // Kinds outside the table are named by their extension, as Windows names them.
        {"Kankyo.qvd", false, "QVD ファイル"},
        {"見積.qvk.old", false, "OLD ファイル"},
        {"README", false, "ファイル"},
        {"末尾.", false, "ファイル"},
    };
    // A name ending in a dot has an empty extension, so it falls to the bare label like a name
    // with no extension at all.
    for (const auto &c : cases)
        EXPECT_EQ(fileTypeName(QString::fromUtf8(c.fileName), c.isFolder).toStdString(), c.type) << c.fileName;
}
