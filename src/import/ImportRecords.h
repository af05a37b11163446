#pragma once
// The records the price-data parsers hand to the filing: what the core takes, and the read
// position after the record's line (for the progress bar).
#include "import/BuzaiImport.h"
#include "import/ImportReader.h"

#include <vector>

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

// The formats over a parser: the items of one kind (kind 6 under a parent), folder names of
// one level, the 電気 lines.
class ItemImportFormat : public ImportFormat {
public:
    using Parser = std::vector<ImportItemRecord> (*)(QByteArrayView);
    ItemImportFormat(Parser parser, ImportKind kind, double parent = 0) : m_parser(parser), m_kind(kind), m_parent(parent) {}
    void parse(QByteArrayView bytes) override { m_records = m_parser(bytes); }
    size_t recordCount() const override { return m_records.size(); }
    qint64 position(size_t i) const override { return m_records[i].position; }
    int16_t file(size_t i) override;

private:
    Parser m_parser;
    ImportKind m_kind;
    double m_parent;
    std::vector<ImportItemRecord> m_records;
};

class FolderNameImportFormat : public ImportFormat {
public:
    using Parser = std::vector<ImportFolderName> (*)(QByteArrayView, int16_t);
    FolderNameImportFormat(Parser parser, int16_t level) : m_parser(parser), m_level(level) {}
    void parse(QByteArrayView bytes) override { m_records = m_parser(bytes, m_level); }
    size_t recordCount() const override { return m_records.size(); }
    qint64 position(size_t i) const override { return m_records[i].position; }
    int16_t file(size_t i) override { return SetKamokuName(m_records[i].keys, m_records[i].name, m_level); }

private:
    Parser m_parser;
    int16_t m_level;
    std::vector<ImportFolderName> m_records;
};
