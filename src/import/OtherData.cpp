#include "import/OtherData.h"

#include "core/shared/MdlGenral.h"
#include "estimate/documents/mdlMituText.h"
#include "import/ImportText.h"
#include "platform/VbError.h"

namespace {
const QString CheckChosenFile = QStringLiteral("指定したファイルが間違っていないか確認してください。");

const ImportReaderRules DenkiRules{
    QStringLiteral("全日出版社電気データの形式が不正です。\r\r") + CheckChosenFile + u'\r',
    ImportReaderRules::End::TopLevel};
const ImportReaderRules MatusitaRules{
    QStringLiteral("松下電工のタブ区切りテキストデータの形式が不正です。\r\r") + CheckChosenFile + u'\r',
    ImportReaderRules::End::SameList};

// Lines that name no product.
const QString PictureCode = QStringLiteral("この品番は画像管理コードです。");

class DenkiFormat : public ImportFormat {
public:
    void parse(QByteArrayView bytes, const RecordReached &reached) override
    {
        ParseDenki(bytes, [&](DenkiLine &line) {
            m_atHand = &line;
            return reached(line.position);
        });
    }
    int16_t file() override { return AddDenkiData(m_atHand->record); }

private:
    const DenkiLine *m_atHand = nullptr;
};

// A 松下電工 price: the field less its last character (the yen sign), digit grouping allowed;
// 0 for a field of 2 characters or fewer; error 13 when it is no number.
Currency matusitaPrice(const QString &field)
{
    if (field.size() <= 2)
        return Currency();
    Currency price;
    if (!ParseTextCurrency(field.chopped(1), price))
        throw VbError(13);
    return price;
}
}

void ParseDenki(QByteArrayView bytes, const RecordSink<DenkiLine> &sink)
{
    const QString prefix = QStringLiteral("E ");
    ImportLineReader reader(bytes, true);
    ImportLine line;
    while (reader.next(line)) {
        // Most of the line's fields are taken: it is cut once.
        const ImportFields f(line.text, u',');
        DenkiLine d;
        DenkiRecord &r = d.record;
        // The item code is taken as it stands, quotes and all.
        r.keys = {prefix + CutQuote(f[3]), prefix + CutQuote(f[5]), prefix + CutQuote(f[7]), prefix + f[1]};
        r.names = {CutQuote(f[4]), CutQuote(f[6]), CutQuote(f[8])};
        r.name = RequireImportName(CutQuote(f[9]));
        r.kikaku = CutQuote(f[10]);
        r.bikou = CutQuote(f[11]);
        r.unit = CutQuote(f[13]);
        r.prices[0] = ImportNumber(f[14]);
        for (int i = 1; i <= 9; ++i)
            r.prices[size_t(i)] = ImportNumber(f[34 + i]);
        r.labour = {ImportNumber(f[33]), ImportNumber(f[34])};
        d.position = line.position;
        if (!sink(d))
            return;
    }
}

void ParseMatusita(QByteArrayView bytes, const RecordSink<ImportItemRecord> &sink)
{
    ImportLineReader reader(bytes, true);
    ImportLine line;
    // Four fields from the line's start, each taken alone: no list of all its fields.
    const auto field = [&](int16_t n) { return GetField(line.text, n, u"\t"); };
    while (reader.next(line)) {
        ImportItemRecord r;
        r.position = line.position;
        r.name = CutQuote(field(3));
        // Skipped, but the bar still moves over it: kept as a record that files nothing.
        r.skipped = r.name == PictureCode;
        if (!r.skipped) {
            r.kikaku = CutQuote(field(2));
            r.keys[3] = QStringLiteral("G ") + r.kikaku;
            r.price = matusitaPrice(field(4));
            r.unit = CutQuote(field(5));
        }
        if (!sink(r))
            return;
    }
}

int16_t AddDenki(const QString &path)
{
    DenkiFormat format;
    return ReadImportFile(path, format, DenkiRules);
}

int16_t AddMatusita(const QString &path, double parent)
{
    ItemImportFormat format(&ParseMatusita, ImportKind::Matusita, parent);
    return ReadImportFile(path, format, MatusitaRules);
}
