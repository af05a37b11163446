// The designer toolbar's table: the command each button key runs and the runs the selection
// enables.
#include "printform/PrnToolBar.h"

#include <gtest/gtest.h>

namespace {

// Keys are matched exactly, case included; several buttons share one command, and unknown or empty
// keys give None.
TEST(PrnToolBar, EveryButtonKeyRunsItsCommand)
{
    using C = PrnToolCommand;
    const struct {
        const char *key;
        PrnToolCommand command;
    } cases[] = {
        {"Paper", C::Paper},       {"Grid", C::Grid},          {"Insert", C::Insert},   {"Line", C::Line},
        {"Sensyu", C::Sensyu},     {"Box", C::Box},            {"Bold", C::FontStile},  {"Italic", C::FontStile},
        {"Under", C::FontStile},   {"Kakomi", C::Kakomi},      {"FontColor", C::Color}, {"BackColor", C::Color},
        {"LeftM", C::FontStile},   {"SenterM", C::FontStile},  {"RightM", C::FontStile}, {"Width", C::Align},
        {"Height", C::Align},      {"LeftH", C::Align},        {"SenterH", C::Align},   {"RightH", C::Align},
        {"UpH", C::Align},         {"DownH", C::Align},
        // The gap of the boxes, separators and keys in another case run nothing.
        {"cboFont", C::None},      {"", C::None},              {"bold", C::None},       {"ForeColor", C::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PrnToolCommandOf(QString::fromLatin1(c.key)), c.command) << c.key;
}

TEST(PrnToolBar, TheSelectionRunsCoverTheStyleAndAlignmentButtons)
{
    // Places count from 1, as the PrnTool place constants do, so a place indexes the entry list at
    // place - 1.
    const auto keyAt = [](int place) { return QString::fromUtf8(PrnToolBarEntries()[size_t(place - 1)].key); };
    EXPECT_EQ(PrnToolBarEntries().size(), 31u);
    EXPECT_EQ(keyAt(PrnToolStyleFirst), QString());   // the separator before the styles
    EXPECT_EQ(keyAt(PrnToolStyleFirst + 1), QStringLiteral("Bold"));
    EXPECT_EQ(keyAt(PrnToolStyleLast), QStringLiteral("RightM"));
    EXPECT_EQ(keyAt(PrnToolMultiFirst), QString());
    EXPECT_EQ(keyAt(PrnToolMultiLast), QStringLiteral("DownH"));
    for (int place = 1; place <= 31; ++place) {
        const PrnToolEntry &entry = PrnToolBarEntries()[size_t(place - 1)];
        // Across all 31 places, the group-styled buttons are exactly the keys IsPrnAlignGroupKey
        // accepts.
        EXPECT_EQ(entry.style == PrnToolStyle::Group, IsPrnAlignGroupKey(QString::fromUtf8(entry.key))) << place;
    }
}

} // namespace
