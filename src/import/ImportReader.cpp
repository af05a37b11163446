#include "import/ImportReader.h"

#include "core/shared/ErrorMsg.h"
#include "import/BuzaiImport.h"
#include "import/ImportHooks.h"
#include "platform/BinaryIO.h"
#include "platform/MsgBox.h"

#include <optional>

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

namespace {
// How a run ends after an error.
enum class Leave { No, AfterFormatMessage, Quietly };

class ReaderRun {
public:
    ReaderRun(ImportFormat &format, const ImportReaderRules &rules) : m_format(format), m_rules(rules) {}

    int16_t run(const QString &path)
    {
        int16_t result = -1;
        QByteArray bytes;
        std::optional<BuzaiImportRun> filing;
        bool done = step([&] { bytes = readWholeFile(path); })
            && step([&] { callImportHook(ImportHooks::ProgressMax, qint64(bytes.size()) + 1); })
            && step([&] { filing.emplace(); })
            && step([&] { m_format.parse(bytes, [&](qint64 position) { return fileRecordAtHand(position); }); });
        done = done && step([&] {
            callImportHook(ImportHooks::ProgressValue, qint64(bytes.size()) + 1);
            if (filing)
                filing->Commit();
        });
        if (done)
            result = 0;
        // Whatever was not committed goes before the grid reads the master again.
        filing.reset();
        if (m_leave != Leave::Quietly && m_rules.end != ImportReaderRules::End::SameList)
            callImportHook(ImportHooks::ShowTopLevel, m_rules.end == ImportReaderRules::End::RefreshedTopLevel);
        return result;
    }

private:
    // Files the record the parser has just read; false when the run is left.
    bool fileRecordAtHand(qint64 position)
    {
        return step([&] {
            callImportHook(ImportHooks::LetEventsThrough);
            callImportHook(ImportHooks::ProgressValue, position);
            if (m_format.file() == -1)
                throw VbError(62);
        });
    }

    // Runs one statement under the error contract; true when the run goes on.
    template <class Statement>
    bool step(Statement &&statement)
    {
        if (m_leave != Leave::No)
            return false;
        for (;;) {
            try {
                statement();
                return true;
            } catch (...) {
                const VbError error = currentVbError();
                callImportHook(ImportHooks::ShowProgress, false);
                callImportHook(ImportHooks::EnableOwner, true);
                if (IsImportFormatError(error.number())) {
                    MsgBox(m_rules.formatMessage, Vb::OKOnly | Vb::Critical);
                    callImportHook(ImportHooks::ShowProgress, true);
                    m_leave = Leave::AfterFormatMessage;
                    return false;
                }
                const int16_t answer = ErrorMsg(error);
                callImportHook(ImportHooks::ShowProgress, true);
                if (answer == ErrAnswer::Retry)
                    continue;
                if (answer == ErrAnswer::Next)
                    return true;
                m_leave = Leave::Quietly;
                return false;
            }
        }
    }

    ImportFormat &m_format;
    const ImportReaderRules &m_rules;
    Leave m_leave = Leave::No;
};
}

int16_t ReadImportFile(const QString &path, ImportFormat &format, const ImportReaderRules &rules)
{
    return ReaderRun(format, rules).run(path);
}
