#include "import/ImportReader.h"

#include "core/shared/ErrorMsg.h"
#include "core/shared/WholeAttempt.h"
#include "import/BuzaiImport.h"
#include "import/ImportHooks.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/BinaryIO.h"
#include "platform/MsgBox.h"

bool IsImportFormatError(int errorNumber)
{
    switch (errorNumber) {
    case 6:
    case 13:
    case 53:
    case 62:
    case 326:
        return true;
    default:
        return false;
    }
}

void ThrowCoreFailure()
{
    const BuzaiImportRun *run = BuzaiImportRun::current();
    if (run && run->lastFailure()) {
        const int number = run->lastFailure()->number();
        if (!IsImportFormatError(number) && number != VbErr::FieldTooLong)
            throw *run->lastFailure();
    }
    throw VbError(62);
}

namespace {
// What a reader's run told the user of its file.
struct ReaderReport {
    const ImportReaderRules &rules;
    bool formatMessageShown = false;
};

// Answers an error of the running reader with the progress window out of sight: a damaged file
// gets the reader's format message and ends the run; any other error goes to the error
// reporter.
int16_t reportReaderError(ReaderReport &report, const VbError &error)
{
    callImportHook(ImportHooks::ShowProgress, false);
    callImportHook(ImportHooks::EnableOwner, true);
    int16_t answer = ErrAnswer::ExitPoint;
    if (IsImportFormatError(error.number())) {
        MsgBox(report.rules.formatMessage, Vb::OKOnly | Vb::Critical);
        report.formatMessageShown = true;
    } else {
        answer = ErrorMsg(error);
    }
    callImportHook(ImportHooks::ShowProgress, true);
    return answer;
}

class ReaderRun {
public:
    ReaderRun(ImportFormat &format, const ImportReaderRules &rules) : m_format(format), m_report{rules} {}

    int16_t run(const QString &path)
    {
        ErrorFlow flow([this](const VbError &error) { return reportReaderError(m_report, error); });
        QByteArray bytes;
        const bool filed = flow.step([&] { bytes = readWholeFile(path); })
            && flow.step([&] { callImportHook(ImportHooks::ProgressMax, qint64(bytes.size()) + 1); })
            && RunWholeAttempt(BuzaiDB, flow, [&](ErrorFlow &statements) { return fileWhole(bytes, statements); });
        // An answer that left the run at once skips the end step; a damaged file does not.
        const bool endStep = m_report.formatMessageShown || (flow.running() && !m_leftAtOnce);
        if (endStep && m_report.rules.end != ImportReaderRules::End::SameList)
            callImportHook(ImportHooks::ShowTopLevel, m_report.rules.end == ImportReaderRules::End::RefreshedTopLevel);
        return filed ? 0 : -1;
    }

private:
    // One attempt: every record of the file from its first, filed through a run of its own.
    bool fileWhole(QByteArrayView bytes, ErrorFlow &statements)
    {
        m_leftAtOnce = false;
        BuzaiImportRun lists;
        m_format.parse(bytes, [&](qint64 position) { return fileRecordAtHand(position, statements); });
        m_leftAtOnce = !statements.running() && !m_report.formatMessageShown;
        if (!statements.running())
            return false;
        callImportHook(ImportHooks::ProgressValue, qint64(bytes.size()) + 1);
        return true;
    }

    // Files the record the parser has just read; false when the run is left.
    bool fileRecordAtHand(qint64 position, ErrorFlow &statements)
    {
        return statements.step([&] {
            callImportHook(ImportHooks::LetEventsThrough);
            callImportHook(ImportHooks::ProgressValue, position);
            if (m_format.file() == -1)
                ThrowCoreFailure();
        });
    }

    ImportFormat &m_format;
    ReaderReport m_report;
    bool m_leftAtOnce = false;   // an answer inside the attempt left the run at once
};
}

int16_t ReadImportFile(const QString &path, ImportFormat &format, const ImportReaderRules &rules)
{
    return ReaderRun(format, rules).run(path);
}
