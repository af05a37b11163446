#include "masters/mdlBuzaiDB.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "core/shared/WholeAttempt.h"
#include "platform/FieldPlaces.h"
#include "platform/VbError.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

FieldDef textField(const char *name)
{
    return {QString::fromLatin1(name), FieldType::Text, 0};
}

FieldDef field(const QString &name, FieldType type)
{
    return {name, type, 0};
}

QList<FieldDef> numbered(const char *stem, int from, int to, FieldType type)
{
    QList<FieldDef> out;
    for (int i = from; i <= to; ++i)
        out << field(QString::fromLatin1(stem) + QString::number(i), type);
    return out;
}

void runIgnoringErrors(const std::function<void()> &statement)
{
    try {
        statement();
    } catch (const VbError &) {
    }
}

// --- upgrade steps -----------------------------------------------------------------------------

bool hasField(const QList<FieldDef> &fields, const QString &name)
{
    return std::any_of(fields.begin(), fields.end(),
                       [&](const FieldDef &f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
}

QList<FieldDef> currentFields()
{
    try {
        return BuzaiDB.fields(BuzaiTable);
    } catch (const VbError &) {
        return {};
    }
}

// Appends each of the fields that the table lacks, in one transaction; true when any was
// appended.
bool appendMissing(const QList<FieldDef> &wanted)
{
    bool appended = false;
    bool inTransaction = false;
    try {
        BuzaiDB.BeginTrans();
        inTransaction = true;
    } catch (const VbError &) {
    }
    for (const FieldDef &f : wanted) {
        if (hasField(currentFields(), f.name))
            continue;
        try {
            BuzaiDB.AddField(BuzaiTable, f);
            appended = true;
        } catch (const VbError &) {
            // Silent: the next opening completes the step.
        }
    }
    if (inTransaction)
        runIgnoringErrors([] { BuzaiDB.CommitTrans(); });
    return appended;
}

// Renames where the old name is present and the new one is not; true when any was renamed.
bool renameOld(const QList<std::pair<QString, QString>> &renames)
{
    bool renamed = false;
    for (const auto &[from, to] : renames) {
        const QList<FieldDef> fields = currentFields();
        if (!hasField(fields, from) || hasField(fields, to))
            continue;
        try {
            BuzaiDB.RenameField(BuzaiTable, from, to);
            renamed = true;
        } catch (const VbError &) {
        }
    }
    return renamed;
}

// --- migrations ------------------------------------------------------------------------------

// What a migration does to one row, statement by statement under the reporter's answers.
// Every read and conversion of a value runs as a statement too: an old table can hold numbers
// no field type of ours takes (a cost of 1e400), and such an error must pass as the reporter
// says, not leave the upgrade.
class RowMigration {
public:
    RowMigration(Recordset &rs, ErrorFlow &flow) : m_rs(rs), m_flow(flow) {}

    // One statement of the migration.
    template <class Statement>
    void run(Statement &&statement)
    {
        m_flow.step(std::forward<Statement>(statement));
    }
    // value := the computed value (fields the table lacks are left alone).
    void set(const char *name, const std::function<FieldValue()> &value)
    {
        run([&] {
            if (m_rs.hasField(name))
                m_rs.setField(name, value());
        });
    }
    // A field a step has added gets its first value; a value already there stays.
    void fill(const QString &name, const std::function<FieldValue()> &value)
    {
        run([&] {
            if (m_rs.hasField(name) && m_rs.field(name).isNull())
                m_rs.setField(name, value());
        });
    }
    void fill(const QString &name, const FieldValue &value)
    {
        fill(name, [&] { return value; });
    }
    // The field's value in the row being edited; Null when the table lacks it. Called inside
    // a statement only.
    FieldValue value(const char *name) const
    {
        return m_rs.hasField(name) ? m_rs.field(name) : FieldValue();
    }

private:
    Recordset &m_rs;
    ErrorFlow &m_flow;
};

// The pass over the open record set; it stops where an answer leaves or the cursor cannot move.
void migrateEachRow(ErrorFlow &statements, Recordset &rs, const std::function<void(RowMigration &)> &assign)
{
    while (statements.running() && rs.isOpen() && !rs.Eof()) {
        bool editing = false;
        statements.step([&] {
            rs.Edit();
            editing = true;
        });
        if (editing) {
            RowMigration row(rs, statements);
            assign(row);
            statements.step([&] { rs.Update(); });
        }
        bool moved = false;
        statements.step([&] {
            rs.MoveNext();
            moved = true;
        });
        if (!moved)
            break;
    }
}

// One pass over the rows "Kubun < 999": edit, assign, store, on to the next one. The pass is
// one attempt (RunWholeAttempt): leaving it part-way keeps the rows done so far, and after a
// failure that ended its transaction the pass runs again from its first row over the rows as
// stored. The engine selects the rows, so a row whose other values cannot be read does not stop
// the pass: it cannot be edited and is left as it is for the repair tool.
void migrateRows(const std::function<void(RowMigration &)> &assign)
{
    ErrorFlow flow;
    RunWholeAttempt(BuzaiDB, flow, [&](ErrorFlow &statements) {
        Recordset rs;
        if (statements.step([&] { rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE Kubun < 999")); }))
            migrateEachRow(statements, rs, assign);
        TidyUp([&] { rs.Close(); });
        return true;   // a pass left part-way keeps the rows done so far
    });
}

// NullToNum of a stored field: a number keeps its kind and exact value (a Currency its
// ten-thousandths), which the reading through a Double would not for the largest amounts.
FieldValue NullToNum(const FieldValue &v)
{
    switch (v.kind()) {
    case FieldValue::Kind::Null: return FieldValue(0);
    case FieldValue::Kind::Text: return FieldValue(::NullToNum(QVariant(v.toString())));
    default: return v;
    }
}

FieldValue textOrEmpty(const FieldValue &v)
{
    return FieldValue(NullToStr(v.isNull() ? QVariant() : QVariant(v.toString())));
}

Currency currencyOrZero(const FieldValue &v)
{
    return v.isNull() ? Currency() : v.toCurrency();
}

int16_t folderNoOfDataCode(const QString &dataCode)
{
    static const QString letters = QStringLiteral("abcdef");
    if (dataCode.isEmpty())
        return 0;
    return int16_t(letters.indexOf(dataCode.front().toLower()) + 1);
}

} // namespace

QList<FieldDef> BuzaiFields()
{
    QList<FieldDef> f{field(QStringLiteral("AutoNo"), FieldType::Double), field(QStringLiteral("Code"), FieldType::Long),
                      field(QStringLiteral("Kubun"), FieldType::Integer), field(QStringLiteral("OyaNo"), FieldType::Double),
                      textField("Name"), textField("Kikaku"), textField("Tani"),
                      field(QStringLiteral("Genka"), FieldType::Currency), field(QStringLiteral("Kijun"), FieldType::Integer),
                      field(QStringLiteral("KeisanKbn"), FieldType::Integer),
                      field(QStringLiteral("KanrenKbn"), FieldType::Integer), textField("Bikou"), textField("DataCode"),
                      textField("Memo")};
    f << numbered("Tanka", 0, 9, FieldType::Currency) << numbered("Ritu", 0, 9, FieldType::Currency)
      << numbered("Arari", 0, 9, FieldType::Currency) << numbered("ArariRitu", 0, 9, FieldType::Currency)
      << numbered("Kakari", 0, 9, FieldType::Currency) << numbered("RituKubun", 0, 4, FieldType::Integer);
    f << field(QStringLiteral("CompRituNo"), FieldType::Integer) << field(QStringLiteral("CompKakariNo"), FieldType::Integer)
      << field(QStringLiteral("CompAdd"), FieldType::Integer) << field(QStringLiteral("FolderNo"), FieldType::Integer)
      << textField("CallNo") << textField("DirectCode");
    return f;
}

void MakeBuzaiDB(const QString &path)
{
    ErrorFlow flow;
    flow.step([&] {
        BuzaiDB.Close();
        BuzaiDB = Database::Create(path, {TableDef{BuzaiTable, BuzaiFields()}});
    });
}

void OpenBuzaiDB(const QString &path)
{
    BuzaiDB.Close();
    try {
        BuzaiDB = Database::Open(path, Database::Mode::Exclusive);
        if (!BuzaiDB.hasTable(BuzaiTable))
            throw VbError(DaoErr::NotOurDatabase);
        // A table of an older layout is upgraded right after the opening, which writes to
        // every row: a damaged file must reach the repair tool as it is, not half upgraded, so
        // every page is read first. A current table is written only by the user's edits; its
        // opening reads just what shows a file cut short or overwritten at its start, at a cost
        // that does not grow with the master (the engine reports a damaged page it meets later).
        const QList<FieldDef> fields = currentFields();
        const QList<FieldDef> wanted = BuzaiFields();
        const bool upgrading = !std::all_of(wanted.begin(), wanted.end(),
                                            [&](const FieldDef &f) { return hasField(fields, f.name); });
        if (!BuzaiDB.IntegrityCheck(upgrading ? Database::Check::Quick : Database::Check::Surface).isEmpty())
            throw VbError(DaoErr::Corrupt);
    } catch (const VbError &e) {
        BuzaiDB.Close();
        switch (e.number()) {
        case DaoErr::NotOurDatabase:
            throw VbError(e.number(), QStringLiteral("DAO"),
                          QStringLiteral("%1\rこのファイルは部材マスタではないため開けません。").arg(path));
        case DaoErr::Corrupt:
            throw VbError(VbErr::DamagedMaterialMaster, QStringLiteral("DAO"), path);
        default:
            throw;
        }
    }
}

void ReadOpenedBuzaiDB(const std::function<void()> &read)
{
    try {
        read();
    } catch (const VbError &e) {
        if (e.number() != DaoErr::Corrupt)
            throw;
        throw VbError(VbErr::DamagedMaterialMaster, QStringLiteral("DAO"), BuzaiDB.path());
    }
}

ArariRounding ArariRoundingFromSettings()
{
    constexpr int ArariRituColumn = 12;
    return {Kankyo.ColKeta[ArariRituColumn], Jisya.HasuuMarume};
}

void VerUpBuzaiTable()
{
    VerUpBuzaiTable(ArariRoundingFromSettings());
}

void VerUpBuzaiTable(const ArariRounding &rounding)
{
    if (!BuzaiDB.isOpen() || currentFields().isEmpty())
        return;
    if (appendMissing({textField("DataCode")}))
        VerUpDataCode();

    // Profit fields, unless the table has them already (also under their later names).
    QList<FieldDef> profit;
    for (const char *name : {"Arari", "ArariRitu"}) {
        const QString plain = QString::fromLatin1(name);
        if (!hasField(currentFields(), plain + u'0'))
            profit << field(plain, FieldType::Currency);
    }
    if (appendMissing(profit))
        VerUpArari(rounding);

    if (appendMissing({textField("Memo")}))
        VerUpMemo();

    const QList<FieldDef> priceSets = numbered("Tanka", 1, 9, FieldType::Currency) + numbered("Ritu", 1, 9, FieldType::Currency)
                                      + numbered("Arari", 1, 9, FieldType::Currency)
                                      + numbered("ArariRitu", 1, 9, FieldType::Currency)
                                      + numbered("Kakari", 0, 9, FieldType::Currency)
                                      + numbered("RituKubun", 0, 4, FieldType::Integer);
    const bool pricesAppended = appendMissing(priceSets);
    const bool renamed = renameOld({{QStringLiteral("Tanka"), QStringLiteral("Tanka0")},
                                    {QStringLiteral("Ritu"), QStringLiteral("Ritu0")},
                                    {QStringLiteral("Arari"), QStringLiteral("Arari0")},
                                    {QStringLiteral("ArariRitu"), QStringLiteral("ArariRitu0")}});
    if (pricesAppended || renamed)
        VerUpTanka();

    if (appendMissing({field(QStringLiteral("CompRituNo"), FieldType::Integer),
                       field(QStringLiteral("CompKakariNo"), FieldType::Integer),
                       field(QStringLiteral("CompAdd"), FieldType::Integer),
                       field(QStringLiteral("FolderNo"), FieldType::Integer), textField("CallNo")}))
        VerUpComp();

    if (appendMissing({textField("DirectCode")}))
        VerUpDirectCode();
}

void VerUpDataCode()
{
    migrateRows([](RowMigration &row) { row.fill(QStringLiteral("DataCode"), FieldValue(QString())); });
}

void VerUpArari(const ArariRounding &rounding)
{
    migrateRows([&](RowMigration &row) {
        // Read before any assignment; a Null price or cost counts as 0.
        bool material = false;
        Currency tanka;
        row.run([&] { material = row.value("Kubun") == FieldValue(BuzaiKubun::Buzai); });
        row.run([&] { tanka = currencyOrZero(row.value("Tanka")); });
        row.set("Arari", [&] { return material ? FieldValue(tanka - currencyOrZero(row.value("Genka"))) : FieldValue(Currency()); });
        row.set("ArariRitu", [&] {
            if (!material || tanka.isZero())
                return FieldValue(Currency());
            const double ratio = 100.0 * (currencyOrZero(row.value("Arari")).toDouble() / tanka.toDouble());
            return FieldValue(Marume(Currency::fromDouble(ratio), Currency(-rounding.decimals), rounding.mode));
        });
    });
}

void VerUpMemo()
{
    migrateRows([](RowMigration &row) { row.fill(QStringLiteral("Memo"), FieldValue(QString())); });
}

void VerUpTanka()
{
    migrateRows([](RowMigration &row) {
        for (const char *stem : {"Tanka", "Ritu", "Arari", "ArariRitu"}) {
            for (int set = 1; set <= 9; ++set)
                row.fill(QString::fromLatin1(stem) + QString::number(set), FieldValue(Currency()));
        }
        for (const char *name : {"Tanka0", "Ritu0", "Arari0", "ArariRitu0", "KeisanKbn", "Kubun"})
            row.set(name, [&] { return NullToNum(row.value(name)); });
        for (int i = 0; i <= 9; ++i)
            row.fill(QStringLiteral("Kakari%1").arg(i), FieldValue(Currency()));
        for (int i = 0; i <= 4; ++i)
            row.fill(QStringLiteral("RituKubun%1").arg(i), FieldValue(-1));
        for (const char *name : {"Name", "Kikaku", "Tani", "Bikou", "Memo", "DataCode"})
            row.set(name, [&] { return textOrEmpty(row.value(name)); });
    });
}

void VerUpComp()
{
    migrateRows([](RowMigration &row) {
        row.set("KanrenKbn", [&] { return row.value("Kubun"); });
        for (const char *name : {"CompRituNo", "CompKakariNo", "CompAdd"})
            row.fill(QString::fromLatin1(name), FieldValue(0));
        row.fill(QStringLiteral("FolderNo"),
                 [&] { return FieldValue(folderNoOfDataCode(textOrEmpty(row.value("DataCode")).toString())); });
        row.fill(QStringLiteral("CallNo"), FieldValue(QString()));
    });
}

void VerUpDirectCode()
{
    migrateRows([](RowMigration &row) { row.fill(QStringLiteral("DirectCode"), FieldValue(QString())); });
}

namespace {
// What a new row gets, field by field; the key fields are filled in per row.
enum class NewValue : uint8_t { AutoNo, Code, Kubun, OyaNo, KanrenKbn, Text, Money, Number };
struct NewField {
    QString name;
    NewValue value;
};

const std::vector<NewField> &newRowFields()
{
    static const std::vector<NewField> fields = [] {
        std::vector<NewField> f;
        const auto add = [&f](const QString &name, NewValue value) { f.push_back({name, value}); };
        add(QStringLiteral("AutoNo"), NewValue::AutoNo);
        add(QStringLiteral("Code"), NewValue::Code);
        add(QStringLiteral("Kubun"), NewValue::Kubun);
        add(QStringLiteral("OyaNo"), NewValue::OyaNo);
        for (const char *name : {"DirectCode", "Name", "Kikaku", "Tani"})
            add(QString::fromLatin1(name), NewValue::Text);
        add(QStringLiteral("Kijun"), NewValue::Number);
        add(QStringLiteral("Genka"), NewValue::Money);
        for (int i = 0; i <= 9; ++i) {
            for (const char *stem : {"Tanka", "Ritu", "Arari", "ArariRitu", "Kakari"})
                add(QString::fromLatin1(stem) + QString::number(i), NewValue::Money);
        }
        for (int i = 0; i <= 4; ++i)
            add(QStringLiteral("RituKubun%1").arg(i), NewValue::Number);
        add(QStringLiteral("KeisanKbn"), NewValue::Number);
        add(QStringLiteral("KanrenKbn"), NewValue::KanrenKbn);
        for (const char *name : {"Bikou", "Memo", "DataCode"})
            add(QString::fromLatin1(name), NewValue::Text);
        for (const char *name : {"CompRituNo", "CompKakariNo", "CompAdd", "FolderNo"})
            add(QString::fromLatin1(name), NewValue::Number);
        add(QStringLiteral("CallNo"), NewValue::Text);
        return f;
    }();
    return fields;
}

// Where each of those fields sits in a row of the set (-1: the table lacks it): an import adds
// many rows through one set.
const std::vector<int> &newRowPlaces(const Recordset &rs)
{
    static thread_local FieldPlaces places = [] {
        QStringList names;
        for (const NewField &f : newRowFields())
            names << f.name;
        return FieldPlaces(names);
    }();
    return places.of(rs);
}
}

void SetNewBuzai(Recordset &rs, int32_t code, double parent, int16_t kind)
{
    const std::vector<NewField> &fields = newRowFields();
    const std::vector<int> &places = newRowPlaces(rs);
    const FieldValue empty{QString()};
    const FieldValue zero{Currency()};
    for (size_t k = 0; k < fields.size(); ++k) {
        if (places[k] < 0)
            continue;
        try {
            switch (fields[k].value) {
            case NewValue::AutoNo: rs.setField(places[k], MakeAutoNo()); break;
            case NewValue::Code: rs.setField(places[k], code); break;
            case NewValue::Kubun:
            case NewValue::KanrenKbn: rs.setField(places[k], kind); break;
            case NewValue::OyaNo: rs.setField(places[k], parent); break;
            case NewValue::Text: rs.setField(places[k], empty); break;
            case NewValue::Money: rs.setField(places[k], zero); break;
            case NewValue::Number: rs.setField(places[k], 0); break;
            }
        } catch (const VbError &) {
            // Every error is skipped: the row keeps what it had in that field.
        }
    }
}

int16_t GetColIndex(const BuzaiColOrderTable &order, int16_t n)
{
    // Running numbers start at 1: 0 marks the columns the material grid does not have.
    if (n < 0)
        return NoLogicalColumn;
    for (int16_t i = 0; i < int16_t(order.size()); ++i) {
        if (std::abs(order[i]) == n + 1)
            return i;
    }
    return NoLogicalColumn;
}

int16_t GetColPos(const BuzaiColOrderTable &order, int16_t logicalColumn)
{
    if (logicalColumn < 0 || logicalColumn >= int16_t(order.size()))
        throw VbError(9);
    return int16_t(std::abs(order[logicalColumn]) + 13);
}

int16_t GetColIndexOfGrid(const BuzaiColOrderTable &order, int16_t gridColumn)
{
    return GetColIndex(order, int16_t(gridColumn - 14));
}

int16_t GetColPos(int16_t logicalColumn)
{
    return GetColPos(Kankyo.BuzaiColOrder, logicalColumn);
}

int16_t GetColIndexOfGrid(int16_t gridColumn)
{
    return GetColIndexOfGrid(Kankyo.BuzaiColOrder, gridColumn);
}
