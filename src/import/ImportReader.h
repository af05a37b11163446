#pragma once
// The one reading protocol of every price-data reader: the whole file read (a missing file is
// error 53), then each record filed as soon as its line is parsed, all in one BuzaiImportRun that
// is committed only when the last record is in (a damaged line anywhere undoes what was filed
// before it). Only the record at hand is kept, so a large file costs no more memory than its
// bytes. The progress bar runs from 0 to the file length + 1.
//
// Errors 6, 13, 53, 62 and 326 are format errors: the reader's own message (critical icon),
// nothing kept, the end step as after success and the result -1. Any other error goes to the
// error reporter, whose answer retries, skips the failing step, or ends the run with nothing kept.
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
