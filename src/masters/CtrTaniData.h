#pragma once
// The unit master behind every unit picker: the database Tani.tarx with its table Tani
// (AutoNo, Ai = use order, TaniName), created when missing, and the operations the unit
// window and the pickers use. Each picker keeps its own current set of units; all pickers of
// the program share one connection to the file, which no other program can open meanwhile.
#include "platform/Dao.h"

#include <QStringList>
#include <cstdint>
#include <optional>

class VbError;

// One unit as a pad button shows it: the key it keeps for a pick and the name it shows.
struct TaniEntry {
    std::optional<double> autoNo;   // none when the stored unit has no key
    QString name;
};

class CtrTaniData {
public:
    static inline const QString FileName = QStringLiteral("Tani.tarx");
    static inline const QString Table = QStringLiteral("Tani");

    // The fields of a new table, in their order.
    static QList<FieldDef> TaniFields();

    // Whether a damaged unit master is told when Setdb refuses it: a host window opening its
    // picker has no units to show yet, so the user hears of it where units are to be shown.
    enum class Damage : uint8_t { Told, Quiet };
    // Creates folder + "Tani.tarx" when it does not exist, then opens it for exclusive use.
    // folder ends in "/". Errors go to the reporter; a file without the table Tani is no unit
    // master (3343); a damaged file is refused untouched (VbErr::DamagedUnitMaster, told or not
    // as `damage` says). When the opening fails the picker stays without a database, and its
    // set stays empty.
    void Setdb(const QString &folder, Damage damage = Damage::Told);
    bool isOpen() const { return m_db.isOpen(); }
    Database database() const { return m_db; }

    // Reopens the current set: order 0 by use (Ai, then AutoNo), 1 by input (AutoNo),
    // 2 by name, any other value in no particular order. Without a database (its opening was
    // refused) the set stays empty.
    void OpenTaniSet(int16_t sortNo);
    // Units in the current set; 0 without a database.
    int UnitCount() const;
    // The current set (the unit window binds its grid to it).
    Recordset &currentSet() { return m_set; }

    // 1-based place in the current set of the first unit named exactly so (same characters,
    // same case); 0 when there is none. Errors go to the reporter and give 0.
    int16_t CheckList(const QString &name);
    // Renames the unit with that AutoNo; nothing when there is none.
    void Update(double autoNo, const QString &name);
    // Adds a unit with a new AutoNo, Ai 0 and the name to the current set.
    void Insert(const QString &name);
    // Moves the current set to the unit with that AutoNo and deletes it; false when there is
    // no such unit.
    bool deltani(double autoNo);
    // Renumbers Ai to 1 .. N in the order of Ai, then AutoNo, as one attempt (RunWholeAttempt):
    // errors go to the reporter; leaving part-way, or any answer but 再試行 to a failure that
    // ended the transaction, keeps the old numbers.
    void TaniClose();
    // A click on a unit button: the unit becomes the most recently used (smallest Ai less 1).
    // The clicked unit is the first of the current set with the button's AutoNo; a button
    // without one names the unit exactly (same characters, same case), so a pick never
    // promotes another unit. Nothing changes when there is no such unit. Errors go to the
    // reporter.
    void Pick(double autoNo);
    void Pick(const QString &name);

    // Pages of the pad: (units − 1) \ (rows × 5) + 1; an empty set has one page.
    static int PageCount(int unitCount, int16_t maxRow);
    // The units on a page (from 1) of the current set.
    QList<TaniEntry> PageEntries(int page, int16_t maxRow);
    // Height in twips of a pad with that many button rows.
    static int16_t TaniHeight(int16_t rowCount);

private:
    static QString orderClause(int16_t sortNo);
    static Database openUnitMaster(const QString &path);
    // The reporter of a quiet opening: a damaged master leaves Setdb without a box.
    static int16_t quietAboutDamage(const VbError &error);
    void promote(const Recordset::Criterion &unit);
    Database m_db;
    Recordset m_set;
};
