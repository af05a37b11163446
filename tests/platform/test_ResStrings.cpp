/*
 * Checks the numbered string table behind LoadResString and HasResString. blocks() lists every
 * block's first and last number and the numbers left empty inside it. Most tests walk those
 * ranges, so a block that changes size must be changed there too. Other tests pin exact texts,
 * kept blanks, numeric contents, placeholder form and the rule that no settings name holds
 * another.
 */
#include "platform/ResStrings.h"

#include <QSet>
#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// QString::toStdString gives UTF-8, so the result compares directly with the UTF-8 literals below.
std::string text(int id)
{
    return LoadResString(id).toStdString();
}

struct Entry {
    int id;
    const char *text; // UTF-8
};

struct Range {
    const char *what;
    int first;
    int last;
    // Each gap must lie within first..last and must have no entry.
    std::vector<int> gaps; // numbers inside the range that have no entry
};

// Every block of the table, with the numbers inside it that are deliberately left out.
const std::vector<Range> &blocks()
{
    // Built once on first call and shared by every test that walks the blocks.
    static const std::vector<Range> all = {
        {"placeholders", 101, 164, {}},
        {"numbering styles", 180, 192, {}},
        {"unit names", 201, 299, {204, 210}},
        {"level names", 450, 452, {}},
        {"cover item names", 700, 711, {}},
        {"calculation-row names", 750, 754, {}},
        {"company setting names", 800, 820, {}},
        {"environment setting names", 850, 891, {}},
        {"column names", 1000, 1030, {}},
        {"column shown in estimate grid", 1050, 1080, {}},
        {"column captions", 1100, 1130, {}},
        {"column decimals", 1150, 1180, {}},
        {"column widths", 1200, 1230, {}},
        {"column material fitted widths", 1250, 1280, {}},
        {"column estimate fitted widths", 1300, 1330, {}},
        {"column shown in material grid", 1350, 1380, {}},
        {"column display positions", 1400, 1430, {}},
        {"CAD categories", 1500, 1520, {}},
        {"column number formats", 1600, 1630, {}},
        {"column maximum lengths", 1650, 1680, {}},
        {"column text colours", 1700, 1730, {}},
        {"column field names", 1750, 1780, {}},
    };
    return all;
}

// Linear search, which is enough for the at most two gaps per block.
bool isGap(const Range &r, int id)
{
    for (int gap : r.gaps)
        if (gap == id)
            return true;
    return false;
}

} // namespace

// HasResString is checked first, so a missing number is reported apart from a wrong text. Entries
// 226, 227 and 229 carry the private-use character that the blank test checks as U+E000.
TEST(ResStrings, SampleEntriesOfEveryBlockHaveTheirExactTexts)
{
    const Entry cases[] = {
        // placeholders: plain, full-width digits, half-width digits, argument-taking, last
        {101, "{見積金額}"}, {103, "{明細}"}, {107, "{〒1}"}, {109, "{住所１}"}, {110, "{住所２}"},
        {111, "{TEL1}"}, {116, "{FAX3}"}, {118, "{項目名1}"}, {129, "{項目名12}"},
        {130, "{項目内容1}"}, {141, "{項目内容12}"}, {145, "&{YEAR}"}, {147, "&{DAY}"},
        {150, "&{NOWYEAR}"}, {152, "&{NOWDAY}"}, {154, "{税抜き金額}"}, {161, "{口座区分1}"},
        {164, "{口座番号2}"},
        // numbering styles: half-width kana, full-width letters and digits, last
        {180, "A,B,C"}, {183, "ｱ,ｲ,ｳ"}, {184, "ｲ,ﾛ,ﾊ"}, {185, "Ａ,Ｂ,Ｃ"}, {187, "１,２,３"},
        {190, "い,ろ,は"}, {192, "記号無し"},
        // units
        {201, "Ｋｇ"}, {203, "ｇ"}, {205, "ｍ"}, {208, "0.5ｍ"}, {211, "㎡"}, {212, "3.3㎡"},
        {225, "ﾘｯﾄﾙ"}, {226, "\xEE\x80\x80"}, {227, "空\xEE\x80\x80"}, {229, "両面\xEE\x80\x80"},
        {248, "ﾌﾞｯｼｪﾙ"}, {278, "個所／月"}, {298, "ｾｯﾄ／日"}, {299, "％"},
        // level names
        {450, "大"}, {451, "中"}, {452, "小"},
        // cover item names
        {700, "工事名称"}, {704, "有効期限"}, {705, " "}, {711, " "},
        // calculation-row names
        {750, "小･合計"}, {752, "消費税"}, {754, "歩掛り"},
        // company setting names
        {800, "会社名"}, {805, "ＴＥＬ"}, {806, "ＦＡＸ"}, {813, "消費税の丸め方法"}, {819, "当座"},
        {820, "口座番号"},
        // environment setting names, incl. those with an ideographic space
        {850, "インデントの実行"}, {856, "部材マスタのアイコンサイズ"}, {860, "標準の名称　列"},
        {866, "列幅合わせた場合の部材サイズ　列"}, {871, "計算オプション　直前の合計から計算"},
        {872, "計算オプション　入力済みに転写しない"}, {873, "計算オプション　科目名称を付ける"},
        {874, "計算オプション　文字は規格に転写"}, {883, "****出力しない"}, {886, "****出力しない"},
        {885, "文字色　列"}, {890, "部材マスタのサイズ"}, {891, "部材マスタの検索"},
        // column table: names
        {1000, "コード"}, {1001, "№"}, {1015, "メモ"}, {1021, "歩掛り1"}, {1030, "歩掛り10"},
        // shown in the estimate grid
        {1050, "-1"}, {1056, "0"}, {1063, "-1"}, {1080, "0"},
        // captions
        {1100, "コード"}, {1102, "名     称"}, {1103, "規格･仕様"}, {1104, "数 量"},
        {1109, "実 行 金 額"}, {1115, "メ　　モ"}, {1121, "労務歩掛"}, {1130, "歩掛１０"},
        // decimals
        {1150, "0"}, {1154, "2"}, {1180, "4"},
        // widths, then material-grid fitted widths, then estimate-grid fitted widths
        {1200, "1000"}, {1202, "3450"}, {1230, "1200"},
        {1250, "1666"}, {1263, "1372"}, {1265, "3234"}, {1280, "784"},
        {1300, "2057"}, {1313, "1694"}, {1315, "3381"}, {1330, "968"},
        // shown in the material grid
        {1350, "-1"}, {1365, "-1"}, {1366, "0"}, {1380, "0"},
        // display positions
        {1400, "-1"}, {1401, "2"}, {1430, "31"},
        // CAD categories: named ones and those named by their code
        {1500, "ﾛｯｸﾃﾞｻﾞｲﾝのコード"}, {1502, "動力機器・開閉器及び計器"}, {1508, "08"},
        {1509, "警報・呼出・表示装置"}, {1516, "自動火災報知設備"}, {1519, "19"},
        {1520, "ガス漏れ警報設備"},
        // number formats, maximum lengths, colours, field names
        {1600, "0"}, {1607, "2"}, {1608, "3"}, {1630, "3"},
        {1650, "100"}, {1651, "10"}, {1666, "0"}, {1680, "7"},
        {1700, "0"}, {1706, "12583104"}, {1709, "12583104"}, {1730, "0"},
        {1750, "DirectCode"}, {1762, "ArariRitu"}, {1766, "RituKubun0"}, {1780, "Kakari9"},
    };
    for (const Entry &c : cases) {
        EXPECT_TRUE(HasResString(c.id)) << c.id;
        EXPECT_EQ(text(c.id), std::string(c.text)) << c.id;
    }
}

// Each text is built from code points, so the ASCII and ideographic (U+3000) spaces are checked
// exactly. For example, 1102 must hold five ASCII spaces between its two characters.
TEST(ResStrings, BlanksInsideAndAtTheEndsAreKept)
{
    const struct {
        int id;
        QString expected;
    } cases[] = {
        {705, QStringLiteral(" ")},
        {711, QStringLiteral(" ")},
        {1102, QStringLiteral("名") + QString(5, QLatin1Char(' ')) + QStringLiteral("称")},
        {1106, QStringLiteral("原") + QString(3, QLatin1Char(' ')) + QStringLiteral("価")},
        {1115, QStringLiteral("メ") + QString(2, QChar(0x3000)) + QStringLiteral("モ")},
        {864, QStringLiteral("列幅合わせない場合のサイズ") + QChar(0x3000) + QStringLiteral("列")},
        {226, QString(QChar(0xE000))},
        {228, QStringLiteral("立面") + QChar(0xE000)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LoadResString(c.id), c.expected) << c.id;
}

// QString::trimmed also strips U+3000, so an ideographic space at either end fails too. The cover
// items 705 to 711 are skipped because some of them are a single space.
TEST(ResStrings, NoTextOutsideTheBlankCoverItemsStartsOrEndsWithWhitespace)
{
    for (const Range &r : blocks())
        for (int id = r.first; id <= r.last; ++id) {
            // Gaps have no text, so they are skipped rather than counted as empty.
            if (isGap(r, id) || (id >= 705 && id <= 711))
                continue;
            const QString s = LoadResString(id);
            EXPECT_FALSE(s.isEmpty()) << id;
            EXPECT_EQ(s, s.trimmed()) << id;
        }
}

// Checks that each number in a block has an entry exactly when it is not a gap, and that the
// number just past the block is free. For units, 201..299 is 99 numbers minus the gaps 204 and
// 210, so 97 entries.
TEST(ResStrings, EveryBlockHasExactlyItsEntries)
{
    for (const Range &r : blocks()) {
        int count = 0;
        for (int id = r.first; id <= r.last; ++id) {
            EXPECT_EQ(HasResString(id), !isGap(r, id)) << r.what << " " << id;
            count += HasResString(id) ? 1 : 0;
        }
        // This restates the per-number check as a count, so a miscount of gaps in blocks() shows
        // as its own failure.
        EXPECT_EQ(count, r.last - r.first + 1 - int(r.gaps.size())) << r.what;
        EXPECT_FALSE(HasResString(r.last + 1)) << r.what << " runs past " << r.last;
    }
    // The fixed sizes other code relies on.
    const struct { int first; int count; } fixed[] = {
        {101, 64}, {180, 13}, {700, 12}, {750, 5}, {1000, 31}, {1750, 31}, {1500, 21},
    };
    // For {101, 64}, number 164 must exist and 165 must not.
    for (const auto &f : fixed) {
        EXPECT_TRUE(HasResString(f.first + f.count - 1)) << f.first;
        EXPECT_FALSE(HasResString(f.first + f.count)) << f.first;
    }
}

// Each listed block holds 31 entries, base to base+30, one per column. Every entry must parse as
// an int, and the flag blocks 1050 and 1350 may hold only -1 or 0.
TEST(ResStrings, NumericColumnBlocksHoldNumbersAndFlags)
{
    const struct {
        int base;
        bool isFlag;
    } cases[] = {
        {1050, true}, {1150, false}, {1200, false}, {1250, false}, {1300, false},
        {1350, true}, {1400, false}, {1600, false}, {1650, false}, {1700, false},
    };
    for (const auto &c : cases)
        for (int i = 0; i < 31; ++i) {
            const QString s = LoadResString(c.base + i);
            bool ok = false;
            const int value = s.toInt(&ok);
            EXPECT_TRUE(ok) << c.base + i;
            if (c.isFlag) {
                EXPECT_TRUE(value == -1 || value == 0) << c.base + i;
            }
        }
}

// Signs are dropped by abs, so 1400's "-1" counts as position 1. The 31 values must be distinct
// and non-zero and must include both 1 and 31.
TEST(ResStrings, DisplayPositionsHoldEachPositionOnce)
{
    QSet<int> positions;
    for (int i = 0; i < 31; ++i)
        positions.insert(std::abs(LoadResString(1400 + i).toInt()));
    EXPECT_EQ(positions.size(), 31);
    EXPECT_FALSE(positions.contains(0));
    EXPECT_TRUE(positions.contains(1));
    EXPECT_TRUE(positions.contains(31));
}

// The six argument-taking placeholders must start with "&{" and all others with a plain "{". A
// stray "&" on an ordinary placeholder therefore fails.
TEST(ResStrings, PlaceholdersAreBracedAndArgumentOnesMarked)
{
    const QSet<int> withArgument = {145, 146, 147, 150, 151, 152};
    for (int id = 101; id <= 164; ++id) {
        const QString s = LoadResString(id);
        const QString expectedStart = withArgument.contains(id) ? QStringLiteral("&{") : QStringLiteral("{");
        EXPECT_TRUE(s.startsWith(expectedStart)) << id;
        EXPECT_TRUE(s.endsWith(QLatin1Char('}'))) << id;
        // Exactly one closing brace means no placeholder holds two.
        EXPECT_EQ(s.count(QLatin1Char('}')), 1) << id;
    }
}

// A settings line is matched by plain substring search over the item names, so no
// name may hold another one; the two never-written items share one text on purpose.
TEST(ResStrings, NoSettingsItemNameContainsAnother)
{
    // There are 21 company items and 42 environment items, 63 in all, and each is checked against
    // every other in both directions.
    std::vector<int> items;
    for (int id = 800; id <= 820; ++id)
        items.push_back(id);
    for (int id = 850; id <= 891; ++id)
        items.push_back(id);
    for (int a : items)
        for (int b : items) {
            // 883 and 886 hold the same text, so each would contain the other. Only that pair is
            // excused.
            if (a == b || (a == 883 && b == 886) || (a == 886 && b == 883))
                continue;
            // QString::contains of an empty string is true, so an empty name would fail against
            // every other item.
            EXPECT_FALSE(LoadResString(a).contains(LoadResString(b))) << a << " holds " << b;
        }
}
