// The estimate window's start from the program shell, the closing of its documents (the save
// question, the backup copies at the session's end, what a closed document leaves behind) and
// the arrangement of its child windows.
#include "MituWindowFixture.h"

#include "core/window/WindowOpeners.h"
#include "estimate/calc/MituColumns.h"
#include "estimate/documents/mdlMituFile.h"
#include "estimate/documents/mdlMituSave.h"
#include "platform/CloseReason.h"
#include "printform/window/frmPrnForm.h"
#include "platform/DbGrid.h"

#include <QFile>
#include <QMenu>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <deque>

namespace {

const QString SaveQuestionEnd = QStringLiteral("は 変更されています。保存しますか？");

// Drops trailing spaces only, leading ones stay, so a space-padded fixed-width field compares
// equal to plain text: "田中工業  " becomes "田中工業".
QString trimmed(const QString &fixedWidth)
{
    QString text = fixedWidth;
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// A file that cannot be opened reads as an empty array, the same as an empty file; the settings
// test asserts a non-empty read before relying on it.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The addressee written in an estimate file, or "?" when the file does not read.
QString atenaInFile(const QString &path)
{
    MituFileData data;
    // Any parse result other than Read gives "?", which never equals an expected addressee, so a
    // backup that fails to read fails its comparison instead of stopping the test.
    if (ParseMituFile(readFile(path), data) != MituFileResult::Read)
        return QStringLiteral("?");
    return trimmed(data.head.Atena);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE in a void helper returns from this helper only; the calling test goes on with
    // the file unwritten.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An estimate file written without any window: a new estimate with an addressee.
void writeEstimate(const QString &path, const QString &atena)
{
    // The slot table is set up afresh first, so NewMitu has a slot to give; a slot number of 0 or
    // less means none was given.
    InitMituSlots();
    const int16_t slot = NewMitu();
    ASSERT_GT(slot, 0);
    MituSlots(slot).Atena = FixedText(atena, MituWidth::Atena);
    ASSERT_TRUE(SaveMituFile(path, slot));
    // The slot is freed once the file is written, so only the file carries the estimate into the
    // test.
    FreeMituSlot(slot, true);
}

// The working databases go to a temporary folder of the test's own, so that their number
// counts this test's estimates alone.
class MituCloseTest : public MituWindowFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then WinTempPath is redirected and the old value kept
        // for TearDown.
        MituWindowFixture::SetUp();
        m_savedTemp = WinTempPath;
        WinTempPath = home + QStringLiteral("temp/");
        QDir().mkpath(WinTempPath);
    }
    void TearDown() override
    {
        // The base TearDown runs while WinTempPath still names this test's folder; the saved path
        // is put back only after it.
        MituWindowFixture::TearDown();
        WinTempPath = m_savedTemp;
    }

private:
    QString m_savedTemp;
};

class EstimateClosing : public MituCloseTest {
protected:
    // The active document is changed by the user: a new addressee (blank: none).
    static frmDoc *changeActive(frmMitu *window, const QString &atena)
    {
        // EXPECT_NE rather than ASSERT_NE because this helper returns a pointer; callers get
        // nullptr and check it themselves.
        frmDoc *doc = window->activeDoc();
        EXPECT_NE(doc, nullptr);
        if (!doc)
            return nullptr;
        MituSlot &m = MituSlots(doc->slot());
        m.Atena = FixedText(atena, MituWidth::Atena);
        // SaveFlg 0 is the changed state that brings the save question; a cancelled close leaves
        // it at 0 (checked at 390).
        m.SaveFlg = 0;
        return doc;
    }
    // Saves the active document as MituPath + name through Ctrl+S and the dialog.
    void saveActiveAs(frmMitu *window, const QString &name)
    {
        // Every file dialog the save opens is answered with MituPath + name; the hook captures
        // name by reference and is used before this call returns.
        setCommonDialogHook([&](const CommonDialogRequest &) { return CommonDialogReply::choose(MituPath + name); });
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        routeBoxesAndDialogs();
    }
};

// ---- The start from the program shell ---------------------------------------------------------------

TEST_F(EstimateClosing, TheFileNamedOnTheCommandLineOpensInTheWindow)
{
    // Each case writes its file, hands the path over as CommandFile and starts the window; the
    // columns give the documents expected, whether the material pane shows, and whether a message
    // appeared.
    enum class File { Estimate, Damaged, PrintForm };
    const struct {
        const char *name;
        File file;
        int documents;
        bool paneShown;
        bool message;
    } cases[] = {
        {"a.qvk", File::Estimate, 1, true, false},
        // The reader's message; the window stays open, usable and empty.
        {"broken.qvk", File::Damaged, 0, true, true},
        // A print form opens with the pane hidden (this one cannot be read: a message).
        {"form.qvp", File::PrintForm, 0, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = MituPath + QString::fromLatin1(c.name);
        // Only the estimate case gets a real file; the damaged and print-form cases both get the
        // same unreadable bytes, so the .qvp case fails to read as well.
        if (c.file == File::Estimate)
            writeEstimate(path, QStringLiteral("田中工業"));
        else
            writeFile(path, "not a file of this program");
        QStringList messages;
        // Every message box is recorded and answered OK, so a failed open can show its message
        // without stopping the load.
        setMsgBoxHook([&](const MsgBoxCall &call) {
            messages << call.prompt;
            return Vb::OK;
        });
        // Taken before the load, so a failed open can be shown to leave the set of working
        // databases as it found it.
        const QStringList databasesBefore = workingDatabases();
        // As the program shell hands a command line's file over.
        CommandFile = path;
        SetBusyPointer(true);
        LoadFrmMitu();
        frmMitu *window = frmMitu::Loaded();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isEnabled());
        EXPECT_FALSE(IsBusyPointer());
        // The load takes the command-line file over, leaving CommandFile empty.
        EXPECT_TRUE(CommandFile.isEmpty());
        EXPECT_EQ(window->picBuzai->isVisible(), c.paneShown);
        EXPECT_EQ(!messages.isEmpty(), c.message) << messages.join('|').toStdString();
        const QList<frmDoc *> docs = documents(window);
        ASSERT_EQ(docs.size(), c.documents);
        if (c.documents == 1) {
            const MituSlot &m = MituSlots(docs.first()->slot());
            EXPECT_EQ(m.FilePath, path);
            EXPECT_EQ(trimmed(m.Atena), QStringLiteral("田中工業"));
            EXPECT_EQ(docs.first()->windowTitle(), QStringLiteral("a.qvk"));
        } else {
            // A failed open leaves no working database behind.
            EXPECT_EQ(workingDatabases(), databasesBefore);
        }
        // Each case cleans up to the start menu so the next starts with no window loaded.
        routeBoxesAndDialogs();
        closeEverything();
    }
}

// A start file that cannot be opened leaves the window without documents, and with the commands
// of a window without documents: nothing to save, calculate, preview or print.
TEST_F(EstimateClosing, AStartFileThatFailsLeavesTheDocumentCommandsOff)
{
    const struct {
        const char *name;
        // A null bytes pointer means nothing is written, and the path exists nowhere because each
        // case uses its own name.
        const char *bytes;   // none: the file is missing
    } cases[] = {
        {"missing.qvk", nullptr},
        {"broken.qvk", "not a file of this program"},
        {"broken.qvp", "not a file of this program"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = MituPath + QString::fromLatin1(c.name);
        if (c.bytes)
            writeFile(path, c.bytes);
        int messages = 0;
        setMsgBoxHook([&](const MsgBoxCall &) {
            ++messages;
            return int(Vb::OK);
        });
        CommandFile = path;
        LoadFrmMitu();
        frmMitu *window = frmMitu::Loaded();
        ASSERT_NE(window, nullptr);
        // At least one message, without fixing how many, since missing and damaged files may word
        // their failure differently.
        EXPECT_GE(messages, 1);
        ASSERT_TRUE(documents(window).isEmpty());
        grabForReview(window, QStringLiteral("frmMituFailedStart-") + QString::fromLatin1(c.name));
        for (const char *name : {"mnuFileSave", "mnuFileSaveAs", "mnuFileAll", "mnuFileClose", "mnuFilePrintPreview",
                                 "mnuFilePrint", "mnuComp"})
            EXPECT_FALSE(window->menuItem(QString::fromLatin1(name))->isEnabled()) << name;
        // Each named tool button must exist; a null button fails the case before isEnabled is
        // called on it.
        for (const char *key : {"Save", "Goukei", "Nebiki", "Syouhizei", "Syokeihi", "Kakari", "Comp", "Preview", "Print"}) {
            QAction *button = window->toolButton(QString::fromLatin1(key));
            ASSERT_NE(button, nullptr) << key;
            EXPECT_FALSE(button->isEnabled()) << key;
        }
        // 新規 still works, and brings the commands back.
        window->menuItem(QStringLiteral("mnuFileNewMitu"))->trigger();
        // The new estimate is the only document, and its arrival turns the save and total commands
        // back on.
        EXPECT_EQ(documents(window).size(), 1);
        EXPECT_TRUE(window->toolButton(QStringLiteral("Save"))->isEnabled());
        EXPECT_TRUE(window->toolButton(QStringLiteral("Goukei"))->isEnabled());
        routeBoxesAndDialogs();
        closeEverything();
    }
}

// `tamaro <folder>/B5明細横.qvp`: the detail form opens in its designer as from 印刷形式を開く.
TEST_F(EstimateClosing, APrintFormOnTheCommandLineOpensInTheDesigner)
{
    // The form is read from PrnPath; the test does not write it, so it must already be there.
    const QString path = PrnPath + QStringLiteral("B5明細横.qvp");
    CommandFile = path;
    LoadFrmMitu();
    frmMitu *window = frmMitu::Loaded();
    ASSERT_NE(window, nullptr);
    frmPrnForm *designer = window->activePrnForm();
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->windowTitle(), QStringLiteral("B5明細横.qvp"));
    EXPECT_EQ(designer->form().FilePath, path);
    // The designer opens the form at a zoom of 75.
    EXPECT_EQ(designer->form().Zoom, 75);
    EXPECT_TRUE(window->mnuForm->isEnabled());
    closeEverything();
}

TEST_F(EstimateClosing, TheWorkingDatabaseStaysUntilTheStartMenuEnds)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    // One working database exists per open estimate, and it outlives both the document's close and
    // the window's exit.
    ASSERT_EQ(workingDatabases().size(), 1);
    window->menuItem(QStringLiteral("mnuFileClose"))->trigger();
    EXPECT_EQ(workingDatabases().size(), 1);
    window->menuItem(QStringLiteral("mnufileExit"))->trigger();
    // Deferred deletes are flushed so that frmMitu::Loaded() reflects the window's exit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frmMitu::Loaded(), nullptr);
    EXPECT_EQ(workingDatabases().size(), 1);
    frmMenu *menu = frmMenu::Loaded();
    ASSERT_NE(menu, nullptr);
    // Only the start menu's end button ends the program, and only then are the working databases
    // removed.
    menu->cmdEnd->click();
    EXPECT_TRUE(ProgramEnding);
    EXPECT_TRUE(workingDatabases().isEmpty());
}

// ---- The save question ------------------------------------------------------------------------------------

TEST_F(EstimateClosing, TheSaveQuestionOfAChangedUntitledEstimate)
{
    enum class Close { Document, MainWindow };
    // Test-local codes for the file dialog's reply, not Vb values.
    const int Choose = 1, Cancel = 0;
    const struct {
        const char *name;
        Close close;
        // A blank addressee makes the close ask about filling it in first, which the hook always
        // answers Yes.
        bool atena;                  // an addressee is filled in
        std::vector<int> answers;    // to the save question, in turn
        std::vector<int> dialogs;    // the save dialog: a file chosen or cancelled, in turn
        int questions;
        bool documentStays;
        bool mainStays;
        bool saved;
    } cases[] = {
        {"yes, dialog cancelled", Close::Document, true, {Vb::Yes}, {Cancel}, 1, true, true, false},
        // Closing with the main window the question comes again until it is answered otherwise.
        {"yes, dialog cancelled, with the main window", Close::MainWindow, true, {Vb::Yes, Vb::No}, {Cancel}, 2, false,
         false, false},
        {"yes, saved", Close::Document, true, {Vb::Yes}, {Choose}, 1, false, true, true},
        {"yes, saved, with the main window", Close::MainWindow, true, {Vb::Yes}, {Choose}, 1, false, false, true},
        {"no", Close::Document, true, {Vb::No}, {}, 1, false, true, false},
        {"no, with the main window", Close::MainWindow, true, {Vb::No}, {}, 1, false, false, false},
        {"cancel", Close::Document, true, {Vb::Cancel}, {}, 1, true, true, false},
        // One Cancel stops the whole close of the main window.
        {"cancel, with the main window", Close::MainWindow, true, {Vb::Cancel}, {}, 1, true, true, false},
        // Yes to filling in the addressee first counts as Cancel.
        {"yes, addressee first", Close::Document, false, {Vb::Yes}, {}, 1, true, true, false},
        {"yes, addressee first, with the main window", Close::MainWindow, false, {Vb::Yes}, {}, 1, true, true, false},
    };
    // Removed at the start of each case, so QFile::exists at 383 reflects this case's save alone.
    const QString savedPath = MituPath + QStringLiteral("A.qvk");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(savedPath);
        frmMitu *window = openFromMenu();
        ASSERT_NE(window, nullptr);
        frmDoc *doc = changeActive(window, c.atena ? QStringLiteral("田中工業") : QString());
        ASSERT_NE(doc, nullptr);
        const int16_t slot = doc->slot();
        doc->sstMitu->setCurrentIndex(1);

        std::deque<int> answers(c.answers.begin(), c.answers.end());
        std::deque<int> dialogs(c.dialogs.begin(), c.dialogs.end());
        int questions = 0;
        setMsgBoxHook([&](const MsgBoxCall &call) {
            // The addressee question is always answered Yes; every other box must be the save
            // question of 見積1.qvk with Yes, No and Cancel.
            if (call.prompt == AtenaQuestionBox().prompt)
                return Vb::Yes;
            EXPECT_EQ(call.prompt, QStringLiteral("見積1.qvk") + SaveQuestionEnd);
            EXPECT_EQ(call.buttons, Vb::YesNoCancel | Vb::Question);
            ++questions;
            // A question beyond the case's answers fails and is answered Cancel, so the close
            // stops rather than running on.
            if (answers.empty()) {
                ADD_FAILURE() << "asked once more than expected";
                return Vb::Cancel;
            }
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        setCommonDialogHook([&](const CommonDialogRequest &) {
            if (dialogs.empty()) {
                ADD_FAILURE() << "unexpected file dialog";
                return CommonDialogReply::cancel();
            }
            const int reply = dialogs.front();
            dialogs.pop_front();
            // Choose saves to savedPath; any other value cancels the dialog.
            return reply == Choose ? CommonDialogReply::choose(savedPath) : CommonDialogReply::cancel();
        });

        if (c.close == Close::Document)
            window->menuItem(QStringLiteral("mnuFileClose"))->trigger();
        else
            window->menuItem(QStringLiteral("mnufileExit"))->trigger();
        // Flushes deferred deletes so frmMitu::Loaded() and frmMenu::Loaded() show the outcome of
        // the close.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(questions, c.questions);
        // Every planned answer and dialog reply must have been used, so a case cannot pass by
        // asking less than it should.
        EXPECT_TRUE(answers.empty());
        EXPECT_TRUE(dialogs.empty());
        EXPECT_EQ(frmMitu::Loaded() != nullptr, c.mainStays);
        EXPECT_EQ(frmMenu::Loaded() != nullptr, !c.mainStays);   // back to the start menu
        EXPECT_FALSE(AppEnding);
        EXPECT_FALSE(IsBusyPointer());
        EXPECT_EQ(MituSlots(slot).FreeFlg == 0, c.documentStays);
        EXPECT_EQ(QFile::exists(savedPath), c.saved);
        if (c.saved) {
            EXPECT_EQ(atenaInFile(savedPath), QStringLiteral("田中工業"));
        }
        // A document that stays is still the only one and still changed.
        if (c.documentStays) {
            ASSERT_NE(frmMitu::Loaded(), nullptr);
            ASSERT_EQ(documents(window).size(), 1);
            EXPECT_EQ(MituSlots(slot).SaveFlg, 0);
            // Going to fill in the addressee shows the cover.
            EXPECT_EQ(doc->sstMitu->currentIndex(), c.atena ? 1 : 0);
        }
        routeBoxesAndDialogs();
        closeEverything();
    }
}

// ---- The session's end -------------------------------------------------------------------------------------

TEST_F(EstimateClosing, AtTheSessionsEndChangedEstimatesLeaveTheirBackupCopyWithoutAQuestion)
{
    // Both ways of being closed from outside the program must behave alike.
    for (const CloseReason reason : {CloseReason::SessionEnd, CloseReason::Terminated}) {
        SCOPED_TRACE(int(reason));
        // The estimate folder is emptied so backups from the earlier reason cannot satisfy this
        // one's checks.
        for (const QString &name : QDir(MituPath).entryList(QDir::Files))
            QFile::remove(MituPath + name);
        // Reset because the previous iteration ended the program.
        ProgramEnding = false;
        frmMitu *window = openFromMenu();
        ASSERT_NE(window, nullptr);
        // 見積1: saved as A.qvk, then changed. 見積2: untitled and changed. 見積3: unchanged.
        changeActive(window, QStringLiteral("田中工業"));
        // The first estimate is saved as A.qvk with 田中工業 and then changed again; each Ctrl+N makes
        // the new estimate active, so the next change lands on it and the third stays unchanged.
        saveActiveAs(window, QStringLiteral("A.qvk"));
        changeActive(window, QStringLiteral("後の宛名"));
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
        changeActive(window, QStringLiteral("新しい宛名"));
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(documents(window).size(), 3);

        // No question may be asked: the fixture's hook fails any.
        CloseReasons::close(window, reason);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(frmMitu::Loaded(), nullptr);
        EXPECT_TRUE(ProgramEnding);                 // the program ends, no start menu
        EXPECT_EQ(frmMenu::Loaded(), nullptr);
        // A changed estimate's backup takes its file or title name with the .@vk extension; the
        // saved A.qvk keeps the saved addressee, and the unchanged 見積3 leaves no backup.
        EXPECT_EQ(atenaInFile(MituPath + QStringLiteral("A.@vk")), QStringLiteral("後の宛名"));
        EXPECT_EQ(atenaInFile(MituPath + QStringLiteral("A.qvk")), QStringLiteral("田中工業"));
        EXPECT_EQ(atenaInFile(MituPath + QStringLiteral("見積2.@vk")), QStringLiteral("新しい宛名"));
        EXPECT_FALSE(QFile::exists(MituPath + QStringLiteral("見積3.@vk")));
        closeEverything();
    }
}

// ---- What a closed document leaves behind ---------------------------------------------------------------

TEST_F(EstimateClosing, AClosedEstimateFreesItsSlotAndKeepsTheUsersColumnWidths)
{
    // Index 3 serves both as the column number for ColNoToGridCol and as the index into
    // Kankyo.ColWidth.
    const int16_t nameColumn = 3;   // 名称
    for (const bool fitted : {false, true}) {
        SCOPED_TRACE(fitted);
        Kankyo.HabaFit = fitted;
        // The settings are written first and their bytes kept, so the fitted case can show the
        // close rewrote nothing.
        SaveKankyo();
        const QString settingsFile = StandPath + KankyoFileName;
        const QByteArray settingsBefore = readFile(settingsFile);
        ASSERT_FALSE(settingsBefore.isEmpty());
        frmMitu *window = openFromMenu();
        ASSERT_NE(window, nullptr);
        frmDoc *doc = window->activeDoc();
        ASSERT_NE(doc, nullptr);
        const int16_t slot = doc->slot();
        const QString workingDb = MituSlots(slot).MituDbPath;
        // The user widens the name column.
        doc->tdbgrdMitu->column(ColNoToGridCol(nameColumn)).setWidth(4230);

        window->menuItem(QStringLiteral("mnuFileClose"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_TRUE(documents(window).isEmpty());
        EXPECT_EQ(MituSlots(slot).FreeFlg, -1);
        EXPECT_FALSE(MituSlots(slot).MituDb.isOpen());
        EXPECT_FALSE(MituSlots(slot).MituRs[0].isOpen());
        EXPECT_EQ(frmDocs(slot).window, nullptr);
        EXPECT_EQ(ActiveMituNo, 0);
        // The working database file is kept after the close; it goes only when the program ends.
        EXPECT_TRUE(QFile::exists(workingDb));   // until the program ends
        // With HabaFit on, the settings file must match byte for byte; without it, a reload must
        // give the widened name column.
        if (fitted) {
            EXPECT_EQ(readFile(settingsFile), settingsBefore);
        } else {
            LoadKankyo();
            EXPECT_EQ(Kankyo.ColWidth[nameColumn], 4230.0f);
        }
        closeEverything();
        // BuzaiPath is set back to the default file under StandPath before the next case opens a
        // window.
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
    }
}

// ---- The window menu -----------------------------------------------------------------------------------------

class WindowMenu : public MituCloseTest {
protected:
    // openFromMenu gives one estimate and each Ctrl+N adds one, for three children; null only when
    // the window did not open.
    frmMitu *openThree()
    {
        frmMitu *window = openFromMenu();
        if (!window)
            return nullptr;
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(window->mdiArea->subWindowList().size(), 3);
        return window;
    }
    // The children's frames in the order subWindowList returns them.
    static QList<QRect> childPlaces(frmMitu *window)
    {
        QList<QRect> places;
        for (QMdiSubWindow *child : window->mdiArea->subWindowList())
            places << child->geometry();
        return places;
    }
};

TEST_F(WindowMenu, TilingFillsTheAreaWithoutOverlap)
{
    const struct {
        const char *item;
        bool stacked;   // one above the other; else side by side
    } cases[] = {
        {"mnuWinTileHorizontal", true},
        {"mnuWinTileVertical", false},
    };
    frmMitu *window = openThree();
    ASSERT_NE(window, nullptr);
    // Viewport coordinates start at 0, which the child geometries share.
    const QRect area = window->mdiArea->viewport()->rect();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        window->menuItem(QString::fromLatin1(c.item))->trigger();
        QList<QRect> places = childPlaces(window);
        ASSERT_EQ(places.size(), 3);
        // Sorted along the tiling direction so each child can be checked against the end of the
        // one before.
        std::sort(places.begin(), places.end(), [&](const QRect &a, const QRect &b) {
            return c.stacked ? a.top() < b.top() : a.left() < b.left();
        });
        // next is the first pixel after the previous child, so any gap or overlap fails; with a
        // height of 600 the children stand at 0–199, 200–399 and 400–599, and next ends at 600.
        int next = 0;
        for (const QRect &place : places) {
            if (c.stacked) {
                EXPECT_EQ(place.left(), 0);
                EXPECT_EQ(place.width(), area.width());
                EXPECT_EQ(place.top(), next);
                next = place.bottom() + 1;
            } else {
                EXPECT_EQ(place.top(), 0);
                EXPECT_EQ(place.height(), area.height());
                EXPECT_EQ(place.left(), next);
                next = place.right() + 1;
            }
        }
        EXPECT_EQ(next, c.stacked ? area.height() : area.width());
        grabForReview(window, QStringLiteral("frmMitu-") + QString::fromLatin1(c.item));
    }
}

TEST_F(WindowMenu, CascadeStepsEachChildDownAndRight)
{
    frmMitu *window = openThree();
    ASSERT_NE(window, nullptr);
    window->menuItem(QStringLiteral("mnuWinCascade"))->trigger();
    QList<QRect> places = childPlaces(window);
    ASSERT_EQ(places.size(), 3);
    std::sort(places.begin(), places.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
    // The step from the first child to the second must be down and right, and the second step must
    // equal the first.
    const QPoint step = places[1].topLeft() - places[0].topLeft();
    EXPECT_GT(step.x(), 0);
    EXPECT_GT(step.y(), 0);
    EXPECT_EQ(places[2].topLeft() - places[1].topLeft(), step);
    // No child may stay maximised after a cascade.
    for (QMdiSubWindow *child : window->mdiArea->subWindowList())
        EXPECT_FALSE(child->isMaximized());
}

TEST_F(WindowMenu, ArrangingIconsLinesTheMinimisedChildrenUpAlongTheBottom)
{
    frmMitu *window = openThree();
    ASSERT_NE(window, nullptr);
    // Out of the maximised state first, then each child minimised and its icon dragged away.
    window->menuItem(QStringLiteral("mnuWinCascade"))->trigger();
    const QList<QMdiSubWindow *> children = window->mdiArea->subWindowList();
    for (int i = 0; i < children.size(); ++i) {
        children[i]->showMinimized();
        // Icons are scattered before the arrangement: child i goes to (40i + 17, 25i + 9), so
        // child 2 to (97, 59).
        children[i]->move(40 * i + 17, 25 * i + 9);
    }
    // Afterwards each icon sits on the viewport's bottom edge and the icons touch left to right
    // from 0.
    window->menuItem(QStringLiteral("mnuWinArrangelcons"))->trigger();
    const int bottom = window->mdiArea->viewport()->rect().bottom();
    QList<QRect> places = childPlaces(window);
    std::sort(places.begin(), places.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    int next = 0;
    for (const QRect &place : places) {
        EXPECT_EQ(place.bottom(), bottom);
        EXPECT_EQ(place.left(), next);
        next = place.right() + 1;
    }
}

TEST_F(WindowMenu, ListsTheOpenChildrenWithTheActiveOneChecked)
{
    frmMitu *window = openThree();
    ASSERT_NE(window, nullptr);
    auto listed = [&] {
        QStringList entries;
        // The list is read with the menu shown; each read is followed by hide().
        window->mnuWin->popup(QPoint(0, 0));
        const QList<QAction *> items = window->mnuWin->actions();
        // The first four actions are skipped and separators left out, leaving only the window
        // entries, each marked "* " when checked.
        for (QAction *item : items.mid(4))
            if (!item->isSeparator())
                entries << (item->isChecked() ? QStringLiteral("* ") : QStringLiteral("  ")) + item->text();
        return entries;
    };
    // The child opened last, 見積3, is the active one.
    EXPECT_EQ(listed(), (QStringList{"  &1 見積1.qvk", "  &2 見積2.qvk", "* &3 見積3.qvk"}));
    // Choosing an entry activates its child.
    window->mnuWin->actions().at(5)->trigger();
    window->mnuWin->hide();
    EXPECT_EQ(window->activeDoc()->windowTitle(), QStringLiteral("見積1.qvk"));
    EXPECT_EQ(listed(), (QStringList{"* &1 見積1.qvk", "  &2 見積2.qvk", "  &3 見積3.qvk"}));
    window->mnuWin->hide();
    // A closed child leaves the list.
    window->menuItem(QStringLiteral("mnuFileClose"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList left = listed();
    window->mnuWin->hide();
    ASSERT_EQ(left.size(), 2);
    EXPECT_TRUE(left[0].endsWith(QStringLiteral("見積2.qvk")));
    EXPECT_TRUE(left[1].endsWith(QStringLiteral("見積3.qvk")));
}

} // namespace
