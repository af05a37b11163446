// The material list: the walk over the master in tree order, positioning at a page, and the
// pages of the list as the driver builds them.
#include "PrintTesting.h"

#include "printing/NextBuzai.h"
#include "printing/PrntMain.h"
#include "printform/mdlPrnFormFile.h"

#include "RefusedWhileDrawing.h"

#include <QFile>

class BuzaiListTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        FormParam = QStringLiteral("部材");
        newBuzaiDb();
    }
    // Names of every record the walk delivers, up to the end.
    QStringList walk(int limit = 1000)
    {
        QStringList names;
        Recordset WkSet;
        NextBuzai(engine, -1, WkSet);
        while (names.size() < limit && NextBuzai(engine, 0, WkSet) == 0)
            names << WkSet.field(QStringLiteral("Name")).toString();
        return names;
    }
    void flatList(int count)
    {
        for (int i = 1; i <= count; ++i)
            addBuzai(0, i, 1, QStringLiteral("部材%1").arg(i, 3, 10, QLatin1Char('0')));
    }
    // The list form: one block of `rows` lines with the name column, written to a file.
    QString listForm(int rows)
    {
        PrnFormData form = emptyForm(rows);
        form.PaperSize = QStringLiteral("A4");
        setTable(form, 0, {{2, 1, 80}});
        form.Meisai[0].ColPrnName[2] = QStringLiteral("名称");
        const QString path = testTempDir(QStringLiteral("print-forms")) + QStringLiteral("/list%1.qvp").arg(rows);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(WritePrnForm(form, PrnPath));
        return path;
    }
    // The names printed on each page of a list run over pages start..end.
    // A print run (previewFlg 0) sends the pages to the device set on the document.
    std::vector<QStringList> listPages(int rows, int start, int end, int previewFlg = -1)
    {
        PrintRunArgs args;
        args.Page1File = listForm(rows);
        args.StartPage[0] = start;
        args.EndPage[0] = end;
        args.MaxPage[0] = 9999;
        EXPECT_TRUE(BuildPrintDocument(engine, args, previewFlg));
        std::vector<QStringList> pages;
        for (int p = 1; p <= doc.PageCount(); ++p) {
            QStringList names;
            for (const PrintTextItem &t : textsOf(doc.page(p)))
                if (t.text != QStringLiteral("名称"))
                    names << t.text;
            pages.push_back(names);
        }
        return pages;
    }
};

TEST_F(BuzaiListTest, WalksTheTreeFolderBeforeChildrenInCodeOrder)
{
    const double a = addBuzai(0, 1, 1, QStringLiteral("A"));
    const double b = addBuzai(0, 2, 1, QStringLiteral("B"));
    const double a1 = addBuzai(a, 1, 2, QStringLiteral("A1"));
    addBuzai(a, 2, 2, QStringLiteral("A2"));
    addBuzai(a1, 2, 4, QStringLiteral("y"));
    addBuzai(a1, 1, 4, QStringLiteral("x"));
    addBuzai(b, 1, 4, QStringLiteral("z"));
    EXPECT_EQ(walk(), (QStringList{"A", "A1", "x", "y", "A2", "B", "z"}));
    // After the end the walk keeps reporting it.
    Recordset WkSet;
    NextBuzai(engine, -1, WkSet);
    for (int i = 0; i < 7; ++i)
        NextBuzai(engine, 0, WkSet);
    EXPECT_EQ(NextBuzai(engine, 0, WkSet), -1);
    EXPECT_EQ(NextBuzai(engine, 0, WkSet), -1);
}

TEST_F(BuzaiListTest, EmptyMasterEndsAtTheFirstRead)
{
    Recordset WkSet;
    EXPECT_EQ(NextBuzai(engine, -1, WkSet), 0);
    EXPECT_EQ(NextBuzai(engine, 0, WkSet), -1);
}

TEST_F(BuzaiListTest, SecondFolderWithTheSameCodeIsPassedOver)
{
    const double f = addBuzai(0, 1, 1, QStringLiteral("F"));
    const double g = addBuzai(f, 1, 2, QStringLiteral("G"));
    addBuzai(g, 1, 4, QStringLiteral("g1"));
    addBuzai(f, 1, 4, QStringLiteral("same code"));
    addBuzai(f, 2, 4, QStringLiteral("after"));
    EXPECT_EQ(walk(), (QStringList{"F", "G", "g1", "after"}));
}

TEST_F(BuzaiListTest, ARepeatedAutoNoDeliversEveryRowAtMostOnceAndTheWalkEnds)
{
    // Old masters have no key: a folder can share its AutoNo with another row, which can make
    // it its own descendant or give two folders the same children.
    const auto autoNo = [](double value) {
        return [value](Recordset &rs) { rs.setField(QStringLiteral("AutoNo"), value); };
    };
    struct Row {
        double parent;
        int code, kind;
        const char *name;
        double autoNo;
    };
    struct Case {
        const char *name;
        std::vector<Row> rows;
        QStringList expected;
    } const cases[] = {
        {"a top folder whose key is the top level's", {{0, 1, 1, "F", 0}, {0, 2, 4, "m", 11}}, {"F", "m"}},
        {"a folder below its own double",
         {{0, 1, 1, "A", 1}, {1, 1, 2, "B", 2}, {2, 1, 3, "C", 1}, {1, 2, 4, "x", 12}, {0, 2, 1, "Z", 3}},
         {"A", "B", "C", "x", "Z"}},
        {"two folders pointing at each other",
         {{0, 1, 1, "T", 5}, {5, 1, 2, "P", 6}, {6, 1, 2, "Q", 5}, {6, 2, 4, "q", 13}},
         {"T", "P", "Q", "q"}},
        {"two folders with one key", {{0, 1, 1, "F1", 7}, {0, 2, 1, "F2", 7}, {7, 1, 4, "c", 14}}, {"F1", "c", "F2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BuzaiDB.Execute(QStringLiteral("DELETE FROM Buzai"));
        for (const Row &r : c.rows)
            addBuzai(r.parent, r.code, r.kind, QString::fromUtf8(r.name), autoNo(r.autoNo));
        EXPECT_EQ(walk(50), c.expected);
        // The walk stays ended.
        Recordset WkSet;
        NextBuzai(engine, -1, WkSet);
        for (qsizetype i = 0; i < c.expected.size(); ++i)
            NextBuzai(engine, 0, WkSet);
        EXPECT_EQ(NextBuzai(engine, 0, WkSet), -1);
    }
}

TEST_F(BuzaiListTest, SeekSkipsThePagesBeforeTheStart)
{
    flatList(40);
    engine.PrnForm[0].MeisaiRows = 17;
    struct Case {
        int start;
        int expectNext;   // number of the next record, 0 = end
    } const cases[] = {{1, 1}, {3, 35}};
    for (const Case &c : cases) {
        Recordset WkSet;
        SeekBuzaiPage(engine, c.start, WkSet);
        ASSERT_EQ(NextBuzai(engine, 0, WkSet), 0) << c.start;
        EXPECT_EQ(WkSet.field(QStringLiteral("Name")).toString(), QStringLiteral("部材%1").arg(c.expectNext, 3, 10, QLatin1Char('0')));
    }
    Recordset WkSet;
    SeekBuzaiPage(engine, 4, WkSet);   // 51 records to skip of 40
    EXPECT_EQ(NextBuzai(engine, 0, WkSet), -1);
}

TEST_F(BuzaiListTest, PagesEndWithTheListWithoutAnEmptyPage)
{
    struct Case {
        const char *name;
        int records, rows, start, end;
        std::vector<int> pageSizes;
        QString firstOnFirstPage;
    } const cases[] = {
        {"exactly two full pages", 6, 3, 1, 9999, {3, 3}, QStringLiteral("部材001")},
        {"a last page part full", 7, 3, 1, 9999, {3, 3, 1}, QStringLiteral("部材001")},
        {"from page 2 to 3", 20, 3, 2, 3, {3, 3}, QStringLiteral("部材004")},
        {"range given backwards", 20, 3, 3, 2, {3, 3}, QStringLiteral("部材004")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BuzaiDB.Execute(QStringLiteral("DELETE FROM Buzai"));
        flatList(c.records);
        const std::vector<QStringList> pages = listPages(c.rows, c.start, c.end);
        ASSERT_EQ(pages.size(), c.pageSizes.size());
        for (std::size_t p = 0; p < pages.size(); ++p)
            EXPECT_EQ(int(pages[p].size()), c.pageSizes[p]) << p;
        EXPECT_EQ(pages[0].value(0), c.firstOnFirstPage);
    }
}

TEST_F(BuzaiListTest, AListFormWithoutRowsIsRefused)
{
    flatList(3);
    const std::vector<QStringList> pages = listPages(0, 1, 9999);
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].isEmpty());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].prompt.startsWith(QStringLiteral("部材一覧の印刷形式に明細行がありません。")));
    EXPECT_EQ(boxes[0].buttons & Vb::Critical, Vb::Critical);
}

// A read refused part-way through the list, on a page already begun, is not the end of the
// list: the run ends with one box under every answer but 再試行, 無視 with room freed included,
// and nothing is printed; 再試行 with room gives the whole list as a clean run does.
TEST_F(BuzaiListTest, AReadRefusedPartWayEndsTheRunOrGivesTheWholeList)
{
    flatList(20);
    ReadsRefused::keepJournalInMemory(BuzaiDB);
    const std::vector<QStringList> clean = listPages(6, 1, 9999);
    ASSERT_EQ(clean.size(), 4u);
    const QString pdf = testTempDir(QStringLiteral("print-buzai-pdf")) + QStringLiteral("/list.pdf");
    doc.Device = PrintDoc::pdfDeviceName();
    doc.OutputFile = pdf;

    enum class At {
        NextRecord,   // the first value of the record after 部材009, read for its name cell
        TheWalk,      // the walk's read of 部材009 as it moves on from it
    };
    const auto fixedMetric = std::make_shared<FixedTextMeasurer>();
    for (const int previewFlg : {-1, 0}) {
        for (const At at : {At::NextRecord, At::TheWalk}) {
            for (const AnswerToARefusal &c : EveryAnswerToARefusal) {
                SCOPED_TRACE(testing::Message() << "preview " << previewFlg << ", at " << int(at) << ", " << c.what);
                QFile::remove(pdf);
                PrnCancel = 0;
                ReadsRefused refused;
                // 部材009 stands on the third line of the second page.
                QList<MsgBoxCall> shown;
                refuseReadsFromLaidOutText(doc, fixedMetric, QStringLiteral("部材009"), refused, BuzaiDB,
                                           QStringLiteral("Buzai"), at == At::TheWalk, c, shown);
                const std::vector<QStringList> pages = listPages(6, 1, 9999, previewFlg);
                refused.lift();
                doc.setMeasurer(fixedMetric);
                EXPECT_EQ(shown.size(), 1);
                if (c.answer == Vb::Retry) {
                    EXPECT_EQ(PrnCancel, 0);
                    EXPECT_EQ(pages, clean);
                    EXPECT_EQ(QFile::exists(pdf), previewFlg == 0);
                } else {
                    EXPECT_EQ(PrnCancel, -1);
                    EXPECT_TRUE(previewFlg != 0 || pages.empty());   // a print run sends nothing
                    EXPECT_FALSE(QFile::exists(pdf));
                }
            }
        }
    }
    PrnCancel = 0;
}
