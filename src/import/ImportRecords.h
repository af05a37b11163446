#pragma once
// The records the price-data parsers hand to the filing: what the core takes, and the read
// position after the record's line (for the progress bar).
#include "import/BuzaiImport.h"
#include "import/ImportReader.h"

#include <functional>

// An item filed through AddBuzaiData.
struct ImportItemRecord {
    ImportKeys keys;
    QString name, kikaku, unit, folderName, memo;
    Currency price, cost;
    qint64 position = 0;
    bool skipped = false;   // a line that names no item: the bar moves, nothing is filed
};

// A folder named through SetKamokuName.
struct ImportFolderName {
    ImportKeys keys;
    QString name;
    qint64 position = 0;
};

// A line of the 電気 data.
struct DenkiLine {
    DenkiRecord record;
    qint64 position = 0;
};

// Receives each record as its parser reaches it; false stops the parsing.
template <class Record>
using RecordSink = std::function<bool(Record &)>;

// The formats over a parser: the items of one kind (kind 6 under a parent), folder names of
// one level.
class ItemImportFormat : public ImportFormat {
public:
    using Parser = void (*)(QByteArrayView, const RecordSink<ImportItemRecord> &);
    ItemImportFormat(Parser parser, ImportKind kind, double parent = 0) : m_parser(parser), m_kind(kind), m_parent(parent) {}
    void parse(QByteArrayView bytes, const RecordReached &reached) override
    {
        m_parser(bytes, [&](ImportItemRecord &r) {
            m_atHand = &r;
            return reached(r.position);
        });
    }
    int16_t file() override;

private:
    Parser m_parser;
    ImportKind m_kind;
    double m_parent;
    const ImportItemRecord *m_atHand = nullptr;
};

class FolderNameImportFormat : public ImportFormat {
public:
    using Parser = void (*)(QByteArrayView, int16_t, const RecordSink<ImportFolderName> &);
    FolderNameImportFormat(Parser parser, int16_t level) : m_parser(parser), m_level(level) {}
    void parse(QByteArrayView bytes, const RecordReached &reached) override
    {
        m_parser(bytes, m_level, [&](ImportFolderName &r) {
            m_atHand = &r;
            return reached(r.position);
        });
    }
    int16_t file() override { return SetKamokuName(m_atHand->keys, m_atHand->name, m_level); }

private:
    Parser m_parser;
    int16_t m_level;
    const ImportFolderName *m_atHand = nullptr;
};
