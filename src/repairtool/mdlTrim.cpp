#include "repairtool/mdlTrim.h"

#include "core/shared/ErrorMsg.h"
#include "platform/Dao.h"
#include "core/shared/FileSteps.h"
#include "core/shared/Folders.h"
#include "core/shared/KankyoKey.h"
#include "core/shared/MdlGenral.h"
#include "core/shared/PathSetting.h"
#include "platform/MsgBox.h"
#include "platform/SjisCodec.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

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
    // Runs one step; true when the run goes on (the step succeeded, or its failure was
    // ignored). A failure is remembered either way.
    template <class Work>
    bool step(TrimStep which, Work &&work)
    {
        bool done = false;
        const bool goOn = m_flow.step([&] {
            reach(which);
            work();
            done = true;
        });
        if (!done)
            m_failed = true;
        return goOn && m_flow.running();
    }
    // A statement inside a step (one field of a row): the same answers.
    template <class Work>
    bool statement(Work &&work)
    {
        bool done = false;
        m_flow.step([&] {
            work();
            done = true;
        });
        if (!done)
            m_failed = true;
        return m_flow.running();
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
    // False when the run must end without its end message.
    bool dataCheck(Database &db);
    bool checkRow(Database &db, const CheckLayout &layout, const std::vector<FieldValue> &walked, bool &saved);

    TrimView &m_view;
    ErrorFlow m_flow;
    bool m_failed = false;
    bool m_ending = false;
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
    const bool goOn = step(TrimStep::Compact, [&] { Database::CompactReplacing(backupPath, masterPath); });
    removeLeftovers();
    master.Close();
    if (!goOn)
        return TrimOutcome::Ended;

    Database db;
    if (!step(TrimStep::Open, [&] { db = Database::Open(masterPath, Database::Mode::Exclusive); }))
        return TrimOutcome::Ended;
    if (db.isOpen() && !dataCheck(db))
        return TrimOutcome::Ended;
    db.Close();
    return m_failed ? TrimOutcome::NotCompleted : TrimOutcome::Completed;
}

// The rows meeting "Kubun < 999" are walked in the table's order by one query that also tells,
// for a row with an empty field, which fields are empty; only such rows are written.
bool TrimRun::dataCheck(Database &db)
{
    QList<FieldDef> fields;
    if (!statement([&] {
            fields = db.fields(CheckedTable);
            m_view.setBarMax(db.Scalar(QStringLiteral("SELECT count(*) FROM Buzai")).toInt());
        }))
        return false;
    const CheckLayout layout(fields);
    m_view.setMemo(TrimText::Checking);

    // Saved rows are grouped into transactions; the open group is committed whenever the
    // check stops, the end of the session and Abort included.
    int inGroup = 0;
    db.BeginTrans();
    const auto commitGroup = qScopeGuard([&] { TidyUp([&] { db.CommitTrans(); }); });

    int32_t counter = 0;
    int16_t lastShown = 0;
    const auto visit = [&](const std::vector<FieldValue> &walked) {
        ++counter;
        m_view.setBarValue(counter);
        if (const auto caption = TrimProgressCaption(counter, m_view.barMax(), m_view.isMinimised(), lastShown))
            m_view.setCaption(*caption);
        if (eventsEndTheProgram(true) || !step(TrimStep::CheckRow, [] {}))
            return false;
        bool saved = false;
        if (!walked[WalkedEmpty].isNull() && !checkRow(db, layout, walked, saved))
            return false;
        if (saved && ++inGroup >= TrimRowsPerGroup) {
            db.CommitTrans();
            db.BeginTrans();
            inGroup = 0;
        }
        return true;
    };
    // With a field of the check missing from the table, every row is checked (and the missing
    // field reported in each).
    const QString empty = layout.missingField()
                              ? layout.emptyFlags()
                              : QStringLiteral("CASE WHEN %1 THEN %2 END").arg(layout.emptyTest(), layout.emptyFlags());
    const QString kind = layout.rowKindIndex() < 0 ? QStringLiteral("NULL") : u'[' + RowKindField + u']';
    const QString walk = QStringLiteral("SELECT rowid, %1, %2 FROM Buzai WHERE Kubun < 999").arg(kind, empty);
    return statement([&] { db.ForEachResult(walk, {}, visit); }) && !m_ending;
}

// Fills the empty fields of one row of the walk in the order of the check's table and saves them
// (`saved`); a field the table lacks is reported.
bool TrimRun::checkRow(Database &db, const CheckLayout &layout, const std::vector<FieldValue> &walked, bool &saved)
{
    const QString empty = walked[WalkedEmpty].toString();
    const FieldValue &rowKind = walked[WalkedKind];
    QStringList assignments;
    Params values;
    const QList<TrimField> &fields = TrimCheckFields();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const bool goOn = statement([&] {
            if (layout.indexOf(i) < 0)
                throw VbError(DaoErr::ItemNotFound, QStringLiteral("DAO"), fields[i].name);
            if (empty.at(i) != u'1')
                return;
            assignments << QLatin1Char('[') + fields[i].name + QStringLiteral("] = ?");
            values.push_back(defaultOf(fields[i], rowKind));
        });
        if (!goOn)
            return false;
    }
    if (assignments.isEmpty())
        return true;
    values.push_back(walked[WalkedRowId]);
    return statement([&] {
        db.Execute(QStringLiteral("UPDATE Buzai SET %1 WHERE rowid = ?").arg(assignments.join(QStringLiteral(", "))), values);
        saved = true;
    });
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
