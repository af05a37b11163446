/*
 * Tests the rules for opening documents. OpenKindOf turns a path's ending into a reader kind.
 * OpenOutcomeOf turns a reader's return code and an already-open check into a result and an
 * optional critical message box. PrepareOpenDialog and RememberCadFolder work on the global
 * folders MituPath, PrnPath and RookPath, and the second also writes RookPath to the settings
 * store. The tests that assign those globals do not restore them.
 */
#include "estimate/documents/mdlMituOpen.h"

#include "core/shared/Folders.h"
#include "core/shared/PathSetting.h"
#include "platform/CommonDialog.h"
#include "platform/SettingsStore.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The ending is matched case-insensitively, so ".QVK", ".Csv" and ".PRN" count like their
// lower-case forms. The backup endings "@vk" and "@VP" open with the same reader as "qvk" and
// "qvp". A path with no ending, or an empty path, gives None.
TEST(OpenKindOf, EndingInLowerCaseChoosesTheReader)
{
    struct Case {
        const char *path;
        OpenKind kind;
    } const cases[] = {
        {"/d/x.qvk", OpenKind::Mitu},   {"/d/x.QVK", OpenKind::Mitu},    {"/d/x.@vk", OpenKind::Mitu},
        {"/d/x.txt", OpenKind::Text},   {"/d/x.Csv", OpenKind::Cad},     {"/d/x.PRN", OpenKind::Cad},
        {"/d/x.qvp", OpenKind::PrnForm}, {"/d/x.@VP", OpenKind::PrnForm}, {"/d/x.doc", OpenKind::None},
        {"/d/x", OpenKind::None},       {"", OpenKind::None},
    };
    // Each failure message carries the path, so the failing table row can be found.
    for (const Case &c : cases)
        EXPECT_EQ(OpenKindOf(QString::fromUtf8(c.path)), c.kind) << c.path;
    // Of the three kinds checked, only the CAD import opens an estimate document.
    EXPECT_TRUE(OpensEstimate(OpenKind::Cad));
    EXPECT_FALSE(OpensEstimate(OpenKind::PrnForm));
    EXPECT_FALSE(OpensEstimate(OpenKind::None));
}

// Codes 0 and -3 pass without a box. Codes -1, -2 and -4 each show a box titled AppTitle. The
// already-open check only counts when the reader returned 0, and then gives -5 with a box titled
// "読み込みエラー". The last row opens an already-open file whose reader returned -1: it still shows the
// reader's box, so reader codes take precedence.
TEST(OpenOutcomeOf, ReaderCodesComeFirstThenAnOpenFile)
{
    const QString path = QStringLiteral("/d/A.qvk");
    struct Case {
        int16_t reader;
        bool alreadyOpen;
        int16_t result;
        QString prompt;   // a pattern; empty: no box
        QString title;
    } const cases[] = {
        {0, false, 0, {}, {}},
        {-1, false, -1, QStringLiteral("^見積工房かなめまるのファイルではありません。\\r$"), AppTitle},
        {-2, false, -2,
         QStringLiteral("^このバージョンのデータは読込めません。\\r\\r本バージョンは、\\d+\\.\\d+\\.\\d+ です。"
                        "このバージョン用のファイルをご使用ください。$"),
         AppTitle},
        {-3, false, -3, {}, {}},
        {-4, false, -4, QStringLiteral("^ファイル形式が不正です。\\r\\r見積工房かなめまるのファイルが壊れています。\\r$"),
         AppTitle},
        {0, true, -5, QStringLiteral("^/d/A\\.qvk\\rこのファイルはすでに編集中です。$"), QStringLiteral("読み込みエラー")},
        // A reader's own code passes silently (the CAD import's cancelled template choice).
        {-5, false, -5, {}, {}},
        {-1, true, -1, QStringLiteral("^見積工房"), AppTitle},
    };
    for (const Case &c : cases) {
        const OpenOutcome outcome = OpenOutcomeOf(c.reader, c.alreadyOpen, path);
        EXPECT_EQ(outcome.result, c.result) << c.reader << c.alreadyOpen;
        ASSERT_EQ(outcome.box.has_value(), !c.prompt.isEmpty()) << c.reader << c.alreadyOpen;
        if (!outcome.box)
            continue;
        // The prompts are matched as anchored regular expressions because the -2 text includes a
        // version number, matched as \d+\.\d+\.\d+. The \r sequences are the line breaks inside
        // the prompt.
        EXPECT_TRUE(QRegularExpression(c.prompt).match(outcome.box->prompt).hasMatch()) << outcome.box->prompt.toStdString();
        EXPECT_EQ(outcome.box->title, c.title);
        EXPECT_EQ(outcome.box->buttons, Vb::Critical);
    }
}

// Estimates and print forms share the full filter and differ only in the selected entry (1 or 2).
// The CAD command has its own single-entry filter that covers both *.csv and *.prn.
TEST(PrepareOpenDialog, EachOpenCommandStartsInItsFolder)
{
    MituPath = QStringLiteral("/u/Data/");
    PrnPath = QStringLiteral("/u/PrnForm/");
    RookPath = QStringLiteral("/u/Cad/");
    const QString full = QStringLiteral("見積データ (*.qvk)|*.qvk|印刷形式データ (*.qvp)|*.qvp|テキスト形式 (*.txt)|*.txt|"
                                        "ロックデザインＣＡＤデータ (*.csv)|*.csv|全てのデータ (*.*)|*.*");
    struct Case {
        int16_t kind;
        QString filter;
        const char *initDir;
        const char *defaultExt;
        int filterIndex;
    } const cases[] = {
        {OpenDialogKind::Mitu, full, "/u/Data/", ".qvk", 1},
        {OpenDialogKind::PrnForm, full, "/u/PrnForm/", ".qvp", 2},
        {OpenDialogKind::Cad, QStringLiteral("ロックデザインＣＡＤデータ (*.csv)|*.csv;*.prn"), "/u/Cad/", ".csv", 1},
    };
    for (const Case &c : cases) {
        CommonDialog dialog;
        // These leftovers imitate a dialog reused after an earlier choice. Each command must clear
        // the name and reset the filter index.
        dialog.FileName = QStringLiteral("/elsewhere/old.qvk");
        dialog.FilterIndex = 4;
        PrepareOpenDialog(dialog, c.kind);
        EXPECT_EQ(dialog.Filter, c.filter) << c.kind;
        EXPECT_EQ(dialog.InitDir, QString::fromUtf8(c.initDir)) << c.kind;
        EXPECT_EQ(dialog.DefaultExt, QString::fromUtf8(c.defaultExt)) << c.kind;
        EXPECT_EQ(dialog.FilterIndex, c.filterIndex) << c.kind;
        EXPECT_TRUE(dialog.FileName.isEmpty());
        EXPECT_EQ(dialog.DialogTitle, QStringLiteral("ﾌｧｲﾙ名を開く"));
        EXPECT_EQ(dialog.Flags, 0x201004);
        EXPECT_TRUE(dialog.CancelError);
    }
}

// An estimate path leaves RookPath and the stored setting unchanged. A .PRN or .csv path moves
// both to its folder.
TEST(RememberCadFolder, OnlyAPartsListMovesTheCadFolder)
{
    const auto storedRookPath = [] {
        return SettingsStore::GetSetting(AppTitle, PathSettingSection, QStringLiteral("RookPath"));
    };
    SettingsStore::DeleteSetting(AppTitle, PathSettingSection, QStringLiteral("RookPath"));
    RookPath = QStringLiteral("/u/Cad/");
    RememberCadFolder(QStringLiteral("/u/Data/A.qvk"));
    EXPECT_EQ(RookPath, QStringLiteral("/u/Cad/"));
    EXPECT_TRUE(storedRookPath().isEmpty());
    for (const char *chosen : {"/u/parts/list.PRN", "/u/more/list.csv"}) {
        const QString path = QString::fromUtf8(chosen);
        RememberCadFolder(path);
        // Keeping everything up to and including the last '/' gives the folder with its trailing
        // slash. For example, "/u/more/list.csv" gives "/u/more/".
        const QString folder = path.left(path.lastIndexOf(u'/') + 1);
        EXPECT_EQ(RookPath, folder);
        EXPECT_EQ(storedRookPath(), folder);
    }
}

} // namespace
