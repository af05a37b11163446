#include "repairtool/mdlTrim.h"

#include "core/shared/ErrorMsg.h"
#include "platform/Dao.h"
#include "core/shared/FileSteps.h"
#include "core/shared/Folders.h"
#include "core/shared/KankyoKey.h"
#include "core/shared/MdlGenral.h"
#include "core/shared/PathSetting.h"
#include "core/shared/WholeAttempt.h"
#include "platform/MsgBox.h"
#include "platform/SjisCodec.h"

#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace {

TrimStepHook &stepHook()
{
    static TrimStepHook hook;
    return hook;
}

void reach(TrimStep step)
{
    if (stepHook())
        stepHook()(step);
}

int tellUser(const QString &text)
{
    return MsgBox(text, Vb::OKOnly | Vb::Exclamation, TrimTitle);
}

const QString Paragraph = QStringLiteral("\r\n\r\n");

// The value of the settings line that names item 869: the text two characters after the
// line's first "=" (the writer puts " = " between name and value).
QString settingValue(const QString &line)
{
    return line.mid(line.indexOf(u'=') + 2);
}

} // namespace

void setTrimStepHook(TrimStepHook hook)
{
    stepHook() = std::move(hook);
}

std::optional<QString> GetBuzaiFileName()
{
    const QString file = StandPath + SettingsFileName;
    if (!QFileInfo(file).isFile()) {
        tellUser(TrimText::NoSettingsFile + Paragraph + file);
        return std::nullopt;
    }
    ErrorFlow flow;
    const std::optional<QByteArray> bytes = ReadFileStep(flow, file);
    if (!flow.running())
        return std::nullopt;
    QString value;
    if (bytes) {
        const QStringList lines = SjisCodec::decode(*bytes).split(u'\n');
        for (QString line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.startsWith(u';'))
                continue;
            int16_t index = 0;
            int16_t part = 0;
            if (GetKankyoKey(line, index, part) == KankyoItem::BuzaiPath) {
                value = settingValue(line);
                break;
            }
        }
    }
    if (value.isEmpty()) {
        tellUser(TrimText::NoMasterName + Paragraph + file);
        return std::nullopt;
    }
    return value;
}

// --- window rules ---------------------------------------------------------------------------------

TrimGeometry TrimResize(double innerWidth, double innerHeight, double barWidth)
{
    using namespace TrimLayout;
    const double besideMemo = MemoLeft + MemoWidth + BarGap;
    return TrimGeometry{innerWidth > besideMemo ? innerWidth - besideMemo : barWidth, innerHeight,
                        innerHeight / 2 - MemoHeight / 2};
}

std::optional<QString> TrimProgressCaption(int32_t counter, int32_t maximum, bool minimised, int16_t &lastShown)
{
    if (!minimised || maximum <= 0)
        return std::nullopt;
    const auto percent = int16_t(int64_t(counter) * 100 / maximum);
    const bool changed = percent != lastShown;
    lastShown = percent;
    if (!changed)
        return std::nullopt;
    return TrimTitle + u' ' + QString::number(percent) + QStringLiteral("% 完了");
}

// --- the data check ---------------------------------------------------------------------------------

const QList<TrimField> &TrimCheckFields()
{
    static const QList<TrimField> fields = [] {
        using D = TrimDefault;
        QList<TrimField> f{{"AutoNo", D::NewKey}, {"Code", D::Zero},      {"OyaNo", D::Zero},
                           {"Name", D::Empty},    {"Kikaku", D::Empty},   {"Tani", D::Empty},
                           {"Genka", D::Zero},    {"Kijun", D::Zero},     {"KeisanKbn", D::Zero},
                           {"KanrenKbn", D::RowKind}, {"Bikou", D::Empty}, {"DataCode", D::Empty},
                           {"Memo", D::Empty}};
        for (int n = 0; n <= 9; ++n)
            for (const char *family : {"Tanka", "Ritu", "Arari", "ArariRitu", "Kakari"})
                f.push_back({QLatin1String(family) + QString::number(n), D::Zero});
        for (int n = 0; n <= 4; ++n)
            f.push_back({QStringLiteral("RituKubun") + QString::number(n), D::Zero});
        for (const char *name : {"CompRituNo", "CompKakariNo", "CompAdd", "FolderNo"})
            f.push_back({QLatin1String(name), D::Zero});
        f.push_back({QStringLiteral("CallNo"), D::Empty});
        f.push_back({QStringLiteral("DirectCode"), D::Empty});
        return f;
    }();
    return fields;
}

namespace {

const QString RowKindField = QStringLiteral("Kubun");

// The columns of the data check's walk.
enum Walked : std::size_t { WalkedRowId, WalkedKind, WalkedEmpty };

// Where the check's fields lie in the table at hand (an older table may lack some).
class CheckLayout {
public:
    explicit CheckLayout(const QList<FieldDef> &fields)
    {
        const auto find = [&](const QString &name) {
            for (qsizetype i = 0; i < fields.size(); ++i)
                if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                    return int(i);
            return -1;
        };
        QStringList tests;
        QStringList flags;
        for (const TrimField &f : TrimCheckFields()) {
            const int at = find(f.name);
            m_indexes.push_back(at);
            if (at < 0) {
                m_missing = true;
                flags << QStringLiteral("' '");
            } else {
                tests << QLatin1Char('[') + f.name + QStringLiteral("] IS NULL");
                flags << u'(' + tests.back() + u')';
            }
        }
        m_rowKind = find(RowKindField);
        m_emptyTest = tests.isEmpty() ? QStringLiteral("0") : tests.join(QStringLiteral(" OR "));
        m_emptyFlags = flags.join(QStringLiteral(" || "));
    }
    int indexOf(qsizetype checkField) const { return m_indexes[size_t(checkField)]; }
    int rowKindIndex() const { return m_rowKind; }
    bool missingField() const { return m_missing; }
    // An expression that is true for a row with an empty field.
    const QString &emptyTest() const { return m_emptyTest; }
    // An expression that tells which of the check's fields are empty in a row, a character
    // each in the check's order: '1' empty, '0' not, ' ' a field the table lacks.
    const QString &emptyFlags() const { return m_emptyFlags; }

private:
    std::vector<int> m_indexes;
    int m_rowKind = -1;
    bool m_missing = false;
    QString m_emptyTest;
    QString m_emptyFlags;
};

// The query of the data check's walk: the rows meeting "Kubun < 999" in the table's order,
// each with, when it has an empty field, which fields are empty. With a field of the check
// missing from the table, every row is checked (and the missing field reported in each).
QString walkSql(const CheckLayout &layout)
{
    const QString empty = layout.missingField()
                              ? layout.emptyFlags()
                              : QStringLiteral("CASE WHEN %1 THEN %2 END").arg(layout.emptyTest(), layout.emptyFlags());
    const QString kind = layout.rowKindIndex() < 0 ? QStringLiteral("NULL") : u'[' + RowKindField + u']';
    return QStringLiteral("SELECT rowid, %1, %2 FROM Buzai WHERE Kubun < 999").arg(kind, empty);
}

// The walk, read whole before its rows are visited: how many rows it visits and, for each row
// with an empty field, its place among them and what the walk gave for it.
struct TrimWalk {
    int32_t rows = 0;
    std::vector<std::pair<int32_t, std::vector<FieldValue>>> withEmpty;

    bool take(const std::vector<FieldValue> &walked)
    {
        ++rows;
        if (!walked[WalkedEmpty].isNull())
            withEmpty.emplace_back(rows, walked);
        return true;
    }
    // The walk of the rows that follow this one's.
    void append(const TrimWalk &next)
    {
        for (const auto &[at, walked] : next.withEmpty)
            withEmpty.emplace_back(rows + at, walked);
        rows += next.rows;
    }
};

// A stretch of the walk whose fills are saved in one transaction: the rows from `first` to
// `last` (counted from 1 in the walk), holding the walk's rows with an empty field from
// `firstWithEmpty` on, TrimRowsPerGroup of them but in the last group.
struct TrimGroup {
    int32_t first = 1;
    int32_t last = 0;
    std::size_t firstWithEmpty = 0;
};

// The walk cut into groups, each ending at the row of its last fill (the last one at the
// walk's end).
std::vector<TrimGroup> groupsOf(const TrimWalk &walk)
{
    std::vector<TrimGroup> groups;
    TrimGroup group;
    for (std::size_t at = 0; group.first <= walk.rows; at += TrimRowsPerGroup) {
        group.firstWithEmpty = at;
        const std::size_t lastFill = at + TrimRowsPerGroup - 1;
        group.last = lastFill < walk.withEmpty.size() ? walk.withEmpty[lastFill].first : walk.rows;
        groups.push_back(group);
        group.first = group.last + 1;
    }
    return groups;
}

// The walk read from the compacted copy while the copy is checked, in parts of the table's row
// ids that are read at once on threads of their own: the rows the master holds once the copy is
// in its place, as long as nothing has written to it since. Anything amiss (no thread, an error,
// another walk, a changed file) leaves the walk to the data check itself.
class WalkAhead {
public:
    void start(const QString &copy, const QString &sql)
    {
        m_sql = sql;
        const int parts = int(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)) - 1;
        try {
            for (int k = 0; k < parts; ++k) {
                auto &part = *m_parts.emplace_back(std::make_unique<Part>());
                part.reading.emplace(copy, [this, &part, k, parts](Database &db) { readPart(db, k, parts, part); });
            }
        } catch (const std::exception &) {
            m_parts.clear();
        }
    }
    // Waits for the reading; the file must not be opened for exclusive use before.
    void finish()
    {
        if (m_parts.empty())
            return;
        try {
            for (const auto &part : m_parts)
                part->reading->wait();
        } catch (const std::exception &) {
            m_parts.clear();
            return;
        }
        m_commits = m_parts.front()->commits;
        m_read = std::all_of(m_parts.cbegin(), m_parts.cend(), [this](const auto &part) { return part->commits == m_commits; });
        for (const auto &part : m_parts)
            m_walk.append(part->walk);
        m_parts.clear();
    }
    // The walk read ahead, when it is the walk `sql` over the file `db` holds, not written to since.
    std::optional<TrimWalk> take(const Database &db, const QString &sql)
    {
        finish();
        if (!m_read || sql != m_sql || db.CommitCount() != m_commits)
            return std::nullopt;
        m_read = false;
        return std::move(m_walk);
    }

private:
    struct Part {
        TrimWalk walk;
        uint32_t commits = 0;   // of the file when its reading began
        std::optional<BackgroundReading> reading;   // last: its end waits before the walk goes
    };

    // Part k of `parts` equal ranges of the row ids the table holds.
    void readPart(Database &db, int k, int parts, Part &part) const
    {
        part.commits = db.CommitCount();
        const FieldValue lowest = db.Scalar(QStringLiteral("SELECT min(rowid) FROM Buzai"));
        const FieldValue highest = db.Scalar(QStringLiteral("SELECT max(rowid) FROM Buzai"));
        if (lowest.isNull())
            return;
        const auto first = uint64_t(lowest.toInt64());
        const uint64_t span = (uint64_t(highest.toInt64()) - first) / uint64_t(parts);
        const auto from = int64_t(first + uint64_t(k) * span);
        const int64_t to = k == parts - 1 ? highest.toInt64() : int64_t(first + uint64_t(k + 1) * span) - 1;
        db.ForEachResult(m_sql + QStringLiteral(" AND rowid >= ? AND rowid <= ?"), Params{FieldValue(from), FieldValue(to)},
                         [&part](const std::vector<FieldValue> &walked) { return part.walk.take(walked); });
    }

    QString m_sql;
    uint32_t m_commits = 0;
    TrimWalk m_walk;
    bool m_read = false;
    std::vector<std::unique_ptr<Part>> m_parts;   // last: their ends wait before the rest goes
};

FieldValue defaultOf(const TrimField &field, const FieldValue &rowKind)
{
    switch (field.value) {
    case TrimDefault::NewKey: return FieldValue(MakeAutoNo());
    case TrimDefault::Zero: return FieldValue(int16_t(0));
    case TrimDefault::Empty: return FieldValue(QStringLiteral(""));
    case TrimDefault::RowKind: break;
    }
    return rowKind;
}

// One run: its steps under the error reporter, and whether any of them failed.
class TrimRun {
public:
    explicit TrimRun(TrimView &view) : m_view(view) {}

    TrimOutcome execute(const QString &masterPath);

private:
    // Runs one step under `flow`'s answers; true when the run goes on (the step succeeded, or
    // its failure was ignored). A failure is remembered either way.
    template <class Work>
    bool step(ErrorFlow &flow, TrimStep which, Work &&work)
    {
        bool done = false;
        const bool goOn = flow.step([&] {
            reach(which);
            work();
            done = true;
        });
        if (!done)
            m_failed = true;
        return goOn && flow.running();
    }
    template <class Work>
    bool step(TrimStep which, Work &&work)
    {
        return step(m_flow, which, std::forward<Work>(work));
    }
    // A statement inside a step (one field of a row): the same answers.
    template <class Work>
    bool statement(ErrorFlow &flow, Work &&work)
    {
        bool done = false;
        flow.step([&] {
            work();
            done = true;
        });
        if (!done)
            m_failed = true;
        return flow.running();
    }
    template <class Work>
    bool statement(Work &&work)
    {
        return statement(m_flow, std::forward<Work>(work));
    }
    bool showStep(const QString &memo)
    {
        m_view.setMemo(memo);
        return !eventsEndTheProgram();
    }
    // At a row of the data check the view may let events through only now and then.
    bool eventsEndTheProgram(bool atRow = false)
    {
        reach(TrimStep::EventsLetThrough);
        m_ending = atRow ? m_view.letEventsThroughForRow() : m_view.letEventsThrough();
        return m_ending;
    }
    // The walk's query for the master as it stands, or nothing when its table cannot be read
    // (the data check then meets that itself).
    static std::optional<QString> walkSqlOf(const Database &master);
    // False when the run must end without its end message.
    bool dataCheck(Database &db, WalkAhead &ahead);
    bool checkGroup(Database &db, const CheckLayout &layout, const TrimWalk &walk, const TrimGroup &group);
    bool visitRow(ErrorFlow &statements, Database &db, const CheckLayout &layout, int32_t counter,
                  const std::vector<FieldValue> *withEmpty);
    bool checkRow(ErrorFlow &statements, Database &db, const CheckLayout &layout, const std::vector<FieldValue> &walked);
    const QString &fillSql(const QString &empty);

    TrimView &m_view;
    ErrorFlow m_flow;
    bool m_failed = false;
    bool m_ending = false;
    int16_t m_lastShown = 0;
    QHash<QString, QString> m_fillSql;
};

TrimOutcome TrimRun::execute(const QString &masterPath)
{
    const QString backupPath = StandPath + BackupFileName;
    if (!showStep(TrimText::Repairing))
        return TrimOutcome::Ended;

    // The master stays held for exclusive use from the repair until the compacted copy has
    // replaced it, so that the main program cannot open the file in between.
    Database master;
    // While it is held, no other run can be building a file beside it or beside its copy: what
    // lies there of that kind was left by a run that never finished (killed, the disk full)
    // and goes before this run starts and whenever it stops before the end.
    const auto removeLeftovers = [&] {
        if (master.isOpen())
            TidyUp([&] { RemoveTrimLeftovers(masterPath, backupPath); });
    };
    const auto leftoversOnFailure = qScopeGuard(removeLeftovers);
    bool repaired = false;
    if (!step(TrimStep::Repair, [&] {
            master = Database::Open(masterPath, Database::Mode::Exclusive);
            removeLeftovers();
            master.Repair();
            repaired = true;
        }))
        return TrimOutcome::Ended;
    if (!repaired)
        return TrimOutcome::NotCompleted;   // nothing is written from a file that was not repaired

    bool copied = false;
    if (!step(TrimStep::Backup, [&] {
            master.BackupTo(backupPath);
            copied = true;
        }) || !copied)
        return TrimOutcome::Ended;   // without a fresh copy the master is not compacted

    if (!showStep(TrimText::Compacting))
        return TrimOutcome::Ended;
    // The data check's walk is read from the compacted copy while the copy is checked.
    WalkAhead ahead;
    const std::optional<QString> walk = walkSqlOf(master);
    const bool goOn = step(TrimStep::Compact, [&] {
        Database::CompactReplacing(backupPath, masterPath, [&](const QString &copy) {
            if (walk)
                ahead.start(copy, *walk);
        });
    });
    removeLeftovers();
    master.Close();
    if (!goOn)
        return TrimOutcome::Ended;

    ahead.finish();
    Database db;
    if (!step(TrimStep::Open, [&] { db = Database::Open(masterPath, Database::Mode::Exclusive); }))
        return TrimOutcome::Ended;
    if (db.isOpen() && !dataCheck(db, ahead))
        return TrimOutcome::Ended;
    db.Close();
    return m_failed ? TrimOutcome::NotCompleted : TrimOutcome::Completed;
}

std::optional<QString> TrimRun::walkSqlOf(const Database &master)
{
    try {
        return walkSql(CheckLayout(master.fields(CheckedTable)));
    } catch (const VbError &) {
        return std::nullopt;
    }
}

// The rows meeting "Kubun < 999" are visited in the table's order, as the walk read them (ahead,
// or here when that walk is not at hand); only rows with an empty field are written.
bool TrimRun::dataCheck(Database &db, WalkAhead &ahead)
{
    // The count, the walk and the fills each go through the master's pages in order, finding
    // nothing of the pass before in a cache smaller than the file: the material window's large
    // cache would only cost fresh memory here (see OnePassCache).
    const OnePassCache pass(db);
    QList<FieldDef> fields;
    if (!statement([&] {
            fields = db.fields(CheckedTable);
            m_view.setBarMax(db.Scalar(QStringLiteral("SELECT count(*) FROM Buzai")).toInt());
        }))
        return false;
    const CheckLayout layout(fields);
    m_view.setMemo(TrimText::Checking);
    const QString sql = walkSql(layout);
    std::optional<TrimWalk> walk = ahead.take(db, sql);
    if (!walk && !statement([&] {
            walk.emplace();
            db.ForEachResult(sql, {}, [&](const std::vector<FieldValue> &walked) { return walk->take(walked); });
        }))
        return false;

    m_lastShown = 0;
    for (const TrimGroup &group : groupsOf(*walk))
        if (!checkGroup(db, layout, *walk, group))
            return false;
    return true;
}

// The rows of one group, their fills saved in one transaction. A failure that ended the
// transaction is answered once: 再試行 visits the group again from its first row, 無視 goes on
// with the next group without this one's fills, 中止 (or OK on a full disk) ends the run with
// the groups before kept. An answer to a single statement that leaves the check rolls its group
// back. The end of the session keeps the fills of the rows done. False when the check stops.
bool TrimRun::checkGroup(Database &db, const CheckLayout &layout, const TrimWalk &walk, const TrimGroup &group)
{
    const int16_t shownBefore = m_lastShown;
    bool statementLeft = false;
    const bool committed = RunWholeAttempt(db, m_flow, [&](ErrorFlow &statements) {
        m_lastShown = shownBefore;
        m_ending = false;
        auto withEmpty = walk.withEmpty.cbegin() + std::ptrdiff_t(group.firstWithEmpty);
        for (int32_t counter = group.first; counter <= group.last; ++counter) {
            const bool hasEmpty = withEmpty != walk.withEmpty.cend() && withEmpty->first == counter;
            if (!visitRow(statements, db, layout, counter, hasEmpty ? &(withEmpty++)->second : nullptr)) {
                statementLeft = !statements.running();
                return !statementLeft;   // the end of the session: the rows done are kept
            }
        }
        return true;
    });
    if (!committed)
        m_failed = true;
    return !statementLeft && !m_ending && m_flow.running();
}

// One row of the walk: the bar, the events, and the row's empty fields filled. False when the
// check stops there.
bool TrimRun::visitRow(ErrorFlow &statements, Database &db, const CheckLayout &layout, int32_t counter,
                       const std::vector<FieldValue> *withEmpty)
{
    m_view.setBarValue(counter);
    if (const auto caption = TrimProgressCaption(counter, m_view.barMax(), m_view.isMinimised(), m_lastShown))
        m_view.setCaption(*caption);
    if (eventsEndTheProgram(true) || !step(statements, TrimStep::CheckRow, [] {}))
        return false;
    return !withEmpty || checkRow(statements, db, layout, *withEmpty);
}

// Fills the empty fields of one row of the walk in the order of the check's table and saves
// them; a field the table lacks is reported.
bool TrimRun::checkRow(ErrorFlow &statements, Database &db, const CheckLayout &layout, const std::vector<FieldValue> &walked)
{
    const QString empty = walked[WalkedEmpty].toString();
    const FieldValue &rowKind = walked[WalkedKind];
    Params values;
    const QList<TrimField> &fields = TrimCheckFields();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const bool goOn = statement(statements, [&] {
            if (layout.indexOf(i) < 0)
                throw VbError(DaoErr::ItemNotFound, QStringLiteral("DAO"), fields[i].name);
            if (empty.at(i) == u'1')
                values.push_back(defaultOf(fields[i], rowKind));
        });
        if (!goOn)
            return false;
    }
    if (values.empty())
        return true;
    values.push_back(walked[WalkedRowId]);
    return statement(statements, [&] { db.Execute(fillSql(empty), values); });
}

// The statement that fills the fields marked empty in `empty`: the same for every row with the
// same empty fields, and made once for them.
const QString &TrimRun::fillSql(const QString &empty)
{
    auto known = m_fillSql.constFind(empty);
    if (known != m_fillSql.cend())
        return *known;
    QStringList assignments;
    const QList<TrimField> &fields = TrimCheckFields();
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (empty.at(i) == u'1')
            assignments << QLatin1Char('[') + fields[i].name + QStringLiteral("] = ?");
    return *m_fillSql.insert(empty, QStringLiteral("UPDATE Buzai SET %1 WHERE rowid = ?").arg(assignments.join(QStringLiteral(", "))));
}

} // namespace

int RemoveTrimLeftovers(const QString &masterPath, const QString &backupPath)
{
    return Database::RemoveLeftTemporaries(masterPath, {QStringLiteral("salvage"), QStringLiteral("compact")})
        + Database::RemoveLeftTemporaries(backupPath, {QStringLiteral("backup")});
}

TrimOutcome RepairRun(TrimView &view)
{
    if (MsgBox(TrimText::Confirm, Vb::OKCancel, TrimTitle) != Vb::OK)
        return TrimOutcome::Cancelled;
    view.setBusy(true);
    auto pointerBack = qScopeGuard([&] { view.setBusy(false); });
    reach(TrimStep::EventsLetThrough);
    if (view.letEventsThrough())
        return TrimOutcome::Ended;
    ReadPathSetting();
    const std::optional<QString> masterPath = GetBuzaiFileName();
    if (!masterPath)
        return TrimOutcome::Ended;

    TrimRun run(view);
    const TrimOutcome outcome = run.execute(*masterPath);
    pointerBack.dismiss();
    view.setBusy(false);
    if (outcome == TrimOutcome::Completed)
        MsgBox(TrimText::Finished, Vb::OKOnly, TrimTitle);
    else if (outcome == TrimOutcome::NotCompleted)
        MsgBox(TrimText::NotCompleted, Vb::OKOnly | Vb::Exclamation, TrimTitle);
    return outcome;
}
