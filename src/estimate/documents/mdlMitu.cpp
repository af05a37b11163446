#include "estimate/documents/mdlMitu.h"

#include "estimate/documents/mdlMituRow.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "platform/AppFolders.h"
#include "platform/BinaryIO.h"
#include "platform/FileRelease.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int NewEstimateRows = 100;

FieldDef field(const char *name, FieldType type)
{
    return FieldDef{QString::fromLatin1(name), type, 0};
}

QList<FieldDef> mituFields()
{
    QList<FieldDef> f;
    for (int s = 0; s < SheetCount; ++s)
        f << FieldDef{QStringLiteral("PageCnt%1").arg(s), FieldType::Text, 0};
    for (int s = 0; s < SheetCount; ++s)
        f << FieldDef{QStringLiteral("Cnt%1").arg(s), FieldType::Long, 0};
    f << field("Kubun", FieldType::Integer) << field("KeisanKbn", FieldType::Integer)
      << field("CompRituNo", FieldType::Integer) << field("CompKakariNo", FieldType::Integer)
      << field("CompAdd", FieldType::Integer) << field("Kijun", FieldType::Integer)
      << field("Print", FieldType::Long) << field("Zero", FieldType::Long)
      << field("DirectCode", FieldType::Text) << field("Number", FieldType::Text)
      << field("Name", FieldType::Text) << field("Kikaku", FieldType::Text)
      << field("Kazu", FieldType::Currency) << field("Tani", FieldType::Text)
      << field("Genka", FieldType::Currency) << field("Tanka", FieldType::Currency)
      << field("Ritu", FieldType::Currency) << field("Yosan", FieldType::Currency)
      << field("Kingaku", FieldType::Currency) << field("Arari", FieldType::Currency)
      << field("ArariRitu", FieldType::Currency) << field("Henkou", FieldType::Currency)
      << field("Bikou", FieldType::Text) << field("Memo", FieldType::Text);
    for (int i = 0; i < 5; ++i)
        f << FieldDef{QStringLiteral("RituKubun%1").arg(i), FieldType::Integer, 0};
    for (int i = 0; i < 10; ++i)
        f << FieldDef{QStringLiteral("Kakari%1").arg(i), FieldType::Currency, 0};
    return f;
}

// Two spellings of one file (relative, "..", a symbolic link) name the same estimate.
QString canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool isOpenElsewhere(const QString &path)
{
    const QString wanted = canonicalPath(path);
    for (int i = 1; i <= MituSlots.count(); ++i) {
        const MituSlot &slot = MituSlots(i);
        if (slot.FreeFlg == -1 || slot.FilePath.isEmpty())
            continue;
        if (canonicalPath(slot.FilePath) == wanted)
            return true;
    }
    return false;
}

QString freeWorkingDbPath()
{
    const QString folder = MituTempFolder();
    for (int i = 1;; ++i) {
        const QString candidate = folder + QStringLiteral("qvkMitu%1.tmp").arg(i);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

void addNewEstimateRows(int16_t slot, Database &db)
{
    const PageLayout layout = SettingsPageLayout();
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"));
    InTransaction(db, [&] {
        for (int i = 1; i <= NewEstimateRows; ++i) {
            rs.AddNew();
            SetRowCnt(slot, rs, 0, i, layout.F, layout.R, true);
            rs.Update();
        }
    });
    rs.Close();
}

// A working database is a private scratch copy: the estimate file, written whole through a
// temporary file and a rename, is what lasts, and nothing reads a working database left by a
// crash. Its writes (every typed value) need not wait for the disk.
constexpr Database::Durability WorkingDbDurability = Database::Durability::Scratch;

bool validSheet(int16_t sheet)
{
    return sheet >= 0 && sheet < SheetCount;
}

} // namespace

TableDef MituTableDef()
{
    return TableDef{QStringLiteral("Mitu"), mituFields()};
}

const QStringList &MituFieldNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const FieldDef &f : mituFields())
            list << f.name;
        return list;
    }();
    return names;
}

QString FixedText(QStringView text, int width)
{
    return fitText(text, width);
}

QString MituTempFolder()
{
    return WinTempPath.isEmpty() ? AppFolders::privateFolder() : WinTempPath;
}

void InitMituSlots()
{
    MituSlots.reset(1);
    frmDocs.reset(1);
    MituSlots(1).FreeFlg = -1;
}

int16_t GetMituNo()
{
    for (int i = 1; i <= MituSlots.count(); ++i) {
        if (MituSlots(i).FreeFlg != 0) {
            MituSlots(i).FreeFlg = 0;
            return int16_t(i);
        }
    }
    frmDocs.grow();
    return int16_t(MituSlots.grow());
}

int16_t GetMituCount()
{
    int freeSlots = 0;
    for (int i = 1; i <= MituSlots.count(); ++i)
        freeSlots += MituSlots(i).FreeFlg != 0 ? 1 : 0;
    return int16_t(frmDocs.count() - freeSlots);
}

int16_t NewMituSlot(const QString &folder, QString &fileName)
{
    if (!fileName.isEmpty() && isOpenElsewhere(folder + fileName))
        return -1;
    const int16_t n = GetMituNo();
    while (frmDocs.count() < n)
        frmDocs.grow();
    frmDocs(n).Tag = QString::number(n);
    ClearMituHead(n);
    MituSlot &slot = MituSlots(n);
    slot.FilePath = fileName.isEmpty() ? QString() : folder + fileName;
    if (fileName.isEmpty())
        fileName = QStringLiteral("見積%1.qvk").arg(n);
    frmDocs(n).Caption = fileName;
    slot.MituDbPath = freeWorkingDbPath();
    return n;
}

void ClearMituHead(int16_t slot)
{
    MituSlot &m = MituSlots(slot);
    const QDate today = QDate::currentDate();
    const PageLayout layout = SettingsPageLayout();
    m.FileMark = FixedText(MituFileMark, MituWidth::FileMark);
    m.FreeFlg = 0;
    m.FilePath.clear();
    m.MituDbPath.clear();
    m.SaveFlg = -1;
    m.SheetNo = 0;
    m.SheetFlg = {-1, 0, 0, 0};
    m.ColomFlg = 0;
    m.HyousiSetFlg = 0;
    m.KeisanFlg = 0;
    m.PassMemo.reset();
    // A reused slot starts without placed rows: a stale LastCnt would bound the next estimate's
    // page ranges by the previous one.
    m.LastCnt = {0, 0, 0, 0};
    m.PageGyou = {int16_t(layout.F), int16_t(layout.R)};
    m.Atena = FixedText(u"", MituWidth::Atena);
    m.Keisyou = FixedText(u"", MituWidth::Keisyou);
    m.MituNumber = FixedText(u"", MituWidth::MituNumber);
    m.MituMemo = FixedText(u"", MituWidth::MituMemo);
    for (QString &item : m.HyousiKoumoku)
        item = FixedText(u"", MituWidth::HyousiKoumoku);
    m.Nen = int16_t(today.year());
    m.Tuki = int16_t(today.month());
    m.Hi = int16_t(today.day());
    m.SumGoukei = {Currency(), Currency(), Currency(), Currency()};
}

bool MakeMituDb(int16_t slot, const QString &path, bool fill, Database *created)
{
    ErrorFlow flow;
    Database db;
    bool made = false;
    bool filled = !fill;
    if (flow.step([&] {
            db = Database::Create(path, {MituTableDef()}, Database::Readers::OwnerOnly, WorkingDbDurability);
            made = true;
        })
        && made && fill) {
        flow.step([&] {
            addNewEstimateRows(slot, db);
            filled = true;
        });
    }
    if (created && made && filled)
        *created = db;
    TidyUp([&] { db.Close(); });
    if (made && !filled)
        QFile::remove(path);   // a database without its rows is of no use to anybody
    return made && filled;
}

bool SetMituDb(int16_t slot)
{
    ErrorFlow flow;
    bool opened = false;
    flow.step([&] {
        MituSlot &m = MituSlots(slot);
        // Held for this program alone: nothing else reads a working database, and a connection
        // that keeps its locks spares every statement taking and checking them again.
        m.MituDb = Database::Open(m.MituDbPath, Database::Mode::Exclusive, WorkingDbDurability);
        opened = true;
        m.PassMemo.reset();   // what the recalculation remembered was of the database before
    });
    return opened;
}

QString SheetQuery(int16_t sheet)
{
    return QStringLiteral("SELECT * FROM Mitu WHERE ") + GetCntWhere(sheet) + GetCntOrder(sheet);
}

bool OpenMituRs(int16_t slot, int16_t sheet)
{
    ErrorFlow flow;
    bool opened = false;
    flow.step([&] {
        if (!validSheet(sheet))
            throw VbError(9);
        MituSlot &m = MituSlots(slot);
        // Inside a command's transaction a failure that ended it is the command's to report.
        flow.passOnWhenTransactionEnds(m.MituDb);
        m.MituRs[std::size_t(sheet)] = m.MituDb.OpenRecordset(SheetQuery(sheet));
        m.MituRsStale[std::size_t(sheet)] = false;
        opened = true;
    });
    return opened;
}

namespace {

// The set stays marked stale unless `read` has read the sheet's rows.
template <class Read>
void readSheetRows(MituSlot &m, int16_t sheet, Read &&read)
{
    m.MituRsStale[std::size_t(sheet)] = true;
    read();
    m.MituRsStale[std::size_t(sheet)] = false;
}

// The window's grid shows the rows of the shown sheet's set read anew; whatever it meets is the
// window's, never the reading's.
void followIfShown(int16_t slot, int16_t sheet)
{
    if (sheet == MituSlots(slot).SheetNo && MituHooks::FollowShownSheet)
        TidyUp([&] { MituHooks::FollowShownSheet(slot); });
}

// True when the set's cursor now stands on the row; reads nothing.
bool standsOnRow(Recordset &set, int64_t row)
{
    try {
        set.setBookmark(row);
        return true;
    } catch (const VbError &) {
        return false;
    }
}

// Puts the cursor of a set read anew back on the row it stood on among the rows it listed before
// (`listedBefore`). When that row is gone, the cursor goes to the nearest row in front of it that
// is still there (the sheet's last row, for a row that lay past its end), or the first row; false
// then, for whatever was to happen at the cursor would happen at another row. Reads nothing.
bool placeCursorBack(Recordset &set, const Recordset &listedBefore, int64_t row)
{
    if (standsOnRow(set, row))
        return true;
    TidyUp([&] {
        Recordset walk = listedBefore.Clone();
        walk.setBookmark(row);
        for (walk.MovePrevious(); !walk.Bof(); walk.MovePrevious())
            if (standsOnRow(set, walk.Bookmark()))
                return;
        if (set.RecordCount() > 0)
            set.MoveFirst();
    });
    return false;
}

} // namespace

bool ReopenMituRsQuietly(int16_t slot, int16_t sheet)
{
    if (!validSheet(sheet))
        return true;
    MituSlot &m = MituSlots(slot);
    Recordset &set = m.MituRs[std::size_t(sheet)];
    const Recordset listedBefore = set;   // the cursor over the rows listed so far, kept past the reopening
    const std::optional<int64_t> cursor = SheetCursor(set);
    bool kept = true;
    TidyUp([&] { readSheetRows(m, sheet, [&] { set = m.MituDb.OpenRecordset(SheetQuery(sheet)); }); },
           [&] {
               if (cursor)
                   kept = placeCursorBack(set, listedBefore, *cursor);
           },
           [&] {
               if (!m.MituRsStale[std::size_t(sheet)])
                   followIfShown(slot, sheet);
           });
    return kept;
}

void RequeryMituRs(int16_t slot, int16_t sheet, std::optional<int64_t> cursor)
{
    MituSlot &m = MituSlots(slot);
    Recordset &set = m.MituRs[std::size_t(sheet)];
    // On the rows listed so far first, which needs no reading: where a reopening finds it.
    if (cursor)
        TidyUp([&] { set.setBookmark(*cursor); });
    const Recordset listedBefore = set.Clone();
    try {
        readSheetRows(m, sheet, [&] { set.Requery(); });
    } catch (...) {
        followIfShown(slot, sheet);   // the grid lists what the set lists, read or not
        throw;
    }
    if (cursor)
        placeCursorBack(set, listedBefore, *cursor);
    followIfShown(slot, sheet);
}

bool ReopenStaleMituRs(int16_t slot)
{
    if (slot < 1 || slot > MituSlots.count() || !MituSlots(slot).MituDb.isOpen())
        return true;
    bool kept = true;
    for (int16_t sheet = 0; sheet < SheetCount; ++sheet)
        if (MituSlots(slot).MituRsStale[std::size_t(sheet)])
            kept = ReopenMituRsQuietly(slot, sheet) && kept;
    return kept;
}

std::optional<int64_t> SheetCursor(const Recordset &set)
{
    std::optional<int64_t> cursor;
    if (set.isOpen() && !set.Bof() && !set.Eof())
        TidyUp([&] { cursor = set.Bookmark(); });
    return cursor;
}

int16_t NewMitu()
{
    QString caption;
    const int16_t n = NewMituSlot(QString(), caption);
    if (n < 0)
        return -1;
    if (!MakeMituDb(n, MituSlots(n).MituDbPath, true)) {
        FreeMituSlot(n, false);
        return -1;
    }
    if (!SetMituDb(n) || !OpenMituRs(n, 0)) {
        FreeMituSlot(n, true);
        return -1;
    }
    if (MituHooks::ShowDocument)
        MituHooks::ShowDocument(n);
    return n;
}

void FreeMituSlot(int16_t slot, bool deleteWorkingDb)
{
    MituSlot &m = MituSlots(slot);
    m.PassMemo.reset();
    m.MituRsStale = {};
    for (Recordset &rs : m.MituRs)
        TidyUp([&] { rs.Close(); }, [&] { rs = Recordset(); });
    TidyUp([&] { m.MituDb.Close(); }, [&] { m.MituDb = Database(); });
    if (deleteWorkingDb && !m.MituDbPath.isEmpty())
        RemoveFileReleasingLater(m.MituDbPath);
    m.FreeFlg = -1;
}

bool FillNewMituDb(ErrorFlow &flow, int16_t slot, const std::function<bool()> &insert,
                   const std::array<int32_t, SheetCount> *highest)
{
    MituSlot &m = MituSlots(slot);
    Database created;   // kept open until the slot holds it
    if (!MakeMituDb(slot, m.MituDbPath, false, &created))
        return false;
    // A reader that finds the file damaged part-way leaves the attempt: its rows are rolled
    // back past the reporter, who has nothing to say.
    const bool filled = SetMituDb(slot) && RunWholeAttempt(m.MituDb, flow, [&](ErrorFlow &) {
        if (!insert())
            return false;
        if (highest)
            FillPageRows(slot, *highest);
        else
            FillPageRows(slot);
        return true;
    });
    if (!filled) {
        TidyUp([&] { m.MituDb.Close(); }, [&] { m.MituDb = Database(); });
        created.Close();
        QFile::remove(m.MituDbPath);
    }
    return filled;
}

int16_t RowInt(const FieldValue &v)
{
    return v.isNull() ? int16_t(0) : int16_t(v.toInt());
}

int32_t RowLong(const FieldValue &v)
{
    return v.isNull() ? 0 : v.toInt();
}

Currency RowCur(const FieldValue &v)
{
    return v.isNull() ? Currency() : v.toCurrency();
}

QString RowText(const FieldValue &v)
{
    return v.isNull() ? QString() : v.toString();
}

int16_t RowInt(const Recordset &rs, int field)
{
    return RowInt(rs.field(field));
}

int32_t RowLong(const Recordset &rs, int field)
{
    return RowLong(rs.field(field));
}

Currency RowCur(const Recordset &rs, int field)
{
    return RowCur(rs.field(field));
}

QString RowText(const Recordset &rs, int field)
{
    return RowText(rs.field(field));
}
