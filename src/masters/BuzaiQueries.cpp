/*
 * Reads the Buzai table with bound parameters: one level's rows under a parent in Code order, the
 * kind of a row's first child from a level down, and a row found in an open list by its key.
 */
#include "masters/BuzaiQueries.h"

#include "platform/VbError.h"

Recordset OpenKubunSet(Database &db, double parent, int16_t kubun)
{
    return db.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE Oyano = ? AND Kubun = ? ORDER BY [Code] ASC ;"),
                            {parent, kubun});
}

int16_t CheckKamoku(Database &db, double autoNo, int16_t kubun)
{
    const FieldValue kind = db.Scalar(
        QStringLiteral("SELECT Kubun FROM Buzai WHERE OyaNo = ? AND Kubun >= ? ORDER BY rowid LIMIT 1"),
        {autoNo, kubun});
    // No child row gives a null, which is reported as 0.
    return kind.isNull() ? int16_t(0) : int16_t(kind.toInt());
}

bool FindBuzaiRow(Recordset &rs, double autoNo)
{
    Recordset hits = rs.database().OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE AutoNo = ?"), {autoNo});
    // Every row stored with that key is tried in turn, and the first bookmark the list accepts
    // moves it there.
    for (; !hits.Eof(); hits.MoveNext()) {
        try {
            rs.setBookmark(hits.Bookmark());
            return true;
        } catch (const VbError &e) {
            // A row with that key outside this list: look at the next one.
            if (e.number() != DaoErr::InvalidBookmark && e.number() != DaoErr::RecordDeleted)
                throw;
        }
    }
    return false;
}
