#include "estimate/documents/mdlMituFile.h"

#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"

#include "core/shared/ErrorMsg.h"
#include "platform/BinaryIO.h"
#include "platform/Dao.h"
#include "platform/VbRuntime.h"

#include <algorithm>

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

QString readTrimmed(BinaryReader &in, int width)
{
    return in.readFixedTextTrimmed(width);
}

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

// Reads one record into row, every field set (what an older version lacks takes its default),
// so that one row's storage serves a whole file.
void readRow(BinaryReader &in, const RowLayout &layout, MituFileRow &row)
{
    for (int32_t &cnt : row.Cnt)
        cnt = in.readInt32();
    row.Kubun = in.readInt16();
    row.KeisanKbn = in.readInt16();
    row.Number = readTrimmed(in, Width::Number);
    row.Name = readTrimmed(in, layout.nameWidth);
    row.Kikaku = readTrimmed(in, layout.nameWidth);
    row.Kazu = in.readCurrency();
    row.Tani = readTrimmed(in, Width::Tani);
    row.Genka = in.readCurrency();
    row.Yosan = in.readCurrency();
    row.Ritu = in.readCurrency();
    row.Kijun = in.readInt16();
    row.Tanka = in.readCurrency();
    row.Kingaku = in.readCurrency();
    row.Arari = in.readCurrency();
    row.ArariRitu = in.readCurrency();
    row.Bikou = readTrimmed(in, Width::Long);
    row.Memo = layout.memo ? readTrimmed(in, Width::Long) : QString();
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
    row.DirectCode = layout.directCode ? readTrimmed(in, Width::Long) : QString();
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
        return MituFileResult::Read;
    }

    enum class Next : uint8_t { Row, End, Damaged };
    // The next row into `row`, after readHead gave Read.
    Next next(MituFileRow &row)
    {
        if (m_in.atEnd())
            return Next::End;
        BinaryReader in(m_in.ahead(m_layout.largestRecord()));
        try {
            readRow(in, m_layout, row);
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
    ByteWindow &m_in;
    RowLayout m_layout = RowLayout::of(MituFileVersion);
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

void writeRow(BinaryWriter &out, const MituFileRow &row)
{
    for (int32_t cnt : row.Cnt)
        out.writeInt32(cnt);
    out.writeInt16(row.Kubun);
    out.writeInt16(row.KeisanKbn);
    out.writeFixedText(row.Number, Width::Number);
    out.writeFixedText(row.Name, Width::Name);
    out.writeFixedText(row.Kikaku, Width::Name);
    out.writeCurrency(row.Kazu);
    out.writeFixedText(row.Tani, Width::Tani);
    out.writeCurrency(row.Genka);
    out.writeCurrency(row.Yosan);
    out.writeCurrency(row.Ritu);
    out.writeInt16(row.Kijun);
    out.writeCurrency(row.Tanka);
    out.writeCurrency(row.Kingaku);
    out.writeCurrency(row.Arari);
    out.writeCurrency(row.ArariRitu);
    out.writeFixedText(row.Bikou, Width::Long);
    out.writeFixedText(row.Memo, Width::Long);
    out.writeInt32(row.Print);
    out.writeInt32(row.Zero);
    for (int16_t flag : row.RituKubun)
        out.writeInt16(flag);
    for (Currency rate : row.Kakari)
        out.writeCurrency(rate);
    out.writeInt16(row.CompRituNo);
    out.writeInt16(row.CompKakariNo);
    out.writeInt16(row.CompAdd);
    out.writeFixedText(row.DirectCode, Width::Long);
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

// The fields of the scanned row into `row`, its texts' storage reused from row to row; positions
// become plain sequence numbers. Null reads as 0 or "" (page-carry rows keep Null rate classes).
void rowOfScan(const TableScan &scan, const PageLayout &layout, MituFileRow &row)
{
    const auto whole = [&](int field) { return int32_t(scan.integer(field)); };
    for (int s = 0; s < SheetCount; ++s)
        row.Cnt[std::size_t(s)] = ConvPageCnt(whole(MituFld::Cnt0 + s), false, layout.F, layout.R);
    row.Kubun = int16_t(whole(MituFld::Kubun));
    row.KeisanKbn = int16_t(whole(MituFld::KeisanKbn));
    scan.text(MituFld::Number, row.Number);
    scan.text(MituFld::Name, row.Name);
    scan.text(MituFld::Kikaku, row.Kikaku);
    row.Kazu = scan.currency(MituFld::Kazu);
    scan.text(MituFld::Tani, row.Tani);
    row.Genka = scan.currency(MituFld::Genka);
    row.Yosan = scan.currency(MituFld::Yosan);
    row.Ritu = scan.currency(MituFld::Ritu);
    row.Kijun = int16_t(whole(MituFld::Kijun));
    row.Tanka = scan.currency(MituFld::Tanka);
    row.Kingaku = scan.currency(MituFld::Kingaku);
    row.Arari = scan.currency(MituFld::Arari);
    row.ArariRitu = scan.currency(MituFld::ArariRitu);
    scan.text(MituFld::Bikou, row.Bikou);
    scan.text(MituFld::Memo, row.Memo);
    row.Print = whole(MituFld::Print);
    row.Zero = whole(MituFld::Zero);
    for (int i = 0; i < 5; ++i)
        row.RituKubun[std::size_t(i)] = int16_t(whole(MituFld::RituKubun0 + i));
    for (int i = 0; i < 10; ++i)
        row.Kakari[std::size_t(i)] = scan.currency(MituFld::Kakari0 + i);
    row.CompRituNo = int16_t(whole(MituFld::CompRituNo));
    row.CompKakariNo = int16_t(whole(MituFld::CompKakariNo));
    row.CompAdd = int16_t(whole(MituFld::CompAdd));
    scan.text(MituFld::DirectCode, row.DirectCode);
}

// The file is written in pieces of this size: a large estimate is never held whole as bytes.
constexpr qsizetype FilePieceBytes = 64 * 1024;

// Writes the file from the slot: the header, then each row as it is read, in one read
// transaction over one pass of the rows in storage order.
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
        TableScan scan(db, QStringLiteral("SELECT * FROM Mitu WHERE KeisanKbn < 10"));
        MituFileRow row;
        while (scan.Next()) {
            rowOfScan(scan, layout, row);
            writeRow(out, row);
            if (out.size() >= FilePieceBytes) {
                file.write(out.data());
                out.clear();
            }
        }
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

void storeRow(TableInserter &rows, const MituFileRow &row, const PageLayout &layout)
{
    for (int s = 0; s < SheetCount; ++s) {
        const int32_t pos = row.Cnt[std::size_t(s)];
        rows.setInteger(MituFld::Cnt0 + s, pos);
        rows.setText(MituFld::PageCnt0 + s, pos == 0 ? QString() : PageText(pos, layout.F, layout.R));
    }
    rows.setInteger(MituFld::Kubun, row.Kubun);
    rows.setInteger(MituFld::KeisanKbn, row.KeisanKbn);
    rows.setText(MituFld::Number, row.Number);
    rows.setText(MituFld::Name, row.Name);
    rows.setText(MituFld::Kikaku, row.Kikaku);
    rows.setCurrency(MituFld::Kazu, row.Kazu);
    rows.setText(MituFld::Tani, row.Tani);
    rows.setCurrency(MituFld::Genka, row.Genka);
    rows.setCurrency(MituFld::Yosan, row.Yosan);
    rows.setCurrency(MituFld::Ritu, row.Ritu);
    rows.setInteger(MituFld::Kijun, row.Kijun);
    rows.setCurrency(MituFld::Tanka, row.Tanka);
    rows.setCurrency(MituFld::Kingaku, row.Kingaku);
    rows.setCurrency(MituFld::Arari, row.Arari);
    rows.setCurrency(MituFld::ArariRitu, row.ArariRitu);
    rows.setText(MituFld::Bikou, row.Bikou);
    rows.setText(MituFld::Memo, row.Memo);
    rows.setInteger(MituFld::Print, row.Print);
    rows.setInteger(MituFld::Zero, row.Zero);
    for (int i = 0; i < 5; ++i)
        rows.setInteger(MituFld::RituKubun0 + i, row.RituKubun[std::size_t(i)]);
    for (int i = 0; i < 10; ++i)
        rows.setCurrency(MituFld::Kakari0 + i, row.Kakari[std::size_t(i)]);
    rows.setInteger(MituFld::CompRituNo, row.CompRituNo);
    rows.setInteger(MituFld::CompKakariNo, row.CompKakariNo);
    rows.setInteger(MituFld::CompAdd, row.CompAdd);
    rows.setText(MituFld::DirectCode, row.DirectCode);
}

// Stores the rows of the file at path in the slot's working database, each as it is read; false
// when the file proves damaged (the caller drops the rows stored so far).
bool insertRows(int16_t slot, const QString &path, const PageLayout &layout)
{
    ByteWindow bytes(path);
    MituRowReader reader(bytes);
    MituFileHead head;
    if (reader.readHead(head) != MituFileResult::Read)
        return false;   // the file changed since its header was read
    TableInserter rows(MituSlots(slot).MituDb, QStringLiteral("Mitu"));
    // The file gives every field but the changed-amount one, which keeps the blank row's value.
    rows.setCurrency(MituFld::Henkou, Currency());
    MituFileRow row;
    for (;;) {
        switch (reader.next(row)) {
        case MituRowReader::Next::Damaged: return false;
        case MituRowReader::Next::End: return reader.positionsPlausible();
        case MituRowReader::Next::Row: break;
        }
        if (!pagedPositions(row, layout))
            return false;
        storeRow(rows, row, layout);
        rows.Insert();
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
    for (;;) {
        MituFileRow row;
        const MituRowReader::Next next = reader.next(row);
        if (next == MituRowReader::Next::Damaged)
            return MituFileResult::Damaged;
        if (next == MituRowReader::Next::End)
            break;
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
    flow.step([&] {
        ByteWindow bytes(path);
        code = MituRowReader(bytes).readHead(head);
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
    if (!FillNewMituDb(flow, slot, [&] {
            damaged = !insertRows(slot, path, layout);
            return !damaged;
        }))
        return damaged ? MituFileResult::Damaged : MituFileResult::Reported;
    return MituFileResult::Read;
}
