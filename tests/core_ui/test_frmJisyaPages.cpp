// The settings dialog's pages 0, 1, 4 and 5 driven through their controls: what they show,
// their live rules, and what OK stores.
#include "JisyaTestSupport.h"

#include "platform/MsgBox.h"
#include "platform/SjisCodec.h"
#include "platform/VbColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <functional>

namespace {
// Clears the box by selecting all and pressing Delete before typing, so old text never mixes with
// the new keys; an empty keys string leaves the box empty. Focus then moves to next, which runs
// the box's leave handling (rounding, refreshing the era caption) before the caller checks
// anything.
void typeInto(QLineEdit *box, QWidget *next, const QString &keys)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, keys);
    next->setFocus();
}

// A click on the spin box's upper or lower arrow.
void clickArrow(QScrollBar *bar, bool up, int times = 1)
{
    // Fills a style option with the bar's own orientation, range, position and steps so that
    // subControlRect returns the arrow where the current style actually draws it, not a guessed
    // spot.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    // On a vertical bar the sub-line arrow is the top one; the tests expect a click there to raise
    // the shown number by one.
    const QStyle::SubControl arrow = up ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine;
    // The centre of the chosen arrow is clicked times times, each click being one single step of
    // the bar.
    const QPoint at = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).center();
    for (int i = 0; i < times; ++i)
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
}

// Both conditions are needed: a label that is only disabled, or only painted in the
// inactive-border colour, does not count as greyed here.
bool greyed(const QLabel *label)
{
    return !label->isEnabled() && label->palette().color(QPalette::Window) == VbColor::toQColor(VbColor::InactiveBorder);
}
}

// Builds on the dialog fixture, whose recorders (calls, beeps, boxes, fileRequests) and settings
// helpers the tests read after driving the controls.
class JisyaPages : public JisyaDialogTest {
protected:
    // Waits for the window to become active because later steps use setFocus and key clicks, which
    // only reach a widget in the active window; a failed open returns nullptr and each test
    // asserts on it.
    frmJisya *openActive(const QString &opener = QStringLiteral("Menu"))
    {
        frmJisya *dialog = open(opener);
        if (dialog) {
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        }
        return dialog;
    }
    // OK is clicked with the mouse so the dialog takes its normal OK path, which stores every page
    // into Jisya and Kankyo.
    void ok(frmJisya *dialog) { QTest::mouseClick(dialog->comOk, Qt::LeftButton); }
};

// ---- Pages 0 and 1 ----------------------------------------------------------------------------

TEST_F(JisyaPages, CompanyPageShowsItsBoxesWithTheirLengths)
{
    // The first account starts as 普通 and the second as 当座, which the two isChecked checks below
    // confirm before the choices are swapped.
    Jisya.Touza = {false, true};
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->frmPage1->title(), QStringLiteral("会社名の登録"));
    // Each box with the maxLength it must have; all of them also use the 9 pt mincho font checked
    // in the loop.
    const std::vector<std::pair<QLineEdit *, int>> lengths{
        {dialog->txtJisya, 20}, {dialog->txtSiten, 20}, {dialog->txtDaihyou, 20}, {dialog->txtYuubin1, 3},
        {dialog->txtYuubin2, 4}, {dialog->txtJusyo1, 20}, {dialog->txtJusyo2, 20}, {dialog->txtTel[0], 5},
        {dialog->txtTel[1], 4}, {dialog->txtTel[2], 5},   {dialog->txtFax[0], 5},   {dialog->txtFax[1], 4},
        {dialog->txtFax[2], 5},
    };
    for (const auto &[box, length] : lengths) {
        EXPECT_EQ(box->maxLength(), length) << box->objectName().toStdString();
        EXPECT_EQ(box->font().family(), QStringLiteral("ＭＳ 明朝"));
        EXPECT_EQ(box->font().pointSize(), 9);
    }
    // 32767 is QLineEdit's default maxLength, so the bank box has no limit set.
    EXPECT_EQ(dialog->txtBank[0]->maxLength(), 32767);   // no limit
    EXPECT_TRUE(dialog->optFutuu[0]->isChecked());
    EXPECT_TRUE(dialog->optTouza[1]->isChecked());
    // The two accounts are separate choices: 当座 for the first leaves the second as it is.
    dialog->optTouza[0]->click();
    // The radio buttons of the two accounts act independently, so OK stores {true, false}: 当座 for
    // the first, 普通 for the second.
    dialog->optFutuu[1]->click();
    EXPECT_TRUE(dialog->optTouza[0]->isChecked());
    ok(dialog);
    EXPECT_EQ(Jisya.Touza, (std::array<bool, 2>{true, false}));
}

TEST_F(JisyaPages, EraPageShowsTheDefaultsAndTheCurrentYear)
{
    const int year = QDate::currentDate().year();
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    showPage(dialog, 1);
    EXPECT_EQ(dialog->frmNenkubun->title(), QStringLiteral("年号の設定"));
    EXPECT_EQ(dialog->frmZei->title(), QStringLiteral("消費税の設定"));
    EXPECT_TRUE(dialog->optWareki->isChecked());
    EXPECT_EQ(dialog->txtNengou[0]->text(), QStringLiteral("平成"));
    EXPECT_EQ(dialog->txtGanNen[0]->text(), QStringLiteral("1989"));
    EXPECT_EQ(dialog->txtNengou[1]->text(), QStringLiteral("令和"));
    EXPECT_EQ(dialog->txtGanNen[1]->text(), QStringLiteral("2019"));
    // The three default tax changes, row by row: 1997-04 at 5%, 2014-04 at 8%, 2019-10 at 10%.
    const QStringList years{"1997", "2014", "2019"}, months{"4", "4", "10"}, rates{"5", "8", "10"};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(dialog->txtZeiNen[k]->text(), years[int(k)]);
        EXPECT_EQ(dialog->TxtZeiTuki[k]->text(), months[int(k)]);
        EXPECT_EQ(dialog->txtZeiRitu[k]->text(), rates[int(k)]);
    }
    // The 令和 year counts from 2018, so for example 2025 shows as 令和 7.
    EXPECT_EQ(dialog->lblNowYear->text(), QStringLiteral("※ 現在は 令和 %1 年です").arg(year - 2018));
    EXPECT_EQ(dialog->lblNowYear->palette().color(QPalette::WindowText), QColor(Qt::blue));
    grabForReview(dialog, QStringLiteral("frmJisya-page1"));
}

TEST_F(JisyaPages, EraLabelFollowsTheEraBoxesWhenLeft)
{
    const int year = QDate::currentDate().year();
    // Each case sets both era names and start years and the caption expected after leaving the
    // boxes; in the second, an era starting next year shows its name with ----, and in the last,
    // two eras with the same start year show the first.
    const struct {
        QString n0, g0, n1, g1, caption;
    } cases[] = {
        {"平成", "1989", "", "", QStringLiteral("※ 現在は 平成 %1 年です").arg(year - 1988)},
        {"令和", "2019", "新元", QString::number(year + 1), QStringLiteral("※ 現在は 新元 ----年です")},
        {"昭和", "1926", "", "", QStringLiteral("※ 現在は 昭和 ----年です")},
        {"甲", "2000", "乙", "2000", QStringLiteral("※ 現在は 甲 %1 年です").arg(year - 1999)},
    };
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    showPage(dialog, 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        dialog->txtNengou[0]->setText(c.n0);
        dialog->txtNengou[1]->setText(c.n1);
        // The second era's year is typed first and the first era's last, so the final leave of
        // txtGanNen[0] refreshes the caption with every box already set.
        typeInto(dialog->txtGanNen[1], dialog->txtGanNen[0], c.g1);
        typeInto(dialog->txtGanNen[0], dialog->txtZeiNen[0], c.g0);
        EXPECT_EQ(dialog->lblNowYear->text(), c.caption);
    }
    // With 西暦 chosen the caption shows the plain year, whatever the era boxes hold.
    dialog->optSeireki->click();
    EXPECT_EQ(dialog->lblNowYear->text(), QStringLiteral("※ 現在は 西暦 %1 年です").arg(year));
}

TEST_F(JisyaPages, WesternDisplayGreysTheErasAndStillStoresThem)
{
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    showPage(dialog, 1);
    dialog->txtNengou[0]->setText(QStringLiteral("大正"));
    dialog->optSeireki->click();
    // Every era box is disabled, painted inactive and taken out of the tab order while 西暦 is
    // chosen.
    const QColor inactive = VbColor::toQColor(VbColor::InactiveBorder);
    for (std::size_t k = 0; k < 2; ++k)
        for (QLineEdit *box : {dialog->txtNengou[k], dialog->txtGanNen[k]}) {
            EXPECT_FALSE(box->isEnabled());
            EXPECT_EQ(box->palette().color(QPalette::Base), inactive);
            EXPECT_NE(box->focusPolicy(), Qt::StrongFocus);
        }
    // Only the checked radio button of the pair takes tab focus.
    EXPECT_EQ(dialog->optSeireki->focusPolicy(), Qt::StrongFocus);
    EXPECT_NE(dialog->optWareki->focusPolicy(), Qt::StrongFocus);
    grabForReview(dialog, QStringLiteral("frmJisya-page1-seireki"));
    dialog->optWareki->click();
    EXPECT_TRUE(dialog->txtNengou[0]->isEnabled());
    EXPECT_EQ(dialog->txtNengou[0]->focusPolicy(), Qt::StrongFocus);
    dialog->optSeireki->click();
    // Greyed boxes are still stored: the typed 大正 and the default 1989 reach Jisya.
    ok(dialog);
    EXPECT_TRUE(Jisya.Seireki);
    EXPECT_EQ(Jisya.Nengou[0], QStringLiteral("大正"));
    EXPECT_EQ(Jisya.GanNen[0], 1989);
}

TEST_F(JisyaPages, TaxBoxesStoreWhatTheyShow)
{
    // Each case gives the rate row, the keys typed, the text shown once the box is left, the value
    // OK stores and the beeps expected.
    const struct {
        std::size_t row;
        const char *typed, *shownWhenLeft;
        int16_t stored;
        int beeps;
    } cases[] = {
        {0, "8", "8", 8, 0},
        // A rate with decimals is rounded as the box leaves it: the file keeps whole percent.
        {1, "5.5", "6", 6, 0},
        {2, "", "", 0, 0},
        // The fifth digit would take the rate past what the field holds: refused with a beep.
        {0, "99999", "9999", 9999, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The beep counter is shared by the fixture, so it is cleared for each case.
        beeps = 0;
        frmJisya *dialog = openActive();
        ASSERT_NE(dialog, nullptr);
        showPage(dialog, 1);
        QLineEdit *rate = dialog->txtZeiRitu[c.row];
        typeInto(rate, dialog->txtZeiNen[0], QString::fromUtf8(c.typed));
        EXPECT_EQ(rate->text(), QString::fromUtf8(c.shownWhenLeft));
        EXPECT_EQ(beeps, c.beeps);
        ok(dialog);
        EXPECT_EQ(Jisya.ZeiRitu[c.row], c.stored);
        // Closing and restoring the defaults gives each case a fresh dialog with the default
        // rates.
        closeAllWindows();
        SetJisyaDefault();
    }
}

TEST_F(JisyaPages, EmptyYearAndMonthBoxesStoreZero)
{
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    showPage(dialog, 1);
    // Both boxes of the third row are emptied; the rate of that row is left as it is and keeps its
    // default of 10.
    typeInto(dialog->txtZeiNen[2], dialog->TxtZeiTuki[2], QString());
    typeInto(dialog->TxtZeiTuki[2], dialog->txtZeiRitu[2], QString());
    ok(dialog);
    EXPECT_EQ(Jisya.ZeiNen[2], 0);
    EXPECT_EQ(Jisya.ZeiTuki[2], 0);
    EXPECT_EQ(Jisya.ZeiRitu[2], 10);
}

// ---- Page 4 -----------------------------------------------------------------------------------

TEST_F(JisyaPages, CalculationPageShowsTheRecords)
{
    // These records make the page open with the auto-save, lag and indent values greyed: auto save
    // off, timing 0 (always calculate) and indent off.
    Jisya.AutoSave = false;
    Jisya.AutoSaveTime = 10;
    Kankyo.KeisanTiming = 0;
    Kankyo.Indent = false;
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    showPage(dialog, 4);
    EXPECT_EQ(dialog->fraComp->title(), QStringLiteral("計算方法 "));
    EXPECT_TRUE(dialog->optAutoSave[0]->isChecked());
    EXPECT_EQ(dialog->lblAutoSave->text(), QStringLiteral("10"));
    EXPECT_TRUE(greyed(dialog->lblAutoSave));
    EXPECT_TRUE(greyed(dialog->lblComp));
    for (QLabel *indent : dialog->lblIndent)
        EXPECT_TRUE(greyed(indent));
    EXPECT_EQ(dialog->lblSeikaku->toolTip(), QStringLiteral("こちら側につまみを近づけると正確な計算を行います"));
    EXPECT_EQ(dialog->lblMarumeYuusen->toolTip(), QStringLiteral("こちら側につまみを近づけると端数が少なくなくなります"));
    // 11.25 pt is checked with pointSizeF because pointSize would round it.
    EXPECT_DOUBLE_EQ(dialog->lblSeikaku->font().pointSizeF(), 11.25);
    EXPECT_EQ(dialog->cboMove->count(), 4);
    grabForReview(dialog, QStringLiteral("frmJisya-page4-greyed"));
}

TEST_F(JisyaPages, SpinBoxesChooseTheirOption)
{
    // Each case picks an option that greys the value, clicks the spin's top arrow, and expects the
    // spin to choose the option that uses it and raise its value by one.
    const struct {
        const char *name;
        std::function<void(frmJisya *)> before;
        std::function<QScrollBar *(frmJisya *)> spin;
        std::function<QRadioButton *(frmJisya *)> chosenAfter;
        std::function<QLabel *(frmJisya *)> value;
    } cases[] = {
        {"auto save", [](frmJisya *d) { d->optAutoSave[0]->click(); }, [](frmJisya *d) { return d->vscrAutoSave; },
         [](frmJisya *d) { return d->optAutoSave[1]; }, [](frmJisya *d) { return d->lblAutoSave; }},
        {"lag", [](frmJisya *d) { d->optComp[2]->click(); }, [](frmJisya *d) { return d->vscrComp; },
         [](frmJisya *d) { return d->optComp[1]; }, [](frmJisya *d) { return d->lblComp; }},
        {"lag always", [](frmJisya *d) { d->optComp[0]->click(); }, [](frmJisya *d) { return d->vscrComp; },
         [](frmJisya *d) { return d->optComp[1]; }, [](frmJisya *d) { return d->lblComp; }},
        {"indent", [](frmJisya *d) { d->optIndent[0]->click(); }, [](frmJisya *d) { return d->vscrIndent[2]; },
         [](frmJisya *d) { return d->optIndent[1]; }, [](frmJisya *d) { return d->lblIndent[2]; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmJisya *dialog = openActive();
        ASSERT_NE(dialog, nullptr);
        showPage(dialog, 4);
        c.before(dialog);
        // The value before the click is read from the label so the case works whatever the stored
        // default is.
        const int before = c.value(dialog)->text().toInt();
        clickArrow(c.spin(dialog), true);
        EXPECT_TRUE(c.chosenAfter(dialog)->isChecked());
        EXPECT_EQ(c.value(dialog)->text().toInt(), before + 1);
        EXPECT_FALSE(greyed(c.value(dialog)));
        closeAllWindows();
    }
}

TEST_F(JisyaPages, LagLabelIsGreyedOnlyForAlwaysCalculate)
{
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    showPage(dialog, 4);
    // The loop ends back on option 0 to show the label greys again after being ungreyed.
    for (int i : {0, 1, 2, 0}) {
        dialog->optComp[std::size_t(i)]->click();
        EXPECT_EQ(greyed(dialog->lblComp), i == 0) << i;
    }
}

TEST_F(JisyaPages, SpinsAndTheSliderStopAtTheirEnds)
{
    // Each value starts one step from its end: 119 of 120, lag 1, indents 9 and 1, level 6. Three
    // presses each then show the extra presses are absorbed, e.g. 119 → 120 → 120 → 120.
    Jisya.AutoSaveTime = 119;
    Kankyo.KeisanLag = 1;
    Kankyo.IndentLen = {9, 1, 0, 0};
    Kankyo.SimulationLevel = 6;
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    showPage(dialog, 4);
    clickArrow(dialog->vscrAutoSave, true, 3);
    clickArrow(dialog->vscrComp, false, 3);
    clickArrow(dialog->vscrIndent[0], true, 3);
    clickArrow(dialog->vscrIndent[1], false, 3);
    dialog->sldSimi->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(dialog->sldSimi, Qt::Key_Right);
    EXPECT_EQ(dialog->lblAutoSave->text(), QStringLiteral("120"));
    EXPECT_EQ(dialog->lblComp->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog->lblIndent[0]->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog->lblIndent[1]->text(), QStringLiteral("0"));
    ok(dialog);
    EXPECT_EQ(Jisya.AutoSaveTime, 120);
    EXPECT_EQ(Kankyo.KeisanLag, 0);
    EXPECT_EQ(Kankyo.IndentLen, (std::array<int16_t, 4>{10, 0, 0, 0}));
    EXPECT_EQ(Kankyo.SimulationLevel, 7);
    // Clicking the lag spin chose its option, which is stored as timing 1.
    EXPECT_EQ(Kankyo.KeisanTiming, 1);   // the lag spin chose 入力がない場合計算
    // Clicking an indent spin turned indent on.
    EXPECT_TRUE(Kankyo.Indent);

    // The second round checks the slider's lower end: from 1, three Left presses stop at 0.
    Kankyo.SimulationLevel = 1;
    dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    showPage(dialog, 4);
    dialog->sldSimi->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(dialog->sldSimi, Qt::Key_Left);
    ok(dialog);
    EXPECT_EQ(Kankyo.SimulationLevel, 0);
}

TEST_F(JisyaPages, IndentValuesAreStoredWhateverIsChosen)
{
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    showPage(dialog, 4);
    clickArrow(dialog->vscrIndent[3], true, 2);
    dialog->optIndent[0]->click();
    // Computed from Kankyo before OK, so it is the old stored length plus the two clicks.
    const int16_t expected = int16_t(Kankyo.IndentLen[3] + 2);
    ok(dialog);
    // The indent lengths are stored even though indent itself is then turned off.
    EXPECT_FALSE(Kankyo.Indent);
    EXPECT_EQ(Kankyo.IndentLen[3], expected);
}

// ---- Page 5 -----------------------------------------------------------------------------------

TEST_F(JisyaPages, PrintFormPageShowsTheStoredForms)
{
    // Boxes are numbered two per kind, kind × 2 + item, so kind 3 item 0 is box 6; a full path is
    // shown and used as tooltip unchanged.
    Kankyo.StdPrnForm[3][0] = QStringLiteral("/opt/forms/その他表紙.qvp");
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    showPage(dialog, 5);
    // A stored name with # is shown without it, and the tooltip adds the print-form folder.
    EXPECT_EQ(dialog->txtPrnFile[1]->text(), QStringLiteral("B5明細横.qvp"));
    EXPECT_EQ(dialog->txtPrnFile[1]->toolTip(), PrnPath + QStringLiteral("B5明細横.qvp"));
    EXPECT_EQ(dialog->txtPrnFile[6]->text(), QStringLiteral("/opt/forms/その他表紙.qvp"));
    EXPECT_EQ(dialog->txtPrnFile[6]->toolTip(), QStringLiteral("/opt/forms/その他表紙.qvp"));
    EXPECT_TRUE(dialog->txtPrnFile[0]->isReadOnly());
    EXPECT_EQ(dialog->txtPrnFile[0]->font().family(), QStringLiteral("ＭＳ Ｐ明朝"));
    EXPECT_EQ(dialog->txtPrnName[2]->text(), QStringLiteral("実行予算書"));
    EXPECT_EQ(dialog->chkHabaFlg->toolTip(),
              QStringLiteral("印刷形式の明細にﾌﾟﾛﾎﾟｰｼｮﾅﾙ系統のﾌｫﾝﾄを指定するとうまく合わないことが有ります"));
    EXPECT_TRUE(dialog->chkHabaFlg->isChecked());
    EXPECT_EQ(dialog->cboKotei->currentText(), QStringLiteral("名称まで固定"));
    grabForReview(dialog, QStringLiteral("frmJisya-page5"));
}

TEST_F(JisyaPages, BrowseStoresTheEstimateFormsAtOnce)
{
    const QString outside = testTempDir(QStringLiteral("jisya-forms"));
    const struct {
        const char *name;
        int index;
        // A null answer means the file dialog is cancelled.
        std::function<QString(JisyaPages *)> answer;   // empty: cancel
        QString shown, stored, tooltip;
    } cases[] = {
        {"cancel", 1, nullptr, "B5明細横.qvp", "#B5明細横.qvp", PrnPath + "B5明細横.qvp"},
        {"inside", 1, [](JisyaPages *t) { return t->makeForm(PrnPath, QStringLiteral("x.qvp")); }, "x.qvp", "#x.qvp",
         PrnPath + "x.qvp"},
        {"below", 0, [](JisyaPages *t) { return t->makeForm(PrnPath + "sub/", QStringLiteral("y.qvp")); }, "sub/y.qvp",
         "#sub/y.qvp", PrnPath + "sub/y.qvp"},
        // Outside the print-form folder: the full path, without "#".
        {"outside", 1, [&](JisyaPages *t) { return t->makeForm(outside, QStringLiteral("z.qvp")); }, outside + "z.qvp",
         outside + "z.qvp", outside + "z.qvp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings, the saved file and the recorders are reset so each case starts from the
        // defaults.
        SetKankyoDefault();
        SaveKankyo();
        calls.clear();
        fileRequests.clear();
        frmJisya *dialog = openActive(QStringLiteral("部材"));
        ASSERT_NE(dialog, nullptr);
        showPage(dialog, 5);
        // The reply is set before the click because the browse button asks the fixture's common
        // dialog for a file.
        fileAnswer = c.answer ? CommonDialogReply::choose(c.answer(this)) : CommonDialogReply::cancel();
        QTest::mouseClick(dialog->cmdPrn[std::size_t(c.index)], Qt::LeftButton);
        ASSERT_EQ(fileRequests.size(), 1u);
        const CommonDialogRequest &request = fileRequests[0];
        EXPECT_EQ(request.title, QStringLiteral("印刷形式ﾌｧｲﾙの選択"));
        EXPECT_EQ(request.filter, QStringLiteral("印刷形式データ (*.qvp)|*.qvp|全てのデータ (*.*)|*.*"));
        EXPECT_EQ(request.filterIndex, 1);
        EXPECT_EQ(request.initDir, PrnPath);
        EXPECT_EQ(request.defaultExt, QStringLiteral("qvp"));
        EXPECT_EQ(request.flags, 2101252);
        QLineEdit *box = dialog->txtPrnFile[std::size_t(c.index)];
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_EQ(box->toolTip(), c.tooltip);
        // Even the cancelled browse reports SetStdPrnForm, with the unchanged #B5明細横.qvp; inside
        // the folder the stored value is # plus the path below it.
        EXPECT_EQ(calls, QStringList{QStringLiteral("SetStdPrnForm(%1,%2)").arg(c.index).arg(c.stored)});
        // Saved before OK, and kept when the dialog is then cancelled.
        const QByteArray saved = settingsBytes();
        // The settings file is read as Shift-JIS bytes, so it is decoded before looking for the
        // stored name.
        EXPECT_TRUE(SjisCodec::decode(saved).contains(c.stored));
        QTest::mouseClick(dialog->comNo, Qt::LeftButton);
        EXPECT_EQ(Kankyo.StdPrnForm[0][std::size_t(c.index)], c.stored);
        // The cancel after browsing neither rewrites the file nor undoes the stored form.
        EXPECT_EQ(settingsBytes(), saved);
        closeAllWindows();
    }
}

// Boxes 5 and 2 are kind 2 item 1 and kind 1 item 0; unlike the estimate forms they change Kankyo
// only on OK.
TEST_F(JisyaPages, FormsOfOtherKindsWaitForOkAndKeepFullPaths)
{
    const QString outside = testTempDir(QStringLiteral("jisya-other-forms"));
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    showPage(dialog, 5);
    fileAnswer = CommonDialogReply::choose(makeForm(outside, QStringLiteral("予算明細.qvp")));
    dialog->cmdPrn[5]->click();
    fileAnswer = CommonDialogReply::choose(makeForm(PrnPath, QStringLiteral("請求表紙.qvp")));
    dialog->cmdPrn[2]->click();
    EXPECT_EQ(Kankyo.StdPrnForm[2][1], QStringLiteral("#A4実行明細横.qvp"));
    ok(dialog);
    EXPECT_EQ(Kankyo.StdPrnForm[2][1], outside + QStringLiteral("予算明細.qvp"));
    EXPECT_EQ(Kankyo.StdPrnForm[1][0], QStringLiteral("#請求表紙.qvp"));
    // Reloading from the file shows that OK also saved the full outside path.
    LoadKankyo();
    EXPECT_EQ(Kankyo.StdPrnForm[2][1], outside + QStringLiteral("予算明細.qvp"));
}

TEST_F(JisyaPages, MessageOnlyForTheEstimateFormsFromTheEstimateWindow)
{
    // The message appears only when the dialog was opened from 見積 and one of its two estimate
    // forms (boxes 0 and 1) is browsed.
    const struct {
        const char *opener;
        int index;
        bool message;
    } cases[] = {
        {"見積", 0, true}, {"見積", 1, true}, {"見積", 2, false}, {"見積", 7, false}, {"Menu", 1, false}, {"部材", 0, false},
    };
    // One form file inside the folder is made once and chosen in every case.
    const QString form = makeForm(PrnPath, QStringLiteral("m.qvp"));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.opener) + std::to_string(c.index));
        boxes.clear();
        frmJisya *dialog = openActive(QString::fromUtf8(c.opener));
        ASSERT_NE(dialog, nullptr);
        fileAnswer = CommonDialogReply::choose(form);
        dialog->cmdPrn[std::size_t(c.index)]->click();
        ASSERT_EQ(boxes.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes[0].prompt,
                      QStringLiteral("この設定は新しい見積を作成、または呼び出した場合から有効になります。\r\r"
                                     "また現在編集中の見積を閉じないで、続けた場合、表示が不正になる場合が\r"
                                     "有りますので、一度閉じてからご使用ください。\r"));
            EXPECT_EQ(boxes[0].buttons, Vb::Exclamation | Vb::OKOnly);
            EXPECT_EQ(boxes[0].title, AppTitle);
        }
        closeAllWindows();
    }
}

TEST_F(JisyaPages, FrozenColumnsAndFittedWidthsAreTakenOnOk)
{
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    showPage(dialog, 5);
    dialog->cboKotei->setFocus();
    // One Down press moves from 名称まで固定 to the next entry, which OK stores as KoteiCol 2.
    QTest::keyClick(dialog->cboKotei, Qt::Key_Down);
    EXPECT_EQ(dialog->cboKotei->currentText(), QStringLiteral("規格･仕様まで固定"));
    // The box starts checked, so one click stores HabaFit false.
    QTest::mouseClick(dialog->chkHabaFlg, Qt::LeftButton);
    dialog->txtPrnName[3]->setText(QStringLiteral("納品書"));
    ok(dialog);
    EXPECT_EQ(Kankyo.KoteiCol, 2);
    EXPECT_FALSE(Kankyo.HabaFit);
    EXPECT_EQ(Kankyo.PrnName[3], QStringLiteral("納品書"));
}

TEST_F(JisyaPages, GrabEachPage)
{
    frmJisya *dialog = openActive();
    ASSERT_NE(dialog, nullptr);
    // Each of the six pages is grabbed and every group box in it must lie wholly inside the page's
    // rectangle.
    for (int p = 0; p < 6; ++p) {
        showPage(dialog, p);
        grabForReview(dialog, QStringLiteral("frmJisya-tab%1").arg(p));
        // Every frame of the page lies inside the page.
        for (QGroupBox *frame : dialog->page[std::size_t(p)]->findChildren<QGroupBox *>())
            EXPECT_TRUE(dialog->page[std::size_t(p)]->rect().contains(frame->geometry()))
                << frame->objectName().toStdString();
    }
}
