#include "platform/CommonDialog.h"
#include "platform/VbError.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <utility>

namespace {

// Answers every dialog with the given reply and keeps the request it saw.
class DialogRecorder {
public:
    explicit DialogRecorder(CommonDialogReply reply)
    {
        setCommonDialogHook([this, reply](const CommonDialogRequest &r) {
            seen = r;
            ++calls;
            return reply;
        });
    }
    ~DialogRecorder() { setCommonDialogHook({}); }
    std::optional<CommonDialogRequest> seen;
    int calls = 0;
};

} // namespace

TEST(CommonDialog, FiltersBecomeNameFiltersOfTheChooser)
{
    const struct {
        const char *filter;
        QStringList nameFilters;
    } cases[] = {
        {"部材ﾃﾞｰﾀ (*.barx)|*.barx", {"部材ﾃﾞｰﾀ (*.barx)"}},
        // "*.*" takes any file, also one without an extension.
        {"全てのデータ (*.*)|*.*", {"全てのデータ (*)"}},
        // The patterns of the entry win over those written in its description.
        {"ロックデザインＣＡＤデータ (*.csv)|*.csv;*.prn", {"ロックデザインＣＡＤデータ (*.csv *.prn)"}},
        {"印刷形式データ (*.qvp)|*.qvp|全てのデータ (*.*)|*.*", {"印刷形式データ (*.qvp)", "全てのデータ (*)"}},
        {"テキスト|*.txt", {"テキスト (*.txt)"}},
        {"見積 (旧版)|*.qvk", {"見積 (旧版) (*.qvk)"}},
        {"|*.ukw", {"*.ukw"}},
        {"空|", {"空 (*)"}},
        {"片割れ", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(commonDialogNameFilters(QString::fromUtf8(c.filter)), c.nameFilters) << c.filter;
}

TEST(CommonDialog, DefaultExtensionOnlyForANameWithoutOne)
{
    const struct {
        const char *path, *ext, *expected;
    } cases[] = {
        {"/d/new", ".barx", "/d/new.barx"},
        {"/d/new", "barx", "/d/new.barx"},
        {"/d/new.barx", ".barx", "/d/new.barx"},
        {"/d/new.txt", ".barx", "/d/new.txt"},
        {"/d.x/new", ".qvk", "/d.x/new.qvk"},
        {"/d/new", "", "/d/new"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withDefaultExtension(c.path, c.ext), QString(c.expected)) << c.path << " " << c.ext;
}

TEST(CommonDialog, TheHookSeesTheRequestAndItsChoiceIsTheResult)
{
    DialogRecorder hook(CommonDialogReply::choose("/data/Standard/Other", 2));
    CommonDialog dlg;
    dlg.CancelError = true;
    dlg.DialogTitle = "ﾌｧｲﾙを開く";
    dlg.Filter = "部材ﾃﾞｰﾀ (*.barx)|*.barx|全てのﾃﾞｰﾀ (*.*)|*.*";
    dlg.FilterIndex = 1;
    dlg.InitDir = "/data/Standard/";
    dlg.FileName = "Buzai.barx";
    dlg.DefaultExt = ".barx";
    dlg.Flags = CdlFlags::HideReadOnly | CdlFlags::FileMustExist | CdlFlags::LongNames;

    EXPECT_EQ(dlg.ShowOpen(), "/data/Standard/Other.barx");
    ASSERT_TRUE(hook.seen);
    const CommonDialogRequest &r = *hook.seen;
    EXPECT_EQ(r.mode, CommonDialogRequest::Mode::Open);
    EXPECT_EQ(r.title, "ﾌｧｲﾙを開く");
    EXPECT_EQ(r.filter, dlg.Filter);
    EXPECT_EQ(r.nameFilters, QStringList({"部材ﾃﾞｰﾀ (*.barx)", "全てのﾃﾞｰﾀ (*)"}));
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_EQ(r.initDir, "/data/Standard/");
    EXPECT_EQ(r.fileName, "Buzai.barx");
    EXPECT_EQ(r.defaultExt, "barx");
    EXPECT_EQ(r.flags, 0x201004);
    // The choice stays on the dialog for the caller, as the dialog's own properties.
    EXPECT_EQ(dlg.FileName, "/data/Standard/Other.barx");
    EXPECT_EQ(dlg.FilterIndex, 2);
}

TEST(CommonDialog, SaveModeAndAFilterIndexOutsideTheFilter)
{
    DialogRecorder hook(CommonDialogReply::choose("/m/x.qvk"));
    CommonDialog dlg;
    dlg.Filter = "見積データ (*.qvk)|*.qvk|印刷形式データ (*.qvp)|*.qvp";
    for (int16_t index : {int16_t(0), int16_t(7)}) {
        dlg.FilterIndex = index;
        dlg.ShowSave();
        ASSERT_TRUE(hook.seen);
        EXPECT_EQ(hook.seen->mode, CommonDialogRequest::Mode::Save);
        EXPECT_EQ(hook.seen->filterIndex, index == 0 ? 1 : 2) << index;
        EXPECT_EQ(dlg.FilterIndex, index) << "a reply without a filter entry keeps the index";
    }
}

TEST(CommonDialog, CancelRaisesTheCancelErrorOnlyWhenAskedTo)
{
    DialogRecorder hook(CommonDialogReply::cancel());
    CommonDialog dlg;
    dlg.FileName = "kept.barx";

    dlg.CancelError = false;
    EXPECT_EQ(dlg.ShowOpen(), QString());
    EXPECT_EQ(dlg.FileName, "kept.barx");

    dlg.CancelError = true;
    try {
        dlg.ShowOpen();
        FAIL() << "a cancelled dialog with CancelError must raise";
    } catch (const VbError &e) {
        EXPECT_EQ(e.number(), VbErr::CdlCancel);
        EXPECT_EQ(e.number(), 32755);
    }
    EXPECT_EQ(dlg.FileName, "kept.barx");
    EXPECT_EQ(hook.calls, 2);
}

// Without a hook the real chooser opens with the request; here a timer answers it as a user.
TEST(CommonDialog, TheChooserOpensWithTheRequestAndReturnsTheUsersChoice)
{
    const QString folder = testTempDir("chooser");
    for (const char *name : {"a.barx", "b.qvb", "c.txt"}) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CommonDialog dlg;
    dlg.DialogTitle = "ﾌｧｲﾙを開く";
    dlg.Filter = "部材ﾃﾞｰﾀ (*.barx)|*.barx|かなめまる1.0 部材ﾃﾞｰﾀ (*.qvb)|*.qvb|全てのﾃﾞｰﾀ (*.*)|*.*";
    dlg.FilterIndex = 2;
    dlg.InitDir = folder;
    dlg.DefaultExt = ".barx";
    dlg.Flags = 0x201004;

    struct Seen {
        QString title, directory, filter;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
    } seen;
    QTimer::singleShot(0, [&] {
        auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        seen = {chooser->windowTitle(), chooser->directory().absolutePath() + '/', chooser->selectedNameFilter(),
                chooser->fileMode()};
        chooser->selectNameFilter(chooser->nameFilters().at(2));
        chooser->selectFile(folder + "c.txt");
        static_cast<QDialog *>(chooser)->accept();  // as the chooser's own Open button does
    });
    EXPECT_EQ(dlg.ShowOpen(), folder + "c.txt");
    EXPECT_EQ(seen.title, "ﾌｧｲﾙを開く");
    EXPECT_EQ(seen.directory, folder);
    EXPECT_EQ(seen.filter, "かなめまる1.0 部材ﾃﾞｰﾀ (*.qvb)");
    EXPECT_EQ(seen.mode, QFileDialog::ExistingFile);
    EXPECT_EQ(dlg.FilterIndex, 3);

    // Closing the chooser is a cancel.
    dlg.CancelError = true;
    QTimer::singleShot(0, [] {
        if (auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
            chooser->reject();
    });
    EXPECT_THROW(dlg.ShowOpen(), VbError);
}

TEST(CommonDialog, TheFileListShowsSizesInKBAndTimesInTheJapaneseShortForm)
{
    const struct {
        qint64 bytes;
        const char *shown;
    } sizes[] = {
        {0, "0 バイト"},
        {1023, "1,023 バイト"},
        {1024, "1.0 KB"},
        {12345, "12.1 KB"},   // 12,345 / 1,024 = 12.06
        {1536 * 1024, "1.5 MB"},
    };
    for (const auto &c : sizes)
        EXPECT_EQ(commonDialogSizeText(c.bytes).toStdString(), c.shown) << c.bytes;
    const struct {
        QDateTime time;
        const char *shown;
    } times[] = {
        {QDateTime(QDate(2025, 12, 16), QTime(3, 35, 59)), "2025/12/16 3:35"},
        {QDateTime(QDate(2026, 1, 5), QTime(13, 7)), "2026/01/05 13:07"},
    };
    for (const auto &c : times)
        EXPECT_EQ(commonDialogTimeText(c.time).toStdString(), c.shown);
}

namespace {

// The text the chooser's list shows in a column for a row, and whether it shows it whole: the
// column is wide enough for it and lies inside the list, not scrolled out of sight.
struct ShownCell {
    QString text;
    bool whole = false;
};

ShownCell shownCell(QTreeView *list, int row, int column)
{
    const QModelIndex index = list->model()->index(row, column, list->rootIndex());
    const QString text = index.data().toString();
    const QHeaderView *header = list->header();
    // The delegate leaves a focus margin on either side before it elides a text.
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const bool wideEnough = list->fontMetrics().horizontalAdvance(text) + margin <= header->sectionSize(column);
    const int left = header->sectionViewportPosition(column);
    const bool inSight = left >= 0 && left + header->sectionSize(column) <= list->viewport()->width();
    return {text, wideEnough && inSight};
}

struct ShownRow {
    QString name;
    ShownCell size, type, date;
    bool whole() const { return size.whole && type.whole && date.whole; }
};

QList<ShownRow> shownRows(QTreeView *list)
{
    QList<ShownRow> rows;
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
        rows << ShownRow{list->model()->index(row, 0, list->rootIndex()).data().toString(), shownCell(list, row, 1),
                         shownCell(list, row, 2), shownCell(list, row, 3)};
    return rows;
}

// Opens the real chooser, at the size it first takes, on a folder holding a subfolder, an
// estimate, a print form and a picture of 12,345 bytes, and compares the size, type and date
// its list shows for each with those the users read, whole. With `typedIn` the chooser opens on
// an empty folder and the user types the folder's path into the name box (its completer reads
// the folder meanwhile) and presses Enter. What it saw goes to the standard error for the
// parent test to show.
bool fileListReadsJapanese(bool typedIn)
{
    const struct {
        const char *name;
        int bytes;   // -1: a folder
        const char *size, *type;
    } expected[] = {
        {"部品", -1, "", "フォルダー"},
        {"見積.qvk", 694, "694 バイト", "見積データ"},
        {"表紙.qvp", 1023, "1,023 バイト", "印刷形式データ"},
        {"図面.png", 12345, "12.1 KB", "PNG 画像"},
    };
    const QDateTime changed(QDate(2025, 12, 16), QTime(3, 35));
    const QString folder = testTempDir("chooser-columns");
    for (const auto &e : expected) {
        if (e.bytes < 0) {
            if (!QDir(folder).mkdir(e.name))
                return false;
            continue;
        }
        QFile file(folder + e.name);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(e.bytes, 'x')) != e.bytes || !file.flush() ||
            !file.setFileTime(changed, QFileDevice::FileModificationTime))
            return false;
    }

    QList<ShownRow> rows;
    QSize firstSize;
    QTimer::singleShot(0, [&] {
        auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *list = chooser ? chooser->findChild<QTreeView *>() : nullptr;
        if (!list)
            return;
        firstSize = chooser->size();
        if (typedIn) {
            auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                return;
            QTest::keyClicks(name, folder, Qt::NoModifier, 20);   // as fast as a quick typist
            QTest::keyClick(name, Qt::Key_Return);
        }
        // The list fills in as the folder is read, and fits its columns when it has read it.
        (void)QTest::qWaitFor([&] {
            rows = shownRows(list);
            return rows.size() == qsizetype(std::size(expected)) &&
                   std::all_of(rows.begin(), rows.end(), [](const ShownRow &r) { return r.whole(); });
        });
        grabForReview(chooser, "CommonDialogFileList");
        chooser->reject();
    });
    CommonDialog dialog;
    dialog.Filter = "見積データ (*.qvk)|*.qvk|印刷形式データ (*.qvp)|*.qvp|全てのデータ (*.*)|*.*";
    dialog.FilterIndex = 3;
    dialog.InitDir = typedIn ? testTempDir("chooser-empty") : folder;
    dialog.ShowOpen();

    bool ok = QLocale::system().name() == "C" && rows.size() == qsizetype(std::size(expected));
    std::fprintf(stderr, "locale %s, chooser %dx%d\n", qPrintable(QLocale::system().name()), firstSize.width(),
                 firstSize.height());
    for (const ShownRow &row : rows) {
        std::fprintf(stderr, "%s:", qPrintable(row.name));
        for (const auto &[column, cell] : {std::pair{"size", row.size}, {"type", row.type}, {"date", row.date}})
            std::fprintf(stderr, " %s \"%s\"%s", column, qPrintable(cell.text), cell.whole ? "" : " cut off");
        std::fprintf(stderr, "\n");
        ok = ok && row.whole();
    }
    for (const auto &e : expected) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const ShownRow &r) { return r.name == e.name; });
        ok = ok && row != rows.end() && row->size.text == e.size && row->type.text == e.type &&
             (e.bytes < 0 || row->date.text == "2025/12/16 3:35");
    }
    return ok;
}

} // namespace

// The system's locale is read once in a process, so the chooser is opened in a fresh process
// of this program started under LANG=C.UTF-8.
TEST(CommonDialogDeathTest, TheChooserListsSizesTypesAndDatesInJapaneseWholeUnderTheCLocale)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnv lang("LANG", QByteArray("C.UTF-8"));
    ScopedEnv all("LC_ALL", nullptr), time("LC_TIME", nullptr), numeric("LC_NUMERIC", nullptr),
        messages("LC_MESSAGES", nullptr), language("LANGUAGE", nullptr);
    for (bool typedIn : {false, true}) {
        SCOPED_TRACE(typedIn ? "the folder's path typed into the name box" : "opened on the folder");
        EXPECT_EXIT(std::exit(fileListReadsJapanese(typedIn) ? 0 : 1), ::testing::ExitedWithCode(0), "");
    }
}

TEST(CommonDialog, TheColourHookSeesThePresetAndItsAnswerIsTheResult)
{
    struct Case {
        int32_t preset;
        int32_t answer;
    };
    for (const Case c : {Case{0x0080FF, 0x123456}, Case{-1, -1}, Case{0, 0xFFFFFF}}) {
        int32_t seen = -2;
        setColorDialogHook([&](int32_t initial) {
            seen = initial;
            return c.answer;
        });
        EXPECT_EQ(ShowColorDialog(c.preset), c.answer);
        EXPECT_EQ(seen, c.preset);
    }
    setColorDialogHook({});
}
