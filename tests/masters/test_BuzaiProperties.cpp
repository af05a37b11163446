// Row properties of the material master: common values, the dialog's rules and the writing.
#include "masters/BuzaiProperties.h"

#include "core/shared/ErrorMsg.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Builds a row with only the row kind, calculation kind and call code set; every other field keeps
// its default.
BuzaiRowProps material(int16_t kanren, int16_t keisan, const QString &call = {})
{
    BuzaiRowProps row;
    row.KanrenKbn = kanren;
    row.KeisanKbn = keisan;
    row.CallNo = call;
    return row;
}

// A folder row differs from the default only by its folder kind in FolderNo.
BuzaiRowProps folder(int16_t folderNo)
{
    BuzaiRowProps row;
    row.FolderNo = folderNo;
    return row;
}

TEST(SetProData, CommonValuesAndTheMixedForms)
{
    BuzaiRowProps full{4, 5, 1, 3, 2, QStringLiteral("A1,B2"), 7};
    BuzaiRowProps other = full;
    other.CompAdd = 0;
    other.CompKakariNo = 4;
    other.CompRituNo = 1;
    other.CallNo = QStringLiteral("C3");

    // A single row yields its own values unchanged.
    const BuzaiProData alone = SetProData({full});
    EXPECT_EQ(alone, (BuzaiProData{4, 5, 1, 3, 2, QStringLiteral("A1,B2"), 7}));
    // Each numeric field on which the two rows differ becomes ProMixed, and a differing call code
    // becomes the fixed mixed text. The row kind, calculation kind and last value stay, since both
    // rows share them.
    const BuzaiProData mixed = SetProData({full, other});
    EXPECT_EQ(mixed, (BuzaiProData{4, 5, ProMixed, ProMixed, ProMixed, MixedCallNoText, 7}));
    EXPECT_EQ(MixedCallNoText, QStringLiteral("同じ値でありません（変更すると選択行に共通値が入ります）"));

    // Kinds 4, 9, 4 are mixed even though the first and last rows agree.
    const BuzaiProData kinds = SetProData({material(4, 0), material(9, 5), material(4, 0)});
    EXPECT_EQ(kinds.Kubun, ProMixed);
    EXPECT_EQ(kinds.KeisanKbn, ProMixed);
}

TEST(SetProData, FolderKindsStandardAndTemplateMixApartFromImportMade)
{
    const struct {
        std::vector<int16_t> kinds;
        int16_t expected;
    } cases[] = {
        {{0, 0}, 0},
        {{5, 5}, 5},
        {{0, 7}, ProMixedStandardOrTemplate},
        {{7, 0, 0, 7}, ProMixedStandardOrTemplate},
        {{0, 5}, ProMixed},
        {{5, 0}, ProMixed},
        {{0, 7, 3}, ProMixed},
        {{0, 3, 7}, ProMixed},   // once an import-made kind took part, it stays mixed
        {{3, 4}, ProMixed},
    };
    // Each case builds folder rows in the listed order. Kinds 0 and 7 combine into
    // ProMixedStandardOrTemplate, any other difference gives ProMixed, and rows of one kind keep
    // that kind.
    for (const auto &c : cases) {
        std::vector<BuzaiRowProps> rows;
        for (int16_t kind : c.kinds)
            rows.push_back(folder(kind));
        EXPECT_EQ(SetProData(rows).FolderFlg, c.expected) << ::testing::PrintToString(c.kinds);
    }
}

TEST(ReadBuzaiRowProps, NullFieldsReadAsZeroAndEmpty)
{
    // The getter answers by field name; only KeisanKbn has a value, so every other field comes
    // back null.
    const BuzaiRowProps row = ReadBuzaiRowProps([](const QString &field) -> FieldValue {
        if (field == QLatin1String("KeisanKbn"))
            return 6;
        return FieldValue::null();
    });
    EXPECT_EQ(row.KeisanKbn, 6);
    EXPECT_EQ(row.KanrenKbn, 0);
    EXPECT_EQ(row.CallNo, QString());
}

TEST(ProModeOf, MaterialAtTheMaterialLevelOrOnASearchResult)
{
    // Material mode applies when either flag is true; folder mode applies only when both are
    // false.
    EXPECT_EQ(ProModeOf(true, false), BuzaiProMode::Material);
    EXPECT_EQ(ProModeOf(false, true), BuzaiProMode::Material);
    EXPECT_EQ(ProModeOf(true, true), BuzaiProMode::Material);
    EXPECT_EQ(ProModeOf(false, false), BuzaiProMode::Folder);
}

TEST(ChooseKeisan, OverheadOpensTheRateClassLabourRateBothLists)
{
    const struct {
        int16_t keisan;
        bool ritu, kakari;
    } cases[] = {
        {0, false, false}, {1, false, false}, {2, false, false}, {3, false, false},
        {4, true, false},  {5, true, true},   {6, false, false},
    };
    // Kind 4 opens the rate list alone and kind 5 opens both lists; every other kind closes both.
    // The chosen kind is recorded as given.
    for (const auto &c : cases) {
        BuzaiProForm form;
        ChooseKeisan(form, c.keisan);
        EXPECT_EQ(form.keisan.chosen, c.keisan);
        EXPECT_EQ(form.ritu.enabled, c.ritu) << c.keisan;
        EXPECT_EQ(form.kakari.enabled, c.kakari) << c.keisan;
    }
    // Unchosen, as with a mixed calculation kind: both lists stay open.
    const BuzaiProForm unchosen;
    EXPECT_TRUE(unchosen.ritu.enabled && unchosen.kakari.enabled);
}

BuzaiProData commonOf(int16_t kubun, int16_t keisan, int16_t ritu = 0, int16_t kakari = 0)
{
    BuzaiProData data;
    data.Kubun = kubun;
    data.KeisanKbn = keisan;
    data.Ritu = ritu;
    data.Kakari = kakari;
    return data;
}

TEST(ProFormOnOpening, MaterialModeShowsTheCommonValues)
{
    // Kubun 4 chooses the material option, and calculation kind 5 leaves both lists open at
    // positions 3 and 9.
    const BuzaiProForm form = ProFormOnOpening(commonOf(4, 5, 3, 9), BuzaiProMode::Material);
    EXPECT_EQ(form.kamoku.chosen, ProOption::KamokuBuzai);
    // The sixth row-kind option stays off in material mode, and the three folder-kind options are
    // all off with none chosen.
    EXPECT_EQ(form.kamoku.enabled, (std::array<bool, 6>{true, true, true, true, true, false}));
    EXPECT_EQ(form.keisan.chosen, 5);
    EXPECT_EQ(form.ritu, (ProList{3, true}));
    EXPECT_EQ(form.kakari, (ProList{9, true}));
    EXPECT_EQ(form.tokusyu.enabled, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(form.tokusyu.chosen, -1);
    EXPECT_FALSE(form.inputsGreyed);
}

TEST(ProFormOnOpening, UnsetRowKindShowsSelectedAndGreyedTheRestStaysOpen)
{
    const BuzaiProForm form = ProFormOnOpening(commonOf(KanrenUnset, 0), BuzaiProMode::Material);
    EXPECT_EQ(form.kamoku.chosen, ProOption::KamokuUnset);
    EXPECT_EQ(form.kamoku.enabled, (std::array<bool, 6>{}));
    EXPECT_EQ(form.keisan.chosen, 0);
    // The row-kind options are all disabled, yet the last calculation option and the call code
    // stay usable.
    EXPECT_EQ(form.keisan.enabled[6], true);
    EXPECT_TRUE(form.callEnabled);
    // The unset option is chosen but disabled, so writing gives -1 for the row kind, the value
    // that keeps the stored one.
    EXPECT_EQ(ProValuesToWrite(form).KanrenKbn, -1);
}

TEST(ProFormOnOpening, MixedValuesChooseNothingAndLeaveBothListsOpen)
{
    // Every value is mixed, as SetProData gives for rows that agree on nothing.
    BuzaiProData data = commonOf(ProMixed, ProMixed, ProMixed, ProMixed);
    data.CompAddFlg = ProMixed;
    data.CallFlg = MixedCallNoText;
    const BuzaiProForm form = ProFormOnOpening(data, BuzaiProMode::Material);
    EXPECT_EQ(form.kamoku.chosen, -1);
    EXPECT_TRUE(form.kamoku.enabled[ProOption::KamokuBuzai]);
    EXPECT_EQ(form.keisan.chosen, -1);
    EXPECT_EQ(form.compAdd.chosen, -1);
    // A mixed calculation kind chooses nothing, so both lists stay open with no position (-1).
    EXPECT_EQ(form.ritu, (ProList{-1, true}));
    EXPECT_EQ(form.kakari, (ProList{-1, true}));
    EXPECT_EQ(form.call, MixedCallNoText);
    // OK without a choice keeps every field.
    EXPECT_EQ(ProValuesToWrite(form), BuzaiProValues{});
}

TEST(ProFormOnOpening, FolderModeByFolderKind)
{
    const struct {
        int16_t folderFlg;
        int16_t chosen;
        std::array<bool, 3> enabled;
        int16_t written;   // by OK as opened
    } cases[] = {
        {0, ProOption::TokusyuStandard, {true, true, false}, FolderStandard},
        {7, ProOption::TokusyuTemplate, {true, true, false}, FolderTemplate},
        {3, ProOption::TokusyuImported, {false, false, false}, -1},
        {ProMixedStandardOrTemplate, -1, {true, true, false}, -1},
        {ProMixed, -1, {false, false, false}, -1},
    };
    // Whatever the folder kind, folder mode disables every material control and greys the inputs;
    // only the folder-kind options vary.
    for (const auto &c : cases) {
        BuzaiProData data = commonOf(2, 0);
        data.FolderFlg = c.folderFlg;
        const BuzaiProForm form = ProFormOnOpening(data, BuzaiProMode::Folder);
        EXPECT_EQ(form.tokusyu.chosen, c.chosen) << c.folderFlg;
        EXPECT_EQ(form.tokusyu.enabled, c.enabled) << c.folderFlg;
        EXPECT_EQ(form.kamoku.enabled, (std::array<bool, 6>{})) << c.folderFlg;
        EXPECT_EQ(form.keisan.enabled, (std::array<bool, 7>{})) << c.folderFlg;
        EXPECT_FALSE(form.ritu.enabled || form.kakari.enabled || form.callEnabled) << c.folderFlg;
        EXPECT_TRUE(form.inputsGreyed);
        BuzaiProValues expected;
        expected.FolderNo = c.written;
        // Only a standard or template folder chosen on opening is written back. Imported and mixed
        // kinds write -1 and keep the stored kind.
        EXPECT_EQ(ProValuesToWrite(form), expected) << c.folderFlg;
    }
}

TEST(ProRefused, MaterialRowKindOnlyWithoutCalculationOrWithOtherCalculation)
{
    const struct {
        int16_t kamoku, keisan;
        bool refused;
    } cases[] = {
        {4, 0, false}, {4, 6, false}, {4, 1, true}, {4, 2, true},  {4, 4, true},
        {4, 5, true},  {4, -1, true}, {0, 4, false}, {3, 2, false}, {-1, 2, false},
    };
    // Refusal happens only when option 4 is chosen with a calculation kind other than 0 or 6,
    // including none chosen (-1). Any other row kind passes whatever the calculation kind.
    for (const auto &c : cases) {
        BuzaiProForm form;
        form.kamoku.chosen = c.kamoku;
        form.keisan.chosen = c.keisan;
        EXPECT_EQ(ProRefused(form), c.refused) << c.kamoku << "/" << c.keisan;
    }
}

TEST(ProValuesToWrite, ChoicesOfEnabledControlsOnly)
{
    BuzaiProForm form = ProFormOnOpening(commonOf(4, 0), BuzaiProMode::Material);
    form.kamoku.chosen = ProOption::KamokuUnset;   // enabled only as a test of the mapping
    form.kamoku.enabled.fill(true);
    // The 諸経費 choice writes calculation kind 4 and leaves only the rate list open.
    ChooseKeisan(form, ProOption::KeisanSyokei);
    form.ritu.position = 2;
    form.kakari.position = 7;   // disabled for 諸経費行: kept
    form.compAdd.chosen = 1;
    form.call = QStringLiteral("X9");
    const BuzaiProValues values = ProValuesToWrite(form);
    EXPECT_EQ(values.KanrenKbn, KanrenUnset);
    EXPECT_EQ(values.KeisanKbn, 4);
    EXPECT_EQ(values.CompAdd, 1);
    EXPECT_EQ(values.CompRituNo, 2);
    // The labour list was closed by that choice, so its position 7 is not written.
    EXPECT_EQ(values.CompKakariNo, -1);
    // Folder kind is not offered in material mode, so it writes -1.
    EXPECT_EQ(values.FolderNo, -1);
    EXPECT_EQ(values.CallNo, QStringLiteral("X9"));
}

// ---- Writing on a material database ---------------------------------------------------------------

BuzaiProValues keisanOnly(int16_t keisan)
{
    // Values that change only the calculation kind; every other field stays at its default.
    BuzaiProValues values;
    values.KeisanKbn = keisan;
    return values;
}

// The answer the reporter below returns; each case of the error test sets it before writing.
int16_t g_answer = ErrAnswer::Next;
int g_reports = 0;
// The reporter passed to PutProData counts its calls in g_reports and returns g_answer.
int16_t answerAsSet(const VbError &)
{
    ++g_reports;
    return g_answer;
}

// Three 部材 rows under one parent with codes 1 to 3, call codes C1 to C3 and CompKakariNo 3. `list`
// holds every Kubun 4 row in Code order. Message boxes are recorded and answered with OK.
class PutProDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        messages.clear();
        setMsgBoxHook([this](const MsgBoxCall &call) {
            messages.push_back(call);
            return Vb::OK;
        });
        // A folder named after the running test keeps each test's database apart.
        const QString dir = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        MakeBuzaiDB(dir + BuzaiDefaultFileName);
        for (int code = 1; code <= 3; ++code)
            keys.push_back(addMaterial(code, QStringLiteral("C%1").arg(code)));
        list = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE Kubun = 4 ORDER BY Code"));
    }
    void TearDown() override
    {
        list.Close();
        BuzaiDB.Close();
        setMsgBoxHook({});
    }

    static double addMaterial(int code, const QString &callNo)
    {
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        rs.AddNew();
        SetNewBuzai(rs, code, 1.0, BuzaiKubun::Buzai);
        rs.setField("CallNo", callNo);
        rs.setField("CompKakariNo", 3);
        // AutoNo is read before Update as the key the new row keeps.
        const double autoNo = rs.field("AutoNo").toDouble();
        rs.Update();
        return autoNo;
    }
    // Reads a row's properties back through a fresh query, so checks see what was stored rather
    // than the list's copy.
    static BuzaiRowProps stored(double autoNo)
    {
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE AutoNo = ?"), {autoNo});
        return ReadBuzaiRowProps([&](const QString &field) { return rs.field(field); });
    }
    // The first two rows selected.
    BuzaiProRows selection()
    {
        selected.assign(keys.begin(), keys.begin() + 2);
        // The first callable gives the front selected key, or nothing once the selection is empty,
        // and throws an invalid-bookmark error once for the key in failOnce. The second callable
        // drops the front key.
        return {[this]() -> std::optional<double> {
                    if (selected.empty())
                        return std::nullopt;
                    if (failOnce && selected.front() == *failOnce) {
                        failOnce.reset();
                        throw VbError(DaoErr::InvalidBookmark);
                    }
                    return selected.front();
                },
                [this] { selected.pop_front(); }};
    }
    // 部材 as opened on the selection, with the calculation kind chosen.
    BuzaiProForm materialWith(int16_t keisan)
    {
        // Opens the form on the common values of the first two rows, then picks 部材 and the
        // calculation kind.
        BuzaiProForm form = ProFormOnOpening(SetProData({stored(keys[0]), stored(keys[1])}), BuzaiProMode::Material);
        form.kamoku.chosen = ProOption::KamokuBuzai;
        ChooseKeisan(form, keisan);
        return form;
    }

    // Keys of the three rows in Code order.
    std::vector<double> keys;
    // Keys not yet consumed by PutProData.
    std::deque<double> selected;
    // The key whose next read throws, cleared after throwing once.
    std::optional<double> failOnce;
    Recordset list;
    std::vector<MsgBoxCall> messages;
};

TEST_F(PutProDataTest, MaterialWithACalculationKindIsRefusedAndNothingWritten)
{
    BuzaiProForm form = materialWith(2);   // 値引き行
    form.call = QStringLiteral("NEW");
    // PutProData returns -1 after one critical box, leaving the call code and the selection
    // untouched.
    EXPECT_EQ(PutProData(form, list, selection(), answerAsSet), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].prompt, QStringLiteral("部材は、非計算行以外の設定はできません。"));
    EXPECT_EQ(messages[0].title, QStringLiteral("プロパティー"));
    EXPECT_EQ(messages[0].buttons, Vb::Critical | Vb::OKOnly);
    EXPECT_EQ(stored(keys[0]).CallNo, QStringLiteral("C1"));
    EXPECT_EQ(selected.size(), 2u);
}

TEST_F(PutProDataTest, WritesTheChoicesToEverySelectedRowAndEmptiesTheSelection)
{
    BuzaiProForm form = materialWith(ProOption::KeisanOther);
    form.kamoku.chosen = 0;   // 全体
    ChooseKeisan(form, ProOption::KeisanSyokei);
    form.ritu.position = 2;
    form.compAdd.chosen = 1;
    // It returns 0 without a box and consumes every selected key.
    EXPECT_EQ(PutProData(form, list, selection(), answerAsSet), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(selected.empty());
    for (int i : {0, 1}) {
        const BuzaiRowProps row = stored(keys[size_t(i)]);
        EXPECT_EQ(row.KanrenKbn, 0);
        EXPECT_EQ(row.KeisanKbn, 4);
        EXPECT_EQ(row.CompRituNo, 2);
        EXPECT_EQ(row.CompAdd, 1);
        EXPECT_EQ(row.CompKakariNo, 3);                          // its list was closed
        EXPECT_EQ(row.CallNo, QStringLiteral("C%1").arg(i + 1));  // the mixed text is not written
        // The folder kind is disabled in material mode, so it stays 0.
        EXPECT_EQ(row.FolderNo, 0);
    }
    EXPECT_EQ(stored(keys[2]).KeisanKbn, 0);   // not selected
}

TEST_F(PutProDataTest, ANewCallCodeGoesToBothRows)
{
    BuzaiProForm form = materialWith(ProOption::KeisanOther);
    // The call codes C1 and C2 differ, so the form opens on the mixed text.
    ASSERT_EQ(form.call, MixedCallNoText);
    form.call = QStringLiteral("R1,R2");
    EXPECT_EQ(PutProData(form, list, selection(), answerAsSet), 0);
    EXPECT_EQ(stored(keys[0]).CallNo, QStringLiteral("R1,R2"));
    EXPECT_EQ(stored(keys[1]).CallNo, QStringLiteral("R1,R2"));
    EXPECT_EQ(stored(keys[0]).KeisanKbn, ProOption::KeisanOther);
}

TEST_F(PutProDataTest, AnErrorWhileWritingGoesOnByTheAnswer)
{
    const struct {
        int16_t answer;
        bool secondWritten;
    } cases[] = {
        {ErrAnswer::Retry, true},
        {ErrAnswer::Next, false},
        {ErrAnswer::ExitPoint, false},
    };
    for (const auto &c : cases) {
        // Every row is put back to calculation kind 0 so each case starts alike.
        for (double key : keys)
            WriteBuzaiProps(list, key, keisanOnly(0));
        g_answer = c.answer;
        g_reports = 0;
        // Reading the second key throws once.
        failOnce = keys[1];
        const BuzaiProForm form = materialWith(ProOption::KeisanOther);
        // Every answer still returns 0 after one report. Retry reads the key again and writes it;
        // Next and ExitPoint leave the second row unwritten with its key still selected.
        EXPECT_EQ(PutProData(form, list, selection(), answerAsSet), 0) << c.answer;
        EXPECT_EQ(g_reports, 1);
        EXPECT_EQ(stored(keys[0]).KeisanKbn, ProOption::KeisanOther) << c.answer;
        EXPECT_EQ(stored(keys[1]).KeisanKbn, c.secondWritten ? ProOption::KeisanOther : 0) << c.answer;
        EXPECT_EQ(selected.size(), c.secondWritten ? 0u : 1u) << c.answer;
    }
}

TEST_F(PutProDataTest, ARowTheListDoesNotHoldIsLeftAlone)
{
    const double folderKey = 1.0e9;
    // No row has this key, so writing it changes nothing.
    WriteBuzaiProps(list, folderKey, keisanOnly(6));
    // keys[2] is in the list though not selected, so it takes the value while the other rows keep
    // 0.
    WriteBuzaiProps(list, keys[2], keisanOnly(6));
    EXPECT_EQ(stored(keys[2]).KeisanKbn, 6);
    EXPECT_EQ(stored(keys[0]).KeisanKbn, 0);
}

} // namespace
