#pragma once
// The repair tool's run: it repairs the material master named in the settings file, keeps a
// copy of it as OLD.barx, compacts it and fills every empty field of its rows with the field's
// default. Everything here runs without a widget; the progress window (frmTrim) is reached
// through TrimView, so that the run can be driven by tests and benchmarks.
//
// The master is never deleted: each new file (salvage, compacted copy) is written beside it,
// checked and renamed over it, so its path holds a whole database at every moment, whenever the
// program ends.
#include <QtGlobal>

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The tool's own title, on its window, its confirmation and its end message.
inline const QString TrimTitle = QStringLiteral("部材台帳整理");

namespace TrimText {
inline const QString Confirm = QStringLiteral("部材マスタの修復、最適化をおこないます。\r\n\r\n\r\n"
                                              "作業にはかなりの時間がかかる場合があります。\r\n\r\n"
                                              "また作業をおこなう前にバックアップを取るようにしてください。");
inline const QString Repairing = QStringLiteral("修復中");
inline const QString Compacting = QStringLiteral("最適化中");
inline const QString Checking = QStringLiteral("データチェック中");
inline const QString Finished = QStringLiteral("最適化作業が終了しました。");
inline const QString NotCompleted = QStringLiteral("最適化作業を完了できませんでした。");
inline const QString NoSettingsFile = QStringLiteral("環境設定ファイルが見つかりません。");
inline const QString NoMasterName = QStringLiteral("環境設定ファイルに部材マスタのファイル名称がありません。");
}

inline const QString SettingsFileName = QStringLiteral("KankyoM.karx");
inline const QString BackupFileName = QStringLiteral("OLD.barx");
inline const QString CheckedTable = QStringLiteral("Buzai");

// What the run needs of its progress window.
class TrimView {
public:
    virtual ~TrimView() = default;
    virtual void setMemo(const QString &text) = 0;
    virtual void setBarMax(int maximum) = 0;
    virtual int barMax() const = 0;
    virtual void setBarValue(int value) = 0;
    virtual bool isMinimised() const = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual void setBusy(bool busy) = 0;
    // Lets pending window events run; true when the program must end at once (the session
    // ends or the process is being terminated).
    virtual bool letEventsThrough() = 0;
    // The same for each row of the data check, many thousand times a second: a window may let
    // its events through only now and then there, as often as the user can tell.
    virtual bool letEventsThroughForRow() { return letEventsThrough(); }
};

// How a run ended.
enum class TrimOutcome : uint8_t {
    Cancelled,     // the confirmation was not answered with OK: nothing read or touched
    Ended,         // Abort, an OK-only error, a missing settings item, or the end of the session
    Completed,     // every step done: "最適化作業が終了しました。"
    NotCompleted,  // the run went to its end past a failure: "最適化作業を完了できませんでした。"
};

// The places of a run where tests may make a step fail (by throwing a VbError from the hook),
// watch the window, or stop the process.
enum class TrimStep : uint8_t { Repair, Backup, Compact, Open, CheckRow, EventsLetThrough };
using TrimStepHook = std::function<void(TrimStep)>;
// Pass an empty function to remove it.
void setTrimStepHook(TrimStepHook hook);

// The value of item 869 of StandPath & "KankyoM.karx" (the first line naming it; comment lines
// beginning ";" skipped). When the file is missing, or names no master (no such line, or an
// empty value), the user is told and nothing is returned; nothing is returned either when the
// user gave up reading the file (Abort).
std::optional<QString> GetBuzaiFileName();

// Removes what runs that never finished left beside the master (its salvaged and compacted
// new files) and beside OLD.barx (its new copies), journals included; nothing else. The run
// calls it only while it holds the master for exclusive use. Returns how many files went.
int RemoveTrimLeftovers(const QString &masterPath, const QString &backupPath);

// Steps 2 to 16 of the run over the window: the confirmation, the folders and the master's
// name, the repair, the copy to OLD.barx, the compaction, the data check and the end message.
TrimOutcome RepairRun(TrimView &view);

// The program: shows the progress window, runs, unloads the window. Returns the exit code.
// Defined with the window (window/frmTrim.cpp, library repairtool_ui).
int RepairMain();
// Mastrim's main(): the application with its fonts, texts and close reasons, then RepairMain.
// Defined with the window too.
int MastrimMain(int argc, char **argv);

// --- rules of the progress window, in twips -------------------------------------------------

namespace TrimLayout {
inline constexpr double InnerWidth = 8115, InnerHeight = 450;
inline constexpr double MemoLeft = 60, MemoTop = 120, MemoWidth = 1695, MemoHeight = 255;
inline constexpr double BarLeft = 1800, BarTop = 0, BarWidth = 6315, BarHeight = 435;
inline constexpr double BarGap = 50;
}

struct TrimGeometry {
    double barWidth = 0;
    double barHeight = 0;
    double memoTop = 0;
    bool operator==(const TrimGeometry &) const = default;
};

// The bar and the label after the window's inner area became width × height (not minimised):
// the bar takes the inner height, and the width behind the label when there is room for it
// (else it keeps its width); the label is centred vertically.
TrimGeometry TrimResize(double innerWidth, double innerHeight, double barWidth);

// The caption the data check writes for row `counter` of `maximum`: only while minimised, and
// only when the whole-number percentage differs from the last one shown; `lastShown` follows
// the percentage while minimised.
std::optional<QString> TrimProgressCaption(int32_t counter, int32_t maximum, bool minimised, int16_t &lastShown);

// --- the data check ---------------------------------------------------------------------------

// What an empty field of the table gets.
enum class TrimDefault : uint8_t { NewKey, Zero, Empty, RowKind };
struct TrimField {
    QString name;
    TrimDefault value;
};
// The fields the check fills, in the order it fills them (KanrenKbn reads Kubun after the
// fields before it).
const QList<TrimField> &TrimCheckFields();

// Rows with an empty field whose fills the check saves in one transaction, a group (rows without
// an empty field are not written): a failure or a stop loses at most the fills of one group,
// which 再試行 makes again from the group's first row, or else the next run.
inline constexpr int TrimRowsPerGroup = 1000;
