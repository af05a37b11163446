#pragma once
// The file chooser every window keeps as its "common dialog": set its properties, then show
// it as an open or a save dialog. The filter is written the Windows way, description and
// patterns in turn ("部材ﾃﾞｰﾀ (*.barx)|*.barx|全てのﾃﾞｰﾀ (*.*)|*.*", several patterns of one
// entry separated by ";"), and the filter index counts from 1. With CancelError set, a
// cancelled dialog raises the run-time error CdlCancel, which each caller turns into its own
// cancel path. Tests install a hook that answers instead of showing a dialog.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QDateTime;

namespace VbErr {
// The user cancelled a common dialog whose CancelError is set.
inline constexpr int CdlCancel = 32755;
}

// The flag values the callers write (they may also pass the sum as one number).
namespace CdlFlags {
inline constexpr int32_t OverwritePrompt = 0x2;     // a save asks before replacing a file
inline constexpr int32_t HideReadOnly = 0x4;        // no read-only box (this dialog never has one)
inline constexpr int32_t PathMustExist = 0x800;     // only the folder must exist: a new name may be typed
inline constexpr int32_t FileMustExist = 0x1000;    // the chosen file must exist
inline constexpr int32_t LongNames = 0x200000;      // long file names (always the case here)
}

// One showing of the dialog as the hook sees it.
struct CommonDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QString filter;            // as the caller wrote it
    QStringList nameFilters;   // converted for the file chooser
    int filterIndex = 1;       // 1-based, already clamped to the entries of the filter
    QString initDir;
    QString fileName;          // the proposed name
    QString defaultExt;        // without the leading "."
    int32_t flags = 0;
};

// The hook's answer: a chosen path (and the filter entry in use, 0 = unchanged), or a cancel.
struct CommonDialogReply {
    bool accepted = false;
    QString path;
    int filterIndex = 0;
    static CommonDialogReply cancel() { return {}; }
    static CommonDialogReply choose(const QString &path, int filterIndex = 0) { return {true, path, filterIndex}; }
};

class CommonDialog {
public:
    QString DialogTitle;
    QString Filter;
    int16_t FilterIndex = 1;
    QString InitDir;
    QString FileName;      // proposed before showing; the chosen full path after a choice
    QString DefaultExt;    // with or without the leading "."
    int32_t Flags = 0;
    bool CancelError = false;

    // Show the dialog. After a choice FileName and FilterIndex hold the user's choice and the
    // full path is returned. On a cancel: error CdlCancel when CancelError is set, else an
    // empty text with FileName left as it was.
    QString ShowOpen();
    QString ShowSave();

    CommonDialogRequest request(CommonDialogRequest::Mode mode) const;

private:
    QString show(CommonDialogRequest::Mode mode);
};

// The file chooser's name filters for a filter written the Windows way: "description
// (patterns)" for each entry, the patterns separated by blanks, "*.*" read as "any file".
// A description that already ends with its patterns in brackets keeps just those.
QStringList commonDialogNameFilters(const QString &filter);

// The path with the default extension appended when its file name has none.
QString withDefaultExtension(const QString &path, const QString &defaultExt);

// How the chooser's file list shows a file's size and modification time, whatever the
// system's locale: sizes in KB of 1,024 bytes with one decimal ("12.1 KB", a smaller file in
// バイト), times in the Japanese short form ("2025/12/16 3:35").
QString commonDialogSizeText(qint64 bytes);
QString commonDialogTimeText(const QDateTime &time);

// While a hook is installed, the dialogs call it instead of showing a window. Pass an empty
// function to remove it.
using CommonDialogHook = std::function<CommonDialogReply(const CommonDialogRequest &)>;
void setCommonDialogHook(CommonDialogHook hook);

// ---- The colour dialog ----
// The colour chooser of the common dialog: opened at `initial` (a colour number
// blue × 65536 + green × 256 + red; -1 opens it without a preset colour). Returns the chosen
// colour number, or -1 when the user cancels.
int32_t ShowColorDialog(int32_t initial);

// While a hook is installed, ShowColorDialog calls it with the preset colour (-1 none)
// instead of showing a window; it answers the colour chosen or -1 for a cancel.
using ColorDialogHook = std::function<int32_t(int32_t initial)>;
void setColorDialogHook(ColorDialogHook hook);
