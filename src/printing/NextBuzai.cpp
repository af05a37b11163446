#include "printing/NextBuzai.h"

#include "core/shared/ErrorMsg.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/Dao.h"
#include "platform/UiSupport.h"
#include "platform/VbRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// A whole-number field held within the range of its type: a damaged master can store any
// number there, and a value out of range is no valid kind or place either way.
int64_t wholeField(const Recordset &rs, const char *name, int64_t lowest, int64_t highest)
{
    const double v = numberField(rs, name);
    if (std::isnan(v))
        return 0;
    return int64_t(std::clamp(v, double(lowest), double(highest)));
}

// The fields of a delivered record that decide where the walk goes next.
struct TreeRecord {
    int16_t kubun = BuzaiKubun::Buzai;
    double oyaNo = 0;
    double autoNo = 0;
    int64_t code = 0;
};

TreeRecord readTreeRecord(const Recordset &rs)
{
    return {int16_t(wholeField(rs, "Kubun", INT16_MIN, INT16_MAX)), numberField(rs, "OyaNo"),
            numberField(rs, "AutoNo"), wholeField(rs, "Code", INT32_MIN, INT32_MAX)};
}

// Opens a level of the tree, ordered by Code, on its first record. The numbers come from the
// table and are bound as parameters.
Recordset openLevel(double oya, bool after, int64_t code)
{
    Recordset rs;
    if (after) {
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

// Makes the level just opened the one being walked.
void walkLevel(NextBuzaiState &s, double oya, bool after, int64_t code)
{
    s.LevelOya = oya;
    s.LevelAfter = after;
    s.LevelCode = code;
    s.WhereStr = QStringLiteral("Oyano = ") + Str(oya);
    if (after)
        s.WhereStr += QStringLiteral(" AND (Code > ") + Str(double(code)) + u')';
}

void start(NextBuzaiState &s, Recordset &WkSet)
{
    s.StartFlg = 0;
    s.OyaAutoNo = 0;
    s.Kubun = 0;
    s.Path.clear();
    s.EnteredLevels = {0.0};
    WkSet = openLevel(0, false, 0);
    walkLevel(s, 0, false, 0);
}

// The level is exhausted: go on after the folder it belongs to; false at the end of the list.
bool climb(NextBuzaiState &s, Recordset &WkSet)
{
    if (s.Kubun <= 1 || s.Path.empty())
        return false;
    const NextBuzaiState::Folder parent = s.Path.back();
    WkSet = openLevel(parent.OyaNo, true, parent.Code);
    walkLevel(s, parent.OyaNo, true, parent.Code);
    s.Path.pop_back();
    s.OyaAutoNo = parent.OyaNo;
    s.Kubun = parent.Kubun;
    s.OyaNo = parent.OyaNo;
    return true;
}

// A folder: its children become the level walked; false when it has none or when the walk
// has opened that list before.
bool descend(NextBuzaiState &s, Recordset &WkSet, const TreeRecord &folder)
{
    s.OyaAutoNo = folder.autoNo;
    if (s.EnteredLevels.contains(folder.autoNo))
        return false;
    Recordset children = openLevel(folder.autoNo, false, 0);
    s.EnteredLevels.insert(folder.autoNo);
    if (!onRecord(children))
        return false;
    s.Path.push_back({folder.oyaNo, folder.code, folder.kubun});
    walkLevel(s, folder.autoNo, false, 0);
    WkSet = children;
    return true;
}

// The record just delivered: on to its first child, or to its next sibling. Each part is a
// statement of its own, so 再試行 reads again only the part that failed. False when the walk
// could not move on.
bool advance(NextBuzaiState &s, Recordset &WkSet, ErrorFlow &flow)
{
    TreeRecord record;
    record.oyaNo = s.OyaNo;
    flow.step([&] { record = readTreeRecord(WkSet); });
    s.Kubun = record.kubun;
    s.OyaNo = record.oyaNo;
    if (record.kubun != BuzaiKubun::Buzai) {
        bool descended = false;
        flow.step([&] { descended = descend(s, WkSet, record); });
        if (descended)
            return true;
    }
    bool moved = false;
    flow.step([&] {
        WkSet.MoveNext();
        moved = true;
    });
    return moved;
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
    // A run that has ended reads nothing more.
    if (PrnCancel != 0)
        return -1;
    // Every pass of the loop ends the list, descends into a list not walked before, moves on
    // within a level or climbs out of one, so the walk ends on any table.
    int16_t result = 0;
    ErrorFlow flow(PrintRunErrorAnswer);
    bool first = true;
    while (flow.running() && result == 0 && (first || !onRecord(WkSet))) {
        first = false;
        bool movedOn = false;
        if (s.StartFlg != 0) {
            flow.step([&] {
                start(s, WkSet);
                movedOn = true;
            });
        } else if (!onRecord(WkSet)) {
            flow.step([&] { movedOn = climb(s, WkSet); });
        } else {
            movedOn = advance(s, WkSet, flow);
        }
        if (!movedOn && flow.running())
            result = -1;
    }
    // A record that could not be read is not the end of the list: a list cut short there would
    // go out as if it were whole, so the run ends.
    if (!flow.running()) {
        PrnCancel = -1;
        return -1;
    }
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
