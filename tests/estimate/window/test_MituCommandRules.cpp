/*
 * Tests the pure command rules behind the estimate window, which turn plain inputs into answers
 * without building any window. The inputs are toolbar key and modifier state, counts of open
 * documents, the busy flag, focus, marquee, selection, clipboard text and the master's path. The
 * answers are which command a button runs, which commands stay allowed, which menu groups turn
 * off, which edit states are enabled and what the status panels show. Most rules are tested as a
 * table of cases, and each case's name or inputs are streamed into the failure message.
 */
#include "estimate/window/MituCommandRules.h"

#include <gtest/gtest.h>

namespace {

// ---- Toolbar clicks ----------------------------------------------------------------------------

struct ToolbarCase {
    // The button's key, read as Latin-1.
    const char *key;
    // The modifier mask. As the case comments pair them, 1 is Shift, 2 Ctrl, 3 Shift+Ctrl and 7
    // all three keys.
    int shift;
    bool estimateVariant;
    // nullopt means that the click runs no command.
    std::optional<MituCommand> expected;
};

class ToolbarDispatch : public ::testing::TestWithParam<ToolbarCase> {};

TEST_P(ToolbarDispatch, PicksTheCommandByKeyShiftAndVariant)
{
    const ToolbarCase &c = GetParam();
    EXPECT_EQ(ToolbarCommand(QString::fromLatin1(c.key), c.shift, c.estimateVariant), c.expected)
        << c.key << " shift " << c.shift << " estimate " << c.estimateVariant;
}

using C = MituCommand;
// Open follows the same swap as New: Shift in the estimate variant gives FileOpenPrn, just as a
// plain click does outside it.
INSTANTIATE_TEST_SUITE_P(
    Keys, ToolbarDispatch,
    ::testing::Values(
        // New: plain is the variant's own kind, Shift the other one, anything else nothing.
        ToolbarCase{"New", 0, true, C::FileNewMitu}, ToolbarCase{"New", 1, true, C::FileNewPForm},
        ToolbarCase{"New", 0, false, C::FileNewPForm}, ToolbarCase{"New", 1, false, C::FileNewMitu},
        ToolbarCase{"New", 2, true, std::nullopt}, ToolbarCase{"New", 3, true, std::nullopt},
        // Open: Ctrl the CAD data, all three keys the internal columns, Shift+Ctrl nothing.
        ToolbarCase{"Open", 0, true, C::FileOpen}, ToolbarCase{"Open", 1, true, C::FileOpenPrn},
        ToolbarCase{"Open", 0, false, C::FileOpenPrn}, ToolbarCase{"Open", 2, true, C::FileOpenRook},
        ToolbarCase{"Open", 7, true, C::ToggleSysCol}, ToolbarCase{"Open", 3, true, std::nullopt},
        ToolbarCase{"Open", 4, false, std::nullopt},
        // Every other button whatever the keys.
        ToolbarCase{"Save", 1, false, C::FileSave}, ToolbarCase{"Comp", 7, true, C::CompSyukei},
        ToolbarCase{"Insert", 0, true, C::EditInsert}, ToolbarCase{"Den", 2, true, C::CompCalc},
        ToolbarCase{"Preview", 0, false, C::FilePrintPreview}, ToolbarCase{"Unknown", 0, true, std::nullopt}));

TEST(ToolbarVariant, EstimateWhenNothingIsOpenOrAnEstimateIsActive)
{
    // Cases in order: nothing open; an estimate open and active; documents open but the estimate
    // not active; only a print form open.
    EXPECT_TRUE(EstimateVariant(0, 0, false));
    EXPECT_TRUE(EstimateVariant(1, 1, true));
    EXPECT_FALSE(EstimateVariant(1, 1, false));
    EXPECT_FALSE(EstimateVariant(0, 1, false));
}

TEST(BusyCommands, OnlyThePrintStopRunsWhileBusy)
{
    // FilePrintExit is the only command tested as allowed. Every other command listed must be
    // refused while the window is busy.
    EXPECT_TRUE(CommandAllowedWhileBusy(C::FilePrintExit));
    for (C command : {C::FileExit, C::FileNewMitu, C::EditMore, C::FileClose, C::HelpAbout})
        EXPECT_FALSE(CommandAllowedWhileBusy(command));
}

// A command is given up when the cursor lost its row exactly when it writes at the cursor or on
// the chosen rows; saving, printing, closing, 再計算 and 科目集計 go on over the rows as read.
TEST(CursorCommands, OnlyTheCommandsAtTheCursorOrTheChosenRowsNeedItsRow)
{
    for (C command : {C::EditCut, C::EditCopy, C::EditPaste, C::EditClear, C::EditInsert, C::EditDelete, C::EditIn,
                      C::EditPro, C::EditBuzai, C::EditMarume, C::CompGoukei, C::CompNebiki, C::CompSyokeihi,
                      C::CompSyouhizei, C::CompKakari})
        EXPECT_TRUE(WorksAtTheCursor(command)) << int(command);
    for (C command : {C::FileSave, C::FileSaveAs, C::FileClose, C::FilePrint, C::FilePrintPreview, C::FileNewMitu,
                      C::EditMore, C::CompSyukei, C::CompCalc, C::SetKankyou, C::WinCascade, C::HelpAbout})
        EXPECT_FALSE(WorksAtTheCursor(command)) << int(command);
}

// ---- SetCommandloc ----------------------------------------------------------------------------

TEST(CommandLoc, TurnsOffWhatNoOpenDocumentNeeds)
{
    // mituOff expects only the estimate commands to go. bothOff is expected of both
    // mituAndPFormOff and allOff, so those two always agree here.
    const struct {
        int mitu, forms;
        bool mituOff, bothOff;
    } cases[] = {
        {1, 0, false, false},   // an estimate is open: nothing changes
        {0, 1, true, false},    // only a print form: the estimate commands go
        {0, 0, true, true},     // nothing open: the document and edit commands go too
    };
    for (const auto &c : cases) {
        const CommandLocCalls calls = SetCommandlocCalls(c.mitu, c.forms);
        EXPECT_EQ(calls.mituOff, c.mituOff) << c.mitu << "/" << c.forms;
        EXPECT_EQ(calls.mituAndPFormOff, c.bothOff) << c.mitu << "/" << c.forms;
        EXPECT_EQ(calls.allOff, c.bothOff) << c.mitu << "/" << c.forms;
    }
}

// ---- SetCommandALL ------------------------------------------------------------------------------

CommandAllInputs estimateFocused()
{
    // The baseline: the estimate grid is focus-marked (marquee 6, the value that lets the pane
    // override in a later case), no rows are chosen and the clipboard is empty. Each case changes
    // only what it names.
    CommandAllInputs in;
    in.onFlg = true;
    in.activeIsEstimate = true;
    in.mituMarquee = 6;
    in.paneMarquee = 5;
    in.mituCount = 1;
    return in;
}

struct AllCase {
    const char *name;
    CommandAllInputs in;
    CommandAllStates expected;
};

// The arguments fill CommandAllStates by aggregate order, so they must follow the declaration
// order of its members.
CommandAllStates states(bool cc, bool rw, bool pa, bool in, bool pro, bool buzai, bool menu)
{
    return CommandAllStates{cc, rw, pa, in, pro, buzai, menu};
}

std::vector<AllCase> allCases()
{
    std::vector<AllCase> cases;
    // Each case starts from a fresh copy of the baseline, so no case's changes carry over into the
    // next.
    auto add = [&](const char *name, auto change, CommandAllStates expected) {
        CommandAllInputs in = estimateFocused();
        change(in);
        cases.push_back({name, in, expected});
    };
    // With rows chosen, paste needs clipboard text of more than one line: "a" leaves pa off, while
    // "a\tb\r\nc\r\n" turns it on. With no rows chosen the rule is reversed.
    add("rows selected, one-line clipboard", [](auto &in) { in.mituMarquee = 5; in.mituSelectedRows = 2; in.clipboardText = "a"; },
        states(true, true, false, false, true, true, true));
    add("rows selected, two-line clipboard",
        [](auto &in) { in.mituMarquee = 5; in.mituSelectedRows = 2; in.clipboardText = "a\tb\r\nc\r\n"; },
        states(true, true, true, false, true, true, true));
    add("no rows, one-line clipboard", [](auto &in) { in.clipboardText = "a"; },
        states(false, false, true, true, false, false, true));
    add("no rows, two-line clipboard", [](auto &in) { in.clipboardText = "a\r\nb"; },
        states(false, false, false, true, false, false, true));
    add("no rows, editor text selected", [](auto &in) { in.mituEditorHasSelection = true; },
        states(true, false, false, true, false, false, true));
    // A search of the pane, shown by a background that is not normal, turns off only the material
    // command.
    add("rows selected during a search of the pane",
        [](auto &in) { in.mituMarquee = 5; in.mituSelectedRows = 1; in.paneNormalBackground = false; },
        states(true, true, false, false, true, false, true));
    // When the pane is focus-marked its own editor decides cut, copy and paste. The estimate
    // grid's three chosen rows enable nothing.
    add("pane focused: its editor decides, no row commands, no properties",
        [](auto &in) { in.mituMarquee = 0; in.mituSelectedRows = 3; in.paneMarquee = 6; in.paneEditorHasSelection = true; in.clipboardText = "x"; },
        states(true, false, true, false, false, false, true));
    add("pane focus-marked overrides the estimate grid's rows",
        [](auto &in) { in.mituMarquee = 5; in.mituSelectedRows = 3; in.paneMarquee = 6; },
        states(false, false, false, false, false, false, true));
    add("cover field with selected text", [](auto &in) { in.mituMarquee = 0; in.focusedControlHasSelection = true; in.clipboardText = "x"; },
        states(true, false, true, false, false, false, true));
    // With onFlg clear every state is off, even the edit menu, whatever else the inputs hold.
    add("off", [](auto &in) { in.onFlg = false; in.mituSelectedRows = 2; in.clipboardText = "a\r\n"; },
        states(false, false, false, false, false, false, false));
    // With no estimate active only paste and the edit menu remain, because the clipboard holds
    // text.
    add("no estimate active", [](auto &in) { in.activeIsEstimate = false; in.mituCount = 0; in.clipboardText = "a"; },
        states(false, false, true, false, false, false, true));
    return cases;
}

TEST(CommandAll, StatesFollowFocusSelectionAndClipboard)
{
    // Fields are compared one at a time, so a failure names both the field and the case.
    for (const AllCase &c : allCases()) {
        const CommandAllStates s = SetCommandALLStates(c.in);
        const CommandAllStates &e = c.expected;
        EXPECT_EQ(s.cc, e.cc) << c.name;
        EXPECT_EQ(s.rw, e.rw) << c.name;
        EXPECT_EQ(s.pa, e.pa) << c.name;
        EXPECT_EQ(s.in, e.in) << c.name;
        EXPECT_EQ(s.pro, e.pro) << c.name;
        EXPECT_EQ(s.buzai, e.buzai) << c.name;
        EXPECT_EQ(s.editMenu, e.editMenu) << c.name;
    }
}

// ---- Panels -------------------------------------------------------------------------------------

TEST(MituPanel, NamesTheMasterAndThePriceSetInUse)
{
    // sets[0] holds, as text, the index of the price set in use. With "0" the panel names sets[1],
    // and with "3" it names sets[4]. In both cases the path is cut down to its file name.
    std::array<QString, 11> sets;
    for (int n = 1; n <= 10; ++n)
        sets[size_t(n)] = QStringLiteral("単価 %1").arg(n);
    sets[0] = QStringLiteral("0");
    EXPECT_EQ(MituPanelText(QStringLiteral("/data/Buzai.barx"), sets), QStringLiteral("部材マスタ  Buzai.barx （単価 1）"));
    sets[0] = QStringLiteral("3");
    sets[4] = QStringLiteral("特価");
    EXPECT_EQ(MituPanelText(QStringLiteral("/data/Buzai.barx"), sets), QStringLiteral("部材マスタ  Buzai.barx （特価）"));
}

TEST(PanelText, ShowsTheBackslashAsYen)
{
    // A backslash before an amount is shown as a yen sign, whether or not a minus sign comes
    // first.
    EXPECT_EQ(PanelShownText(QStringLiteral("見 \\1,234,567")), QStringLiteral("見 ¥1,234,567"));
    EXPECT_EQ(PanelShownText(QStringLiteral("-\\1,234")), QStringLiteral("-¥1,234"));
}

} // namespace
