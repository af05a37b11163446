// The estimate print dialog's rules without its window: tabs and sheets, which controls are in
// use, the last printed number, the arrays of a run, and the page counts, which must be the
// pages the print run lays out and must not be made from forms that could not be read.
#include "PrintTesting.h"

#include "printing/PrintMeisaiPage.h"
#include "printing/PrntMain.h"
#include "printing/frmPrintMituRules.h"

#include "platform/VbError.h"
#include "platform/SjisCodec.h"
#include "platform/VbRuntime.h"
#include "printform/mdlPrnFormFile.h"

#include <QFile>

// Tab order and sheet numbers differ: tabs 0 to 2 print sheets 1 to 3, and tab 3 prints the detail
// sheet 0. Any array of a run that is indexed by sheet therefore has to go through SheetOfTab.
TEST(MituPrintTabs, SummariesFirstThenTheDetailSheet)
{
    const int16_t sheets[] = {1, 2, 3, 0};
    for (int t = 0; t < MituTabCount; ++t)
        EXPECT_EQ(SheetOfTab(t), sheets[t]) << t;
}

TEST(MituPrintTabs, ControlsInUse)
{
    // The cases expect a chain. Options need the part checked and the sheet built. The page range
    // needs options and a chosen page range. The first-number field needs a range and automatic
    // numbering turned off.
    struct Case {
        bool part, built, pageRange, autoNumbers;
        MituTabEnabling use;
    } const cases[] = {
        {true, true, false, true, {true, false, false}},
        {true, true, true, true, {true, true, false}},
        {true, true, true, false, {true, true, true}},
        {true, true, false, false, {true, false, false}},
        // Never built: nothing of the tab, even when its part is checked.
        {true, false, true, false, {false, false, false}},
        {false, true, true, false, {false, false, false}},
    };
    for (const Case &c : cases) {
        const MituTabEnabling use = MituTabEnabled(c.part, c.built, c.pageRange, c.autoNumbers);
        // The four flags print as digits, for example 1101 for the first case, so the failing case
        // can be named.
        SCOPED_TRACE(testing::Message() << c.part << c.built << c.pageRange << c.autoNumbers);
        EXPECT_EQ(use.options, c.use.options);
        EXPECT_EQ(use.range, c.use.range);
        EXPECT_EQ(use.firstNumber, c.use.firstNumber);
    }
}

// The shown number is first + to - from. For example, 10 + 7 - 5 = 12, and with the range typed
// backwards 10 + 5 - 7 = 8, which is below the first number.
TEST(MituPrintTabs, LastPrintedNumberIsFirstPlusTheRange)
{
    struct Case {
        const char *first, *to, *from, *last;
    } const cases[] = {
        {"10", "7", "5", "12"}, {"1", "12", "1", "12"}, {"1", "0", "0", "1"},
        // Only the leading number of each text counts; none counts as 0.
        {"", "7", "5", "2"},    {"x", "3", "1", "2"},   {"10p", "7 ", "5", "12"},
        // A range typed backwards is shown as it is.
        {"10", "5", "7", "8"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LastPrintedNumber(QString::fromUtf8(c.first), QString::fromUtf8(c.to), QString::fromUtf8(c.from)),
                  QString::fromUtf8(c.last))
            << c.first << " " << c.to << " " << c.from;
}

// Unlike LastPrintedNumber, the whole trimmed text has to be a number. Trailing letters or an
// empty text raise TypeMismatch, and 2.5 gives 2. The text 1e9 reads as a number but is too large,
// so it raises Overflow instead.
TEST(MituPrintTabs, FirstPrintedNumberMustBeANumber)
{
    EXPECT_EQ(FirstPrintedNumber(u"10"), 10);
    EXPECT_EQ(FirstPrintedNumber(u" 7 "), 7);
    EXPECT_EQ(FirstPrintedNumber(u"2.5"), 2);
    struct Bad {
        const char16_t *text;
        int error;
    } const bad[] = {{u"", VbErr::TypeMismatch}, {u"1a", VbErr::TypeMismatch}, {u"abc", VbErr::TypeMismatch},
                     {u"1e9", VbErr::Overflow}};
    // Each bad text must throw a VbError carrying its expected number; returning normally counts
    // as a failure of its own.
    for (const Bad &b : bad) {
        try {
            FirstPrintedNumber(b.text);
            ADD_FAILURE() << "no error for " << QString::fromUtf16(b.text).toStdString();
        } catch (const VbError &e) {
            EXPECT_EQ(e.number(), b.error);
        }
    }
}

TEST(MituPrintTabs, ArraysOfARun)
{
    // Builds one tab's state. A sheet with pages starts at page 1, and one without pages starts at
    // 0.
    auto tab = [](bool chosen, bool all, int count, int from, int to, std::optional<int> first) {
        MituTabRun t;
        t.chosen = chosen;
        t.allPages = all;
        t.firstPage = count > 0 ? 1 : 0;
        t.pageCount = count;
        t.from = from;
        t.to = to;
        t.firstNumber = first;
        return t;
    };
    struct Case {
        const char *name;
        MituTabRun detail;   // tab 3, sheet 0; tab 0 (sheet 1) is chosen, all of its 2 pages
        // These are the expected sheet 0 entries of StartPage, EndPage, MaxPage and OutPage.
        int start, end, max, out;
    } const cases[] = {
        {"全て印刷する, 12 pages", tab(true, true, 12, 3, 4, 10), 1, 12, 12, -1},
        {"ページ指定 5-7 from 10", tab(true, false, 12, 5, 7, 10), 5, 7, 12, 10},
        {"ページ指定 5-7, numbered on", tab(true, false, 12, 5, 7, std::nullopt), 5, 7, 12, -1},
        {"range typed backwards", tab(true, false, 12, 7, 5, std::nullopt), 7, 5, 12, -1},
        {"not chosen", tab(false, true, 12, 1, 12, std::nullopt), 0, 0, 12, 0},
        {"built without rows", tab(true, true, 0, 0, 0, std::nullopt), 0, 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The detail tab is surrounded by fixed tabs. Sheet 1 is chosen for both its pages, sheet
        // 2 has 3 pages but is not chosen, and sheet 3 has none. Their entries stay fixed, so only
        // sheet 0 varies.
        const std::array<MituTabRun, MituTabCount> tabs = {tab(true, true, 2, 1, 2, std::nullopt),
                                                           tab(false, true, 3, 1, 3, std::nullopt),
                                                           tab(false, true, 0, 0, 0, std::nullopt), c.detail};
        // The cases expect "all pages" to give 1 to the count, whatever from and to hold. A page
        // range keeps from and to as typed, and an unchosen sheet gives 0 to 0. OutPage is the
        // first number only for a page range that has one; it is -1 for automatic numbering and 0
        // when not chosen.
        const MituRunPages run = MituRunArrays(tabs);
        EXPECT_EQ(run.StartPage, (SheetPages{c.start, 1, 0, 0}));
        EXPECT_EQ(run.EndPage, (SheetPages{c.end, 2, 0, 0}));
        // Every sheet's count, chosen or not, so the numbering moves on past it.
        EXPECT_EQ(run.MaxPage, (SheetPages{c.max, 2, 3, 0}));
        EXPECT_EQ(run.OutPage, (SheetPages{c.out, -1, 0, 0}));
    }
}

// A cover page can be chosen only when the cover form has no detail rows. MituHyousiFlg is -1 only
// for a checked box on such a form, so a box checked on a form of 5 rows still gives 0.
TEST(MituPrintTabs, CoverPageOnlyOfACoverFormWithoutRows)
{
    struct Case {
        int coverRows;
        bool checked, choosable;
        int hyousiFlg;
    } const cases[] = {{0, true, true, -1}, {0, false, true, 0}, {5, true, false, 0}};
    for (const Case &c : cases) {
        PrnFormData cover;
        cover.MeisaiRows = int16_t(c.coverRows);
        EXPECT_EQ(CoverPageChoosable(cover), c.choosable) << c.coverRows;
        EXPECT_EQ(MituHyousiFlg(c.checked, CoverPageChoosable(cover)), c.hyousiFlg) << c.coverRows;
    }
}

// Forms are written into a temporary folder that is set as PrnPath. Each estimate is built in its
// own slot, which the test frees again.
class MituPageCountTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        PrnPath = testTempDir(QStringLiteral("mitu-count-forms"));
    }
    // A form of `rows` detail rows in each of `blocks` blocks, the blocks printing 名称.
    static PrnFormData form(int rows, int blocks)
    {
        PrnFormData f = emptyForm(rows);
        for (int h = 0; h < blocks; ++h)
            setTable(f, h, {{2, 1, 60}});
        return f;
    }
    QString formFile(const QString &name, const PrnFormData &f)
    {
        return writeFile(name, WritePrnForm(f, PrnPath));
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(PrnPath + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // Pads the number to three digits, so 7 gives 行007. Every row name then has the same length,
    // and none is the start of another.
    static QString rowName(int q) { return QStringLiteral("行%1").arg(q, 3, 10, QLatin1Char('0')); }
    // The estimate with `rows` material rows on its detail sheet, built.
    int16_t estimate(int rows)
    {
        // The slot is returned so the caller can free it with FreeMituSlot. Only sheet 0 is
        // opened, so the summary sheets stay unbuilt.
        const int16_t slot = newEstimate();
        for (int q = 1; q <= rows; ++q)
            addMaterialRow(slot, q, rowName(q), 100);
        openSheet(slot, 0);
        return slot;
    }
    // Whether a page of the document shows the row.
    bool pageShows(int p, int q) const { return findText(page(p), rowName(q)) != nullptr; }
};

// Traced counts: two blocks of 2 rows hold 4 rows a page, so 10 rows fill 4, 4 and 2, which is
// three pages. One block of 3 rows takes 10 rows as 3, 3, 3 and 1, which is four pages. A cover of
// 5 rows holds 5 rows alone, so a sixth row needs page 2.
TEST_F(MituPageCountTest, CountIsThePagesThePrintRunLaysOut)
{
    struct Case {
        const char *name;
        int coverRows, coverBlocks, detailRows, detailBlocks, rows, pages;
    } const cases[] = {
        {"two blocks, 5 row pages", 0, 0, 2, 2, 10, 3},
        {"two blocks, 4 row pages", 0, 0, 2, 2, 8, 2},
        {"one block, 5 row pages", 0, 0, 2, 1, 10, 5},
        {"one block, last page part full", 0, 0, 3, 1, 10, 4},
        // Both blocks of the cover form take its rows: 4 rows on page 1, then 3 a page.
        {"cover form with rows in two blocks", 2, 2, 3, 1, 10, 3},
        {"cover form with rows, all on page 1", 5, 1, 3, 1, 5, 1},
        {"cover form with rows, one more", 5, 1, 3, 1, 6, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int16_t slot = estimate(c.rows);
        const MituPrnForms forms = {form(c.coverRows, c.coverBlocks), form(c.detailRows, c.detailBlocks)};
        // counts is indexed by tab, so counts[3] is the detail sheet 0.
        const auto counts = MituTabPageCounts(forms, slot);
        ASSERT_EQ(counts[3], c.pages);
        EXPECT_EQ(counts[0], std::nullopt);   // the summaries were never built

        // The run given that count shows the last row on its last page and every row once.
        PrintEngine run(doc);
        run.MituNo = slot;
        PrintRunArgs args;
        args.Page1File = formFile(QStringLiteral("cover.qvp"), forms[0]);
        args.Page2File = formFile(QStringLiteral("detail.qvp"), forms[1]);
        args.StartPage = {1, 0, 0, 0};
        args.EndPage = args.MaxPage = {c.pages, 0, 0, 0};
        ASSERT_TRUE(BuildPrintDocument(run, args, -1));
        ASSERT_EQ(doc.PageCount(), c.pages);
        // Finding the last row on the last page rules out a count that is too small, which would
        // cut rows off, and one that is too large, which would leave an empty last page. The loop
        // below then catches rows that are dropped or repeated.
        EXPECT_TRUE(pageShows(c.pages, c.rows));
        for (int q = 1; q <= c.rows; ++q) {
            int shown = 0;
            for (int p = 1; p <= c.pages; ++p)
                shown += pageShows(p, q) ? 1 : 0;
            EXPECT_EQ(shown, 1) << rowName(q).toStdString();
        }
        // Frees the slot so that the next case starts from a new estimate.
        FreeMituSlot(slot, false);
    }
}

TEST_F(MituPageCountTest, SheetsWithoutRowsOrNeverBuiltKeepTheirRange)
{
    // Sheet 0 is built without rows, and sheet 2 is also opened without rows, while sheets 1 and 3
    // are never built. Every tab is expected to give no count.
    const int16_t slot = estimate(0);
    openSheet(slot, 2);
    const auto counts = MituTabPageCounts({form(0, 0), form(2, 1)}, slot);
    for (int t = 0; t < MituTabCount; ++t)
        EXPECT_EQ(counts[std::size_t(t)], std::nullopt) << t;
}

TEST_F(MituPageCountTest, FormThatCannotBeReadGivesNoCount)
{
    const QString good = formFile(QStringLiteral("good.qvp"), form(2, 1));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();
    QByteArray tooNew = bytes;
    // The version's offset is the identifier's encoded byte length plus its padding. The assert
    // checks that the current version is there before the byte is raised by one, so a wrong offset
    // fails here rather than later.
    const qsizetype versionAt = SjisCodec::byteLength(PrnFormFileId) + (PrnFormIdChars - PrnFormFileId.size());
    ASSERT_EQ(tooNew[versionAt], char(PrnFormVersion));
    tooNew[versionAt] = char(PrnFormVersion + 1);
    const QString newer = writeFile(QStringLiteral("new.qvp"), tooNew);
    // Dropping the last 20 bytes makes the form Damaged. Both asserts confirm how LoadPrnForm
    // classes the files before ReadMituPrnForms sees them.
    const QString damaged = writeFile(QStringLiteral("bad.qvp"), bytes.chopped(20));
    PrnFormData scratch;
    ASSERT_EQ(LoadPrnForm(newer, scratch), PrnFormResult::TooNew);
    ASSERT_EQ(LoadPrnForm(damaged, scratch), PrnFormResult::Damaged);
    struct Case {
        const char *name;
        QString cover, detail;
    } const cases[] = {
        {"detail too new", good, newer},
        {"cover damaged", damaged, good},
        {"detail damaged", good, damaged},
        {"cover missing", PrnPath + QStringLiteral("none.qvp"), good},
        {"no detail form", good, QString()},
    };
    // A failure of either form, a missing file or an empty name each give nullopt for the whole
    // pair, rather than one form alone.
    for (const Case &c : cases)
        EXPECT_EQ(ReadMituPrnForms(c.cover, c.detail), std::nullopt) << c.name;
    const std::optional<MituPrnForms> read = ReadMituPrnForms(good, good);
    ASSERT_TRUE(read);
    // With both forms read, the detail entry holds the 2 rows that were written. No message box
    // was shown for any of the failures above.
    EXPECT_EQ((*read)[1].MeisaiRows, 2);
    EXPECT_TRUE(boxes.isEmpty());
}
