// Editing the estimate grid through the keyboard and the mouse: the cell rules of each row kind,
// typed numbers, rate-class flags, the dispatch after a stored value, the delayed recalculation,
// the cursor over page-carry rows, the automatic backup and the unit picker.
#include "MituWindowFixture.h"

#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/KeisanRow.h"
#include "estimate/calc/MituCellRules.h"
#include "estimate/calc/MituEditDispatch.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/calc/mdlSimulation.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituFile.h"
#include "estimate/documents/mdlMituSave.h"
#include "masters/window/CtrTani.h"
#include "platform/VbColor.h"

#include "../PagedSheetTesting.h"
#include "FileFaults.h"

#include <QDialog>
#include <QFile>

#include <array>
#include <optional>

namespace {

constexpr int32_t CarryPosition = 18;   // the first page's carry row with the layout 0/17

// The estimate window from the start menu with its new estimate (layout 0/17: rows at 1-100,
// page-carry rows at 18, 36, …), beeps counted, the grid wide enough for every column.
class DocCells : public MituWindowFixture {
protected:
    void SetUp() override
    {
        MituWindowFixture::SetUp();
        setBeepHook([this] { ++beeps; });
        // Every column shown, so that each can be typed into.
        for (std::size_t id = 0; id < Kankyo.ColOrder.size(); ++id) {
            Kankyo.ColVisible[id] = true;
            Kankyo.ColOrder[id] = int16_t(std::abs(Kankyo.ColOrder[id]));
        }
        window = openFromMenu();
        ASSERT_NE(window, nullptr);
        window->resize(1400, 900);
        doc = documents(window).value(0);
        ASSERT_NE(doc, nullptr);
        grid = doc->tdbgrdMitu;
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        setBeepHook({});
        frmDoc::BackupClockLeadMs = 0;
        MituWindowFixture::TearDown();
    }

    // Rewrites fields of the row at a detail-sheet position and shows the change.
    void setRow(int32_t position, const QString &assignments, Params values = {})
    {
        values.emplace_back(position);
        MituSlots(1).MituDb.Execute(QStringLiteral("UPDATE Mitu SET %1 WHERE Cnt0 = ?").arg(assignments), values);
        grid->refresh();
    }
    FieldValue stored(int32_t position, const char *field, int16_t slot = 1)
    {
        Recordset rs = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE Cnt0 = ?"), {position});
        return rs.field(QString::fromLatin1(field));
    }
    Currency money(int32_t position, const char *field) { return stored(position, field).toCurrency(); }

    // Makes the cell of logical column `column` at a position current, in the pane that shows it,
    // with the focus in the grid (the grid's top row is position 1).
    QWidget *goTo(int32_t position, int16_t column)
    {
        // A move by the program, not by the user's last key or click.
        doc->MoveFlg = 0;
        doc->LastKey = 0;
        const int gridColumn = ColNoToGridCol(column);
        int split = 0;
        while (split < grid->splitCount() - 1 && !grid->columnVisible(split, gridColumn))
            ++split;
        grid->setCurrentSplit(split);
        grid->setTopRow(0);
        grid->setRow(position - 1);
        grid->setCol(gridColumn);
        QWidget *view = grid->splitView(split);
        view->setFocus();
        return view;
    }
    // Types into the cell as the user does and stores it with Return; an empty text empties the
    // cell with Backspace.
    void typeCell(int32_t position, int16_t column, const QString &text)
    {
        QWidget *view = goTo(position, column);
        if (text.isEmpty())
            QTest::keyClick(view, Qt::Key_Backspace);
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, grid->editActive() ? static_cast<QWidget *>(grid->editor()) : view,
                                Qt::Key_unknown, QString(c), Qt::NoModifier);
        if (grid->editActive())
            QTest::keyClick(grid->editor(), Qt::Key_Return);
    }
    int32_t currentPosition() const { return grid->columnValue(u"Cnt0").toInt(); }
    // A left click on the cell of a visible row, in the pane that shows the column.
    void clickCell(int visibleRow, int16_t column)
    {
        const int gridColumn = ColNoToGridCol(column);
        const int split = grid->splitCount() - 1;
        grid->setLeftColumn(split, gridColumn);
        QTableView *view = grid->splitView(split);
        const QRect cell = view->visualRect(view->model()->index(grid->topRow() + visibleRow, gridColumn));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    frmMitu *window = nullptr;
    frmDoc *doc = nullptr;
    DbGrid *grid = nullptr;
    int beeps = 0;
};

// ---- Kind rules -----------------------------------------------------------------------------------

struct KindCase {
    const char *label;
    int16_t kubun;
    int16_t keisanKbn;
    int16_t column;
    const char *field;
    bool accepted;
    int beeps;
};

TEST_F(DocCells, EachRowKindTakesOrRefusesItsColumnsAsTheKindTableSays)
{
    Kankyo.KeisanTiming = 2;   // nothing recalculated behind the typed values
    const KindCase cases[] = {
        {"subtotal cost", 4, 1, MituCol::Genka, "Genka", false, 1},
        {"subtotal price", 4, 1, MituCol::Tanka, "Tanka", false, 1},
        {"subtotal rate", 4, 1, MituCol::Ritu, "Ritu", false, 1},
        {"subtotal budget", 4, 1, MituCol::Yosan, "Yosan", false, 1},
        {"subtotal amount", 4, 1, MituCol::Kingaku, "Kingaku", false, 1},
        {"subtotal name", 4, 1, MituCol::Name, "Name", true, 0},
        {"tax budget", 4, 3, MituCol::Yosan, "Yosan", true, 0},
        {"tax amount", 4, 3, MituCol::Kingaku, "Kingaku", false, 1},
        {"labour quantity", 4, 5, MituCol::Kazu, "Kazu", false, 1},
        {"heading cost", 1, 0, MituCol::Genka, "Genka", false, 1},
        {"material labour rate", 4, 0, MituCol::Kakari0, "Kakari0", true, 0},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.label);
        setRow(1, QStringLiteral("Kubun = ?, KeisanKbn = ?, Name = '', Genka = 0, Tanka = 0, Ritu = 0, Yosan = 0, "
                                 "Kingaku = 0, Kazu = 0, Kakari0 = 0"),
               {c.kubun, c.keisanKbn});
        beeps = 0;
        typeCell(1, c.column, QStringLiteral("7"));
        const QString untouched = IsMituNumericColumn(c.column) ? QStringLiteral("0") : QString();
        EXPECT_EQ(stored(1, c.field).toString(), c.accepted ? QStringLiteral("7") : untouched);
        EXPECT_EQ(beeps, c.beeps);
    }
}

TEST_F(DocCells, APageCarryRowRefusesEveryColumnSilently)
{
    for (const int16_t column : {MituCol::Name, MituCol::Kazu, MituCol::Tanka, MituCol::Bikou}) {
        typeCell(CarryPosition, column, QStringLiteral("5"));
        EXPECT_EQ(stored(CarryPosition, "Name").toString(), QString());
        EXPECT_EQ(money(CarryPosition, "Kazu"), Currency());
        EXPECT_EQ(money(CarryPosition, "Tanka"), Currency());
    }
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(stored(CarryPosition, "KeisanKbn").toInt(), 10);
    EXPECT_EQ(MituSlots(1).SaveFlg, -1);
}

TEST_F(DocCells, AHeadingRefusesEvenItsNameWhileARecalculationIsPending)
{
    setRow(1, QStringLiteral("Kubun = 1, Name = ?"), {QStringLiteral("電気設備")});
    MituSlots(1).KeisanFlg = -1;
    typeCell(1, MituCol::Name, QStringLiteral("X"));
    EXPECT_EQ(stored(1, "Name").toString(), QStringLiteral("電気設備"));
    EXPECT_EQ(beeps, 1);

    MituSlots(1).KeisanFlg = 0;
    typeCell(1, MituCol::Name, QStringLiteral("X"));
    EXPECT_EQ(stored(1, "Name").toString(), QStringLiteral("X"));
}

// ---- The simulation question ----------------------------------------------------------------------

// A heading over two materials of 1,000 and 3,000 (shown with grouping); typing 8,000 into the
// heading's 見積金額 asks first, and Yes spreads the new total from the stored old one.
TEST_F(DocCells, AHeadingTotalIsSpreadOnlyAfterYesToTheSimulationQuestion)
{
    Kankyo.KeisanTiming = 0;
    setRow(1, QStringLiteral("Kubun = 1, Name = ?"), {QStringLiteral("電気設備")});
    setRow(2, QStringLiteral("Kubun = 4, Kazu = ?, Genka = ?, Tanka = ?"), {Currency(1), Currency(800), Currency(1000)});
    setRow(3, QStringLiteral("Kubun = 4, Kazu = ?, Genka = ?, Tanka = ?"), {Currency(1), Currency(2400), Currency(3000)});
    CompMitu(1, true);
    grid->refresh();
    ASSERT_EQ(money(1, "Kingaku"), Currency(4000));

    for (const int answer : {int(Vb::No), int(Vb::Yes)}) {
        SCOPED_TRACE(answer == Vb::Yes ? "Yes" : "No");
        QList<MsgBoxCall> asked;
        answerBox = [&](const MsgBoxCall &call) {
            asked << call;
            return answer;
        };
        typeCell(1, MituCol::Kingaku, QStringLiteral("8000"));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].title, QStringLiteral("シミュレーション"));
        EXPECT_EQ(asked[0].prompt, SimulationQuestion().prompt);
        EXPECT_EQ(asked[0].buttons, Vb::YesNo | Vb::Question);
    }
    EXPECT_EQ(money(1, "Kingaku"), Currency(8000));
    EXPECT_EQ(money(2, "Kingaku") + money(3, "Kingaku"), Currency(8000));
    EXPECT_EQ(money(2, "Kingaku"), Currency(2000));
    EXPECT_EQ(MituSlots(1).SumGoukei[0], Currency(8000));
}

// A heading's total typed while writes fail from the heading's page or from the section's last
// rows on, before and after the answer: the question and exactly one box; every row (the
// heading's typed column too), the totals and the status bar stay as they were, whichever column
// started the simulation.
TEST_F(DocCells, ASimulationTheDiskKeepsRefusingShowsOneBoxAndLeavesTheEstimate)
{
    Kankyo.KeisanTiming = 0;
    setRow(1, QStringLiteral("Kubun = 1, Name = ?"), {QStringLiteral("電気設備")});
    for (int32_t position = 2; position <= 80; ++position)
        if (position % 18 != 0)
            setRow(position, QStringLiteral("Kubun = 4, Kazu = ?, Genka = ?, Tanka = ?"),
                   {Currency(1 + position % 5), Currency(800 + 7 * position), Currency(1000 + 11 * position)});
    CompMitu(1, true);
    grid->refresh();
    // Writes fail from the heading's page on, or only from the page of the section's last rows.
    enum class FailingFrom { Heading, LastRows };
    struct Case {
        const char *what;
        int16_t column;
        const char *typed;
        int answer;
        FailingFrom failingFrom;
    } const cases[] = {
        {"見積金額, 中止", MituCol::Kingaku, "900000", Vb::Abort, FailingFrom::LastRows},
        {"見積金額, 無視", MituCol::Kingaku, "900000", Vb::Ignore, FailingFrom::LastRows},
        {"見積金額 at the heading, 中止", MituCol::Kingaku, "900000", Vb::Abort, FailingFrom::Heading},
        {"実行金額, 中止", MituCol::Yosan, "700000", Vb::Abort, FailingFrom::LastRows},
        {"粗利, 無視", MituCol::Arari, "200000", Vb::Ignore, FailingFrom::LastRows},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Database db = MituSlots(1).MituDb;
        std::vector<std::vector<FieldValue>> rowsBefore;
        db.ForEachRow(QStringLiteral("SELECT * FROM Mitu"), {}, [&](const std::vector<FieldValue> &row) { rowsBefore.push_back(row); });
        const auto totalsBefore = MituSlots(1).SumGoukei;
        const QString shownBefore = window->panelText(QStringLiteral("Mitu"));
        QList<MsgBoxCall> shown;
        answerBox = [&](const MsgBoxCall &call) {
            shown << call;
            return call.prompt == SimulationQuestion().prompt ? int(Vb::Yes) : c.answer;
        };
        // A small page cache makes the engine write while the command runs.
        db.Execute(QStringLiteral("PRAGMA cache_size = 4"));
        {
            const FileSizeLimit noRoom(rlim_t(c.failingFrom == FailingFrom::Heading ? PageOffsetOfRow(db, 1) : PageOffsetOfRow(db, 79)));
            typeCell(1, c.column, QString::fromLatin1(c.typed));
        }
        answerBox = {};
        db.Execute(QStringLiteral("PRAGMA cache_size = -2000"));
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[0].prompt, SimulationQuestion().prompt);
        EXPECT_TRUE(shown[1].prompt.startsWith(QStringLiteral("デバイスにエラーが発生しました。"))) << shown[1].prompt.toStdString();
        EXPECT_EQ(db.transactionDepth(), 0);
        std::vector<std::vector<FieldValue>> rowsAfter;
        db.ForEachRow(QStringLiteral("SELECT * FROM Mitu"), {}, [&](const std::vector<FieldValue> &row) { rowsAfter.push_back(row); });
        EXPECT_TRUE(rowsAfter == rowsBefore);
        EXPECT_EQ(MituSlots(1).SumGoukei, totalsBefore);
        EXPECT_EQ(window->panelText(QStringLiteral("Mitu")), shownBefore);
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(DocCells, NoToTheSimulationQuestionKeepsTheHeadingsTotal)
{
    Kankyo.KeisanTiming = 0;
    setRow(1, QStringLiteral("Kubun = 1"));
    setRow(2, QStringLiteral("Kubun = 4, Kazu = ?, Tanka = ?"), {Currency(2), Currency(1500)});
    CompMitu(1, true);
    grid->refresh();
    answerBox = [](const MsgBoxCall &) { return int(Vb::No); };
    typeCell(1, MituCol::Kingaku, QStringLiteral("9000"));
    EXPECT_EQ(money(1, "Kingaku"), Currency(3000));
    EXPECT_EQ(money(2, "Kingaku"), Currency(3000));
    EXPECT_EQ(beeps, 0);
}

// ---- What a typed simulation value leaves, row kind by row kind -----------------------------------

// The rows an edited row stands over, set anew with every field the calculation reads: the edited
// row at 1, a material (2 × 10,000, 原価 8,000; quantity 0 when the total is to be 0) at 2, the
// 大科目 動力 at 3 over 2 × 5,000 (原価 4,000) at 4. A 全体 or その他 row has amounts, rates and a
// profit of its own (0 when its total is to be 0); a heading's come from its section.
struct EditedKind {
    const char *what;
    int16_t kubun;
    int16_t keisanKbn;
};

constexpr EditedKind EditedKinds[] = {
    {"大科目", 1, 0}, {"中科目", 2, 0}, {"小科目", 3, 0}, {"全体 row", 0, 0}, {"その他 row at 全体's level", 0, 6},
    {"その他 row at 中科目's level", 2, 6},
};

struct TypedColumn {
    const char *what;
    int16_t column;
    int field;
    double typed;
    bool noticeOverZero;   // the 見積金額 or 実行金額 it gives over a total of 0 is not 0
};

constexpr TypedColumn TypedColumns[] = {
    {"掛け率", MituCol::Ritu, MituFld::Ritu, 50, false},           {"実行金額", MituCol::Yosan, MituFld::Yosan, 18000, true},
    {"見積金額", MituCol::Kingaku, MituFld::Kingaku, 24000, true}, {"粗利", MituCol::Arari, MituFld::Arari, 6000, true},
    {"粗利率", MituCol::ArariRitu, MituFld::ArariRitu, 36, false}, {"変更率", MituCol::Henkou, MituFld::Henkou, 10, false},
};

class DocCellsSimulation : public DocCells {
protected:
    void SetUp() override
    {
        DocCells::SetUp();
        Kankyo.KeisanTiming = 0;
        answerBox = [](const MsgBoxCall &call) { return call.prompt == SimulationQuestion().prompt ? int(Vb::Yes) : int(Vb::OK); };
    }
    void TearDown() override
    {
        if (copySlot > 1 && copySlot <= MituSlots.count() && MituSlots(copySlot).FreeFlg == 0)
            FreeMituSlot(copySlot, true);
        DocCells::TearDown();
    }

    void writeRow(int32_t position, const EditedKind &kind, const QString &name, double kazu, double genka, double tanka,
                  std::array<double, 5> own = {})
    {
        MituSlots(1).MituDb.Execute(
            QStringLiteral("UPDATE Mitu SET Kubun = ?, KeisanKbn = ?, Name = ?, Tani = ?, Kazu = ?, Genka = ?, Tanka = ?, "
                           "Kingaku = ?, Yosan = ?, Arari = ?, ArariRitu = ?, Ritu = ?, Henkou = 0, Kijun = 0 WHERE Cnt0 = ?"),
            {kind.kubun, kind.keisanKbn, name, QStringLiteral("式"), Currency::fromDouble(kazu), Currency::fromDouble(genka),
             Currency::fromDouble(tanka), Currency::fromDouble(own[0]), Currency::fromDouble(own[1]),
             Currency::fromDouble(own[2]), Currency::fromDouble(own[3]), Currency::fromDouble(own[4]), position});
    }
    void buildEstimate(const EditedKind &edited, bool zeroTotal)
    {
        const bool ownAmounts = edited.kubun == KubunCode::Zentai || edited.keisanKbn != KeisanKbnCode::Normal;
        writeRow(1, edited, QStringLiteral("電気設備工事"), edited.keisanKbn == KeisanKbnCode::Other ? 1 : 0, 0, 0,
                 ownAmounts && !zeroTotal ? std::array<double, 5>{20000, 16000, 4000, 20, 25} : std::array<double, 5>{});
        writeRow(2, {"", 4, 0}, QStringLiteral("幹線"), zeroTotal ? 0 : 2, 8000, 10000);
        writeRow(3, {"", 1, 0}, QStringLiteral("動力"), 0, 0, 0);
        writeRow(4, {"", 4, 0}, QStringLiteral("動力幹線"), 2, 4000, 5000);
        ASSERT_TRUE(CompMitu(1, true));
        grid->refresh();
    }

    // Every value of the rows at positions 1-17 of an estimate.
    static std::vector<std::vector<FieldValue>> firstPage(int16_t slot)
    {
        std::vector<std::vector<FieldValue>> rows;
        MituSlots(slot).MituDb.ForEachRow(QStringLiteral("SELECT * FROM Mitu WHERE Cnt0 BETWEEN 1 AND 17"), {},
                                          [&](const std::vector<FieldValue> &row) { rows.push_back(row); });
        return rows;
    }

    // An estimate of its own, away from the window, with the rows the window shows, the typed value
    // stored into the edited row and followed up as for a caller that stores first: what a clean
    // computation gives.
    int16_t cleanComputation(const TypedColumn &typed)
    {
        QString name;
        copySlot = NewMituSlot(QString(), name);
        EXPECT_TRUE(MakeMituDb(copySlot, MituSlots(copySlot).MituDbPath, false));
        EXPECT_TRUE(SetMituDb(copySlot));
        Database to = MituSlots(copySlot).MituDb;
        MituSlots(1).MituDb.ForEachRow(QStringLiteral("SELECT * FROM Mitu"), {}, [&](const std::vector<FieldValue> &row) {
            QStringList marks;
            for (std::size_t i = 0; i < row.size(); ++i)
                marks << QStringLiteral("?");
            to.Execute(QStringLiteral("INSERT INTO Mitu VALUES (%1)").arg(marks.join(u',')), row);
        });
        MituSlots(copySlot).PageGyou = MituSlots(1).PageGyou;
        MituSlots(copySlot).SheetNo = 0;
        EXPECT_TRUE(OpenMituRs(copySlot, 0));
        Recordset &rs = MituSlots(copySlot).MituRs[0];
        rs.FindFirst([](const Recordset &r) { return RowLong(r, MituFld::Cnt0) == 1; });
        const MituCalcRow before = ReadCalcRow(rs);
        rs.Edit();
        rs.setField(typed.field, Currency::fromDouble(typed.typed));
        rs.Update();
        AfterMituEdit(copySlot, typed.column, before.Kingaku, before.Yosan);
        return copySlot;
    }

    int16_t copySlot = 0;
};

// Each row kind that spreads a typed value × each column that starts the spreading × an old total
// of 0 and not 0, typed through the grid (a heading and the 全体 row after はい to the question,
// an その他 row asked nothing): every field of the rows and the totals are what a clean
// computation gives; over a total of 0 the notice refuses the spreading alone, and the typed value
// stays on a row the recalculation never writes.
TEST_F(DocCellsSimulation, ATypedValueOfEachRowKindEndsAsACleanComputation)
{
    for (const EditedKind &kind : EditedKinds)
        for (const TypedColumn &typed : TypedColumns)
            for (const bool zeroTotal : {false, true}) {
                SCOPED_TRACE(std::string(kind.what) + " / " + typed.what + (zeroTotal ? " / old total 0" : ""));
                buildEstimate(kind, zeroTotal);
                const int16_t clean = cleanComputation(typed);
                boxes.clear();

                typeCell(1, typed.column, QString::number(typed.typed));

                QStringList expectedBoxes;
                if (kind.keisanKbn == KeisanKbnCode::Normal)
                    expectedBoxes << SimulationQuestion().prompt;
                if (zeroTotal && typed.noticeOverZero)
                    expectedBoxes << SimulationZeroTotalMessage;
                EXPECT_EQ(prompts(), expectedBoxes);
                EXPECT_TRUE(firstPage(1) == firstPage(clean));
                EXPECT_EQ(MituSlots(1).SumGoukei, MituSlots(clean).SumGoukei);
                EXPECT_EQ(window->panelText(QStringLiteral("Mitu")),
                          MakeGoukeiPanelTexts(MituSlots(clean).SumGoukei[0], MituSlots(clean).SumGoukei[1]).mitu);
                const bool keepsItsOwn = kind.kubun == KubunCode::Zentai || kind.keisanKbn == KeisanKbnCode::Other;
                if (keepsItsOwn && typed.column != MituCol::Henkou) {
                    const QByteArray field = MituFieldNames().at(typed.field).toLatin1();
                    EXPECT_EQ(money(1, field.constData()), Currency::fromDouble(typed.typed));
                }
                FreeMituSlot(clean, true);
            }
}

// A value typed over a 0 on a 全体 row and on an その他 row stays, and the totals follow.
TEST_F(DocCellsSimulation, AnAmountTypedOverZeroStaysOnAWholeRowAndOnAnOtherRow)
{
    // 全体 電気設備工事 (見積金額 300, 実行金額 0) over 大科目 幹線: 1 × 100 (原価 80), 1 × 200 (原価 150).
    const auto material = [&](int32_t position, int kazu, int tanka, int genka) {
        setRow(position, QStringLiteral("Kubun = 4, KeisanKbn = 0, Name = '', Kazu = ?, Tanka = ?, Genka = ?"),
               {Currency(kazu), Currency(tanka), Currency(genka)});
    };
    setRow(1, QStringLiteral("Kubun = 0, Name = ?, Kingaku = ?, Yosan = ?"),
           {QStringLiteral("電気設備工事"), Currency(300), Currency()});
    setRow(2, QStringLiteral("Kubun = 1, Name = ?"), {QStringLiteral("幹線")});
    material(3, 1, 100, 80);
    material(4, 1, 200, 150);
    CompMitu(1, true);
    grid->refresh();
    typeCell(1, MituCol::Yosan, QStringLiteral("1,000"));
    EXPECT_EQ(prompts(), QStringList({SimulationQuestion().prompt, SimulationZeroTotalMessage}));
    EXPECT_EQ(money(1, "Yosan"), Currency(1000));
    EXPECT_EQ(money(1, "Kingaku"), Currency(300));
    EXPECT_EQ(money(2, "Kingaku"), Currency(300));

    // 大科目 幹線 over 3 × 1,234 (原価 1,000); その他 法定福利費 (1 式, no amounts) at 全体's level;
    // 大科目 動力 over 2 × 5,000 (原価 4,000).
    setRow(1, QStringLiteral("Kubun = 1, KeisanKbn = 0, Name = ?"), {QStringLiteral("幹線")});
    material(2, 3, 1234, 1000);
    setRow(3, QStringLiteral("Kubun = 0, KeisanKbn = 6, Name = ?, Kazu = ?, Tani = ?, Tanka = 0, Genka = 0, Kingaku = 0, "
                             "Yosan = 0, Arari = 0, ArariRitu = 0, Ritu = 0"),
           {QStringLiteral("法定福利費"), Currency(1), QStringLiteral("式")});
    setRow(4, QStringLiteral("Kubun = 1, Name = ?, Kazu = 0, Tanka = 0, Genka = 0"), {QStringLiteral("動力")});
    material(5, 2, 5000, 4000);
    CompMitu(1, true);
    grid->refresh();
    ASSERT_EQ(window->panelText(QStringLiteral("Mitu")), MakeGoukeiPanelTexts(Currency(13702), Currency()).mitu);
    boxes.clear();
    typeCell(3, MituCol::Kingaku, QStringLiteral("20,000"));
    EXPECT_EQ(prompts(), QStringList({SimulationZeroTotalMessage}));
    EXPECT_EQ(money(3, "Kingaku"), Currency(20000));
    EXPECT_EQ(MituSlots(1).SumGoukei[0], Currency(33702));
    EXPECT_EQ(window->panelText(QStringLiteral("Mitu")), MakeGoukeiPanelTexts(Currency(33702), Currency()).mitu);
}

// An その他 row at 大科目's level over 79 rows, its amounts, rates and profit its own, a value typed
// into its 見積金額 or 粗利 while the disk refuses the write of the row itself, of the section's
// last rows or the simulation's commit: no question and exactly one box; after 中止 and 無視 every
// field of every row, the totals and the status bar are as before, after 再試行 (room freed) as a
// clean run leaves them.
TEST_F(DocCellsSimulation, AnOtherRowsSimulationTheDiskRefusesShowsOneBoxAndEndsWholeOrAsBefore)
{
    Database db = MituSlots(1).MituDb;
    auto build = [&] {
        writeRow(1, {"", 1, 0}, QStringLiteral("法定福利費"), 1, 0, 0);
        for (int32_t position = 2; position <= 80; ++position)
            if (position % CarryPosition != 0)
                writeRow(position, {"", 4, 0}, QStringLiteral("ケーブル"), 1 + position % 5, 800 + 7 * position,
                         1000 + 11 * position);
        CompMitu(1, true);
        db.Execute(QStringLiteral("UPDATE Mitu SET KeisanKbn = 6 WHERE Cnt0 = 1"));
        grid->refresh();
    };
    auto everyRow = [&] {
        std::vector<std::vector<FieldValue>> rows;
        db.ForEachRow(QStringLiteral("SELECT * FROM Mitu"), {}, [&](const std::vector<FieldValue> &row) { rows.push_back(row); });
        return rows;
    };
    struct State {
        std::vector<std::vector<FieldValue>> rows;
        std::array<Currency, SheetCount> totals;
        QString shown;
        bool operator==(const State &) const = default;
    };
    auto state = [&] { return State{everyRow(), MituSlots(1).SumGoukei, window->panelText(QStringLiteral("Mitu"))}; };

    enum class Refused { TheRow, LastRows, Commit };
    static const char *const refusedNames[] = {"the row", "the last rows", "the commit"};
    const std::pair<int16_t, const char *> typings[] = {{MituCol::Kingaku, "900000"}, {MituCol::Arari, "200000"}};
    constexpr rlim_t OnePage = 4096;
    for (const auto &[column, typed] : typings) {
        build();
        const State before = state();
        ASSERT_NE(money(1, "Kingaku"), Currency());
        boxes.clear();
        typeCell(1, column, QString::fromLatin1(typed));
        ASSERT_EQ(prompts(), QStringList());
        const State clean = state();
        ASSERT_FALSE(clean == before);

        for (const Refused refused : {Refused::TheRow, Refused::LastRows, Refused::Commit})
            for (const int answer : {int(Vb::Abort), int(Vb::Ignore), int(Vb::Retry)}) {
                SCOPED_TRACE(std::string(typed) + " / " + refusedNames[int(refused)] + " / " + std::to_string(answer));
                build();
                ASSERT_TRUE(state() == before);
                std::optional<FileSizeLimit> limit;
                const auto shownRows = KeisanHooks::RefreshGrid;
                switch (refused) {
                case Refused::TheRow: limit.emplace(rlim_t(PageOffsetOfRow(db, 1))); break;
                case Refused::LastRows: limit.emplace(rlim_t(PageOffsetOfRow(db, 79))); break;
                case Refused::Commit:
                    // Every change stays in the page cache until the commit, refused once the
                    // recalculation inside the simulation has run.
                    db.Execute(QStringLiteral("PRAGMA cache_size = -20000"));
                    KeisanHooks::RefreshGrid = [&](int16_t slot) {
                        if (shownRows)
                            shownRows(slot);
                        if (boxes.isEmpty() && !limit)
                            limit.emplace(OnePage);
                    };
                    break;
                }
                if (refused != Refused::Commit)
                    db.Execute(QStringLiteral("PRAGMA cache_size = 4"));
                boxes.clear();
                answerBox = [&](const MsgBoxCall &) {
                    if (answer == Vb::Retry)
                        limit.reset();
                    return answer;
                };
                typeCell(1, column, QString::fromLatin1(typed));
                KeisanHooks::RefreshGrid = shownRows;
                limit.reset();
                db.Execute(QStringLiteral("PRAGMA cache_size = -2000"));

                ASSERT_EQ(boxes.size(), 1);
                EXPECT_TRUE(boxes[0].prompt.startsWith(QStringLiteral("デバイスにエラーが発生しました。"))) << boxes[0].prompt.toStdString();
                EXPECT_EQ(db.transactionDepth(), 0);
                grid->refresh();
                const State after = state();
                const State &expected = answer == Vb::Retry ? clean : before;
                EXPECT_TRUE(after.rows == expected.rows);
                EXPECT_EQ(after.totals, expected.totals);
                EXPECT_EQ(after.shown, expected.shown);
            }
    }
}

// A price of 999,999,999,999 on a quantity of 1; 99,999 would take 見積金額 past the money range.
// The box comes once, the cell and the row keep their values and the status bar still sums what
// the grid shows.
TEST_F(DocCells, AQuantityThatTakesTheAmountPastTheMoneyRangeIsRefusedWithOneMessage)
{
    Kankyo.KeisanTiming = 0;
    const Currency bigPrice = Currency::fromUnits(999'999'999'999);
    setRow(1, QStringLiteral("Kubun = 4, Kazu = ?, Tanka = ?"), {Currency(1), bigPrice});
    setRow(2, QStringLiteral("Kubun = 4, Kazu = ?, Tanka = ?"), {Currency(2), Currency(300)});
    CompMitu(1, true);
    grid->refresh();
    ASSERT_EQ(money(1, "Kingaku"), bigPrice);
    answerBox = [](const MsgBoxCall &) { return int(Vb::OK); };

    typeCell(1, MituCol::Kazu, QStringLiteral("99999"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("金額が大きすぎます。"));
    EXPECT_FALSE(grid->editActive());
    EXPECT_EQ(money(1, "Kazu"), Currency(1));
    EXPECT_EQ(money(1, "Kingaku"), bigPrice);
    // What the grid shows: the old quantity and both amounts, summed on the status bar.
    QTableView *view = grid->splitView(grid->currentSplit());
    const auto shown = [&](int row, int16_t column) {
        return view->model()->index(row, ColNoToGridCol(column)).data().toString();
    };
    EXPECT_EQ(shown(0, MituCol::Kazu), QStringLiteral("1.00"));
    EXPECT_EQ(shown(0, MituCol::Kingaku), QStringLiteral("999,999,999,999"));
    EXPECT_EQ(shown(1, MituCol::Kingaku), QStringLiteral("600"));
    EXPECT_EQ(window->panelText(QStringLiteral("Mitu")), MakeGoukeiPanelTexts(bigPrice + Currency(600), Currency()).mitu);
    EXPECT_EQ(MituSlots(1).SumGoukei[0], bigPrice + Currency(600));
    grabForReview(window, QStringLiteral("frmMituAmountTooLarge"));
}

// ---- Numbers --------------------------------------------------------------------------------------

TEST_F(DocCells, ATypedPriceIsReadAsTheNumberItShows)
{
    Kankyo.KeisanTiming = 2;
    struct Case {
        const char *typed;
        Currency stored;
        int beeps;
    };
    const Case cases[] = {
        {"1,250", Currency(1250), 0},
        {"", Currency(), 0},
        {"12a", Currency(300), 1},
        {"▲500", Currency(-500), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        setRow(5, QStringLiteral("Kubun = 4, Tanka = ?"), {Currency(300)});
        MituSlots(1).SaveFlg = -1;
        beeps = 0;
        typeCell(5, MituCol::Tanka, QString::fromUtf8(c.typed));
        EXPECT_EQ(money(5, "Tanka"), c.stored);
        EXPECT_EQ(beeps, c.beeps);
        // Marked changed also when the value was refused.
        EXPECT_EQ(MituSlots(1).SaveFlg, 0);
    }
}

// ---- Rate classes -----------------------------------------------------------------------------------

TEST_F(DocCells, SpaceFlipsARateClassOfAMaterialRowAndNothingElseOpensIt)
{
    Kankyo.KeisanTiming = 2;
    setRow(1, QStringLiteral("Kubun = 4"));
    setRow(2, QStringLiteral("Kubun = 1"));

    QWidget *view = goTo(1, MituCol::RituKubun0);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(stored(1, "RituKubun0").toInt(), -1);
    EXPECT_FALSE(grid->editActive());
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(stored(1, "RituKubun0").toInt(), 0);

    QTest::keyClick(view, Qt::Key_1);
    EXPECT_FALSE(grid->editActive());
    EXPECT_EQ(stored(1, "RituKubun0").toInt(), 0);

    view = goTo(2, MituCol::RituKubun0);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_FALSE(grid->editActive());
    EXPECT_EQ(stored(2, "RituKubun0").toInt(), 0);
    EXPECT_EQ(beeps, 0);
}

TEST_F(DocCells, AClickOntoARateClassOfAMaterialRowFlipsIt)
{
    Kankyo.KeisanTiming = 2;
    setRow(3, QStringLiteral("Kubun = 4"));
    setRow(4, QStringLiteral("Kubun = 2"));
    goTo(1, MituCol::Name);
    clickCell(2, int16_t(MituCol::RituKubun0 + 1));
    EXPECT_EQ(currentPosition(), 3);
    EXPECT_EQ(stored(3, "RituKubun1").toInt(), -1);
    clickCell(3, int16_t(MituCol::RituKubun0 + 1));
    EXPECT_EQ(currentPosition(), 4);
    EXPECT_EQ(stored(4, "RituKubun1").toInt(), 0);
}

// ---- Dispatch ---------------------------------------------------------------------------------------

TEST_F(DocCells, ABlankRowTypedAtOnceBecomesAMaterialRowWithTheTotals)
{
    Kankyo.KeisanTiming = 0;
    typeCell(1, MituCol::Tanka, QStringLiteral("1000"));
    typeCell(1, MituCol::Kazu, QStringLiteral("2"));
    EXPECT_EQ(stored(1, "Kubun").toInt(), KubunCode::Buzai);
    EXPECT_EQ(money(1, "Kingaku"), Currency(2000));
    EXPECT_EQ(MituSlots(1).SumGoukei[0], Currency(2000));
    EXPECT_EQ(window->panelText(QStringLiteral("Mitu")), MakeGoukeiPanelTexts(Currency(2000), Currency()).mitu);
}

TEST_F(DocCells, TheSpecialColumnsOfCalculationRowsAreBroughtIntoShape)
{
    Kankyo.KeisanTiming = 2;
    struct Case {
        int16_t keisanKbn;
        int16_t column;
        const char *typed;
        const char *field;
        const char *stored;
    };
    const Case cases[] = {
        {2, MituCol::Kingaku, "800", "Kingaku", "-800"},
        {2, MituCol::Kingaku, "-800", "Kingaku", "-800"},
        {4, MituCol::Kikaku, "１２.５％", "Kikaku", "12.5"},
        {4, MituCol::Kikaku, "率10", "Kikaku", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        setRow(1, QStringLiteral("Kubun = 4, KeisanKbn = ?, Kingaku = 0, Kikaku = ''"), {c.keisanKbn});
        typeCell(1, c.column, QString::fromUtf8(c.typed));
        EXPECT_EQ(stored(1, c.field).toString(), QString::fromUtf8(c.stored));
    }
}

// ---- Timing -----------------------------------------------------------------------------------------

class DocCellsTiming : public DocCells {
protected:
    void SetUp() override
    {
        DocCells::SetUp();
        Kankyo.KeisanTiming = 1;
        Kankyo.KeisanLag = 1;   // 100 ms
        // Every recalculation of the active estimate writes its total to the status bar.
        auto shown = KeisanHooks::SetPanelText;
        KeisanHooks::SetPanelText = [this, shown](const QString &key, const QString &text) {
            if (key == QLatin1String("Mitu"))
                ++recalculations;
            if (shown)
                shown(key, text);
        };
        for (int32_t position : {1, 2, 3})
            setRow(position, QStringLiteral("Kubun = 4, Tanka = ?"), {Currency(100)});
    }
    // 金額丸め opens its dialog without a beep: the calculation commands do not wait.
    void expectRoundingOpens()
    {
        const int before = beeps;
        withModalDialog<QDialog>(window, "金額丸め", [&] { window->menuItem(QStringLiteral("mnuEditMarume"))->trigger(); },
                                 [](QDialog &dialog) { dialog.reject(); });
        EXPECT_EQ(beeps, before);
    }
    bool waitForRecalculation(int16_t slot = 1)
    {
        return QTest::qWaitFor([slot] { return MituSlots(slot).KeisanFlg == 0; }, 10000);
    }
    int recalculations = 0;
};

TEST_F(DocCellsTiming, QuantitiesTypedWithinTheLagAreRecalculatedOnceAfterTheLastPause)
{
    typeCell(1, MituCol::Kazu, QStringLiteral("1"));
    typeCell(2, MituCol::Kazu, QStringLiteral("2"));
    typeCell(3, MituCol::Kazu, QStringLiteral("3"));
    // The rows follow at once, the totals wait.
    EXPECT_EQ(money(3, "Kingaku"), Currency(300));
    EXPECT_EQ(MituSlots(1).SumGoukei[0], Currency());
    EXPECT_EQ(MituSlots(1).KeisanFlg, -1);
    EXPECT_TRUE(doc->timMitu->isActive());

    ASSERT_TRUE(waitForRecalculation());
    EXPECT_EQ(recalculations, 1);
    EXPECT_EQ(MituSlots(1).SumGoukei[0], Currency(600));
    EXPECT_FALSE(doc->timMitu->isActive());
}

TEST_F(DocCellsTiming, NoRecalculationRunsUnderAnOpenCellEditor)
{
    typeCell(1, MituCol::Kazu, QStringLiteral("4"));
    QWidget *view = goTo(2, MituCol::Name);
    QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, QStringLiteral("A"), Qt::NoModifier);
    ASSERT_TRUE(grid->editActive());
    QTest::qWait(500);   // several lags pass while the user types
    EXPECT_EQ(recalculations, 0);
    EXPECT_EQ(MituSlots(1).KeisanFlg, -1);
    EXPECT_TRUE(doc->timMitu->isActive());

    QTest::keyClick(grid->editor(), Qt::Key_Return);
    ASSERT_TRUE(waitForRecalculation());
    EXPECT_EQ(recalculations, 1);
    EXPECT_EQ(MituSlots(1).SumGoukei[0], Currency(400));
}

TEST_F(DocCellsTiming, OnRequestOnlyTheRowFollowsUntilF5)
{
    Kankyo.KeisanTiming = 2;
    typeCell(1, MituCol::Kazu, QStringLiteral("5"));
    EXPECT_EQ(money(1, "Kingaku"), Currency(500));
    EXPECT_FALSE(doc->timMitu->isActive());
    EXPECT_EQ(MituSlots(1).SumGoukei[0], Currency());

    QTest::keyClick(grid->splitView(grid->currentSplit()), Qt::Key_F5);
    EXPECT_EQ(MituSlots(1).SumGoukei[0], Currency(500));
    EXPECT_EQ(window->panelText(QStringLiteral("Mitu")), MakeGoukeiPanelTexts(Currency(500), Currency()).mitu);
}

TEST_F(DocCellsTiming, AnEstimateWhoseLagEndsBehindAnotherOneIsRecalculatedAllTheSame)
{
    Kankyo.KeisanLag = 600;   // no tick while the second estimate opens
    typeCell(1, MituCol::Kazu, QStringLiteral("7"));
    ASSERT_EQ(MituSlots(1).KeisanFlg, -1);
    window->Dispatch(MituCommand::FileNewMitu);
    ASSERT_EQ(documents(window).size(), 2);
    ASSERT_EQ(window->activeDoc()->slot(), 2);
    ASSERT_EQ(MituSlots(1).KeisanFlg, -1);

    Kankyo.KeisanLag = 1;
    KeisanHooks::SetKeisanTimer(1);
    ASSERT_TRUE(waitForRecalculation(1));
    EXPECT_EQ(MituSlots(1).SumGoukei[0], Currency(700));
    // The status bar keeps showing the active estimate.
    EXPECT_EQ(window->panelText(QStringLiteral("Mitu")), MakeGoukeiPanelTexts(Currency(), Currency()).mitu);
}

// With the idle lag at 0 the totals follow as soon as the typed value's events are handled, and
// the calculation commands are free again.
TEST_F(DocCellsTiming, ALagOfZeroRecalculatesAsSoonAsTheProgramIsIdle)
{
    Kankyo.KeisanLag = 0;
    typeCell(1, MituCol::Kazu, QStringLiteral("2"));
    QCoreApplication::processEvents();
    EXPECT_EQ(MituSlots(1).KeisanFlg, 0);
    EXPECT_EQ(recalculations, 1);
    EXPECT_EQ(MituSlots(1).SumGoukei[0], Currency(200));
    EXPECT_EQ(window->panelText(QStringLiteral("Mitu")), MakeGoukeiPanelTexts(Currency(200), Currency()).mitu);
    EXPECT_FALSE(doc->timMitu->isActive());
    expectRoundingOpens();
}

// Under an open cell editor a lag of 0 waits, as every lag does, and recalculates once it closed.
TEST_F(DocCellsTiming, ALagOfZeroWaitsForTheOpenCellEditor)
{
    Kankyo.KeisanLag = 0;
    typeCell(1, MituCol::Kazu, QStringLiteral("3"));
    QWidget *view = goTo(2, MituCol::Name);
    QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, QStringLiteral("A"), Qt::NoModifier);
    ASSERT_TRUE(grid->editActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(recalculations, 0);
    EXPECT_EQ(MituSlots(1).KeisanFlg, -1);

    QTest::keyClick(grid->editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(MituSlots(1).KeisanFlg, 0);
    EXPECT_EQ(MituSlots(1).SumGoukei[0], Currency(300));
}

// 再計算 brings the totals up to date, so nothing is pending after it, at any lag.
TEST_F(DocCellsTiming, F5LeavesNoRecalculationPending)
{
    for (const int16_t lag : {int16_t(0), int16_t(600)}) {
        SCOPED_TRACE(lag);
        // The closed dialog of the round before may leave no window active.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        Kankyo.KeisanLag = lag;
        typeCell(1, MituCol::Kazu, QStringLiteral("4"));
        ASSERT_EQ(MituSlots(1).KeisanFlg, -1);
        QTest::keyClick(grid->splitView(grid->currentSplit()), Qt::Key_F5);
        EXPECT_EQ(MituSlots(1).KeisanFlg, 0);
        EXPECT_EQ(MituSlots(1).SumGoukei[0], Currency(400));
        expectRoundingOpens();
        setRow(1, QStringLiteral("Kazu = 0, Kingaku = 0"));
        CompMitu(1, false);
    }
}

// A save while the lag runs writes the totals the recalculation gives, not the stale ones.
TEST_F(DocCellsTiming, ASaveWhileARecalculationIsPendingWritesTheFreshTotals)
{
    Kankyo.KeisanLag = 600;
    const QString path = MituPath + QStringLiteral("pending.qvk");
    MituSlots(1).FilePath = path;
    typeCell(1, MituCol::Kazu, QStringLiteral("7"));
    ASSERT_EQ(MituSlots(1).KeisanFlg, -1);
    ASSERT_EQ(MituSlots(1).SumGoukei[0], Currency());

    window->menuItem(QStringLiteral("mnuFileSave"))->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    MituFileData saved;
    ASSERT_EQ(ParseMituFile(file.readAll(), saved), MituFileResult::Read);
    EXPECT_EQ(saved.head.SumGoukei[0], Currency(700));
    EXPECT_EQ(MituSlots(1).KeisanFlg, 0);
    EXPECT_EQ(MituSlots(1).SaveFlg, -1);
}

// ---- Navigation over page-carry rows (layout 0/17) ------------------------------------------------------

TEST_F(DocCells, KeysStepOverAPageCarryRowInTheirDirection)
{
    struct Case {
        int32_t from;
        Qt::Key key;
        int32_t to;
    };
    const Case cases[] = {
        {17, Qt::Key_Down, 19},
        {19, Qt::Key_Up, 17},
        {16, Qt::Key_Down, 17},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        QTest::keyClick(goTo(c.from, MituCol::Name), c.key);
        EXPECT_EQ(currentPosition(), c.to);
    }
    EXPECT_EQ(beeps, 0);
}

TEST_F(DocCells, AValueTypedAboveACarryRowAndStoredWithDownLandsBelowIt)
{
    QWidget *view = goTo(17, MituCol::Name);
    QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, QStringLiteral("A"), Qt::NoModifier);
    QTest::keyClick(grid->editor(), Qt::Key_Down);
    EXPECT_EQ(stored(17, "Name").toString(), QStringLiteral("A"));
    EXPECT_EQ(currentPosition(), 19);
}

TEST_F(DocCells, AClickOnAPageCarryRowBeepsAndGoesBack)
{
    goTo(5, MituCol::Name);
    clickCell(CarryPosition - 1, MituCol::Tanka);
    EXPECT_EQ(currentPosition(), 5);
    EXPECT_EQ(beeps, 1);
}

// Ctrl+End onto a carry row that ends the sheet leaves the cursor there, and the spare rows
// appended behind it are reachable at once.
TEST_F(DocCells, AnotherKeyLandingOnACarryRowLeavesItThereWithSpareRowsBehind)
{
    const int32_t lastCarry = 6 * CarryPosition;   // the carry row of page 6
    goTo(5, MituCol::Name);
    MituSlots(1).MituDb.Execute(QStringLiteral("DELETE FROM Mitu WHERE Cnt0 > ?"), {lastCarry});
    MituSlots(1).MituDb.Execute(QStringLiteral("UPDATE Mitu SET KeisanKbn = 10 WHERE Cnt0 = ?"), {lastCarry});
    doc->BindShownSheet();
    ASSERT_EQ(grid->rowCount(), lastCarry);

    QTest::keyClick(goTo(5, MituCol::Name), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(currentPosition(), lastCarry);
    EXPECT_GE(grid->rowCount(), lastCarry + 99);
    QTest::keyClick(grid->splitView(grid->currentSplit()), Qt::Key_Down);
    EXPECT_EQ(currentPosition(), lastCarry + 1);
}

TEST_F(DocCells, OnTheCoverNothingMovesTheRules)
{
    clickTab(doc, 0);
    ASSERT_EQ(MituSlots(1).SheetNo, -1);
    doc->MoveFlg = 2;
    doc->LastKey = 40;
    grid->setRow(CarryPosition - 1);   // the hidden grid's cursor moved by the program
    EXPECT_EQ(currentPosition(), CarryPosition);
    EXPECT_EQ(doc->LastKey, 40);
}

// ---- Automatic backup --------------------------------------------------------------------------------

TEST_F(DocCells, TheAutomaticBackupWritesEveryOpenEstimateOnceItsTimeHasCome)
{
    window->Dispatch(MituCommand::FileNewMitu);
    const QList<frmDoc *> docs = documents(window);
    ASSERT_EQ(docs.size(), 2);
    struct Case {
        bool autoSave;
        int64_t passedMs;
        bool written;
    };
    const Case cases[] = {
        {true, 9 * 60 * 1000, false},
        {false, 601 * 1000, false},
        {true, 601 * 1000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.passedMs);
        Jisya.AutoSave = c.autoSave;
        Jisya.AutoSaveTime = 10;
        frmDoc::BackupClockLeadMs = c.passedMs;
        MituSlots(1).SaveFlg = 0;
        QTest::keyClick(goTo(3, MituCol::Name), Qt::Key_Down);
        for (frmDoc *d : docs) {
            const QString copy = BackupPath(QString(), d->windowTitle(), DocKind::Mitu);
            EXPECT_EQ(QFile::exists(copy), c.written) << copy.toStdString();
        }
        EXPECT_EQ(MituSlots(1).SaveFlg, 0);
        EXPECT_EQ(MituSlots(2).SaveFlg, -1);
    }
}

// ---- The unit picker ---------------------------------------------------------------------------------

TEST_F(DocCells, AltDownOnTheUnitColumnOpensThePickerBelowTheCellAndASecondPressHidesIt)
{
    QWidget *view = goTo(2, MituCol::Tani);
    QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(doc->CtrTani1->isVisible());
    EXPECT_GE(doc->CtrTani1->MaxRow(), 1);
    const QPoint cellBottom =
        grid->mapTo(doc, QPoint(0, int((grid->rowTop(grid->row()) + grid->rowHeight()) / DbGrid::TwipsPerPixel + 0.5)));
    EXPECT_NEAR(doc->CtrTani1->y(), cellBottom.y(), 1);
    grabForReview(window, QStringLiteral("frmDoc-unit-picker"));

    QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(doc->CtrTani1->isVisible());

    QTest::keyClick(goTo(2, MituCol::Name), Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(doc->CtrTani1->isVisible());
}

TEST_F(DocCells, AUnitPickedOnThePickerIsStoredInTheCell)
{
    doc->CtrTani1->Insert(QStringLiteral("式"));
    doc->CtrTani1->OpenTaniSet(Kankyo.TaniOrder, false);
    Kankyo.KeisanTiming = 2;
    QTest::keyClick(goTo(3, MituCol::Tani), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(doc->CtrTani1->isVisible());
    ASSERT_EQ(doc->CtrTani1->buttonTag(0), QStringLiteral("式"));
    QTest::mouseClick(doc->CtrTani1->cmdTani(0), Qt::LeftButton);
    EXPECT_FALSE(doc->CtrTani1->isVisible());
    EXPECT_EQ(stored(3, "Tani").toString(), QStringLiteral("式"));
    EXPECT_EQ(stored(3, "Kubun").toInt(), KubunCode::Buzai);
    EXPECT_EQ(MituSlots(1).SaveFlg, 0);
}

// The pad hides as soon as the focus goes elsewhere — onto a cell of another row, onto the
// cover — so that no unit can be picked for a cell it was not opened for.
TEST_F(DocCells, ThePickerHidesWhenTheFocusLeavesIt)
{
    doc->CtrTani1->Insert(QStringLiteral("式"));
    doc->CtrTani1->OpenTaniSet(Kankyo.TaniOrder, false);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const struct {
        const char *where;
        std::function<void()> click;
    } cases[] = {
        {"the 規格 cell of another row",
         [&] {
             const int gridColumn = ColNoToGridCol(MituCol::Kikaku);
             int split = 0;
             while (split < grid->splitCount() - 1 && !grid->columnVisible(split, gridColumn))
                 ++split;
             QTableView *view = grid->splitView(split);
             const QRect cell = view->visualRect(view->model()->index(grid->topRow() + 2, gridColumn));
             QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
         }},
        {"the cover tab", [&] { clickTab(doc, 0); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        if (doc->sstMitu->currentIndex() != 1)
            clickTab(doc, 1);
        QTest::keyClick(goTo(11, MituCol::Tani), Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(doc->CtrTani1->isVisible());
        ASSERT_TRUE(doc->CtrTani1->isAncestorOf(QApplication::focusWidget()));
        c.click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(doc->CtrTani1->isVisible());
    }
    EXPECT_TRUE(stored(3, "Kikaku").toString().isEmpty());
    EXPECT_TRUE(stored(11, "Tani").toString().isEmpty());
}

// A unit picked goes into 単位 of the row the pad was opened for, even when the cursor was
// moved by the program while the pad was open; no other cell takes it.
TEST_F(DocCells, APickGoesIntoTheUnitCellOfTheRowThePickerWasOpenedFor)
{
    doc->CtrTani1->Insert(QStringLiteral("式"));
    doc->CtrTani1->OpenTaniSet(Kankyo.TaniOrder, false);
    Kankyo.KeisanTiming = 2;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(goTo(11, MituCol::Tani), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(doc->CtrTani1->isVisible());
    ASSERT_EQ(doc->CtrTani1->buttonTag(0), QStringLiteral("式"));
    grid->setRow(2);
    grid->setCol(ColNoToGridCol(MituCol::Kikaku));
    ASSERT_TRUE(doc->CtrTani1->isVisible());

    QTest::mouseClick(doc->CtrTani1->cmdTani(0), Qt::LeftButton);

    EXPECT_FALSE(doc->CtrTani1->isVisible());
    EXPECT_EQ(stored(11, "Tani").toString(), QStringLiteral("式"));
    EXPECT_TRUE(stored(3, "Kikaku").toString().isEmpty());
    EXPECT_EQ(currentPosition(), 11);
    EXPECT_EQ(grid->col(), ColNoToGridCol(MituCol::Tani));
}

// The input method opens on the columns of Japanese text only (名称, 規格, 単位, 備考, メモ).
TEST_F(DocCells, TheInputMethodFollowsTheCurrentColumn)
{
    const std::pair<int16_t, bool> cases[] = {
        {MituCol::Name, true}, {MituCol::Kikaku, true}, {MituCol::Tani, true}, {MituCol::Bikou, true},
        {MituCol::Memo, true}, {MituCol::Kazu, false}, {MituCol::Genka, false}, {MituCol::DirectCode, false},
        {MituCol::RituKubun0, false},
    };
    for (const auto &[column, open] : cases) {
        SCOPED_TRACE(column);
        QTest::keyClick(goTo(4, column), Qt::Key_Down);
        EXPECT_EQ(grid->property("imeOpen").toBool(), open);
    }
}

// Column コード hands the typed code to the code entry the settings choose and keeps it as typed.
// Typing lets go of rows selected in the highlight colour; rows a dialog marked in its own
// colour stay selected.
TEST_F(DocCells, TypingDropsAHighlightedSelectionOnly)
{
    const std::pair<uint32_t, int> cases[] = {{VbColor::Highlight, 0}, {VbColor::fromRgb(0xFF, 0xE0, 0xC0), 2}};
    for (const auto &[colour, left] : cases) {
        SCOPED_TRACE(colour);
        grid->setSelectedBackColor(colour);
        grid->addSelected(*grid->rowBookmark(5));
        grid->addSelected(*grid->rowBookmark(6));
        typeCell(1, MituCol::Name, QStringLiteral("A"));
        EXPECT_EQ(grid->selectedCount(), left);
        grid->clearSelected();
    }
}

// ---- Row colours and data errors --------------------------------------------------------------------

// Each painted row takes the colours of its level and calculation kind: a level's background, blue
// words on the calculation rows, red ones on 値引き rows, the plain grid elsewhere.
TEST_F(DocCells, EachRowIsPaintedInTheColoursOfItsKind)
{
    struct Case {
        const char *label;
        int16_t kubun;
        int16_t keisanKbn;
        uint32_t back;       // VB colour number of the background
        uint32_t words;      // of the name's letters; 0 for the grid's own
    } const cases[] = {
        {"material", 4, 0, 0xFFFFFF, 0},
        {"大科目", 1, 0, 0xFFFFBF, 0},
        {"中科目", 2, 0, 0xDFFFDF, 0},
        {"小科目", 3, 0, 0xFFEAFF, 0},
        {"小・合計 of 全体", 0, 1, 0xFFFFFF, 0xFF0000},
        {"値引き of 全体", 0, 2, 0xFFFFFF, 0x0000FF},
        {"消費税 of a 大科目", 1, 3, 0xFFFFBF, 0xFF0000},
    };
    // Far below the rows looked at, so that no current-row mark paints over them.
    goTo(20, MituCol::Name);
    int32_t position = 1;
    for (const Case &c : cases) {
        setRow(position, QStringLiteral("Kubun = ?, KeisanKbn = ?, Name = ?"),
               {c.kubun, c.keisanKbn, QStringLiteral("ＷＷＷＷ")});
        ++position;
    }
    grid->setTopRow(0);
    QCoreApplication::processEvents();
    QTableView *view = grid->splitView(grid->splitCount() - 1);
    const int nameColumn = ColNoToGridCol(MituCol::Name);
    const int emptyColumn = ColNoToGridCol(MituCol::Kikaku);
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const Case &c = cases[row];
        SCOPED_TRACE(c.label);
        // 名称 stands in the frozen pane.
        int nameSplit = 0;
        while (nameSplit < grid->splitCount() - 1 && !grid->columnVisible(nameSplit, nameColumn))
            ++nameSplit;
        QTableView *nameView = grid->splitView(nameSplit);
        const QRect nameCell = nameView->visualRect(nameView->model()->index(row, nameColumn));
        ASSERT_FALSE(nameCell.isEmpty());
        const QImage names = nameView->viewport()->grab(nameCell).toImage();
        // An empty cell of the row shows the background alone.
        const QRect emptyCell = view->visualRect(view->model()->index(row, emptyColumn));
        ASSERT_TRUE(view->viewport()->rect().contains(emptyCell.center()));
        const QColor back = view->viewport()->grab(emptyCell).toImage().pixelColor(emptyCell.width() / 2, emptyCell.height() / 2);
        EXPECT_EQ(back.rgb() & 0xFFFFFF, VbColor::toQColor(c.back).rgb() & 0xFFFFFF);
        // Letters in a strong colour: some pixels near it (anti-aliasing softens the rest).
        int coloured = 0;
        for (int y = 0; y < names.height(); ++y)
            for (int x = 0; x < names.width(); ++x) {
                const QColor p = names.pixelColor(x, y);
                if ((p.blue() > 160 && p.red() < 90 && p.green() < 90) || (p.red() > 160 && p.blue() < 90 && p.green() < 90))
                    ++coloured;
            }
        if (c.words == 0) {
            EXPECT_EQ(coloured, 0);
        } else {
            const QColor wanted = VbColor::toQColor(c.words);
            int matching = 0;
            for (int y = 0; y < names.height(); ++y)
                for (int x = 0; x < names.width(); ++x) {
                    const QColor p = names.pixelColor(x, y);
                    if (std::abs(p.red() - wanted.red()) < 70 && std::abs(p.green() - wanted.green()) < 70
                        && std::abs(p.blue() - wanted.blue()) < 70)
                        ++matching;
                }
            EXPECT_GT(matching, 0);
        }
    }
}

// A value the working database refuses: the grid's own message never shows; error 16389 passes
// unreported, any other is reported through the program's error message.
TEST_F(DocCells, ADataErrorIsReportedUnlessItIsTheIgnoredOne)
{
    QStringList reported;
    answerBox = [&](const MsgBoxCall &call) {
        reported << call.prompt;
        return int(Vb::OK);
    };
    const struct {
        int error;
        int boxes;
    } cases[] = {{16389, 0}, {3022, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        reported.clear();
        int response = 1;
        Q_EMIT grid->error(c.error, response);
        EXPECT_EQ(response, 0);
        EXPECT_EQ(reported.size(), c.boxes);
    }
}

// A typed 掛け率 drives the price from the cost; a 単価 typed afterwards drives the rate again.
// The price basis is used up by the row formulas at once, so the row keeps it at 0 either way.
TEST_F(DocCells, ARateTypedThenAPriceTypedEachDrivesTheOther)
{
    Kankyo.KeisanTiming = 2;
    setRow(1, QStringLiteral("Kubun = 4, Kazu = ?, Genka = ?"), {Currency(1), Currency(1000)});
    const struct {
        int16_t column;
        const char *typed;
        int tanka, ritu;
    } steps[] = {{MituCol::Ritu, "25", 1250, 25}, {MituCol::Tanka, "1300", 1300, 30}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.typed);
        typeCell(1, step.column, QString::fromLatin1(step.typed));
        EXPECT_EQ(money(1, "Tanka"), Currency(step.tanka));
        EXPECT_EQ(money(1, "Ritu"), Currency(step.ritu));
        EXPECT_EQ(money(1, "Kingaku"), Currency(step.tanka));
        EXPECT_EQ(stored(1, "Kijun").toInt(), 0);
    }
}

} // namespace
