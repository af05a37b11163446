// The material window's row commands when the master cannot be written part-way: a file-size
// limit on the process (the engine's failed write, box 57 with 再試行/無視/中止; "room freed" =
// the limit lifted before the answer) or a full file system (box 61, OK). A small page cache
// makes the engine write while the command runs. Whatever the answer, the list ends as a clean
// run leaves it or as it was: its Codes run 1..N, each once, and its rows are all there or all
// changed, in the file and in the grid.
#include "masters/window/frmBuzai.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "core/shared/WholeAttempt.h"
#include "masters/BuzaiQueries.h"
#include "masters/window/clsBuzai.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/Clipboard.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/RecordsetModel.h"

#include "FileFaults.h"
#include "TestSupport.h"
#include "WindowTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr int Materials = 300;
constexpr int Selected = 25;
// A file-size limit that fails the command's first write (the first page of the master's
// journal), and one that fails it part-way, once the journal holds 15 pages or the engine
// writes a page of the second half of the master.
constexpr rlim_t AtTheFirstWrite = 4096;
constexpr rlim_t PartWay = 64 * 1024;

QString material(int n)
{
    return QStringLiteral("掘削%1").arg(n);
}

QStringList materials(int from, int to)
{
    QStringList names;
    for (int n = from; n <= to; ++n)
        names << material(n);
    return names;
}

// The row commands of the table, each on the first 25 rows of the list.
enum class Command { Delete, Insert, Paste };

const char *commandName(Command c)
{
    static const char *const names[] = {"行削除", "行挿入", "貼り付け"};
    return names[int(c)];
}

// The names of the list, in Code order, after a clean run of the command.
QStringList cleanList(Command c)
{
    QStringList names;
    for (int i = 1; i <= Selected; ++i) {
        if (c == Command::Insert)
            names << QString();
        if (c == Command::Paste)
            names << QStringLiteral("新%1").arg(i);
    }
    return names + materials(c == Command::Delete ? Selected + 1 : 1, Materials);
}

QString pastedText()
{
    QString text;
    for (int i = 1; i <= Selected; ++i)
        text += QStringLiteral("4\t\t新%1\r\n").arg(i);
    return text;
}

// 大科目 › 中科目 › 小科目 with 300 materials 掘削1 … 掘削300.
class RowCommandFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeAllWindows();
        ProgramEnding = false;
        FormParam.clear();
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.push_back(call);
            if (beforeAnswer)
                beforeAnswer();
            return answer;
        });
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        closeAllWindows();
        ProgramEnding = false;
        setMsgBoxHook({});
        QGuiApplication::clipboard()->clear();
    }

    // The master in the folder and the window open on its material list.
    void openWindow(const QString &folder)
    {
        StandPath = folder;
        SetKankyoDefault();
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        makeMaster();
        InstallFrmBuzaiOpeners();
        window = frmBuzai::Load();
        ASSERT_NE(window, nullptr);
        window->StartBuzai();
        grid = window->tdbgrdBuzai;
        for (int level = 2; level <= 4; ++level)
            QTest::mouseClick(window->tbKamoku->widgetForAction(window->levelButton(level)), Qt::LeftButton);
        ASSERT_EQ(window->engine()->NowKubun(), BuzaiKubun::Buzai);
        ASSERT_EQ(listed(), numbered(materials(1, Materials)));
    }
    void makeMaster()
    {
        MakeBuzaiDB(Kankyo.BuzaiPath);
        InTransaction(BuzaiDB, [&] {
            Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
            double parent = 0;
            for (int16_t kubun = BuzaiKubun::Dai; kubun < BuzaiKubun::Buzai; ++kubun) {
                rs.AddNew();
                SetNewBuzai(rs, 1, parent, kubun);
                rs.setField("Name", QStringLiteral("科目%1").arg(kubun));
                parent = rs.field("AutoNo").toDouble();
                rs.Update();
            }
            folder = parent;
            for (int n = 1; n <= Materials; ++n) {
                rs.AddNew();
                SetNewBuzai(rs, n, parent, BuzaiKubun::Buzai);
                rs.setField("Name", material(n));
                rs.setField("Kikaku", QString(40, u'規'));
                rs.Update();
            }
        });
        BuzaiDB.Close();
    }

    // Selects the first 25 rows (the paste: the first row) and runs the command from its menu item.
    void run(Command c)
    {
        const int rows = c == Command::Paste ? 1 : Selected;
        for (int i = 0; i < rows; ++i)
            grid->addSelected(window->engine()->datBuzai()->bookmark(i));
        if (c == Command::Paste)
            QGuiApplication::clipboard()->setText(pastedText());
        window->SetEditIcon(-1);
        QAction *item = c == Command::Delete ? window->mnuEditDelete
                        : c == Command::Insert ? window->mnuEditInsert
                                               : window->mnuEditPaste;
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        QCoreApplication::processEvents();
    }

    // The material list in the file as "Code:Name" in Code order, and every other row under its
    // folder (a delete mark left behind) after them.
    std::string listed() const
    {
        QStringList out;
        for (Recordset rs = OpenKubunSet(BuzaiDB, folder, BuzaiKubun::Buzai); !rs.Eof(); rs.MoveNext())
            out << rs["Code"].toString() + ":" + rs["Name"].toString();
        const int others = BuzaiDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM Buzai WHERE OyaNo = ? AND Kubun <> ?"),
                                          {folder, BuzaiKubun::Buzai})
                               .toInt();
        if (others > 0)
            out << QStringLiteral("+%1 of another level").arg(others);
        return out.join(u' ').toStdString();
    }
    // The same for a list of those names numbered 1..N.
    static std::string numbered(const QStringList &names)
    {
        QStringList out;
        for (qsizetype i = 0; i < names.size(); ++i)
            out << QString::number(i + 1) + ":" + names[i];
        return out.join(u' ').toStdString();
    }

    // Holds the writes of every file failing from that size on; a small page cache makes the
    // engine write while the command runs.
    void limitWrites(std::optional<FileSizeLimit> &limit, rlim_t bytes)
    {
        BuzaiDB.Execute(QStringLiteral("PRAGMA cache_size = 4"));
        limit.emplace(bytes);
    }

    frmBuzai *window = nullptr;
    DbGrid *grid = nullptr;
    double folder = 0;
    std::vector<MsgBoxCall> boxes;
    int answer = Vb::OK;
    std::function<void()> beforeAnswer;
};

} // namespace

TEST_F(RowCommandFaults, AFailedWriteEndsInACleanRunOrTheListAsItWas)
{
    struct Case {
        Command command;
        rlim_t limit;
        int answer;
        bool clean;
    };
    std::vector<Case> cases;
    for (Command c : {Command::Delete, Command::Insert, Command::Paste}) {
        for (rlim_t limit : {AtTheFirstWrite, PartWay}) {
            cases.push_back({c, limit, Vb::Retry, true});
            cases.push_back({c, limit, Vb::Ignore, false});
            cases.push_back({c, limit, Vb::Abort, false});
        }
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(commandName(c.command)) + ", limit " + std::to_string(c.limit) + ", answer "
                     + std::to_string(c.answer));
        closeAllWindows();
        openWindow(testTempDir(QStringLiteral("row-faults")));
        boxes.clear();
        std::optional<FileSizeLimit> limit;
        answer = c.answer;
        beforeAnswer = [&] { limit.reset(); };   // room freed before the answer
        limitWrites(limit, c.limit);
        run(c.command);
        limit.reset();
        BuzaiDB.Execute(QStringLiteral("PRAGMA cache_size = -2000"));

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].prompt.startsWith(QStringLiteral("デバイスにエラーが発生しました。"))) << boxes[0].prompt.toStdString();
        EXPECT_EQ(BuzaiDB.transactionDepth(), 0);
        const QStringList expected = c.clean ? cleanList(c.command) : materials(1, Materials);
        EXPECT_EQ(listed(), numbered(expected));
        EXPECT_EQ(grid->dataSource()->rowCount(), expected.size());
        EXPECT_EQ(grid->selectedCount(), 0);
    }
}

// The master's folder on a small file system that is full: one box "ディスクがいっぱいです。" and
// the list as it was. Needs the right to mount a file system.
TEST_F(RowCommandFaults, AFullDiskLeavesTheListAsItWas)
{
    const QString small = testTempDir(QStringLiteral("row-faults-small"));
    SmallDisk disk(small, 4 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "a small file system cannot be mounted here (it needs the superuser)";
    for (Command c : {Command::Delete, Command::Insert, Command::Paste}) {
        SCOPED_TRACE(commandName(c));
        closeAllWindows();
        QDir(small).removeRecursively();   // its contents: the mount point itself stays
        openWindow(small);
        BuzaiDB.Execute(QStringLiteral("PRAGMA cache_size = 4"));
        QFile filler(small + "filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        boxes.clear();
        answer = Vb::OK;
        beforeAnswer = [&] { QFile::remove(small + "filler"); };
        run(c);
        BuzaiDB.Execute(QStringLiteral("PRAGMA cache_size = -2000"));

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, QStringLiteral("ディスクがいっぱいです。"));
        EXPECT_EQ(BuzaiDB.transactionDepth(), 0);
        EXPECT_EQ(listed(), numbered(materials(1, Materials)));
        EXPECT_EQ(grid->dataSource()->rowCount(), Materials);
    }
    closeAllWindows();
}

// After 行削除 the list is read again and shown from where it was: the first row shown and the
// current row keep their places, so the rows after the deleted ones come up in front of the user.
TEST_F(RowCommandFaults, AfterADeleteTheListIsShownFromWhereItWas)
{
    openWindow(testTempDir(QStringLiteral("row-delete-place")));
    window->resize(900, 600);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->topRow(), 0);
    ASSERT_EQ(grid->row(), 0);
    run(Command::Delete);
    QCoreApplication::processEvents();

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(grid->topRow(), 0);
    EXPECT_EQ(grid->row(), 0);
    EXPECT_EQ(grid->columnValue(u"Name").toString(), material(Selected + 1));
}
