#include "estimate/documents/mdlMituFile.h"

#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"

#include "core/shared/ErrorMsg.h"
#include "platform/BatchRelay.h"
#include "platform/BinaryIO.h"
#include "platform/Dao.h"
#include "platform/SjisCodec.h"
#include "platform/VbRuntime.h"

#include <algorithm>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace {

namespace Width {
constexpr int FileMark = 20;
constexpr int Atena = 30;
constexpr int Keisyou = 10;
constexpr int MituNumber = 20;
constexpr int MituMemo = 30;
constexpr int Koumoku = 30;
constexpr int Number = 10;
constexpr int OldName = 40;    // Name and Kikaku of version 100
constexpr int Name = 100;
constexpr int Tani = 10;
constexpr int Long = 100;      // Bikou, Memo, DirectCode
}

// What a version's row record holds; the tests go by the version number.
struct RowLayout {
    int nameWidth;
    bool memo;
    bool masks16;
    bool masks32;
    bool rateGroup;
    bool directCode;

    // Bytes of a record whose texts are all single-byte characters.
    int smallestRecord() const { return numberBytes() + textCharacters(); }
    // Bytes of a record whose texts are all double-byte characters.
    int largestRecord() const { return numberBytes() + 2 * textCharacters(); }

    int numberBytes() const
    {
        int bytes = 4 * 4 + 2 * 2 + 8 + 3 * 8 + 2 + 4 * 8;
        if (masks16)
            bytes += 2 * 2;
        if (masks32)
            bytes += 2 * 4;
        if (rateGroup)
            bytes += 5 * 2 + 10 * 8 + 3 * 2;
        return bytes;
    }
    int textCharacters() const
    {
        int chars = Width::Number + 2 * nameWidth + Width::Tani + Width::Long;
        if (memo)
            chars += Width::Long;
        if (directCode)
            chars += Width::Long;
        return chars;
    }

    static RowLayout of(int16_t version)
    {
        return RowLayout{version == 100 ? Width::OldName : Width::Name, version >= 102,
                         version == 103 || version == 104, version >= 105, version >= 104, version >= 105};
    }
};

// The texts of a row record in the order of the file, each with its field of table Mitu and
// its member of a parsed row.
namespace RowText {
enum : int { Number, Name, Kikaku, Tani, Bikou, Memo, DirectCode, Count };
}
constexpr std::array<int, RowText::Count> RowTextFields = {MituFld::Number, MituFld::Name,  MituFld::Kikaku,
                                                           MituFld::Tani,   MituFld::Bikou, MituFld::Memo,
                                                           MituFld::DirectCode};
constexpr std::array<QString MituFileRow::*, RowText::Count> RowTextMembers = {
    &MituFileRow::Number, &MituFileRow::Name, &MituFileRow::Kikaku,    &MituFileRow::Tani,
    &MituFileRow::Bikou,  &MituFileRow::Memo, &MituFileRow::DirectCode};

// The texts of one record as bytes, without their padding: read as CP932 views of the file's
// bytes (a text the record's version lacks is a null view), written from the database's UTF-8.
// A large estimate's texts then go between the file and the database without becoming texts
// of their own, and an ASCII text without any conversion.
using RowTextBytes = std::array<QByteArrayView, RowText::Count>;

void readHeadRest(BinaryReader &in, MituFileHead &head)
{
    for (int16_t &flag : head.SheetFlg)
        flag = in.readInt16();
    head.Atena = in.readFixedText(Width::Atena);
    head.Keisyou = in.readFixedText(Width::Keisyou);
    head.Nen = in.readInt16();
    head.Tuki = in.readInt16();
    head.Hi = in.readInt16();
    head.MituNumber = in.readFixedText(Width::MituNumber);
    head.MituMemo = in.readFixedText(Width::MituMemo);
    for (Currency &sum : head.SumGoukei)
        sum = in.readCurrency();
    for (QString &item : head.HyousiKoumoku)
        item = in.readFixedText(Width::Koumoku);
}

void applyOldRateDefaults(MituFileRow &row)
{
    const bool material = row.Kubun == KubunCode::Buzai && row.KeisanKbn == KeisanKbnCode::Normal;
    row.RituKubun.fill(material ? int16_t(-1) : int16_t(0));
}

// Reads one record: its numbers into row, every one set (what an older version lacks takes its
// default) so that one row's storage serves a whole file, its texts into texts.
void readRecord(BinaryReader &in, const RowLayout &layout, MituFileRow &row, RowTextBytes &texts)
{
    for (int32_t &cnt : row.Cnt)
        cnt = in.readInt32();
    row.Kubun = in.readInt16();
    row.KeisanKbn = in.readInt16();
    texts[RowText::Number] = in.readFixedBytesTrimmed(Width::Number);
    texts[RowText::Name] = in.readFixedBytesTrimmed(layout.nameWidth);
    texts[RowText::Kikaku] = in.readFixedBytesTrimmed(layout.nameWidth);
    row.Kazu = in.readCurrency();
    texts[RowText::Tani] = in.readFixedBytesTrimmed(Width::Tani);
    row.Genka = in.readCurrency();
    row.Yosan = in.readCurrency();
    row.Ritu = in.readCurrency();
    row.Kijun = in.readInt16();
    row.Tanka = in.readCurrency();
    row.Kingaku = in.readCurrency();
    row.Arari = in.readCurrency();
    row.ArariRitu = in.readCurrency();
    texts[RowText::Bikou] = in.readFixedBytesTrimmed(Width::Long);
    texts[RowText::Memo] = layout.memo ? in.readFixedBytesTrimmed(Width::Long) : QByteArrayView();
    row.Print = 0;
    row.Zero = 0;
    if (layout.masks16) {
        row.Print = in.readInt16();   // widened as signed values
        row.Zero = in.readInt16();
    } else if (layout.masks32) {
        row.Print = in.readInt32();
        row.Zero = in.readInt32();
    }
    if (layout.rateGroup) {
        for (int16_t &flag : row.RituKubun)
            flag = in.readInt16();
        for (Currency &rate : row.Kakari)
            rate = in.readCurrency();
        row.CompRituNo = in.readInt16();
        row.CompKakariNo = in.readInt16();
        row.CompAdd = in.readInt16();
    } else {
        applyOldRateDefaults(row);
        row.Kakari.fill(Currency());
        row.CompRituNo = 0;
        row.CompKakariNo = 0;
        row.CompAdd = 0;
    }
    texts[RowText::DirectCode] = layout.directCode ? in.readFixedBytesTrimmed(Width::Long) : QByteArrayView();
}

// The texts of a record into the parsed row: right-trimmed, never null unless the version lacks
// the field.
void decodeTexts(const RowTextBytes &texts, MituFileRow &row)
{
    for (int t = 0; t < RowText::Count; ++t) {
        const QByteArrayView bytes = texts[std::size_t(t)];
        QString &text = row.*RowTextMembers[std::size_t(t)];
        text = bytes.isNull() ? QString() : SjisCodec::decode(bytes);
        if (text.isNull() && !bytes.isNull())
            text = QStringLiteral("");
    }
}

// A stored row that the working database cannot take as it is: a page-carry or unknown kind
// would become a phantom row, a negative position a row that no sheet shows.
bool rowFits(const MituFileRow &row)
{
    if (!KubunCode::isValid(row.Kubun) || !KeisanKbnCode::isStorable(row.KeisanKbn))
        return false;
    for (int32_t cnt : row.Cnt)
        if (cnt < 0)
            return false;
    return true;
}

// A sheet's rows run from 1 without gaps, so no plain position lies beyond the rows of the file.
// The margin keeps a file with a small gap readable; a stray huge position (one row at two
// billion) would otherwise have the reader put in page-carry rows by the hundred million.
constexpr int64_t PositionMargin = 100'000;

// Bytes of the header when every text is double-byte: the most it can take.
constexpr qsizetype LargestHead = 2 * (Width::FileMark + Width::Atena + Width::Keisyou + Width::MituNumber + Width::MituMemo
                                       + 13 * Width::Koumoku)
                                  + 2 + 4 * 2 + 3 * 2 + 4 * 8;

// The rows of an estimate file one at a time through a window on its bytes, so that a reader
// holds one row, never the whole file: each row is checked as it is read, the positions once
// the rows have ended.
class MituRowReader {
public:
    explicit MituRowReader(ByteWindow &in) : m_in(in) {}

    // Read, NotMituFile, TooNew or Damaged.
    int16_t readHead(MituFileHead &head)
    {
        BinaryReader in(m_in.ahead(LargestHead));
        try {
            head.FileMark = in.readFixedText(Width::FileMark);
        } catch (const TruncatedData &) {
            return MituFileResult::NotMituFile;
        }
        if (RTrim(head.FileMark) != MituFileMark)
            return MituFileResult::NotMituFile;
        try {
            head.FileVer = in.readInt16();
            if (head.FileVer > MituFileVersion)
                return MituFileResult::TooNew;
            readHeadRest(in, head);
        } catch (const TruncatedData &) {
            return MituFileResult::Damaged;
        }
        m_in.advance(in.position());
        m_layout = RowLayout::of(head.FileVer);
        m_firstRow = m_in.position();
        return MituFileResult::Read;
    }

    // A reader of the same file's rows from the first one again, after readHead gave Read: a
    // store that is tried again reads every row, and counts its rows and positions afresh.
    MituRowReader fromFirstRow()
    {
        m_in.seek(m_firstRow);
        return MituRowReader(m_in, m_layout, m_firstRow);
    }

    enum class Next : uint8_t { Row, End, Damaged };
    // The next row into `row` and `texts` (views valid until the next call), after readHead gave
    // Read.
    Next next(MituFileRow &row, RowTextBytes &texts)
    {
        if (m_in.atEnd())
            return Next::End;
        BinaryReader in(m_in.ahead(m_layout.largestRecord()));
        try {
            readRecord(in, m_layout, row, texts);
        } catch (const TruncatedData &) {
            return Next::Damaged;
        }
        m_in.advance(in.position());
        if (!rowFits(row))
            return Next::Damaged;
        for (int32_t cnt : row.Cnt)
            m_highest = std::max(m_highest, cnt);
        ++m_rows;
        return Next::Row;
    }
    // After the last row: no position lies far beyond the rows of the file.
    bool positionsPlausible() const { return m_highest <= m_rows + PositionMargin; }

    const RowLayout &layout() const { return m_layout; }

private:
    MituRowReader(ByteWindow &in, const RowLayout &layout, qsizetype firstRow)
        : m_in(in), m_layout(layout), m_firstRow(firstRow)
    {
    }

    ByteWindow &m_in;
    RowLayout m_layout = RowLayout::of(MituFileVersion);
    qsizetype m_firstRow = 0;   // where the header ends
    int64_t m_rows = 0;
    int32_t m_highest = 0;
};

void writeHead(BinaryWriter &out, const MituFileHead &head)
{
    out.writeFixedText(head.FileMark, Width::FileMark);
    out.writeInt16(MituFileVersion);
    for (int16_t flag : head.SheetFlg)
        out.writeInt16(flag);
    out.writeFixedText(head.Atena, Width::Atena);
    out.writeFixedText(head.Keisyou, Width::Keisyou);
    out.writeInt16(head.Nen);
    out.writeInt16(head.Tuki);
    out.writeInt16(head.Hi);
    out.writeFixedText(head.MituNumber, Width::MituNumber);
    out.writeFixedText(head.MituMemo, Width::MituMemo);
    for (Currency sum : head.SumGoukei)
        out.writeCurrency(sum);
    for (const QString &item : head.HyousiKoumoku)
        out.writeFixedText(item, Width::Koumoku);
}

// Writes one record: its numbers from row, each text t as writeText(out, t, width) writes it.
template <class WriteText>
void writeRecord(BinaryWriter &out, const MituFileRow &row, const WriteText &writeText)
{
    for (int32_t cnt : row.Cnt)
        out.writeInt32(cnt);
    out.writeInt16(row.Kubun);
    out.writeInt16(row.KeisanKbn);
    writeText(out, RowText::Number, Width::Number);
    writeText(out, RowText::Name, Width::Name);
    writeText(out, RowText::Kikaku, Width::Name);
    out.writeCurrency(row.Kazu);
    writeText(out, RowText::Tani, Width::Tani);
    out.writeCurrency(row.Genka);
    out.writeCurrency(row.Yosan);
    out.writeCurrency(row.Ritu);
    out.writeInt16(row.Kijun);
    out.writeCurrency(row.Tanka);
    out.writeCurrency(row.Kingaku);
    out.writeCurrency(row.Arari);
    out.writeCurrency(row.ArariRitu);
    writeText(out, RowText::Bikou, Width::Long);
    writeText(out, RowText::Memo, Width::Long);
    out.writeInt32(row.Print);
    out.writeInt32(row.Zero);
    for (int16_t flag : row.RituKubun)
        out.writeInt16(flag);
    for (Currency rate : row.Kakari)
        out.writeCurrency(rate);
    out.writeInt16(row.CompRituNo);
    out.writeInt16(row.CompKakariNo);
    out.writeInt16(row.CompAdd);
    writeText(out, RowText::DirectCode, Width::Long);
}

void writeRow(BinaryWriter &out, const MituFileRow &row)
{
    writeRecord(out, row, [&row](BinaryWriter &to, int text, int width) {
        to.writeFixedText(row.*RowTextMembers[std::size_t(text)], width);
    });
}

// Room for the rows' records at their smallest (all texts single-byte), so that writing a large
// estimate does not copy its growing bytes again and again.
void reserveRows(BinaryWriter &out, qsizetype rows)
{
    out.reserve(rows * RowLayout::of(MituFileVersion).smallestRecord());
}

// ---- slot and working database ----

MituFileHead headOfSlot(const MituSlot &m)
{
    MituFileHead head;
    head.FileMark = m.FileMark;
    head.FileVer = m.FileVer;
    head.SheetFlg = m.SheetFlg;
    head.Atena = m.Atena;
    head.Keisyou = m.Keisyou;
    head.Nen = m.Nen;
    head.Tuki = m.Tuki;
    head.Hi = m.Hi;
    head.MituNumber = m.MituNumber;
    head.MituMemo = m.MituMemo;
    head.SumGoukei = m.SumGoukei;
    head.HyousiKoumoku = m.HyousiKoumoku;
    return head;
}

void headIntoSlot(const MituFileHead &head, MituSlot &m)
{
    m.FileMark = head.FileMark;
    m.FileVer = head.FileVer;
    m.SheetFlg = head.SheetFlg;
    m.Atena = head.Atena;
    m.Keisyou = head.Keisyou;
    m.Nen = head.Nen;
    m.Tuki = head.Tuki;
    m.Hi = head.Hi;
    m.MituNumber = head.MituNumber;
    m.MituMemo = head.MituMemo;
    m.SumGoukei = head.SumGoukei;
    m.HyousiKoumoku = head.HyousiKoumoku;
}

// The numbers of the scanned row into `row` and its texts into `texts` (valid until the scan
// moves on); positions become plain sequence numbers. Null reads as 0 or "" (page-carry rows
// keep Null rate classes).
void rowOfScan(const TableScan &scan, const PageLayout &layout, MituFileRow &row, RowTextBytes &texts)
{
    const auto whole = [&](int field) { return int32_t(scan.integer(field)); };
    for (int s = 0; s < SheetCount; ++s)
        row.Cnt[std::size_t(s)] = ConvPageCnt(whole(MituFld::Cnt0 + s), false, layout.F, layout.R);
    row.Kubun = int16_t(whole(MituFld::Kubun));
    row.KeisanKbn = int16_t(whole(MituFld::KeisanKbn));
    row.Kazu = scan.currency(MituFld::Kazu);
    row.Genka = scan.currency(MituFld::Genka);
    row.Yosan = scan.currency(MituFld::Yosan);
    row.Ritu = scan.currency(MituFld::Ritu);
    row.Kijun = int16_t(whole(MituFld::Kijun));
    row.Tanka = scan.currency(MituFld::Tanka);
    row.Kingaku = scan.currency(MituFld::Kingaku);
    row.Arari = scan.currency(MituFld::Arari);
    row.ArariRitu = scan.currency(MituFld::ArariRitu);
    row.Print = whole(MituFld::Print);
    row.Zero = whole(MituFld::Zero);
    for (int i = 0; i < 5; ++i)
        row.RituKubun[std::size_t(i)] = int16_t(whole(MituFld::RituKubun0 + i));
    for (int i = 0; i < 10; ++i)
        row.Kakari[std::size_t(i)] = scan.currency(MituFld::Kakari0 + i);
    row.CompRituNo = int16_t(whole(MituFld::CompRituNo));
    row.CompKakariNo = int16_t(whole(MituFld::CompKakariNo));
    row.CompAdd = int16_t(whole(MituFld::CompAdd));
    for (int t = 0; t < RowText::Count; ++t)
        texts[std::size_t(t)] = scan.utf8(RowTextFields[std::size_t(t)]);
}

// The fields the file does not hold (the page texts and the change mark): the writer leaves
// them unread.
static_assert(SheetCount == 4, "one page text per sheet");
const QList<int> FieldsNotInFile = {MituFld::PageCnt0, MituFld::PageCnt0 + 1, MituFld::PageCnt0 + 2,
                                    MituFld::PageCnt0 + 3, MituFld::Henkou};

// The file is written in pieces of exactly this size: a large estimate is never held whole as
// bytes, and the system caches each piece in a few large blocks rather than many small pages.
constexpr qsizetype FilePieceBytes = 256 * 1024;

// Rows on their way from one thread to another: the numbers of each row, and its texts as bytes
// copied one after another into one store (the views a reader gives last only until it moves on).
// The rows' storage grows to the most rows a batch has held and is then reused.
struct RowBatch {
    static constexpr int Capacity = 128;
    int count = 0;
    std::vector<MituFileRow> rows;   // their texts unused
    std::vector<std::array<uint32_t, RowText::Count>> textEnds;
    std::string texts;

    bool full() const { return count == Capacity; }
    void clear()
    {
        count = 0;
        texts.clear();
    }
    // The row to fill next, then added with its texts by addTexts().
    MituFileRow &nextRow()
    {
        if (std::size_t(count) == rows.size()) {
            rows.emplace_back();
            textEnds.emplace_back();
        }
        return rows[std::size_t(count)];
    }
    void addTexts(const RowTextBytes &rowTexts)
    {
        for (int t = 0; t < RowText::Count; ++t) {
            texts.append(rowTexts[std::size_t(t)].data(), std::size_t(rowTexts[std::size_t(t)].size()));
            textEnds[std::size_t(count)][std::size_t(t)] = uint32_t(texts.size());
        }
        ++count;
    }
    QByteArrayView text(int row, int t) const
    {
        const uint32_t end = textEnds[std::size_t(row)][std::size_t(t)];
        const uint32_t start = t > 0 ? textEnds[std::size_t(row)][std::size_t(t - 1)]
                               : row > 0 ? textEnds[std::size_t(row - 1)][RowText::Count - 1]
                                         : 0;
        return QByteArrayView(texts.data() + start, end - start);
    }
};

// Encodes the rows of each batch passed and writes them to the file, in pieces.
void writeBatches(BatchRelay<RowBatch> &relay, BinaryWriter &out, SafeFileWriter &file)
{
    while (RowBatch *batch = relay.toUse()) {
        for (int i = 0; i < batch->count; ++i) {
            writeRecord(out, batch->rows[std::size_t(i)], [&](BinaryWriter &to, int text, int width) {
                to.writeFixedUtf8(batch->text(i, text), width);
            });
            if (out.size() >= FilePieceBytes) {
                file.write(QByteArrayView(out.data()).first(FilePieceBytes));
                out.dropFront(FilePieceBytes);
            }
        }
        relay.giveBack(batch);
    }
}

// Writes the file from the slot: the header, then the rows in storage order, read in one read
// transaction over one pass while a thread of its own encodes and writes those read before.
void writeSlotFile(const QString &path, const MituSlot &m, const PageLayout &layout)
{
    Database db = m.MituDb;
    if (!db.isOpen())
        throw VbError(91, QStringLiteral("SaveMituFile"));
    SafeFileWriter file(path);
    BinaryWriter out;
    out.reserve(FilePieceBytes + RowLayout::of(MituFileVersion).largestRecord());
    writeHead(out, headOfSlot(m));
    InTransaction(db, [&] {
        TableScan scan(db, QStringLiteral("SELECT * FROM Mitu WHERE KeisanKbn < 10"), {}, FieldsNotInFile);
        BatchRelay<RowBatch> relay;
        RelayWorker writer([&] { writeBatches(relay, out, file); }, [&] { relay.stop(); });
        struct WriterStopped {};   // the writing thread failed: it tells why at join()
        RowTextBytes texts;
        try {
            RowBatch *batch = nullptr;
            const auto nextBatch = [&] {
                if (!(batch = relay.toFill()))
                    throw WriterStopped{};
                batch->clear();
            };
            nextBatch();
            scan.ForEachRow([&] {
                rowOfScan(scan, layout, batch->nextRow(), texts);
                batch->addTexts(texts);
                if (batch->full()) {
                    relay.pass(batch);
                    nextBatch();
                }
            });
            relay.pass(batch);
            relay.finish();
        } catch (const WriterStopped &) {
        }
        writer.join();
    });
    file.write(out.data());
    file.commit();
}

// Paged positions of the row under the layout; false when one does not fit 32 bits.
bool pagedPositions(MituFileRow &row, const PageLayout &layout)
{
    try {
        for (int32_t &cnt : row.Cnt)
            cnt = ConvPageCnt(cnt, true, layout.F, layout.R);
    } catch (const VbError &) {
        return false;
    }
    return true;
}

// The rows a statement of the working database takes at once: the engine's work for a
// statement is shared by that many rows. Beyond eight the gain is small and the statement costs
// more to prepare than a small estimate saves (0.16 ms for eight rows, 0.4 ms for twenty).
constexpr int RowsPerInsert = 8;

// The values of one row after another bound to an inserter, leaving bound what was bound before
// in the same row of its statement: a value bound stays bound for the rows that come to that row
// of the statement after it, and most fields of an estimate's rows repeat from one row to the
// next (no rates, no memo, the same unit, the other sheets empty), so most of a row's fields cost
// a comparison.
class RowBinder {
public:
    explicit RowBinder(TableInserter &rows) : m_rows(rows), m_kept(RowsPerInsert) {}

    void integer(int field, int64_t value)
    {
        Kept &kept = current();
        if (kept.holds(field, value))
            return;
        m_rows.setInteger(field, value);
        kept.remember(field, value);
    }
    void currency(int field, Currency value)
    {
        Kept &kept = current();
        if (kept.holds(field, value.raw()))
            return;
        m_rows.setCurrency(field, value);
        kept.remember(field, value.raw());
    }
    // A text as the file's CP932 bytes: bound as they are when they are ASCII (the same bytes in
    // UTF-8), else as the UTF-8 of the text they make.
    void text(int field, QByteArrayView cp932)
    {
        Kept &kept = current();
        const std::string_view bytes(cp932.data(), std::size_t(cp932.size()));
        std::string &last = kept.texts[std::size_t(field)];
        if (kept.bound[std::size_t(field)] && last == bytes)
            return;
        if (SjisCodec::isAscii(cp932)) {
            m_rows.setUtf8(field, cp932);
        } else {
            m_utf8.resize(3 * cp932.size());
            m_rows.setUtf8(field, QByteArrayView(m_utf8).first(SjisCodec::decodeToUtf8(cp932, m_utf8.data())));
        }
        last.assign(bytes);
        kept.bound.set(std::size_t(field));
    }

private:
    // What is bound in one row of the statement.
    struct Kept {
        std::bitset<MituFld::Count> bound;
        std::array<int64_t, MituFld::Count> numbers{};
        std::array<std::string, MituFld::Count> texts;

        bool holds(int field, int64_t value) const
        {
            return bound[std::size_t(field)] && numbers[std::size_t(field)] == value;
        }
        void remember(int field, int64_t value)
        {
            numbers[std::size_t(field)] = value;
            bound.set(std::size_t(field));
        }
    };
    Kept &current() { return m_kept[std::size_t(m_rows.pendingRows())]; }

    TableInserter &m_rows;
    std::vector<Kept> m_kept;
    std::string m_utf8;   // storage of the texts that are not ASCII
};

void storeRow(RowBinder &rows, const MituFileRow &row, const RowTextBytes &texts, const PageLayout &layout)
{
    std::array<char, PageTextLength> pageText;
    for (int s = 0; s < SheetCount; ++s) {
        const int32_t pos = row.Cnt[std::size_t(s)];
        rows.integer(MituFld::Cnt0 + s, pos);
        rows.text(MituFld::PageCnt0 + s,
                  pos == 0 ? QByteArrayView("", 0) : PageTextBytes(pos, layout.F, layout.R, pageText));
    }
    rows.integer(MituFld::Kubun, row.Kubun);
    rows.integer(MituFld::KeisanKbn, row.KeisanKbn);
    for (int t = 0; t < RowText::Count; ++t)
        rows.text(RowTextFields[std::size_t(t)], texts[std::size_t(t)]);
    rows.currency(MituFld::Kazu, row.Kazu);
    rows.currency(MituFld::Genka, row.Genka);
    rows.currency(MituFld::Yosan, row.Yosan);
    rows.currency(MituFld::Ritu, row.Ritu);
    rows.integer(MituFld::Kijun, row.Kijun);
    rows.currency(MituFld::Tanka, row.Tanka);
    rows.currency(MituFld::Kingaku, row.Kingaku);
    rows.currency(MituFld::Arari, row.Arari);
    rows.currency(MituFld::ArariRitu, row.ArariRitu);
    rows.integer(MituFld::Print, row.Print);
    rows.integer(MituFld::Zero, row.Zero);
    for (int i = 0; i < 5; ++i)
        rows.integer(MituFld::RituKubun0 + i, row.RituKubun[std::size_t(i)]);
    for (int i = 0; i < 10; ++i)
        rows.currency(MituFld::Kakari0 + i, row.Kakari[std::size_t(i)]);
    rows.integer(MituFld::CompRituNo, row.CompRituNo);
    rows.integer(MituFld::CompKakariNo, row.CompKakariNo);
    rows.integer(MituFld::CompAdd, row.CompAdd);
    // The file gives every field but the changed-amount one, which keeps the blank row's value.
    rows.currency(MituFld::Henkou, Currency());
}

// Stores the rows the reader, past the file's header, has still to read in the slot's working
// database, each as it is read, and the highest (paged) position of each sheet in highest; false
// when the file proves damaged (the caller drops the rows stored so far).
bool insertRows(int16_t slot, MituRowReader &reader, const PageLayout &layout, SheetPositions &highest)
{
    highest.fill(0);
    TableInserter inserter(MituSlots(slot).MituDb, QStringLiteral("Mitu"), RowsPerInsert);
    RowBinder rows(inserter);
    MituFileRow row;
    RowTextBytes texts;
    int64_t stored = 0;
    for (;;) {
        switch (reader.next(row, texts)) {
        case MituRowReader::Next::Damaged: return false;
        case MituRowReader::Next::End:
            if (!reader.positionsPlausible())
                return false;
            inserter.Finish();
            return true;
        case MituRowReader::Next::Row: break;
        }
        if (!pagedPositions(row, layout))
            return false;
        for (int s = 0; s < SheetCount; ++s)
            highest[std::size_t(s)] = std::max(highest[std::size_t(s)], row.Cnt[std::size_t(s)]);
        storeRow(rows, row, texts, layout);
        inserter.Insert();
        if (MituFileHooks::RowStored)
            MituFileHooks::RowStored(++stored);
    }
}

} // namespace

int16_t ParseMituFile(QByteArrayView bytes, MituFileData &file)
{
    file = MituFileData{};
    ByteWindow window(bytes);
    MituRowReader reader(window);
    MituFileHead head;
    const int16_t code = reader.readHead(head);
    if (code != MituFileResult::Read)
        return code;
    std::vector<MituFileRow> rows;
    // Every character takes at least one byte, so this bounds the number of rows: the rows
    // of a large file are then placed once instead of being moved as the list grows.
    rows.reserve(std::size_t(bytes.size()) / std::size_t(reader.layout().smallestRecord()));
    RowTextBytes texts;
    for (;;) {
        MituFileRow row;
        const MituRowReader::Next next = reader.next(row, texts);
        if (next == MituRowReader::Next::Damaged)
            return MituFileResult::Damaged;
        if (next == MituRowReader::Next::End)
            break;
        decodeTexts(texts, row);
        rows.push_back(std::move(row));
    }
    if (!reader.positionsPlausible())
        return MituFileResult::Damaged;
    file.head = std::move(head);
    file.rows = std::move(rows);
    return MituFileResult::Read;
}

QByteArray MituFileBytes(const MituFileData &file)
{
    BinaryWriter out;
    writeHead(out, file.head);
    reserveRows(out, qsizetype(file.rows.size()));
    for (const MituFileRow &row : file.rows)
        writeRow(out, row);
    return out.data();
}

bool SaveMituFile(const QString &path, int16_t slot)
{
    MituSlot &m = MituSlots(slot);
    m.FileVer = MituFileVersion;
    const PageLayout layout = SlotPageLayout(slot);
    ErrorFlow flow;
    bool written = false;
    flow.step([&] {
        writeSlotFile(path, m, layout);
        written = true;
    });
    return written;
}

// The file is read in pieces and each row stored as it is read: a large estimate is never held
// whole, neither as bytes nor as rows.
int16_t LoadMituFile(const QString &path, int16_t slot)
{
    ErrorFlow flow;
    MituFileHead head;
    int16_t code = MituFileResult::Reported;
    // The file is opened once: the rows are read from where its header ends, by a reader of
    // their own for each try, so that a store tried again after a failure starts again from
    // the first row.
    std::optional<ByteWindow> bytes;
    std::optional<MituRowReader> reader;
    flow.step([&] {
        reader.emplace(bytes.emplace(path));
        code = reader->readHead(head);
    });
    if (code != MituFileResult::Read)
        return code;

    const PageLayout layout = SettingsPageLayout();
    MituSlot &m = MituSlots(slot);
    headIntoSlot(head, m);
    m.PageGyou = {int16_t(layout.F), int16_t(layout.R)};
    m.SheetNo = 0;
    m.SaveFlg = -1;
    bool damaged = false;
    SheetPositions highest{};
    if (!FillNewMituDb(
            flow, slot,
            [&] {
                MituRowReader rows = reader->fromFirstRow();
                damaged = !insertRows(slot, rows, layout, highest);
                return !damaged;
            },
            &highest))
        return damaged ? MituFileResult::Damaged : MituFileResult::Reported;
    return MituFileResult::Read;
}
