/*
 * Decides which reader opens a path by its last three characters, sets up the shared open dialog
 * for each open command, turns a reader's result code into the box to show, and records the folder
 * of a chosen CAD file. The functions keep no state of their own: OpenKindOf runs before a slot is
 * taken, OpenOutcomeOf after the reader with its code, and RememberCadFolder after a dialog
 * choice, writing RookPath and the settings store.
 */
#include "estimate/documents/mdlMituOpen.h"

#include "core/ListFile.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "core/shared/PathSetting.h"
#include "platform/CommonDialog.h"
#include "platform/SettingsStore.h"
#include "platform/VbRuntime.h"

namespace {

const QString CR = QStringLiteral("\r");

constexpr int32_t OpenFlags = CdlFlags::HideReadOnly | CdlFlags::FileMustExist | CdlFlags::LongNames;

bool isCadEnding(const QString &ending)
{
    return ending == u"csv" || ending == u"prn";
}

} // namespace

OpenKind OpenKindOf(const QString &path)
{
    // Case is ignored, so "Plan.QVK" gives "qvk" and opens as an estimate; a backup ending shares
    // the reader of its file.
    const QString ending = LCase(Right(path, 3));
    if (ending == u"qvk" || ending == u"@vk")
        return OpenKind::Mitu;
    if (ending == u"txt")
        return OpenKind::Text;
    if (isCadEnding(ending))
        return OpenKind::Cad;
    if (ending == u"qvp" || ending == u"@vp")
        return OpenKind::PrnForm;
    return OpenKind::None;
}

bool OpensEstimate(OpenKind kind)
{
    return kind == OpenKind::Mitu || kind == OpenKind::Text || kind == OpenKind::Cad;
}

void PrepareOpenDialog(CommonDialog &dialog, int16_t kind)
{
    dialog.DialogTitle = OpenDialogTitle;
    dialog.CancelError = true;
    dialog.Flags = OpenFlags;
    dialog.Filter = OpenFilter;
    dialog.FileName.clear();
    // Mitu (-1) and any unknown kind take the default: the estimate folder and the first filter
    // entry. Only Cad replaces the filter, with one entry that takes both csv and prn.
    switch (kind) {
    case OpenDialogKind::PrnForm:
        dialog.InitDir = PrnPath;
        dialog.DefaultExt = QStringLiteral(".qvp");
        // Filter entries count from 1, so 2 picks the qvp pair of OpenFilter.
        dialog.FilterIndex = 2;
        break;
    case OpenDialogKind::Cad:
        dialog.Filter = CadOpenFilter;
        dialog.InitDir = RookPath;
        dialog.DefaultExt = QStringLiteral(".csv");
        dialog.FilterIndex = 1;
        break;
    default:
        dialog.InitDir = MituPath;
        dialog.DefaultExt = QStringLiteral(".qvk");
        dialog.FilterIndex = 1;
        break;
    }
}

namespace {

std::optional<MsgBoxCall> readerResultBox(int16_t result)
{
    switch (result) {
    case OpenResult::NotOurFile:
        return MsgBoxCall{QStringLiteral("見積工房かなめまるのファイルではありません。") + CR, Vb::Critical, AppTitle};
    case OpenResult::TooNew:
        return MsgBoxCall{QStringLiteral("このバージョンのデータは読込めません。") + CR + CR + QStringLiteral("本バージョンは、")
                              + ListFile::programVersion()
                              + QStringLiteral(" です。このバージョン用のファイルをご使用ください。"),
                          Vb::Critical, AppTitle};
    case OpenResult::Damaged:
        return MsgBoxCall{QStringLiteral("ファイル形式が不正です。") + CR + CR
                              + QStringLiteral("見積工房かなめまるのファイルが壊れています。") + CR,
                          Vb::Critical, AppTitle};
    // Reported (-3) lands here with no box, since the reader has already shown its own; so do 0
    // and any other code.
    default:
        return std::nullopt;
    }
}

bool isReaderVerdict(int16_t result)
{
    // True for -4 to -1, the failure codes a reader returns; 0 and AlreadyOpen (-5) fall outside.
    return result <= OpenResult::NotOurFile && result >= OpenResult::Damaged;
}

} // namespace

OpenOutcome OpenOutcomeOf(int16_t readerResult, bool alreadyOpen, const QString &path)
{
    // The reader's verdict wins over a refused slot: (-2, true) gives TooNew with its box, not
    // AlreadyOpen.
    if (isReaderVerdict(readerResult))
        return {readerResult, readerResultBox(readerResult)};
    if (alreadyOpen)
        return {OpenResult::AlreadyOpen,
                MsgBoxCall{path + CR + QStringLiteral("このファイルはすでに編集中です。"), Vb::Critical,
                           QStringLiteral("読み込みエラー")}};
    return {readerResult, std::nullopt};
}

QString ReadingPanelText(const QString &fileName)
{
    return fileName + QStringLiteral(" 読み込み中");
}

void RememberCadFolder(const QString &chosenPath)
{
    if (!isCadEnding(LCase(Right(chosenPath, 3))))
        return;
    const QString folder = GetPathName(chosenPath);
    // RookPath changes before the store is written, so if SaveSetting throws, the new folder still
    // serves this run.
    RookPath = folder;
    SettingsStore::SaveSetting(AppTitle, PathSettingSection, QStringLiteral("RookPath"), folder);
}
