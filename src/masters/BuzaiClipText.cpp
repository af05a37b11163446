#include "masters/BuzaiClipText.h"

#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "masters/BuzaiQueries.h"
#include "masters/BuzaiRowEdit.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"

#include <QSet>

#include <array>
#include <optional>
#include <utility>

namespace {

std::vector<BuzaiClipField> makeClipFields()
{
    using K = BuzaiClipKind;
    std::vector<BuzaiClipField> fields{{"Kubun", K::Int16},   {"DirectCode", K::Text}, {"Name", K::Text},
                                       {"Kikaku", K::Text},   {"Tani", K::Text},       {"Genka", K::Currency},
                                       {"Bikou", K::Text},    {"Memo", K::Text}};
    for (int j = 0; j <= 9; ++j) {
        for (const char *stem : {"Tanka", "Ritu", "Arari", "ArariRitu"})
            fields.push_back({QString::fromLatin1(stem) + QString::number(j), K::Currency});
        fields.push_back({QStringLiteral("Kakari%1").arg(j), K::Currency});
    }
    for (int j = 0; j <= 4; ++j)
        fields.push_back({QStringLiteral("RituKubun%1").arg(j), K::Int16});
    for (const char *name : {"CompRituNo", "CompKakariNo", "CompAdd", "FolderNo"})
        fields.push_back({QString::fromLatin1(name), K::Int16});
    fields.push_back({"CallNo", K::Text});
    fields.push_back({"KeisanKbn", K::Int16});
    fields.push_back({"KanrenKbn", K::Int16});
    return fields;
}

constexpr int KubunValue = 0;   // index of Kubun among the values
constexpr int NameValue = 2;

// --- Writing ---

QString storedText(const FieldValue &value)
{
    return value.isNull() ? QString() : value.toString();
}

QString withoutOneLineEnd(QString text)
{
    if (text.endsWith(BuzaiClipLineEnd))
        text.chop(BuzaiClipLineEnd.size());
    return text;
}

QString clipTextOf(const QString &field, const FieldValue &value, BuzaiClipSource source)
{
    const QString stored = storedText(value);
    const bool keyText = field == u"DirectCode" || field == u"Name";
    const bool noteText = field == u"Bikou" || field == u"Memo";
    QString text;
    if (field == u"CallNo")
        text = RTrim(stored);
    else if (source == BuzaiClipSource::Selected)
        text = keyText ? stored : RTrim(stored);
    else
        text = noteText ? stored : withoutOneLineEnd(stored);
    // A line break or TAB inside a text would cut the line apart on paste.
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

QString clipValueOf(const BuzaiClipField &f, const FieldValue &value, BuzaiClipSource source, bool levelCopy)
{
    switch (f.kind) {
    case BuzaiClipKind::Int16: {
        int64_t n = value.isNull() ? 0 : value.toInt64();
        if (levelCopy && f.name == u"Kubun")
            n += BuzaiClipLevelMark;
        return QString::number(n);
    }
    case BuzaiClipKind::Currency:
        return value.isNull() ? QStringLiteral("0") : value.toCurrency().toString();
    case BuzaiClipKind::Text:
        break;
    }
    return clipTextOf(f.name, value, source);
}

int16_t kubunOf(const Recordset &row)
{
    const FieldValue v = row.field("Kubun");
    return v.isNull() ? 0 : int16_t(v.toInt64());
}

// Appends the rows below parent, depth first; false when a folder's children cannot be
// rebuilt from the text (several kinds, or a kind not below the folder's).
bool appendBranch(Database &db, double parent, int16_t parentKubun, QString &text, const BuzaiClipProgress &progress)
{
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE OyaNo = ? ORDER BY [Code] ASC ;"),
                                    {parent});
    int16_t childKubun = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const int16_t kubun = kubunOf(rs);
        if (kubun <= parentKubun || (childKubun != 0 && kubun != childKubun))
            return false;
        childKubun = kubun;
        text += BuzaiClipLine(rs, BuzaiClipSource::Below, true) + BuzaiClipLineEnd;
        if (kubun == BuzaiKubun::Buzai)
            continue;
        if (progress)
            progress(BuzaiCopyProgress + storedText(rs.field("Name")));
        if (!appendBranch(db, rs.field("AutoNo").toDouble(), kubun, text, progress))
            return false;
    }
    return true;
}

// --- Reading ---

FieldValue defaultValue(BuzaiClipKind kind)
{
    switch (kind) {
    case BuzaiClipKind::Int16: return FieldValue(int16_t(0));
    case BuzaiClipKind::Currency: return FieldValue(Currency());
    case BuzaiClipKind::Text: break;
    }
    return FieldValue(QString());
}

// Digits 0-9 only, as many as a Currency holds on that side of the point.
std::optional<int64_t> plainDigits(QStringView digits, qsizetype most)
{
    if (digits.isEmpty() || digits.size() > most)
        return std::nullopt;
    int64_t n = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// A plain decimal ("-1234.5678"), the form the copy writes, taken digit for digit (a paste of
// thousands of rows reads it fifty times a row); anything else the run-time's way.
std::optional<Currency> readCurrency(const QString &text)
{
    QStringView plain = QStringView(text).trimmed();
    const bool negative = plain.startsWith(u'-');
    if (negative)
        plain = plain.mid(1);
    const qsizetype point = plain.indexOf(u'.');
    const auto units = plainDigits(point < 0 ? plain : plain.left(point), 14);
    const auto fraction = point < 0 ? std::optional<int64_t>(0) : plainDigits(plain.mid(point + 1), 4);
    if (units && fraction) {
        const qsizetype places = point < 0 ? 0 : plain.size() - point - 1;
        int64_t scaledFraction = *fraction;
        for (qsizetype i = places; i < 4; ++i)
            scaledFraction *= 10;
        const int64_t raw = *units * Currency::Scale + scaledFraction;
        return Currency::fromRaw(negative ? -raw : raw);
    }
    try {
        return FieldValue(text).toCurrency();
    } catch (const VbError &) {
        return std::nullopt;
    }
}

std::optional<int16_t> readInt16(const QString &text)
{
    try {
        const int64_t n = FieldValue(text).toInt64();
        if (n < INT16_MIN || n > INT16_MAX)
            return std::nullopt;
        return int16_t(n);
    } catch (const VbError &) {
        return std::nullopt;
    }
}

std::optional<FieldValue> readValue(BuzaiClipKind kind, const QString &text)
{
    switch (kind) {
    case BuzaiClipKind::Int16:
        if (const auto n = readInt16(text))
            return FieldValue(*n);
        return std::nullopt;
    case BuzaiClipKind::Currency:
        if (const auto c = readCurrency(text))
            return FieldValue(*c);
        return std::nullopt;
    case BuzaiClipKind::Text:
        break;
    }
    return FieldValue(text);
}

bool isClipKubun(int64_t kubun)
{
    const int64_t level = kubun > BuzaiClipLevelMark ? kubun - BuzaiClipLevelMark : kubun;
    return level >= BuzaiKubun::Dai && level <= BuzaiKubun::Buzai;
}

std::optional<BuzaiClipRow> readLine(const QString &line)
{
    const QStringList pieces = line.split(BuzaiClipSeparator);
    const auto &fields = BuzaiClipFields();
    BuzaiClipRow row;
    row.reserve(fields.size());
    for (size_t k = 0; k < fields.size(); ++k) {
        if (qsizetype(k) >= pieces.size()) {
            row.push_back(defaultValue(fields[k].kind));
            continue;
        }
        auto value = readValue(fields[k].kind, pieces[qsizetype(k)]);
        if (!value)
            return std::nullopt;
        row.push_back(std::move(*value));
    }
    if (!isClipKubun(row[KubunValue].toInt64()))
        return std::nullopt;
    return row;
}

// --- Pasting ---

// The level each line goes to: once a line carries the level-copy mark, every later line is
// read as part of the level copy.
struct PasteLine {
    int16_t kubun;
    bool levelCopy;
};

std::vector<PasteLine> pasteLines(const std::vector<BuzaiClipRow> &rows)
{
    std::vector<PasteLine> lines;
    bool levelCopy = false;
    for (const BuzaiClipRow &row : rows) {
        int16_t kubun = int16_t(row[KubunValue].toInt64());
        if (kubun > BuzaiClipLevelMark || levelCopy) {
            levelCopy = true;
            kubun = int16_t(kubun - BuzaiClipLevelMark);
        }
        lines.push_back({kubun, levelCopy});
    }
    return lines;
}

void fillPastedRow(Recordset &list, const BuzaiClipRow &row, int16_t kubun)
{
    static const QSet<QString> everyRow{"DirectCode", "Name", "Bikou", "Memo"};
    const auto &fields = BuzaiClipFields();
    for (size_t k = 0; k < fields.size(); ++k) {
        const QString &name = fields[k].name;
        if (name == u"Kubun")
            continue;
        const bool folderField = name == u"FolderNo";
        const bool taken = everyRow.contains(name) || (kubun == BuzaiKubun::Buzai ? !folderField : folderField);
        if (taken)
            list.setField(name, row[k]);
    }
}

// Where the next pasted row of each level goes. A line deeper than the one before starts a new
// list under the row pasted just before it, numbered from 1; a line coming back up continues
// the numbering of its level.
class PastePlaces {
public:
    PastePlaces(int16_t curKubun, int32_t code, double parent) : m_previous(curKubun)
    {
        m_parent[size_t(curKubun)] = parent;
        m_code[size_t(curKubun)] = code;
    }
    // The Code and parent of the next row of that level.
    std::pair<int32_t, double> at(int16_t kubun)
    {
        const auto k = size_t(kubun);
        if (m_previous < kubun) {
            m_parent[k] = m_lastAutoNo;
            m_code[k] = 1;
        }
        m_previous = kubun;
        return {m_code[k], m_parent[k]};
    }
    // A row of that level was stored: its Code is taken, and a deeper line goes under it.
    void stored(int16_t kubun, double autoNo)
    {
        ++m_code[size_t(kubun)];
        m_lastAutoNo = autoNo;
    }
    int32_t nextCode(int16_t kubun) const { return m_code[size_t(kubun)]; }

private:
    std::array<double, 5> m_parent{};
    std::array<int32_t, 5> m_code{};
    int16_t m_previous;
    double m_lastAutoNo = 0;
};

} // namespace

const std::vector<BuzaiClipField> &BuzaiClipFields()
{
    static const std::vector<BuzaiClipField> fields = makeClipFields();
    return fields;
}

QString BuzaiClipLine(const Recordset &row, BuzaiClipSource source, bool levelCopy)
{
    QStringList values;
    values.reserve(BuzaiClipValueCount);
    for (const BuzaiClipField &f : BuzaiClipFields())
        values << clipValueOf(f, row.field(f.name), source, levelCopy);
    return values.join(BuzaiClipSeparator);
}

BuzaiClipCopy BuildBuzaiClipText(const Recordset &levelList, const QList<double> &selectedAutoNos, bool levelCopy,
                                 const BuzaiClipProgress &progress)
{
    Recordset clone = levelList.Clone();
    Database db = levelList.database();
    BuzaiClipCopy copy;
    for (double autoNo : selectedAutoNos) {
        if (!FindBuzaiRow(clone, autoNo))
            continue;
        copy.text += BuzaiClipLine(clone, BuzaiClipSource::Selected, levelCopy) + BuzaiClipLineEnd;
        if (!levelCopy)
            continue;
        if (progress)
            progress(BuzaiCopyProgress + storedText(clone.field("Name")));
        const int16_t kubun = kubunOf(clone);
        if (kubun != BuzaiKubun::Buzai && !appendBranch(db, autoNo, kubun, copy.text, progress))
            return {QString(), true};
    }
    return copy;
}

BuzaiClipRead ReadBuzaiClipText(const QString &text)
{
    BuzaiClipRead read;
    QStringList lines = text.split(BuzaiClipLineEnd);
    lines.removeLast();   // the piece after the last line end is no line
    for (const QString &line : lines) {
        auto row = readLine(line);
        if (!row) {
            read.typeMismatch = true;
            break;
        }
        read.rows.push_back(std::move(*row));
    }
    return read;
}

QString BuzaiPasteMessage(BuzaiPasteRefusal refusal)
{
    switch (refusal) {
    case BuzaiPasteRefusal::None: break;
    case BuzaiPasteRefusal::LevelCopyOtherLevel:
        return QStringLiteral("階層コピーの場合は、貼り付け先が同じ階層でなければなりません。\r");
    case BuzaiPasteRefusal::PlainCopyOtherLevel:
        return QStringLiteral("貼り付け先が同じ階層でなければなりません。\r");
    case BuzaiPasteRefusal::TypeMismatch:
        return QStringLiteral("データの領域の型が違うため貼り付けできません。\r\r");
    }
    return {};
}

BuzaiPasteRefusal CheckBuzaiPasteLevels(const std::vector<BuzaiClipRow> &rows, int16_t curKubun)
{
    const std::vector<PasteLine> lines = pasteLines(rows);
    for (size_t i = 0; i < lines.size(); ++i) {
        const PasteLine &line = lines[i];
        if (!line.levelCopy && line.kubun != curKubun)
            return BuzaiPasteRefusal::PlainCopyOtherLevel;
        // A level copy starts at the list's level; its branches only go deeper.
        const bool levelOk = i == 0 ? line.kubun == curKubun : line.kubun >= curKubun;
        if (line.levelCopy && !levelOk)
            return BuzaiPasteRefusal::LevelCopyOtherLevel;
    }
    return BuzaiPasteRefusal::None;
}

void PasteBuzaiClipText(ErrorFlow &flow, Recordset &list, const QString &text, int32_t code, double parent, int16_t curKubun,
                        BuzaiPasteResult &result, const BuzaiClipProgress &progress)
{
    const BuzaiClipRead read = ReadBuzaiClipText(text);
    result = {code, CheckBuzaiPasteLevels(read.rows, curKubun), 0};
    if (result.refusal != BuzaiPasteRefusal::None)
        return;
    if (read.rows.empty()) {
        if (read.typeMismatch)
            result.refusal = BuzaiPasteRefusal::TypeMismatch;   // already the first line
        return;
    }

    PastePlaces places(curKubun, code, parent);
    const std::vector<PasteLine> lines = pasteLines(read.rows);
    for (size_t i = 0; i < lines.size() && flow.running(); ++i) {
        const BuzaiClipRow &row = read.rows[i];
        const int16_t kubun = lines[i].kubun;
        const std::pair<int32_t, double> place = places.at(kubun);   // Code and parent
        double autoNo = 0;
        bool stored = false;
        // Each row is a statement of its own: 再試行 stores that row again, 無視 passes it over.
        flow.step([&] {
            list.AddNew();
            SetNewBuzai(list, place.first, place.second, kubun);
            fillPastedRow(list, row, kubun);
            autoNo = list.field("AutoNo").toDouble();
            list.Update();
            stored = true;
        });
        if (!stored) {
            TidyUp([&] { list.CancelUpdate(); });
            continue;
        }
        places.stored(kubun, autoNo);
        ++result.pastedRows;
        result.nextCode = places.nextCode(curKubun);
        if (lines[i].levelCopy && kubun != BuzaiKubun::Buzai && progress)
            progress(BuzaiPasteProgress + row[NameValue].toString());
    }
    if (read.typeMismatch)
        result.refusal = BuzaiPasteRefusal::TypeMismatch;
}

void DeleteBuzaiBranch(Database &db, double parent)
{
    // The master has no index, so every search for the children of one row reads the whole
    // table. The folders are few: they are read once into a set of their own, the folders of
    // the branch (and the row itself) are gathered in it through their parent key, and one
    // pass over the master then deletes every row whose parent is among them. A folder that a
    // damaged chain reaches twice counts once; material rows are never searched for children,
    // and the row itself is never among the rows deleted.
    db.Execute(QStringLiteral("WITH RECURSIVE Folders(AutoNo, OyaNo) AS MATERIALIZED ("
                              " SELECT AutoNo, OyaNo FROM Buzai WHERE Kubun <> ?2),"
                              " Parents(AutoNo) AS (SELECT ?1"
                              " UNION SELECT Folders.AutoNo FROM Folders JOIN Parents ON Folders.OyaNo = Parents.AutoNo"
                              " WHERE Folders.AutoNo <> ?1)"
                              " DELETE FROM Buzai WHERE OyaNo IN (SELECT AutoNo FROM Parents) AND AutoNo <> ?1"),
               {parent, BuzaiKubun::Buzai});
}
