// A CAD parts list opened in the estimate window through its menu: the picker answered through
// its hook, the file through the common dialog's, and the new estimate read from its window.
#include "import/window/RookCsvCommand.h"

#include "import/ImportHooks.h"
#include "import/RookCsv.h"

#include "../estimate/window/MituWindowFixture.h"

#include "platform/SjisCodec.h"
#include "printform/window/frmMoji.h"
#include "printform/frmMojiHooks.h"
#include "printform/window/PrnFormDialogs.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <QFile>

namespace {

// Each test runs against the estimate window opened by the base fixture. The template picker is
// never shown: its hook copies `chosen` into FormParam, so a test steers the import by setting
// `chosen` beforehand. Beeps are counted, and TearDown puts back every hook that SetUp replaced.
class RookCsvCommand : public MituOpenWindowFixture {
protected:
    void SetUp() override
    {
        MituOpenWindowFixture::SetUp();
        // If the base fixture's setup failed fatally, the hooks are left uninstalled and the test
        // body's own checks report the failure.
        if (HasFatalFailure())
            return;
        InstallRookCsvImport();
        // The default "-1" in `chosen` is the answer the cancelled case gives.
        ImportHooks::ShowTemplatePicker = [this] { FormParam = chosen; };
        setBeepHook([this] { ++beeps; });
        Kankyo.Indent = false;
        Kankyo.MeisaiRows = {0, 17};
    }
    void TearDown() override
    {
        // Reverses SetUp's hook changes before the base fixture's own teardown, so later tests
        // meet the real picker and no beep counter.
        MituHooks::LoadRookCsv = nullptr;
        ImportHooks::ShowTemplatePicker = ShowFrmMoji;
        setBeepHook({});
        MituOpenWindowFixture::TearDown();
    }

    // A template folder (FolderNo 7) with a "*1" row and a "-" row.
    void makeTemplate()
    {
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE Kubun = 999"));
        rs.AddNew();
        SetNewBuzai(rs, 1, 0, 1);
        rs.setField("Name", QStringLiteral("CAD雛形"));
        rs.setField("FolderNo", int16_t(7));
        // AutoNo is read before Update so that the template rows below can name this folder as
        // their parent.
        const double folderNo = rs.field("AutoNo").toDouble();
        rs.Update();
        const struct {
            const char *callNo, *name, *unit;
            int16_t kanren;
        } rows[] = {{"*1", "幹線工事", "式", 1}, {"-", "配線", "m", 4}};
        // Each template row takes the next code, so "*1" gets 1 and "-" gets 2.
        int code = 0;
        for (const auto &t : rows) {
            rs.AddNew();
            SetNewBuzai(rs, ++code, folderNo, 4);
            rs.setField("CallNo", QString::fromLatin1(t.callNo));
            rs.setField("Name", QString::fromUtf8(t.name));
            rs.setField("Tani", QString::fromUtf8(t.unit));
            rs.setField("KanrenKbn", t.kanren);
            rs.Update();
        }
        // The picker's answer is the folder key without decimals; a key of 12 becomes "12".
        chosen = QString::number(folderNo, 'f', 0);
    }
    // The lines are written Shift-JIS encoded to MituPath/cad/parts.csv, and each call overwrites
    // the file. The file closes when `file` leaves scope, before the caller uses the returned
    // path.
    QString partsList(const char *lines)
    {
        const QString path = MituPath + QStringLiteral("cad/parts.csv");
        QDir().mkpath(MituPath + QStringLiteral("cad"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SjisCodec::encode(QString::fromUtf8(lines)));
        return path;
    }
    // Opens the list through ﾛｯｸﾃﾞｻﾞｲﾝCADﾃﾞｰﾀを開く, noting every text status panel 1 shows
    // and whether the window was ever disabled on the way.
    void openThroughMenu(const QString &path)
    {
        // The common dialog is answered with `path`, as if the user had chosen that file.
        answerDialog = [path](const CommonDialogRequest &) { return CommonDialogReply::choose(path); };
        // A zero-interval timer fires whenever events are processed during the import. Each firing
        // samples panel 1 and the enabled state, and stores a text only when it differs from the
        // last one kept. The timer stops when `watch` is destroyed on return.
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [this] {
            const QString text = window->panelText(QStringLiteral("Memo"));
            if (panelTexts.isEmpty() || panelTexts.last() != text)
                panelTexts << text;
            disabledOnTheWay = disabledOnTheWay || !window->isEnabled();
        });
        watch.start();
        // Callers check the results as soon as this returns, so the import has run to its end
        // within trigger().
        window->menuItem(QStringLiteral("mnuFileOpenRook"))->trigger();
    }
    // Returns the first document with this window title, or nullptr if there is none.
    frmDoc *documentNamed(const QString &title)
    {
        for (frmDoc *d : documents())
            if (d->windowTitle() == title)
                return d;
        return nullptr;
    }
    // Counts the master rows whose DataCode begins with "F ". The failure cases expect 0 right
    // after makeTemplate, so the template's own rows are not counted.
    static int cadRowsInMaster()
    {
        int rows = 0;
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        for (; !rs.Eof(); rs.MoveNext())
            rows += rs.field("DataCode").toString().startsWith(QStringLiteral("F ")) ? 1 : 0;
        return rows;
    }

    QString chosen = QStringLiteral("-1");
    // Panel texts in the order they appeared, with consecutive repeats kept once.
    QStringList panelTexts;
    // Set once any sample finds the window disabled; never cleared.
    bool disabledOnTheWay = false;
    int beeps = 0;
};

TEST_F(RookCsvCommand, PartsListOpensAsANewEstimate)
{
    makeTemplate();
    const QString path = partsList("No,品名,品番,数量\r\n1,\"VVF1.6-2C\",\"01000001\",25.5\r\n2,\"スイッチ\",\"123\",4\r\n");

    openThroughMenu(path);

    // No message box was raised on the way.
    EXPECT_TRUE(boxes.isEmpty());
    frmDoc *cad = documentNamed(QStringLiteral("parts.csv"));
    ASSERT_NE(cad, nullptr);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(disabledOnTheWay);
    EXPECT_TRUE(panelTexts.contains(QStringLiteral("雛形に合わせ見積作成中 100% 終了")));
    EXPECT_TRUE(panelTexts.contains(QStringLiteral("データ読込と部材マスタへ登録 100% 終了")));
    // The panel is left empty once the import has finished.
    EXPECT_TRUE(window->panelText(QStringLiteral("Memo")).isEmpty());

    // Row 1 comes from the template's "*1" row. Each part then repeats the "-" row: the part name
    // goes to Kikaku, the part number to Memo and DirectCode, and the quantity to Kazu. The number
    // "123" is padded to eight digits, becoming "00000123".
    Recordset rs = MituSlots(cad->slot()).MituDb.OpenRecordset(SheetQuery(0));
    const struct {
        int32_t cnt;
        const char *pageCnt, *name, *kikaku, *unit, *memo;
        int16_t kubun;
        double kazu;
    } expected[] = {
        {1, "  1- 1", "幹線工事", "", "式", "", 1, 1},
        {2, "  1- 2", "配線", "VVF1.6-2C", "m", "01000001", 4, 25.5},
        {3, "  1- 3", "配線", "スイッチ", "m", "00000123", 4, 4},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.cnt);
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(RowLong(rs, MituFld::Cnt0), e.cnt);
        EXPECT_EQ(RowText(rs, MituFld::PageCnt0), QString::fromLatin1(e.pageCnt));
        EXPECT_EQ(RowText(rs, MituFld::Name), QString::fromUtf8(e.name));
        EXPECT_EQ(RowText(rs, MituFld::Kikaku), QString::fromUtf8(e.kikaku));
        EXPECT_EQ(RowText(rs, MituFld::Tani), QString::fromUtf8(e.unit));
        EXPECT_EQ(RowText(rs, MituFld::Memo), QString::fromLatin1(e.memo));
        EXPECT_EQ(RowText(rs, MituFld::DirectCode), QString::fromLatin1(e.memo));
        EXPECT_EQ(RowInt(rs, MituFld::Kubun), e.kubun);
        EXPECT_EQ(RowCur(rs, MituFld::Kazu).toDouble(), e.kazu);
        EXPECT_EQ(RowInt(rs, MituFld::KeisanKbn), 0);
        rs.MoveNext();
    }
    // The row after the three imported ones is blank.
    EXPECT_EQ(RowInt(rs, MituFld::Kubun), KubunCode::Blank);
    // The parts are in the master: the CAD folder, two classes, two items.
    EXPECT_EQ(cadRowsInMaster(), 5);
    grabForReview(window, QStringLiteral("frmMituAfterCadImport"));
}

TEST_F(RookCsvCommand, CancelledOrFailedImportOpensNothing)
{
    makeTemplate();
    const struct {
        const char *what;
        const char *answer;   // the picker's answer: "" takes the template
        const char *list;
        int boxes, beeps;
    } cases[] = {
        {"picker cancelled", "-1", "No\r\n1,\"a\",\"01000001\",1\r\n", 0, 1},
        {"class that is no number", "", "No\r\n1,\"a\",\"01000001\",1\r\n2,\"b\",\"AB123456\",1\r\n", 1, 0},
    };
    // Kept because `chosen` changes from case to case.
    const QString templateNo = chosen;
    // Any message box is dismissed with OK.
    answerBox = [](const MsgBoxCall &) { return int(Vb::OK); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        beeps = 0;
        chosen = *c.answer ? QString::fromLatin1(c.answer) : templateNo;
        // Recorded so that a failed import can be shown to leave no working database behind.
        const QStringList databases = workingDatabases();
        openThroughMenu(partsList(c.list));
        EXPECT_EQ(boxes.size(), c.boxes);
        if (!boxes.isEmpty()) {
            // The second case's "AB123456" is refused, and the box shows the format message.
            EXPECT_EQ(boxes[0].prompt, RookCsvFormatMessage());
        }
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(documentNamed(QStringLiteral("parts.csv")), nullptr);
        // Only the estimate that was already open remains.
        EXPECT_EQ(documents().size(), 1);
        EXPECT_EQ(workingDatabases(), databases);
        EXPECT_EQ(cadRowsInMaster(), 0);
        EXPECT_TRUE(window->isEnabled());
    }
}

// The road a user walks: the picker "雛形選択" itself lists the template folders of the master;
// choosing one and OK builds the estimate, Esc opens nothing.
TEST_F(RookCsvCommand, TheRealPickerListsTheTemplatesAndItsChoiceBuildsTheEstimate)
{
    makeTemplate();
    // The real picker is used here, reading its folders from BuzaiDB through the hook below.
    ImportHooks::ShowTemplatePicker = ShowFrmMoji;
    frmMojiHooks::BuzaiDatabase = []() -> Database & { return BuzaiDB; };
    const QString path = partsList("No,品名,品番,数量\r\n1,\"VVF1.6-2C\",\"01000001\",25.5\r\n");
    const struct {
        const char *what;
        bool choose;
        int documents;
    } cases[] = {{"Esc", false, 1}, {"OK", true, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList listed;
        QString caption;
        // Queued before the menu is triggered, this runs once the modal picker's event loop is
        // running. ASSERT_NE inside the lambda only leaves the lambda.
        QTimer::singleShot(0, [&] {
            auto *picker = qobject_cast<frmMoji *>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            caption = picker->windowTitle();
            QListWidget *list = picker->lstPInsert;
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            if (!c.choose) {
                QTest::keyClick(picker, Qt::Key_Escape);
                return;
            }
            // Selects the first listed folder, then presses OK.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            QTest::mouseClick(picker->comOk, Qt::LeftButton);
        });
        openThroughMenu(path);
        EXPECT_EQ(caption, QStringLiteral("雛形選択"));
        EXPECT_EQ(listed, QStringList{QStringLiteral("CAD雛形")});
        EXPECT_EQ(int(documents().size()), c.documents);
        EXPECT_EQ(documentNamed(QStringLiteral("parts.csv")) != nullptr, c.choose);
        // A one-line list registers 3 master rows, where the two-line list registered 5.
        EXPECT_EQ(cadRowsInMaster(), c.choose ? 3 : 0);
        EXPECT_TRUE(window->isEnabled());
    }
    // Clears the database hook; SetUp does not set it.
    frmMojiHooks::BuzaiDatabase = {};
}

}
