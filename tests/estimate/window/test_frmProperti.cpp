// The row properties dialog opened from the estimate window's ﾌﾟﾛﾊﾟﾃｨｰ on rows chosen in the
// record-selector strip, driven through its option buttons and its print grid.
#include "MituEditFixture.h"

#include "estimate/window/frmProperti.h"

#include <QGroupBox>
#include <QRadioButton>

namespace {

// One row to lay for a case: its position in the grid and the values written into its Kubun and
// KeisanKbn fields.
struct RowKind {
    int32_t position;
    int16_t kubun;
    int16_t keisanKbn;
};

} // namespace

class MituProperti : public MituEditFixture {
protected:
    // Rows r1 … r10, the given ones with their kinds and prices (Tanka 100, Genka 80, Kakari0 2).
    void layKinds(const std::vector<RowKind> &kinds)
    {
        // Every call lays ten fresh rows first, so the rows given here are the only ones carrying
        // a kind and prices; the cases of one test reuse the same document this way.
        layRows(doc, 10);
        for (const RowKind &k : kinds)
            setRow(doc, k.position,
                   {{MituFld::Kubun, FieldValue(k.kubun)},
                    {MituFld::KeisanKbn, FieldValue(k.keisanKbn)},
                    {MituFld::Tanka, FieldValue(Currency::fromDouble(100))},
                    {MituFld::Genka, FieldValue(Currency::fromDouble(80))},
                    {MituFld::Kakari0, FieldValue(Currency::fromDouble(2))}});
    }

    // Runs ﾌﾟﾛﾊﾟﾃｨｰ from the menu; act works the dialog and closes it.
    void openProperties(std::function<void(frmProperti &)> act)
    {
        // Triggering the menu item runs the dialog modally, so the hook fires inside trigger();
        // this flag proves it did.
        bool opened = false;
        onModalDialog(window, [&](QWidget &dialog) {
            opened = true;
            auto *properti = qobject_cast<frmProperti *>(&dialog);
            ASSERT_NE(properti, nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(properti));
            act(*properti);
            // A refused OK leaves the dialog on screen; cancelling it here lets trigger() return
            // instead of waiting forever.
            if (properti->isVisible())
                properti->comNo->click();
        });
        QAction *item = window->menuItem(QStringLiteral("mnuEditPro"));
        // The item is expected enabled only because the test chose rows before calling.
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        EXPECT_TRUE(opened);
    }

    // A click on an option button's mark.
    static void clickOption(QRadioButton *option)
    {
        // x = 6 presses the option's mark at the left rather than its caption, so the click lands
        // on the button itself.
        QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(6, option->height() / 2));
    }

    // True while Tanka and Kakari0 still hold the 100 and 2 that layKinds wrote; Genka is not
    // looked at.
    bool priceKept(int32_t position)
    {
        return field(doc, position, MituFld::Tanka).toCurrency() == Currency::fromDouble(100)
            && field(doc, position, MituFld::Kakari0).toCurrency() == Currency::fromDouble(2);
    }

    // The print grid's line of a logical column.
    static int lineOf(const frmProperti &dialog, int16_t column)
    {
        // Linear search over the dialog's entries; -1 when no entry carries that column.
        for (std::size_t i = 0; i < dialog.entries().size(); ++i)
            if (dialog.entries()[i].column == column)
                return int(i);
        return -1;
    }
};

TEST_F(MituProperti, KindsChosenAndPricesKeptOrClearedByTheOptions)
{
    // kamoku and keisan are option indexes to click, -1 for none; kept lines up one-to-one with
    // rows.
    struct Case {
        const char *what;
        std::vector<RowKind> rows;
        int kamoku;    // option clicked (-1 none)
        int keisan;
        int shownKamoku;   // chosen as the dialog opens
        bool refused;
        std::vector<bool> kept;   // per row of `rows` after OK
    } const cases[] = {
        {"one material row", {{2, 4, 0}}, -1, -1, 4, false, {true}},
        {"heading and two materials", {{2, 1, 0}, {3, 4, 0}, {4, 4, 0}}, -1, -1, -1, false, {false, true, true}},
        {"部材 with no calculation kind", {{2, 1, 0}, {3, 4, 6}}, 4, -1, -1, true, {true, true}},
        {"部材 with 合計行", {{2, 4, 0}}, -1, 1, 4, true, {true}},
        {"部材 with その他の計算行", {{2, 4, 0}}, -1, 6, 4, false, {false}},
        {"歩掛り計算行", {{2, 3, 0}}, -1, 5, 3, false, {true}},
        {"合計行", {{2, 3, 5}}, -1, 1, 3, false, {false}},
    };
    // What the dialog writes, without the recalculation that fills calculation rows anew.
    Kankyo.KeisanTiming = 2;
    // Cases run in one document in sequence, so each must leave no selection behind (see the clear
    // at the end).
    for (const Case &c : cases) {
        layKinds(c.rows);
        for (const RowKind &r : c.rows)
            selectRows(doc, {r.position});
        QStringList messages;
        // Every message box is recorded as "title|prompt" and answered OK, so a refusal shows up
        // as exactly one entry.
        answerBox = [&](const MsgBoxCall &call) {
            messages << call.title + QLatin1Char('|') + call.prompt;
            return Vb::OK;
        };
        openProperties([&](frmProperti &dialog) {
            int shown = -1;
            // The last checked of the six kind options, or -1 when none is; a heading mixed with
            // materials opens with none shown.
            for (int i = 0; i < 6; ++i)
                if (dialog.optKamoku[std::size_t(i)]->isChecked())
                    shown = i;
            EXPECT_EQ(shown, c.shownKamoku) << c.what;
            // With a single kind shown other than option 5, option 5 must be disabled.
            if (c.shownKamoku >= 0 && c.shownKamoku != 5) {
                EXPECT_FALSE(dialog.optKamoku[5]->isEnabled()) << c.what;
            }
            if (c.kamoku >= 0)
                clickOption(dialog.optKamoku[std::size_t(c.kamoku)]);
            if (c.keisan >= 0)
                clickOption(dialog.optKeisan[std::size_t(c.keisan)]);
            QTest::mouseClick(dialog.comOk, Qt::LeftButton);
            // Visible after OK means the dialog refused the setting; hidden means it wrote and
            // closed.
            EXPECT_EQ(dialog.isVisible(), c.refused) << c.what;
        });
        EXPECT_EQ(messages, c.refused ? QStringList{QStringLiteral("プロパティー|部材は、非計算行以外の設定はできません。")}
                                      : QStringList{})
            << c.what;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(priceKept(c.rows[i].position), c.kept[i]) << c.what << " row " << i;
        // A refusal leaves SaveFlg at -1, while a written setting leaves 0.
        EXPECT_EQ(MituSlots(doc->slot()).SaveFlg, c.refused ? -1 : 0) << c.what;
        // A written selection is used up; a refused one stays for another try.
        EXPECT_EQ(doc->tdbgrdMitu->selectedCount(), c.refused ? int(c.rows.size()) : 0) << c.what;
        // Clears what a refused case left selected before the next case lays its rows.
        doc->ClearGridSelection();
    }
}

TEST_F(MituProperti, AMixedPrintSettingIsGreyAndOneToggleSetsItInEveryRow)
{
    layRows(doc, 10);
    // One bit per logical column in the Print and Zero words.
    const int nameBit = 1 << MituCol::Name;
    // Rows 3 and 4 print the name and row 2 does not, so over the chosen rows 2–4 the name setting
    // is mixed.
    setRow(doc, 3, {{MituFld::Print, FieldValue(nameBit)}});
    setRow(doc, 4, {{MituFld::Print, FieldValue(nameBit)}});
    selectRows(doc, {2, 3, 4});
    openProperties([&](frmProperti &dialog) {
        // Lets the dialog lay out its grid before it is grabbed and its cells measured.
        QCoreApplication::processEvents();
        grabForReview(&dialog, QStringLiteral("frmProperti"));
        const int line = lineOf(dialog, MituCol::Name);
        ASSERT_GE(line, 0);
        EXPECT_EQ(dialog.cellStyle(line, PropPrintColumn).foreColor, std::optional<uint32_t>(0xC0C0C0));
        // Nothing else is grey; the zero word of a text column is hidden.
        for (int i = 0; i < int(dialog.entries().size()); ++i)
            if (i != line) {
                EXPECT_FALSE(dialog.cellStyle(i, PropPrintColumn).foreColor.has_value()) << i;
            }
        // The zero cell of a text column is drawn in the grid's background colour, which makes it
        // invisible.
        EXPECT_EQ(dialog.cellStyle(line, PropZeroColumn).foreColor, dialog.tdbgrdProp->backColor());

        // A click on the 印字 cell, then Right and Space on its 0印字 cell.
        QTableView *view = dialog.tdbgrdProp->splitView(0);
        const QRect cell = view->visualRect(view->model()->index(line, PropPrintColumn));
        // A single click resolves the mixed cell, so the grey colour must be gone.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        EXPECT_FALSE(dialog.cellStyle(line, PropPrintColumn).foreColor.has_value());
        EXPECT_EQ(dialog.tdbgrdProp->columnText(PropPrintColumn), QStringLiteral("非印字"));
        // Right moves to the same line's zero cell, and Space toggles it to -1.
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Space);
        EXPECT_EQ(dialog.entries()[std::size_t(line)].zero, -1);
        QTest::mouseClick(dialog.comOk, Qt::LeftButton);
    });
    // The one toggle reaches every chosen row, row 2 included, which had no name bit before.
    for (int32_t position : {2, 3, 4}) {
        EXPECT_EQ(field(doc, position, MituFld::Print).toInt() & nameBit, nameBit) << position;
        EXPECT_EQ(field(doc, position, MituFld::Zero).toInt() & nameBit, nameBit) << position;
    }
    // Rows not chosen keep their settings.
    EXPECT_EQ(field(doc, 1, MituFld::Print).toInt(), 0);
}

TEST_F(MituProperti, WithNoRowChosenTheDialogClosesAsItOpens)
{
    layRows(doc, 3);
    // Built directly with no row chosen, the dialog closes during construction and marks nothing
    // as changed.
    frmProperti dialog(doc, window);
    EXPECT_TRUE(dialog.closedOnOpening());
    EXPECT_EQ(MituSlots(doc->slot()).SaveFlg, -1);
}

// OK recalculates the estimate at once unless recalculation waits for 再計算.
TEST_F(MituProperti, OkRecalculatesUnlessOnRequest)
{
    // Each pair is a timing and the expected first total: timings 0 and 1 recalculate and yield
    // row 2's 3 × 100 = 300, while timing 2 waits and leaves 0.
    const std::pair<int16_t, double> cases[] = {{0, 300}, {1, 300}, {2, 0}};
    for (const auto &[timing, total] : cases) {
        SCOPED_TRACE(timing);
        Kankyo.KeisanTiming = timing;
        layRows(doc, 5);
        setRow(doc, 2,
               {{MituFld::Kazu, FieldValue(Currency::fromDouble(3))},
                {MituFld::Tanka, FieldValue(Currency::fromDouble(100))},
                {MituFld::Kingaku, FieldValue(Currency::fromDouble(300))}});
        // Zeroing the total first means only a recalculation run by OK can bring it back to 300.
        MituSlots(doc->slot()).SumGoukei[0] = Currency();
        selectRows(doc, {4});
        openProperties([&](frmProperti &dialog) {
            // Option 4 makes row 4 a material (Buzai) row, the change that OK then writes.
            clickOption(dialog.optKamoku[4]);
            QTest::mouseClick(dialog.comOk, Qt::LeftButton);
        });
        EXPECT_EQ(field(doc, 4, MituFld::Kubun).toInt(), KubunCode::Buzai);
        EXPECT_EQ(MituSlots(doc->slot()).SumGoukei[0], Currency::fromDouble(total));
    }
}
