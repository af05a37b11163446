#pragma once
// The one reading protocol of every price-data reader: the whole file read (a missing file is
// error 53), parsed into records before anything is filed (so a damaged line anywhere is found
// first), then every record filed in one BuzaiImportRun, which is committed only when the last
// record is in. The progress bar runs from 0 to the file length + 1.
//
// Errors 6, 13, 53, 62 and 326 are format errors: the reader's own message (critical icon),
// nothing kept, the end step as after success and the result -1. Any other error goes to the
// error reporter, whose answer retries, skips the failing step, or ends the run with nothing kept.
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// A format: parses a file's bytes into its records and files them one by one.
class ImportFormat {
public:
    virtual ~ImportFormat() = default;
    // Throws the format errors; keeps the records for file().
    virtual void parse(QByteArrayView bytes) = 0;
    virtual size_t recordCount() const = 0;
    // The read position after record i (1-based, as the progress bar shows it).
    virtual qint64 position(size_t i) const = 0;
    // Files record i through the core: 0, or -1 when the core failed.
    virtual int16_t file(size_t i) = 0;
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
