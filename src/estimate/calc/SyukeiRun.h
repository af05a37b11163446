#pragma once
// The summary run of the command 科目集計: the summary sheets down to the chosen depth
// (Kankyo.SyukeiHani) are emptied and built again from the detail sheet, deepest first, while
// the progress window shows the step and a bar for each half of the work.
#include <QString>
#include <cstdint>

// What the progress window shows of the run (frmCounter: lblMsg, PrsbCount, comOk).
class SyukeiRunView {
public:
    virtual ~SyukeiRunView() = default;
    // A new step: its text on the message line; pending window events are let through.
    virtual void ShowStep(const QString &text) = 0;
    virtual void SetMax(int max) = 0;
    virtual void SetValue(int value) = 0;
    // The run is over: the OK button can close the window.
    virtual void Finished() = 0;
    // The run left nothing of itself (its failure was reported): the window goes by itself.
    virtual void Undone() = 0;
};

inline const QString SyukeiStepClear = QStringLiteral("ステップ１　集計作業領域の確保中");
inline const QString SyukeiStepBuild = QStringLiteral("ステップ２　各集計表の作成中");
inline const QString SyukeiStepDone = QStringLiteral("終了しました");

// The summary sheets a run empties and builds: sheets 1 to `cleared` are emptied, sheets `built`
// down to 1 are built. The depth is the deepest of 大科目だけ集計, 中科目まで集計, 小科目まで集計
// that is set (the one the dialog shows chosen); with none set every summary sheet is emptied
// and only 大集計 built. A sheet is never built without being emptied first.
struct SyukeiSheets {
    int16_t cleared = 0;
    int16_t built = 0;

    bool operator==(const SyukeiSheets &) const = default;
};
SyukeiSheets SyukeiRunSheets();

// Runs the summary on the slot (frmCounter.CntCompMain): sheets 1 to the depth are emptied
// (their last positions 0), then built from the deepest up, and the sheet shown is bound again.
// Reading the sheets' sizes, emptying and building are one attempt: an error is reported once,
// 再試行 runs the whole summary again, any other answer leaves the summary sheets, their flags and
// last positions as they were and the view is told Undone (no end step, no full bar). The
// estimate is marked changed when the summary was written; false when it was not, or when the
// shown sheet could not be bound again.
bool CntCompMain(int16_t slot, SyukeiRunView &view);
