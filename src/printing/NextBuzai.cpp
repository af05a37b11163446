#include "printing/NextBuzai.h"

#include "core/shared/ErrorMsg.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/Dao.h"
#include "platform/UiSupport.h"
#include "platform/VbRuntime.h"

namespace {

bool onRecord(const Recordset &rs)
{
    return rs.isOpen() && rs.RecordCount() > 0 && !rs.Eof() && !rs.Bof();
}

double numberField(const Recordset &rs, const char *name)
{
    const FieldValue v = rs.field(QString::fromLatin1(name));
    return v.isNull() ? 0 : v.toDouble();
}

// Opens a level of the tree, ordered by Code, on its first record. The numbers come from the
// table and are bound as parameters.
Recordset openLevel(NextBuzaiState &s, double oya, bool after, int64_t code)
{
    s.LevelOya = oya;
    s.LevelAfter = after;
    s.LevelCode = code;
    s.WhereStr = QStringLiteral("Oyano = ") + Str(oya);
    Recordset rs;
    if (after) {
        s.WhereStr += QStringLiteral(" AND (Code > ") + Str(double(code)) + u')';
        rs = BuzaiDB.OpenRecordset(
            QStringLiteral("SELECT * FROM Buzai WHERE OyaNo = ? AND (Code > ?) ORDER BY [Code] ASC"),
            {FieldValue(oya), FieldValue(code)});
    } else {
        rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE OyaNo = ? ORDER BY [Code] ASC"),
                                   {FieldValue(oya)});
    }
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
    return rs;
}

// The level is exhausted: go on after the parent of the last record, or end the list.
bool climb(NextBuzaiState &s, Recordset &WkSet)
{
    if (s.Kubun <= 1)
        return false;
    Recordset parent = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE AutoNo = ?"),
                                             {FieldValue(s.OyaNo)});
    if (parent.RecordCount() == 0)
        return false;   // a row whose parent is gone: nothing to climb to
    parent.MoveFirst();
    s.OyaAutoNo = numberField(parent, "OyaNo");
    s.Kubun = int16_t(numberField(parent, "Kubun"));
    s.OyaNo = s.OyaAutoNo;
    WkSet = openLevel(s, s.OyaAutoNo, true, int64_t(numberField(parent, "Code")));
    return true;
}

// The record just delivered: on to its first child, or to its next sibling.
void advance(NextBuzaiState &s, Recordset &WkSet)
{
    s.Kubun = int16_t(numberField(WkSet, "Kubun"));
    s.OyaNo = numberField(WkSet, "OyaNo");
    if (s.Kubun != BuzaiKubun::Buzai) {
        const NextBuzaiState before = s;
        s.OyaAutoNo = numberField(WkSet, "AutoNo");
        Recordset children = openLevel(s, s.OyaAutoNo, false, 0);
        if (onRecord(children)) {
            WkSet = children;
            return;
        }
        // A folder without children: its level goes on.
        s.LevelOya = before.LevelOya;
        s.LevelAfter = before.LevelAfter;
        s.LevelCode = before.LevelCode;
        s.WhereStr = before.WhereStr;
    }
    WkSet.MoveNext();
}

} // namespace

int16_t NextBuzai(PrintEngine &engine, int newFlg, Recordset &WkSet)
{
    NextBuzaiState &s = engine.Buzai;
    if (newFlg != 0) {
        s.StartFlg = -1;
        s.Peeked = false;
        return 0;
    }
    if (s.Peeked) {
        s.Peeked = false;
        return onRecord(WkSet) ? 0 : -1;
    }
    int16_t result = 0;
    ErrorFlow flow;
    flow.step([&] {
        bool first = true;
        while (first || (!onRecord(WkSet) && result == 0)) {
            first = false;
            if (s.StartFlg != 0) {
                s.StartFlg = 0;
                s.OyaAutoNo = 0;
                s.Kubun = 0;
                WkSet = openLevel(s, 0, false, 0);
            } else if (!onRecord(WkSet)) {
                if (!climb(s, WkSet))
                    result = -1;
            } else {
                advance(s, WkSet);
            }
        }
    });
    if (!flow.running())
        return onRecord(WkSet) ? result : int16_t(-1);
    return result;
}

void SeekBuzaiPage(PrintEngine &engine, int StartPage, Recordset &WkSet)
{
    NextBuzai(engine, -1, WkSet);
    const int rows = engine.PrnForm[0].MeisaiRows;
    for (int page = 1; page < StartPage; ++page) {
        for (int k = 0; k < rows; ++k) {
            if (NextBuzai(engine, 0, WkSet) == -1)
                return;
            DoEvents();
            if (PrnCancel != 0)
                return;
        }
    }
}

bool BuzaiListGoesOn(PrintEngine &engine, Recordset &WkSet)
{
    if (engine.Buzai.Peeked)
        return onRecord(WkSet);
    if (NextBuzai(engine, 0, WkSet) == -1)
        return false;
    engine.Buzai.Peeked = true;
    return true;
}
