#include "estimate/documents/mdlMituFile.h"

#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"

#include "core/shared/ErrorMsg.h"
#include "core/shared/FileSteps.h"
#include "platform/BinaryIO.h"
#include "platform/Dao.h"
#include "platform/VbRuntime.h"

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
    int smallestRecord() const
    {
        int bytes = 4 * 4 + 2 * 2 + Width::Number + 2 * nameWidth + 8 + Width::Tani + 3 * 8 + 2 + 4 * 8 + Width::Long;
        if (memo)
            bytes += Width::Long;
        if (masks16)
            bytes += 2 * 2;
        if (masks32)
            bytes += 2 * 4;
        if (rateGroup)
            bytes += 5 * 2 + 10 * 8 + 3 * 2;
        if (directCode)
            bytes += Width::Long;
        return bytes;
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

MituFileRow readRow(BinaryReader &in, const RowLayout &layout)
{
    MituFileRow row;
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
    if (layout.memo)
        row.Memo = readTrimmed(in, Width::Long);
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
    }
    if (layout.directCode)
        row.DirectCode = readTrimmed(in, Width::Long);
    return row;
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

bool positionsPlausible(const std::vector<MituFileRow> &rows)
{
    const int64_t limit = int64_t(rows.size()) + PositionMargin;
    for (const MituFileRow &row : rows)
        for (int32_t cnt : row.Cnt)
            if (cnt > limit)
                return false;
    return true;
}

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

MituFileRow rowOfValues(const std::vector<FieldValue> &v, const PageLayout &layout)
{
    MituFileRow row;
    for (int s = 0; s < SheetCount; ++s)
        row.Cnt[std::size_t(s)] = ConvPageCnt(RowLong(v[MituFld::Cnt0 + s]), false, layout.F, layout.R);
    row.Kubun = RowInt(v[MituFld::Kubun]);
    row.KeisanKbn = RowInt(v[MituFld::KeisanKbn]);
    row.Number = RowText(v[MituFld::Number]);
    row.Name = RowText(v[MituFld::Name]);
    row.Kikaku = RowText(v[MituFld::Kikaku]);
    row.Kazu = RowCur(v[MituFld::Kazu]);
    row.Tani = RowText(v[MituFld::Tani]);
    row.Genka = RowCur(v[MituFld::Genka]);
    row.Yosan = RowCur(v[MituFld::Yosan]);
    row.Ritu = RowCur(v[MituFld::Ritu]);
    row.Kijun = RowInt(v[MituFld::Kijun]);
    row.Tanka = RowCur(v[MituFld::Tanka]);
    row.Kingaku = RowCur(v[MituFld::Kingaku]);
    row.Arari = RowCur(v[MituFld::Arari]);
    row.ArariRitu = RowCur(v[MituFld::ArariRitu]);
    row.Bikou = RowText(v[MituFld::Bikou]);
    row.Memo = RowText(v[MituFld::Memo]);
    row.Print = RowLong(v[MituFld::Print]);
    row.Zero = RowLong(v[MituFld::Zero]);
    for (int i = 0; i < 5; ++i)
        row.RituKubun[std::size_t(i)] = RowInt(v[MituFld::RituKubun0 + i]);
    for (int i = 0; i < 10; ++i)
        row.Kakari[std::size_t(i)] = RowCur(v[MituFld::Kakari0 + i]);
    row.CompRituNo = RowInt(v[MituFld::CompRituNo]);
    row.CompKakariNo = RowInt(v[MituFld::CompKakariNo]);
    row.CompAdd = RowInt(v[MituFld::CompAdd]);
    row.DirectCode = RowText(v[MituFld::DirectCode]);
    return row;
}

// The file's bytes, each row encoded as it is read: a large estimate is then never held
// twice, as rows and as bytes.
QByteArray bytesOfSlot(const MituSlot &m, const PageLayout &layout)
{
    Database db = m.MituDb;
    if (!db.isOpen())
        throw VbError(91, QStringLiteral("SaveMituFile"));
    BinaryWriter out;
    writeHead(out, headOfSlot(m));
    // One read transaction over one pass of the rows, each read once in storage order.
    InTransaction(db, [&] {
        const QString saved = QStringLiteral(" FROM Mitu WHERE KeisanKbn < 10");
        reserveRows(out, db.Scalar(QStringLiteral("SELECT COUNT(*)") + saved).toInt64());
        db.ForEachRow(QStringLiteral("SELECT *") + saved, {},
                      [&](const std::vector<FieldValue> &values) { writeRow(out, rowOfValues(values, layout)); });
    });
    return out.data();
}

// Paged positions of every row under the layout; false when one does not fit 32 bits.
bool pagedPositions(std::vector<MituFileRow> &rows, const PageLayout &layout)
{
    try {
        for (MituFileRow &row : rows)
            for (int32_t &cnt : row.Cnt)
                cnt = ConvPageCnt(cnt, true, layout.F, layout.R);
    } catch (const VbError &) {
        return false;
    }
    return true;
}

void storeRow(Recordset &rs, const MituFileRow &row, const PageLayout &layout)
{
    for (int s = 0; s < SheetCount; ++s) {
        const int32_t pos = row.Cnt[std::size_t(s)];
        rs.setField(MituFld::Cnt0 + s, pos);
        rs.setField(MituFld::PageCnt0 + s, pos == 0 ? QString() : PageText(pos, layout.F, layout.R));
    }
    rs.setField(MituFld::Kubun, row.Kubun);
    rs.setField(MituFld::KeisanKbn, row.KeisanKbn);
    rs.setField(MituFld::Number, row.Number);
    rs.setField(MituFld::Name, row.Name);
    rs.setField(MituFld::Kikaku, row.Kikaku);
    rs.setField(MituFld::Kazu, row.Kazu);
    rs.setField(MituFld::Tani, row.Tani);
    rs.setField(MituFld::Genka, row.Genka);
    rs.setField(MituFld::Yosan, row.Yosan);
    rs.setField(MituFld::Ritu, row.Ritu);
    rs.setField(MituFld::Kijun, row.Kijun);
    rs.setField(MituFld::Tanka, row.Tanka);
    rs.setField(MituFld::Kingaku, row.Kingaku);
    rs.setField(MituFld::Arari, row.Arari);
    rs.setField(MituFld::ArariRitu, row.ArariRitu);
    rs.setField(MituFld::Bikou, row.Bikou);
    rs.setField(MituFld::Memo, row.Memo);
    rs.setField(MituFld::Print, row.Print);
    rs.setField(MituFld::Zero, row.Zero);
    for (int i = 0; i < 5; ++i)
        rs.setField(MituFld::RituKubun0 + i, row.RituKubun[std::size_t(i)]);
    for (int i = 0; i < 10; ++i)
        rs.setField(MituFld::Kakari0 + i, row.Kakari[std::size_t(i)]);
    rs.setField(MituFld::CompRituNo, row.CompRituNo);
    rs.setField(MituFld::CompKakariNo, row.CompKakariNo);
    rs.setField(MituFld::CompAdd, row.CompAdd);
    rs.setField(MituFld::DirectCode, row.DirectCode);
}

void insertRows(int16_t slot, const std::vector<MituFileRow> &rows, const PageLayout &layout)
{
    Database db = MituSlots(slot).MituDb;
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
    for (const MituFileRow &row : rows) {
        rs.AddNew();
        // The file gives every field but the changed-amount one, so only that one takes the
        // blank row's value; blanking the whole row first would set each field twice.
        rs.setField(MituFld::Henkou, Currency());
        storeRow(rs, row, layout);
        rs.Update();
    }
    rs.Close();
}

} // namespace

int16_t ParseMituFile(QByteArrayView bytes, MituFileData &file)
{
    file = MituFileData{};
    BinaryReader in(bytes);
    MituFileHead head;
    try {
        head.FileMark = in.readFixedText(Width::FileMark);
    } catch (const TruncatedData &) {
        return MituFileResult::NotMituFile;
    }
    if (RTrim(head.FileMark) != MituFileMark)
        return MituFileResult::NotMituFile;
    std::vector<MituFileRow> rows;
    try {
        head.FileVer = in.readInt16();
        if (head.FileVer > MituFileVersion)
            return MituFileResult::TooNew;
        readHeadRest(in, head);
        const RowLayout layout = RowLayout::of(head.FileVer);
        // Every character takes at least one byte, so this bounds the number of rows: the rows
        // of a large file are then placed once instead of being moved as the list grows.
        rows.reserve(std::size_t(bytes.size()) / std::size_t(layout.smallestRecord()));
        while (!in.atEnd()) {
            rows.push_back(readRow(in, layout));
            if (!rowFits(rows.back()))
                return MituFileResult::Damaged;
        }
    } catch (const TruncatedData &) {
        return MituFileResult::Damaged;
    }
    if (!positionsPlausible(rows))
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
    return SaveFileSteps(
        flow, path, [&] { return bytesOfSlot(m, layout); }, [](const QByteArray &bytes) { return bytes; });
}

int16_t LoadMituFile(const QString &path, int16_t slot)
{
    ErrorFlow flow;
    const std::optional<QByteArray> bytes = ReadFileStep(flow, path);
    if (!bytes)
        return MituFileResult::Reported;

    MituFileData file;
    const int16_t parsed = ParseMituFile(*bytes, file);
    if (parsed != MituFileResult::Read)
        return parsed;
    const PageLayout layout = SettingsPageLayout();
    if (!pagedPositions(file.rows, layout))
        return MituFileResult::Damaged;

    MituSlot &m = MituSlots(slot);
    headIntoSlot(file.head, m);
    m.PageGyou = {int16_t(layout.F), int16_t(layout.R)};
    m.SheetNo = 0;
    m.SaveFlg = -1;
    if (!FillNewMituDb(flow, slot, [&] { insertRows(slot, file.rows, layout); }))
        return MituFileResult::Reported;
    return MituFileResult::Read;
}
