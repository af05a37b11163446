#include "masters/CtrTaniData.h"

#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "platform/VbError.h"

#include <QFileInfo>

namespace {

Recordset::Criterion autoNoIs(double autoNo)
{
    return [autoNo](const Recordset &rs) { return rs.field("AutoNo").toDouble() == autoNo; };
}

} // namespace

QList<FieldDef> CtrTaniData::TaniFields()
{
    return {{QStringLiteral("AutoNo"), FieldType::Double, 0},
            {QStringLiteral("Ai"), FieldType::Double, 0},
            {QStringLiteral("TaniName"), FieldType::Text, 0}};
}

void CtrTaniData::Setdb(const QString &folder)
{
    const QString path = folder + FileName;
    if (!QFileInfo::exists(path)) {
        ErrorFlow flow;
        flow.step([&] { Database::Create(path, {TableDef{Table, TaniFields()}}); });
    }
    m_set.Close();
    m_db = Database::Open(path, Database::Mode::Exclusive);
}

QString CtrTaniData::orderClause(int16_t sortNo)
{
    switch (sortNo) {
    case 0: return QStringLiteral(" ORDER BY [Ai] ASC , [AutoNo] ASC;");
    case 1: return QStringLiteral(" ORDER BY [AutoNo] ASC ;");
    case 2: return QStringLiteral(" ORDER BY [TaniName] ASC ;");
    default: return {};
    }
}

void CtrTaniData::OpenTaniSet(int16_t sortNo)
{
    m_set = m_db.OpenRecordset(QStringLiteral("SELECT * FROM Tani") + orderClause(sortNo));
}

int16_t CtrTaniData::CheckList(const QString &name)
{
    int16_t place = 0;
    ErrorFlow flow;
    flow.step([&] {
        Recordset walk = m_set.Clone();
        for (int i = 0; i < walk.RecordCount(); ++i) {
            walk.setAbsolutePosition(i);
            const FieldValue v = walk.field("TaniName");
            if (!v.isNull() && v.toString() == name) {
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
    m_set.FindFirst(autoNoIs(autoNo));
    if (m_set.NoMatch())
        return false;
    m_set.Delete();
    return true;
}

void CtrTaniData::TaniClose()
{
    Recordset all = m_db.OpenRecordset(QStringLiteral("SELECT * FROM Tani") + orderClause(0));
    m_db.BeginTrans();
    try {
        double ai = 0;
        for (int i = 0; i < all.RecordCount(); ++i) {
            all.setAbsolutePosition(i);
            all.Edit();
            all.setField("Ai", ++ai);
            all.Update();
        }
        m_db.CommitTrans();
    } catch (...) {
        m_db.Rollback();
        throw;
    }
}

void CtrTaniData::Pick(const QString &name)
{
    const FieldValue smallest = m_db.Scalar(QStringLiteral("SELECT MIN(Ai) FROM Tani"));
    const double key = smallest.isNull() ? 0.0 : smallest.toDouble() - 1.0;
    Recordset walk = m_set.Clone();
    walk.FindFirst([&](const Recordset &rs) {
        return rs.field("TaniName").toString().compare(name, Qt::CaseInsensitive) == 0;
    });
    if (walk.NoMatch())
        return;
    walk.Edit();
    walk.setField("Ai", key);
    walk.Update();
}

int CtrTaniData::PageCount(int unitCount, int16_t maxRow)
{
    const int pageSize = maxRow * 5;
    if (pageSize <= 0)
        return 1;
    return (unitCount - 1) / pageSize + 1;
}

QStringList CtrTaniData::PageUnits(int page, int16_t maxRow)
{
    QStringList names;
    const int pageSize = maxRow * 5;
    if (pageSize <= 0 || page < 1)
        return names;
    Recordset walk = m_set.Clone();
    const int first = (page - 1) * pageSize;
    for (int i = first; i < first + pageSize && i < walk.RecordCount(); ++i) {
        walk.setAbsolutePosition(i);
        const FieldValue v = walk.field("TaniName");
        names << (v.isNull() ? QString() : v.toString());
    }
    return names;
}

int16_t CtrTaniData::TaniHeight(int16_t rowCount)
{
    const int height = rowCount * 300 + 120;
    if (height > 32767 || height < -32768)
        throw VbError(VbErr::Overflow);
    return int16_t(height);
}
