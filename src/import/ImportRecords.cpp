/*
 * Files the record at hand through AddBuzaiData; a skipped line files nothing.
 */
#include "import/ImportRecords.h"

int16_t ItemImportFormat::file()
{
    const ImportItemRecord &r = *m_atHand;
    if (r.skipped)
        return 0;
    return AddBuzaiData(r.keys, r.name, r.kikaku, r.price, r.unit, r.folderName, r.cost, r.memo, m_kind, m_parent);
}
