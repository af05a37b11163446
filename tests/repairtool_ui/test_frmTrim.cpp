// The program's road through its progress window: RepairMain with the boxes answered through
// the hook, the window watched each time the run lets events through.
#include "repairtool/TrimTesting.h"
#include "repairtool/window/frmTrim.h"

#include "platform/CloseReason.h"
#include "platform/UiSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returns the first visible frmTrim among the top-level widgets, or null once the window is hidden
// or unloaded.
frmTrim *trimWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *trim = qobject_cast<frmTrim *>(w); trim && trim->isVisible())
            return trim;
    return nullptr;
}

struct Seen {
    QString memo;
    bool busy = false;
};

class TrimWindowRoad : public ::testing::Test {
protected:
    // Three rows of kind 4 give the check three rows, so three "データチェック中" events. Every beep is
    // counted in beeps.
    TrimWindowRoad() : home("trim-window")
    {
        home.nameMaster(home.masterPath());
        std::vector<BuzaiRow> rows(3, BuzaiRow{{"Kubun", 4}});
        makeMaster(home.masterPath(), rows);
        setBeepHook([this] { ++beeps; });
    }
    // The beep hook captures this, so it is cleared before the fixture is destroyed.
    ~TrimWindowRoad() override { setBeepHook({}); }

    TrimHome home;
    int beeps = 0;
};

TEST_F(TrimWindowRoad, ShowsEachStepUnderTheHourglassAndEndsWithTheEndMessage)
{
    std::vector<Seen> seen;
    std::vector<Seen> atBoxes;
    TrimBoxes boxes;
    // Records the label and the busy state at each box. At the confirmation the bar must still be
    // at 0.
    boxes.answer = [&](const MsgBoxCall &box) {
        frmTrim *w = trimWindow();
        atBoxes.push_back({w ? w->lblMemo->text() : "<no window>", w && w->isBusy()});
        if (w && box.prompt == TrimText::Confirm) {
            EXPECT_EQ(w->pberTrim->value(), 0);
        }
        return Vb::OK;
    };
    bool grabbed = false;
    // Called each time the run lets events through. Every such moment must show the wait cursor
    // together with the busy state.
    TrimStepHookScope hook([&](TrimStep step) {
        if (step != TrimStep::EventsLetThrough)
            return;
        frmTrim *w = trimWindow();
        ASSERT_NE(w, nullptr);
        seen.push_back({w->lblMemo->text(), w->isBusy() && w->cursor().shape() == Qt::WaitCursor});
        // Grabs one picture, at the first moment the check is shown.
        if (!grabbed && w->lblMemo->text() == TrimText::Checking) {
            grabbed = true;
            grabForReview(w, "frmTrim-check");
        }
    });
    EXPECT_EQ(RepairMain(), 0);

    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].prompt,
              "部材マスタの修復、最適化をおこないます。\r\n\r\n\r\n作業にはかなりの時間がかかる場合があります。\r\n\r\n"
              "また作業をおこなう前にバックアップを取るようにしてください。");
    EXPECT_EQ(boxes.boxes[0].buttons, Vb::OKCancel);
    EXPECT_EQ(boxes.boxes[0].title, "部材台帳整理");
    EXPECT_EQ(boxes.boxes[1].prompt, "最適化作業が終了しました。");
    EXPECT_EQ(boxes.boxes[1].buttons, Vb::OKOnly);
    EXPECT_EQ(boxes.boxes[1].title, "部材台帳整理");
    // The window is up with an empty label at the confirmation; the arrow is back at the end.
    EXPECT_EQ(atBoxes[0].memo, "");
    EXPECT_FALSE(atBoxes[0].busy);
    EXPECT_FALSE(atBoxes[1].busy);

    QStringList memos;
    for (const Seen &s : seen) {
        memos << s.memo;
        EXPECT_TRUE(s.busy) << s.memo.toStdString();
    }
    // The first events come before any step sets the label, then one per step, then one per row.
    EXPECT_EQ(memos, QStringList({"", "修復中", "最適化中", "データチェック中", "データチェック中", "データチェック中"}));
    EXPECT_EQ(trimWindow(), nullptr);   // unloaded
    EXPECT_TRUE(grabbed);
}

TEST_F(TrimWindowRoad, EscOnTheRealConfirmationEndsTheProgramWithoutReadingAnything)
{
    const QByteArray master = fileBytes(home.masterPath());
    StandPath = "/not/read/";
    QString title, text;
    bool windowUp = false;
    QTimer answerer;
    // The real box is modal and blocks RepairMain, so a 10 ms timer looks for it, reads it, and
    // presses Esc, which cancels the confirmation.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        answerer.stop();
        title = box->windowTitle();
        text = box->text();
        windowUp = trimWindow() != nullptr;
        grabForReview(box, "frmTrim-confirmation");
        QTest::keyClick(box, Qt::Key_Escape);
    });
    answerer.start(10);
    EXPECT_EQ(RepairMain(), 0);
    EXPECT_EQ(title, "部材台帳整理");
    // The box shows line feeds where the prompt passed to the hook carries CRLF.
    EXPECT_EQ(text, "部材マスタの修復、最適化をおこないます。\n\n\n作業にはかなりの時間がかかる場合があります。\n\n"
                    "また作業をおこなう前にバックアップを取るようにしてください。");
    EXPECT_TRUE(windowUp);
    EXPECT_EQ(trimWindow(), nullptr);
    // StandPath is left at a folder that is never read, and the master and backup are checked byte
    // for byte: cancelling reads and writes nothing.
    EXPECT_EQ(StandPath, "/not/read/");
    EXPECT_EQ(fileBytes(home.masterPath()), master);
    EXPECT_FALSE(QFileInfo::exists(home.backupPath()));
}

TEST_F(TrimWindowRoad, TheCloseBoxOnlyBeepsAndTheRunGoesOn)
{
    TrimBoxes boxes;
    int closes = 0;
    TrimStepHookScope hook([&](TrimStep step) {
        // Only the first two let-throughs close the window. Each close only beeps, so the run
        // still ends with the end message.
        if (step == TrimStep::EventsLetThrough && closes++ < 2)
            trimWindow()->close();
    });
    RepairMain();
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(boxes.endText(), TrimText::Finished);
}

TEST_F(TrimWindowRoad, TheEndOfTheSessionEndsTheRunAtOnceWithAWholeMaster)
{
    TrimBoxes boxes;
    TrimStepHookScope hook([&](TrimStep step) {
        frmTrim *w = trimWindow();
        // Ending the session while compaction is shown stops the run with no end box. The master
        // keeps its 3 rows and the backup stays.
        if (step == TrimStep::EventsLetThrough && w && w->lblMemo->text() == TrimText::Compacting)
            CloseReasons::close(w, CloseReason::SessionEnd);
    });
    RepairMain();
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(boxes.endText(), "");
    EXPECT_EQ(readRows(home.masterPath()).size(), 3u);
    EXPECT_TRUE(QFileInfo::exists(home.backupPath()));
}

TEST(TrimWindow, ResizingFollowsTheWindowButNotWhileMinimised)
{
    frmTrim w;
    w.show();
    EXPECT_EQ(w.size(), QSize(541, 30));
    // The sizes are pixels at 15 twips each: 9000 × 600 twips is 600 × 40. The bar's 7195 twips
    // become 480, and the label's 172.5 becomes 12.
    EXPECT_EQ(w.pberTrim->geometry(), QRect(120, 0, 421, 30));   // showing it is its first resize
    EXPECT_EQ(w.lblMemo->geometry(), QRect(4, 7, 113, 17));
    grabForReview(&w, "frmTrim");

    struct Case {
        QSize inner;
        QRect bar;
        int memoTop;
    };
    const Case cases[] = {
        {{600, 40}, {120, 0, 480, 40}, 12},    // 9000 × 600 twips: bar 7195 wide, label at 172.5
        {{541, 30}, {120, 0, 421, 30}, 7},   // 97.5 twips
        {{100, 30}, {120, 0, 421, 30}, 7},     // narrower than the label: the bar keeps its width
    };
    for (const Case &c : cases) {
        w.setCaption("部材台帳整理 42% 完了");
        w.resize(c.inner);
        // Delivers the resize event so the geometry is laid out before it is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.pberTrim->geometry(), c.bar);
        EXPECT_EQ(w.lblMemo->y(), c.memoTop);
        // While the window is not minimised, setCaption leaves the title as it is.
        EXPECT_EQ(w.windowTitle(), "部材台帳整理");
    }
    w.setWindowState(Qt::WindowMinimized);
    w.setCaption("部材台帳整理 42% 完了");
    w.resize(700, 60);
    QCoreApplication::processEvents();
    // Once minimised, the caption given is shown as the title.
    EXPECT_EQ(w.windowTitle(), "部材台帳整理 42% 完了");
    CloseReasons::close(&w, CloseReason::Program);
}

} // namespace
