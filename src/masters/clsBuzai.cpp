/*
 * Builds the material engine around a RecordsetModel it owns, and through SettdbBuzai records the
 * grid, host and flag it works with. The other members defined here have empty bodies, returning 0
 * or false where a value is due.
 */
#include "masters/clsBuzai.h"

#include "platform/DbGrid.h"
#include "platform/RecordsetModel.h"

clsBuzai::clsBuzai(QObject *parent) : QObject(parent), m_dat(std::make_unique<RecordsetModel>()) {}
// Defaulting the destructor here lets unique_ptr delete RecordsetModel where its type is complete.
clsBuzai::~clsBuzai() = default;

void clsBuzai::ReOpen() {}
void clsBuzai::SetCol() {}
void clsBuzai::SettdbBuzai(DbGrid *wtdbBuzai, BuzaiHost *host, int16_t WMituFlg)
{
    // Only the pointers are kept; the defaulted destructor deletes neither.
    m_grid = wtdbBuzai;
    m_host = host;
    m_mituFlg = WMituFlg;
}
void clsBuzai::SetTanka() {}
void clsBuzai::ReMakeBuzaiColom(bool) {}
void clsBuzai::MakeBuzaiColom(bool) {}
int16_t clsBuzai::CheckKamoku(double, int16_t) { return 0; }
void clsBuzai::OpenNextRecordSet(int16_t) {}
void clsBuzai::TaniUpdate(const QString &) {}
void clsBuzai::tdbBuzai_Lostfocus() {}
void clsBuzai::CharStBar(int16_t) {}
void clsBuzai::EditCopy(int16_t, int16_t) {}
void clsBuzai::EditDelete() {}
void clsBuzai::EditInsert(int16_t) {}
void clsBuzai::EditClear() {}
void clsBuzai::EditBuzai() {}
void clsBuzai::SetNewRecord(int16_t, double, int32_t) {}
void clsBuzai::Find() {}
void clsBuzai::FindNothing() {}
void clsBuzai::SetKamokuButton(int16_t) {}
void clsBuzai::SaveBuzaiPos(int16_t) {}
void clsBuzai::LoadBuzaiPos(int16_t) {}
bool clsBuzai::searchMode() const { return false; }
