// The fitted column widths measured from the standard 見積書 detail form, and the redraw of the
// open print forms after a settings change.
#include "PrintFormTesting.h"

#include "core/JisyaHooks.h"
#include "platform/BinaryIO.h"
#include "platform/TextMeasurer.h"
#include "platform/UiSupport.h"
#include "printform/mdlPrnFormRefresh.h"

#include <QFile>

#include <functional>

namespace {

// The value a set flag holds in these forms, as UseFlg and RedrawFlg are compared with it below; 0
// is the unset value.
constexpr int16_t True = -1;
// Indexes into the per-column arrays of a detail table (ColHaba, ColSize, ColFont) and of Kankyo
// (ColWidth and the two fit-width arrays).
constexpr int Meisyou = 2;   // 名称
constexpr int Genka = 6;     // 原価
constexpr int Tanka = 7;     // 単価
constexpr int Jikkou = 9;    // 実行金額
constexpr int Kingaku = 10;  // 見積金額
constexpr int Suuryou = 4;   // 数量
constexpr int Tani = 5;      // 単位

// Measures as FixedTextMeasurer does, but fails the first `failures` times.
class FailingMeasurer : public TextMeasurer {
public:
    explicit FailingMeasurer(int failures) : m_failures(failures) {}
    QSizeF measure(const PrintFont &font, const QString &text) const override
    {
        if (m_failures > 0) {
            --m_failures;
            throw VbError(VbErr::DeviceIo);
        }
        return FixedTextMeasurer().measure(font, text);
    }

private:
    // Mutable because measure is const; the count runs down across calls, so one instance fails a
    // fixed number of times over a whole ReMakeHaba run and then measures normally.
    mutable int m_failures;
};

class ReMakeHaba_ : public PrintFormTest {
protected:
    // The panel and redraw hooks are emptied so none left by another test is called, fitting is
    // switched on, and the standard detail form setting is pointed at the form that store()
    // writes.
    void SetUp() override
    {
        PrintFormTest::SetUp();
        JisyaHooks::MituPanelText = {};
        JisyaHooks::SetMituPanelText = {};
        JisyaHooks::BuzaiPanelText = {};
        JisyaHooks::SetBuzaiPanelText = {};
        PrnFormHooks::SetAllyouso = {};
        SetBusyPointer(false);
        Kankyo.HabaFit = true;
        Kankyo.StdPrnForm[0][1] = QStringLiteral("#detail.qvp");
        Kankyo.ColFitWidth.fill(1);
        Kankyo.ColBuzaiFitWidth.fill(1);
    }
    // The hooks are emptied again because the panel test's lambdas capture that test's locals by
    // reference and must not be called after it returns.
    void TearDown() override
    {
        JisyaHooks::MituPanelText = {};
        JisyaHooks::SetMituPanelText = {};
        JisyaHooks::BuzaiPanelText = {};
        JisyaHooks::SetBuzaiPanelText = {};
        PrnFormHooks::SetAllyouso = {};
        SetBusyPointer(false);
        PrintFormTest::TearDown();
    }

    // A detail form with 17 rows whose first table is in use and prints no column.
    static PrnFormData detailForm()
    {
        PrnFormData form = newForm();
        form.MeisaiRows = 17;
        form.Meisai[0].UseFlg = True;
        form.Meisai[0].ColHaba.fill(0);
        // A MojiKankaku of 0 means no gap between characters; the first test sets it per case as
        // gapPercent.
        form.Meisai[0].MojiKankaku = 0;
        return form;
    }
    // Gives a column its printed width in millimetres and its font size in points, in the default
    // print font, which makes it a column that ReMakeHaba measures.
    static void setColumn(PrnMeisai &table, int col, float mm, int16_t points)
    {
        table.ColHaba[static_cast<size_t>(col)] = mm;
        table.ColSize[static_cast<size_t>(col)] = points;
        table.ColFont[static_cast<size_t>(col)] = DefaultPrnFont;
    }
    static void store(const PrnFormData &form)
    {
        // The file name matches the detail form setting made in SetUp, so ReMakeHaba reads this
        // form on its next run.
        writeWholeFile(PrnPath + QStringLiteral("detail.qvp"), WritePrnForm(form, PrnPath));
    }
    // An unfitted column takes its ColWidth unchanged in both the estimate and the material fit
    // widths.
    static void expectUnfitted(int col)
    {
        const float w = Kankyo.ColWidth[static_cast<size_t>(col)];
        EXPECT_FLOAT_EQ(Kankyo.ColFitWidth[static_cast<size_t>(col)], w) << col;
        EXPECT_FLOAT_EQ(Kankyo.ColBuzaiFitWidth[static_cast<size_t>(col)], w) << col;
    }
    // A column the form does not print keeps ColWidth as its estimate fit width, and its material
    // fit width is 83% of ColWidth, e.g. 1000 gives 830.
    static void expectNotPrinted(int col)
    {
        const float w = Kankyo.ColWidth[static_cast<size_t>(col)];
        EXPECT_FLOAT_EQ(Kankyo.ColFitWidth[static_cast<size_t>(col)], w) << col;
        EXPECT_FLOAT_EQ(Kankyo.ColBuzaiFitWidth[static_cast<size_t>(col)], w * 83 / 100) << col;
    }
    static float fit(int col) { return Kankyo.ColFitWidth[static_cast<size_t>(col)]; }
    static float buzaiFit(int col) { return Kankyo.ColBuzaiFitWidth[static_cast<size_t>(col)]; }

    // The fixed measurer follows the character widths given at the top of the first test, so the
    // expected widths below do not depend on installed fonts.
    const FixedTextMeasurer measurer{};
};

TEST_F(ReMakeHaba_, MeasuredColumnsTakeTheirFittedWidths)
{
    // A p-point character is 10p twips wide half-width and 20p full-width; 1 mm is 56.7 twips.
    struct Case {
        const char *what;
        int col;
        float mm;
        int16_t points;
        float gapPercent;
        float fitted;
        float buzaiFitted;
    };
    // In the "not one fits" case, 1 mm is about 57 twips, less than one 120-twip half-width
    // character at 12 points, so 数量 falls back to its unfitted widths; in the second case, 20 mm
    // is 1134 twips, room for nine such characters.
    const Case cases[] = {
        {"名称, 16 of あ beside a gap of half a ０", Meisyou, 60, 10, 50, 3881, 3234},
        {"数量, 9 of 0, no gap", Suuryou, 20, 12, 0, 1210, 980},
        {"単位 with its button", Tani, 10, 10, 50, 846.1181f, 715.0709f},
        {"名称, ten fit", Meisyou, 36, 10, 0, 2471, 2058},
        {"数量, not one fits", Suuryou, 1, 12, 0, Kankyo.ColWidth[Suuryou], Kankyo.ColWidth[Suuryou] * 83 / 100},
        {"数量, a thousand at most", Suuryou, 10000, 1, 0, 121 * 1001, 98 * 1001},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PrnFormData form = detailForm();
        setColumn(form.Meisai[0], c.col, c.mm, c.points);
        form.Meisai[0].MojiKankaku = c.gapPercent;
        store(form);
        ReMakeHaba(3, measurer);
        EXPECT_FLOAT_EQ(fit(c.col), c.fitted);
        EXPECT_FLOAT_EQ(buzaiFit(c.col), c.buzaiFitted);
        // 見積金額 has no width in these forms, so after each run it must still show the widths of an
        // unprinted column.
        expectNotPrinted(Kingaku);
    }
}

// 原価 and 実行金額 are never printed here; with no ColWidth of their own (0) they copy the fitted
// widths of 単価 and 見積金額, and with a ColWidth of 900 they take 900 and 900 × 83 / 100 = 747.
TEST_F(ReMakeHaba_, UnprintedCostColumnsFollowTheirNeighbourOnlyWithoutWidthsOfTheirOwn)
{
    PrnFormData form = detailForm();
    setColumn(form.Meisai[0], Tanka, 20, 12);     // 9 characters: 1210 / 980
    setColumn(form.Meisai[0], Kingaku, 30, 10);   // 17 characters: 2178 / 1764
    store(form);
    struct Case {
        float ownWidth;
        float genka, genkaBuzai, jikkou, jikkouBuzai;
    };
    const Case cases[] = {
        {0, 1210, 980, 2178, 1764},
        {900, 900, 747, 900, 747},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ownWidth);
        Kankyo.ColWidth[Genka] = c.ownWidth;
        Kankyo.ColWidth[Jikkou] = c.ownWidth;
        ReMakeHaba(3, measurer);
        EXPECT_FLOAT_EQ(fit(Genka), c.genka);
        EXPECT_FLOAT_EQ(buzaiFit(Genka), c.genkaBuzai);
        EXPECT_FLOAT_EQ(fit(Jikkou), c.jikkou);
        EXPECT_FLOAT_EQ(buzaiFit(Jikkou), c.jikkouBuzai);
    }
}

// The first table is not in use and has the wider 40 mm column, so the 1210 / 980 result, which
// belongs to 20 mm at 12 points, shows that only the second table was read.
TEST_F(ReMakeHaba_, OnlyTheSecondTableInUseIsMeasured)
{
    PrnFormData form = detailForm();
    form.Meisai[0].UseFlg = 0;
    setColumn(form.Meisai[0], Suuryou, 40, 12);
    form.Meisai[1] = form.Meisai[0];
    form.Meisai[1].UseFlg = True;
    setColumn(form.Meisai[1], Suuryou, 20, 12);
    store(form);
    ReMakeHaba(3, measurer);
    EXPECT_FLOAT_EQ(fit(Suuryou), 1210);
    EXPECT_FLOAT_EQ(buzaiFit(Suuryou), 980);
}

// Each case gives every column a 20 mm width, then removes one condition that measuring needs;
// every column must end with its unfitted widths, and no message box may appear in any case.
TEST_F(ReMakeHaba_, FormsThatMeasureNothingGiveTheUnfittedWidths)
{
    struct Case {
        const char *what;
        std::function<void(PrnFormData &)> change;
        bool habaFit;
        bool stored;
    };
    const Case cases[] = {
        {"no detail table in use", [](PrnFormData &f) { f.Meisai[0].UseFlg = 0; }, true, true},
        {"fitting switched off", [](PrnFormData &) {}, false, true},
        {"no detail rows", [](PrnFormData &f) { f.MeisaiRows = 0; }, true, true},
        {"no such form", [](PrnFormData &) {}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed first so that the "no such form" case cannot read a form stored by
        // an earlier case.
        QFile::remove(PrnPath + QStringLiteral("detail.qvp"));
        PrnFormData form = detailForm();
        for (int col = 0; col < PrnColCount; ++col)
            setColumn(form.Meisai[0], col, 20, 10);
        c.change(form);
        if (c.stored)
            store(form);
        Kankyo.HabaFit = c.habaFit;
        Kankyo.ColFitWidth.fill(1);
        Kankyo.ColBuzaiFitWidth.fill(1);
        ReMakeHaba(3, measurer);
        for (int col = 0; col < PrnColCount; ++col)
            expectUnfitted(col);
    }
    EXPECT_TRUE(boxes.empty());
}

// Caller 1 uses the estimate panel, 2 the material panel and 3 neither; the chosen panel shows the
// rebuild text and then gets its first text back, and a failed measurement asks the user, whose
// answer decides the 数量 width.
TEST_F(ReMakeHaba_, TheCallersPanelShowsTheRebuildAndGetsItsTextBack)
{
    PrnFormData form = detailForm();
    setColumn(form.Meisai[0], Suuryou, 20, 12);
    store(form);
    struct Case {
        const char *what;
        int16_t caller;
        int failures;
        int answer;
        bool mituPanel;
        bool buzaiPanel;
        float suuryou;
    };
    // Read before the loop, as the unfitted width that the Ignore case must end with.
    const float unfitted = Kankyo.ColWidth[Suuryou];
    const Case cases[] = {
        {"estimate window", 1, 0, Vb::OK, true, false, 1210},
        {"material window", 2, 0, Vb::OK, false, true, 1210},
        {"elsewhere", 3, 0, Vb::OK, false, false, 1210},
        {"measuring fails, the user leaves", 1, 1, Vb::Abort, true, false, 1},
        {"measuring fails, the user goes on", 2, 1, Vb::Ignore, false, true, unfitted},
        {"measuring fails once, the user retries", 1, 1, Vb::Retry, true, false, 1210},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList mituPanel{QStringLiteral("見積の用意")};
        QStringList buzaiPanel{QStringLiteral("単価名称 : 標準")};
        bool busyWhileShown = false;
        JisyaHooks::MituPanelText = [&] { return mituPanel.last(); };
        JisyaHooks::SetMituPanelText = [&](const QString &t) {
            mituPanel << t;
            busyWhileShown = busyWhileShown || IsBusyPointer();
        };
        JisyaHooks::BuzaiPanelText = [&] { return buzaiPanel.last(); };
        JisyaHooks::SetBuzaiPanelText = [&](const QString &t) {
            buzaiPanel << t;
            busyWhileShown = busyWhileShown || IsBusyPointer();
        };
        msgBoxAnswer = c.answer;
        boxes.clear();
        Kankyo.ColFitWidth.fill(1);
        // Column 0 is not printed and costs no measuring, so the first failure is 数量's.
        const FailingMeasurer failing(c.failures);
        ReMakeHaba(c.caller, failing);

        const QString rebuilding = QStringLiteral("表示列幅を再構築中");
        // The panel's expected history: its first text, the rebuild message, then the first text
        // put back.
        const QStringList mituShown{mituPanel.first(), rebuilding, mituPanel.first()};
        const QStringList buzaiShown{buzaiPanel.first(), rebuilding, buzaiPanel.first()};
        EXPECT_EQ(mituPanel, c.mituPanel ? mituShown : QStringList{mituPanel.first()});
        EXPECT_EQ(buzaiPanel, c.buzaiPanel ? buzaiShown : QStringList{buzaiPanel.first()});
        // The busy pointer must be on during at least one write to a panel when a panel is used,
        // and it must be off again once ReMakeHaba returns.
        EXPECT_EQ(busyWhileShown, c.mituPanel || c.buzaiPanel);
        EXPECT_FALSE(IsBusyPointer());
        EXPECT_EQ(boxes.size(), size_t(c.failures));
        EXPECT_FLOAT_EQ(fit(Suuryou), c.suuryou);
    }
}

// ReSetPrnForm sets RedrawFlg on every open slot and calls SetAllyouso only for the active slot,
// and only when that slot holds an open form: active 0 and the free slot 2 redraw nothing.
TEST_F(ReMakeHaba_, SettingsChangeRedrawsOnlyTheActiveDesigner)
{
    // Forms open in slots 1 and 3; slot 2 is free.
    PrnFormSlots.reset(3);
    PrnFormSlots(1).FreeFlg = 0;
    PrnFormSlots(3).FreeFlg = 0;
    std::vector<int> redrawn;
    PrnFormHooks::SetAllyouso = [&](int16_t slot) { redrawn.push_back(slot); };
    struct Case {
        int active;
        std::vector<int> redrawn;
    };
    const Case cases[] = {{3, {3}}, {0, {}}, {2, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.active);
        for (int slot = 1; slot <= 3; ++slot)
            PrnFormSlots(slot).RedrawFlg = 0;
        redrawn.clear();
        PrnFormHooks::ActivePrnFormSlot = [&] { return c.active; };
        ReSetPrnForm();
        EXPECT_EQ(PrnFormSlots(1).RedrawFlg, True);
        EXPECT_EQ(PrnFormSlots(2).RedrawFlg, 0);   // a free slot is left alone
        EXPECT_EQ(PrnFormSlots(3).RedrawFlg, True);
        EXPECT_EQ(redrawn, c.redrawn);
    }
    // Without a designer that redraws, the flags alone are set.
    PrnFormHooks::SetAllyouso = {};
    PrnFormSlots(1).RedrawFlg = 0;
    ReSetPrnForm();
    EXPECT_EQ(PrnFormSlots(1).RedrawFlg, True);
}

}
