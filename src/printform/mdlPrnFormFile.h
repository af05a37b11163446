#pragma once
// The print-form file (extension "qvp", backup copy "@vp"): a header, then one tagged record
// for every object ("F"), line ("L") and detail table ("H") in use; old files may hold
// pictures as "B" records. Little-endian; texts are fixed-width CP932.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>

struct PrnFormData;

inline constexpr int16_t PrnFormVersion = 105;
inline const QString PrnFormFileId = QStringLiteral("見積工房かなめまる 印刷形式ﾌｧｲﾙ");
inline constexpr int PrnFormIdChars = 40;

namespace PrnFormResult {
inline constexpr int16_t Read = 0;
inline constexpr int16_t NotPrnForm = -1;   // empty path, missing file, another identification
inline constexpr int16_t TooNew = -2;       // a version above PrnFormVersion
inline constexpr int16_t Left = -3;         // an error was reported and the user chose to leave
inline constexpr int16_t Damaged = -4;      // a record cannot be read
}

// Reads a print-form file's bytes into `form` (objects, lines and tables are cleared first,
// the header fields other than those stored are left alone). "#" picture paths are resolved
// against prnPath. Returns a PrnFormResult code; never reads past the end.
int16_t ReadPrnForm(QByteArrayView bytes, PrnFormData &form, const QString &prnPath);
// The file's bytes for `form`, version PrnFormVersion. Picture paths inside prnPath are
// written in the "#" form. Each detail table keeps its own "H" record: table 1 is preceded
// by table 0's record (not in use) when only table 1 is used.
QByteArray WritePrnForm(const PrnFormData &form, const QString &prnPath);

// Reads the file `path` (trailing blanks removed; "#" means inside PrnPath) into `form`.
// A file error other than a missing file goes to the error reporter (→ Left when the user
// leaves).
int16_t LoadPrnForm(const QString &path, PrnFormData &form);
// Writes PrnFormSlots(slot) to `path` through a temporary file, so a failed save leaves the
// former file whole. When `path` is one of the standard 見積書 forms, warns that the form is
// in use and registers it again. Returns false when the file could not be written.
bool SavePrnForm(const QString &path, int16_t slot);

// Registers `file` as the standard 見積書 cover (part 0) or detail (part 1) form and takes
// over its detail rows per page (0 / 17 when it cannot be read). Other parts are ignored.
void SetStdPrnForm(int16_t part, const QString &file);

// What a save of a standard form asks of the windows: set by the estimate window and the
// settings; empty, nothing is called.
namespace PrnFormHooks {
inline std::function<void(int16_t callerKbn)> ReMakeHaba;
inline std::function<void()> FocusActiveChild;
inline std::function<void()> MakeNewBuzai;
inline std::function<void(int16_t colFlg)> ReSetMitu;
}
