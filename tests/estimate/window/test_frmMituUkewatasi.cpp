// The hand-over commands of the estimate window (受渡しﾃﾞｰﾀ保存, 受渡しﾃﾞｰﾀ読込み) and estimates
// kept in the text form.
#include "MituWindowFixture.h"

#include "estimate/documents/mdlMituFile.h"
#include "estimate/documents/mdlRecentFile.h"
#include "estimate/documents/mdlMituText.h"
#include "estimate/documents/mdlUkewatasi.h"
#include "core/shared/MdlGenral.h"
#include "platform/DbGrid.h"

#include "FileFaults.h"
#include "ReadsRefused.h"

#include <QFile>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <map>

namespace {

// The estimate window loaded as the program loads it; message boxes are recorded and answered
// with `answer`.
class MituWindowTest : public MituOpenWindowFixture {
protected:
    // The fixture is built with Opening::Directly, and every message box goes to answerBox. That
    // lambda reads `answer` when the box appears, so a test can change `answer` between commands
    // without installing a new hook.
    MituWindowTest() : MituOpenWindowFixture(Opening::Directly)
    {
        answerBox = [this](const MsgBoxCall &) { return answer; };
    }

    // Vb::OK by default. Tests that meet a Yes/No question set Vb::Yes or Vb::No here before
    // triggering the command.
    int answer = Vb::OK;
};

// One detail-sheet row to write. `position` must equal the Cnt0 of a row the sheet already has,
// and kazu times tanka is stored as its Kingaku.
struct NamedRow {
    int32_t position;
    const char *name;
    int kazu;
    int tanka;
};

class HandOver : public MituWindowTest {
protected:
    // The open document's slot; every read of the working database in these helpers goes through
    // MituSlots(slot()).
    int16_t slot() const { return doc->slot(); }

    // Material rows at positions of the detail sheet, shown in the grid as the window binds it.
    void fillRows(std::initializer_list<NamedRow> rows)
    {
        // Sheet 0's query is edited in place, never appended to, so only positions the sheet
        // already has can be filled.
        Recordset rs = MituSlots(slot()).MituDb.OpenRecordset(SheetQuery(0));
        for (const NamedRow &row : rows) {
            const int32_t position = row.position;
            // Finds the row by its Cnt0. A position not on the sheet fails the assertion, which
            // returns from this helper at once.
            rs.FindFirst([position](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == position; });
            ASSERT_FALSE(rs.NoMatch()) << position;
            rs.Edit();
            rs.setField(MituFld::Kubun, KubunCode::Buzai);
            rs.setField(MituFld::Name, QString::fromUtf8(row.name));
            rs.setField(MituFld::Kazu, Currency(row.kazu));
            rs.setField(MituFld::Tanka, Currency(row.tanka));
            // Kingaku is computed in int before it becomes a Currency; for example, 10 × 120 gives
            // 1200.
            rs.setField(MituFld::Kingaku, Currency(row.kazu * row.tanka));
            rs.Update();
        }
        // The grid is bound again after the edits so that it shows the records just written.
        doc->BindShownSheet();
    }
    // The detail sheet's rows by position, as the working database holds them.
    std::map<int32_t, QString> namesByPosition() const
    {
        // Keyed by Cnt0 with trimmed names, so two sheets compare equal whatever padding the Name
        // field carries; a repeated Cnt0 keeps the last row read.
        std::map<int32_t, QString> names;
        Recordset rs = MituSlots(slot()).MituDb.OpenRecordset(SheetQuery(0));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            names[RowLong(rs, MituFld::Cnt0)] = RowText(rs, MituFld::Name).trimmed();
        return names;
    }
    QString file(const QString &name, const QByteArray &bytes) const
    {
        // The name is appended directly to MituPath, with no separator added between them.
        const QString path = MituPath + name;
        QFile out(path);
        // EXPECT rather than ASSERT: a file that will not open records a failure, and the path is
        // still returned.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile in(path);
        // A missing or unreadable file gives an empty array, so comparisons with expected bytes
        // fail instead of stopping the test.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // The grid's current row moved down with the arrow key, as the user does.
    void goDown(int rows)
    {
        // The last split view of the grid takes the focus before the key clicks, so goDown(0) only
        // gives the grid focus.
        QTableView *view = doc->tdbgrdMitu->splitView(doc->tdbgrdMitu->splitCount() - 1);
        view->setFocus();
        for (int i = 0; i < rows; ++i)
            QTest::keyClick(view, Qt::Key_Down);
    }
    void showCover()
    {
        // Clicking tab 0 shows the cover, which sets the slot's SheetNo to -1.
        QTest::mouseClick(doc->sstMitu, Qt::LeftButton, {}, doc->sstMitu->tabRect(0).center());
        ASSERT_EQ(MituSlots(slot()).SheetNo, -1);
    }
    // Every dialog is answered with the path; the requests are kept.
    void answerDialogs(const QString &path)
    {
        // Replaces any earlier hook. Every dialog, whatever its mode, is answered with the same
        // path.
        setCommonDialogHook([this, path](const CommonDialogRequest &request) {
            requests << request;
            return CommonDialogReply::choose(path);
        });
    }
    QList<CommonDialogRequest> requests;
};

// Builds the row ParseUkewatasi should give for a row that fillRows wrote with the same name,
// quantity and price.
UkewatasiRow handOverRow(const char *name, int kazu, int tanka)
{
    UkewatasiRow row;
    row.Kubun = KubunCode::Buzai;
    row.Name = QString::fromUtf8(name);
    row.Kazu = Currency(kazu);
    row.Tanka = Currency(tanka);
    row.Kingaku = Currency(kazu * tanka);
    return row;
}

TEST_F(HandOver, SaveWritesTheShownSheetUpToItsLastFilledRow)
{
    // Positions 1 and 3 are filled and position 2 stays empty, so the file must hold three rows,
    // ending at the last filled one.
    fillRows({{1, "VVF 2.0-2C", 10, 120}, {3, "スイッチ", 2, 450}});
    answerDialogs(MituPath + QStringLiteral("mine.ukw"));

    window->menuItem(QStringLiteral("mnuEditOut"))->trigger();

    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].mode, CommonDialogRequest::Mode::Save);
    // The save dialog proposes a name ending in .ukw for the unsaved estimate, not the chosen
    // path.
    EXPECT_EQ(requests[0].fileName, QStringLiteral("見積1.ukw"));
    std::vector<UkewatasiRow> rows;
    ASSERT_EQ(ParseUkewatasi(bytesOf(MituPath + QStringLiteral("mine.ukw")), rows), UkewatasiResult::Read);
    ASSERT_EQ(rows.size(), 3u);   // the blank row between them goes too
    EXPECT_EQ(rows[0], handOverRow("VVF 2.0-2C", 10, 120));
    EXPECT_EQ(rows[1].Kubun, KubunCode::Blank);
    EXPECT_EQ(rows[2], handOverRow("スイッチ", 2, 450));
    EXPECT_TRUE(boxes.isEmpty());
    // SaveFlg keeps -1, the value it has before the estimate is changed (compare 0 after a read
    // below).
    EXPECT_EQ(MituSlots(slot()).SaveFlg, -1);   // writing a hand-over file changes nothing
}

// "old" is not a hand-over file. After Vb::No the file still holds those bytes; after Vb::Yes it
// parses as a hand-over file.
TEST_F(HandOver, AnExistingFileIsReplacedOnlyAfterYes)
{
    fillRows({{1, "VVF 2.0-2C", 10, 120}});
    const QString path = file(QStringLiteral("old.ukw"), QByteArrayLiteral("old"));
    answerDialogs(path);
    struct Case {
        int answer;
        bool replaced;
    } const cases[] = {{Vb::No, false}, {Vb::Yes, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        // Cleared for each case, so the count of one box belongs to this command alone.
        boxes.clear();
        answer = c.answer;

        window->menuItem(QStringLiteral("mnuEditOut"))->trigger();

        ASSERT_EQ(boxes.size(), 1);
        // The prompt's lines are separated by \r, with the path on the first line.
        EXPECT_EQ(boxes[0].prompt, path + QStringLiteral("\rこのファイルはすでに存在します。\r\r上書きしますか ？\r"));
        EXPECT_EQ(boxes[0].buttons, Vb::Question + Vb::YesNo);
        EXPECT_EQ(boxes[0].title, QStringLiteral("名前を付けて見積ファイルの保存"));
        std::vector<UkewatasiRow> rows;
        EXPECT_EQ(ParseUkewatasi(bytesOf(path), rows) == UkewatasiResult::Read, c.replaced);
        EXPECT_EQ(bytesOf(path) == QByteArrayLiteral("old"), !c.replaced);
    }
}

TEST_F(HandOver, ReadInsertsTheRowsAtTheCurrentRowAndMarksTheEstimateChanged)
{
    // Three filled rows; moving down twice makes position 3 the current row, which the ASSERT
    // confirms before the read.
    fillRows({{1, "one", 1, 10}, {2, "two", 1, 20}, {3, "three", 1, 30}});
    const QString path = file(QStringLiteral("in.ukw"),
                              UkewatasiBytes({handOverRow("VVF 2.0-2C", 10, 120), handOverRow("スイッチ", 2, 450)}));
    answerDialogs(path);
    goDown(2);
    ASSERT_EQ(doc->tdbgrdMitu->columnValue(u"Cnt0").toInt(), 3);
    ASSERT_EQ(MituSlots(slot()).SaveFlg, -1);

    // The two rows of the file are inserted before the current row, so "three" moves from position
    // 3 to 5.
    window->menuItem(QStringLiteral("mnuEditIn"))->trigger();

    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].mode, CommonDialogRequest::Mode::Open);
    EXPECT_EQ(requests[0].title, QStringLiteral("受渡しファイル追加"));
    // The open dialog proposes no file name.
    EXPECT_TRUE(requests[0].fileName.isEmpty());
    std::map<int32_t, QString> names = namesByPosition();
    EXPECT_EQ(names[1], QStringLiteral("one"));
    EXPECT_EQ(names[2], QStringLiteral("two"));
    EXPECT_EQ(names[3], QStringLiteral("VVF 2.0-2C"));
    EXPECT_EQ(names[4], QStringLiteral("スイッチ"));
    EXPECT_EQ(names[5], QStringLiteral("three"));
    // After the read SaveFlg is 0, where it was -1 before.
    EXPECT_EQ(MituSlots(slot()).SaveFlg, 0);
    // The grid shows the new rows, on the row it was on, its marquee back to the cell.
    EXPECT_EQ(doc->tdbgrdMitu->columnValue(u"Name").toString().trimmed(), QStringLiteral("VVF 2.0-2C"));
    // The grid's Genka shows the row's price and its Yosan shows 10 × 120 = 1200.
    EXPECT_EQ(doc->tdbgrdMitu->columnValue(u"Genka").toCurrency(), Currency(120));
    EXPECT_EQ(doc->tdbgrdMitu->columnValue(u"Yosan").toCurrency(), Currency(1200));
    EXPECT_EQ(doc->tdbgrdMitu->marqueeStyle(), 6);
    // The slot's first recordset counts as many rows as the database holds, so it sees the
    // inserted rows too.
    EXPECT_EQ(MituSlots(slot()).MituRs[0].RecordCount(), int(names.size()));
    EXPECT_TRUE(boxes.isEmpty());
    grabForReview(window, QStringLiteral("frmMitu_ukewatasi_inserted"));
}

TEST_F(HandOver, AFileThatIsNoHandOverFileIsRefusedAndTheEstimateStays)
{
    fillRows({{1, "one", 1, 10}});
    answerDialogs(file(QStringLiteral("wrong.ukw"), QByteArrayLiteral("not a hand-over file")));
    const std::map<int32_t, QString> before = namesByPosition();
    // goDown(0) only gives the grid the focus.
    goDown(0);   // the grid has the focus: the command is enabled

    window->menuItem(QStringLiteral("mnuEditIn"))->trigger();

    ASSERT_EQ(requests.size(), 1);
    // Exactly one box, carrying the message for UkewatasiResult::NotUkewatasi.
    EXPECT_EQ(prompts(), QStringList{UkewatasiMessage(UkewatasiResult::NotUkewatasi)});
    EXPECT_EQ(namesByPosition(), before);
    EXPECT_EQ(MituSlots(slot()).SaveFlg, -1);
}

// 受渡しﾃﾞｰﾀ保存 while the engine refuses reads of the estimate, as after a write the disk
// refused: the save asks once, under every answer, and writes the whole file or none. Over an
// earlier file (はい to the overwrite question) that file stays byte for byte; to a new name
// nothing is left. 再試行 once room was freed writes what a save on a well disk writes.
TEST_F(HandOver, ASaveWhoseReadsAreRefusedAsksOnceAndWritesTheWholeFileOrNone)
{
    // A save with no refusal first gives the reference bytes `clean`, three rows long. The file is
    // then removed so it is not among the files listed later.
    fillRows({{1, "VVF 2.0-2C", 10, 120}, {3, "スイッチ", 2, 450}});
    const QString cleanPath = MituPath + QStringLiteral("clean.ukw");
    answerDialogs(cleanPath);
    window->menuItem(QStringLiteral("mnuEditOut"))->trigger();
    const QByteArray clean = bytesOf(cleanPath);
    std::vector<UkewatasiRow> cleanRows;
    ASSERT_EQ(ParseUkewatasi(clean, cleanRows), UkewatasiResult::Read);
    ASSERT_EQ(cleanRows.size(), 3u);
    ASSERT_TRUE(boxes.isEmpty()) << FirstLinesOf(boxes);
    ASSERT_TRUE(QFile::remove(cleanPath));

    // The earlier file is a valid one-row hand-over file, so keeping it byte for byte can be told
    // apart from a fresh write.
    const QByteArray earlier = UkewatasiBytes({handOverRow("earlier", 1, 1)});
    // Each answer to a refusal is tried both over an existing file and to a name not yet on disk.
    for (const bool overAnEarlierFile : {true, false}) {
        for (const AnswerToARefusal &a : EveryAnswerToARefusal) {
            SCOPED_TRACE(std::string(overAnEarlierFile ? "over an earlier file, " : "to a new name, ") + a.what);
            const QString path = MituPath + QStringLiteral("out.ukw");
            QFile::remove(path);
            if (overAnEarlierFile)
                file(QStringLiteral("out.ukw"), earlier);
            answerDialogs(path);
            // Hidden files are listed too, so a temporary file left in the folder changes the
            // list.
            const auto filesNow = [] { return QDir(MituPath).entryList(QDir::Files | QDir::Hidden); };
            QStringList expectedFiles = filesNow();
            // Only 再試行 to a new name may add a file, and that file is out.ukw itself.
            if (!overAnEarlierFile && a.answer == Vb::Retry)
                expectedFiles << QStringLiteral("out.ukw");
            expectedFiles.sort();
            ReadsRefused refused;
            // If the refusal cannot be armed, the test stops here.
            ASSERT_TRUE(refused.arm(MituSlots(slot()).MituDb, QStringLiteral("Mitu")));
            boxes.clear();
            int questions = 0;
            // The overwrite question, the only Yes/No box, is counted and answered Yes. Any other
            // box is taken as the refusal, and for answers with roomAtAnswer the reads are allowed
            // again before the answer is returned.
            answerBox = [&](const MsgBoxCall &call) {
                if (call.buttons == Vb::Question + Vb::YesNo) {
                    ++questions;
                    return int(Vb::Yes);
                }
                if (a.roomAtAnswer)
                    refused.lift();
                return a.answer;
            };

            window->menuItem(QStringLiteral("mnuEditOut"))->trigger();
            // Lifted again whatever happened, so the next case and the checks below read the
            // database normally; answerBox is also reset.
            refused.lift();
            answerBox = {};

            // The overwrite question appears only when out.ukw existed before the save.
            EXPECT_EQ(questions, overAnEarlierFile ? 1 : 0);
            // Besides that question, exactly one box: the save asks once whatever the answer.
            EXPECT_EQ(boxes.size() - questions, 1) << FirstLinesOf(boxes);
            // No temporary file stays beside it either.
            EXPECT_EQ(filesNow(), expectedFiles);
            // 再試行 gives the reference bytes. Any other answer over an earlier file leaves that
            // file as it was; to a new name, the file list above already shows nothing was
            // written.
            if (a.answer == Vb::Retry || overAnEarlierFile) {
                const QByteArray expected = a.answer == Vb::Retry ? clean : earlier;
                EXPECT_EQ(bytesOf(path).size(), expected.size());
                EXPECT_TRUE(bytesOf(path) == expected);
            }
            EXPECT_EQ(MituSlots(slot()).SaveFlg, -1);
        }
    }
}

// The commands need an estimate showing a sheet: on the cover, or with no estimate open, they
// do nothing at all; a cancelled dialog does nothing either.
enum class Where { Cover, NoEstimate, CancelledDialog };

// Each command is combined with each place where it must do nothing, giving six cases.
class HandOverDoesNothing : public HandOver,
                            public ::testing::WithParamInterface<std::tuple<MituCommand, Where>> {};

TEST_P(HandOverDoesNothing, NoFileNoRowNoChange)
{
    const auto [command, where] = GetParam();
    fillRows({{1, "one", 1, 10}});
    // A hand-over file is present so the check below can show that no other .ukw file appears and
    // this one stays.
    const QString existing = file(QStringLiteral("in.ukw"), UkewatasiBytes({handOverRow("VVF", 1, 1)}));
    const std::map<int32_t, QString> before = namesByPosition();
    int dialogs = 0;
    switch (where) {
    case Where::Cover:
        showCover();
        break;
    case Where::NoEstimate:
        // Closing the document's parent and then delivering DeferredDelete events deletes the
        // document before documents() is checked.
        doc->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(documents().isEmpty());
        break;
    case Where::CancelledDialog:
        setCommonDialogHook([&](const CommonDialogRequest &) {
            ++dialogs;
            return CommonDialogReply::cancel();
        });
        break;
    }

    // The command is dispatched directly, without a menu item.
    window->Dispatch(command);

    // Only the cancelled-dialog case opens a dialog, exactly once.
    EXPECT_EQ(dialogs, where == Where::CancelledDialog ? 1 : 0);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(QDir(MituPath).entryList({QStringLiteral("*.ukw")}, QDir::Files), QStringList{GetFileName(existing)});
    // With no estimate the document is gone, so its rows and SaveFlg are not read.
    if (where != Where::NoEstimate) {
        EXPECT_EQ(namesByPosition(), before);
        EXPECT_EQ(MituSlots(slot()).SaveFlg, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, HandOverDoesNothing,
                         ::testing::Combine(::testing::Values(MituCommand::EditOut, MituCommand::EditIn),
                                            ::testing::Values(Where::Cover, Where::NoEstimate, Where::CancelledDialog)));

// ---- The text form ----------------------------------------------------------------------------------

class TextForm : public MituWindowTest {
protected:
    // Unlike handOverRow, no Kubun is set; the text form's rows carry name, quantity, price and
    // amount.
    static MituTextRow textRow(const char *name, int kazu, int tanka)
    {
        MituTextRow row;
        row.Name = QString::fromUtf8(name);
        row.Kazu = Currency(kazu);
        row.Tanka = Currency(tanka);
        row.Kingaku = Currency(kazu * tanka);
        return row;
    }
    QString textFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = MituPath + name;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    // 開く with the dialog answered by the path.
    void openThroughTheMenu(const QString &path)
    {
        // Every dialog is answered with the path before 開く is triggered.
        setCommonDialogHook([path](const CommonDialogRequest &) { return CommonDialogReply::choose(path); });
        window->menuItem(QStringLiteral("mnuFileOpen"))->trigger();
        routeBoxesAndDialogs();
    }
    static std::vector<MituTextRow> rowsOf(const QString &path)
    {
        QFile in(path);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        std::vector<MituTextRow> rows;
        // A file that does not parse as the text form records a failure and gives whatever rows
        // the parse left.
        EXPECT_EQ(ParseMituText(in.readAll(), rows), MituTextResult::Read);
        return rows;
    }
};

TEST_F(TextForm, ATextEstimateOpensKeepsItsFileAndIsSavedAsTextAgain)
{
    const std::vector<MituTextRow> written = {textRow("VVF 2.0-2C", 10, 120), textRow("スイッチ", 2, 450)};
    const QString path = textFile(QStringLiteral("業者.txt"), MituTextBytes(MituTextCaption(), written));

    // The text file is opened beside the fixture's own estimate, so two documents are open
    // afterwards.
    openThroughTheMenu(path);

    ASSERT_TRUE(boxes.isEmpty()) << prompts().join(u'|').toStdString();
    ASSERT_EQ(documents().size(), 2);
    frmDoc *opened = qobject_cast<frmDoc *>(window->activeDoc());
    ASSERT_NE(opened, nullptr);
    const int16_t slot = opened->slot();
    // The window title is the file name, the slot keeps the .txt path, and that path heads the
    // recent-file list.
    EXPECT_EQ(opened->windowTitle(), QStringLiteral("業者.txt"));
    EXPECT_EQ(MituSlots(slot).FilePath, path);
    EXPECT_EQ(MituSlots(slot).SheetNo, 0);
    EXPECT_EQ(opened->tdbgrdMitu->columnValue(u"Name").toString().trimmed(), QStringLiteral("VVF 2.0-2C"));
    EXPECT_EQ(RecentFile(1), path);

    // 保存 writes the text form under the same name, without a dialog.
    ASSERT_TRUE(QFile::remove(path));
    MituSlots(slot).SaveFlg = 0;
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    const std::vector<MituTextRow> saved = rowsOf(path);
    ASSERT_GE(saved.size(), 2u);
    EXPECT_EQ(saved[0].Name, QStringLiteral("VVF 2.0-2C"));
    EXPECT_EQ(saved[1].Name, QStringLiteral("スイッチ"));
    // 2 × 450 = 900.
    EXPECT_EQ(saved[1].Kingaku, Currency(900));
    EXPECT_EQ(MituSlots(slot).SaveFlg, -1);

    // Save As proposes the text form again.
    ASSERT_TRUE(QFile::remove(path));
    QList<CommonDialogRequest> requests;
    // The hook answers with MituPath plus the proposed name, so Save As writes back to the same
    // .txt path.
    setCommonDialogHook([&](const CommonDialogRequest &request) {
        requests << request;
        return CommonDialogReply::choose(MituPath + request.fileName);
    });
    window->menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].fileName, QStringLiteral("業者.txt"));
    // The dialog opens on filter 3 with "txt" as the default extension.
    EXPECT_EQ(requests[0].filterIndex, 3);
    EXPECT_EQ(requests[0].defaultExt, QStringLiteral("txt"));
    EXPECT_EQ(MituSlots(slot).FilePath, path);
    EXPECT_GE(rowsOf(path).size(), 2u);
    EXPECT_TRUE(boxes.isEmpty()) << prompts().join(u'|').toStdString();

    // Renamed by Save As, it is an estimate file from then on.
    const QString renamed = MituPath + QStringLiteral("業者.qvk");
    setCommonDialogHook([&](const CommonDialogRequest &) { return CommonDialogReply::choose(renamed); });
    window->menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();
    EXPECT_EQ(MituSlots(slot).FilePath, renamed);
    EXPECT_EQ(opened->windowTitle(), QStringLiteral("業者.qvk"));
    QFile estimate(renamed);
    ASSERT_TRUE(estimate.open(QIODevice::ReadOnly));
    MituFileData data;
    EXPECT_EQ(ParseMituFile(estimate.readAll(), data), MituFileResult::Read);
}

TEST_F(TextForm, AMalformedTextFileGivesItsMessageAndLeavesNothingBehind)
{
    // Each case appends one defect to a valid one-row text file.
    const QByteArray good = MituTextBytes(MituTextCaption(), {textRow("VVF", 1, 1)});
    struct Case {
        const char *what;
        QByteArray bytes;
    } const cases[] = {
        {"letters in a number field", good + "x\t\t\t\tabc" + QByteArray(20, '\t') + "\r\n"},
        {"an empty line at the end", good + "\r\n"},
        {"a line of too few fields", good + "a\tb\tc\r\n"},
    };
    // The working databases before the first case must be the same after each refused open.
    const QStringList databasesBefore = workingDatabases();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        const QString path = textFile(QStringLiteral("bad.txt"), c.bytes);

        openThroughTheMenu(path);

        EXPECT_EQ(prompts(), QStringList{MituTextFormatMessage()});
        // The refused open leaves one document, one estimate, no recent file and an empty Memo
        // panel.
        EXPECT_EQ(documents().size(), 1);
        EXPECT_EQ(GetMituCount(), 1);
        EXPECT_EQ(workingDatabases(), databasesBefore);
        EXPECT_TRUE(RecentFiles().isEmpty());
        EXPECT_TRUE(window->panelText(QStringLiteral("Memo")).isEmpty());
    }
}

} // namespace
