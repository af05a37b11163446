// The designer window in the estimate window: its save question at closing (by the user, with
// the program ending, under the hourglass), the material pane around the question, and what
// activation and minimising do to the 書式設定 menu.
#include "MituWindowFixture.h"

#include "printform/window/frmPrnForm.h"
#include "printform/mdlPrnForm.h"
#include "printform/mdlPrnFormFile.h"

#include "platform/CloseReason.h"

#include <QFile>
#include <QMdiSubWindow>

namespace {

// Fixture helpers shared by the tests below: open the seeded cover form in a changed state, read
// the cover file's bytes on disk, count the open designers and flush pending deletions.
class DesignerClosing : public MituOpenWindowFixture {
protected:
    // The seeded cover form opened through 印刷形式を開く and marked changed.
    frmPrnForm *openChangedCover()
    {
        coverPath = PrnPath + QStringLiteral("B5見積表紙横税抜.qvp");
        // The open dialog is answered with the cover's path. The answer is cleared right after, so
        // later dialogs are not answered with the same file.
        answerDialog = [this](const CommonDialogRequest &) { return CommonDialogReply::choose(coverPath); };
        window->menuItem(QStringLiteral("mnuFileOpenPrn"))->trigger();
        answerDialog = {};
        frmPrnForm *form = window->activePrnForm();
        if (!form)
            return nullptr;
        // The slot number is kept so the form's record stays reachable through PrnFormSlots, even
        // after the designer window has gone.
        slot = form->slot();
        // Moving the first text object by 100 gives a save something to write, so the cover's
        // bytes change only if the form is really saved.
        PrnFormSlots(slot).Moji[0].Left += 100;
        // SaveFlg 0 is the changed state that makes closing ask the question. The tests set it to
        // -1 before a close they want to pass without one.
        PrnFormSlots(slot).SaveFlg = 0;
        return form;
    }
    QByteArray coverBytes() const
    {
        QFile file(coverPath);
        // An unreadable file gives an empty array, so the before/after comparison still runs
        // rather than throwing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int designers() const
    {
        int n = 0;
        // Only MDI children whose widget is a frmPrnForm are counted; other child windows in the
        // area are ignored.
        for (QMdiSubWindow *child : window->mdiArea->subWindowList())
            n += qobject_cast<frmPrnForm *>(child->widget()) ? 1 : 0;
        return n;
    }
    // Closed windows are removed through deferred deletion, so these events are flushed before
    // designers() counts.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QString coverPath;
    int16_t slot = 0;
};

TEST_F(DesignerClosing, TheSaveQuestionByAnswer)
{
    // Each case gives the answer to the question and whether the designer must still be open and
    // the cover file rewritten afterwards.
    const struct {
        const char *what;
        int answer;
        bool untitledSaveCancelled;   // Yes on a form never saved, its Save As cancelled
        bool staysOpen;
        bool written;
    } cases[] = {
        {"Cancel", Vb::Cancel, false, true, false},
        {"No", Vb::No, false, false, false},
        {"Yes", Vb::Yes, false, false, true},
        {"Yes, Save As cancelled", Vb::Yes, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        frmPrnForm *form = openChangedCover();
        ASSERT_NE(form, nullptr);
        // Clearing the path leaves the form untitled, so Yes leads to Save As, which the dialog
        // answer below cancels.
        if (c.untitledSaveCancelled)
            PrnFormSlots(slot).FilePath.clear();
        const QByteArray before = coverBytes();
        boxes.clear();
        answerBox = [&](const MsgBoxCall &) { return c.answer; };
        answerDialog = [](const CommonDialogRequest &) { return CommonDialogReply::cancel(); };

        window->menuItem(QStringLiteral("mnuFileClose"))->trigger();
        settle();

        // (A save of the form in use adds its notice after the question.)
        ASSERT_GE(boxes.size(), 1);
        EXPECT_EQ(boxes[0].prompt, QStringLiteral("B5見積表紙横税抜.qvpは 変更されています。保存しますか？"));
        EXPECT_EQ(boxes[0].buttons, Vb::YesNoCancel | Vb::Question);
        EXPECT_EQ(designers(), c.staysOpen ? 1 : 0);
        // Bytes on disk are compared, not flags: only a Yes on a titled form may change the file.
        EXPECT_EQ(coverBytes() != before, c.written);
        if (c.staysOpen) {
            // The changes are still there to be saved.
            EXPECT_EQ(PrnFormSlots(slot).SaveFlg, 0);
            // With the answer still Cancel, a second question would keep the window open and fail
            // the count below, so the form is marked saved first.
            PrnFormSlots(slot).SaveFlg = -1;
            window->activePrnForm()->parentWidget()->close();
            settle();
        }
        answerBox = {};
        answerDialog = {};
        // Each round must start with no designer open, so activePrnForm in the next round is the
        // freshly opened one.
        ASSERT_EQ(designers(), 0);
    }
}

TEST_F(DesignerClosing, WhileTheProgramEnds)
{
    // Closed by itself while the program ends: Yes or No only, system-modal.
    ASSERT_NE(openChangedCover(), nullptr);
    // While AppEnding is set, the question offers only Yes and No, system-modal. It is reset
    // afterwards so the second part does not run under it.
    AppEnding = true;
    answerBox = [](const MsgBoxCall &) { return int(Vb::No); };
    window->activePrnForm()->parentWidget()->close();
    settle();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].buttons, Vb::YesNo | Vb::Question | Vb::SystemModal);
    EXPECT_EQ(designers(), 0);
    AppEnding = false;

    // Closed together with the estimate window as the session ends: no question at all.
    boxes.clear();
    ASSERT_NE(openChangedCover(), nullptr);
    const QByteArray before = coverBytes();
    // Any message box here counts as a failure. Cancel is returned only so the call has an answer.
    answerBox = [](const MsgBoxCall &call) {
        ADD_FAILURE() << "asked: " << call.prompt.toStdString();
        return int(Vb::Cancel);
    };
    ProgramEnding = true;   // the start menu is not shown again
    // The estimate window itself is closed for the session end, taking the changed designer with
    // it.
    CloseReasons::close(window, CloseReason::SessionEnd);
    settle();
    EXPECT_EQ(coverBytes(), before);
    // Other boxes may appear; only the save question is forbidden.
    EXPECT_TRUE(std::none_of(boxes.begin(), boxes.end(), [](const MsgBoxCall &call) {
        return call.prompt.contains(QStringLiteral("変更されています"));
    }));
}

TEST_F(DesignerClosing, TheCloseBoxWaitsForTheHourglass)
{
    ASSERT_NE(openChangedCover(), nullptr);
    // The close is attempted under the hourglass and only afterwards is the busy pointer cleared,
    // so the close must be refused with no question and the designer left open.
    SetBusyPointer(true);
    window->activePrnForm()->parentWidget()->close();
    settle();
    SetBusyPointer(false);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(designers(), 1);
}

TEST_F(DesignerClosing, ThePaneMakesRoomForTheQuestionUnlessItIsShownForGood)
{
    // Both settings of the pane's View menu item are tried, each round with a fresh designer.
    for (const bool viewChecked : {false, true}) {
        SCOPED_TRACE(viewChecked);
        window->menuItem(QStringLiteral("mnuViewBuzaiOn"))->setChecked(viewChecked);
        ASSERT_NE(openChangedCover(), nullptr);
        const int heightBefore = window->picBuzai->height();
        int heightAtQuestion = -1;
        answerBox = [&](const MsgBoxCall &) {
            // The pane's height is taken while the question is on screen, before any answer is
            // acted upon.
            heightAtQuestion = window->picBuzai->height();
            return int(Vb::Cancel);
        };
        window->activePrnForm()->parentWidget()->close();
        settle();
        // An unchecked view item means the pane is shrunk to 0 for the question; a checked one
        // means it keeps its height.
        EXPECT_EQ(heightAtQuestion == 0, !viewChecked);
        // Events are processed before comparing, so the pane's return to its earlier height can
        // take effect.
        QCoreApplication::processEvents();
        EXPECT_EQ(window->picBuzai->height(), heightBefore);
        PrnFormSlots(slot).SaveFlg = -1;
        window->activePrnForm()->parentWidget()->close();
        settle();
        answerBox = {};
    }
}

TEST_F(DesignerClosing, MinimisingSwitchesTheFormatMenuOffAndRestoringOn)
{
    frmPrnForm *form = openChangedCover();
    ASSERT_NE(form, nullptr);
    auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    ASSERT_NE(frame, nullptr);
    // The format menu follows the designer's window state; processing events lets each state
    // change reach the menu before it is checked.
    EXPECT_TRUE(window->mnuForm->isEnabled());
    frame->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->mnuForm->isEnabled());
    frame->showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->mnuForm->isEnabled());
    // Marked saved, so a later close of this designer passes without the question.
    PrnFormSlots(slot).SaveFlg = -1;
}

TEST_F(DesignerClosing, ARedrawFlagRebuildsTheObjectsAtEveryActivation)
{
    frmPrnForm *form = openChangedCover();
    ASSERT_NE(form, nullptr);
    PrnFormData &f = PrnFormSlots(slot);
    // The index of the last used text object starting with {会社名} is kept. The seeded cover must
    // hold at least one.
    int company = -1;
    for (int i = 0; i < PrnMojiCount; ++i)
        if (f.Moji[size_t(i)].UseFlg != 0 && f.Moji[size_t(i)].Moji.startsWith(QStringLiteral("{会社名}")))
            company = i;
    ASSERT_GE(company, 0);
    auto *coverFrame = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    // A second, new designer gives the cover something to lose activation to. Its frame must
    // differ from the cover's.
    window->menuItem(QStringLiteral("mnuFileNewPForm"))->trigger();
    auto *otherFrame = qobject_cast<QMdiSubWindow *>(window->activePrnForm()->parentWidget());
    ASSERT_NE(otherFrame, coverFrame);
    // (A new slot may move the slots: take the record afresh.)
    PrnFormData &cover = PrnFormSlots(slot);
    cover.RedrawFlg = -1;
    // Two rounds show that the flag takes effect on every activation, not just the first. Each
    // round plants a stale display text and expects activation to replace it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        cover.Moji[size_t(company)].DispMoji = QStringLiteral("古い表示");
        window->mdiArea->setActiveSubWindow(coverFrame);
        QCoreApplication::processEvents();
        EXPECT_NE(cover.Moji[size_t(company)].DispMoji, QStringLiteral("古い表示"));
        // Switching away makes the next setActiveSubWindow on the cover a real activation.
        window->mdiArea->setActiveSubWindow(otherFrame);
        QCoreApplication::processEvents();
    }
    cover.SaveFlg = -1;
}

} // namespace
