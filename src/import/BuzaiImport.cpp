#include "import/BuzaiImport.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "core/shared/WholeAttempt.h"
#include "import/ImportHooks.h"
#include "import/ImportText.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/FieldPlaces.h"
#include "platform/ResStrings.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"

#include <QSet>

namespace {
BuzaiImportRun *currentRun = nullptr;

const QString ListQuery = QStringLiteral("SELECT * FROM Buzai WHERE OyaNo = ? AND Kubun = ?");
const QString FolderRowsQuery = QStringLiteral("SELECT * FROM Buzai WHERE Kubun >= 1 AND Kubun <= 4");
const QString NoRowsQuery = QStringLiteral("SELECT * FROM Buzai WHERE Kubun = 999");

// Past this many folder lists a run reads the whole table once instead of one list at a time:
// each list query scans the table (it has no index), so a long import would scan it per folder.
constexpr int ListsBeforeWholeTable = 16;

// The code of a key: the key less its two-character prefix.
QString codeOf(const QString &key) { return key.mid(2); }

// Runs a core call inside the active run, or as a transaction with a run of its own when none
// is active. A failure inside the active run is kept there for the reader.
template <class Body>
int16_t withinRun(Body &&body)
{
    BuzaiImportRun *const active = BuzaiImportRun::current();
    try {
        if (active) {
            body(*active);
        } else {
            InTransaction(BuzaiDB, [&] {
                BuzaiImportRun own;
                body(own);
            });
        }
        return 0;
    } catch (...) {
        const VbError error = currentVbError();
        if (active)
            active->noteFailure(error);
        return -1;
    }
}

// A set left in add or edit mode by a failure takes no further rows.
struct CancelOnThrow {
    Recordset &rs;
    ~CancelOnThrow()
    {
        if (rs.editMode() != Recordset::EditMode::None)
            TidyUp([&] { rs.CancelUpdate(); });
    }
};

// Name of a new level-2 folder of the CAD parts list: the category of its two-digit class.
QString cadClassName(const QString &classKey)
{
    const QString c = classKey.right(2);
    bool number = false;
    const double n = c.trimmed().toDouble(&number);
    if (!number)
        throw VbError(13);
    if (n > 20)
        return c;
    const int entry = 1500 + CInt(n);
    if (!HasResString(entry))
        throw VbError(326);
    return LoadResString(entry);
}

QString newFolderName(ImportKind kind, int16_t level, const ImportKeys &keys, const QString &folderName)
{
    switch (kind) {
    case ImportKind::KeizaiTanka:
        return level == 1 ? QStringLiteral("経済調査会　資材単価ﾃﾞｰﾀ") : level == 2 ? folderName : QString();
    case ImportKind::KeizaiSekou:
        return level == 1 ? QStringLiteral("経済調査会　施工単価ﾃﾞｰﾀ") : folderName;
    case ImportKind::Cad:
        return level == 1 ? QStringLiteral("ロックデザインＣＡＤデータ") : cadClassName(keys[1]);
    default:
        return codeOf(keys[size_t(level - 1)]);
    }
}

QString priceSetDigit() { return Trim(Kankyo.TankaSet[0]); }

// The fields the core writes, by place: an import stores every row of a run through the same few
// sets. The price fields are those of the price set in use.
enum ItemField { AutoNo, Name, Kikaku, Tani, Genka, Memo, DataCode, DirectCode, FolderNo, Tanka, Arari, ArariRitu, Ritu };

FieldPlaces &itemFields()
{
    static thread_local FieldPlaces places;
    static thread_local QString placesSetting;   // the price-set setting the names were made for
    if (places.names().isEmpty() || Kankyo.TankaSet[0] != placesSetting) {
        placesSetting = Kankyo.TankaSet[0];
        const QString digit = priceSetDigit();
        places.setNames({QStringLiteral("AutoNo"), QStringLiteral("Name"), QStringLiteral("Kikaku"), QStringLiteral("Tani"),
                         QStringLiteral("Genka"), QStringLiteral("Memo"), QStringLiteral("DataCode"),
                         QStringLiteral("DirectCode"), QStringLiteral("FolderNo"), QStringLiteral("Tanka") + digit,
                         QStringLiteral("Arari") + digit, QStringLiteral("ArariRitu") + digit, QStringLiteral("Ritu") + digit});
    }
    return places;
}

// The row being added or edited in a set, its fields reached by place. A field the set lacks
// fails as it does by name.
class ItemRow {
public:
    explicit ItemRow(Recordset &rs) : m_rs(rs), m_fields(itemFields()), m_places(m_fields.of(rs)) {}
    void set(ItemField field, const FieldValue &value)
    {
        const int place = m_places[size_t(field)];
        if (place < 0)
            m_rs.setField(m_fields.names()[field], value);
        else
            m_rs.setField(place, value);
    }
    FieldValue get(ItemField field) const
    {
        const int place = m_places[size_t(field)];
        return place < 0 ? m_rs.field(m_fields.names()[field]) : m_rs.field(place);
    }

private:
    Recordset &m_rs;
    FieldPlaces &m_fields;
    const std::vector<int> &m_places;
};
}

// ---- The run ------------------------------------------------------------------------------------

BuzaiImportRun::BuzaiImportRun() : m_db(BuzaiDB), m_outer(currentRun)
{
    currentRun = this;
}

BuzaiImportRun::~BuzaiImportRun()
{
    currentRun = m_outer;
}

BuzaiImportRun *BuzaiImportRun::current() { return currentRun; }

BuzaiImportRun::List &BuzaiImportRun::list(double parent, int16_t level)
{
    const ListKey key{parent, level};
    if (auto found = m_lists.find(key); found != m_lists.end())
        return *found;
    if (!m_wholeTable && ++m_listsRead > ListsBeforeWholeTable)
        readWholeTable();
    if (auto found = m_lists.find(key); found != m_lists.end())
        return *found;
    List &made = m_lists[key];
    if (!m_wholeTable)
        readList(parent, level, made);
    return made;
}

void BuzaiImportRun::readList(double parent, int16_t level, List &into)
{
    m_sets.push_back(std::make_unique<Recordset>(m_db.OpenRecordset(ListQuery, {parent, level})));
    Recordset &rs = *m_sets.back();
    const int dataCode = rs.fieldIndex("DataCode");
    const int autoNo = rs.fieldIndex("AutoNo");
    for (; !rs.Eof(); rs.MoveNext()) {
        ++into.count;
        const QString key = rs.field(dataCode).isNull() ? QString() : rs.field(dataCode).toString();
        if (!into.firstByKey.contains(key))
            into.firstByKey.insert(key, Row{rs.field(autoNo).toDouble(), rs.Bookmark(), &rs});
    }
}

void BuzaiImportRun::readWholeTable()
{
    m_wholeTable = true;
    // Lists read one by one stay as they are (rows added to them since included).
    QSet<ListKey> known;
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it)
        known.insert(it.key());
    m_sets.push_back(std::make_unique<Recordset>(m_db.OpenRecordset(FolderRowsQuery)));
    Recordset &rs = *m_sets.back();
    const int dataCode = rs.fieldIndex("DataCode");
    const int autoNo = rs.fieldIndex("AutoNo");
    const int oyaNo = rs.fieldIndex("OyaNo");
    const int kubun = rs.fieldIndex("Kubun");
    for (; !rs.Eof(); rs.MoveNext()) {
        const ListKey key{rs.field(oyaNo).toDouble(), int16_t(rs.field(kubun).toInt())};
        if (known.contains(key))
            continue;
        List &into = m_lists[key];
        ++into.count;
        const QString code = rs.field(dataCode).isNull() ? QString() : rs.field(dataCode).toString();
        if (!into.firstByKey.contains(code))
            into.firstByKey.insert(code, Row{rs.field(autoNo).toDouble(), rs.Bookmark(), &rs});
    }
}

Recordset &BuzaiImportRun::adder()
{
    if (!m_adder) {
        m_sets.push_back(std::make_unique<Recordset>(m_db.OpenRecordset(NoRowsQuery)));
        m_adder = m_sets.back().get();
    }
    return *m_adder;
}

// ---- The core -----------------------------------------------------------------------------------

void SetBuzaiData(Recordset &rs, const QString &name, const QString &kikaku, Currency price, Currency cost,
                  const QString &unit, const QString &memo)
{
    ItemRow row(rs);
    row.set(Name, name);
    row.set(Kikaku, kikaku);
    row.set(Tanka, price);
    row.set(Tani, unit);
    row.set(Genka, cost);
    const Currency arari = price - cost;
    row.set(Arari, arari);
    // The quotients are doubles; they become Currency before they are rounded.
    const Currency arariRitu = price.isZero()
        ? Currency()
        : Marume(CCur((arari * Currency(100)) / price), Currency(-Kankyo.ColKeta[12]), Jisya.HasuuMarume);
    row.set(ArariRitu, arariRitu);
    const Currency ritu = cost.isZero()
        ? Currency()
        : Marume(CCur((price * Currency(100)) / cost - 100), Currency(-Kankyo.ColKeta[8]), Jisya.HasuuMarume);
    row.set(Ritu, ritu);
    row.set(Memo, memo);
}

int16_t AddBuzaiData(const ImportKeys &keys, const QString &name, const QString &kikaku, Currency price,
                     const QString &unit, const QString &folderName, Currency cost, const QString &memo,
                     ImportKind kind, double parent)
{
    return withinRun([&](BuzaiImportRun &run) {
        double parentNo = 0;
        for (int16_t level = 1; level <= 4; ++level) {
            if ((kind == ImportKind::KeizaiSekou || kind == ImportKind::Cad) && level == 3)
                level = 4;
            if (kind == ImportKind::Matusita) {
                parentNo = parent;
                level = 4;
            }
            if (kind != ImportKind::Cad)
                callImportHook(ImportHooks::LetEventsThrough);
            BuzaiImportRun::List &list = run.list(parentNo, level);
            const QString &key = keys[size_t(level - 1)];
            const auto found = list.firstByKey.constFind(key);
            if (found == list.firstByKey.cend()) {
                Recordset &rs = run.adder();
                CancelOnThrow guard{rs};
                rs.AddNew();
                SetNewBuzai(rs, list.count + 1, parentNo, level);
                ItemRow row(rs);
                row.set(DataCode, key);
                row.set(DirectCode, codeOf(key));
                if (level < 4)
                    row.set(FolderNo, int16_t(int(kind) + 1));
                if (level > 1)
                    row.set(Memo, codeOf(key));
                if (level == 4)
                    SetBuzaiData(rs, name, kikaku, price, cost, unit, kind == ImportKind::Matusita ? QString() : memo);
                else
                    row.set(Name, newFolderName(kind, level, keys, folderName));
                const double autoNo = row.get(AutoNo).toDouble();
                rs.Update();
                ++list.count;
                list.firstByKey.insert(key, BuzaiImportRun::Row{autoNo, rs.LastModified(), &rs});
                parentNo = autoNo;
                continue;
            }
            if (level == 4 && kind != ImportKind::Cad) {
                Recordset &rs = *found->set;
                CancelOnThrow guard{rs};
                rs.setBookmark(found->bookmark);
                rs.Edit();
                // An empty unit leaves the one a found 松下電工 item has (it may have been typed).
                const QString newUnit = kind == ImportKind::Matusita && unit.isEmpty() ? rs.field("Tani").toString() : unit;
                SetBuzaiData(rs, name, kikaku, price, cost, newUnit, kind == ImportKind::Matusita ? QString() : memo);
                rs.Update();
            }
            parentNo = found->autoNo;
        }
    });
}

int16_t SetKamokuName(const ImportKeys &keys, const QString &name, int16_t level)
{
    // A class without a name in the file tells nothing about the folder: the name it has (typed
    // or from an earlier import) is worth more than a blank one, so the row is left whole.
    if (IsBlankText(name))
        return 0;
    return withinRun([&](BuzaiImportRun &run) {
        double parentNo = 0;
        for (int16_t i = 1; i <= level; ++i) {
            callImportHook(ImportHooks::LetEventsThrough);
            BuzaiImportRun::List &list = run.list(parentNo, i);
            const QString &key = keys[size_t(i - 1)];
            const auto found = list.firstByKey.constFind(key);
            if (found == list.firstByKey.cend())
                return;
            if (i == level) {
                Recordset &rs = *found->set;
                CancelOnThrow guard{rs};
                rs.setBookmark(found->bookmark);
                rs.Edit();
                rs.setField("Memo", codeOf(key));
                rs.setField("DirectCode", codeOf(key));
                rs.setField("Name", name);
                rs.setField("FolderNo", int16_t(key.startsWith(u'C') ? 3 : 4));
                rs.Update();
            }
            parentNo = found->autoNo;
        }
    });
}

int16_t AddDenkiData(const DenkiRecord &record)
{
    return withinRun([&](BuzaiImportRun &run) {
        double parentNo = 0;
        for (int16_t k = 1; k <= 4; ++k) {
            callImportHook(ImportHooks::LetEventsThrough);
            BuzaiImportRun::List &list = run.list(parentNo, k);
            const QString &key = record.keys[size_t(k - 1)];
            const auto found = list.firstByKey.constFind(key);
            if (found != list.firstByKey.cend()) {
                parentNo = found->autoNo;
                continue;
            }
            Recordset &rs = run.adder();
            CancelOnThrow guard{rs};
            rs.AddNew();
            SetNewBuzai(rs, list.count + 1, parentNo, k);
            rs.setField("DirectCode", codeOf(key));
            rs.setField("DataCode", key);
            if (k == 4) {
                rs.setField("Name", record.name);
                rs.setField("Kikaku", record.kikaku);
                rs.setField("Tani", record.unit);
                for (int i = 0; i <= 9; ++i) {
                    const Currency price = record.prices[size_t(i)];
                    rs.setField(QStringLiteral("Tanka%1").arg(i), price);
                    rs.setField(QStringLiteral("Arari%1").arg(i), price);
                    rs.setField(QStringLiteral("ArariRitu%1").arg(i), price.isZero() ? Currency() : Currency(100));
                }
                rs.setField("Bikou", record.bikou);
                rs.setField("Kakari0", record.labour[0]);
                rs.setField("Kakari1", record.labour[1]);
                for (int i = 0; i <= 4; ++i)
                    rs.setField(QStringLiteral("RituKubun%1").arg(i), int16_t(-1));
            } else {
                rs.setField("Name", record.names[size_t(k - 1)]);
                rs.setField("FolderNo", int16_t(int(ImportKind::Denki) + 1));
            }
            const double autoNo = rs.field("AutoNo").toDouble();
            rs.Update();
            ++list.count;
            list.firstByKey.insert(key, BuzaiImportRun::Row{autoNo, rs.LastModified(), &rs});
            parentNo = autoNo;
        }
    });
}
