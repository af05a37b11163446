#pragma once
// The material master: the database file with its one table Buzai (the folder tree of cost
// headings and the materials filed under them), its creation, the step-by-step upgrade of
// tables written by older versions, the defaults of a new row and the translation between
// material-grid columns and logical columns.
#include "platform/Dao.h"

#include <array>
#include <cstdint>
#include <functional>

// The one open material database of the program.
inline Database BuzaiDB;

inline const QString BuzaiTable = QStringLiteral("Buzai");
inline const QString BuzaiDefaultFileName = QStringLiteral("Buzai.barx");
inline constexpr int BuzaiFieldCount = 75;

// Row kinds (Kubun).
namespace BuzaiKubun {
inline constexpr int16_t Dai = 1;       // 大科目
inline constexpr int16_t Tyuu = 2;      // 中科目
inline constexpr int16_t Syou = 3;      // 小科目
inline constexpr int16_t Buzai = 4;     // 部材
inline constexpr int16_t Deleting = 10; // marked while a deletion of rows runs
}

// The 75 fields in the order a new table holds them.
QList<FieldDef> BuzaiFields();

// Creates the material database at the path with an empty table Buzai and leaves it open
// (exclusive use) in BuzaiDB. Errors go to the error reporter.
void MakeBuzaiDB(const QString &path);
// Opens a material master for exclusive use into BuzaiDB. A file that is no material master
// of this program gives error 3343 with a message saying so; one held by another program 70;
// a damaged one VbErr::DamagedMaterialMaster, before anything was written to it. BuzaiDB is
// left closed after every error.
void OpenBuzaiDB(const QString &path);
// Runs the first reading of the rows of the master just opened in BuzaiDB. The opening checks
// a master of today's layout only where a file cut short or overwritten at its start shows, so
// a damaged page inside is first met here: it refuses the master as the opening does
// (VbErr::DamagedMaterialMaster naming the file). Nothing has been written to the file by
// then; the caller lets go of what it read and closes BuzaiDB. Other errors pass unchanged.
void ReadOpenedBuzaiDB(const std::function<void()> &read);

// How VerUpArari rounds the gross-profit rate: the decimals of the 粗利率 column and the
// fraction rounding mode of the settings.
struct ArariRounding {
    int16_t decimals = 0;
    int16_t mode = 1;
};
ArariRounding ArariRoundingFromSettings();

// Brings the table Buzai of BuzaiDB up to the current 75 fields and migrates the data of each
// step. Silent: a failing step is left for the next opening. Every field a step lacks is
// added, so a step that an earlier opening left half done is completed.
void VerUpBuzaiTable();
void VerUpBuzaiTable(const ArariRounding &rounding);

// The migrations, each one pass over the rows "Kubun < 999"; errors go to the reporter.
void VerUpDataCode();
void VerUpArari(const ArariRounding &rounding);
void VerUpMemo();
void VerUpTanka();
void VerUpComp();
void VerUpDirectCode();

// Gives every field of the row being added (or edited) its default; the caller stores the
// row. Fields the table lacks are skipped, and so is every other error.
void SetNewBuzai(Recordset &rs, int32_t code, double parent, int16_t kind);

// Column positions. order is BuzaiColOrder of the settings: per logical column its running
// number among the material-grid columns (negative when hidden, 0 when the grid lacks it).
// The material grid keeps 14 columns of its own ahead of these.
using BuzaiColOrderTable = std::array<int16_t, 31>;
inline constexpr int16_t NoLogicalColumn = -1;
// The first logical column whose |order| is n + 1; NoLogicalColumn when none has it.
int16_t GetColIndex(const BuzaiColOrderTable &order, int16_t n);
// The grid column of a logical column: |order| + 13.
int16_t GetColPos(const BuzaiColOrderTable &order, int16_t logicalColumn);
// The logical column shown in grid column g; NoLogicalColumn when none.
int16_t GetColIndexOfGrid(const BuzaiColOrderTable &order, int16_t gridColumn);
// The same on the settings record.
int16_t GetColPos(int16_t logicalColumn);
int16_t GetColIndexOfGrid(int16_t gridColumn);
