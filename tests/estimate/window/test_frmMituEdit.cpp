// The estimate window's clipboard and row commands through their shortcuts: rows chosen in the
// record-selector strip, the clipboard text, the rows of the working database afterwards, the
// grid's place and the estimate's changed state.
#include "MituEditFixture.h"

#include "core/window/WindowOpeners.h"
#include "core/window/frmCounter.h"
#include "estimate/calc/MituClipRows.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/calc/SyukeiRun.h"
#include "estimate/window/frmKeisan.h"
#include "estimate/window/frmMaru.h"
#include "estimate/window/frmSyuukei.h"
#include "masters/window/frmBuzaiFind.h"

#include "FileFaults.h"
#include "ReadsRefused.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <optional>

namespace {

// The clipboard line of a blank material row named name.
QString plainLine(const QString &name)
{
    QStringList fields(MituClipFieldCount, QStringLiteral("0"));
    for (int text : {0, 1, 3, 5, 13, 14})
        fields[text] = QString();
    fields[2] = name;
    fields[16] = QStringLiteral("4");
    return fields.join(u'\t') + QStringLiteral("\r\n");
}

const QString PipeLine = QStringLiteral("A-1\t\t  配管\tVP 20\t12.5\tm\t300\t3750\t33.33\t400\t5000\t1250\t25\t\t\t0\t4\t0\t4\t0\t"
                                        "-1\t0\t0\t0\t0\t0.5\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n");

// Every value of every row of the working database, in the order the rows were made.
std::vector<std::vector<FieldValue>> everyRow(int16_t slot)
{
    std::vector<std::vector<FieldValue>> rows;
    MituSlots(slot).MituDb.ForEachRow(QStringLiteral("SELECT * FROM Mitu"), {},
                                      [&](const std::vector<FieldValue> &row) { rows.push_back(row); });
    return rows;
}

} // namespace

class MituEdit : public MituEditFixture {
protected:
    // Makes row 1 the piping row of the example.
    static void makePipeRow(frmDoc *d)
    {
        setRow(d, 1,
               {{MituFld::DirectCode, FieldValue(QStringLiteral("A-1"))},
                {MituFld::Name, FieldValue(QStringLiteral("  配管"))},
                {MituFld::Kikaku, FieldValue(QStringLiteral("VP 20"))},
                {MituFld::Kazu, FieldValue(Currency::fromDouble(12.5))},
                {MituFld::Tani, FieldValue(QStringLiteral("m"))},
                {MituFld::Genka, FieldValue(Currency::fromDouble(300))},
                {MituFld::Yosan, FieldValue(Currency::fromDouble(3750))},
                {MituFld::Ritu, FieldValue(Currency::fromDouble(33.33))},
                {MituFld::Tanka, FieldValue(Currency::fromDouble(400))},
                {MituFld::Kingaku, FieldValue(Currency::fromDouble(5000))},
                {MituFld::Arari, FieldValue(Currency::fromDouble(1250))},
                {MituFld::ArariRitu, FieldValue(Currency::fromDouble(25))},
                {MituFld::Print, FieldValue(4)},
                {MituFld::RituKubun0, FieldValue(-1)},
                {MituFld::Kakari0, FieldValue(Currency::fromDouble(0.5))}});
    }

    // Puts the grid at a place of its own: top row, current row in view and column.
    struct GridPlace {
        int top, row, col;
    };
    void placeGrid(int top, int col)
    {
        doc->tdbgrdMitu->setTopRow(top);
        doc->tdbgrdMitu->setCol(col);
    }
    // The place as the rows are chosen (the last click made its row current).
    GridPlace gridPlace() const
    {
        return {doc->tdbgrdMitu->topRow(), doc->tdbgrdMitu->row(), doc->tdbgrdMitu->col()};
    }
    void expectPlace(const GridPlace &place, const char *what)
    {
        DbGrid *grid = doc->tdbgrdMitu;
        EXPECT_EQ(grid->topRow(), place.top) << what;
        EXPECT_EQ(grid->row(), place.row) << what;
        EXPECT_EQ(grid->col(), place.col) << what;
    }
};

TEST_F(MituEdit, CopyPutsTheRowsOnTheClipboardInTheOrderTheyWereChosen)
{
    layRows(doc, 20);
    makePipeRow(doc);
    MituSlots(doc->slot()).SaveFlg = -1;
    selectRows(doc, {3, 1, 5});
    ASSERT_TRUE(window->menuItem(QStringLiteral("mnuEditInsert"))->isEnabled());
    press(doc, Qt::Key_C, Qt::ControlModifier);

    EXPECT_EQ(ClipboardGetText(), plainLine(QStringLiteral("r3")) + PipeLine + plainLine(QStringLiteral("r5")));
    // A copy changes nothing: the rows, the selection and the saved state stay.
    EXPECT_EQ(MituSlots(doc->slot()).SaveFlg, -1);
    EXPECT_EQ(doc->tdbgrdMitu->selectedCount(), 3);
    EXPECT_EQ(layout(doc), paged(QStringList{QStringLiteral("  配管")} << names(2, 20)));
}

TEST_F(MituEdit, CopiedRowsArePastedInFrontOfTheChosenRowOfAnotherEstimate)
{
    layRows(doc, 20);
    makePipeRow(doc);
    selectRows(doc, {5, 1, 3});
    press(doc, Qt::Key_C, Qt::ControlModifier);
    const QStringList first = layout(doc);

    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    frmDoc *other = window->activeDoc();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, doc);
    doc = other;
    layRows(doc, 40);
    placeGrid(2, 4);
    selectRows(doc, {17});
    const GridPlace place = gridPlace();
    press(doc, Qt::Key_V, Qt::ControlModifier);

    // Line 1 at 17, the carry slot 18 stepped over, lines 2 and 3 at 19 and 20.
    EXPECT_EQ(layout(doc), paged(names(1, 16) << "r5" << "  配管" << "r3" << names(17, 40)));
    EXPECT_EQ(field(doc, 19, MituFld::Kakari0).toCurrency(), Currency::fromDouble(0.5));
    EXPECT_EQ(field(doc, 19, MituFld::RituKubun0).toInt(), -1);
    EXPECT_EQ(MituSlots(doc->slot()).SaveFlg, 0);
    EXPECT_EQ(doc->tdbgrdMitu->selectedCount(), 0);
    expectPlace(place, "paste");
    // The estimate the rows came from is as it was.
    EXPECT_EQ(layout(documents(window).value(0)), first);
}

TEST_F(MituEdit, RowCommandsLeaveTheSheetInPagesAndTheGridWhereItWas)
{
    struct Case {
        const char *what;
        std::initializer_list<int32_t> chosen;
        int key;
        Qt::KeyboardModifiers modifiers;
        QStringList after;
        QString clipboard;   // what the command leaves on the clipboard (empty: untouched)
    } const cases[] = {
        {"delete", {10}, Qt::Key_D, Qt::ControlModifier, paged(names(1, 9) << names(11, 40)), {}},
        {"delete two", {19, 3}, Qt::Key_D, Qt::ControlModifier,
         paged(names(1, 2) << names(4, 17) << names(19, 40)), {}},
        {"clear", {10}, Qt::Key_Delete, Qt::ShiftModifier, paged(names(1, 9) << QString() << names(11, 40)), {}},
        {"insert", {7, 5, 12}, Qt::Key_I, Qt::ControlModifier,
         paged(names(1, 4) << QString() << QString() << QString() << names(5, 40)), {}},
        {"cut", {2}, Qt::Key_X, Qt::ControlModifier, paged(names(1, 1) << names(3, 40)), plainLine(QStringLiteral("r2"))},
    };
    for (const Case &c : cases) {
        layRows(doc, 40);
        ClipboardClear();
        placeGrid(1, 5);
        selectRows(doc, c.chosen);
        const GridPlace place = gridPlace();
        press(doc, c.key, c.modifiers);
        EXPECT_EQ(layout(doc), c.after) << c.what;
        EXPECT_EQ(MituSlots(doc->slot()).SaveFlg, 0) << c.what;
        EXPECT_EQ(doc->tdbgrdMitu->selectedCount(), 0) << c.what;
        EXPECT_EQ(ClipboardGetText(), c.clipboard) << c.what;
        expectPlace(place, c.what);
    }
}

// A paste far down a computed estimate: the recalculation the command runs starts from the sums
// remembered in front of the pasted rows, and every stored amount and the totals are what a whole
// pass gives.
TEST_F(MituEdit, APasteFarDownRecalculatesTheTotalsAWholePassGives)
{
    layRows(doc, 400);
    const int16_t slot = doc->slot();
    MituSlot &m = MituSlots(slot);
    // Row n costs n yen; a 消費税 of 10 % of everything above stands at 390.
    m.MituDb.Execute(QStringLiteral("UPDATE Mitu SET Kazu = 10000, Tanka = Cnt0 * 10000, Kingaku = Cnt0 * 10000 "
                                    "WHERE Kubun = 4"));
    m.MituDb.Execute(QStringLiteral("UPDATE Mitu SET Kubun = 0, KeisanKbn = 3, Kazu = 100000 WHERE Cnt0 = 390"));
    doc->BindShownSheet();
    QTest::keyClick(doc->tdbgrdMitu->splitView(doc->tdbgrdMitu->currentSplit()), Qt::Key_F5);
    const auto computed = m.SumGoukei;
    selectRows(doc, {3, 5});
    press(doc, Qt::Key_C, Qt::ControlModifier);
    ASSERT_GT(KeisanStartPosition(slot), 300);   // a copy leaves the remembered sums good
    selectRows(doc, {3, 5});                      // chosen again: no longer chosen
    ASSERT_EQ(doc->tdbgrdMitu->selectedCount(), 0);

    doc->tdbgrdMitu->setBookmark(m.MituDb.Scalar(QStringLiteral("SELECT rowid FROM Mitu WHERE Cnt0 = 330")).toInt64());
    selectRows(doc, {330});
    // Moving there appended spare blank rows behind the cursor, which leave the sums in front of
    // it good: the paste's recalculation starts from one of them, not from the first row.
    ASSERT_GT(KeisanStartPosition(slot), 1);
    press(doc, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(field(doc, 330, MituFld::Name).toString(), QStringLiteral("r3"));
    const auto pasted = m.SumGoukei;
    EXPECT_GT(pasted[0], computed[0] + Currency(8));   // r3 and r5, and the tax on them
    std::vector<std::vector<FieldValue>> rows;
    const auto everyRow = [&] {
        rows.clear();
        m.MituDb.ForEachRow(QStringLiteral("SELECT * FROM Mitu"), {}, [&](const std::vector<FieldValue> &r) { rows.push_back(r); });
        return rows;
    };
    const auto afterPaste = everyRow();
    m.PassMemo.reset();
    ASSERT_TRUE(CompMitu(slot, false));
    EXPECT_EQ(m.SumGoukei, pasted);
    EXPECT_TRUE(everyRow() == afterPaste);
}

TEST_F(MituEdit, WithoutRowsTheCommandsWorkOnTheSelectedTextOfTheCell)
{
    layRows(doc, 5);
    setRow(doc, 1, {{MituFld::Name, FieldValue(QStringLiteral("配管工事"))}});
    DbGrid *grid = doc->tdbgrdMitu;
    grid->setRow(0);
    grid->setCol(ColNoToGridCol(MituCol::Name));
    grid->splitView(grid->splitCount() - 1)->setFocus();
    grid->setEditActive(true);
    ASSERT_TRUE(grid->editActive());
    grid->editor()->setSelection(0, 2);
    window->SetCommandALL(-1);
    ClipboardClear();

    press(doc, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardGetText(), QStringLiteral("配管"));

    // ｸﾘｱ takes the selected text out of the cell and leaves the clipboard alone.
    grid->editor()->setSelection(2, 2);
    window->SetCommandALL(-1);
    press(doc, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(grid->editor()->text(), QStringLiteral("配管"));
    EXPECT_EQ(ClipboardGetText(), QStringLiteral("配管"));
}

TEST_F(MituEdit, ASearchLocksThePaneLevelsUntilItIsEnded)
{
    const auto opener = WindowOpenerHooks::ShowFrmBuzaiFind;
    InstallFrmBuzaiFindOpeners();
    QAction *find = window->menuItem(QStringLiteral("mnuEditBuzaiFind"));
    QAction *findNothing = window->menuItem(QStringLiteral("mnuEditBuzaiFindNothing"));
    // The items as the window's load shows them with 部材マスタの検索 on.
    find->setVisible(true);
    findNothing->setVisible(true);
    findNothing->setEnabled(false);
    // The toolbar and the top level (the empty master has no lower levels to open).
    auto levelsOpen = [&] { return window->tbBuzai->isEnabled() && window->levelButton(1)->isEnabled(); };
    auto levelsLocked = [&] {
        bool locked = !window->tbBuzai->isEnabled();
        for (int level = 1; level <= 4; ++level)
            locked = locked && !window->levelButton(level)->isEnabled();
        return locked;
    };
    struct Case {
        const char *what;
        bool ok;
    } const cases[] = {{"cancelled", false}, {"searched", true}};
    for (const Case &c : cases) {
        onModalDialog(window, [&](QWidget &dialog) {
            auto *search = qobject_cast<frmBuzaiFind *>(&dialog);
            ASSERT_NE(search, nullptr);
            (c.ok ? search->comOk : search->comNo)->click();
        });
        find->trigger();
        EXPECT_EQ(levelsOpen(), !c.ok) << c.what;
        EXPECT_EQ(levelsLocked(), c.ok) << c.what;
        EXPECT_EQ(findNothing->isEnabled(), c.ok) << c.what;
        EXPECT_EQ(find->isEnabled(), !c.ok) << c.what;
        EXPECT_EQ(FormParam, QStringLiteral("見積")) << c.what;
    }
    findNothing->trigger();
    EXPECT_TRUE(levelsOpen());
    EXPECT_FALSE(findNothing->isEnabled());
    EXPECT_TRUE(find->isEnabled());
    WindowOpenerHooks::ShowFrmBuzaiFind = opener;
}

TEST_F(MituEdit, CtrlBFilesTheChosenHeadingInTheLevelThePaneShows)
{
    layRows(doc, 5);
    setRow(doc, 2, {{MituFld::Kubun, FieldValue(int16_t(1))}, {MituFld::Name, FieldValue(QStringLiteral("基礎工事"))}});
    const int before = window->tdbgrdBuzai->rowCount();
    selectRows(doc, {2});
    ASSERT_TRUE(window->menuItem(QStringLiteral("mnuEditBuzai"))->isEnabled());
    press(doc, Qt::Key_B, Qt::ControlModifier);

    ASSERT_EQ(window->tdbgrdBuzai->rowCount(), before + 1);
    EXPECT_EQ(window->tdbgrdBuzai->cellValue(window->tdbgrdBuzai->rowBookmark(before - window->tdbgrdBuzai->topRow()).value_or(-1),
                                             window->tdbgrdBuzai->columnIndex(u"Name"))
                  .toString(),
              QStringLiteral("基礎工事"));
    // The estimate grid keeps the focus, its rows used up, marked as the current grid.
    EXPECT_EQ(doc->tdbgrdMitu->selectedCount(), 0);
    EXPECT_EQ(doc->tdbgrdMitu->marqueeStyle(), 6);
    EXPECT_TRUE(doc->isAncestorOf(QApplication::focusWidget()));
}

// 行挿入 of 5 rows while writes to the working database fail, before and after the answer:
// exactly one box, and every row, the totals and the changed mark stay as they were.
TEST_F(MituEdit, AnInsertionTheDiskKeepsRefusingShowsOneBoxAndLeavesTheEstimate)
{
    for (const int answer : {int(Vb::Ignore), int(Vb::Abort)}) {
        SCOPED_TRACE(answer == Vb::Ignore ? "無視" : "中止");
        layRows(doc, 400);
        const int16_t slot = doc->slot();
        MituSlot &m = MituSlots(slot);
        ASSERT_TRUE(CompMitu(slot, true));
        m.SaveFlg = -1;
        const auto rowsBefore = everyRow(slot);
        const auto totalsBefore = m.SumGoukei;
        placeGrid(0, 5);
        selectRows(doc, {5, 6, 7, 8, 9});
        QList<MsgBoxCall> shown;
        answerBox = [&](const MsgBoxCall &call) {
            shown << call;
            return answer;
        };
        // A small page cache makes the engine write while the command runs.
        m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = 4"));
        {
            // The rows moved behind the new ones are rewritten in place: writes into the second
            // half of the file fail.
            const FileSizeLimit noRoom(rlim_t(QFileInfo(m.MituDbPath).size() / 2));
            press(doc, Qt::Key_I, Qt::ControlModifier);
        }
        answerBox = {};
        m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = -2000"));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].prompt.startsWith(QStringLiteral("デバイスにエラーが発生しました。"))) << shown[0].prompt.toStdString();
        EXPECT_EQ(m.MituDb.transactionDepth(), 0);
        EXPECT_TRUE(everyRow(slot) == rowsBefore);
        EXPECT_EQ(m.SumGoukei, totalsBefore);
        EXPECT_EQ(m.SaveFlg, -1);
        EXPECT_TRUE(window->isVisible());
    }
}

// A command right after one the disk refused, the disk still refusing writes into the second half
// of the working database (after a refused write the engine refuses reads too, until there is
// room): 行挿入 of rows 5-9 → 中止, then 行挿入 again or 科目集計 (小科目まで), on an estimate whose
// summary sheets were built before or never. The second command shows exactly one box: it never
// ends without a word, and an undone 科目集計 closes its progress window by itself without
// 「終了しました」 or a full bar. 再試行 once there is room ends as the command does on a well disk.
class MituEditAfterARefusal : public MituEdit {
protected:
    enum class Second { Insert, Summary };

    // What lasts of the estimate.
    struct State {
        std::vector<std::vector<FieldValue>> rows;
        std::array<Currency, SheetCount> totals{};
        std::array<int16_t, SheetCount> sheetFlg{};
        int16_t saveFlg = 0;
        bool operator==(const State &) const = default;
    };
    State stateNow() const
    {
        const MituSlot &m = MituSlots(doc->slot());
        return {everyRow(doc->slot()), m.SumGoukei, m.SheetFlg, m.SaveFlg};
    }

    // The window has the keyboard back from a progress window that went.
    void takeTheKeyboardBack()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // A new estimate of 400 rows under 大科目, 中科目 and 小科目 headings, computed, its summary
    // sheets built or not, nothing changed since.
    void newEstimate(bool summarised)
    {
        takeTheKeyboardBack();
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
        doc = window->activeDoc();
        ASSERT_NE(doc, nullptr);
        layRows(doc, 400);
        const struct {
            int32_t position;
            int16_t kubun;
            const char *name;
        } headings[] = {{1, 1, "A工事"}, {2, 2, "A-1"}, {3, 3, "A-1-1"}, {200, 1, "B工事"}, {201, 2, "B-1"}};
        for (const auto &h : headings)
            setRow(doc, h.position, {{MituFld::Kubun, FieldValue(h.kubun)}, {MituFld::Name, FieldValue(QString::fromUtf8(h.name))}});
        ASSERT_TRUE(CompMitu(doc->slot(), true));
        if (summarised) {
            summarise();
            frmCounter::Loaded()->Unload();
            takeTheKeyboardBack();
        }
        MituSlots(doc->slot()).SaveFlg = -1;
        placeGrid(0, 5);
    }

    // 科目集計 小科目まで, OK.
    void summarise()
    {
        withModalDialog<frmSyuukei>(window, "mnuCompSyukei", [this] { window->menuItem(QStringLiteral("mnuCompSyukei"))->trigger(); },
                                    [](frmSyuukei &dialog) {
                                        QTest::mouseClick(dialog.OptKamoku[2], Qt::LeftButton, Qt::NoModifier,
                                                          QPoint(6, dialog.OptKamoku[2]->height() / 2));
                                        QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
                                    });
    }

    void insertAtRows5To9()
    {
        selectRows(doc, {5, 6, 7, 8, 9});
        press(doc, Qt::Key_I, Qt::ControlModifier);
    }

    void run(Second second)
    {
        if (second == Second::Insert)
            insertAtRows5To9();
        else
            summarise();
    }
};

TEST_F(MituEditAfterARefusal, TheNextCommandShowsOneBoxOfItsOwn)
{
    const struct {
        const char *what;
        Second second;
        bool summarised;
    } commands[] = {
        {"行挿入 again", Second::Insert, false},
        {"科目集計 onto sheets never built", Second::Summary, false},
        {"科目集計 over three sheets built", Second::Summary, true},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        newEstimate(c.summarised);
        run(c.second);
        const State clean = stateNow();
        if (frmCounter *counter = frmCounter::Loaded())
            counter->Unload();
        ASSERT_TRUE(boxes.isEmpty()) << prompts().join(" / ").toStdString();

        for (const AnswerToARefusal &a : AnswersToARefusal) {
            SCOPED_TRACE(a.what);
            newEstimate(c.summarised);
            const State before = stateNow();
            ASSERT_FALSE(before == clean);
            MituSlot &m = MituSlots(doc->slot());
            // A small page cache makes the engine write while a command runs.
            m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = 4"));
            std::optional<FileSizeLimit> noRoom(std::in_place, rlim_t(QFileInfo(m.MituDbPath).size() / 2));
            boxes.clear();
            answerBox = [](const MsgBoxCall &) { return int(Vb::Abort); };
            insertAtRows5To9();
            ASSERT_EQ(boxes.size(), 1) << prompts().join(" / ").toStdString();

            boxes.clear();
            answerBox = [&](const MsgBoxCall &) {
                if (a.roomAtAnswer)
                    noRoom.reset();
                return a.answer;
            };
            // The progress window the summary runs in, watched for a full bar.
            QPointer<frmCounter> counter = c.second == Second::Summary ? frmCounter::Load() : nullptr;
            bool fullBar = false;
            if (counter)
                QObject::connect(counter->PrsbCount, &QProgressBar::valueChanged, counter,
                                 [&fullBar, bar = counter->PrsbCount](int value) { fullBar = value == bar->maximum(); });
            run(c.second);
            noRoom.reset();
            answerBox = {};
            m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = -2000"));

            EXPECT_EQ(boxes.size(), 1) << prompts().join(" / ").toStdString();
            for (const MsgBoxCall &box : boxes)
                EXPECT_TRUE(box.prompt.startsWith(QStringLiteral("デバイスにエラーが発生しました。"))) << box.prompt.toStdString();
            EXPECT_EQ(m.MituDb.transactionDepth(), 0);
            EXPECT_TRUE(window->isEnabled());
            if (c.second == Second::Summary) {
                // A written run waits for OK; an undone one has closed its window.
                EXPECT_EQ(frmCounter::Loaded() != nullptr, a.roomAtAnswer);
                EXPECT_EQ(fullBar, a.roomAtAnswer);
                if (counter) {
                    EXPECT_EQ(counter->isVisible(), a.roomAtAnswer);
                    EXPECT_EQ(counter->lblMsg->text() == SyukeiStepDone, a.roomAtAnswer) << counter->lblMsg->text().toStdString();
                    EXPECT_EQ(counter->comOk->isEnabled(), a.roomAtAnswer);
                }
            }
            if (frmCounter *shown = frmCounter::Loaded())
                shown->Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Once there is room the grid shows the rows again.
            const State after = stateNow();
            EXPECT_TRUE(after == (a.roomAtAnswer ? clean : before));
            EXPECT_EQ(after.totals, (a.roomAtAnswer ? clean : before).totals);
            EXPECT_EQ(after.sheetFlg, (a.roomAtAnswer ? clean : before).sheetFlg);
            EXPECT_EQ(after.saveFlg, (a.roomAtAnswer ? clean : before).saveFlg);
        }
    }
}

// The commands that open a dialog on the headings above the current row: 計算 → 金額丸め,
// 小・合計, 値引き, 諸経費, 消費税, 歩掛り計算, each run from row 9 (under A工事, A-1 and
// A-1-1) and confirmed with the dialog's OK.
struct DialogCommand {
    const char *what;
    const char *item;
};

class DialogCommandAfterARefusal : public MituEditAfterARefusal, public ::testing::WithParamInterface<DialogCommand> {
protected:
    // Runs the command; the dialog it opens gets `beforeOk`, then its OK. True when one opened.
    bool runConfirmingTheDialog(const std::function<void()> &beforeOk = {})
    {
        bool opened = false;
        QPointer<QTimer> poll = new QTimer(window);
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [&opened, &beforeOk, poll] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            poll->stop();
            opened = true;
            if (beforeOk)
                beforeOk();
            if (auto *keisan = qobject_cast<frmKeisan *>(dialog))
                QTest::mouseClick(keisan->cmdOk, Qt::LeftButton);
            else if (auto *maru = qobject_cast<frmMaru *>(dialog))
                QTest::mouseClick(maru->cmdOk, Qt::LeftButton);
            else
                ADD_FAILURE() << "another dialog: " << dialog->objectName().toStdString();
        });
        poll->start();
        window->menuItem(QString::fromLatin1(GetParam().item))->trigger();
        delete poll.data();
        return opened;
    }

    // newEstimate, with prices for 金額丸め to round on rows 10 and 11.
    void newPricedEstimate()
    {
        newEstimate(false);
        for (const int32_t position : {10, 11})
            setRow(doc, position,
                   {{MituFld::Kazu, FieldValue(Currency(2))}, {MituFld::Tanka, FieldValue(Currency::fromDouble(1234.4))}});
        ASSERT_TRUE(CompMitu(doc->slot(), true));
        MituSlots(doc->slot()).SaveFlg = -1;
        placeGrid(0, 5);
    }

    // The rows as the command writes them on a well disk, the dialog opened on the headings.
    State cleanRun()
    {
        newPricedEstimate();
        const State before = stateNow();
        selectRows(doc, {5, 6, 7, 8, 9});
        boxes.clear();
        EXPECT_TRUE(runConfirmingTheDialog());
        EXPECT_TRUE(boxes.isEmpty()) << FirstLinesOf(boxes);
        expectTheHeadingsOfRow9();
        const State written = stateNow();
        EXPECT_FALSE(written.rows == before.rows);
        EXPECT_EQ(written.saveFlg, 0);
        return written;
    }

    void expectState(const State &expected)
    {
        const State now = stateNow();
        EXPECT_TRUE(now.rows == expected.rows);
        EXPECT_EQ(now.totals, expected.totals);
        EXPECT_EQ(now.sheetFlg, expected.sheetFlg);
        EXPECT_EQ(now.saveFlg, expected.saveFlg);
    }

    static void expectTheHeadingsOfRow9()
    {
        EXPECT_EQ(OyaKamokuName, (std::array<QString, 4>{QString(), QStringLiteral("A工事"), QStringLiteral("A-1"),
                                                          QStringLiteral("A-1-1")}));
        EXPECT_EQ(OyaKamokuCnt, (std::array<int32_t, 4>{0, 1, 2, 3}));
    }

    void expectOneRefusalBox()
    {
        EXPECT_EQ(boxes.size(), 1) << FirstLinesOf(boxes);
        for (const MsgBoxCall &box : boxes)
            EXPECT_TRUE(box.prompt.startsWith(QStringLiteral("デバイスにエラーが発生しました。"))) << box.prompt.toStdString();
    }
};

// After a 行挿入 the disk refused (中止, the limit kept) the engine refuses reads: the command
// asks once for the headings, and after 中止 or 無視 (also with room freed before the answer)
// opens no dialog and writes nothing; 再試行 once room was freed reads them again and the
// dialog's OK writes what it writes on a well disk.
TEST_P(DialogCommandAfterARefusal, TheHeadingsAreAskedForOnceAndNoDialogOpensWithoutThem)
{
    SCOPED_TRACE(GetParam().what);
    const State clean = cleanRun();
    for (const AnswerToARefusal &a : EveryAnswerToARefusal) {
        SCOPED_TRACE(a.what);
        newPricedEstimate();
        const State before = stateNow();
        MituSlot &m = MituSlots(doc->slot());
        m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = 4"));
        std::optional<FileSizeLimit> noRoom(std::in_place, rlim_t(QFileInfo(m.MituDbPath).size() / 2));
        boxes.clear();
        answerBox = [](const MsgBoxCall &) { return int(Vb::Abort); };
        insertAtRows5To9();
        ASSERT_EQ(boxes.size(), 1) << FirstLinesOf(boxes);

        boxes.clear();
        answerBox = [&](const MsgBoxCall &) {
            if (a.roomAtAnswer)
                noRoom.reset();
            return a.answer;
        };
        const bool opened = runConfirmingTheDialog();
        noRoom.reset();
        answerBox = {};
        m.MituDb.Execute(QStringLiteral("PRAGMA cache_size = -2000"));

        expectOneRefusalBox();
        EXPECT_EQ(opened, a.answer == Vb::Retry);
        if (opened)
            expectTheHeadingsOfRow9();
        EXPECT_EQ(m.MituDb.transactionDepth(), 0);
        expectState(a.answer == Vb::Retry ? clean : before);
    }
}

// The disk refusing from the moment the dialog is open: its OK asks once, as every command's
// attempt does, and writes all of the row and its totals or nothing.
TEST_P(DialogCommandAfterARefusal, TheDialogsOkWithTheDiskRefusingAsksOnce)
{
    SCOPED_TRACE(GetParam().what);
    const State clean = cleanRun();
    for (const AnswerToARefusal &a : EveryAnswerToARefusal) {
        SCOPED_TRACE(a.what);
        newPricedEstimate();
        selectRows(doc, {5, 6, 7, 8, 9});
        const State before = stateNow();
        ReadsRefused refused;
        boxes.clear();
        answerBox = [&](const MsgBoxCall &) {
            if (a.roomAtAnswer)
                refused.lift();
            return a.answer;
        };
        const bool opened =
            runConfirmingTheDialog([&] { ASSERT_TRUE(refused.arm(MituSlots(doc->slot()).MituDb, QStringLiteral("Mitu"))); });
        refused.lift();
        answerBox = {};

        EXPECT_TRUE(opened);
        expectOneRefusalBox();
        EXPECT_EQ(MituSlots(doc->slot()).MituDb.transactionDepth(), 0);
        expectState(a.answer == Vb::Retry ? clean : before);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, DialogCommandAfterARefusal,
                         ::testing::Values(DialogCommand{"金額丸め", "mnuEditMarume"}, DialogCommand{"小・合計", "mnuCompGoukei"},
                                           DialogCommand{"値引き", "mnuCompNebiki"}, DialogCommand{"諸経費", "mnuCompSyokeihi"},
                                           DialogCommand{"消費税", "mnuCompSyouhizei"}, DialogCommand{"歩掛り計算", "mnuCompKakari"}),
                         [](const ::testing::TestParamInfo<DialogCommand> &info) {
                             return std::string(info.param.item);
                         });
