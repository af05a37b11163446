/*
 * Turns a first-edition material file into a copy in the current format. It detects the file by
 * its extension, picks a free name beside it, tells the user, copies the bytes and opens the copy.
 * The copy and the open run as steps of the ErrorFlow, and a failed step ends the conversion with
 * an empty result.
 */
#include "masters/BuzaiFirstEdition.h"

#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/BinaryIO.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"

#include <QFile>

namespace {

const QString NewExtension = QStringLiteral(".barx");

void copyFile(const QString &from, const QString &to)
{
    writeWholeFile(to, readWholeFile(from));
}

} // namespace

bool IsFirstEditionMaster(const QString &path)
{
    return GetExtName(path) == QLatin1String("QVB");
}

QString FirstEditionCopyName(const QString &path, const std::function<bool(const QString &)> &exists)
{
    std::function<bool(const QString &)> taken = exists;
    if (!taken)
        taken = [](const QString &name) { return QFile::exists(name); };
    const QString stem = CutExtName(path);
    QString name = stem + NewExtension;
    // Example: with a.barx and a1.barx present, a.qvb gets a2.barx.
    for (int n = 1; taken(name); ++n)
        name = stem + QString::number(n) + NewExtension;
    return name;
}

QString FirstEditionNotice(const QString &copyName)
{
    const QString cr = QStringLiteral("\r");
    return QStringLiteral("新しい部材マスタのデータに変換します。") + cr + cr + QStringLiteral("変換後の名称は") + cr
        + QStringLiteral("「") + copyName + QStringLiteral("」") + cr + QStringLiteral("に変更されます。");
}

QString ConvertFirstEdition(ErrorFlow &flow, const QString &path)
{
    const QString copyName = FirstEditionCopyName(path);
    MsgBox(FirstEditionNotice(copyName), Vb::Question | Vb::OKOnly);
    bool copied = false;
    // The copy counts only if the lambda ran to its end, whatever step returns.
    if (!flow.step([&] {
            copyFile(path, copyName);
            copied = true;
        })
        || !copied)
        return {};
    flow.step([&] { OpenBuzaiDB(copyName); });
    // Failure is judged by BuzaiDB's state, not by the step's result; the copy is then removed so
    // that no half-made file stays behind.
    if (!BuzaiDB.isOpen()) {
        TidyUp([&] { QFile::remove(copyName); });
        return {};
    }
    SetBusyPointer(true);
    return copyName;
}
