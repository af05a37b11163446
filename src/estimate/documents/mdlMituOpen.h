#pragma once
// The rules of opening documents in the estimate window, apart from the window: the reader a
// path gets by its ending, the open dialog of each open command, the message of each result
// code and the CAD folder remembered after a choice.
#include "platform/MsgBox.h"

#include <QString>
#include <cstdint>
#include <optional>

class CommonDialog;

// Result codes of opening a document.
namespace OpenResult {
inline constexpr int16_t Opened = 0;
inline constexpr int16_t NotOurFile = -1;   // the reader's -1, or an ending no reader takes
inline constexpr int16_t TooNew = -2;
inline constexpr int16_t Reported = -3;     // the reader has told the user already
inline constexpr int16_t Damaged = -4;
inline constexpr int16_t AlreadyOpen = -5;
}

// Which reader opens a path, by its last three characters in lower case.
enum class OpenKind {
    Mitu,      // qvk, @vk: the estimate file or its backup copy (an estimate slot)
    Text,      // txt: an estimate built from the text form (an estimate slot)
    Cad,       // csv, prn: an estimate built from a CAD parts list (an estimate slot)
    PrnForm,   // qvp, @vp: a print form or its backup copy (a print-form slot)
    None,      // anything else: no slot is taken and the result is NotOurFile
};
OpenKind OpenKindOf(const QString &path);
// The kinds that open into an estimate slot.
bool OpensEstimate(OpenKind kind);

// The kinds of the open dialog: the three open commands.
namespace OpenDialogKind {
inline constexpr int16_t Mitu = -1;     // 見積を開く
inline constexpr int16_t PrnForm = 0;   // 印刷形式を開く
inline constexpr int16_t Cad = 2;       // ﾛｯｸﾃﾞｻﾞｲﾝCADﾃﾞｰﾀを開く
}
inline const QString OpenDialogTitle = QStringLiteral("ﾌｧｲﾙ名を開く");
inline const QString OpenFilter = QStringLiteral(
    "見積データ (*.qvk)|*.qvk|印刷形式データ (*.qvp)|*.qvp|テキスト形式 (*.txt)|*.txt|ロックデザインＣＡＤデータ (*.csv)|*.csv|全てのデータ (*.*)|*.*");
inline const QString CadOpenFilter = QStringLiteral("ロックデザインＣＡＤデータ (*.csv)|*.csv;*.prn");
// Sets up the open dialog for a kind: title, cancel error, must-exist, filter, initial folder,
// default extension and filter entry; the file name starts empty.
void PrepareOpenDialog(CommonDialog &dialog, int16_t kind);

// What an open ends with: the code returned and the box to show, if any (critical icon).
struct OpenOutcome {
    int16_t result = OpenResult::Opened;
    std::optional<MsgBoxCall> box;
};
// The outcome of reading `path`: the reader's code (NotOurFile for an ending no reader takes,
// 0 when no reader ran); alreadyOpen when no slot could be taken because the file is open in
// another one. Codes -1 to -4 come first with their boxes (-3: the reader has spoken); then an
// open file gives AlreadyOpen with its box titled "読み込みエラー"; any other code (0, a reader's
// own such as the CAD import's cancelled template choice) passes without a box.
OpenOutcome OpenOutcomeOf(int16_t readerResult, bool alreadyOpen, const QString &path);
// Panel 1 while a file is read: its name followed by " 読み込み中".
QString ReadingPanelText(const QString &fileName);

// After a choice in any open dialog: a path ending in csv or prn (any case) makes its folder the
// CAD folder, in RookPath and in the settings store (value "RookPath" of "Common"). Other paths
// change nothing. Throws VbError when the settings cannot be written.
void RememberCadFolder(const QString &chosenPath);
