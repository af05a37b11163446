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

    static RowLayout of(int16_t version)
    {
        return RowLayout{version == 100 ? Width::OldName : Width::Name, version >= 102,
                         version == 103 || version == 104, version >= 105, version >= 104, version >= 105};
    }
};

QString readTrimmed(BinaryReader &in, int width)
{
    return RTrim(in.readFixedText(width));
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

MituFileRow rowOfRecord(const Recordset &rs, const PageLayout &layout)
{
    MituFileRow row;
    for (int s = 0; s < SheetCount; ++s)
        row.Cnt[std::size_t(s)] = ConvPageCnt(RowLong(rs, MituFld::Cnt0 + s), false, layout.F, layout.R);
    row.Kubun = RowInt(rs, MituFld::Kubun);
    row.KeisanKbn = RowInt(rs, MituFld::KeisanKbn);
    row.Number = RowText(rs, MituFld::Number);
    row.Name = RowText(rs, MituFld::Name);
    row.Kikaku = RowText(rs, MituFld::Kikaku);
    row.Kazu = RowCur(rs, MituFld::Kazu);
    row.Tani = RowText(rs, MituFld::Tani);
    row.Genka = RowCur(rs, MituFld::Genka);
    row.Yosan = RowCur(rs, MituFld::Yosan);
    row.Ritu = RowCur(rs, MituFld::Ritu);
    row.Kijun = RowInt(rs, MituFld::Kijun);
    row.Tanka = RowCur(rs, MituFld::Tanka);
    row.Kingaku = RowCur(rs, MituFld::Kingaku);
    row.Arari = RowCur(rs, MituFld::Arari);
    row.ArariRitu = RowCur(rs, MituFld::ArariRitu);
    row.Bikou = RowText(rs, MituFld::Bikou);
    row.Memo = RowText(rs, MituFld::Memo);
    row.Print = RowLong(rs, MituFld::Print);
    row.Zero = RowLong(rs, MituFld::Zero);
    for (int i = 0; i < 5; ++i)
        row.RituKubun[std::size_t(i)] = RowInt(rs, MituFld::RituKubun0 + i);
    for (int i = 0; i < 10; ++i)
        row.Kakari[std::size_t(i)] = RowCur(rs, MituFld::Kakari0 + i);
    row.CompRituNo = RowInt(rs, MituFld::CompRituNo);
    row.CompKakariNo = RowInt(rs, MituFld::CompKakariNo);
    row.CompAdd = RowInt(rs, MituFld::CompAdd);
    row.DirectCode = RowText(rs, MituFld::DirectCode);
    return row;
}

MituFileData fileOfSlot(const MituSlot &m, const PageLayout &layout)
{
    MituFileData file;
    file.head = headOfSlot(m);
    Database db = m.MituDb;
    if (!db.isOpen())
        throw VbError(91, QStringLiteral("SaveMituFile"));
    // One read transaction over the whole pass: the engine then takes its file lock once
    // instead of once per row read.
    InTransaction(db, [&] {
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE KeisanKbn < 10"));
        file.rows.reserve(std::size_t(rs.RecordCount()));
        if (rs.RecordCount() > 0)
            for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
                file.rows.push_back(rowOfRecord(rs, layout));
        rs.Close();
    });
    return file;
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
        SetRowCnt(slot, rs, 0, 0, layout.F, layout.R, true);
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
        flow, path, [&] { return fileOfSlot(m, layout); }, [](const MituFileData &file) { return MituFileBytes(file); });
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
