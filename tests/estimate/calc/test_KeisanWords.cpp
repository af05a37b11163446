/*
 * Checks the files of registered calculation words and the texts of the calculation dialog. A word
 * file is a run of 128-byte records, each a 16-bit little-endian byte count followed by Shift-JIS
 * text. ParseKeisanWords reads them in order, drops blank ones and hands each damaged record to an
 * ErrorFlow whose answer decides whether reading goes on, and KeisanWordsBytes writes whole
 * records back. LoadKeisan and SaveKeisan work on a file per kind under StandPath and show their
 * reports through the fixture's message box. The last tests cover cutting a typed word to a
 * record, the KeisanWordList panel and the setup of each dialog kind.
 */
#include "CalcTesting.h"

#include "core/shared/ErrorMsg.h"
#include "estimate/calc/KeisanDialog.h"
#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/KeisanWords.h"
#include "platform/VbRuntime.h"
#include "platform/BinaryIO.h"
#include "platform/SjisCodec.h"

#include <QFile>

namespace {

// One record written by hand: 16-bit little-endian byte count, the bytes, zeros to 128 bytes
// (or fewer when the record ends the file early).
QByteArray record(const QByteArray &bytes, int size = 128, int count = -1)
{
    // A negative count takes the real length. Any other count is written as given, which builds
    // damaged records: record("x", 128, 127) claims 127 bytes where a record has room for 126
    // after its count.
    const int n = count < 0 ? int(bytes.size()) : count;
    QByteArray r;
    r.append(char(n & 0xff)).append(char((n >> 8) & 0xff)).append(bytes);
    if (r.size() < size)
        r.append(QByteArray(size - r.size(), '\0'));
    // Cutting to size can leave fewer bytes than the count claims. In record("abc", 4), a count of
    // 3 is followed by only one text byte.
    return r.left(size);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as no bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The words of the bytes, read with a reporter that answers "ignore", and how many damaged
// records it was told of.
struct ReadWords {
    QStringList words;
    int reported = 0;
};

// Counts reports across calls to the reporter; readWords resets it before each parse.
int reportedRecords = 0;

// Every report must be for a bad record length. Answering Next lets parsing skip that record and
// go on with the next one.
int16_t ignoreDamagedRecord(const VbError &error)
{
    EXPECT_EQ(error.number(), VbErr::BadRecordLength);
    ++reportedRecords;
    return ErrAnswer::Next;
}

ReadWords readWords(QByteArrayView bytes)
{
    reportedRecords = 0;
    ErrorFlow flow(ignoreDamagedRecord);
    ReadWords read;
    read.words = ParseKeisanWords(bytes, flow);
    read.reported = reportedRecords;
    return read;
}

} // namespace

// 合計 is read, and the all-space and empty records are dropped. The record claiming 127 bytes is
// reported once and skipped, and Sub Total keeps its trailing space. The last record of 6 bytes, 2
// for the count and 4 of text, is read although it is short of 128.
TEST(KeisanWords, HandBuiltFileReadsInFileOrderWithoutBlankRecordsAndReportsDamagedOnes)
{
    const QByteArray gokei = QByteArray::fromHex("8d878c76");   // 合計 in Shift-JIS
    const QByteArray bytes = record(gokei) + record("   ") + record("") + record("x", 128, 127) + record("Sub Total ")
                             + record(QByteArray::fromHex("8fac8c76"), 6);   // 小計, ending the file early
    const ReadWords read = readWords(bytes);
    EXPECT_EQ(read.words, (QStringList{"合計", "Sub Total ", "小計"}));
    EXPECT_EQ(read.reported, 1);
}

TEST(KeisanWords, TruncatedAndHostileBytesGiveWhatCanBeRead)
{
    // One byte cannot hold a count and is passed over without a report, as is a single byte left
    // after a whole record. A count larger than the bytes left is reported. A full record of 0xff
    // bytes is reported once before the next record is read.
    const struct {
        QByteArray bytes;
        QStringList words;
        int reported;
    } cases[] = {
        {QByteArray(), {}, 0},
        {QByteArray("\x05", 1), {}, 0},                       // a single byte is no record
        {record("abc", 4), {}, 1},                            // the text is cut by the file's end
        {record("abc", 5), {"abc"}, 0},
        {QByteArray::fromHex("feff616263"), {}, 1},           // a negative byte count
        {record("w1") + QByteArray(1, '\x01'), {"w1"}, 0},
        {QByteArray(128, '\xff') + record("ok"), {"ok"}, 1},
    };
    for (const auto &c : cases) {
        const ReadWords read = readWords(c.bytes);
        EXPECT_EQ(read.words, c.words) << c.bytes.toHex().left(40).constData();
        EXPECT_EQ(read.reported, c.reported) << c.bytes.toHex().left(40).constData();
    }
}

TEST(KeisanWords, WrittenFileIsWholeRecordsAndReadsBack)
{
    const QStringList words{"小計", "合計", " 工事計", QString(63, QChar(0x3042))};
    const QByteArray bytes = KeisanWordsBytes(words);
    // Each word becomes one full record. The 63 hiragana take 126 bytes in Shift-JIS, all a record
    // holds, and still read back unchanged.
    ASSERT_EQ(bytes.size(), 4 * 128);
    // The first six bytes are the count 4 and the four Shift-JIS bytes of 小計, as in the hand-built
    // record.
    EXPECT_EQ(bytes.left(6), record(QByteArray::fromHex("8fac8c76")).left(6));
    EXPECT_EQ(readWords(bytes).words, words);
}

TEST_F(CalcTest, LoadCreatesAMissingFileAndSaveReplacesIt)
{
    const QString path = KeisanFilePath(4);
    EXPECT_EQ(path, StandPath + "keisan4.qvd");
    ASSERT_FALSE(QFile::exists(path));
    // Loading a missing file gives no words and leaves an empty file behind.
    EXPECT_TRUE(LoadKeisan(4).isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).size(), 0);
    SaveKeisan(4, {"諸経費", "共通仮設費"});
    EXPECT_EQ(LoadKeisan(4), (QStringList{"諸経費", "共通仮設費"}));
    SaveKeisan(4, {"現場管理費"});
    // The save rewrites the file whole, so one word leaves one record and nothing of the two
    // before.
    EXPECT_EQ(fileBytes(path).size(), 128);
    EXPECT_EQ(LoadKeisan(4), QStringList{"現場管理費"});
    // None of these steps showed a message box.
    EXPECT_TRUE(boxes.isEmpty());
}

// A damaged record is never dropped unseen: the reporter's box tells of it before the list
// (and so the next save) can leave it out, and the answer decides how reading goes on.
TEST_F(CalcTest, DamagedWordRecordIsReportedAndTheAnswerDecides)
{
    // The middle record claims 127 bytes, more than the 126 a record holds.
    const QByteArray bytes = record("before") + record("x", 128, 127) + record("after");
    // Ignore skips the damaged record, and Retry asks again, here followed by Ignore. Abort stops
    // reading, so only the words before the damage remain.
    const struct {
        const char *what;
        QList<int> answers;
        QStringList words;
    } cases[] = {
        {"ignore", {Vb::Ignore}, {"before", "after"}},
        {"retry, then ignore", {Vb::Retry, Vb::Ignore}, {"before", "after"}},
        {"abort", {Vb::Abort}, {"before"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(KeisanFilePath(2));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QList<int> answers = c.answers;
        QStringList prompts;
        setMsgBoxHook([&](const MsgBoxCall &call) {
            prompts << call.prompt;
            // Answers run out to Abort, so an extra prompt would cut the list short and fail the
            // check.
            return answers.isEmpty() ? Vb::Abort : answers.takeFirst();
        });
        EXPECT_EQ(LoadKeisan(2), c.words);
        // One prompt per answer: after a retry the same record is reported again.
        EXPECT_EQ(prompts.size(), c.answers.size());
        for (const QString &prompt : prompts)
            EXPECT_TRUE(prompt.contains(QStringLiteral("Code = 59"))) << prompt.toStdString();
        EXPECT_EQ(fileBytes(KeisanFilePath(2)), bytes);   // reading never writes
    }
}

TEST_F(CalcTest, SavingIntoAMissingFolderIsReportedAndChangesNothing)
{
    // The folder does not exist, so the save cannot create its file.
    StandPath = testTempDir(QStringLiteral("calc-words")) + "missing/";
    // The answer the fixture's message box gives to the report.
    answer = Vb::Ignore;
    SaveKeisan(1, {"合計"});
    // Exactly one box reports the failed save.
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(QFile::exists(KeisanFilePath(1)));
}

TEST(KeisanWords, TypedWordsAreCutToWhatARecordHolds)
{
    // 130 one-byte letters are cut to 126. 64 two-byte hiragana are cut to 63, which is 126 bytes.
    // One letter and 63 hiragana come to 127 bytes, and a hiragana cannot be split, so the letter
    // and 62 hiragana remain: 63 characters in 125 bytes.
    const struct {
        QString typed;
        qsizetype kept;
    } cases[] = {
        {QString(130, QLatin1Char('a')), 126},
        {QString(64, QChar(0x3042)), 63},
        {QString(1, QLatin1Char('a')) + QString(63, QChar(0x3042)), 63},
        {QStringLiteral("短い"), 2},
    };
    for (const auto &c : cases) {
        const QString cut = CutKeisanWord(c.typed);
        EXPECT_EQ(cut.size(), c.kept);
        EXPECT_LE(SjisCodec::byteLength(cut), KeisanWordMaxBytes);
        // The cut keeps what was typed from its start.
        EXPECT_TRUE(c.typed.startsWith(cut));
    }
}

TEST(KeisanWords, RegistrationPanelEditsTheList)
{
    // The panel opens with the first word in its text and picked.
    KeisanWordList list({"合計", "小計"});
    EXPECT_EQ(list.text(), QStringLiteral("合計"));
    EXPECT_EQ(list.picked(), 0);

    list.setText("小計");
    // Text equal to an existing word is refused. A leading space makes it a different word, and a
    // successful insert clears the text and the pick.
    EXPECT_EQ(list.insert(), KeisanWordList::Result::SameName);
    list.setText(" 小計");
    EXPECT_EQ(list.insert(), KeisanWordList::Result::Done);
    EXPECT_EQ(list.picked(), -1);
    EXPECT_TRUE(list.text().isEmpty());
    // Text of only spaces inserts nothing, and remove needs a picked word.
    list.setText("   ");
    EXPECT_EQ(list.insert(), KeisanWordList::Result::Nothing);
    EXPECT_EQ(list.remove(), KeisanWordList::Result::NoneChosen);

    list.setText("総計");
    EXPECT_EQ(list.update(), KeisanWordList::Result::Done);   // nothing picked: appended
    list.pick(1);
    EXPECT_EQ(list.update(), KeisanWordList::Result::Done);   // equal to itself only
    list.setText("合計");
    EXPECT_EQ(list.update(), KeisanWordList::Result::SameName);
    list.setText("小計計");
    // clearText empties the text but keeps the pick, so the next update replaces word 1.
    list.clearText();
    list.setText("中計");
    EXPECT_EQ(list.update(), KeisanWordList::Result::Done);
    // 小計 has been replaced by 中計, the inserted word with its space follows, and the appended 総計
    // comes last.
    EXPECT_EQ(list.words(), (QStringList{"合計", "中計", " 小計", "総計"}));
    // remove deletes the picked word, 中計.
    EXPECT_EQ(list.remove(), KeisanWordList::Result::Done);
    EXPECT_EQ(list.words(), (QStringList{"合計", " 小計", "総計"}));
}

// Each kind gives the dialog caption, the registration caption, the 規格 option text and whether
// kaisi is enabled (kind 1 only). It also gives whether 規格 is enabled (all but overhead) and a
// layout: 0 for kinds 1 to 3, 1 for overhead and 2 for labour.
TEST_F(CalcTest, CalculationDialogTextsFollowTheKind)
{
    struct Case {
        int16_t kind;
        const char *caption, *touroku, *kikaku;
        bool kaisi, kikakuEnabled;
        int16_t layout;
    } const cases[] = {
        {1, "小計･合計 計算", "小計･合計 文字登録", "「合計」の文字は規格の列に表示", true, true, 0},
        {2, "値引き 計算", "値引き 文字登録", "「値引き」の文字は規格の列に表示", false, true, 0},
        {3, "消費税 計算", "消費税 文字登録", "「消費税」の文字は規格の列に表示", false, true, 0},
        {4, "諸経費 計算", "諸経費 文字登録", "「諸経費」の文字は規格の列に表示", false, false, 1},
        {5, "歩掛り 計算", "歩掛り 文字登録", "「労務費」の文字は規格の列に表示", false, true, 2},
    };
    for (const Case &c : cases) {
        const KeisanKindSetup setup = KeisanSetupOf(c.kind);
        EXPECT_EQ(setup.caption, QString::fromUtf8(c.caption)) << c.kind;
        EXPECT_EQ(setup.tourokuCaption, QString::fromUtf8(c.touroku)) << c.kind;
        EXPECT_EQ(setup.kikakuCaption, QString::fromUtf8(c.kikaku)) << c.kind;
        EXPECT_EQ(setup.kaisiEnabled, c.kaisi) << c.kind;
        EXPECT_EQ(setup.kikakuEnabled, c.kikakuEnabled) << c.kind;
        EXPECT_EQ(setup.layout, c.layout) << c.kind;
    }
    // The line choices are 全行 followed by one entry per rate class, each naming its class and
    // ending alike.
    const QStringList lines = KeisanLineEntries();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("全行"));
    const char *const classes[] = {"労務費", "諸経費", "消耗品", "運搬費", "予備"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(lines[i + 1].startsWith(QString::fromUtf8(classes[i]))) << lines[i + 1].toStdString();
        EXPECT_TRUE(lines[i + 1].endsWith(QStringLiteral("列にﾁｪｯｸがある行"))) << i;
    }
    EXPECT_EQ(KeisanRituEntries().size(), 9);
    EXPECT_TRUE(KeisanRituEntries().contains(KeisanRituDefault));
    const QStringList kakari = KeisanKakariEntries();
    ASSERT_EQ(kakari.size(), 10);
    // The first 歩掛り choice is built from the trimmed caption of column Kakari0.
    EXPECT_EQ(kakari[0], Trim(Kankyo.ColCaption[MituCol::Kakari0]) + QStringLiteral("列の値"));
}
