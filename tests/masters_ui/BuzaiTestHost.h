#pragma once
// Stands in for the material window or the estimate window's pane in the engine's tests: it
// records what the engine asks of its host.
#include "masters/window/clsBuzaiHost.h"
#include "masters/mdlBuzaiDB.h"

#include <array>
#include <map>
#include <tuple>
#include <vector>

class BuzaiTestHost : public BuzaiHost {
public:
    explicit BuzaiTestHost(BuzaiHostKind kind) : m_kind(kind) {}

    BuzaiHostKind hostKind() const override { return m_kind; }
    void setHostCaption(const QString &text) override { caption = text; }
    void setStatusPanel(int panel, const QString &text) override { panels[panel] = text; }
    void setLevelButtonEnabled(int level, bool on) override { enabled[std::size_t(level)] = on; }
    bool levelButtonEnabled(int level) const override { return enabled[std::size_t(level)]; }
    void setLevelButtonPressed(int level) override { pressed = level; }
    void refreshCommands() override { ++refreshes; }
    void setScrollTimer(int step, int interval, bool on) override { timer.emplace_back(step, interval, on); }
    QMenu *editMenu() override { return nullptr; }
    bool insertRowCommandEnabled() const override { return false; }
    bool unitPickerVisible() const override { return false; }
    int openEstimateCount() const override { return estimates; }
    void TensyaMitu(bool allRows) override { transfers.push_back(allRows); }

    QString caption;
    std::map<int, QString> panels;
    std::array<bool, 5> enabled{true, true, true, true, true};
    int pressed = 0;
    int refreshes = 0;
    std::vector<std::tuple<int, int, bool>> timer;
    int estimates = 1;
    std::vector<bool> transfers;

private:
    BuzaiHostKind m_kind;
};

// Adds a row to the open master (BuzaiDB) with the new-row defaults and a name; its AutoNo.
inline double addBuzaiRow(int code, double parent, int16_t kind, const QString &name)
{
    Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
    rs.AddNew();
    SetNewBuzai(rs, code, parent, kind);
    rs.setField("Name", name);
    const double autoNo = rs.field("AutoNo").toDouble();
    rs.Update();
    return autoNo;
}
