/*
 * Helpers for choosing the material master: a free default name, the dialog set-up for opening or
 * creating, and the outcome once a file has been tried. They hold no state. The caller proposes a
 * name, sets up and shows the dialog, and passes the result of opening to MasterAfterChoice.
 */
#include "masters/BuzaiFileChoice.h"

#include "platform/CommonDialog.h"

#include <QFile>

namespace {

const QString MasterExtension = QStringLiteral(".barx");
const QString OpenTitle = QStringLiteral("ﾌｧｲﾙを開く");
const QString NewTitle = QStringLiteral("新規部材ﾏｽﾀの作成");
const QString OpenFilter = QStringLiteral("部材ﾃﾞｰﾀ (*.barx)|*.barx|CAD連動部材ﾃﾞｰﾀ (*.rook)|*.rook|"
                                          "かなめまる1.0 部材ﾃﾞｰﾀ (*.qvb)|*.qvb|全てのﾃﾞｰﾀ (*.*)|*.*");
const QString NewFilter = QStringLiteral("部材ﾃﾞｰﾀ (*.barx)|*.barx");

} // namespace

QString NewBuzaiFileName(const QString &standPath, const QString &buzaiPath,
                         const std::function<bool(const QString &)> &exists)
{
    // standPath is joined to the name as it stands, with no separator added.
    const auto taken = [&](const QString &name) {
        return exists ? exists(standPath + name) : QFile::exists(standPath + name);
    };
    // The search has no upper bound. Example: Buzai1.barx exists and buzaiPath is "Buzai2.barx",
    // so n runs 1, 2, 3 and "Buzai3.barx" is returned.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Buzai") + QString::number(n) + MasterExtension;
        if (!taken(name) && buzaiPath != name)
            return name;
    }
}

void SetUpBuzaiFileDialog(CommonDialog &dialog, const QString &name, const QString &standPath)
{
    using namespace CdlFlags;
    dialog.CancelError = true;
    // An empty name selects the open set-up; any other name selects the new-master set-up.
    const bool open = name.isEmpty();
    dialog.DialogTitle = open ? OpenTitle : NewTitle;
    dialog.Flags = (open ? FileMustExist | PathMustExist : PathMustExist) | HideReadOnly | LongNames;
    dialog.Filter = open ? OpenFilter : NewFilter;
    dialog.FilterIndex = 1;
    dialog.DefaultExt = MasterExtension;
    dialog.InitDir = standPath;
    dialog.FileName = name;
}

BuzaiMasterChoice MasterAfterChoice(const QString &previous, const QString &opened, bool chosen, bool openedOk)
{
    if (!chosen)
        return {previous, false, false};
    if (openedOk)
        return {opened, true, false};
    return {previous, false, true};
}
