/*
 * Builds an estimate from a parts-list CSV and a chosen template. LoadRookCsv asks for the
 * template, reads the whole file and parses every part up front, then runs one attempt over
 * BuzaiDB that registers each part as an item under "F " keys and builds the estimate in the
 * slot's new working database. The registered parts stay only if the estimate is built, and a
 * failed run removes the working database. RookWalk indexes the registered items by key, walks the
 * template's rows, writes estimate rows for the parts each row's CallNo names, then appends blank
 * rows.
 */
#include "import/RookCsv.h"

#include "core/MdlMain.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "core/shared/WholeAttempt.h"
#include "estimate/calc/BuzaiToMitu.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "import/BuzaiImport.h"
#include "import/ImportHooks.h"
#include "import/ImportReader.h"
#include "import/ImportText.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/BinaryIO.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"
#include "platform/VbError.h"
#include "platform/VbRuntime.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <optional>

namespace {
constexpr char EndOfText = 0x1A;
// Codes are zero-padded or cut to their last eight characters: "123" becomes "00000123",
// "123456789" becomes "23456789".
constexpr int CodeWidth = 8;
constexpr int BlankRowsAfterImport = 100;

const QString CadPrefix = QStringLiteral("F ");

// A damaged list (and a part the master refuses) gets the format message; every other error
// goes to the error reporter.
int16_t reportRookError(const VbError &error)
{
    // The format message takes the error reporter's place, and ExitPoint ends the run with nothing
    // kept.
    if (IsImportFormatError(error.number())) {
        MsgBox(RookCsvFormatMessage(), Vb::OKOnly | Vb::Critical);
        return ErrAnswer::ExitPoint;
    }
    return ErrorMsg(error);
}

void showStatus(const QString &activity, qint64 done, qint64 whole)
{
    // Truncated to whole percent: 250 of 1000 shows 25; a zero whole shows 0 rather than dividing
    // by zero.
    const qint64 percent = whole > 0 ? qint64(double(done) / double(whole) * 100) : 0;
    callImportHook(ImportHooks::StatusText, activity + QString::number(percent) + QStringLiteral("% 終了"));
    // Each update lets pending events through, so the window keeps repainting during the run.
    callImportHook(ImportHooks::LetEventsThrough);
}

void registerPart(const RookPart &part)
{
    // Levels 1 and 3 are the bare prefix; level 2 groups by the code's first two characters: code
    // "12345678" gives "F 12" and item key "F 12345678".
    const ImportKeys keys{CadPrefix, CadPrefix + RTrim(part.code.left(2)), CadPrefix, CadPrefix + part.code};
    // The code also goes to the memo. A -1 from the core becomes error 62 for the part's own
    // values, or the master's own error.
    if (AddBuzaiData(keys, part.name, QString(), Currency(), QString(), QString(), Currency(), part.code,
                     ImportKind::Cad) == -1)
        ThrowCoreFailure();
}

// The working database an attempt before this one made, gone, so that the estimate is built
// anew (or no half-made one stays behind a failed run).
void discardWorkingDb(int16_t slot)
{
    MituSlot &m = MituSlots(slot);
    // Closed, its handle replaced by an empty Database, then its file removed, each as a separate
    // TidyUp step.
    TidyUp([&] { m.MituDb.Close(); }, [&] { m.MituDb = Database(); }, [&] { QFile::remove(m.MituDbPath); });
}

// One attempt: every part registered, then the estimate built from the master that holds them.
bool registerAndBuild(ErrorFlow &statements, int16_t slot, double templateNo, const std::vector<RookPart> &parts,
                      qint64 fileLength)
{
    // Done first, so a repeated attempt starts without the working database of the one before.
    discardWorkingDb(slot);
    BuzaiImportRun lists;
    // running() is tested before each part, so an answer that ends the run stops the registering
    // at once.
    for (size_t i = 0; statements.running() && i < parts.size(); ++i) {
        statements.step([&] {
            registerPart(parts[i]);
            // The position after a line counts from 1: the bytes read so far are one less.
            showStatus(QStringLiteral("データ読込と部材マスタへ登録 "), parts[i].position - 1, fileLength);
        });
    }
    if (!statements.running())
        return false;
    const PageLayout layout = SettingsPageLayout();
    MituSlot &m = MituSlots(slot);
    // Page rows come from the saved settings; the sheet number starts at 0.
    m.PageGyou = {int16_t(layout.F), int16_t(layout.R)};
    m.SheetNo = 0;
    // The estimate is built only after every part is registered, since RookWalk looks the items up
    // in the master; the attempt succeeds only if the fill succeeds and the run was not ended
    // meanwhile.
    return FillNewMituDb(statements, slot, [&] {
               BuildRookEstimate(slot, templateNo, parts);
               return true;
           }) && statements.running();
}

// The marker is the two characters before a part's code in CallNo, in either case.
bool isVMarker(QStringView marker) { return marker == u"@v" || marker == u"@V"; }
bool isSMarker(QStringView marker) { return marker == u"@s" || marker == u"@S"; }

// The estimate rows of one parts list, walked template row by template row.
class RookWalk {
public:
    // The item index is built once, before any row; m_used starts all false and m_position at 0.
    RookWalk(int16_t slot, const std::vector<RookPart> &parts)
        : m_slot(slot), m_parts(parts), m_used(parts.size(), false), m_layout(SlotPageLayout(slot)),
          m_mitu(MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu"))),
          m_items(BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE Kubun = 4")))
    {
        findItems();
    }

    void templateRows(double templateNo)
    {
        // Only the template's child rows with a positive Code become estimate rows, in Code order.
        Recordset rows = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai WHERE OyaNo = ? ORDER BY [Code] ASC"),
                                               {templateNo});
        // Bookmarks are gathered first so the row count is known for the progress shown before
        // each row.
        std::vector<int64_t> marks;
        for (; !rows.Eof(); rows.MoveNext())
            if (rows.field("Code").toDouble() > 0)
                marks.push_back(rows.Bookmark());
        for (size_t k = 0; k < marks.size(); ++k) {
            showStatus(QStringLiteral("雛形に合わせ見積作成中 "), qint64(k + 1), qint64(marks.size()));
            rows.setBookmark(marks[k]);
            templateRow(rows);
        }
    }

    void blankRows()
    {
        // Each blank row is placed like the others, after the last imported row and past
        // page-carry slots.
        for (int i = 0; i < BlankRowsAfterImport; ++i) {
            m_mitu.AddNew();
            place();
            m_mitu.setField(MituFld::Kubun, KubunCode::Blank);
            m_mitu.setField(MituFld::KeisanKbn, KeisanKbnCode::Normal);
            m_mitu.Update();
        }
    }

private:
    // The first item of each part's key in table order: the row a search by key finds.
    void findItems()
    {
        // Duplicate part codes collapse here; the scan stops once every wanted key has an item,
        // keeps only the first row for a key and skips null keys.
        QSet<QString> wanted;
        for (const RookPart &part : m_parts)
            wanted.insert(CadPrefix + part.code);
        const int dataCode = m_items.fieldIndex("DataCode");
        for (; !m_items.Eof() && m_itemOf.size() < wanted.size(); m_items.MoveNext()) {
            const FieldValue key = m_items.field(dataCode);
            if (key.isNull())
                continue;
            const QString text = key.toString();
            if (wanted.contains(text) && !m_itemOf.contains(text))
                m_itemOf.insert(text, m_items.Bookmark());
        }
    }

    void templateRow(const Recordset &t)
    {
        // A null CallNo reads as empty, so the row takes no part.
        const QString c = t.field("CallNo").isNull() ? QString() : t.field("CallNo").toString();
        // A "*" row makes one row from the template itself with the first part; a "-" row takes,
        // besides the parts its CallNo names, each part no earlier row has named.
        const bool star = c.startsWith(u'*');
        const bool takesUnused = c.startsWith(u'-');
        // Every "@v" part of this template row adds to the one row its first "@v" part made.
        std::optional<int64_t> vRow;
        for (size_t i = 0; i < m_parts.size(); ++i) {
            const RookPart &part = m_parts[i];
            // A plain substring search: "@v00000123" finds code "00000123" at 2, giving marker
            // "@v".
            const qsizetype at = c.indexOf(part.code);
            const QStringView marker = at >= 2 ? QStringView(c).mid(at - 2, 2) : QStringView();
            if (at < 0 && !star && !(takesUnused && !m_used[i]))
                continue;
            // Only a code named in CallNo marks its part used; a part taken by a "-" row stays
            // unused.
            if (at >= 0)
                m_used[i] = true;
            const auto item = m_itemOf.constFind(CadPrefix + part.code);
            // A part with no registered item makes no row, except in a "*" row.
            if (item == m_itemOf.cend() && !star)
                continue;
            // Further "@v" parts of the same template row add their quantity to the first one's
            // row instead of making rows.
            if (!star && isVMarker(marker) && vRow) {
                addQuantity(*vRow, part.quantity);
                continue;
            }
            // Points m_items at the part's item so newRow copies from it; in a "*" row without an
            // item it stays where it was.
            if (item != m_itemOf.cend())
                m_items.setBookmark(*item);
            const int64_t made = newRow(t, part, marker, star);
            if (star)
                return;
            if (isVMarker(marker))
                vRow = made;
        }
    }

    // Four kinds: "*" copies the template row with the quantity after the "*" ("*3" gives 3); "@v"
    // copies the template row with the part's quantity; "@s" takes only the item's name as Kikaku;
    // any other copies the item row, Kikaku from its name.
    int64_t newRow(const Recordset &t, const RookPart &part, QStringView marker, bool star)
    {
        m_mitu.AddNew();
        place();
        for (int i = 0; i < 5; ++i)
            m_mitu.setField(MituFld::RituKubun0 + i, true);
        if (star) {
            BuzaiToMitu(t, true, m_mitu);
            m_mitu.setField(MituFld::Kazu, CCur(Val(QStringView(t.field("CallNo").toString()).mid(1))));
        } else if (isVMarker(marker)) {
            BuzaiToMitu(t, true, m_mitu);
            m_mitu.setField(MituFld::Kazu, part.quantity);
        } else if (isSMarker(marker)) {
            m_mitu.setField(MituFld::Kikaku, m_items.field("Name"));
            m_mitu.setField(MituFld::Kazu, part.quantity);
        } else {
            BuzaiToMitu(m_items, true, m_mitu);
            m_mitu.setField(MituFld::Kazu, part.quantity);
            m_mitu.setField(MituFld::Kikaku, m_items.field("Name"));
        }
        // Rows standing for one part carry its code as memo and direct code; "*" and "@v" rows do
        // not.
        if (!star && !isVMarker(marker)) {
            m_mitu.setField(MituFld::Memo, part.code);
            m_mitu.setField(MituFld::DirectCode, part.code);
        }
        // The template row always sets Kubun, KeisanKbn, Tani and the name, indented by
        // MituNameIndent when KeisanKbn is 0.
        const int16_t kubun = int16_t(t.field("KanrenKbn").toInt());
        const int16_t keisan = int16_t(t.field("KeisanKbn").toInt());
        m_mitu.setField(MituFld::Kubun, kubun);
        m_mitu.setField(MituFld::KeisanKbn, keisan);
        const QString indent = keisan == 0 ? MituNameIndent(kubun) : QString();
        m_mitu.setField(MituFld::Name, indent + (t.field("Name").isNull() ? QString() : t.field("Name").toString()));
        m_mitu.setField(MituFld::Tani, t.field("Tani"));
        m_mitu.Update();
        // The bookmark lets a later "@v" part of the same template row find this row.
        return m_mitu.LastModified();
    }

    void addQuantity(int64_t row, Currency quantity)
    {
        m_mitu.setBookmark(row);
        m_mitu.Edit();
        m_mitu.setField(MituFld::Kazu, RowCur(m_mitu, MituFld::Kazu) + quantity);
        m_mitu.Update();
    }

    // The new row (in add mode) at the next position of sheet 0 that is no page-carry slot.
    void place()
    {
        // Starting from 0, each call advances m_position to the next line position the page layout
        // allows.
        m_position = NextLinePosition(m_position, m_layout.F, m_layout.R);
        SetRowCnt(m_slot, m_mitu, 0, m_position, m_layout.F, m_layout.R, true);
    }

    int16_t m_slot;
    const std::vector<RookPart> &m_parts;
    std::vector<bool> m_used;
    PageLayout m_layout;
    Recordset m_mitu;
    Recordset m_items;
    QHash<QString, int64_t> m_itemOf;
    int32_t m_position = 0;
};
}

QString RookCsvFormatMessage()
{
    return QStringLiteral("ファイルの形式が不正です。\r\rロックソフトウェア社のＣＳＶのファイルか確認してください。\r");
}

std::vector<RookPart> ParseRookCsv(QByteArrayView bytes)
{
    // The caption line is read only when there is text to read.
    const bool hasCaption = !bytes.isEmpty() && bytes[0] != EndOfText;
    std::vector<RookPart> parts;
    for (const ImportLine &line : ImportLines(bytes, hasCaption)) {
        RookPart part;
        part.name = CutQuote(GetField(line.text, 2, u","));
        // Field 2 is the name, 3 the code padded to CodeWidth, 4 the quantity; quotes are cut from
        // name and code.
        part.code = Right(QString(CodeWidth, u'0') + CutQuote(GetField(line.text, 3, u",")), CodeWidth);
        part.quantity = ImportNumber(GetField(line.text, 4, u","));
        part.position = line.position;
        parts.push_back(std::move(part));
    }
    return parts;
}

void BuildRookEstimate(int16_t slot, double templateNo, const std::vector<RookPart> &parts)
{
    RookWalk walk(slot, parts);
    walk.templateRows(templateNo);
    walk.blankRows();
}

int16_t LoadRookCsv(const QString &path, int16_t slot)
{
    // FormParam carries "Hina" to the template picker and its answer back: -1 for a cancel, else
    // the template's number.
    FormParam = QStringLiteral("Hina");
    SetBusyPointer(false);
    callImportHook(ImportHooks::ShowTemplatePicker);
    // A cancel beeps and returns before the owner is disabled.
    if (Val(FormParam) == -1) {
        Beep();
        return RookCsvResult::Cancelled;
    }
    const double templateNo = Val(FormParam);
    // The owner stays disabled for the whole run and is enabled again for either outcome.
    callImportHook(ImportHooks::EnableOwner, false);
    SetBusyPointer(true);

    ErrorFlow flow(reportRookError);
    QByteArray bytes;
    std::vector<RookPart> parts;
    // The parts registered are kept only with the estimate built from them.
    const bool built = flow.step([&] { bytes = readWholeFile(path); }) && flow.step([&] { parts = ParseRookCsv(bytes); })
        && RunWholeAttempt(BuzaiDB, flow, [&](ErrorFlow &statements) {
               return registerAndBuild(statements, slot, templateNo, parts, bytes.size());
           });
    // A failed run leaves no half-made working database.
    if (!built)
        discardWorkingDb(slot);
    callImportHook(ImportHooks::EnableOwner, true);
    return built ? RookCsvResult::Built : RookCsvResult::Failed;
}
