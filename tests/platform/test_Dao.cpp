/*
 * Exercises the database layer built on SQLite. Database creates and opens files, runs statements
 * and nests transactions. Recordset walks a row list fixed at open, with its own cursor and edit
 * buffer. FieldValue carries a typed value or Null. TableInserter and TableScan store and read
 * rows in bulk, and translateJetSql, jetLikeMatch and jetLikeEscape turn the program's query text
 * into the engine's. Most tests make a fresh file under testTempDir and fill it through makeItems
 * or raw sqlite3 calls. They then compare what the layer returns, or the VbError number errorOf
 * catches. Some tests open second connections or processes, or change the file underneath, to
 * check locking, rollback and damage reports.
 */
#include "platform/Dao.h"
#include "platform/VbError.h"

#include "EngineCache.h"
#include "FileFaults.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Returns the number of the VbError the action raises, or 0 when it returns normally. Any other
// exception passes through and fails the test.
int errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const VbError &e) {
        return e.number();
    }
    return 0;
}

} // namespace

// Lets GoogleTest print a FieldValue in failure messages. It sits outside the anonymous namespace
// so GoogleTest can find it. Null is printed by name, because toString on Null raises error 94.
void PrintTo(const FieldValue &v, std::ostream *os)
{
    *os << "kind " << int(v.kind()) << ": " << (v.isNull() ? "Null" : v.toString().toStdString());
}

namespace {

// The Item table used by most tests. The bulk tests pass field indexes, so the order matters: Code
// 0, Name 1, Price 2, Kind 3, Rate 4, Note 5, and so on. Name is limited to 10 characters. Remark
// has size 0, which the tests show takes 255 characters but refuses 256.
const QList<FieldDef> itemFields{{"Code", FieldType::Long, 0},       {"Name", FieldType::Text, 10},
                                 {"Price", FieldType::Currency, 0},  {"Kind", FieldType::Integer, 0},
                                 {"Rate", FieldType::Double, 0},     {"Note", FieldType::Memo, 0},
                                 {"Flag", FieldType::Boolean, 0},    {"Small", FieldType::Byte, 0},
                                 {"Ratio", FieldType::Single, 0},    {"Remark", FieldType::Text, 0}};

// A database with table Item holding rows Code 1..count named "n<Code>".
Database makeItems(const QString &folder, int count)
{
    // Create takes the whole schema at once and returns an open Database. The tests below show it
    // is held against other processes.
    Database db = Database::Create(folder + "/items.db", {TableDef{"Item", itemFields}});
    Recordset rs = db.OpenRecordset("SELECT * FROM Item");
    // All rows go in under one transaction, committed once after the loop.
    db.BeginTrans();
    for (int code = count; code >= 1; --code) {   // stored in reverse, so ORDER BY matters
        rs.AddNew();
        rs.setField("Code", code);
        rs.setField("Name", QStringLiteral("n%1").arg(code));
        // Odd codes get Kind 1 and even codes Kind 0; several tests filter on this.
        rs.setField("Kind", code % 2);
        rs.Update();
    }
    db.CommitTrans();
    return db;
}

// RecordCount is checked first because MoveFirst on an empty set raises NoCurrentRecord instead of
// landing on Eof.
QList<int> codesInOrder(Recordset rs)
{
    QList<int> codes;
    if (rs.RecordCount() == 0)
        return codes;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        codes << rs.field("Code").toInt();
    return codes;
}

// Opens a second, independent connection to the file, as another program would.
int rawReadResult(const QString &path)
{
    // A plain sqlite3 connection bypasses the layer's sharing of open files. Reading sqlite_master
    // needs a shared lock, so the result shows whether the file is locked: SQLITE_OK when it is
    // readable, SQLITE_BUSY while another connection holds it exclusively.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
}

} // namespace

// Null is a kind of its own, apart from both the empty string and 0. Whole-number conversion
// rounds half to even for Double and Currency alike: 2.5 → 2, 3.5 → 4, -2.5 → -2. Text with
// surrounding spaces converts to a number while toString returns it unchanged, and true converts
// to -1.
TEST(FieldValue, KeepsNullApartFromEmptyAndZeroAndConvertsByTheRunTimeRules)
{
    EXPECT_TRUE(FieldValue().isNull());
    EXPECT_FALSE(FieldValue(QString()).isNull());
    EXPECT_FALSE(FieldValue(0).isNull());
    EXPECT_NE(FieldValue(), FieldValue(QString()));
    EXPECT_NE(FieldValue(), FieldValue(0));
    EXPECT_EQ(FieldValue(true).toInt64(), -1);

    struct Case {
        FieldValue value;
        int64_t whole;
        QString text;
    } cases[] = {
        {FieldValue(2.5), 2, "2.5"},
        {FieldValue(3.5), 4, "3.5"},
        {FieldValue(-2.5), -2, "-2.5"},
        {FieldValue(Currency::fromRaw(25000)), 2, "2.5"},
        {FieldValue(Currency::fromRaw(35000)), 4, "3.5"},
        {FieldValue(" 12 "), 12, " 12 "},
        {FieldValue(int64_t(7)), 7, "7"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value.toInt64(), c.whole) << c.text.toStdString();
        EXPECT_EQ(c.value.toString(), c.text);
    }
    // Each action is paired with the error number it must raise. Any conversion of Null raises 94.
    // Text that is not a number raises 13, the empty string included. A Double too large for 64
    // bits raises 6.
    struct Bad {
        std::function<void()> action;
        int error;
    } bad[] = {
        {[] { FieldValue().toInt64(); }, 94},
        {[] { FieldValue().toString(); }, 94},
        {[] { FieldValue().toCurrency(); }, 94},
        {[] { FieldValue("abc").toDouble(); }, 13},
        {[] { FieldValue("").toInt64(); }, 13},
        {[] { FieldValue(1e30).toInt64(); }, 6},
    };
    for (const Bad &b : bad)
        EXPECT_EQ(errorOf(b.action), b.error);
}

// Table and field names match without regard to case in fields, hasTable, fieldIndex and the
// duplicate check of CreateTable. fieldIndex accepts both 8-bit and UTF-16 text and returns -1 for
// a missing name. A recordset on an empty table starts with Bof and Eof both true and a count of
// 0.
TEST(DaoDatabase, CreatesTablesWithTypedFieldsFoundWithoutRegardToCase)
{
    Database db = Database::Create(testTempDir("dao-create") + "/a.db", {TableDef{"Item", itemFields}});
    EXPECT_EQ(db.fields("Item"), itemFields);
    EXPECT_EQ(db.fields("ITEM"), itemFields);
    EXPECT_TRUE(db.hasTable("item"));
    EXPECT_EQ(db.tableNames(), QStringList{"Item"});
    EXPECT_EQ(errorOf([&] { db.CreateTable(TableDef{"item", itemFields}); }), DaoErr::TableExists);
    EXPECT_EQ(errorOf([&] { db.fields("Nothing"); }), DaoErr::TableNotFound);

    Recordset rs = db.OpenRecordset("SELECT * FROM Item");
    EXPECT_EQ(rs.fieldIndex("price"), 2);
    EXPECT_EQ(rs.fieldIndex(u"PRICE"), 2);
    EXPECT_EQ(rs.fieldIndex("Missing"), -1);
    EXPECT_TRUE(rs.Bof());
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 0);
}

// Each new database holds its own tables and nothing else: neither the rows of one made before
// from the same tables nor the tables of one made from others.
TEST(DaoDatabase, NewDatabasesHoldTheirOwnTablesAndNoRows)
{
    const QString dir = testTempDir("dao-create-again");
    Database first = makeItems(dir, 3);
    Database other = Database::Create(dir + "/other.db", {TableDef{"Other", {{"x", FieldType::Long, 0}}}});
    Database again = Database::Create(dir + "/again.db", {TableDef{"Item", itemFields}});
    // first keeps its three rows although two more files were made in its folder afterwards.
    EXPECT_EQ(first.OpenRecordset("SELECT * FROM Item").RecordCount(), 3);
    EXPECT_EQ(other.tableNames(), QStringList{"Other"});
    EXPECT_EQ(again.tableNames(), QStringList{"Item"});
    // again is made from the same TableDef as first, yet only the definitions carry over, not the
    // rows.
    EXPECT_EQ(again.fields("Item"), itemFields);
    EXPECT_EQ(again.OpenRecordset("SELECT * FROM Item").RecordCount(), 0);
    again.Close();
    EXPECT_NO_THROW(Database::Open(dir + "/again.db").Close());   // carries this program's mark
}

// A database just made knows its tables without reading them back from the file: what it knows
// must be what the file says once opened again, for every kind of field (a size given to a field
// that is not text is not kept, nor a text size of 0 or below).
TEST(DaoDatabase, ANewDatabaseDescribesItsTablesAsTheFileDoes)
{
    const QString dir = testTempDir("dao-create-describe");
    // Covers every FieldType, plus sizes the file does not keep: a size on a Long, a negative text
    // size, a size on a Memo. It also covers a non-Latin name and a name with a space, which need
    // quoting in the stored schema.
    const QList<FieldDef> every = {
        {"Flag", FieldType::Boolean, 0},   {"Small", FieldType::Byte, 0},    {"Short", FieldType::Integer, 0},
        {"Long", FieldType::Long, 4},      {"Money", FieldType::Currency, 0}, {"Single", FieldType::Single, 0},
        {"Double", FieldType::Double, 0},  {"When", FieldType::Date, 0},     {"Text", FieldType::Text, 0},
        {"Sized", FieldType::Text, 50},    {"Odd", FieldType::Text, -3},     {"Memo", FieldType::Memo, 10},
        {"名称", FieldType::Text, 40},      {"with space", FieldType::Long, 0},
    };
    const QList<TableDef> tables = {TableDef{"Every", every}, TableDef{"Mitu", {{"Cnt0", FieldType::Long, 0}}}};
    const QString path = dir + "/made.db";
    Database made = Database::Create(path, tables);
    QMap<QString, QList<FieldDef>> known;
    for (const TableDef &t : tables)
        known[t.name] = made.fields(t.name.toLower());
    made.Close();
    Database opened = Database::Open(path);
    for (const TableDef &t : tables) {
        EXPECT_EQ(known[t.name], opened.fields(t.name)) << qPrintable(t.name);
        // The recordset's own field list must agree with the table's, so both ways of describing a
        // table give the same result.
        EXPECT_EQ(opened.OpenRecordset("SELECT * FROM " + t.name).fieldDefs(), opened.fields(t.name));
    }
    // Index 3 is the Long declared with size 4, which reads back as 0. Index 9 is Sized, which
    // keeps its 50.
    EXPECT_EQ(opened.fields("Every")[3].size, 0);
    EXPECT_EQ(opened.fields("Every")[9].size, 50);
}

// Each case pairs an action with the error a caller sees. A missing file and a missing folder are
// told apart. A file that is not a database of this program, whether not SQLite at all or SQLite
// without the program's mark, gives NotOurDatabase. Create refuses a path where a file already
// exists.
TEST(DaoDatabase, OpeningFailsWithTheFileErrors)
{
    const QString dir = testTempDir("dao-open");
    QFile jet(dir + "/jet.barx");
    ASSERT_TRUE(jet.open(QIODevice::WriteOnly));
    // A file of 20 + 4096 = 4116 bytes that does not begin with SQLite's own header.
    jet.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4096, '\x5a'));
    jet.close();
    sqlite3 *foreign = nullptr;
    // A valid SQLite database with a table, made without the layer, so it lacks the program's
    // application id.
    sqlite3_open((dir + "/foreign.db").toUtf8().constData(), &foreign);
    sqlite3_exec(foreign, "CREATE TABLE Buzai (x)", nullptr, nullptr, nullptr);
    sqlite3_close(foreign);
    // Made properly and closed, so the Create case below can fail only because the file is there.
    Database::Create(dir + "/exists.db", {TableDef{"T", {{"x", FieldType::Long, 0}}}}).Close();

    struct Case {
        const char *what;
        std::function<void()> action;
        int error;
    } cases[] = {
        {"missing file", [&] { Database::Open(dir + "/none.db"); }, VbErr::FileNotFound},
        {"missing folder", [&] { Database::Open(dir + "/no/where.db"); }, VbErr::PathNotFound},
        {"a Jet file", [&] { Database::Open(dir + "/jet.barx"); }, DaoErr::NotOurDatabase},
        {"another program's database", [&] { Database::Open(dir + "/foreign.db"); }, DaoErr::NotOurDatabase},
        {"creating over a file", [&] { Database::Create(dir + "/exists.db", {}); }, DaoErr::DatabaseExists},
        {"creating in no folder", [&] { Database::Create(dir + "/no/x.db", {}); }, VbErr::PathNotFound},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf(c.action), c.error) << c.what;
}

TEST(DaoDatabase, ReadsAFileWrittenByTheEngineDirectly)
{
    // The stored layout: declared types name the field types, Currency is INTEGER
    // ten-thousandths, and the application id marks the program's files.
    const QString path = testTempDir("dao-raw") + "/raw.db";
    sqlite3 *raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);
    // Each column carries a two-word declared type, and the layer derives the field type from
    // these words: DOUBLE REAL as Double, SHORT INTEGER as Integer, TEXT(4) as Text of size 4. The
    // second row is all NULL.
    sqlite3_exec(raw,
                 "PRAGMA application_id = 1415671137;"
                 "CREATE TABLE \"Buzai\" (\"AutoNo\" DOUBLE REAL, \"Code\" LONG INTEGER, \"Kubun\" SHORT INTEGER,"
                 " \"Name\" TEXT COLLATE NOCASE, \"Genka\" CURRENCY INTEGER, \"Tani\" TEXT(4));"
                 "INSERT INTO Buzai VALUES (1.5, 7, 4, '部材', 12345, '');"
                 "INSERT INTO Buzai VALUES (NULL, NULL, NULL, NULL, NULL, NULL);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(raw);

    Database db = Database::Open(path);
    const QList<FieldDef> expected{{"AutoNo", FieldType::Double, 0}, {"Code", FieldType::Long, 0},
                                   {"Kubun", FieldType::Integer, 0}, {"Name", FieldType::Text, 0},
                                   {"Genka", FieldType::Currency, 0}, {"Tani", FieldType::Text, 4}};
    EXPECT_EQ(db.fields("Buzai"), expected);
    // Brackets, a trailing space and a semicolon are translated away before the engine sees the
    // text.
    Recordset rs = db.OpenRecordset("SELECT * FROM [Buzai] ORDER BY [Code] ASC ;");
    // SQLite sorts NULL before any value, so ORDER BY Code puts the all-Null row first and the
    // filled row last.
    ASSERT_EQ(rs.RecordCount(), 2);
    rs.MoveLast();
    // The stored integer 12345 reads back as 12345 raw ten-thousandths, that is 1.2345.
    EXPECT_EQ(rs.field("Genka"), FieldValue(Currency::fromRaw(12345)));
    EXPECT_EQ(rs.field("Name"), FieldValue(QStringLiteral("部材")));
    // The name is matched in lower case, and a stored empty string reads as an empty QString, not
    // as Null.
    EXPECT_EQ(rs.field("tani"), FieldValue(QString()));
    EXPECT_EQ(rs.field("AutoNo"), FieldValue(1.5));
    rs.MoveFirst();
    for (int i = 0; i < rs.fieldCount(); ++i)
        EXPECT_TRUE(rs.field(i).isNull()) << i;
    rs.MoveLast();
    rs.Edit();
    // Tani is TEXT(4), so five characters are refused with FieldTooLong at setField, before
    // Update.
    EXPECT_EQ(errorOf([&] { rs.setField("Tani", "12345"); }), DaoErr::FieldTooLong);
}

// Each case edits the one row, sets one field and reads it back through a fresh recordset. Values
// are converted to the field's type with range checks. Kind is Integer: 2.5 becomes 2 half to
// even, 32768 overflows, -32768 fits. Small is Byte, so 256 overflows, and Code is Long, so 2^31
// overflows. Flag stores any nonzero value as -1. Ratio is Single, so 0.1 reads back as
// double(0.1f). Text sizes count characters: ten U+3042 fit Name's 10, and 12 stores as the text
// "12".
TEST(DaoRecordset, StoresValuesByTheFieldsTypes)
{
    Database db = makeItems(testTempDir("dao-types"), 1);
    Recordset rs = db.OpenRecordset("SELECT * FROM Item");
    struct Case {
        const char *field;
        FieldValue in;
        int error;           // 0: stored
        FieldValue out;      // read back
    } cases[] = {
        {"Kind", 2.5, 0, FieldValue(int64_t(2))},
        {"Kind", "17", 0, FieldValue(int64_t(17))},
        {"Kind", 32768, VbErr::Overflow, {}},
        {"Kind", -32768, 0, FieldValue(int64_t(-32768))},
        {"Kind", "x", DaoErr::TypeMismatch, {}},
        {"Small", 256, VbErr::Overflow, {}},
        {"Code", 2147483648.0, VbErr::Overflow, {}},
        {"Flag", 5, 0, FieldValue(int64_t(-1))},
        {"Price", 1.25, 0, FieldValue(Currency::fromRaw(12500))},
        {"Price", "-3.5", 0, FieldValue(Currency::fromRaw(-35000))},
        {"Price", Currency::fromRaw(-7), 0, FieldValue(Currency::fromRaw(-7))},
        {"Rate", 1.25, 0, FieldValue(1.25)},
        {"Ratio", 0.1, 0, FieldValue(double(0.1f))},
        {"Name", "0123456789", 0, FieldValue("0123456789")},
        {"Name", "01234567890", DaoErr::FieldTooLong, {}},
        {"Name", QString(10, QChar(0x3042)), 0, FieldValue(QString(10, QChar(0x3042)))},
        {"Name", 12, 0, FieldValue("12")},
        {"Remark", QString(255, 'x'), 0, FieldValue(QString(255, 'x'))},
        {"Remark", QString(256, 'x'), DaoErr::FieldTooLong, {}},
        {"Note", QString(1000, 'x'), 0, FieldValue(QString(1000, 'x'))},
        // Every character comes back, private-use and outside the basic plane too.
        {"Note", QStringLiteral("見積\uF8F0\U0001F600ﾃｽﾄ"), 0, FieldValue(QStringLiteral("見積\uF8F0\U0001F600ﾃｽﾄ"))},
        {"Name", FieldValue(), 0, FieldValue()},
        {"Name", "", 0, FieldValue(QString())},
    };
    for (const Case &c : cases) {
        rs.MoveFirst();
        rs.Edit();
        EXPECT_EQ(errorOf([&] { rs.setField(c.field, c.in); }), c.error) << c.field << " " << c.in.toString().toStdString();
        rs.Update();
        if (c.error == 0) {
            // Only stored cases are read back; for a refused one, just the error number is
            // compared.
            EXPECT_EQ(db.OpenRecordset("SELECT * FROM Item").field(c.field), c.out) << c.field;
        }
    }
    // The loop ended on an Update, so the set is out of edit mode, and both setField and Update
    // raise UpdateWithoutEdit.
    EXPECT_EQ(errorOf([&] { rs.setField("Name", "x"); }), DaoErr::UpdateWithoutEdit);
    EXPECT_EQ(errorOf([&] { rs.Update(); }), DaoErr::UpdateWithoutEdit);
    // Reading an unknown field raises ItemNotFound; it does not return Null.
    EXPECT_EQ(errorOf([&] { rs.field("Nothing"); }), DaoErr::ItemNotFound);
}

// Rows stored one after another hold each their own values, through two record sets of one
// connection taking turns (they share their statements), with edits and rows of other fields
// between: a value bound for the row before is kept only where it is the same value of the same
// kind (Null, "" and 0 are three; 0.0 and -0.0 two). The measure: the same steps each done over
// a connection of its own, which binds every value afresh.
TEST(DaoRecordset, RowsStoredOneAfterAnotherHoldEachTheirOwnValues)
{
    const QStringList fields{"Code", "Name", "Price", "Rate", "Note", "Remark"};
    using Row = std::vector<FieldValue>;
    // Turns one row of six values into a step that adds it through whichever recordset it is
    // given. The row is captured by value, so each step keeps its own copy.
    const auto add = [&](const Row &row) {
        return [&fields, row](Recordset &rs) {
            rs.AddNew();
            for (int f = 0; f < fields.size(); ++f)
                rs.setField(fields[f], row[size_t(f)]);
            rs.Update();
        };
    };
    // Neighbouring rows repeat a value under another kind, so a binding wrongly kept from the row
    // before would show. Rate goes 0.0 then -0.0. Note goes Null then "". Price goes 0 then
    // Currency(0). Remark goes "x" then 0. Rows 6 and 7 are identical.
    const std::vector<std::function<void(Recordset &)>> steps{
        add({1, "a", Currency(100), 0.0, FieldValue(), ""}),
        add({2, "a", Currency(100), -0.0, "", FieldValue()}),
        add({3, FieldValue(), 0, 1.5, "x", "x"}),
        [](Recordset &rs) {   // an edit of one field, in a row the record set added itself
            rs.FindFirst([](const Recordset &r) { return r.field("Code").toInt64() == 2; });
            rs.Edit();
            rs.setField("Name", "e");
            rs.Update();
        },
        add({4, FieldValue(), 0, 1.5, "x", 0}),
        [](Recordset &rs) {   // a row of one field
            rs.AddNew();
            rs.setField("Code", 9);
            rs.Update();
        },
        add({5, "", Currency(0), FieldValue(), "x", "y"}),
        add({6, "b", "7", 2, FieldValue(), FieldValue()}),
        add({7, "b", "7", 2, FieldValue(), FieldValue()}),
        [](Recordset &rs) {   // the same edit again, on another row
            rs.FindFirst([](const Recordset &r) { return r.field("Code").toInt64() == 6; });
            rs.Edit();
            rs.setField("Name", "e");
            rs.Update();
        },
    };
    const QString dir = testTempDir("dao-store-bindings");
    Database::Create(dir + "/shared.db", {TableDef{"Item", itemFields}}).Close();
    Database::Create(dir + "/apart.db", {TableDef{"Item", itemFields}}).Close();
    {
        Database shared = Database::Open(dir + "/shared.db");
        Recordset first = shared.OpenRecordset("SELECT * FROM Item");
        Recordset second = shared.OpenRecordset("SELECT * FROM Item");
        // Odd steps use second and even steps first, so each step runs on the other recordset of
        // the same connection.
        for (size_t k = 0; k < steps.size(); ++k)
            steps[k](k % 2 ? second : first);
    }
    // The reference file opens a new connection for each step, so no binding can carry from one
    // step to the next.
    for (const auto &step : steps) {
        Database apart = Database::Open(dir + "/apart.db");
        Recordset rs = apart.OpenRecordset("SELECT * FROM Item");
        step(rs);
    }
    Database shared = Database::Open(dir + "/shared.db");
    Database apart = Database::Open(dir + "/apart.db");
    // ORDER BY rowid compares the rows in the order they were stored.
    Recordset got = shared.OpenRecordset("SELECT * FROM Item ORDER BY rowid");
    Recordset want = apart.OpenRecordset("SELECT * FROM Item ORDER BY rowid");
    ASSERT_EQ(got.RecordCount(), 8);
    ASSERT_EQ(want.RecordCount(), 8);
    // Both sets hold eight rows, checked above, so got advances in step with want.
    for (; !want.Eof(); want.MoveNext(), got.MoveNext()) {
        for (const FieldDef &f : itemFields) {
            const FieldValue g = got.field(f.name), w = want.field(f.name);
            EXPECT_EQ(g, w) << "row " << want.field("Code").toString().toStdString() << " " << f.name.toStdString();
            // 0.0 and -0.0 compare equal as doubles, so signbit checks separately that a negative
            // zero came back negative.
            if (f.type == FieldType::Double && !w.isNull()) {
                EXPECT_EQ(std::signbit(g.toDouble()), std::signbit(w.toDouble())) << f.name.toStdString();
            }
        }
    }
}

// Walks five rows sorted by Code, checking Bof, Eof, AbsolutePosition and the current Code after
// each move. Moving past either end leaves no current row and position -1, with only that end's
// flag set. A step back from there returns to the edge row. Move(-5) from position 1 goes before
// the start.
TEST(DaoRecordset, MovesLikeADynaset)
{
    Database db = makeItems(testTempDir("dao-move"), 5);
    Recordset rs = db.OpenRecordset("SELECT * FROM Item ORDER BY [Code] ASC;");
    ASSERT_EQ(rs.RecordCount(), 5);
    struct Step {
        const char *what;
        std::function<void()> move;
        int code;          // 0: no current row
        int position;
        bool bof, eof;
    } steps[] = {
        {"open", [] {}, 1, 0, false, false},
        {"next", [&] { rs.MoveNext(); }, 2, 1, false, false},
        {"move 2", [&] { rs.Move(2); }, 4, 3, false, false},
        {"last", [&] { rs.MoveLast(); }, 5, 4, false, false},
        {"past the end", [&] { rs.MoveNext(); }, 0, -1, false, true},
        {"back from the end", [&] { rs.MovePrevious(); }, 5, 4, false, false},
        {"to position 1", [&] { rs.setAbsolutePosition(1); }, 2, 1, false, false},
        {"move -5", [&] { rs.Move(-5); }, 0, -1, true, false},
        {"next from the start", [&] { rs.MoveNext(); }, 1, 0, false, false},
    };
    for (const Step &s : steps) {
        s.move();
        EXPECT_EQ(rs.Bof(), s.bof) << s.what;
        EXPECT_EQ(rs.Eof(), s.eof) << s.what;
        EXPECT_EQ(rs.AbsolutePosition(), s.position) << s.what;
        if (s.code)
            EXPECT_EQ(rs.field("Code").toInt(), s.code) << s.what;
        else
            EXPECT_EQ(errorOf([&] { rs.field("Code"); }), DaoErr::NoCurrentRecord) << s.what;
    }
    // From the first row, one MovePrevious reaches Bof; a second has no row to leave and raises
    // NoCurrentRecord.
    rs.MovePrevious();
    EXPECT_EQ(errorOf([&] { rs.MovePrevious(); }), DaoErr::NoCurrentRecord);
    // Positions run from 0 to RecordCount - 1, so 5 is out of range for five rows.
    EXPECT_EQ(errorOf([&] { rs.setAbsolutePosition(5); }), DaoErr::InvalidArgument);

    // The ? is bound to 99 and no row qualifies, so both ends hold at once and MoveFirst has
    // nothing to go to.
    Recordset none = db.OpenRecordset("SELECT * FROM Item WHERE Code > ?", {FieldValue(99)});
    EXPECT_TRUE(none.Bof() && none.Eof());
    EXPECT_EQ(errorOf([&] { none.MoveFirst(); }), DaoErr::NoCurrentRecord);
}

// ForEachRow must hand over the rows in the order a recordset over the same text and parameters
// walks them. That includes ties kept in stored order, a filter with ORDER BY DESC, and an empty
// result. Inside the visit, Scalar runs further queries on the same connection, and each row has
// every field of Item.
TEST(DaoDatabase, ForEachRowReadsTheRowsOfARecordSetInItsOrder)
{
    Database db = makeItems(testTempDir("dao-foreach"), 6);
    // Positions are taken from throwaway recordsets, because the visit receives bare vectors
    // indexed by field.
    const int name = db.OpenRecordset("SELECT * FROM Item").fieldIndex("Name");
    const int code = db.OpenRecordset("SELECT * FROM Item").fieldIndex("Code");
    struct Case {
        const char *sql;
        Params params;
    } const cases[] = {
        {"SELECT * FROM Item", {}},
        {"SELECT * FROM [Item] WHERE Kind = ? ORDER BY Kind, Code DESC", {FieldValue(1)}},
        {"SELECT * FROM Item ORDER BY Kind;", {}},   // ties keep the order of storing
        {"SELECT * FROM Item WHERE Code > ?", {FieldValue(99)}},
    };
    for (const Case &c : cases) {
        QList<int> codes;
        db.ForEachRow(c.sql, c.params, [&](const std::vector<FieldValue> &row) {
            codes << row[std::size_t(code)].toInt();
            // The visit may run queries of its own, the same one included.
            EXPECT_EQ(db.Scalar("SELECT Name FROM Item WHERE Code = ?", {row[std::size_t(code)]}), row[std::size_t(name)]);
            EXPECT_EQ(row.size(), std::size_t(itemFields.size()));
        });
        EXPECT_EQ(codes, codesInOrder(db.OpenRecordset(c.sql, c.params))) << c.sql;
    }
    // ForEachRow needs every field of the table, so selecting Code alone is refused. A ? with no
    // parameter given is refused as TooFewParameters.
    EXPECT_EQ(errorOf([&] { db.ForEachRow("SELECT Code FROM Item", {}, [](const auto &) {}); }), DaoErr::InvalidArgument);
    EXPECT_EQ(errorOf([&] { db.ForEachRow("SELECT * FROM Item WHERE Code = ?", {}, [](const auto &) {}); }),
              DaoErr::TooFewParameters);
}

// Rows stored through an inserter are what a record set stores for the same values, with the
// same checks; a scan reads each field as a record set reads it (Null as 0 or "").
// An inserter taking several rows a statement stores every row in the order set, whole
// statements and the rows left for Finish() alike; each row of a statement keeps the values set
// in it before, the same values a one-row inserter would have stored where every row sets them.
TEST(DaoBulk, SeveralRowsAStatementStoreWhatOneRowAStatementStores)
{
    const QString dir = testTempDir("dao-bulk-rows");
    // Reads the rows in the recordset's own order, which the checks below expect to be the order
    // inserted. Each row is summarised as Code, Name, Price and Note joined by spaces.
    const auto stored = [](Database &db) {
        QStringList rows;
        Recordset rs = db.OpenRecordset("SELECT * FROM Item");
        for (; !rs.Eof(); rs.MoveNext())
            rows << rs.field("Code").toString() + u' ' + rs.field("Name").toString() + u' ' +
                        rs.field("Price").toString() + u' ' + rs.field("Note").toString();
        return rows;
    };
    // perStatement 1, 3 and 7 against counts 0 to 10 cover every remainder. For example, 10 rows
    // in statements of 3 leave one row for Finish, and 7 rows in statements of 7 leave none.
    for (int perStatement : {1, 3, 7}) {
        for (int count : {0, 2, 3, 7, 10}) {
            SCOPED_TRACE(std::to_string(perStatement) + " a statement, " + std::to_string(count) + " rows");
            const QString path = dir + QStringLiteral("/r%1-%2.db").arg(perStatement).arg(count);
            Database db = Database::Create(path, {TableDef{"Item", itemFields}});
            {
                TableInserter rows(db, "Item", perStatement);
                for (int code = 1; code <= count; ++code) {
                    // Code, Name, Price and Note are set for every row, so no value carries over
                    // from the row before.
                    rows.setInteger(0, code);
                    rows.setText(1, QStringLiteral("品%1").arg(code % 4));
                    // Odd codes store 5 (raw 50000) and even codes -0.0001 (raw -1), matching the
                    // expected strings below.
                    rows.setCurrency(2, Currency::fromRaw(code % 2 ? 50000 : -1));
                    // Every row but code 5 gets a zero-length view, which reads back as an empty
                    // string.
                    rows.setUtf8(5, code == 5 ? QByteArrayView("memo") : QByteArrayView("", 0));
                    rows.Insert();
                }
                rows.Finish();
                // After Finish, no row is left buffered in the inserter.
                EXPECT_EQ(rows.pendingRows(), 0);
            }
            const QStringList got = stored(db);
            ASSERT_EQ(got.size(), count);
            for (int code = 1; code <= count; ++code)
                EXPECT_EQ(got[code - 1], QStringLiteral("%1 品%2 %3 %4")
                                             .arg(code)
                                             .arg(code % 4)
                                             .arg(code % 2 ? QStringLiteral("5") : QStringLiteral("-0.0001"))
                                             .arg(code == 5 ? QStringLiteral("memo") : QString()));
        }
    }
}

// An inserter's rows give every field of the table in its order: also a field added after the
// table was first used, and the fields of a table the program knows only from the file.
TEST(DaoBulk, FieldsAddedLaterOrReadFromTheFileAreStoredToo)
{
    const QString path = testTempDir("dao-bulk-added") + "/added.db";
    // Each call makes a new inserter, which takes its field list from the table at that moment.
    const auto insert = [](Database &db, int perStatement, int code, const QString &name) {
        TableInserter rows(db, "Item", perStatement);
        rows.setInteger(0, code);
        if (!name.isNull())
            rows.setText(1, name);
        rows.Insert();
        rows.Finish();
    };
    {
        Database db = Database::Create(path, {TableDef{"Item", {{"Code", FieldType::Long, 0}}}});
        // Row 1 is stored while Item has only Code. Name, added next, reads back Null for it.
        insert(db, 1, 1, QString());
        db.Execute("ALTER TABLE Item ADD COLUMN Name TEXT(10)");
        insert(db, 3, 2, QStringLiteral("二"));
        db.Close();
    }
    Database db = Database::Open(path);
    // After reopening, the layer knows Item only from the file, and the inserter must still cover
    // Name.
    insert(db, 1, 3, QStringLiteral("三"));
    QStringList stored;
    for (Recordset rs = db.OpenRecordset("SELECT * FROM Item ORDER BY Code"); !rs.Eof(); rs.MoveNext()) {
        const FieldValue name = rs.field("Name");
        stored << rs.field("Code").toString() + u' ' + (name.isNull() ? QStringLiteral("Null") : name.toString());
    }
    EXPECT_EQ(stored, (QStringList{"1 Null", "2 二", "3 三"}));
}

// An inserter keeps each field's value from one Insert to the next and applies the same checks
// setField does. TableScan reads each field as a recordset would, with Null giving 0, an empty
// QString or Currency(). Later parts check partial scans and the one-call ForEachRow pass.
TEST(DaoBulk, InsertsAndScansRowsAsARecordSetDoes)
{
    Database db = Database::Create(testTempDir("dao-bulk") + "/bulk.db", {TableDef{"Item", itemFields}});
    Recordset fields = db.OpenRecordset("SELECT * FROM Item");
    const int code = fields.fieldIndex("Code"), name = fields.fieldIndex("Name"), price = fields.fieldIndex("Price"),
              kind = fields.fieldIndex("Kind"), note = fields.fieldIndex("Note"), flag = fields.fieldIndex("Flag"),
              remark = fields.fieldIndex("Remark");
    {
        TableInserter rows(db, "Item");
        rows.setInteger(code, 1);
        rows.setText(name, QString(10, QChar(0x3042)));
        rows.setCurrency(price, Currency::fromRaw(-7));
        rows.setInteger(kind, -32768);
        rows.setValue(flag, 5);
        rows.setText(note, QStringLiteral("見積\uF8F0\U0001F600ﾃｽﾄ"));
        rows.Insert();
        rows.setInteger(code, 2);   // every other field keeps its value
        rows.setNull(kind);
        rows.setText(name, QStringLiteral("\U0001F600").repeated(10));   // ten characters, twenty units
        rows.Insert();
        rows.setInteger(code, 3);
        rows.setValue(price, 1.25);
        // A null QString is stored as an empty string, not as Null, as the read of row 3 below
        // shows.
        rows.setText(name, QString());
        rows.Insert();
        // Each refused value raises the error setField gives for it. Field 99 is not in the table.
        const struct {
            const char *what;
            std::function<void()> set;
            int error;
        } refused[] = {
            {"Integer out of range", [&] { rows.setInteger(kind, 32768); }, VbErr::Overflow},
            {"Long out of range", [&] { rows.setInteger(code, 2147483648LL); }, VbErr::Overflow},
            {"text too long", [&] { rows.setText(name, QStringLiteral("01234567890")); }, DaoErr::FieldTooLong},
            {"default size", [&] { rows.setText(remark, QString(256, 'x')); }, DaoErr::FieldTooLong},
            {"no such field", [&] { rows.setInteger(99, 1); }, DaoErr::ItemNotFound},
        };
        for (const auto &r : refused)
            EXPECT_EQ(errorOf(r.set), r.error) << r.what;
    }
    // Plain SQL stores 2.5 in Kind as is. The recordset and the scan both read it rounded half to
    // even, as 2.
    db.Execute("UPDATE Item SET Rate = 2.5, Kind = 2.5 WHERE Code = 3");   // stored as the engine keeps them

    Recordset rs = db.OpenRecordset("SELECT * FROM Item ORDER BY Code DESC");
    // The scan and a recordset over the same query advance together, over three rows in descending
    // Code.
    TableScan scan(db, "SELECT * FROM Item ORDER BY Code DESC");
    int rows = 0;
    for (; scan.Next(); rs.MoveNext(), ++rows) {
        ASSERT_FALSE(rs.Eof());
        QString text;
        for (int f = 0; f < int(itemFields.size()); ++f) {
            const FieldValue v = rs.field(f);
            EXPECT_EQ(scan.isNull(f), v.isNull()) << rows << " " << f;
            // Only Text, Memo, Currency and the integer kinds are compared; Double, Single and
            // Date fields are left out.
            switch (itemFields[f].type) {
            case FieldType::Text:
            case FieldType::Memo:
                scan.text(f, text);
                EXPECT_EQ(text, v.isNull() ? QString() : v.toString()) << rows << " " << f;
                break;
            case FieldType::Currency:
                EXPECT_EQ(scan.currency(f), v.isNull() ? Currency() : v.toCurrency()) << rows << " " << f;
                break;
            case FieldType::Long:
            case FieldType::Integer:
            case FieldType::Boolean:
            case FieldType::Byte:
                EXPECT_EQ(scan.integer(f), v.isNull() ? 0 : v.toInt64()) << rows << " " << f;
                break;
            default:
                break;
            }
        }
    }
    EXPECT_EQ(rows, 3);
    EXPECT_TRUE(rs.Eof());
    rs.MoveFirst();
    EXPECT_EQ(rs.field("Kind"), FieldValue(int64_t(2)));
    EXPECT_EQ(rs.field("Price"), FieldValue(Currency::fromRaw(12500)));
    EXPECT_EQ(rs.field("Name"), FieldValue(QString()));
    rs.MoveNext();
    // The second row in descending order is Code 2, whose Kind was set to Null. Its Flag was set
    // from 5 and reads -1.
    EXPECT_EQ(rs.field("Kind"), FieldValue());
    EXPECT_EQ(rs.field("Flag"), FieldValue(int64_t(-1)));
    // A scan needs every field of the table, just like a recordset.
    EXPECT_EQ(errorOf([&] { TableScan(db, "SELECT Code FROM Item"); }), DaoErr::InvalidArgument);

    // Fields left unread keep their places and read as Null; the others as the full scan reads them.
    TableScan full(db, "SELECT * FROM Item WHERE Code > 1 ORDER BY Code");
    // The last argument lists the fields to leave unread: Name and Price. Index 99, outside the
    // table, is accepted without error.
    TableScan partial(db, "SELECT * FROM Item WHERE Code > 1 ORDER BY Code", {}, {name, price, 99});
    int partialRows = 0;
    for (; full.Next(); ++partialRows) {
        ASSERT_TRUE(partial.Next());
        EXPECT_TRUE(partial.isNull(name));
        EXPECT_TRUE(partial.isNull(price));
        EXPECT_EQ(partial.integer(code), full.integer(code));
        EXPECT_EQ(partial.integer(kind), full.integer(kind));
        EXPECT_EQ(partial.isNull(kind), full.isNull(kind));
        EXPECT_EQ(partial.utf8(note).toByteArray(), full.utf8(note).toByteArray());
    }
    EXPECT_FALSE(partial.Next());
    // Only Codes 2 and 3 pass the filter.
    EXPECT_EQ(partialRows, 2);

    // A pass that hands each row over in one call reads what stepping reads, parameters and
    // unread fields included; what its work throws ends it, and the connection goes on.
    TableScan stepped(db, "SELECT * FROM Item WHERE Code >= ? ORDER BY Code", {FieldValue(2)}, {price});
    TableScan handed(db, "SELECT * FROM Item WHERE Code >= ? ORDER BY Code", {FieldValue(2)}, {price});
    int handedRows = 0;
    // The visitor runs once per row with handed on that row, while stepped is advanced by hand
    // inside it, so the two are compared row by row.
    handed.ForEachRow([&] {
        ASSERT_TRUE(stepped.Next());
        for (int f = 0; f < int(itemFields.size()); ++f) {
            EXPECT_EQ(handed.isNull(f), stepped.isNull(f)) << handedRows << " " << f;
            EXPECT_EQ(handed.integer(f), stepped.integer(f)) << handedRows << " " << f;
            EXPECT_EQ(handed.currency(f), stepped.currency(f)) << handedRows << " " << f;
            EXPECT_EQ(handed.utf8(f).toByteArray(), stepped.utf8(f).toByteArray()) << handedRows << " " << f;
        }
        ++handedRows;
    });
    EXPECT_FALSE(stepped.Next());
    EXPECT_EQ(handedRows, 2);
    // Stop is not a VbError. ForEachRow lets it out as is, so EXPECT_THROW sees the same type.
    struct Stop {};
    int seen = 0;
    TableScan stopped(db, "SELECT * FROM Item");
    EXPECT_THROW(stopped.ForEachRow([&] {
        if (++seen == 2)
            throw Stop{};
    }),
                 Stop);
    // The pass stopped at the second row, without visiting the third.
    EXPECT_EQ(seen, 2);
    // The connection still answers after the interrupted pass.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Item"), FieldValue(int64_t(3)));
    // Calling dao_row_sink from ordinary SQL must fail; only that some error is raised is checked.
    EXPECT_NE(errorOf([&] { db.Execute("SELECT dao_row_sink(1)"); }), 0);
}

// The set keeps the list of rows it found at open. An edit that breaks its WHERE or ORDER BY
// neither moves nor drops the row. A row added through any clone goes at the end. A deleted row is
// skipped by every clone. Requery builds the list again from the table.
TEST(DaoRecordset, KeepsMembershipAndOrderFixedWhileRowsChange)
{
    Database db = makeItems(testTempDir("dao-keyset"), 4);
    Recordset rs = db.OpenRecordset("SELECT * FROM Item WHERE Kind = 1 ORDER BY Code");
    // Kind = 1 holds for the odd codes, that is 1 and 3.
    ASSERT_EQ(codesInOrder(rs), (QList<int>{1, 3}));

    // An edited row keeps its place even when its sort key and criterion no longer hold.
    rs.MoveFirst();
    rs.Edit();
    rs.setField("Code", 10);
    rs.setField("Kind", 0);
    rs.Update();
    EXPECT_EQ(codesInOrder(rs), (QList<int>{10, 3}));

    // A row added through a clone is appended, and the original sees it.
    Recordset clone = rs.Clone();
    // A clone starts with no current row until it is moved.
    EXPECT_EQ(errorOf([&] { clone.field("Code"); }), DaoErr::NoCurrentRecord);
    clone.AddNew();
    clone.setField("Code", 0);
    clone.Update();
    // LastModified gives the bookmark of the row this clone just added.
    const int64_t added = clone.LastModified();
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(codesInOrder(rs), (QList<int>{10, 3, 0}));
    rs.setBookmark(added);
    EXPECT_EQ(rs.field("Code").toInt(), 0);
    // The added row follows 10 and 3, at position 2.
    EXPECT_EQ(rs.AbsolutePosition(), 2);

    // Bookmarks pass between clones; a value changed through one is read through the other.
    rs.MoveFirst();
    clone.setBookmark(rs.Bookmark());
    // The stamp is read before the clone's edit so the change can be seen through rs.
    const uint64_t stamp = rs.changeStamp();
    clone.Edit();
    clone.setField("Name", "changed");
    clone.Update();
    EXPECT_EQ(rs.field("Name"), FieldValue("changed"));
    EXPECT_NE(rs.changeStamp(), stamp);

    // Deleting leaves the cursor on the deleted row until it moves; everyone skips it.
    rs.MoveNext();
    const int64_t gone = rs.Bookmark();
    rs.Delete();
    EXPECT_EQ(errorOf([&] { rs.field("Code"); }), DaoErr::RecordDeleted);
    EXPECT_EQ(rs.AbsolutePosition(), -1);
    // Three rows less the deleted one.
    EXPECT_EQ(rs.RecordCount(), 2);
    rs.MoveNext();
    EXPECT_EQ(rs.field("Code").toInt(), 0);
    // The deleted row no longer counts, so Code 0 moves up to position 1.
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_EQ(codesInOrder(clone), (QList<int>{10, 0}));
    EXPECT_EQ(errorOf([&] { clone.setBookmark(gone); }), DaoErr::RecordDeleted);
    // A bookmark that was never issued raises InvalidBookmark, not the RecordDeleted a deleted
    // row's bookmark gives.
    EXPECT_EQ(errorOf([&] { clone.setBookmark(987654); }), DaoErr::InvalidBookmark);

    // A fresh query sees the table as it is now.
    rs.Requery();
    EXPECT_EQ(rs.RecordCount(), 0);   // no row has Kind = 1 any more (Null is not 1)
    EXPECT_TRUE(rs.Bof() && rs.Eof());
}

// AddNew leaves the cursor where it was: after Update it is back on Code 2. The added Code 9 goes
// at the end of the list despite ORDER BY. CancelUpdate throws away the edit buffer, so the stored
// value shows again.
TEST(DaoRecordset, AddNewAndCancelKeepThePosition)
{
    Database db = makeItems(testTempDir("dao-addnew"), 3);
    Recordset rs = db.OpenRecordset("SELECT * FROM Item ORDER BY Code");
    rs.MoveNext();
    rs.AddNew();
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::Add);
    // A new buffer starts with every field Null.
    EXPECT_TRUE(rs.field("Code").isNull());
    rs.setField("Code", 9);
    rs.Update();
    EXPECT_EQ(rs.field("Code").toInt(), 2);
    rs.Edit();
    rs.setField("Code", 20);
    // During Edit, a read returns the buffered value, not the stored one.
    EXPECT_EQ(rs.field("Code").toInt(), 20);
    rs.CancelUpdate();
    EXPECT_EQ(rs.field("Code").toInt(), 2);
    EXPECT_EQ(codesInOrder(rs), (QList<int>{1, 2, 3, 9}));
    // Only the added row has Code 9; the cancelled edit to 20 wrote nothing.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Item WHERE Code = ?", {FieldValue(9)}), FieldValue(int64_t(1)));

    // A set opened empty stays at both ends after a row is added, until it moves.
    Recordset empty = db.OpenRecordset("SELECT * FROM Item WHERE Code > ?", {FieldValue(100)});
    empty.AddNew();
    empty.setField("Code", 101);
    empty.Update();
    EXPECT_TRUE(empty.Bof() && empty.Eof());
    EXPECT_EQ(empty.RecordCount(), 1);
    empty.MoveFirst();
    EXPECT_FALSE(empty.Bof() || empty.Eof());
    EXPECT_EQ(empty.field("Code").toInt(), 101);
}

// A rolled-back transaction takes its rows out of the file without the set seeing it, and the
// engine gives the next new row the row id an undone one had: the list kept before the write and
// put back after the undo lists exactly the rows there are, for the set and for its clones, and a
// row added later is listed once under its own id.
TEST(DaoRecordset, AKeyListPutBackAfterARollbackListsOnlyTheRowsThere)
{
    Database db = makeItems(testTempDir("dao-keylist"), 3);
    Recordset rs = db.OpenRecordset("SELECT * FROM Item ORDER BY Code");
    Recordset clone = rs.Clone();
    rs.MoveNext();   // on Code 2
    // KeepKeyList copies the set's row list before the transaction changes it.
    const Recordset::KeptKeyList kept = rs.KeepKeyList();

    db.BeginTrans();
    clone.MoveFirst();
    clone.Delete();   // Code 1, marked deleted in the shared list
    for (int code : {7, 8}) {
        clone.AddNew();
        clone.setField("Code", code);
        clone.Update();
    }
    rs.MoveLast();   // on Code 8, a row of the transaction
    ASSERT_EQ(codesInOrder(Recordset(clone)), (QList<int>{2, 3, 7, 8}));
    // The rollback restores row 1 in the file and removes 7 and 8, but the set's list still shows
    // the state inside the transaction.
    db.Rollback();

    // The kept list is put back with the cursor on Code 8, a row that is no longer listed.
    rs.PutBackKeyList(kept);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.field("Code").toInt(), 3);   // its row gone, the cursor on the last row
    // The clone shares the restored list, so it lists 1, 2, 3 as well.
    EXPECT_EQ(codesInOrder(Recordset(clone)), (QList<int>{1, 2, 3}));

    rs.MoveFirst();
    rs.PutBackKeyList(kept);   // a cursor on a listed row stays on it
    EXPECT_EQ(rs.field("Code").toInt(), 1);

    Recordset ended = rs.Clone();
    ended.MoveLast();
    ended.MoveNext();
    ended.PutBackKeyList(kept);   // past the end stays past the end
    EXPECT_TRUE(ended.Eof());

    rs.AddNew();   // takes a row id the undone rows had
    rs.setField("Code", 9);
    rs.Update();
    // Code 9 is listed once, although its row id had belonged to an undone row.
    EXPECT_EQ(codesInOrder(Recordset(clone)), (QList<int>{1, 2, 3, 9}));
}

// AddNew starts from an all-Null buffer, even right after an Edit that loaded row 1's values and a
// CancelUpdate. Only Code is set, so the stored row keeps every other tested field Null.
TEST(DaoRecordset, ARowAddedAfterAnEditHoldsOnlyTheValuesSetInIt)
{
    Database db = makeItems(testTempDir("dao-addafteredit"), 1);
    Recordset rs = db.OpenRecordset("SELECT * FROM Item");
    rs.Edit();
    rs.setField("Rate", 2.5);
    rs.Update();
    rs.Edit();                    // every field of row 1 in the edit buffer
    rs.setField("Note", "edited");
    rs.CancelUpdate();
    rs.AddNew();
    for (const char *field : {"Name", "Kind", "Rate", "Note"})
        EXPECT_TRUE(rs.field(field).isNull()) << field;
    rs.setField("Code", 2);
    rs.Update();
    Recordset added = db.OpenRecordset("SELECT * FROM Item WHERE Code = 2");
    ASSERT_EQ(added.RecordCount(), 1);
    for (const char *field : {"Name", "Kind", "Rate", "Note"})
        EXPECT_TRUE(added.field(field).isNull()) << field;
}

TEST(DaoRecordset, AFieldIsFoundByWhatItsNameSaysWhereverTheTextLies)
{
    Database db = makeItems(testTempDir("dao-names"), 1);
    Recordset rs = db.OpenRecordset("SELECT * FROM Item");
    rs.Edit();
    // One buffer names one field after another, as a text freed and made again in its place.
    char latin1[] = "Code";
    QChar utf16[] = {u'C', u'o', u'd', u'e'};
    const struct {
        const char *name;
        FieldValue value;
        int error;
    } cases[] = {{"Code", 7, 0}, {"Kind", 3, 0}, {"kind", 4, 0}, {"Note", "n", 0}, {"Nope", 1, DaoErr::ItemNotFound}, {"Code", 8, 0}};
    for (const auto &c : cases) {
        for (const bool wide : {false, true}) {
            // Every name in the cases has exactly four characters, which both buffers hold.
            std::memcpy(latin1, c.name, 4);
            for (int i = 0; i < 4; ++i)
                utf16[i] = QLatin1Char(c.name[i]);
            // The same two buffers are rewritten for each name, so each lookup must go by the text
            // it holds at that call.
            const QAnyStringView name = wide ? QAnyStringView(QStringView(utf16, 4)) : QAnyStringView(QLatin1StringView(latin1, 4));
            // Nope raises ItemNotFound in both encodings.
            EXPECT_EQ(errorOf([&] { rs.setField(name, c.value); }), c.error) << c.name;
            if (c.error == 0) {
                EXPECT_EQ(rs.field(name), rs.field(QString::fromLatin1(c.name).toLower())) << c.name;
                EXPECT_EQ(rs.fieldIndex(name), rs.fieldIndex(QString::fromLatin1(c.name))) << c.name;
            }
        }
    }
    // Later sets of a field replace earlier ones, so Code ends at 8 and Kind at 4.
    rs.Update();
    EXPECT_EQ(rs.field("Code"), FieldValue(int64_t(8)));
    EXPECT_EQ(rs.field("Kind"), FieldValue(int64_t(4)));
    EXPECT_EQ(rs.field("Note"), FieldValue("n"));
}

// The Find methods run a C++ predicate over the rows in the set's order, FindNext and FindPrevious
// starting beside the current row. When nothing matches, NoMatch is set and the cursor stays where
// it was. A later edit changes what the predicate sees.
TEST(DaoRecordset, FindsRowsWithCriteriaOverTheCurrentValues)
{
    Database db = makeItems(testTempDir("dao-find"), 6);
    // Code 2 gets a Null Kind, so the first match is Code 4, not 2.
    db.Execute("UPDATE Item SET Kind = NULL WHERE Code = ?", {FieldValue(2)});
    Recordset rs = db.OpenRecordset("SELECT * FROM Item ORDER BY Code");
    const auto kindIsZeroOrCodeBig = [](const Recordset &r) {
        return r["Kind"].toInt() == 0 || r["Code"].toInt() > 5;
    };
    rs.MoveFirst();
    struct Step {
        const char *what;
        std::function<void()> find;
        bool noMatch;
        int code;
    } steps[] = {
        {"first (Null Kind skipped)", [&] { rs.FindFirst(kindIsZeroOrCodeBig); }, false, 4},
        {"next", [&] { rs.FindNext(kindIsZeroOrCodeBig); }, false, 6},
        {"next: none, stays", [&] { rs.FindNext(kindIsZeroOrCodeBig); }, true, 6},
        {"previous", [&] { rs.FindPrevious(kindIsZeroOrCodeBig); }, false, 4},
        {"last", [&] { rs.FindLast([](const Recordset &r) { return r["Code"].toInt() < 4; }); }, false, 3},
        {"first: none, stays", [&] { rs.FindFirst([](const Recordset &r) { return r["Code"].toInt() < 0; }); }, true, 3},
    };
    for (const Step &s : steps) {
        s.find();
        EXPECT_EQ(rs.NoMatch(), s.noMatch) << s.what;
        EXPECT_EQ(rs.field("Code").toInt(), s.code) << s.what;
    }
    // Criteria read the values as they are now.
    rs.Edit();
    rs.setField("Kind", 0);
    rs.Update();
    rs.FindFirst(kindIsZeroOrCodeBig);
    // Code 3 now has Kind 0 and comes before 4, the earlier first match.
    EXPECT_EQ(rs.field("Code").toInt(), 3);
}

// Bracketed names become double-quoted identifiers, with inner double quotes doubled.
// Double-quoted strings become single-quoted, with "" turned into " and ' into ''. Single-quoted
// strings pass unchanged, and trailing semicolons and spaces are dropped. A semicolon inside a
// string does not end the statement. Text after the statement, or an unclosed string or bracket,
// is refused.
TEST(DaoSql, TranslatesTheProgramsSqlText)
{
    struct Case {
        QString in, out;
    } cases[] = {
        {"SELECT * FROM Tani ORDER BY [Ai] ASC , [AutoNo] ASC;", "SELECT * FROM Tani ORDER BY \"Ai\" ASC , \"AutoNo\" ASC"},
        {"SELECT * FROM Buzai WHERE Name LIKE \"*ab\"\"c*\" ;  ", "SELECT * FROM Buzai WHERE Name LIKE '*ab\"c*'"},
        {"SELECT * FROM [My Table] WHERE x = 'it''s'", "SELECT * FROM \"My Table\" WHERE x = 'it''s'"},
        {"SELECT \"it's\"", "SELECT 'it''s'"},
        {"SELECT 1;;", "SELECT 1"},
        {"SELECT ';' ", "SELECT ';'"},
        {"UPDATE [Odd \"Name] SET [Memo] = ? WHERE rowid = ?", "UPDATE \"Odd \"\"Name\" SET \"Memo\" = ? WHERE rowid = ?"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(translateJetSql(c.in), c.out) << c.in.toStdString();
    EXPECT_EQ(errorOf([] { translateJetSql("SELECT 1; DROP TABLE Buzai"); }), DaoErr::TextAfterStatement);
    EXPECT_EQ(errorOf([] { translateJetSql("SELECT 'open"); }), DaoErr::SyntaxError);
    EXPECT_EQ(errorOf([] { translateJetSql("SELECT [open"); }), DaoErr::SyntaxError);
}

// A statement run again is not translated again; each text of the program keeps its own, and
// a statement that changes a table's layout, however it is written, is seen to.
TEST(DaoSql, StatementsRunAgainKeepTheirMeaningAndLayoutChangesAreSeen)
{
    const QString dir = testTempDir("dao-sql-again");
    Database db = makeItems(dir, 2);
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(db.Scalar("SELECT [Name] FROM Item WHERE Code = 1"), FieldValue(QString("n1")));
        // Under the program's rules, "Name" is a string literal, so it returns the text Name. On
        // the second run each text must still give its own result.
        EXPECT_EQ(db.Scalar("SELECT \"Name\" FROM Item WHERE Code = 1"), FieldValue(QString("Name")));
    }
    const struct {
        const char *sql;
        const char *field;
    } changes[] = {
        {"ALTER TABLE Item ADD COLUMN Extra1 INTEGER", "Extra1"},
        {"  alter table Item add column Extra2 INTEGER", "Extra2"},
        {"\nAlter Table [Item] Rename Column [Extra2] To [Extra3]", "Extra3"},
    };
    // Whatever the case, leading whitespace or brackets used, each layout change must refresh the
    // field list, so the new name comes last.
    for (const auto &c : changes) {
        db.Execute(c.sql);
        const QList<FieldDef> fields = db.fields("Item");
        EXPECT_EQ(fields.back().name, QString(c.field)) << c.sql;
    }
}

// * matches any run, ? one character, # one digit, and [ ] one of a set, with ! negating it. % and
// _ are ordinary characters. Case is ignored, full-width letters included. jetLikeEscape wraps
// each wildcard character and [ in brackets and leaves ] alone, so an escaped text matches only
// itself.
TEST(DaoSql, LikeUsesTheWildcardsOfTheProgramsQueries)
{
    struct Case {
        QString value, pattern;
        bool match;
    } cases[] = {
        {"ケーブル VVF", "*VVF*", true},  {"abc", "A?C", true},         {"abc", "a?", false},
        {"a1c", "a#c", true},              {"abc", "a#c", false},        {"b", "[a-c]", true},
        {"d", "[a-c]", false},             {"d", "[!a-c]", true},        {"Ｍ３", "ｍ３", true},
        {"100%", "100%", true},            {"100x", "100%", false},      {"a_b", "a_b", true},
        {"axb", "a_b", false},             {"", "*", true},              {"", "?", false},
        {"aaa", "*a*a*a*", true},          {"aa", "*a*a*a*", false},     {"[x", "[[]x", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(jetLikeMatch(c.value, c.pattern), c.match) << c.value.toStdString() << " LIKE " << c.pattern.toStdString();
    EXPECT_EQ(jetLikeEscape(u"a*b?c#d[e]"), "a[*]b[?]c[#]d[[]e]");
    for (const QString &text : {QString("*"), QString("?"), QString("#1"), QString("[a]"), QString("it's")})
        EXPECT_TRUE(jetLikeMatch(text, jetLikeEscape(text))) << text.toStdString();
    EXPECT_FALSE(jetLikeMatch(u"x", jetLikeEscape(u"*")));
}

TEST(DaoSql, SearchTextsAreMatchedAsValues)
{
    Database db = makeItems(testTempDir("dao-search"), 1);
    Recordset rs = db.OpenRecordset("SELECT * FROM Item");
    // Names with quotes, % and * are added beside the existing n1.
    for (const QString &name : {QString("a'b"), QString("c\"d"), QString("50%"), QString("x*y"), QString("plain")}) {
        rs.AddNew();
        rs.setField("Name", name);
        rs.Update();
    }
    struct Case {
        QString search;
        int found;
    } cases[] = {{"'", 1}, {"\"", 1}, {"%", 1}, {"*", 1}, {"A'B", 1}, {"_", 0}, {"'; DROP TABLE Item; --", 0}};
    for (const Case &c : cases) {
        Recordset hits = db.OpenRecordset("SELECT * FROM Item WHERE Name LIKE ? ORDER BY Code", {u'*' + jetLikeEscape(c.search) + u'*'});
        EXPECT_EQ(hits.RecordCount(), c.found) << c.search.toStdString();
    }
    EXPECT_TRUE(db.hasTable("Item"));
    // A ? without a value and an unknown column both report TooFewParameters. Selecting only some
    // fields is refused, and an unknown table gives TableNotFound.
    EXPECT_EQ(errorOf([&] { db.OpenRecordset("SELECT * FROM Item WHERE Code = ?"); }), DaoErr::TooFewParameters);
    EXPECT_EQ(errorOf([&] { db.OpenRecordset("SELECT * FROM Item WHERE Missing = 1"); }), DaoErr::TooFewParameters);
    EXPECT_EQ(errorOf([&] { db.OpenRecordset("SELECT Code FROM Item"); }), DaoErr::InvalidArgument);
    EXPECT_EQ(errorOf([&] { db.OpenRecordset("SELECT * FROM Nothing"); }), DaoErr::TableNotFound);
}

// Rollback undoes only the innermost level. After the inner delete of the one remaining row is
// undone, the outer delete of Code 1 is committed, leaving one row. Execute returns the count of
// rows changed. CommitTrans with no level open raises NoTransaction.
TEST(DaoDatabase, TransactionsNestAndRollBack)
{
    Database db = makeItems(testTempDir("dao-tx"), 2);
    const auto count = [&] { return db.Scalar("SELECT count(*) FROM Item").toInt(); };
    db.BeginTrans();
    db.Execute("DELETE FROM Item WHERE Code = ?", {FieldValue(1)});
    db.BeginTrans();
    EXPECT_EQ(db.Execute("DELETE FROM Item"), 1);
    EXPECT_EQ(db.transactionDepth(), 2);
    db.Rollback();
    EXPECT_EQ(count(), 1);
    db.CommitTrans();
    EXPECT_EQ(count(), 1);
    db.BeginTrans();
    db.Execute("DELETE FROM Item");
    db.Rollback();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(errorOf([&] { db.CommitTrans(); }), DaoErr::NoTransaction);
}

// A write that fails while the engine spills its page cache to the file makes the engine roll
// the whole transaction back by itself. The program's levels are then only closed: a rollback
// runs nothing, a commit or a new level fails with the engine's own error (57 here), never with
// a commit or rollback of nothing, and the count of levels stays right for what comes next.
TEST(DaoDatabase, ATransactionTheEngineRolledBackIsClosedWithItsOwnError)
{
    const struct {
        const char *what;
        int levels;                                    // begun before the failing write
        std::function<void(Database &)> afterFailure;  // what the program does next
    } cases[] = {
        {"rolled back level by level", 2,
         [](Database &db) {
             db.Rollback();
             EXPECT_EQ(db.transactionDepth(), 1);
             db.Rollback();
         }},
        {"committed after the failure was passed over", 1,
         [](Database &db) { EXPECT_EQ(errorOf([&] { db.CommitTrans(); }), VbErr::DeviceIo); }},
        {"a level begun inside it", 1,
         [](Database &db) {
             EXPECT_EQ(errorOf([&] { db.BeginTrans(); }), VbErr::DeviceIo);
             EXPECT_EQ(db.transactionDepth(), 1);
             db.Rollback();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Scratch durability, as in the durability test below, keeps the journal in memory.
        Database db = Database::Create(testTempDir("dao-ended") + "items.db", {TableDef{"Item", itemFields}},
                                       Database::Readers::OwnerOnly, Database::Durability::Scratch);
        db.Execute("INSERT INTO Item (Code) VALUES (1)");
        // A cache of only four pages makes the engine write pages to the file while the
        // transaction is still open.
        db.Execute("PRAGMA cache_size = 4");
        for (int i = 0; i < c.levels; ++i)
            db.BeginTrans();
        int failure = 0;
        {
            FileSizeLimit onePage(4096);
            // Up to 5000 inserts with 200-character notes, stopping at the first error while the
            // size limit is in force.
            for (int code = 2; code < 5000 && failure == 0; ++code)
                failure = errorOf([&] {
                    db.Execute("INSERT INTO Item (Code, Note) VALUES (?, ?)", {FieldValue(code), FieldValue(QString(200, u'x'))});
                });
        }
        ASSERT_EQ(failure, VbErr::DeviceIo);
        // The engine's transaction is gone, while the program still counts the levels it began.
        EXPECT_TRUE(db.transactionEnded());
        c.afterFailure(db);
        EXPECT_EQ(db.transactionDepth(), 0);
        EXPECT_FALSE(db.transactionEnded());
        // Only row 1, stored before the levels began, remains.
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM Item").toInt(), 1);
        db.BeginTrans();
        db.Execute("INSERT INTO Item (Code) VALUES (2)");
        db.CommitTrans();
        // The next transaction runs normally, so the count of levels was left right.
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM Item").toInt(), 2);
    }
}

// Durable keeps a journal file beside the database, waits for the disk at every commit, and uses a
// cache of -32768 KiB, that is 32 MiB. Scratch keeps the journal in memory, never waits, and uses
// the cache a fresh engine connection has. Nested rollbacks work in both. A later Open without a
// durability argument reports the Durable settings.
TEST(DaoDatabase, EachKindKeepsItsJournalDiskWaitsAndPageCacheAndStillRollsBack)
{
    using D = Database::Durability;
    // The engine's own page cache, as a connection of its own has it.
    const int enginesCache = enginesOwnCacheSize();
    const struct {
        D durability;
        const char *synchronous;   // 2 = every commit waits for the disk, 0 = never
        const char *journal;
        bool journalBeside;        // a journal file beside the database during a write
        int cacheSize;             // negative: KiB
    } cases[] = {{D::Durable, "2", "delete", true, -32768}, {D::Scratch, "0", "memory", false, enginesCache}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.journal);
        const QString path = testTempDir("dao-durability") + "items.db";
        const auto reports = [&](Database &db) {
            EXPECT_EQ(db.Scalar("PRAGMA synchronous").toString(), c.synchronous);
            EXPECT_EQ(db.Scalar("PRAGMA journal_mode").toString(), c.journal);
            EXPECT_EQ(db.Scalar("PRAGMA cache_size").toInt(), c.cacheSize);
        };
        {
            Database made = Database::Create(path, {TableDef{"Item", itemFields}}, Database::Readers::OwnerOnly, c.durability);
            reports(made);
            made.Execute("INSERT INTO Item (Code) VALUES (1)");
        }
        Database db = Database::Open(path, Database::Mode::Shared, c.durability);
        reports(db);
        const auto codes = [&] { return codesInOrder(db.OpenRecordset("SELECT * FROM Item ORDER BY Code")); };
        db.BeginTrans();
        db.Execute("INSERT INTO Item (Code) VALUES (2)");
        db.BeginTrans();
        db.Execute("DELETE FROM Item WHERE Code = 1");
        // The inner level is still open, so a journal file exists only under Durable.
        EXPECT_EQ(QFile::exists(path + "-journal"), c.journalBeside);
        db.Rollback();
        EXPECT_EQ(codes(), (QList<int>{1, 2}));
        db.Execute("INSERT INTO Item (Code) VALUES (3)");
        // The outer rollback undoes row 2 and row 3, both written inside it.
        db.Rollback();
        EXPECT_EQ(codes(), QList<int>{1});
        db.Close();
        // No journal is left behind after closing, whichever kind was used.
        EXPECT_FALSE(QFile::exists(path + "-journal"));
        // The file stays an ordinary database of the program, whatever it was written as.
        Database again = Database::Open(path, Database::Mode::Exclusive);
        EXPECT_EQ(codesInOrder(again.OpenRecordset("SELECT * FROM Item")), QList<int>{1});
        EXPECT_EQ(again.Scalar("PRAGMA synchronous").toString(), "2");
        EXPECT_EQ(again.Scalar("PRAGMA journal_mode").toString(), "delete");
        EXPECT_EQ(again.Scalar("PRAGMA cache_size").toInt(), -32768);
    }
}

// An Exclusive open keeps other connections from reading. Opening the same file again within the
// program, even through a path with .., returns the same Database. The lock lasts until the last
// user, here a recordset, goes away.
TEST(DaoDatabase, ExclusiveUseKeepsOtherConnectionsOutButSharesWithinTheProgram)
{
    const QString dir = testTempDir("dao-exclusive");
    makeItems(dir, 1).Close();
    const QString path = dir + "/items.db";
    EXPECT_EQ(rawReadResult(path), SQLITE_OK);
    {
        Database held = Database::Open(path, Database::Mode::Exclusive);
        EXPECT_EQ(rawReadResult(path), SQLITE_BUSY);
        Database again = Database::Open(dir + "/../" + QDir(dir).dirName() + "/items.db");
        EXPECT_TRUE(again == held);
        Recordset rs = again.OpenRecordset("SELECT * FROM Item");
        held.Close();
        again.Close();
        // Both Database handles are closed, yet the recordset still holds the file.
        EXPECT_EQ(rawReadResult(path), SQLITE_BUSY);   // the record set still holds it
        EXPECT_EQ(rs.RecordCount(), 1);
    }
    EXPECT_EQ(rawReadResult(path), SQLITE_OK);

    // While another program holds the file, opening it fails with "in use".
    sqlite3 *other = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
    // locking_mode EXCLUSIVE makes the other connection keep the exclusive lock it took, even
    // after COMMIT.
    sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr);
    // The default and Shared modes both report PermissionDenied while the other program holds the
    // lock.
    EXPECT_EQ(errorOf([&] { Database::Open(path); }), VbErr::PermissionDenied);
    EXPECT_EQ(errorOf([&] { Database::Open(path, Database::Mode::Shared); }), VbErr::PermissionDenied);
    sqlite3_close(other);
    EXPECT_NO_THROW(Database::Open(path, Database::Mode::Shared));
}

// A new file at the same path is a different Database, not the one still open. The old handle
// keeps reading the removed file's three rows.
TEST(DaoDatabase, AFileReplacedWhileOpenIsNotMistakenForTheOldOne)
{
    const QString dir = testTempDir("dao-replaced");
    Database old = makeItems(dir, 3);
    ASSERT_TRUE(QFile::remove(dir + "/items.db"));
    Database fresh = Database::Create(dir + "/items.db", {TableDef{"Other", {{"x", FieldType::Long, 0}}}});
    EXPECT_FALSE(fresh == old);
    EXPECT_EQ(fresh.tableNames(), QStringList{"Other"});
    EXPECT_TRUE(Database::Open(dir + "/items.db") == fresh);
    EXPECT_EQ(old.Scalar("SELECT count(*) FROM Item"), FieldValue(int64_t(3)));
}

TEST(DaoDatabase, AddsAndRenamesFieldsInPlace)
{
    Database db = makeItems(testTempDir("dao-fields"), 1);
    // The table and field names are given in other cases than stored, so both AddField and
    // RenameField look them up without regard to case.
    db.AddField("item", {"Extra", FieldType::Currency, 0});
    db.RenameField("Item", "name", "Title");
    const QList<FieldDef> fields = db.fields("Item");
    // The renamed field keeps its place, type and size; the added one goes last.
    EXPECT_EQ(fields[1], (FieldDef{"Title", FieldType::Text, 10}));
    EXPECT_EQ(fields.last(), (FieldDef{"Extra", FieldType::Currency, 0}));
    EXPECT_EQ(fields.size(), itemFields.size() + 1);
    struct Case {
        const char *what;
        std::function<void()> action;
        int error;
    } cases[] = {
        {"adding a present field", [&] { db.AddField("Item", {"EXTRA", FieldType::Long, 0}); }, DaoErr::FieldDefinedTwice},
        {"renaming a missing field", [&] { db.RenameField("Item", "Name", "X"); }, DaoErr::ItemNotFound},
        {"renaming onto a present field", [&] { db.RenameField("Item", "Title", "code"); }, DaoErr::FieldDefinedTwice},
        {"adding to a missing table", [&] { db.AddField("None", {"X", FieldType::Long, 0}); }, DaoErr::TableNotFound},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf(c.action), c.error) << c.what;
    Recordset rs = db.OpenRecordset("SELECT * FROM Item");
    EXPECT_EQ(rs.field("title"), FieldValue("n1"));
    EXPECT_TRUE(rs.field("Extra").isNull());
}

// Deleting 290 of 300 rows leaves free pages, so the compacted copy is smaller. CompactDatabase
// refuses an existing target and a missing source, and leaves only the two database files in the
// folder.
TEST(DaoDatabase, CompactsIntoANewFileAndChecksIntegrity)
{
    const QString dir = testTempDir("dao-compact");
    Database db = makeItems(dir, 300);
    db.Execute("DELETE FROM Item WHERE Code > ?", {FieldValue(10)});
    EXPECT_TRUE(db.IntegrityCheck().isEmpty());
    db.Close();
    Database::CompactDatabase(dir + "/items.db", dir + "/small.db");
    EXPECT_LT(QFileInfo(dir + "/small.db").size(), QFileInfo(dir + "/items.db").size());
    EXPECT_EQ(Database::Open(dir + "/small.db").Scalar("SELECT count(*) FROM Item"), FieldValue(int64_t(10)));
    EXPECT_EQ(errorOf([&] { Database::CompactDatabase(dir + "/items.db", dir + "/small.db"); }), DaoErr::DatabaseExists);
    EXPECT_EQ(errorOf([&] { Database::CompactDatabase(dir + "/none.db", dir + "/other.db"); }), VbErr::FileNotFound);
    // Only items.db and small.db remain.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2);   // no temporary file left behind
    EXPECT_TRUE(Database::Open(dir + "/items.db").IntegrityCheck().isEmpty());
}

TEST(DaoDatabase, ADamagedFileIsReportedAsDamaged)
{
    const QString dir = testTempDir("dao-damaged");
    makeItems(dir, 2000).Close();
    QFile file(dir + "/items.db");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Bytes 4104 up to 6103 are overwritten, inside the second page.
    file.seek(4096 + 8);   // into the second page: a b-tree page header
    file.write(QByteArray(2000, '\xff'));
    file.close();
    // Either the opening already refuses it as damaged, or the check lists the damage.
    int error = 0;
    QStringList problems;
    try {
        problems = Database::Open(dir + "/items.db").IntegrityCheck();
    } catch (const VbError &e) {
        error = e.number();
    }
    // Either the open raises Corrupt, or the full check lists problems.
    EXPECT_TRUE(error == DaoErr::Corrupt || !problems.isEmpty()) << error;
}

TEST(DaoDatabase, TheSurfaceCheckFindsAFileCutShortOrATableWhoseEdgesCannotBeRead)
{
    // 2,000 rows fill many 4096-byte pages; page 2 is the table's root, the last page a leaf.
    const struct {
        const char *name;
        qint64 cutBy;          // bytes cut off the end
        qint64 offset;         // where damage starts, -1 for none
        QByteArray bytes;
        bool found;
    } cases[] = {
        {"sound", 0, -1, {}, false},
        {"cut inside its last page", 1000, -1, {}, true},
        {"cut by whole pages", 2 * 4096, -1, {}, true},
        {"the root page of the table", 0, 4096, QByteArray(64, '\x0d'), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // &c - cases gives each case its own folder.
        const QString dir = testTempDir(QStringLiteral("dao-surface-%1").arg(&c - cases));
        makeItems(dir, 2000).Close();
        const QString path = dir + "/items.db";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        if (c.cutBy > 0) {
            ASSERT_TRUE(file.resize(file.size() - c.cutBy));
        }
        if (c.offset >= 0) {
            ASSERT_TRUE(file.seek(c.offset));
            ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        }
        file.close();
        QStringList problems;
        try {
            // An error on opening counts as damage found; its description is added to the list.
            problems = Database::Open(path, Database::Mode::Exclusive).IntegrityCheck(Database::Check::Surface);
        } catch (const VbError &e) {
            problems << e.description();
        }
        EXPECT_EQ(!problems.isEmpty(), c.found) << problems.join('\n').toStdString();
    }
}

// Rows are added in mixed order and checked against the query shapes the program uses: numeric
// comparisons, parameters, ORDER BY on a field, LIKE with * and [!V], and equality on text without
// regard to case. Abc finds ABC and abc, while VVF finds only vvf. Oyano is written in another
// case than the field OyaNo.
TEST(DaoSql, RunsTheQueryShapesOfTheProgram)
{
    const QList<FieldDef> fields{{"Code", FieldType::Long, 0},      {"Kubun", FieldType::Integer, 0},
                                 {"OyaNo", FieldType::Double, 0},   {"Name", FieldType::Text, 0},
                                 {"KeisanKbn", FieldType::Integer, 0}, {"DirectCode", FieldType::Text, 0},
                                 {"Cnt0", FieldType::Long, 0},      {"Cnt1", FieldType::Long, 0}};
    Database db = Database::Create(testTempDir("dao-shapes") + "/b.db", {TableDef{"Buzai", fields}});
    struct Row {
        int code, kubun;
        double oyaNo;
        const char *name;
        int keisan;
        const char *direct;
        int cnt0, cnt1;
    } rows[] = {
        {3, 4, 100, "VVFケーブル", 0, "ABC", 2, 0},  {1, 4, 100, "スイッチ", 12, "x1", 1, 3},
        {2, 4, 100, "ＶＶＦケーブル", 0, "", 0, 1}, {1, 2, 100, "中科目", 1, "", 3, 2},
        {4, 4, 200, "vvf", 0, "abc", 0, 0},
    };
    Recordset add = db.OpenRecordset("SELECT * FROM Buzai");
    for (const Row &r : rows) {
        add.AddNew();
        add.setField("Code", r.code);
        add.setField("Kubun", r.kubun);
        add.setField("OyaNo", r.oyaNo);
        add.setField("Name", r.name);
        add.setField("KeisanKbn", r.keisan);
        add.setField("DirectCode", r.direct);
        add.setField("Cnt0", r.cnt0);
        add.setField("Cnt1", r.cnt1);
        add.Update();
    }
    struct Case {
        QString sql;
        Params params;
        QList<QString> names;   // in the order the set walks them
    } cases[] = {
        {"SELECT * FROM Buzai WHERE Kubun = 4 AND Oyano = 100 ORDER BY [Code] ASC ;", {},
         {"スイッチ", "ＶＶＦケーブル", "VVFケーブル"}},
        {"SELECT * FROM Buzai WHERE Kubun = ? AND Oyano = ? ORDER BY [Code] ASC ;", {4, 200.0}, {"vvf"}},
        {"SELECT * FROM Buzai WHERE Cnt1 > 0 ORDER BY [Cnt1] ASC", {}, {"ＶＶＦケーブル", "中科目", "スイッチ"}},
        {"SELECT * FROM Buzai WHERE KeisanKbn < 10 ORDER BY Code DESC", {},
         {"vvf", "VVFケーブル", "ＶＶＦケーブル", "中科目"}},
        {"SELECT * FROM Buzai WHERE Cnt0 > 0 AND KeisanKbn < 10 ORDER BY Cnt0", {}, {"VVFケーブル", "中科目"}},
        {"SELECT * FROM Buzai WHERE Kubun = 4 AND (Name LIKE \"*vvf*\" OR Code < 2) ORDER BY Code", {},
         {"スイッチ", "VVFケーブル", "vvf"}},
        {"SELECT * FROM Buzai WHERE Kubun = 4 AND (Name LIKE ? AND Code > ?) ORDER BY Code", {"*ケーブル", 2},
         {"VVFケーブル"}},
        {"SELECT * FROM Buzai WHERE DirectCode = ? ORDER BY [Code]", {"Abc"}, {"VVFケーブル", "vvf"}},
        {"SELECT * FROM Buzai WHERE Name = \"VVF\"", {}, {"vvf"}},
        {"SELECT * FROM [Buzai] WHERE [Kubun] < 999 AND Name LIKE \"[!V]*\" ORDER BY [Name]", {},
         {"スイッチ", "中科目", "ＶＶＦケーブル"}},
    };
    for (const Case &c : cases) {
        Recordset rs = db.OpenRecordset(c.sql, c.params);
        QList<QString> names;
        // The rows are read by position, not by MoveNext, so setAbsolutePosition must follow the
        // set's order.
        for (int i = 0; i < rs.RecordCount(); ++i) {
            rs.setAbsolutePosition(i);
            names << rs.field("Name").toString();
        }
        EXPECT_EQ(names, c.names) << c.sql.toStdString();
    }
}

// A database just made is held against other processes. A Shared open within this program still
// succeeds and returns the same connection. After Close, another process can read the file.
TEST(DaoDatabase, AnotherProcessCannotOpenAFileHeldForExclusiveUse)
{
    const QString dir = testTempDir("dao-process");
    const auto otherProcessCanRead = [&] { return anotherProcessCanReadDatabase(dir + "/items.db"); };
    Database held = makeItems(dir, 2);
    EXPECT_FALSE(otherProcessCanRead());
    {
        Database shared = Database::Open(dir + "/items.db", Database::Mode::Shared);   // the program itself can
        EXPECT_TRUE(shared == held);
        EXPECT_EQ(shared.Scalar("SELECT count(*) FROM Item"), FieldValue(int64_t(2)));
    }
    held.Close();
    EXPECT_TRUE(otherProcessCanRead());
}
