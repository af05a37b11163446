/*
 * Keeps the unit master. Setdb creates the file when it is missing and opens it exclusively,
 * refusing a file without the table or one that fails a quick integrity check. OpenTaniSet opens
 * the current set, which lookups, paging and picks walk through clones. A pick moves a unit's Ai
 * below the smallest, and TaniClose renumbers Ai 1..N in one whole attempt. Errors go through
 * ErrorFlow to a reporter.
 */
#include "masters/CtrTaniData.h"

#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "core/shared/WholeAttempt.h"
#include "platform/VbError.h"

#include <QFileInfo>

namespace {

Recordset::Criterion autoNoIs(double autoNo)
{
    return [autoNo](const Recordset &rs) {
        const FieldValue v = rs.field("AutoNo");
        return !v.isNull() && v.toDouble() == autoNo;
    };
}

// The key of a unit as a number; none when the stored value is no number (a button without
// a key picks its unit by name).
std::optional<double> keyOf(const FieldValue &v)
{
    // Only numeric kinds give a key; text, null or any other kind gives none.
    switch (v.kind()) {
    case FieldValue::Kind::Integer:
    case FieldValue::Kind::Double:
    case FieldValue::Kind::Currency: return v.toDouble();
    default: return std::nullopt;
    }
}

// Same characters, same case: "ｍ３" and "Ｍ３" are two units.
bool hasName(const Recordset &rs, const QString &name)
{
    const FieldValue v = rs.field("TaniName");
    return !v.isNull() && v.toString() == name;
}

} // namespace

QList<FieldDef> CtrTaniData::TaniFields()
{
    return {{QStringLiteral("AutoNo"), FieldType::Double, 0},
            {QStringLiteral("Ai"), FieldType::Double, 0},
            {QStringLiteral("TaniName"), FieldType::Text, 0}};
}

void CtrTaniData::Setdb(const QString &folder, Damage damage)
{
    const QString path = folder + FileName;
    m_set.Close();
    m_db.Close();
    // A quiet opening swaps the reporter so that only the damage error is kept from the user.
    ErrorFlow flow(damage == Damage::Told ? ErrorMsg : quietAboutDamage);
    if (!QFileInfo::exists(path))
        flow.step([&] { Database::Create(path, {TableDef{Table, TaniFields()}}); });
    flow.step([&] { m_db = openUnitMaster(path); });
}

Database CtrTaniData::openUnitMaster(const QString &path)
{
    try {
        Database db = Database::Open(path, Database::Mode::Exclusive);
        // A file without the table Tani is refused as NotOurDatabase before any integrity check
        // runs.
        if (!db.hasTable(Table))
            throw VbError(DaoErr::NotOurDatabase, QStringLiteral("DAO"), path);
        // A damaged file is refused now, once, rather than by every list and every unit
        // added later, each of which could write into the damage.
        if (!db.IntegrityCheck(Database::Check::Quick).isEmpty())
            throw VbError(DaoErr::Corrupt);
        return db;
    } catch (const VbError &e) {
        // Only Corrupt is turned into DamagedUnitMaster with the path; any other error passes on
        // as it was thrown.
        if (e.number() == DaoErr::Corrupt)
            throw VbError(VbErr::DamagedUnitMaster, QStringLiteral("DAO"), path);
        throw;
    }
}

int16_t CtrTaniData::quietAboutDamage(const VbError &error)
{
    // ExitPoint leaves Setdb's flow with no box; every other error is shown by ErrorMsg.
    return error.number() == VbErr::DamagedUnitMaster ? ErrAnswer::ExitPoint : ErrorMsg(error);
}

QString CtrTaniData::orderClause(int16_t sortNo)
{
    switch (sortNo) {
    // AutoNo breaks ties between equal Ai values.
    case 0: return QStringLiteral(" ORDER BY [Ai] ASC , [AutoNo] ASC;");
    case 1: return QStringLiteral(" ORDER BY [AutoNo] ASC ;");
    case 2: return QStringLiteral(" ORDER BY [TaniName] ASC ;");
    default: return {};
    }
}

void CtrTaniData::OpenTaniSet(int16_t sortNo)
{
    if (!m_db.isOpen()) {
        // An empty Recordset replaces the old set, so UnitCount gives 0.
        m_set = Recordset();
        return;
    }
    m_set = m_db.OpenRecordset(QStringLiteral("SELECT * FROM Tani") + orderClause(sortNo));
}

int CtrTaniData::UnitCount() const
{
    return m_set.isOpen() ? m_set.RecordCount() : 0;
}

int16_t CtrTaniData::CheckList(const QString &name)
{
    int16_t place = 0;
    ErrorFlow flow;
    flow.step([&] {
        // A clone walks the set so m_set keeps its current row. Example: the name on the third row
        // gives 3.
        Recordset walk = m_set.Clone();
        for (int i = 0; i < walk.RecordCount(); ++i) {
            walk.setAbsolutePosition(i);
            if (hasName(walk, name)) {
                place = int16_t(i + 1);
                return;
            }
        }
    });
    return place;
}

void CtrTaniData::Update(double autoNo, const QString &name)
{
    Recordset walk = m_set.Clone();
    walk.FindFirst(autoNoIs(autoNo));
    if (walk.NoMatch())
        return;
    walk.Edit();
    walk.setField("TaniName", name);
    walk.Update();
}

void CtrTaniData::Insert(const QString &name)
{
    m_set.AddNew();
    m_set.setField("AutoNo", MakeAutoNo());
    m_set.setField("Ai", 0.0);
    m_set.setField("TaniName", name);
    m_set.Update();
}

bool CtrTaniData::deltani(double autoNo)
{
    // Unlike Update, the search moves m_set itself, since Delete acts on its current row.
    m_set.FindFirst(autoNoIs(autoNo));
    if (m_set.NoMatch())
        return false;
    m_set.Delete();
    return true;
}

void CtrTaniData::TaniClose()
{
    if (!m_db.isOpen())
        return;   // its opening was refused and told: there are no units to renumber
    ErrorFlow flow;
    RunWholeAttempt(m_db, flow, [&](ErrorFlow &statements) {
        Recordset all;
        int count = 0;   // stays 0 when the units cannot be read and the user goes on
        statements.step([&] {
            all = m_db.OpenRecordset(QStringLiteral("SELECT * FROM Tani") + orderClause(0));
            count = all.RecordCount();
        });
        // Example: Ai values -2, 0, 5 in that order become 1, 2, 3. The loop stops once a step
        // ends the flow.
        for (int i = 0; statements.running() && i < count; ++i) {
            statements.step([&] {
                all.setAbsolutePosition(i);
                all.Edit();
                all.setField("Ai", double(i + 1));
                all.Update();
            });
        }
        // A step that failed between Edit and Update leaves the set in edit mode; cancelling drops
        // that pending change.
        TidyUp([&] {
            if (all.isOpen() && all.editMode() != Recordset::EditMode::None)
                all.CancelUpdate();
        });
        return statements.running();
    });
}

void CtrTaniData::Pick(double autoNo)
{
    promote(autoNoIs(autoNo));
}

void CtrTaniData::Pick(const QString &name)
{
    promote([&name](const Recordset &rs) { return hasName(rs, name); });
}

void CtrTaniData::promote(const Recordset::Criterion &unit)
{
    ErrorFlow flow;
    double key = 0;
    Recordset walk;
    if (flow.step([&] {
            // Example: a smallest Ai of 1 gives the picked unit 0, first in use order; an empty
            // table gives 0.
            const FieldValue smallest = m_db.Scalar(QStringLiteral("SELECT MIN(Ai) FROM Tani"));
            key = smallest.isNull() ? 0.0 : smallest.toDouble() - 1.0;
        })
        && flow.step([&] {
               walk = m_set.Clone();
               walk.FindFirst(unit);
           })) {
        flow.step([&] {
            // No matching unit leaves every Ai as it was.
            if (walk.isOpen() && !walk.NoMatch()) {
                walk.Edit();
                walk.setField("Ai", key);
                walk.Update();
            }
        });
    }
    TidyUp([&] {
        if (walk.isOpen() && walk.editMode() != Recordset::EditMode::None)
            walk.CancelUpdate();
    });
}

int CtrTaniData::PageCount(int unitCount, int16_t maxRow)
{
    const int pageSize = maxRow * 5;
    if (pageSize <= 0)
        return 1;
    // Example: 23 units with maxRow 2 give 22 / 10 + 1 = 3 pages. 0 units give -1 / 10 + 1 = 1, as
    // integer division truncates toward zero.
    return (unitCount - 1) / pageSize + 1;
}

QList<TaniEntry> CtrTaniData::PageEntries(int page, int16_t maxRow)
{
    QList<TaniEntry> entries;
    const int pageSize = maxRow * 5;
    if (pageSize <= 0 || page < 1)
        return entries;
    Recordset walk = m_set.Clone();
    // With ten units a page, page 3 starts at index 20; the loop also stops at the set's end.
    const int first = (page - 1) * pageSize;
    for (int i = first; i < first + pageSize && i < walk.RecordCount(); ++i) {
        walk.setAbsolutePosition(i);
        const FieldValue name = walk.field("TaniName");
        // A unit whose AutoNo is not numeric gets no key, so its button picks by name.
        entries.append({keyOf(walk.field("AutoNo")), name.isNull() ? QString() : name.toString()});
    }
    return entries;
}

int16_t CtrTaniData::TaniHeight(int16_t rowCount)
{
    const int height = rowCount * 300 + 120;
    // The height is checked as an int before narrowing. 5 rows give 1620, while 110 rows give
    // 33120 and raise Overflow.
    if (height > 32767 || height < -32768)
        throw VbError(VbErr::Overflow);
    return int16_t(height);
}
