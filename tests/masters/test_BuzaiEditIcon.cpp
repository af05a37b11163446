// Which edit commands the material window enables, and which commands need an open master.
#include "masters/BuzaiEditIcon.h"

#include <gtest/gtest.h>

namespace {

// Builds the expected states from five flags: the copy flag also drives clear, rowInList drives
// insert, remove, kaiCut and kaiCopy together, and row drives prop. editMenu is set in every
// expected state built here, which is how these differ from the all-off default in
// OffTurnsEverythingOff.
EditIconStates states(bool copy, bool cut, bool paste, bool row, bool rowInList)
{
    EditIconStates s;
    s.copy = s.clear = copy;
    s.cut = cut;
    s.paste = paste;
    s.insert = s.remove = s.kaiCut = s.kaiCopy = rowInList;
    s.prop = row;
    s.editMenu = true;
    return s;
}

TEST(SetEditIcon, ByRowsClipboardAndSearchMode)
{
    // rows is two lines of tab-separated cells, each ended by \r, while line is one line with no
    // separators; the cases show paste following this: with rows in the list only the multi-line
    // text enables it, and with none only the single line does.
    const QString rows = "a\tb\rc\td\r";
    const QString line = "abc";
    struct {
        const char *what;
        EditIconInputs in;
        EditIconStates out;
    } const cases[] = {
        {"rows, rows on the clipboard", {-1, 2, false, rows, false}, states(true, true, true, true, true)},
        {"rows, one line on the clipboard", {-1, 2, false, line, false}, states(true, true, false, true, true)},
        {"no rows, one line", {-1, 0, false, line, false}, states(false, false, true, false, false)},
        {"no rows, several lines", {-1, 0, false, rows, false}, states(false, false, false, false, false)},
        {"no rows, empty clipboard", {-1, 0, false, QString(), false}, states(false, false, false, false, false)},
        {"no rows, text selected", {-1, 0, true, QString(), false}, states(true, true, false, false, false)},
        {"search results with rows", {-1, 2, false, rows, true}, states(true, false, false, true, false)},
        {"search results, no rows", {-1, 0, true, line, true}, states(true, true, true, false, false)},
        {"clipboard unreadable", {-1, 0, false, std::nullopt, false}, states(false, false, true, false, false)},
    };
    // In search mode with rows, cut, paste and every row-in-list command go off while copy and
    // prop stay on. An unreadable clipboard (nullopt) still enables paste when there are no rows.
    for (const auto &c : cases)
        EXPECT_EQ(SetEditIcon(c.in), c.out) << c.what;
}

TEST(SetEditIcon, OffTurnsEverythingOff)
{
    // A first input of 0 instead of -1 turns off every command and the menu itself, even with
    // rows, selected text and a clipboard line.
    EXPECT_EQ(SetEditIcon({0, 3, true, "a\r", false}), EditIconStates{});
}

TEST(NeedsOpenMaster, ThePrintImagePrintingAndTheImportsNeedAMasterTheOtherCommandsDoNot)
{
    const struct {
        const char *name;
        bool needs;
    } cases[] = {
        {"mnuFilePreview", true}, {"Preview", true}, {"mnuFilePrint", true}, {"Print", true},
        {"mnuFileAdd", true},     // the menu ﾃﾞｰﾀ追加, holding every import
        {"mnuFileNew", false},    {"New", false},  {"mnuFileOpen", false}, {"Open", false},
        {"mnuSetKankyou", false}, {"Kankyo", false}, {"mnuSetTani", false}, {"Tani", false},
        {"menSetCalc", false},    {"Den", false},  {"mnuFileExit", false}, {"mnuFilePrintExit", false},
    };
    // The names are plain ASCII, so fromLatin1 builds them unchanged; both the menu item names and
    // the short names are tested.
    for (const auto &c : cases)
        EXPECT_EQ(NeedsOpenMaster(QString::fromLatin1(c.name)), c.needs) << c.name;
}

} // namespace
