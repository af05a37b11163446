// A damaged unit master, reached by every way the program shows units: the unit window (start
// menu, command line, 単位ﾏｽﾀ of the material window and of the estimate window) and the unit
// picker over a grid (material window, estimate window's pane, estimate grid). The user is told
// once, in plain words; the unit window shows an empty list, a picker stays closed; the file is
// left exactly as it was.
#include "BuzaiMasterTesting.h"
#include "MituWindowFixture.h"

#include "estimate/calc/KeisanRules.h"
#include "masters/CtrTaniData.h"
#include "masters/window/CtrTani.h"
#include "masters/window/clsBuzai.h"
#include "masters/window/frmBuzai.h"
#include "masters/window/frmTani.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file as it was before the program saw it: its bytes and its modification time.
struct FileState {
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState &) const = default;
};

FileState stateOf(const QString &path)
{
    return {bytesOf(path), QFileInfo(path).fileTime(QFileDevice::FileModificationTime)};
}

constexpr int PageSize = 4096;

struct Damage {
    const char *what;
    QByteArray (*make)(const QByteArray &sound);
};

const Damage damages[] = {
    {"cut in half", [](const QByteArray &sound) { return sound.left(sound.size() / 2); }},
    {"an inner page overwritten",
     [](const QByteArray &sound) {
         QByteArray damaged = sound;
         const qsizetype inner = (sound.size() / PageSize / 2) * PageSize;
         damaged.replace(inner, PageSize, QByteArray(PageSize, '\x07'));
         return damaged;
     }},
};

class UnitMasterRefused : public MituWindowFixture {
protected:
    void SetUp() override
    {
        MituWindowFixture::SetUp();
        answerUnexpectedBoxesOK = true;
        InstallFrmBuzaiOpeners();
        InstallFrmTaniOpeners();
        BuzaiDB = Database::Open(Kankyo.BuzaiPath);
        const double denki = addBuzaiRow(1, 0, 1, "電気", "", "E");
        const double douryoku = addBuzaiRow(1, denki, 2, "動力", "", "E-1");
        haikan = addBuzaiRow(1, douryoku, 3, "配管", "", "E-1-1");
        addBuzaiRow(1, haikan, 4, "VP管", "20A", "VP-1", 300, 400);
        BuzaiDB.Close();
        sound = soundUnitMaster();
        ASSERT_GT(sound.size(), 4 * PageSize);
    }
    void TearDown() override
    {
        ReleaseInstanceLock();
        MituWindowFixture::TearDown();
    }

    // A unit master of several pages, its bytes; the file is removed again.
    static QByteArray soundUnitMaster()
    {
        {
            CtrTaniData units;
            units.Setdb(StandPath);
            units.OpenTaniSet(1);
            units.database().BeginTrans();
            for (int i = 0; i < 600; ++i)
                units.Insert(QStringLiteral("単位%1").arg(i));
            units.database().CommitTrans();
        }
        const QByteArray bytes = bytesOf(unitMaster());
        QFile::remove(unitMaster());
        return bytes;
    }
    static QString unitMaster() { return StandPath + CtrTaniData::FileName; }

    // The damaged master in place, written a while ago (so that a write would show in its time).
    FileState placeDamaged(const Damage &damage) const
    {
        QFile file(unitMaster());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damage.make(sound));
        file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
        file.close();
        return stateOf(unitMaster());
    }

    static frmBuzai *openMaterialWindow()
    {
        ShowStartMenu();
        frmMenu::Loaded()->cmdBuzai->click();
        return frmBuzai::Loaded();
    }
    // Alt+Down on the grid's cell of a column, as the user opens the picker from the keyboard.
    static void altDownOn(DbGrid *grid, int column)
    {
        int split = 0;
        while (split < grid->splitCount() - 1 && !grid->columnVisible(split, column))
            ++split;
        grid->setCurrentSplit(split);
        grid->setRow(0);
        grid->setCol(column);
        QWidget *view = grid->splitView(split);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);
        QApplication::processEvents();
    }
    static int paneUnitColumn(DbGrid *grid)
    {
        for (int c = 0; c < grid->columnCount(); ++c)
            if (GetColIndexOfGrid(int16_t(c)) == 5 && grid->columnVisible(grid->splitCount() - 1, c))
                return c;
        return -1;
    }
    static bool unitWindowShowsNothing()
    {
        const frmTani *window = frmTani::Loaded();
        return window && window->isVisible() && window->tdbgrdTani->rowCount() == 0;
    }

    double haikan = 0;
    QByteArray sound;
};

TEST_F(UnitMasterRefused, EveryWayToTheUnitsTellsOnceShowsNoUnitAndLeavesTheFileAlone)
{
    const QString told = QStringLiteral("単位マスタのファイルが壊れているため開けません。\r\r") + unitMaster()
        + QStringLiteral("\r\rこのファイルを別のフォルダへ移すと、\r次に開くときに空の単位マスタが作られます。");
    // Each way, from a program without windows; true when the units are refused as they should
    // be: the unit window shown with an empty list, or the picker left closed over its window.
    const struct {
        const char *way;
        std::function<bool()> open;
    } ways[] = {
        {"start menu 単位",
         [] {
             ShowStartMenu();
             frmMenu::Loaded()->cmdTani->click();
             return unitWindowShowsNothing();
         }},
        {"command line",
         [] {
             StartUpOptions options;
             options.instanceName = QStringLiteral("tamaro-unit-refused-%1").arg(QCoreApplication::applicationPid());
             options.twipsPerPixel = 15.0;
             EXPECT_TRUE(Main({StandPath + QStringLiteral("Tani.tarx")}, options));
             return unitWindowShowsNothing();
         }},
        {"単位ﾏｽﾀ of the material window",
         [] {
             frmBuzai *window = openMaterialWindow();
             window->findChild<QAction *>(QStringLiteral("mnuSetTani"))->trigger();
             return unitWindowShowsNothing();
         }},
        {"the picker of the material window's grid",
         [this] {
             frmBuzai *window = openMaterialWindow();
             window->engine()->SetNewRecord(4, haikan, 1);
             altDownOn(window->tdbgrdBuzai, GetColPos(5));
             return window->isVisible() && !window->CtrTaniBuzai->isVisible();
         }},
        {"単位ﾏｽﾀ of the estimate window",
         [] {
             frmMitu *window = openFromMenu();
             window->menuItem(QStringLiteral("mnuSetTani"))->trigger();
             return unitWindowShowsNothing();
         }},
        {"the picker of the estimate window's material pane",
         [this] {
             frmMitu *window = openFromMenu();
             window->Dispatch(MituCommand::ViewBuzaiDai);
             window->engine()->SetNewRecord(4, haikan, 1);
             QApplication::processEvents();
             altDownOn(window->tdbgrdBuzai, paneUnitColumn(window->tdbgrdBuzai));
             return window->isVisible() && !window->CtrTaniBuzai->isVisible();
         }},
        {"the picker of the estimate grid",
         [] {
             frmMitu *window = openFromMenu();
             frmDoc *doc = documents(window).value(0);
             altDownOn(doc->tdbgrdMitu, ColNoToGridCol(MituCol::Tani));
             return doc->isVisible() && !doc->CtrTani1->isVisible();
         }},
    };
    for (const Damage &damage : damages) {
        for (const auto &w : ways) {
            SCOPED_TRACE(w.way);
            SCOPED_TRACE(damage.what);
            const FileState before = placeDamaged(damage);
            boxes.clear();
            EXPECT_TRUE(w.open());
            // Exactly one box, the plain one.
            EXPECT_EQ(prompts().join(QStringLiteral("\n---\n")).toStdString(), told.toStdString());
            if (&damage == damages && &w == ways)
                grabForReview(frmTani::Loaded(), QStringLiteral("frmTani-damaged-master"));
            closeEverything();
            ReleaseInstanceLock();
            EXPECT_EQ(stateOf(unitMaster()), before);
        }
    }
}

// What the message advises: once the damaged file is moved away, the next picker opened in the
// same window makes an empty unit master and shows it.
TEST_F(UnitMasterRefused, AfterTheDamagedFileIsMovedAwayThePickerMakesAnEmptyMaster)
{
    placeDamaged(damages[0]);
    frmBuzai *window = openMaterialWindow();
    window->engine()->SetNewRecord(4, haikan, 1);
    altDownOn(window->tdbgrdBuzai, GetColPos(5));
    ASSERT_EQ(boxes.size(), 1);
    ASSERT_FALSE(window->CtrTaniBuzai->isVisible());

    ASSERT_TRUE(QFile::rename(unitMaster(), StandPath + QStringLiteral("damaged.tarx")));
    boxes.clear();
    altDownOn(window->tdbgrdBuzai, GetColPos(5));
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join(u'\n').toStdString();
    EXPECT_TRUE(window->CtrTaniBuzai->isVisible());
    EXPECT_TRUE(window->CtrTaniBuzai->buttonTag(0).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(unitMaster()));
}

} // namespace
