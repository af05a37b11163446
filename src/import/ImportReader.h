#pragma once
// The one reading protocol of every price-data reader: the whole file read (a missing file is
// error 53), then each record filed as soon as its line is parsed, all as one attempt over
// BuzaiDB (RunWholeAttempt) that is committed only when the last record is in (a damaged line
// anywhere undoes what was filed before it). Only the record at hand is kept, so a large file
// costs no more memory than its bytes. The progress bar runs from 0 to the file length + 1.
//
// Errors 6, 13, 53, 62 and 326 are format errors: the reader's own message (critical icon),
// nothing kept, the end step as after success and the result -1. Only the file's bytes make
// them: a core call that failed on the record's own values counts as error 62, one that failed
// on the master (a full disk, a failed write) keeps its own error. Any other error goes to the
// error reporter, whose answer retries, skips the failing record, or ends the run with nothing
// kept. An error after which the engine has rolled the master's transaction back is answered
// once for the whole file: 再試行 files it again from its first record into the master as it
// was; any other answer keeps nothing and the result is -1.
#include <QByteArrayView>
#include <QString>

#include <cstdint>

#include <functional>

// A format: parses a file's bytes record by record and files the record at hand.
class ImportFormat {
public:
    // Called with the read position after each record's line (1-based, as the progress bar
    // shows it) while that record is at hand; false stops the parsing.
    using RecordReached = std::function<bool(qint64 position)>;

    virtual ~ImportFormat() = default;
    // Throws the format errors.
    virtual void parse(QByteArrayView bytes, const RecordReached &reached) = 0;
    // Files the record at hand through the core: 0, or -1 when the core failed.
    virtual int16_t file() = 0;
};

struct ImportReaderRules {
    QString formatMessage;
    // How the reader leaves the material window: at its top level with the grid bound anew
    // (first refreshed, for the two 経済調査会 readers), or in the list it shows.
    enum class End { TopLevel, RefreshedTopLevel, SameList };
    End end = End::TopLevel;
};

// Runs the protocol on the file at path; 0 when the whole file was filed, else -1.
int16_t ReadImportFile(const QString &path, ImportFormat &format, const ImportReaderRules &rules);

// True for the run-time errors that mean a damaged file.
bool IsImportFormatError(int errorNumber);

// After a core call of the active run returned -1: throws what the caller hands on. A failure
// of the record's own values (a format error, a text too long for its field) is a damaged
// file, error 62; a failure of the master itself is thrown as it was, for the error reporter.
[[noreturn]] void ThrowCoreFailure();
