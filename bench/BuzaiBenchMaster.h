#pragma once
// The material master the material benchmarks share: 100,000 materials in 10 大科目 × 10 中科目 ×
// 10 小科目 with 90 部材 each, and one more 小科目 under the first 中科目 holding 10,000 部材.
// Made once a program, in a temporary folder; its path is in Kankyo.BuzaiPath and it stays open
// in BuzaiDB.
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "masters/window/clsBuzaiHost.h"
#include "masters/mdlBuzaiDB.h"

#include <QTemporaryDir>

namespace BuzaiBench {

inline constexpr int Fan = 10;
inline constexpr int MaterialsPerSyou = 90;
inline constexpr int BigListRows = 10000;
inline constexpr int BigSyouCode = Fan + 1;   // the further 小科目 under the first 中科目

// A host that shows nothing.
class QuietHost : public BuzaiHost {
public:
    BuzaiHostKind hostKind() const override { return BuzaiHostKind::Window; }
    void setHostCaption(const QString &) override {}
    void setStatusPanel(int, const QString &) override {}
    void setLevelButtonEnabled(int, bool) override {}
    bool levelButtonEnabled(int) const override { return true; }
    void setLevelButtonPressed(int) override {}
    void refreshCommands() override {}
    void setScrollTimer(int, int, bool) override {}
    QMenu *editMenu() override { return nullptr; }
    bool insertRowCommandEnabled() const override { return false; }
    bool unitPickerVisible() const override { return false; }
};

inline double addRow(Recordset &rs, int code, double parent, int16_t kind)
{
    rs.AddNew();
    SetNewBuzai(rs, code, parent, kind);
    rs.setField("Name", QStringLiteral("部材 %1").arg(code));
    rs.setField("Genka", Currency::fromUnits(code));
    const double autoNo = rs.field("AutoNo").toDouble();
    rs.Update();
    return autoNo;
}

struct Master {
    double bigSyou = 0;   // AutoNo of the 小科目 of 10,000 部材
    QString path;         // the master's file
};

// Makes the master on the first call.
inline const Master &master()
{
    static QTemporaryDir dir;
    static const Master made = [] {
        Master m;
        StandPath = dir.path() + QLatin1Char('/');
        SetJisyaDefault();
        SetKankyoDefault();
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        m.path = Kankyo.BuzaiPath;
        MakeBuzaiDB(Kankyo.BuzaiPath);
        BuzaiDB.BeginTrans();
        Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
        for (int d = 1; d <= Fan; ++d) {
            const double dai = addRow(rs, d, 0, BuzaiKubun::Dai);
            for (int t = 1; t <= Fan; ++t) {
                const double tyuu = addRow(rs, t, dai, BuzaiKubun::Tyuu);
                for (int s = 1; s <= Fan; ++s) {
                    const double syou = addRow(rs, s, tyuu, BuzaiKubun::Syou);
                    for (int i = 1; i <= MaterialsPerSyou; ++i)
                        addRow(rs, i, syou, BuzaiKubun::Buzai);
                }
                if (d == 1 && t == 1) {
                    m.bigSyou = addRow(rs, BigSyouCode, tyuu, BuzaiKubun::Syou);
                    for (int i = 1; i <= BigListRows; ++i)
                        addRow(rs, i, m.bigSyou, BuzaiKubun::Buzai);
                }
            }
        }
        BuzaiDB.CommitTrans();
        return m;
    }();
    return made;
}

} // namespace BuzaiBench
