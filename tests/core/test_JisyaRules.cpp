// The settings dialog's rules without its widgets: the current-year caption, numeric boxes as
// fields, the stored and shown forms of print-form files and what OK refreshes.
#include "core/JisyaRules.h"

#include <gtest/gtest.h>

using JisyaRules::OkStep;

TEST(JisyaRules, NowYearCaption)
{
    const struct {
        bool seireki;
        const char *n0, *g0, *n1, *g1;
        int year;
        const char *caption;
    } cases[] = {
        {true, "平成", "1989", "令和", "2019", 2026, "※ 現在は 西暦 2026 年です"},
        {false, "平成", "1989", "令和", "2019", 2026, "※ 現在は 令和 8 年です"},
        {false, "平成", "1989", "", "0", 2026, "※ 現在は 平成 38 年です"},
        {false, "平成", "1989", "", "", 2026, "※ 現在は 平成 38 年です"},
        // The second era has not begun yet: its name with "----".
        {false, "令和", "2019", "新元", "2027", 2026, "※ 現在は 新元 ----年です"},
        // An era before 1980 is not counted, though it exists.
        {false, "昭和", "1926", "", "0", 2026, "※ 現在は 昭和 ----年です"},
        // Equal first years: the first era.
        {false, "甲", "2000", "乙", "2000", 2026, "※ 現在は 甲 27 年です"},
        {false, "平成", "1989", "令和", "2019", 2019, "※ 現在は 令和 1 年です"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(JisyaRules::NowYearCaption(c.seireki, QString::fromUtf8(c.n0), QString::fromUtf8(c.g0),
                                             QString::fromUtf8(c.n1), QString::fromUtf8(c.g1), c.year),
                  QString::fromUtf8(c.caption));
    }
}

TEST(JisyaRules, NumericBoxAsItsField)
{
    const struct {
        const char *text;
        int16_t previous, value;
    } cases[] = {
        {"8", 0, 8},     {"5.5", 0, 6},   {"4.5", 0, 4},  {"", 7, 0},         {"abc", 7, 0},
        {"12x", 0, 12},  {"-3", 0, -3},   {"32767", 0, 32767},
        // Too large for the field: the field keeps what it held.
        {"99999", 10, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JisyaRules::NumBoxValue(QString::fromUtf8(c.text), c.previous), c.value);
    }
}

TEST(JisyaRules, PrintFormStoredAndShown)
{
    const struct {
        const char *shown, *stored;
    } cases[] = {
        {"B5明細横.qvp", "#B5明細横.qvp"},
        {"sub/x.qvp  ", "#sub/x.qvp"},
        {"", ""},
        {"   ", ""},
        // Outside the print-form folder: the full path, no "#".
        {"/home/u/forms/x.qvp", "/home/u/forms/x.qvp"},
        // Kept from a settings file written on Windows.
        {"C:\\Forms\\x.qvp", "C:\\Forms\\x.qvp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        const QString stored = JisyaRules::PrnFormStored(QString::fromUtf8(c.shown));
        EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        // A stored form shows as the box showed it, and is stored the same again.
        EXPECT_EQ(JisyaRules::PrnFormStored(JisyaRules::PrnFormShown(stored)), stored);
    }
    EXPECT_EQ(JisyaRules::PrnFormShown(QStringLiteral("#B5明細横.qvp")), QStringLiteral("B5明細横.qvp"));
    EXPECT_EQ(JisyaRules::PrnFormShownForChoice(QStringLiteral("/p/PrnForm/a.qvp"), QStringLiteral("/p/PrnForm/")),
              QStringLiteral("a.qvp"));
    EXPECT_EQ(JisyaRules::PrnFormShownForChoice(QStringLiteral("/p/PrnForm2/a.qvp"), QStringLiteral("/p/PrnForm/")),
              QStringLiteral("/p/PrnForm2/a.qvp"));
}

TEST(JisyaRules, FittedWidthsChangeWithTheOptionOrTheDetailForm)
{
    const QString form = QStringLiteral("#B5明細横.qvp");
    EXPECT_FALSE(JisyaRules::FittedWidthsChanged(true, true, form, form + QStringLiteral("  ")));
    EXPECT_TRUE(JisyaRules::FittedWidthsChanged(true, false, form, form));
    EXPECT_TRUE(JisyaRules::FittedWidthsChanged(true, true, form, QStringLiteral("/x/B5明細横.qvp")));
}

TEST(JisyaRules, OkRefreshesByTheOpener)
{
    using K = OkStep::Kind;
    const struct {
        const char *opener;
        bool fitted, midasi;
        std::vector<OkStep> steps;
    } cases[] = {
        {"見積", true, true, {{K::ReMakeHaba, 1}, {K::MituMakeNewBuzai}, {K::ReSetMitu, -1}, {K::ReSetPrnForm}, {K::LoadGridPos}}},
        {"見積", false, true, {{K::MituMakeNewBuzai}, {K::ReSetMitu, -1}, {K::ReSetPrnForm}, {K::LoadGridPos}}},
        {"見積", false, false, {{K::ReSetMitu, 0}, {K::ReSetPrnForm}, {K::LoadGridPos}}},
        {"部材", true, false, {{K::ReMakeHaba, 2}, {K::BuzaiMakeNewBuzai}}},
        {"部材", false, true, {{K::BuzaiMakeNewBuzai}}},
        {"部材", false, false, {}},
        {"Menu", true, true, {{K::ReMakeHaba, 3}}},
        {"Menu", false, true, {}},
        {"D", true, false, {{K::ReMakeHaba, 3}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.opener) + (c.fitted ? " fitted" : "") + (c.midasi ? " midasi" : ""));
        EXPECT_EQ(JisyaRules::OkSteps(QString::fromUtf8(c.opener), c.fitted, c.midasi), c.steps);
    }
}
