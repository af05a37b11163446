#include "import/DosConversion.h"

#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "import/DosData.h"
#include "import/ImportHooks.h"
#include "platform/BinaryIO.h"
#include "platform/MsgBox.h"
#include "platform/SettingsStore.h"

#include <QFile>
#include <QProcess>

namespace {
const QString FailedLine = QStringLiteral("ＤＯＳ版見積ソフトのファイル変換に失敗しました。");

// Output of an earlier or a stopped conversion must never be read as this one's.
void removeConvertedFiles()
{
    QFile::remove(DosItemFile());
    for (int16_t level = 1; level <= 3; ++level)
        QFile::remove(DosLevelFile(level));
}

// The copy, written beside its place and renamed; false when it failed and no retry was asked.
bool copyToWorkFile(const QString &path)
{
    for (;;) {
        try {
            writeWholeFile(DosWorkFile(), readWholeFile(path));
            return true;
        } catch (...) {
            if (ErrorMsg(currentVbError()) != ErrAnswer::Retry)
                return false;
        }
    }
}

bool stopRequested() { return ImportHooks::StopWaiting && ImportHooks::StopWaiting(); }
}

QString DosConverterPath()
{
    return SettingsStore::GetSetting(AppTitle, QStringLiteral("Common"), QStringLiteral("DosToWin"));
}

QString DosWorkFile() { return WinTempPath + QStringLiteral("WK.MDB"); }

DosConversionEnd AddDosStep1(const QString &path)
{
    if (!copyToWorkFile(path))
        return DosConversionEnd::NotCopied;
    removeConvertedFiles();
    const QString converter = DosConverterPath();
    QProcess process;
    process.setProgram(converter);
    process.setArguments({DosWorkFile(), WinTempPath});
    process.setWorkingDirectory(WinTempPath);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) {
        MsgBox(FailedLine + QStringLiteral("\r\r") + QStringLiteral("変換プログラムを起動できません。") + u'\r' + converter + u'\r',
               Vb::OKOnly | Vb::Critical);
        return DosConversionEnd::NotStarted;
    }
    callImportHook(ImportHooks::ConverterRunning, true);
    // The converter's end may be taken in by the events let through between waits: from then on
    // waitForFinished answers false at once, so only the process state tells that it is over.
    while (!process.waitForFinished(30) && process.state() != QProcess::NotRunning) {
        callImportHook(ImportHooks::LetEventsThrough);
        if (process.state() != QProcess::NotRunning && stopRequested()) {
            process.kill();
            process.waitForFinished();
            removeConvertedFiles();
            callImportHook(ImportHooks::ConverterRunning, false);
            return DosConversionEnd::Stopped;
        }
    }
    callImportHook(ImportHooks::ConverterRunning, false);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        MsgBox(FailedLine + QStringLiteral("\r\r") + QStringLiteral("変換プログラムの終了コード : ") + QString::number(process.exitCode()) + u'\r',
               Vb::OKOnly | Vb::Critical);
        return DosConversionEnd::Failed;
    }
    return DosConversionEnd::Converted;
}
