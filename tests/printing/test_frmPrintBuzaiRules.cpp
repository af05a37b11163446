// The material print dialog's rules without its window: the page count of the material
// list, the settings value of the list form, and the number a spin field's box takes.
#include "PrintTesting.h"

#include "printing/frmPrintBuzaiRules.h"

#include "platform/SjisCodec.h"
#include "platform/VbRuntime.h"
#include "printform/mdlPrnFormFile.h"

#include <QFile>

TEST(BuzaiListPages, RoundsUpToWholePages)
{
    struct Case {
        int rows, meisaiRows, pages;
    } const cases[] = {
        {2000, 40, 50}, {2001, 40, 51}, {1, 40, 1}, {40, 40, 1}, {41, 40, 2},
        // A fraction below 0.01 of a page is still a page: 151 rows at 150 are two pages.
        {151, 150, 2}, {15001, 150, 101}, {0, 40, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BuzaiListPages(c.rows, c.meisaiRows), c.pages) << c.rows << " at " << c.meisaiRows;
}

TEST(BuzaiListPages, FormWithoutDetailRowsGivesNoCount)
{
    EXPECT_EQ(BuzaiListPages(10, 0), std::nullopt);
    EXPECT_EQ(BuzaiListPages(10, -3), std::nullopt);
}

TEST(BuzaiPrnFormSetting, MarksOnlyNamesRelativeToThePrintFormFolder)
{
    struct Case {
        const char *shown, *stored;
    } const cases[] = {
        {"部材一覧.qvp", "#部材一覧.qvp"},
        {"Sub/一覧.qvp", "#Sub/一覧.qvp"},
        // A form outside the folder keeps its full path, so that it is found again.
        {"/home/u/forms/一覧.qvp", "/home/u/forms/一覧.qvp"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BuzaiPrnFormSetting(QString::fromUtf8(c.shown)), QString::fromUtf8(c.stored)) << c.shown;
}

TEST(SpinFieldValue, LeadingNumberRoundedHalfToEvenWithinTheRange)
{
    struct Case {
        const char *text;
        int lowest, highest, value;
    } const cases[] = {
        {"9", 1, 5, 5},   {"0", 1, 5, 1},   {"-4", 1, 5, 1}, {"2.5", 1, 5, 2}, {"3.5", 1, 5, 4},
        {"3ab", 1, 5, 3}, {"abc", 1, 5, 1}, {"", 1, 99, 1},  {" 4 2", 1, 99, 42},
        // An empty master: raised to 1 first, then lowered to its 0 pages.
        {"3", 1, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SpinFieldValue(QString::fromUtf8(c.text), c.lowest, c.highest), c.value) << c.text;
}

class BuzaiPageCountTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        newBuzaiDb();
        PrnPath = testTempDir(QStringLiteral("page-count-forms"));
    }
    // A form of `rows` detail rows a page, written as a file of the print-form folder.
    QString formFile(const QString &name, int rows)
    {
        return writeFile(name, WritePrnForm(emptyForm(rows), PrnPath));
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(PrnPath + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // A folder of each level and materials below, `materials` of them.
    void master(int materials)
    {
        const double l1 = addBuzai(0, 1, 1, QStringLiteral("大"));
        const double l2 = addBuzai(l1, 1, 2, QStringLiteral("中"));
        const double l3 = addBuzai(l2, 1, 3, QStringLiteral("小"));
        BuzaiDB.BeginTrans();
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        for (int i = 1; i <= materials; ++i) {
            rs.AddNew();
            SetNewBuzai(rs, i, l3, 4);
            rs.Update();
        }
        BuzaiDB.CommitTrans();
    }
};

TEST_F(BuzaiPageCountTest, CountsFoldersAndMaterialsAlike)
{
    master(1997);   // with the three folders 2,000 rows
    EXPECT_EQ(CountBuzaiRows(), 2000);
    EXPECT_EQ(GetBuzaiPageCount(formFile(QStringLiteral("40.qvp"), 40)), 50);
    addBuzai(0, 2, 1, QStringLiteral("もう一つ"));
    EXPECT_EQ(GetBuzaiPageCount(formFile(QStringLiteral("40.qvp"), 40)), 51);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(BuzaiPageCountTest, EmptyMasterIsZeroPagesWithoutAMessage)
{
    EXPECT_EQ(GetBuzaiPageCount(formFile(QStringLiteral("40.qvp"), 40)), 0);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(BuzaiPageCountTest, FormThatGivesNoCountLeavesTheRange)
{
    master(5);
    const QByteArray good = WritePrnForm(emptyForm(40), PrnPath);
    QByteArray tooNew = good;
    // The version follows the identification, which is padded to its width in characters.
    const qsizetype versionAt = SjisCodec::byteLength(PrnFormFileId) + (PrnFormIdChars - PrnFormFileId.size());
    ASSERT_EQ(tooNew[versionAt], char(PrnFormVersion));
    tooNew[versionAt] = char(PrnFormVersion + 1);
    PrnFormData withTable = emptyForm(40);
    setTable(withTable, 0, {{2, 1, 80}});
    QByteArray damaged = WritePrnForm(withTable, PrnPath);
    damaged.chop(20);
    struct Case {
        const char *name;
        QString path;
        int16_t loadResult;
    } const cases[] = {
        {"no detail rows", formFile(QStringLiteral("0.qvp"), 0), PrnFormResult::Read},
        {"too new", writeFile(QStringLiteral("new.qvp"), tooNew), PrnFormResult::TooNew},
        {"damaged", writeFile(QStringLiteral("bad.qvp"), damaged), PrnFormResult::Damaged},
        {"not a print form", writeFile(QStringLiteral("text.qvp"), "just text"), PrnFormResult::NotPrnForm},
        {"missing", PrnPath + QStringLiteral("none.qvp"), PrnFormResult::NotPrnForm},
        {"no name", QString(), PrnFormResult::NotPrnForm},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrnFormData scratch;
        ASSERT_EQ(LoadPrnForm(c.path, scratch), c.loadResult);
        EXPECT_EQ(GetBuzaiPageCount(c.path), std::nullopt);
    }
    EXPECT_TRUE(boxes.isEmpty());
}
