#include "masters/BuzaiAncestors.h"

#include "platform/Dao.h"

#include <QSet>

#include <algorithm>

namespace {

// A sound path has at most three folder levels above a list.
constexpr int MostAncestors = BuzaiLevelCount - 1;

int32_t intOrZero(const FieldValue &v)
{
    return v.isNull() ? 0 : int32_t(v.toInt());
}

} // namespace

std::optional<BuzaiAncestor> ReadBuzaiAncestor(Database &db, double autoNo)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE AutoNo = ?"), {autoNo});
    if (rs.Eof())
        return std::nullopt;
    BuzaiAncestor row;
    row.AutoNo = rs.field("AutoNo").toDouble();
    row.OyaNo = rs.field("OyaNo").isNull() ? 0.0 : rs.field("OyaNo").toDouble();
    row.Kubun = int16_t(intOrZero(rs.field("Kubun")));
    row.Code = intOrZero(rs.field("Code"));
    row.Name = rs.field("Name").toString();
    return row;
}

std::vector<BuzaiAncestor> WalkBuzaiAncestors(int16_t kubun, double parent, const BuzaiAncestorReader &read)
{
    std::vector<BuzaiAncestor> ancestors;
    QSet<double> met;
    int16_t below = kubun;
    double key = parent;
    while (int(ancestors.size()) < MostAncestors && !met.contains(key)) {
        const std::optional<BuzaiAncestor> row = read(key);
        if (!row || row->Kubun < 1 || row->Kubun >= below)
            break;
        met.insert(key);
        ancestors.push_back(*row);
        if (row->Kubun == 1)
            break;
        below = row->Kubun;
        key = row->OyaNo;
    }
    return ancestors;
}

BuzaiLevelPath PathThroughAncestors(int16_t kubun, double parent, const std::vector<BuzaiAncestor> &ancestors)
{
    BuzaiLevelPath path;
    path.CurKubun = ancestors.empty() ? kubun : ancestors.back().Kubun;
    if (path.CurKubun > 1) {
        // The walk ended below the top level (a damaged master): the topmost list reached
        // still hangs under its own parent, filed under the level just above it.
        const std::size_t above = std::size_t(path.CurKubun - 1);
        path.SelAutoNo[above] = ancestors.empty() ? parent : ancestors.back().OyaNo;
        path.OyaKubun[std::size_t(path.CurKubun)] = int32_t(above);
    }
    for (std::size_t i = ancestors.size(); i-- > 0;)
        path.goDown(i == 0 ? kubun : ancestors[i - 1].Kubun, ancestors[i].AutoNo);
    return path;
}

KeptPosition AncestorPosition(int32_t code, int32_t shownRows, int32_t firstCol)
{
    if (code < shownRows)
        return {std::max(code - 1, 0), firstCol, 0};
    // A grid too low for two rows shows the ancestor as its only row.
    const int32_t top = shownRows >= 2 ? code - shownRows + 1 : std::max(code - 1, 0);
    return {std::max(code - top - 1, 0), firstCol, top};
}

StatusPanelText AncestorPanel(const BuzaiAncestor &ancestor)
{
    static const QString levelMarks = QStringLiteral("大中小");
    return {ancestor.Kubun + 1, levelMarks[ancestor.Kubun - 1] + QStringLiteral(") ") + ancestor.Name};
}
