#pragma once
// The import core: files one record of outside data into the material master's folder tree.
// Four import keys, one per level (大科目, 中科目, 小科目, 部材), each the kind's two-character
// prefix and the source's code, find the rows of an earlier import again, so a newer edition of
// the same data updates the items in place; a key not found makes its row.
//
// Every call works inside a BuzaiImportRun: the lists already read in the open transaction of
// BuzaiDB, kept for its length. A reader files a whole file as one attempt (RunWholeAttempt) with
// one run in it, so a failing import leaves the master as it was and an import run again starts
// from the master as it was, its lists read anew.
#include "platform/Currency.h"
#include "platform/Dao.h"
#include "platform/VbError.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

enum class ImportKind : int16_t {
    KeizaiTanka = 0,   // 経済調査会 名称付き単価
    KeizaiSekou = 1,   // 経済調査会 施工単価
    BukkaTanka = 2,    // 建設物価調査会 漢字名称付き
    Dos = 3,           // data of the DOS version
    Denki = 4,         // 全日出版社 電気
    Cad = 5,           // CAD parts list
    Matusita = 6,      // 松下電工
};

// keys[0] .. keys[3]: the keys of levels 1 to 4.
using ImportKeys = std::array<QString, 4>;

// The folder lists read in one attempt of an import, inside the transaction of BuzaiDB that its
// caller opened and commits or rolls back: they hold bookmarks of that transaction's rows, so
// they live no longer than it. The core's calls use the active run; only one is active at a time.
class BuzaiImportRun {
public:
    BuzaiImportRun();
    ~BuzaiImportRun();
    BuzaiImportRun(const BuzaiImportRun &) = delete;
    BuzaiImportRun &operator=(const BuzaiImportRun &) = delete;

    // A row of a folder's list: its key, and where to edit it.
    struct Row {
        double autoNo = 0;
        int64_t bookmark = 0;
        Recordset *set = nullptr;
    };
    struct List {
        int count = 0;
        QHash<QString, Row> firstByKey;
    };
    // The list "OyaNo = parent AND Kubun = level" (read once per run).
    List &list(double parent, int16_t level);
    // The set new rows are added through.
    Recordset &adder();

    static BuzaiImportRun *current();

    // The error that made the last core call of this run return -1.
    const std::optional<VbError> &lastFailure() const { return m_lastFailure; }
    void noteFailure(const VbError &error) { m_lastFailure = error; }

private:
    void readList(double parent, int16_t level, List &into);
    void readWholeTable();

    struct ListKey {
        double parent;
        int16_t level;
        bool operator==(const ListKey &) const = default;
    };
    friend size_t qHash(const ListKey &key, size_t seed) { return qHashMulti(seed, key.parent, key.level); }

    Database m_db;
    bool m_wholeTable = false;
    int m_listsRead = 0;
    QHash<ListKey, List> m_lists;
    std::vector<std::unique_ptr<Recordset>> m_sets;
    Recordset *m_adder = nullptr;
    BuzaiImportRun *m_outer = nullptr;
    std::optional<VbError> m_lastFailure;
};

// Files one record; 0, or -1 on any error (nothing is reported: the reader reports, and finds the
// error in the run's lastFailure). Outside a run the call is one transaction of its own. folderName
// names a new level-2 folder of kinds 0 and 1. Kind 6 files the item directly under parent.
int16_t AddBuzaiData(const ImportKeys &keys, const QString &name, const QString &kikaku, Currency price,
                     const QString &unit, const QString &folderName, Currency cost, const QString &memo,
                     ImportKind kind, double parent = 0);

// Writes the item fields into the current row of rs (in add or edit mode): name, spec, unit,
// cost, the price of the set in use with its gross profit and both rates, and the memo.
void SetBuzaiData(Recordset &rs, const QString &name, const QString &kikaku, Currency price, Currency cost,
                  const QString &unit, const QString &memo);

// Names the folder at the end of the chain keys[0..level-1]; a chain that leads nowhere, or a
// blank name (half- or full-width blanks, TAB), changes nothing. 0, or -1 on any error.
int16_t SetKamokuName(const ImportKeys &keys, const QString &name, int16_t level);

// The writer of the 電気 data: folders named from the file, all ten price sets, two labour
// rates, the remarks and the rate classes of a new item; nothing already there is changed.
struct DenkiRecord {
    ImportKeys keys;
    std::array<QString, 3> names;
    QString name, kikaku, bikou, unit;
    std::array<Currency, 10> prices{};
    std::array<Currency, 2> labour{};
};
int16_t AddDenkiData(const DenkiRecord &record);
