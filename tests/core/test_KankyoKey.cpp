// The settings file's key parser, shared with the repair tool.
#include "core/shared/KankyoKey.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    const char *line;
    int item, index, part;
};

const KeyCase KeyCases[] = {
    {"自動保存間隔 = 10", 816, 0, 0},
    {"郵便番号<2> = 0001", 803, 1, 0},
    {"郵便番号<1.6> = X", 803, 1, 0},      // 1.6 rounds to 2
    {"郵便番号<2.5> = X", 803, 1, 0},      // half to even: 2
    {"郵便番号<0> = X", 803, 0, 0},
    {"郵便番号< 3> = X", 803, 2, 0},       // leading blanks skipped
    {"郵便番号<-1> = X", 803, -2, 0},
    {"郵便番号<40000> = X", 803, -1, 0},   // beyond every array
    {"郵便番号<abc> = X", 803, 0, 0},
    {"標準印刷<3> [明細] = #A4実行明細横.qvp", 857, 2, 1},
    {"標準印刷<1> [表紙] = #B5見積表紙横税抜.qvp", 857, 0, 0},
    {"明細の行数[明細] = 17", 858, 0, 1},
    {"明細の行数[他] = 17", 858, 0, 0},
    {"計算オプション　科目名称を付ける <歩掛り> = True", 873, 4, 0},
    {"計算オプション　直前の合計から計算 <値引き> = False", 871, 1, 0},
    {"計算オプション　文字は規格に転写 <小･合計> = False", 874, 0, 0},
    {"文字色　列<31> = 0", 885, 30, 0},
    {"会社名 = A=B", 800, 0, 0},
    {"会社名 = 住所<2> [明細]", 800, 0, 0},  // brackets in the value are not the key's
    {"部材マスタのファイル名称 = /home/住所/Buzai.barx", 869, 0, 0},
    {"部材マスタのファイル名称 = /data/元年/会社名.barx", 869, 0, 0},
    {"表紙の項目名称<1> = ＴＥＬ", 867, 0, 0},
    {"  会社名   = x", 800, 0, 0},
    {"会社名", 800, 0, 0},                  // no "=": the whole line is the key
    {"見積会社名 = x", 0, 0, 0},            // a name inside another word is no item
    {"会社 = x", 0, 0, 0},
    {"= 会社名", 0, 0, 0},
    {"", 0, 0, 0},
    {"****出力しない = 1", 883, 0, 0},
};

TEST(GetKankyoKey, ItemIndexAndPart)
{
    for (const KeyCase &c : KeyCases) {
        int16_t index = 99;
        int16_t part = 99;
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(GetKankyoKey(line, index, part), c.item) << c.line;
        EXPECT_EQ(index, c.index) << c.line;
        EXPECT_EQ(part, c.part) << c.line;
    }
}

TEST(GetKankyoKey, EveryItemNameIsFoundUnderItsOwnNumber)
{
    for (int item = KankyoItem::FirstCompany; item <= KankyoItem::LastEnvironment; ++item) {
        if (item > KankyoItem::LastCompany && item < KankyoItem::FirstEnvironment)
            continue;
        if (item == KankyoItem::Unused886)   // shares its text with 883
            continue;
        int16_t index = 0;
        int16_t part = 0;
        EXPECT_EQ(GetKankyoKey(KankyoItemName(item) + QStringLiteral("<2> = v"), index, part), item);
        EXPECT_EQ(index, 1);
    }
}

} // namespace
