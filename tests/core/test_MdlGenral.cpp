/*
 * Checks the general helper routines through tables of inputs and expected results: path and
 * extension splitting, print-form paths relative to their folder, delimited-text fields and
 * counts, conversion of null values, the private work folder, unique row keys, money rounding, era
 * years, bit flags and value swapping. Most tests loop over a case table and label each failure
 * with its input. The work-folder tests redirect HOME and the XDG variables for their duration and
 * catch the message box through a hook. The row-key tests drive AutoNoMaker with a hand-moved
 * clock and a pause callback, so time and waiting stay under the test's control.
 */
#include "core/shared/MdlGenral.h"
#include "TestSupport.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QVariant>

#include <sys/stat.h>

namespace {
// Turns a UTF-8 literal into a QString, since the cases hold Japanese and full-width text.
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// --- file names ----------------------------------------------------------------------------

TEST(MdlGenral, ExtensionIsTakenFromTheFileNamesLastDot)
{
    // Each case holds a path, its expected extension in capitals, the path without the extension
    // and the file name. ".hidden" takes the whole name as its extension, a dot in a folder name
    // counts for nothing, and full-width letters are raised to full-width capitals.
    struct Case {
        const char *path, *ext, *cut, *fileName;
    } const cases[] = {
        {"a.b.qvk", "QVK", "a.b", "a.b.qvk"},
        {"abc", "", "abc", "abc"},
        {"/home/u/.local/share/見積工房かなめまる/Data/見積.qvk", "QVK",
         "/home/u/.local/share/見積工房かなめまる/Data/見積", "見積.qvk"},
        {"/My.Data/a", "", "/My.Data/a", "a"},
        {"/work/A.Barx", "BARX", "/work/A", "A.Barx"},
        {"\"/work/a.qvk\"", "QVK\"", "\"/work/a", "a.qvk\""},
        {"/work/.hidden", "HIDDEN", "/work/", ".hidden"},
        {"/work/dir/", "", "/work/dir/", ""},
        {"name.", "", "name", "name."},
        {"ｍｉｔｕ.ｑｖｋ", "ＱＶＫ", "ｍｉｔｕ", "ｍｉｔｕ.ｑｖｋ"},
        {"", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetExtName(u(c.path)), u(c.ext));
        EXPECT_EQ(CutExtName(u(c.path)), u(c.cut));
        EXPECT_EQ(GetFileName(u(c.path)), u(c.fileName));
        // Folder plus file name rebuilds every path, including the empty and folder-only ones.
        EXPECT_EQ(GetPathName(u(c.path)) + GetFileName(u(c.path)), u(c.path));
    }
    EXPECT_EQ(GetPathName(u("/work/.local/a.qvk")), u("/work/.local/"));
    // A name without any slash has an empty folder part.
    EXPECT_EQ(GetPathName(u("a.qvk")), QString());
}

TEST(MdlGenral, FolderTextsEndInASingleSlash)
{
    struct Case {
        const char *in, *out;
    } const cases[] = {{"", "/"}, {"/srv/data", "/srv/data/"}, {"/srv/data/", "/srv/data/"}, {"/", "/"}};
    for (const Case &c : cases)
        EXPECT_EQ(AddBackSlash(u(c.in)), u(c.out)) << c.in;
}

TEST(MdlGenral, WindowsPathsTurnIntoSlashPaths)
{
    // Only the separators change; the drive letter stays as it is.
    EXPECT_EQ(FromWindowsPath(u("C:\\App\\PrnForm\\B5明細横.qvp")), u("C:/App/PrnForm/B5明細横.qvp"));
    EXPECT_EQ(FromWindowsPath(u("#sub\\a.qvp")), u("#sub/a.qvp"));
    EXPECT_EQ(GetFileName(FromWindowsPath(u("C:\\dir\\file.qvk"))), u("file.qvk"));
}

// --- print-form paths relative to their folder ----------------------------------------------

TEST(MdlGenral, RelativePathOnlyForPathsInsideTheBaseFolder)
{
    const char *base = "/home/u/App/PrnForm/";
    struct Case {
        const char *path, *base, *relative;
    } const cases[] = {
        {"/home/u/App/PrnForm/B5明細横.qvp", base, "#B5明細横.qvp"},
        {"/home/u/App/PrnForm/sub/A4.qvp", base, "#sub/A4.qvp"},
        {"/backup/home/u/App/PrnForm/B5.qvp", base, "/backup/home/u/App/PrnForm/B5.qvp"},  // not a prefix
        {"/home/u/app/prnform/B5.qvp", base, "/home/u/app/prnform/B5.qvp"},                // case counts
        {"/home/u/App/PrnForm2/B5.qvp", "/home/u/App/PrnForm", "/home/u/App/PrnForm2/B5.qvp"},
        {"/home/u/App/PrnForm/B5.qvp", "/home/u/App/PrnForm", "#B5.qvp"},
        {"/home/u/App/PrnForm/B5.qvp", "", "/home/u/App/PrnForm/B5.qvp"},
        {"B5.qvp", base, "B5.qvp"},
    };
    // Only a path that starts with the whole base folder, with matching case, becomes "#" plus the
    // rest. With base "/home/u/App/PrnForm" the folder "PrnForm2" does not count, and an empty
    // base leaves every path as it is.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const QString relative = MakeRelPath(u(c.path), u(c.base));
        EXPECT_EQ(relative, u(c.relative));
        // MakeFullPath must undo MakeRelPath for every case, so a path that was left unchanged
        // must also come back unchanged.
        EXPECT_EQ(MakeFullPath(relative, u(c.base)), u(c.path));
    }
}

// Trailing blanks are dropped but leading ones are kept, and "#" counts only as the first
// character. "#" alone gives the folder, and blanks alone give an empty text.
TEST(MdlGenral, FullPathDropsTrailingBlanksAndResolvesTheHash)
{
    const QString prnPath = u("/home/u/App/PrnForm/");
    struct Case {
        const char *path, *full;
    } const cases[] = {
        {"#B5明細横.qvp   ", "/home/u/App/PrnForm/B5明細横.qvp"},
        {"#B5明細横.qvp", "/home/u/App/PrnForm/B5明細横.qvp"},
        {"/other/A4.qvp  ", "/other/A4.qvp"},
        {"  /lead/A4.qvp", "  /lead/A4.qvp"},
        {"a#b.qvp", "a#b.qvp"},
        {"#", "/home/u/App/PrnForm/"},
        {"    ", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MakeFullPath(u(c.path), prnPath), u(c.full)) << c.path;
}

// --- texts ---------------------------------------------------------------------------------

TEST(MdlGenral, SmallTextRoutines)
{
    struct QuoteCase {
        const char *in, *out;
    } const quotes[] = {{"\"\"", ""}, {"ab", "ab"}, {"\"ab\"", "ab"}, {"\"ab", "ab"},
                        {"ab\"", "ab"}, {"\"", ""}, {"\"\"\"\"", "\"\""}, {"", ""}};
    for (const QuoteCase &c : quotes)
        EXPECT_EQ(CutQuote(u(c.in)), u(c.out)) << c.in;

    struct KetaCase {
        int16_t decimals;
        const char *out;
    } const ketas[] = {{2, ".00"}, {1, ".0"}, {4, ".0000"}, {0, ""}, {-3, ""}};
    for (const KetaCase &c : ketas)
        EXPECT_EQ(KetaFormat(c.decimals), u(c.out)) << c.decimals;
}

TEST(MdlGenral, FieldsAndCountsOfDelimitedText)
{
    struct FieldCase {
        const char *text;
        int16_t n;
        const char *separator, *field;
    } const fields[] = {
        {"a,b,,d", 1, ",", "a"}, {"a,b,,d", 2, ",", "b"}, {"a,b,,d", 3, ",", ""}, {"a,b,,d", 4, ",", "d"},
        {"a,b,,d", 5, ",", ""},  {"a,b,,d", 0, ",", "a"}, {"a,b,,d", -3, ",", "a"},
        {"a,", 2, ",", ""},      {"a,", 3, ",", ""},      {"", 1, ",", ""},
        {"品番\t名称", 2, "\t", "名称"},
        // The last field is searched for over one more separator after the text: a separator
        // of two characters may begin in the text's last one.
        {"a,,b,", 2, ",,", "b"}, {"a,,b,", 3, ",,", ""}, {"abab", 2, "ba", "b"},
    };
    // Worked example for a two-character separator: "a,,b," is searched as "a,,b,,,", giving "a"
    // and then "b", ended by the ",," that begins in the text's last comma.
    for (const FieldCase &c : fields)
        EXPECT_EQ(GetField(u(c.text), c.n, u(c.separator)), u(c.field)) << c.text << " " << c.n << " " << c.separator;

    struct CountCase {
        const char *text, *search;
        int16_t count;
    } const counts[] = {{"a,b,c", ",", 2}, {"", ",", 0}, {"abc", ",", 0}, {"aaaa", "aa", 2}, {"aaa", "aa", 1},
                        {"1\r\n2\r\n3", "\r\n", 2}};
    for (const CountCase &c : counts)
        EXPECT_EQ(CountStr(u(c.text), u(c.search)), c.count) << c.text << " " << c.search;
    // 40000 separators exceed the 16-bit count, which is reported as a VbError.
    EXPECT_THROW(CountStr(QString(40000, u','), u","), VbError);
}

TEST(MdlGenral, NullValuesBecomeEmptyTextOrZero)
{
    struct Case {
        QVariant value;
        QString text;
    } const cases[] = {
        {QVariant(), QString()},
        {QVariant::fromValue(nullptr), QString()},
        {QVariant(u("12.5kg\r\n\r\n")), u("12.5kg\r\n")},
        {QVariant(u("line\r\n")), u("line")},
        {QVariant(u("a\n")), u("a\n")},
        {QVariant(u("")), u("")},
        {QVariant(1234), u("1234")},
        {QVariant(0.1 + 0.2), u("0.3")},
        {QVariant(-2.5), u("-2.5")},
        {QVariant(u(" 1 2.5x")), u(" 1 2.5x")},
    };
    // Null gives an empty text, and one final CR LF is removed, so "12.5kg" followed by two of
    // them keeps one. A lone LF stays, and 0.1 + 0.2 is shown as "0.3" rather than with all its
    // digits.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(NullToStr(c.value), c.text);
    }
}

TEST(MdlGenral, NullToNumReadsTheNumberAtTheStart)
{
    struct Case {
        QVariant value;
        double number;
    } const cases[] = {
        {QVariant(), 0},
        {QVariant::fromValue(nullptr), 0},
        {QVariant(u("12.5kg")), 12.5},
        {QVariant(u(" 1 2.5x")), 12.5},
        {QVariant(u("-3")), -3},
        {QVariant(u("abc")), 0},
        {QVariant(u("")), 0},
        {QVariant(1234), 1234},
        {QVariant(0.1 + 0.2), 0.1 + 0.2},
        {QVariant(qint64(900719925474099)), 900719925474099.0},
    };
    // The number is read from the start with blanks inside it skipped, so " 1 2.5x" gives 12.5.
    // Text without a leading number gives 0, and a 64-bit integer within the exact range of double
    // comes back exact.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(NullToNum(c.value), c.number);
    }
}

// --- folders -------------------------------------------------------------------------------

TEST(MdlGenral, SystemFoldersOnThisPlatform)
{
    // The stale text is replaced, and 0 means the folder was found; it ends in a slash.
    QString folder = u("stale");
    ASSERT_EQ(GetTempDir(folder), 0);
    EXPECT_TRUE(folder.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QDir(folder).exists());
}

namespace {
// The private folder without a runtime folder: in the cache folder of a home of the test's own.
struct HomeCacheRoute {
    QString home = testTempDir(u("tempdir-home"));
    ScopedEnv noRuntime{"XDG_RUNTIME_DIR", nullptr};
    ScopedEnv userHome{"HOME", QFile::encodeName(home)};
    ScopedEnv noCacheHome{"XDG_CACHE_HOME", nullptr};
    QString folder = home + u(".cache/") + AppTitle;
};

// The box of a refused private folder: the folder and the reason.
QString refusalText(const QString &folder, const char *reason)
{
    // The lines of the box are joined by CR, with an empty line before the folder and another
    // before the closing advice.
    return u("作業用のフォルダを使用できません。\r\r") + folder + u'\r' + u(reason) + u("\r\rフォルダの所有者とアクセス権を確認してください。");
}
}

TEST(MdlGenral, TempDirReportsAFolderThatCannotBeMade)
{
    const HomeCacheRoute route;
    // A plain file named .cache makes the cache folder impossible to create.
    QFile blocker(route.home + u(".cache"));   // a plain file where the cache folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QList<MsgBoxCall> boxes;
    setMsgBoxHook([&](const MsgBoxCall &call) {
        boxes << call;
        return Vb::OK;
    });
    QString folder = u("stale");
    const int16_t result = GetTempDir(folder);
    setMsgBoxHook({});
    EXPECT_EQ(result, -1);
    // On failure the folder is cleared and -1 returned, after exactly one critical box offering
    // only OK.
    EXPECT_EQ(folder, QString());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, refusalText(route.folder, "作成できません。"));
    EXPECT_EQ(boxes[0].buttons, Vb::Critical | Vb::OKOnly);
}

TEST(MdlGenral, TempDirRefusesAFolderOpenToOthersAndSaysWhichAndWhy)
{
    const HomeCacheRoute route;
    QString folder;
    // The first call creates the folder for its owner alone. Opening it to others with mode 0755
    // makes the next call refuse it.
    ASSERT_EQ(GetTempDir(folder), 0);  // makes the private folder
    EXPECT_EQ(folder, route.folder + u'/');
    ASSERT_EQ(::chmod(QFile::encodeName(route.folder).constData(), 0755), 0);
    QList<MsgBoxCall> boxes;
    setMsgBoxHook([&](const MsgBoxCall &call) {
        boxes << call;
        // Answering Ignore does not make the folder acceptable: the box offers only OK and the
        // result stays -1.
        return Vb::Ignore;
    });
    const int16_t result = GetTempDir(folder);
    setMsgBoxHook({});
    EXPECT_EQ(result, -1);
    EXPECT_EQ(folder, QString());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, refusalText(route.folder, "ほかのユーザーも使えるフォルダです。"));
    EXPECT_EQ(boxes[0].buttons, Vb::Critical | Vb::OKOnly);
}

// --- row keys ------------------------------------------------------------------------------

QDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// A clock the test moves by hand; counts how often it is read.
struct HandClock {
    QDateTime now;
    int reads = 0;
    AutoNoMaker::Clock clock()
    {
        return [this] {
            ++reads;
            return now;
        };
    }
};

TEST(MakeAutoNo, KeysOfOneSecondCountUpAndANewSecondStartsAtZero)
{
    HandClock hand{at(2026, 12, 13, 10, 0, 0)};
    AutoNoMaker maker(hand.clock());
    // Key = base of the moment × 100000 + a counter. Here 1599340000 × 100000 + 0 =
    // 159934000000000, and the next calls in the same second add 1 and then 2.
    EXPECT_EQ(maker.next(), 159934000000000.0);
    EXPECT_EQ(maker.next(), 159934000000001.0);
    EXPECT_EQ(maker.next(), 159934000000002.0);
    hand.now = at(2026, 12, 13, 10, 0, 1);
    // Each new second adds 100000 to the key and starts the counter again from 0.
    EXPECT_EQ(maker.next(), 159934000100000.0);
    hand.now = at(2026, 12, 13, 23, 59, 59);
    EXPECT_EQ(maker.next(), 159939559900000.0);
}

// Only the listed moments are checked. Each base is the value that the keys multiply by 100000.
TEST(MakeAutoNo, BaseOfAMoment)
{
    struct Case {
        QDateTime moment;
        int64_t base;
    } const cases[] = {
        {at(2026, 12, 13, 10, 0, 0), 1599340000},
        {at(1995, 1, 1, 0, 0, 0), 4100000},
        {at(2000, 2, 29, 7, 30, 15), 260929815},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AutoNoMaker::baseOf(c.moment), c.base) << c.moment.toString().toStdString();
}

TEST(MakeAutoNo, AClockSetBackNeverRepeatsAKey)
{
    HandClock hand{at(2026, 12, 13, 10, 0, 5)};
    AutoNoMaker maker(hand.clock());
    double last = maker.next();
    // The clock goes back a second, repeats that second, jumps back most of a year and then
    // returns; every key must still exceed the one before it.
    for (const QDateTime &moment : {at(2026, 12, 13, 10, 0, 4), at(2026, 12, 13, 10, 0, 4), at(2026, 1, 1, 0, 0, 0),
                                    at(2026, 12, 13, 10, 0, 5), at(2026, 12, 13, 10, 0, 6)}) {
        hand.now = moment;
        const double key = maker.next();
        EXPECT_GT(key, last) << moment.toString().toStdString();
        last = key;
    }
    // Once the clock passes the last key's second, the counter restarts at 0, so the final key is
    // the last moment's base × 100000.
    EXPECT_EQ(last, 159934000600000.0);
}

TEST(MakeAutoNo, TheHundredThousandthKeyOfASecondWaitsForTheNextSecond)
{
    HandClock hand{at(2026, 12, 13, 10, 0, 0)};
    int pauses = 0;
    AutoNoMaker maker(hand.clock(), [&] {
        if (++pauses == 3)
            hand.now = at(2026, 12, 13, 10, 0, 1);
    });
    // The first 99999 calls use counters 0 to 99998 without a single pause.
    double key = 0;
    for (int i = 0; i < 99999; ++i)
        key = maker.next();
    EXPECT_EQ(key, 159934000099998.0);
    EXPECT_EQ(pauses, 0);

    // The call with counter 99999 pauses until the clock reaches the next second, here after the
    // third pause, and still returns the old second's counter. The following call starts the new
    // second at 0.
    EXPECT_EQ(maker.next(), 159934000099999.0);
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(maker.next(), 159934000100000.0);
}

TEST(MakeAutoNo, AStoppedClockStillGivesUniqueKeys)
{
    HandClock hand{at(2026, 12, 13, 10, 0, 0)};
    int pauses = 0;
    // The clock never moves, so no number of pauses can end the second.
    AutoNoMaker maker(hand.clock(), [&] { ++pauses; });
    double key = 0;
    for (int i = 0; i < 100001; ++i)
        key = maker.next();
    EXPECT_GT(pauses, 0);
    // After 100001 calls with a stopped clock, the key equals the next second's first key, so keys
    // keep rising past the counter's range.
    EXPECT_EQ(key, 159934000100000.0);
    EXPECT_GT(maker.next(), key);
}

TEST(MakeAutoNo, ProgramKeysKeepRisingWhenTheClockIsReplaced)
{
    // MakeAutoNo uses one program-wide maker. Swapping its clock for an earlier one, and then back
    // with an empty function, must not make the keys fall.
    const double first = MakeAutoNo();
    SetAutoNoClock([] { return at(2000, 1, 1, 0, 0, 0); });
    const double second = MakeAutoNo();
    SetAutoNoClock({});
    const double third = MakeAutoNo();
    EXPECT_GT(second, first);
    EXPECT_GT(third, second);
}

// --- money rounding ------------------------------------------------------------------------

Currency cur(const char *text)
{
    // Exact ten-thousandths from a decimal text, so the cases do not depend on Double.
    const QString t = QString::fromLatin1(text);
    const bool negative = t.startsWith(QLatin1Char('-'));
    const QStringList parts = t.mid(negative ? 1 : 0).split(QLatin1Char('.'));
    const QString decimals = (parts.size() > 1 ? parts[1] : QString()).leftJustified(4, QLatin1Char('0'));
    const int64_t raw = parts[0].toLongLong() * 10000 + decimals.toLongLong();
    return Currency::fromRaw(negative ? -raw : raw);
}

struct MarumeCase {
    const char *amount;
    const char *digit;
    int16_t kind;
    const char *result;
};

// Each case gives an amount, a digit that is the power of ten of the unit, a kind and the expected
// result. The failure message names all three inputs.
void expectMarume(std::initializer_list<MarumeCase> cases)
{
    for (const MarumeCase &c : cases)
        EXPECT_EQ(Marume(cur(c.amount), cur(c.digit), c.kind), cur(c.result))
            << c.amount << " digit " << c.digit << " kind " << c.kind;
}

// The rows show kind 0 rounding down toward minus infinity, kind 1 rounding halves upward and kind
// 2 rounding up, each to a unit of ten to the power of digit: -12345 at tens gives -12350, -12340
// and -12340. Kinds outside 0 to 2 give 0, and so do results that do not fit. A digit of 0.5 gives
// a unit of about 3.1623, so 12345 cuts to 3903 units, which is 12342.3697.
TEST(Marume, RoundsToTheDigitPositionByKind)
{
    expectMarume({
        {"-12345", "1", 0, "-12350"},
        {"-12345", "1", 1, "-12340"},
        {"-12345", "1", 2, "-12340"},
        {"12345", "1", 0, "12340"},
        {"12345", "1", 1, "12350"},
        {"12345", "1", 2, "12350"},
        {"12344", "1", 1, "12340"},
        {"12340", "1", 2, "12340"},
        {"123.4567", "-2", 0, "123.45"},
        {"123.4567", "-2", 1, "123.46"},
        {"123.4567", "-2", 2, "123.46"},
        {"12345", "1", 5, "0"},
        {"12345", "1", -1, "0"},
        {"12345", "1", 3, "0"},
        {"12345.6", "0", 0, "12345"},
        {"12345.5", "0", 1, "12346"},
        {"-12345.5", "0", 1, "-12345"},
        {"-0.0001", "0", 0, "-1"},
        {"0.0001", "0", 2, "1"},
        {"1234.5678", "-4", 0, "1234.5678"},
        {"1234.5678", "-3", 1, "1234.568"},
        {"1", "-5", 2, "1"},
        {"0", "-40", 2, "0"},
        {"99999", "2", 0, "99900"},
        {"99999", "2", 2, "100000"},
        {"12340.0005", "1", 2, "12350"},
        {"12340.0015", "1", 2, "12350"},
        {"555", "3", 1, "1000"},
        {"-555", "3", 1, "-1000"},
        {"449", "3", 1, "0"},
        {"123456789", "18", 2, "0"},
        {"922337203685477", "19", 2, "0"},
        {"922337203685477", "20", 1, "0"},
        {"-922337203685477", "1000", 0, "0"},
        {"922337203685477", "5", 0, "922337203600000"},
        {"-922337203685477", "5", 2, "-922337203600000"},
        {"12345", "0.5", 0, "12342.3697"},
        // The quotient is never rounded before the addend: 0.499999 stays below a half.
        {"49.9999", "2", 1, "0"},
        {"-49.9999", "2", 1, "0"},
        {"149.9999", "2", 1, "100"},
        {"50", "2", 1, "100"},
        // A cut never raises an amount: 99.9999 at hundreds is 0, not the 100 that a quotient
        // held at four decimals (1.0000) would give.
        {"99.9999", "2", 0, "0"},
        {"9.9999", "1", 0, "0"},
    });
}

// 1200.0001 at tens is 120.00001 tens, just above 120, so the ceiling is 121 tens, which is 1210.
TEST(Marume, RoundingUpIsTheExactCeiling)
{
    // Quotients with more than four decimals still round up.
    expectMarume({
        {"1200.0001", "1", 2, "1210"},
        {"1200.0001", "2", 2, "1300"},
        {"0.3454", "6", 2, "1000000"},
        {"0.0001", "14", 2, "100000000000000"},
        {"12340.0001", "1", 2, "12350"},
        {"1200.0001", "0", 2, "1201"},
        {"1200.0001", "-3", 2, "1200.001"},
        {"-1200.0001", "1", 2, "-1200"},
        {"-0.3454", "6", 2, "0"},
        {"1200", "2", 2, "1200"},
        {"1200.0001", "1", 0, "1200"},
        {"1205", "1", 1, "1210"},
        {"1204.9999", "1", 1, "1200"},
    });
}

// With a digit of -100000 the unit lies far below a ten-thousandth, yet the amount 1 comes back as
// 1.
TEST(Marume, LargeAmountsKeepTheirDecimals)
{
    // Only the result has to fit a Currency, not the quotient by the unit.
    expectMarume({
        {"9300000000000", "-2", 1, "9300000000000"},
        {"9300000000000.0051", "-2", 1, "9300000000000.01"},
        {"-9300000000000.0051", "-2", 0, "-9300000000000.01"},
        {"92233720369", "-4", 1, "92233720369"},
        {"92233720369.1234", "-4", 2, "92233720369.1234"},
        {"922337203685477.5807", "-2", 0, "922337203685477.58"},
        {"-922337203685477.5807", "-3", 2, "-922337203685477.58"},
        {"1", "-16", 0, "1"},
        {"1", "-100000", 0, "1"},
    });
}

TEST(Marume, OverflowGivesZeroWithoutABox)
{
    // Raw values are ten-thousandths, so these are the largest and smallest amounts a Currency
    // holds; rounding them further up or down passes the limit.
    const Currency largest = Currency::fromRaw(std::numeric_limits<int64_t>::max());
    const Currency smallest = Currency::fromRaw(std::numeric_limits<int64_t>::min());
    struct Case {
        Currency amount;
        Currency digit;
        int16_t kind;
    } const cases[] = {
        {largest, Currency(0), 2},
        {smallest, Currency(0), 0},
        {largest, Currency(5), 2},
        {largest, Currency(-2), 2},
        {smallest, Currency(-3), 0},
        {cur("-922337203685477"), Currency(5), 0},
        {Currency(5), Currency::fromRaw(3000000), 0},
    };
    // Raw 3000000 is a digit of 300, a unit far beyond any Currency. Overflow gives a zero
    // Currency.
    for (const Case &c : cases)
        EXPECT_EQ(Marume(c.amount, c.digit, c.kind), Currency()) << c.amount.toString().toStdString();
}

// --- era years -----------------------------------------------------------------------------

EraTable eras(const char *name0, int begin0, const char *name1, int begin1)
{
    // A table of two eras, each a name and a first Western year, set over EraTable's defaults.
    EraTable table;
    table.nengou[0] = QString::fromUtf8(name0);
    table.nengou[1] = QString::fromUtf8(name1);
    table.ganNen[0] = begin0;
    table.ganNen[1] = begin1;
    return table;
}

TEST(Era, WesternYearToEraYear)
{
    // The era whose first year is the latest one not after the given year wins, whatever its place
    // in the table, and the era year is year - first + 1: 2024 in the reiwa table gives 2024 -
    // 2019 + 1 = 6. A table with seireki set names every year "西暦" and keeps the year as it is.
    const EraTable defaults;
    const EraTable reiwa = eras("平成", 1989, "令和", 2019);
    const EraTable reversed = eras("令和", 2019, "平成", 1989);
    const EraTable same = eras("甲", 2000, "乙", 2000);
    EraTable western;
    western.seireki = true;
    struct Case {
        const EraTable *table;
        int16_t year;
        const char *name;
        int16_t eraYear;
    } const cases[] = {
        {&defaults, 1999, "平成", 11}, {&defaults, 1989, "平成", 1}, {&defaults, 1985, "", 1986},
        {&defaults, 0, "", 0},        {&defaults, -5, "", 0},       {&reiwa, 2024, "令和", 6},
        {&reiwa, 2019, "令和", 1},     {&reiwa, 2018, "平成", 30},    {&reiwa, 1900, "平成", 0},
        {&reversed, 2024, "令和", 6},  {&reversed, 2000, "平成", 12}, {&reversed, 1900, "平成", 0},
        {&same, 2001, "甲", 2},        {&same, 1999, "乙", 0},        {&western, 2024, "西暦", 2024},
        {&western, 0, "西暦", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        QString name = u("stale");
        // name starts stale to prove that every case overwrites it.
        EXPECT_EQ(SeirekiToWareki(c.year, name, *c.table), c.eraYear);
        EXPECT_EQ(name, u(c.name));
    }
}

TEST(Era, EraYearToWesternYear)
{
    const EraTable defaults;
    const EraTable reiwa = eras("平成", 1989, "令和", 2019);
    const EraTable twice = eras("令和", 2019, "令和", 1000);
    struct Case {
        const EraTable *table;
        int16_t eraYear;
        const char *name;
        int16_t year;
    } const cases[] = {
        {&defaults, 11, "平成", 1999}, {&defaults, 2024, "西暦", 2024}, {&defaults, 11, "昭和", 0},
        {&defaults, 5, "", 4},         {&reiwa, 6, "令和", 2024},       {&reiwa, 1, "平成", 1989},
        {&reiwa, 0, "令和", 2018},      {&twice, 3, "令和", 1002},
    };
    // The reverse is first + era year - 1: "令和" 6 gives 2019 + 6 - 1 = 2024, and era year 0 gives
    // 2018. A name the table lacks gives 0, and for a name listed twice the second entry is used:
    // 1000 + 3 - 1 = 1002.
    for (const Case &c : cases)
        EXPECT_EQ(WarekiToSeireki(c.eraYear, u(c.name), *c.table), c.year) << c.name << c.eraYear;
}

TEST(Era, OverflowOfTheSixteenBitYearGivesZero)
{
    QString name;
    // 32767 - (-32768) + 1 does not fit in 16 bits, so the result is 0; the two other calls
    // overflow the same way in the reverse direction.
    EXPECT_EQ(SeirekiToWareki(32767, name, eras("古", -32768, "", -32768)), 0);
    EXPECT_EQ(WarekiToSeireki(32767, u("平成"), EraTable()), 0);
    EXPECT_EQ(WarekiToSeireki(-32768, u("古"), eras("古", -32768, "", 0)), 0);
}

// --- bit flags -----------------------------------------------------------------------------

TEST(Bits, GetAndSetEachOfTheThirtyOneBits)
{
    // Bits 0 to 30 are the usable ones, and setting a bit that is already set changes nothing.
    for (int16_t n = 0; n <= 30; ++n) {
        int32_t flags = 0;
        SetBit(flags, n, true);
        EXPECT_EQ(flags, int32_t(1) << n);
        EXPECT_TRUE(GetBit(flags, n));
        EXPECT_FALSE(GetBit(flags, n == 0 ? 1 : 0));
        SetBit(flags, n, true);
        EXPECT_EQ(flags, int32_t(1) << n);
        SetBit(flags, n, false);
        EXPECT_EQ(flags, 0);
    }
    // Clearing bit 5, value 0x20, of 0x7FFFFFFF gives 0x7FFFFFDF; the other bits stay.
    int32_t all = 0x7FFFFFFF;
    SetBit(all, 5, false);
    EXPECT_EQ(all, 0x7FFFFFDF);
    // Negative flags can be read too: -1 has bit 30 set.
    EXPECT_TRUE(GetBit(-1, 30));
}

TEST(Bits, BitNumbersOutsideZeroToThirtyOverflow)
{
    // Bit 31 and numbers outside 0 to 30 raise VbError from both calls, and the failed SetBit
    // leaves the flags untouched.
    for (int16_t n : {int16_t(31), int16_t(32), int16_t(-1), int16_t(32767)}) {
        int32_t flags = 0;
        EXPECT_THROW(GetBit(flags, n), VbError) << n;
        EXPECT_THROW(SetBit(flags, n, true), VbError) << n;
        EXPECT_EQ(flags, 0);
    }
}
}

// --- values --------------------------------------------------------------------------------

TEST(SwapVar, ExchangesTwoValuesOfAnyType)
{
    int16_t start = 7, end = 3;
    SwapVar(start, end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 7);
    float width = 210, height = 297;
    SwapVar(width, height);
    EXPECT_EQ(width, 297);
    EXPECT_EQ(height, 210);
    QString cover = QStringLiteral("表紙"), detail = QStringLiteral("明細");
    SwapVar(cover, detail);
    EXPECT_EQ(cover, QStringLiteral("明細"));
    EXPECT_EQ(detail, QStringLiteral("表紙"));
    // Swapping a value with itself leaves it unchanged.
    SwapVar(cover, cover);
    EXPECT_EQ(cover, QStringLiteral("明細"));
}
