// The repair tool's rules that need no window: the master's name from the settings file, the
// progress window's geometry and caption, and the data check over a fixture master.
#include "TrimTesting.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace {

// Settings lines are built as this key and its " = " separator followed by the path; a line that
// begins with ";" is a comment and never names the master.
const QString Item869 = "部材マスタのファイル名称 = ";

struct NameCase {
    const char *what;
    QStringList lines;
    QString expected;   // "" = the master is not named: the user is told
};

// The cases expect the value after the key's first " = " to be kept whole, so an equals sign or a
// blank in the path survives. Only the first uncommented line of the item counts, and a key that
// only appears inside another item's value is not matched.
TEST(GetBuzaiFileName, TakesTheFirstLineOfItem869AndTellsWhenThereIsNone)
{
    const NameCase cases[] = {
        {"one line", {Item869 + "/d/Buzai.barx"}, "/d/Buzai.barx"},
        {"a comment naming another file first", {";" + Item869 + "/x.barx", Item869 + "/d/Buzai.barx"}, "/d/Buzai.barx"},
        {"two lines of the item", {Item869 + "/first.barx", Item869 + "/second.barx"}, "/first.barx"},
        {"an equals sign in the path", {Item869 + "/a=b/Buzai.barx"}, "/a=b/Buzai.barx"},
        {"a folder named after another item", {"住所 = 東京都", Item869 + "/home/住所録/Buzai.barx"}, "/home/住所録/Buzai.barx"},
        {"a blank in the path", {Item869 + "/d/部材 マスタ.barx"}, "/d/部材 マスタ.barx"},
        {"no such item", {"会社名 = 山田電気", "部材印刷形式 = #部材一覧.qvp"}, ""},
        {"an empty value", {Item869}, ""},
        {"only a comment", {";" + Item869 + "/x.barx"}, ""},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a home of its own, so the settings file written for one case cannot
        // answer for the next.
        TrimHome home("trim-name");
        // The settings file is written under home.standPath(), so StandPath must point there
        // before GetBuzaiFileName reads it.
        StandPath = home.standPath();
        home.writeSettings(c.lines);
        TrimBoxes boxes;
        const std::optional<QString> name = GetBuzaiFileName();
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(name.has_value());
            ASSERT_EQ(boxes.boxes.size(), 1u);
            // The prompt is the message, two CRLF pairs, then the full path of the settings file
            // that lacked the name.
            EXPECT_EQ(boxes.boxes[0].prompt, TrimText::NoMasterName + "\r\n\r\n" + home.settingsPath());
            EXPECT_EQ(boxes.boxes[0].title, TrimTitle);
            EXPECT_EQ(boxes.boxes[0].buttons, Vb::OKOnly | Vb::Exclamation);
        } else {
            EXPECT_EQ(name.value_or("<none>"), c.expected);
            EXPECT_TRUE(boxes.boxes.empty());
        }
    }
}

TEST(GetBuzaiFileName, AMissingSettingsFileIsToldWithItsPath)
{
    TrimHome home("trim-name-missing");
    StandPath = home.standPath();
    TrimBoxes boxes;
    EXPECT_FALSE(GetBuzaiFileName().has_value());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].prompt, TrimText::NoSettingsFile + "\r\n\r\n" + home.settingsPath());
    EXPECT_EQ(boxes.boxes[0].title, TrimTitle);
    // Looking for a settings file that is not there leaves the folder empty: nothing is created in
    // its place.
    EXPECT_TRUE(filesIn(home.standPath()).isEmpty());
}

TEST(TrimWindowRules, ResizeGivesTheBarTheRoomBesideTheLabel)
{
    struct Case {
        double width, height;
        TrimGeometry expected;
    };
    // The bar takes the width less 1805 twips, and the label's top is (height − 255) / 2. For
    // example, 8115 gives 6310, and 450 gives (450 − 255) / 2 = 97.5. At 1805 the result would be
    // 0, so the bar keeps the width passed in (6315). At 1806 it shrinks to 1.
    const Case cases[] = {
        {8115, 450, {6310, 450, 97.5}},
        {9000, 600, {7195, 600, 172.5}},
        {1805, 450, {6315, 450, 97.5}},   // no room: the bar keeps its width
        {1806, 300, {1, 300, 22.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(TrimResize(c.width, c.height, TrimLayout::BarWidth), c.expected);
    }
}

TEST(TrimWindowRules, ThePercentageIsShownOnlyWhileMinimisedAndOnlyWhenItChanges)
{
    struct Case {
        int32_t counter, maximum;
        bool minimised;
        int16_t lastShown;
        QString caption;   // "" = unchanged
        int16_t lastShownAfter;
    };
    // The percentage is counter × 100 / maximum, truncated: 29/30 gives 96 and 1/300 gives 0. A
    // caption comes back only when the window is minimised and the percentage differs from
    // lastShown, and only then is lastShown updated.
    const Case cases[] = {
        {42, 100, true, 41, "部材台帳整理 42% 完了", 42},
        {1, 300, true, 0, "", 0},
        {3, 300, true, 0, "部材台帳整理 1% 完了", 1},
        {300, 300, true, 99, "部材台帳整理 100% 完了", 100},
        {50, 100, false, 10, "", 10},
        {29, 30, true, 93, "部材台帳整理 96% 完了", 96},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.counter);
        int16_t lastShown = c.lastShown;
        EXPECT_EQ(TrimProgressCaption(c.counter, c.maximum, c.minimised, lastShown).value_or(""), c.caption);
        EXPECT_EQ(lastShown, c.lastShownAfter);
    }
}

TEST(TrimWindowRules, RestoringAndMinimisingAgainShowsNothingUntilThePercentageChanges)
{
    int16_t lastShown = 0;
    // This call records 10 in lastShown.
    EXPECT_TRUE(TrimProgressCaption(10, 100, true, lastShown).has_value());
    EXPECT_FALSE(TrimProgressCaption(10, 100, false, lastShown).has_value());   // restored
    // lastShown still holds 10 from before the restore, so coming back to the same percentage
    // shows nothing.
    EXPECT_FALSE(TrimProgressCaption(10, 100, true, lastShown).has_value());    // minimised again
    EXPECT_EQ(TrimProgressCaption(11, 100, true, lastShown).value_or(""), "部材台帳整理 11% 完了");
}

TEST(TrimCheckFields, ListsEveryFieldOfTheMasterButTheRowKindInTheOrderTheyAreFilled)
{
    const QList<TrimField> &fields = TrimCheckFields();
    // 74 is every field of the master except Kubun.
    ASSERT_EQ(fields.size(), 74);
    QStringList names;
    for (const TrimField &f : fields)
        names << f.name;
    QStringList master;
    for (const FieldDef &f : BuzaiFields())
        if (f.name != "Kubun")
            master << f.name;
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()), QSet<QString>(master.begin(), master.end()));
    EXPECT_EQ(names.mid(0, 4), QStringList({"AutoNo", "Code", "OyaNo", "Name"}));
    EXPECT_EQ(names.mid(13, 6), QStringList({"Tanka0", "Ritu0", "Arari0", "ArariRitu0", "Kakari0", "Tanka1"}));
    EXPECT_EQ(names.indexOf("KanrenKbn"), 9);
    EXPECT_EQ(names.mid(63), QStringList({"RituKubun0", "RituKubun1", "RituKubun2", "RituKubun3", "RituKubun4",
                                          "CompRituNo", "CompKakariNo", "CompAdd", "FolderNo", "CallNo", "DirectCode"}));
}

// --- the data check, through whole runs over a fixture master ------------------------------------

class TrimCheck : public ::testing::Test {
protected:
    // The settings name the fixture's master before every test, so RepairRun finds it without a
    // test of its own having to write them.
    TrimCheck() : home("trim-check") { home.nameMaster(home.masterPath()); }
    TrimOutcome run(FakeTrimView &view) { return RepairRun(view); }
    TrimHome home;
};

// Only Kubun is given. Every other field is left to makeMaster, which the visited rows then expect
// to be filled.
BuzaiRow onlyKind(FieldValue kubun)
{
    return BuzaiRow{{"Kubun", kubun}};
}

// Takes the row by value and empties one field to a null FieldValue, so the calls can be nested as
// withNull(withNull(...)).
BuzaiRow withNull(BuzaiRow row, const QString &field)
{
    row[field] = FieldValue();
    return row;
}

TEST_F(TrimCheck, FillsEveryEmptyFieldOfTheVisitedRowsAndNothingElse)
{
    // Every field already holds its default (0 or ""). The row must come out unchanged, because
    // only null fields count as empty.
    BuzaiRow blanks = fullRow(4, 8);
    for (const TrimField &f : TrimCheckFields())
        if (f.value == TrimDefault::Zero)
            blanks[f.name] = int16_t(0);
        else if (f.value == TrimDefault::Empty)
            blanks[f.name] = QString("");
    // Rows with a parent that does not exist, a negative code, or the same Code and AutoNo twice
    // are expected to pass through untouched. The check fills fields; it does not judge keys or
    // links.
    BuzaiRow orphan = fullRow(4, 0);
    orphan["OyaNo"] = 987654321.0;
    BuzaiRow negative = fullRow(3, -5);
    BuzaiRow twinA = fullRow(4, 7);
    BuzaiRow twinB = fullRow(4, 7);   // the same Code and the same AutoNo
    // By index: 0 to 2 are kind 2 only; 3 and 4 have one null field; 5 is kind 10 with two nulls;
    // 6 has no kind; 7 is kind 1000; 8 to 13 are full rows that must not change.
    const std::vector<BuzaiRow> before = {
        onlyKind(2), onlyKind(2), onlyKind(2),
        withNull(fullRow(4, 1), "KanrenKbn"),
        withNull(fullRow(4, 2), "CallNo"),
        withNull(withNull(fullRow(10, 3), "Name"), "Tanka9"),
        onlyKind(FieldValue()),
        onlyKind(1000),
        fullRow(1, 4),
        blanks, orphan, negative, twinA, twinB,
    };
    makeMaster(home.masterPath(), before);
    TrimBoxes boxes;
    FakeTrimView view;
    EXPECT_EQ(run(view), TrimOutcome::Completed);
    EXPECT_EQ(boxes.endText(), TrimText::Finished);
    EXPECT_EQ(boxes.errorBoxes(), 0);

    const std::vector<BuzaiRow> after = readRows(home.masterPath());
    const std::vector<BuzaiRow> repaired = readRows(home.backupPath());   // as the check found them
    ASSERT_EQ(after.size(), before.size());
    // Rows of kind 2 with nothing else: defaults everywhere, their own kind as KanrenKbn, and
    // keys that differ from one another.
    std::set<double> keys;
    // The three bare rows each get a positive AutoNo, and no two of them share one.
    for (int i = 0; i < 3; ++i) {
        const BuzaiRow &row = after[size_t(i)];
        keys.insert(row["AutoNo"].toDouble());
        EXPECT_GT(row["AutoNo"].toDouble(), 0);
        EXPECT_EQ(row["KanrenKbn"].toInt(), 2);
        for (const TrimField &f : TrimCheckFields()) {
            SCOPED_TRACE(f.name.toStdString());
            if (f.value == TrimDefault::Zero) {
                EXPECT_EQ(row[f.name].toDouble(), 0.0);
            } else if (f.value == TrimDefault::Empty) {
                EXPECT_EQ(row[f.name], FieldValue(QString("")));
            }
        }
    }
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(after[3]["KanrenKbn"].toInt(), 4);
    // Row 3 differs from its repaired copy only in KanrenKbn, which was filled from the row's own
    // kind, 4.
    EXPECT_EQ(withNull(after[3], "KanrenKbn"), repaired[3]);
    EXPECT_EQ(after[4]["CallNo"], FieldValue(QString("")));
    EXPECT_EQ(after[5]["Name"], FieldValue(QString("")));       // marked for deletion: still filled
    EXPECT_EQ(after[5]["Tanka9"].toDouble(), 0.0);
    EXPECT_EQ(after[6], repaired[6]);                             // no row kind: not visited
    EXPECT_TRUE(after[6]["Name"].isNull());
    EXPECT_EQ(after[7], repaired[7]);                             // kind 1000: not visited
    EXPECT_TRUE(after[7]["AutoNo"].isNull());
    for (size_t i = 8; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        // From row 8 on, the master after the check still equals the backup taken before it.
        EXPECT_EQ(after[i], repaired[i]);
        EXPECT_EQ(after[i]["Code"].toInt(), before[i]["Code"].toInt());
        EXPECT_EQ(after[i]["AutoNo"].toDouble(), before[i]["AutoNo"].toDouble());
        EXPECT_EQ(after[i]["OyaNo"].toDouble(), before[i]["OyaNo"].toDouble());
    }
}

TEST_F(TrimCheck, TheBarCountsEveryRowAndAdvancesOverTheVisitedOnes)
{
    makeMaster(home.masterPath(), {onlyKind(1), onlyKind(2), onlyKind(FieldValue()), onlyKind(3), onlyKind(4)});
    TrimBoxes boxes;
    FakeTrimView view;
    EXPECT_EQ(run(view), TrimOutcome::Completed);
    // The maximum counts all five rows. The value stops at 4 because the row with a null kind is
    // counted but not visited.
    EXPECT_EQ(view.barMaximum, 5);
    EXPECT_EQ(view.barValue, 4);
    EXPECT_EQ(view.memos, QStringList({TrimText::Repairing, TrimText::Compacting, TrimText::Checking}));
    EXPECT_TRUE(view.captions.isEmpty());   // never minimised
    EXPECT_FALSE(view.busy);
}

TEST_F(TrimCheck, MinimisedThroughoutTheCaptionCountsUpToAHundred)
{
    // Four visited rows raise the percentage by 25 each, and every step differs from the last, so
    // four captions are shown.
    std::vector<BuzaiRow> rows(4, onlyKind(4));
    makeMaster(home.masterPath(), rows);
    TrimBoxes boxes;
    FakeTrimView view;
    view.minimised = true;
    run(view);
    EXPECT_EQ(view.captions, QStringList({"部材台帳整理 25% 完了", "部材台帳整理 50% 完了", "部材台帳整理 75% 完了",
                                          "部材台帳整理 100% 完了"}));
}

TEST_F(TrimCheck, AnEmptyTableIsNoError)
{
    // With no rows the bar's maximum is 0. The run still completes and still leaves a backup.
    makeMaster(home.masterPath(), {});
    TrimBoxes boxes;
    FakeTrimView view;
    EXPECT_EQ(run(view), TrimOutcome::Completed);
    EXPECT_EQ(boxes.errorBoxes(), 0);
    EXPECT_EQ(boxes.endText(), TrimText::Finished);
    EXPECT_EQ(view.barMaximum, 0);
    EXPECT_TRUE(QFileInfo::exists(home.backupPath()));
}

TEST_F(TrimCheck, AFieldMissingFromAnOlderTableIsReportedInEveryVisitedRow)
{
    {
        Database db = Database::Create(home.masterPath(), {TableDef{"Buzai", {{"Kubun", FieldType::Integer, 0},
                                                                              {"AutoNo", FieldType::Double, 0},
                                                                              {"Name", FieldType::Text, 0}}}});
        db.Execute("INSERT INTO Buzai (Kubun) VALUES (4)");
        db.Execute("INSERT INTO Buzai (Kubun) VALUES (2)");
        db.Execute("INSERT INTO Buzai (Kubun) VALUES (NULL)");
    }
    // Each missing-field box is answered 無視, so the run goes on to the next field and row rather
    // than stopping.
    TrimBoxes boxes(Vb::Ignore);
    FakeTrimView view;
    EXPECT_EQ(run(view), TrimOutcome::NotCompleted);
    // The table has 3 of the 74 checked fields. AutoNo and Name are there, which leaves 72
    // missing, times the two rows with a kind: 144 boxes.
    EXPECT_EQ(boxes.errorBoxes(), 2 * 72);   // two visited rows, 72 fields missing in each
    EXPECT_EQ(boxes.endText(), TrimText::NotCompleted);
    const std::vector<BuzaiRow> rows = readRows(home.masterPath());
    EXPECT_FALSE(rows[0]["AutoNo"].isNull());   // the fields that are there are filled
    EXPECT_EQ(rows[1]["Name"], FieldValue(QString("")));
    EXPECT_TRUE(rows[2]["Name"].isNull());
    // Missing fields are reported, not created: the table still has its 3 fields.
    EXPECT_EQ(Database::Open(home.masterPath(), Database::Mode::Shared).fields("Buzai").size(), 3);   // no field added
}

TEST_F(TrimCheck, TheEndOfTheSessionDuringTheCheckKeepsTheFillsOfTheRowsDone)
{
    std::vector<BuzaiRow> rows(5, onlyKind(4));
    makeMaster(home.masterPath(), rows);
    TrimBoxes boxes;
    FakeTrimView view;
    // Let-throughs: after OK, at 修復中, at 最適化中, then one per row: the session ends at row 3.
    view.endAtEvents = 6;
    EXPECT_EQ(run(view), TrimOutcome::Ended);
    // An ended session shows no end box.
    EXPECT_EQ(boxes.endText(), "");
    const std::vector<BuzaiRow> after = readRows(home.masterPath());
    ASSERT_EQ(after.size(), 5u);
    EXPECT_FALSE(after[0]["Name"].isNull());
    EXPECT_FALSE(after[1]["Name"].isNull());
    EXPECT_TRUE(after[2]["Name"].isNull());
    EXPECT_TRUE(after[4]["Name"].isNull());
}

} // namespace

// The rows are read ahead in parts of the row ids, on threads of their own: rows whose ids lie
// at both ends of the range and between are each visited once, in the table's order (the new
// keys, made one after another, rise with the row ids).
TEST_F(TrimCheck, RowsWhoseIdsLieFarApartAreEachVisitedOnceInTheTablesOrder)
{
    std::vector<BuzaiRow> rows;
    // Every AutoNo is nulled, so the check makes a new key for each row in the order it visits
    // them.
    for (int code = 1; code <= 7; ++code)
        rows.push_back(withNull(fullRow(4, code), "AutoNo"));
    makeMaster(home.masterPath(), rows);
    // The row ids run from the qint64 minimum to its maximum. Ordered by id, the codes are 3
    // (min), 7 (min+1), 2 (−5), 4 (0), 5 (100), 6 (max−1), 1 (max), and the keys ordered by AutoNo
    // must give that same list.
    const std::vector<std::pair<int, qint64>> ids = {{1, std::numeric_limits<qint64>::max()}, {2, -5},
                                                     {3, std::numeric_limits<qint64>::min()}, {4, 0},
                                                     {5, 100}, {6, std::numeric_limits<qint64>::max() - 1},
                                                     {7, std::numeric_limits<qint64>::min() + 1}};
    {
        Database db = Database::Open(home.masterPath());
        for (const auto &[code, id] : ids)
            db.Execute("UPDATE Buzai SET rowid = ? WHERE Code = ?", {FieldValue(id), FieldValue(code)});
    }
    TrimBoxes boxes;
    FakeTrimView view;
    EXPECT_EQ(run(view), TrimOutcome::Completed);
    EXPECT_EQ(view.barValue, 7);
    std::vector<int> codesByKey;
    Database::Open(home.masterPath(), Database::Mode::Shared)
        .ForEachResult("SELECT Code FROM Buzai ORDER BY AutoNo", {}, [&](const std::vector<FieldValue> &row) {
            codesByKey.push_back(row[0].toInt());
            return true;
        });
    EXPECT_EQ(codesByKey, std::vector<int>({3, 7, 2, 4, 5, 6, 1}));
}

// A master written to by another program between its compaction and the check is checked as it
// stands then, not as it was read ahead.
TEST_F(TrimCheck, AMasterWrittenToAfterItsCompactionIsCheckedAsItStandsThen)
{
    makeMaster(home.masterPath(), {fullRow(4, 1), withNull(fullRow(4, 2), "Memo")});
    // The write is made at TrimStep::Open, after compaction and before the check reads the rows.
    TrimStepHookScope writer([&](TrimStep step) {
        if (step != TrimStep::Open)
            return;
        Database db = Database::Open(home.masterPath(), Database::Mode::Shared);
        db.Execute("UPDATE Buzai SET Bikou = NULL WHERE Code = 1");
        db.Execute("UPDATE Buzai SET Memo = '書き込み' WHERE Code = 2");
    });
    TrimBoxes boxes;
    FakeTrimView view;
    EXPECT_EQ(run(view), TrimOutcome::Completed);
    const std::vector<BuzaiRow> after = readRows(home.masterPath());
    ASSERT_EQ(after.size(), 2u);
    // Bikou was nulled by the other writer after compaction and still gets filled, while the Memo
    // it wrote on row 2 is kept rather than overwritten with "".
    EXPECT_EQ(after[0]["Bikou"], FieldValue(QString("")));
    EXPECT_EQ(after[1]["Memo"], FieldValue(QString("書き込み")));
}
