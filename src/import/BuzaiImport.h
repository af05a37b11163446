#pragma once
// The import core: files one record of outside data into the material master's folder tree.
// Four import keys, one per level (大科目, 中科目, 小科目, 部材), each the kind's two-character
// prefix and the source's code, find the rows of an earlier import again, so a newer edition of
// the same data updates the items in place; a key not found makes its row.
//
// Every call works inside a BuzaiImportRun: one transaction of BuzaiDB with the lists already
// read kept for its length. A reader opens one run per file and commits it only when the whole
// file was filed, so a failing import leaves the master as it was.
#include "platform/Currency.h"
#include "platform/Dao.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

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

// One transaction over BuzaiDB and the folder lists read in it. Committed by Commit(); rolled
// back when it ends otherwise. Only one is active at a time; the core's calls use it.
class BuzaiImportRun {
public:
    BuzaiImportRun();
    ~BuzaiImportRun();
    BuzaiImportRun(const BuzaiImportRun &) = delete;
    BuzaiImportRun &operator=(const BuzaiImportRun &) = delete;

    void Commit();
    void Rollback();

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
    bool m_open = false;
    bool m_wholeTable = false;
    int m_listsRead = 0;
    QHash<ListKey, List> m_lists;
    std::vector<std::unique_ptr<Recordset>> m_sets;
    Recordset *m_adder = nullptr;
    BuzaiImportRun *m_outer = nullptr;
};

// Files one record; 0, or -1 on any error (nothing is reported: the reader reports). folderName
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
