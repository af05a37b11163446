// The one-pass recalculation of an estimate over its detail sheet.
#include "estimate/calc/mdlKeisan.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/WholeAttempt.h"
#include "estimate/calc/KeisanRow.h"
#include "estimate/calc/KeisanRules.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "platform/Dao.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr int LevelCount = 4;       // 0 全体, 1 大科目, 2 中科目, 3 小科目
constexpr int RateClassCount = 5;   // 率区分1-5
constexpr int LabourCount = 10;     // 歩掛り1-10
constexpr int16_t DetailLevel = 4;
constexpr int16_t FirstBlankKubun = 5;

// The sums gathered at one level since its heading began.
struct LevelSums {
    Currency secK, secY;   // section sums of 見積金額 and 実行金額
    Currency runK, runY;   // the same, restarted after each 小・合計
    std::array<Currency, RateClassCount + 1> rateK{};                          // [class 1-5]
    std::array<std::array<Currency, LabourCount + 1>, RateClassCount + 1> labour{};   // [0 all, 1-5][column 1-10]
    bool open = false;
    int64_t headingBookmark = 0;
};

// Everything the results of a row depend on besides the row itself: the sums of the rows in
// front of it.
struct PassSums {
    std::array<LevelSums, LevelCount> levels{};
    int lastTotal = -1;
    Currency tax;
};

// The sums in front of the first row at `position` of the detail sheet (behind the last row for
// the last checkpoint of a pass).
struct PassCheckpoint {
    int32_t position = 0;
    PassSums sums;
};

// A checkpoint every so many rows: a pass that starts at one reads at most that many rows more
// than the change needs, and the memo of a 100,000-row estimate stays about 1 MB.
constexpr int CheckpointSpacing = 256;

// The settings the pass computes with: results remembered under others are no results.
struct PassSettings {
    int16_t hasuu = 0;
    int16_t zei = 0;
    ColArray<int16_t> decimals{};
    bool operator==(const PassSettings &) const = default;
};

PassSettings currentPassSettings()
{
    return {Jisya.HasuuMarume, Jisya.ZeiMarume, Kankyo.ColKeta};
}

// Errors the passes met and reported; a pass that met one is not taken up again later, so that
// a later pass reports again what it would meet in front of its start.
int reportedPassErrors = 0;

int16_t reportPassError(const VbError &error)
{
    ++reportedPassErrors;
    return ErrorMsg(error);
}

// The fields written on a detail row by the row formulas, and on a heading by its totals.
constexpr std::initializer_list<int> PriceRowFields{MituFld::Ritu,  MituFld::Tanka, MituFld::Kijun,    MituFld::Yosan,
                                                    MituFld::Kingaku, MituFld::Arari, MituFld::ArariRitu};
constexpr std::initializer_list<int> HeadingFields{MituFld::Kingaku, MituFld::Ritu, MituFld::Yosan, MituFld::Arari,
                                                   MituFld::ArariRitu};

} // namespace

// The pass keeps a cursor on its open headings rather than looking each one up by its position.
void SetKamokuGoukei(Recordset &cursor, Currency total, Currency budget, ErrorFlow &flow)
{
    const int16_t mode = Jisya.HasuuMarume;
    MituCalcRow row;
    if (!flow.step([&] { row = ReadCalcRow(cursor); }))
        return;
    const MituCalcRow before = row;
    Currency a, p, r;
    if (!flow.step([&] { a = total - budget; }) || !flow.step([&] { p = ProfitRate(a, total, mode); })
        || !flow.step([&] { r = MarkupRate(total, budget, mode); }))
        return;
    row.Kingaku = total;
    row.Ritu = r;
    row.Yosan = budget;
    row.Arari = a;
    row.ArariRitu = p;
    if (!SameCalcFields(before, row, HeadingFields))
        flow.step([&] { WriteCalcFields(cursor, row, HeadingFields); });
}

namespace {

// One pass over the detail sheet with its accumulators.
class CompMituPass {
public:
    // Visits `rows` (the detail sheet from `firstPosition` on, in order) with the sums the rows
    // in front of them left; heading totals are written through `headings`, which holds every
    // heading still open.
    // The pass runs inside a transaction of its rows' database, its statements under `flow`:
    // an error after which the engine has rolled that transaction back leaves the pass at
    // once, thrown on to the caller, who runs the whole pass again or leaves.
    CompMituPass(ErrorFlow &flow, Recordset rows, Recordset headings, bool allRows, const PassSums &sums,
                 int32_t firstPosition)
        : m_flow(flow), m_rows(std::move(rows)), m_headings(std::move(headings)), m_allRows(allRows), m_sums(sums),
          m_lastPosition(firstPosition - 1)
    {
    }
    CompMituPass(const CompMituPass &) = delete;
    CompMituPass &operator=(const CompMituPass &) = delete;

    // Visits every row; false when the error reporter's answer was to leave.
    bool run()
    {
        bool more = false;
        if (!m_flow.step([&] { more = moveFirst(); }))
            return false;
        while (more && m_flow.running()) {
            visitCurrentRow();
            if (!m_flow.running() || !m_flow.step([&] { more = moveNext(); }))
                return false;
        }
        if (!m_flow.running())
            return false;
        if (m_lastPosition < std::numeric_limits<int32_t>::max())
            m_checkpoints.push_back({m_lastPosition + 1, m_sums});
        for (int level = 0; level < LevelCount; ++level)
            writeTotals(level);
        return m_flow.running();
    }

    Currency total() const { return m_sums.levels[0].secK; }
    Currency budget() const { return m_sums.levels[0].secY; }
    Currency tax() const { return m_sums.tax; }
    // The sums every CheckpointSpacing rows and behind the last row, in position order.
    std::vector<PassCheckpoint> &checkpoints() { return m_checkpoints; }

private:
    bool moveFirst()
    {
        if (m_rows.RecordCount() == 0)
            return false;
        m_rows.MoveFirst();
        return !m_rows.Eof();
    }
    bool moveNext()
    {
        m_rows.MoveNext();
        return !m_rows.Eof();
    }

    static bool isLevel(int16_t h) { return h >= 0 && h < LevelCount; }

    // Keeps the sums in front of a row every CheckpointSpacing rows. Rows sharing a position
    // stand together: no checkpoint comes between them.
    void noteCheckpoint(int32_t position)
    {
        if (position > m_lastPosition && m_sinceCheckpoint >= CheckpointSpacing) {
            m_checkpoints.push_back({position, m_sums});
            m_sinceCheckpoint = 0;
        }
        ++m_sinceCheckpoint;
        m_lastPosition = std::max(m_lastPosition, position);
    }

    void visitCurrentRow()
    {
        MituCalcRow row;
        if (!m_flow.step([&] { row = ReadCalcRow(m_rows); }) || !m_flow.running())
            return;
        noteCheckpoint(row.Cnt0);
        if (row.Kubun >= FirstBlankKubun)
            return;
        const int16_t h = row.Kubun;
        const int16_t k = (row.KeisanKbn > 6 || row.KeisanKbn < 0) ? int16_t(6) : row.KeisanKbn;
        if (m_allRows && k == 0 && h == DetailLevel && !applyRowFormulas(row))
            return;
        Currency K, Y, hours;
        takeOwnAmounts(row, K, Y);
        if (k == 0 && h >= 1 && h <= 3) {
            closeLevels(h);
            openHeading(h);
        }
        if (k == 1 && isLevel(h))
            closeLevels(h + 1);
        if (!m_flow.running())
            return;
        if (row.Kijun == 0)
            computeByKind(row, h, k, K, Y, hours);
        else if (k == 1 && isLevel(h))
            takeRunningSums(h, K, Y);
        if (!m_flow.running())
            return;
        if ((k == 0 || k == 4 || k == 5) && m_sums.lastTotal != -1)
            restartRunningSums();
        if (k != 1 && (h == DetailLevel || k != 0) && row.CompAdd == 0) {
            m_flow.step([&] { addToSums(row, h, k, K, Y); });
            if (k <= 3)
                noteEmptyLabour(row);
        }
        if (k > 0 && m_flow.running())
            writeCalculationRow(row, k, K, Y, hours);
    }

    // The row's own 見積金額 and 実行金額, each read by a formula of its own.
    void takeOwnAmounts(const MituCalcRow &row, Currency &K, Currency &Y)
    {
        NoteEmptyInputs(row, {MituFld::Kingaku}, m_flow);
        K = row.Kingaku;
        NoteEmptyInputs(row, {MituFld::Yosan}, m_flow);
        Y = row.Yosan;
    }

    // The labour sums take 数量 × 歩掛りj for each column j, one formula each.
    void noteEmptyLabour(const MituCalcRow &row)
    {
        for (int j = 0; j < LabourCount; ++j)
            NoteEmptyInputs(row, {MituFld::Kazu, MituFld::Kakari0 + j}, m_flow);
    }

    bool applyRowFormulas(MituCalcRow &row)
    {
        const MituCalcRow before = row;
        if (!CompRowValues(row, m_flow))
            return false;
        if (!SameCalcFields(before, row, PriceRowFields))
            m_flow.step([&] { WriteCalcFields(m_rows, row, PriceRowFields); });
        return m_flow.running();
    }

    void computeByKind(const MituCalcRow &row, int16_t h, int16_t k, Currency &K, Currency &Y, Currency &hours)
    {
        if (k == 2) {
            if (K > Currency())
                K = -K;
            if (Y > Currency())
                Y = -Y;
            return;
        }
        if (!isLevel(h) || k < 1 || k > 5)
            return;   // a calculation row outside the levels keeps its own amounts
        const LevelSums &sums = m_sums.levels[std::size_t(h)];
        const int16_t zei = Jisya.ZeiMarume;
        switch (k) {
        case 1:
            K = sums.secK;
            Y = sums.secY;
            m_sums.lastTotal = h;
            break;
        case 3:
            NoteEmptyInputs(row, {MituFld::Kazu}, m_flow);
            m_flow.step([&] {
                K = ColRound(MoneyOf(sums.secK.toDouble() * row.Kazu.toDouble() / 100.0), MituCol::Kingaku, zei);
            });
            m_flow.step([&] { m_sums.tax += K; });
            break;
        case 4:
            m_flow.step([&] {
                const Currency base = row.CompRituNo == 0 ? sums.secK : sums.rateK.at(rateClass(row.CompRituNo));
                K = MoneyOf(base.toDouble() * KikakuPercent(row.Kikaku) / 100.0);
            });
            break;
        case 5:
            m_flow.step([&] {
                hours = sums.labour.at(rateClass(row.CompRituNo)).at(labourColumn(row.CompKakariNo) + 1);
            });
            NoteEmptyInputs(row, {MituFld::Tanka}, m_flow);
            m_flow.step([&] { K = ColRound(MoneyOf(hours.toDouble() * row.Tanka.toDouble()), MituCol::Kingaku, zei); });
            NoteEmptyInputs(row, {MituFld::Genka}, m_flow);
            m_flow.step([&] { Y = ColRound(MoneyOf(hours.toDouble() * row.Genka.toDouble()), MituCol::Genka, zei); });
            break;
        }
    }

    // A rate class or target 0-5; another number is an unexpected (subscript) error.
    static std::size_t rateClass(int16_t n)
    {
        if (n < 0 || n > RateClassCount)
            throw VbError(9, QStringLiteral("CompMitu"));
        return std::size_t(n);
    }
    static std::size_t labourColumn(int16_t n)
    {
        if (n < 0 || n >= LabourCount)
            throw VbError(9, QStringLiteral("CompMitu"));
        return std::size_t(n);
    }

    void takeRunningSums(int16_t h, Currency &K, Currency &Y)
    {
        K = m_sums.levels[std::size_t(h)].runK;
        Y = m_sums.levels[std::size_t(h)].runY;
        m_sums.lastTotal = h;
    }

    void restartRunningSums()
    {
        for (int level = m_sums.lastTotal; level < LevelCount; ++level) {
            m_sums.levels[std::size_t(level)].runK = Currency();
            m_sums.levels[std::size_t(level)].runY = Currency();
        }
        m_sums.lastTotal = -1;
    }

    void addToSums(const MituCalcRow &row, int16_t h, int16_t k, Currency K, Currency Y)
    {
        const int top = h == DetailLevel ? LevelCount - 1 : h;
        if (top < 0)
            return;
        const bool labourRow = k <= 3;
        std::array<Currency, LabourCount + 1> labour{};
        if (labourRow)
            for (int j = 1; j <= LabourCount; ++j)
                labour[std::size_t(j)] = row.Kazu * row.Kakari[std::size_t(j - 1)];
        for (int level = 0; level <= top; ++level) {
            LevelSums &sums = m_sums.levels[std::size_t(level)];
            sums.secK += K;
            sums.runK += K;
            sums.secY += Y;
            sums.runY += Y;
            if (!labourRow)
                continue;
            addLabour(sums.labour[0], labour);
            for (int c = 1; c <= RateClassCount; ++c) {
                if (!row.RituKubun[std::size_t(c - 1)])
                    continue;
                sums.rateK[std::size_t(c)] += K;
                addLabour(sums.labour[std::size_t(c)], labour);
            }
        }
    }

    static void addLabour(std::array<Currency, LabourCount + 1> &sums, const std::array<Currency, LabourCount + 1> &add)
    {
        for (int j = 1; j <= LabourCount; ++j)
            sums[std::size_t(j)] += add[std::size_t(j)];
    }

    void writeCalculationRow(const MituCalcRow &original, int16_t k, Currency K, Currency Y, Currency hours)
    {
        const int16_t mode = Jisya.HasuuMarume;
        MituCalcRow row = original;
        row.Kingaku = K;
        // A 歩掛り row with the price basis set counted no hours (they would be another
        // row's): its own 数量 and 歩掛 columns stay as they are.
        const bool countedHours = k == 5 && original.Kijun == 0;
        if (countedHours) {
            row.Kazu = hours;
            for (int j = 0; j < LabourCount; ++j)
                row.Kakari[std::size_t(j)] = j == original.CompKakariNo ? hours : Currency();
        }
        const bool withBudget = k == 1 || k == 4 || k == 5;
        if (withBudget) {
            row.Yosan = Y;
            m_flow.step([&] { row.Arari = K - Y; });
            m_flow.step([&] { row.Ritu = MarkupRate(K, Y, mode); });
            m_flow.step([&] { row.ArariRitu = ProfitRate(K - Y, K, mode); });
            if (!m_flow.running())
                return;
        }
        static constexpr std::initializer_list<int> AmountOnly{MituFld::Kingaku};
        static constexpr std::initializer_list<int> WithBudget{MituFld::Kingaku, MituFld::Yosan, MituFld::Arari,
                                                              MituFld::Ritu, MituFld::ArariRitu};
        static constexpr std::initializer_list<int> Labour{
            MituFld::Kingaku,     MituFld::Yosan,       MituFld::Arari,       MituFld::Ritu,        MituFld::ArariRitu,
            MituFld::Kazu,        MituFld::Kakari0,     MituFld::Kakari0 + 1, MituFld::Kakari0 + 2, MituFld::Kakari0 + 3,
            MituFld::Kakari0 + 4, MituFld::Kakari0 + 5, MituFld::Kakari0 + 6, MituFld::Kakari0 + 7, MituFld::Kakari0 + 8,
            MituFld::Kakari0 + 9};
        const std::initializer_list<int> &fields = countedHours ? Labour : withBudget ? WithBudget : AmountOnly;
        if (!SameCalcFields(original, row, fields))
            m_flow.step([&] { WriteCalcFields(m_rows, row, fields); });
    }

    void openHeading(int16_t h)
    {
        LevelSums &sums = m_sums.levels[std::size_t(h)];
        m_flow.step([&] {
            sums.headingBookmark = m_rows.Bookmark();
            sums.open = true;
        });
    }

    // Closes the levels from `from` to 3: writes their open headings and resets their sums.
    void closeLevels(int from)
    {
        for (int level = std::max(from, 0); level < LevelCount && m_flow.running(); ++level) {
            writeTotals(level);
            m_sums.levels[std::size_t(level)] = LevelSums();
        }
    }

    void writeTotals(int level)
    {
        const LevelSums &sums = m_sums.levels[std::size_t(level)];
        if (!sums.open)
            return;
        if (m_flow.step([&] { m_headings.setBookmark(sums.headingBookmark); }))
            SetKamokuGoukei(m_headings, sums.secK, sums.secY, m_flow);
    }

    ErrorFlow &m_flow;
    Recordset m_rows;
    Recordset m_headings;
    bool m_allRows;
    PassSums m_sums;
    int32_t m_lastPosition;
    int m_sinceCheckpoint = CheckpointSpacing;
    std::vector<PassCheckpoint> m_checkpoints;
};

// A cursor over the slot's detail sheet (rows with Cnt0 above 0 in position order).
Recordset openDetailSheet(MituSlot &m)
{
    return m.MituDb.OpenRecordset(SheetQuery(0));
}

// The same from a position on.
Recordset openDetailSheetFrom(MituSlot &m, int32_t position)
{
    return m.MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE Cnt0 >= ?") + GetCntOrder(0), {position});
}

// The database's change stamp; nothing when even this read fails, as it may while the disk
// refuses after a failure. The bookkeeping of remembered sums then asks nothing and claims
// nothing: the next pass is a whole one, and it reports what it meets.
std::optional<uint64_t> changeStampOf(Database db)
{
    std::optional<uint64_t> stamp;
    TidyUp([&] { stamp = db.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE rowid = 0")).changeStamp(); });
    return stamp;
}

bool validSlot(int16_t slot)
{
    return slot >= 1 && slot <= MituSlots.count() && MituSlots(slot).FreeFlg == 0 && MituSlots(slot).MituDb.isOpen();
}

} // namespace

// What a pass leaves for the next one: its checkpoints, valid while the working database is as
// the pass left it but for changes announced with where they begin (KeisanKeptBefore).
struct KeisanPassMemo {
    uint64_t stamp = 0;                                        // the database's change stamp they hold for
    int32_t keptBefore = std::numeric_limits<int32_t>::max();  // rows in front of it are as the pass saw them
    PassSettings settings;
    std::vector<PassCheckpoint> checkpoints;
};

namespace {

// The checkpoint a pass can start from: the last one in front of every change made since the
// memo's pass, when every change since was announced and the settings are the same.
const PassCheckpoint *startingPoint(MituSlot &m, const KeisanPassMemo *memo)
{
    if (!memo || memo->settings != currentPassSettings() || changeStampOf(m.MituDb) != memo->stamp)
        return nullptr;
    const auto behind = std::upper_bound(memo->checkpoints.begin(), memo->checkpoints.end(), memo->keptBefore,
                                         [](int32_t position, const PassCheckpoint &c) { return position < c.position; });
    return behind == memo->checkpoints.begin() ? nullptr : &*std::prev(behind);
}

} // namespace

uint64_t KeisanChangeStamp(int16_t slot)
{
    if (!validSlot(slot))
        return 0;
    return changeStampOf(MituSlots(slot).MituDb).value_or(0);
}

void KeisanKeptBefore(int16_t slot, uint64_t stampBefore, int32_t position)
{
    if (!validSlot(slot))
        return;
    MituSlot &m = MituSlots(slot);
    const std::optional<uint64_t> now = changeStampOf(m.MituDb);
    if (now == stampBefore)
        return;   // nothing changed after all
    if (!now || !m.PassMemo || m.PassMemo->stamp != stampBefore) {
        m.PassMemo.reset();   // something else changed the rows since the pass: no use any more
        return;
    }
    m.PassMemo->stamp = *now;
    m.PassMemo->keptBefore = std::min(m.PassMemo->keptBefore, position);
}

int32_t KeisanStartPosition(int16_t slot)
{
    if (!validSlot(slot))
        return 1;
    MituSlot &m = MituSlots(slot);
    const PassCheckpoint *start = startingPoint(m, m.PassMemo.get());
    return start ? start->position : 1;
}

void SetKamokuGoukei(int32_t position, Currency total, Currency budget)
{
    const int16_t slot = ActiveKeisanSlot();
    if (!validSlot(slot))
        return;
    ErrorFlow flow;
    Recordset heading;
    if (!flow.step([&] {
            heading = MituSlots(slot).MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE Cnt0 = ?"), {position});
        }))
        return;
    if (!heading.Eof())
        SetKamokuGoukei(heading, total, budget, flow);
}

bool CompMitu(bool allRows)
{
    const int16_t slot = ActiveKeisanSlot();
    return slot && CompMitu(slot, allRows);
}

namespace {

// What a whole pass leaves: the document totals and the sums it noted on its way.
struct PassResult {
    Currency total, budget, tax;
    std::vector<PassCheckpoint> checkpoints;
    bool reportedNothing = false;
};

// Runs one whole pass from `start` (the first row when null) with its statements under `flow`,
// from fresh cursors and the sums it starts with; nothing when the user's answer left it.
std::optional<PassResult> runPass(MituSlot &m, bool allRows, const PassCheckpoint *start, ErrorFlow &flow)
{
    const int32_t firstPosition = start ? start->position : 1;
    Recordset rows, headings;
    if (start) {
        // The headings still open at the start stand in front of it.
        rows = openDetailSheetFrom(m, firstPosition);
        headings = m.MituDb.OpenRecordset(QStringLiteral("SELECT * FROM Mitu WHERE Cnt0 > 0"));
    } else {
        rows = openDetailSheet(m);
        headings = rows.Clone();
    }
    CompMituPass pass(flow, rows, headings, allRows, start ? start->sums : PassSums{}, firstPosition);
    const int errorsBefore = reportedPassErrors;
    if (!pass.run())
        return std::nullopt;
    return PassResult{pass.total(), pass.budget(), pass.tax(), std::move(pass.checkpoints()),
                      reportedPassErrors == errorsBefore};
}

} // namespace

bool CompMitu(int16_t slot, bool allRows)
{
    if (!validSlot(slot))
        return false;
    MituSlot &m = MituSlots(slot);
    // A pass that does not commit leaves no memo behind.
    const std::shared_ptr<KeisanPassMemo> memo = std::move(m.PassMemo);
    const PassCheckpoint *start = allRows ? nullptr : startingPoint(m, memo.get());
    const int32_t firstPosition = start ? start->position : 1;
    std::optional<PassResult> done;
    // One attempt: a retry runs the whole pass again from its start; the failed try's writes
    // went with its transaction, and its sums and checkpoints with its pass. Inside a larger
    // command's transaction a failure that ended it goes on to that command.
    ErrorFlow flow(reportPassError);
    const bool committed = RunWholeAttempt(m.MituDb, flow, [&](ErrorFlow &statements) {
        done = runPass(m, allRows, start, statements);
        return done.has_value();
    });
    if (!committed)
        return false;
    if (done->reportedNothing) {
        auto next = memo ? memo : std::make_shared<KeisanPassMemo>();
        if (!start)
            next->checkpoints.clear();
        else
            next->checkpoints.erase(std::lower_bound(next->checkpoints.begin(), next->checkpoints.end(), firstPosition,
                                                     [](const PassCheckpoint &c, int32_t p) { return c.position < p; }),
                                    next->checkpoints.end());
        next->checkpoints.insert(next->checkpoints.end(), std::make_move_iterator(done->checkpoints.begin()),
                                 std::make_move_iterator(done->checkpoints.end()));
        next->stamp = changeStampOf(m.MituDb).value_or(0);
        next->keptBefore = std::numeric_limits<int32_t>::max();
        next->settings = currentPassSettings();
        m.PassMemo = std::move(next);
    }
    if (Kankyo.KeisanLag != 0 && Kankyo.KeisanTiming != 0) {
        if (KeisanHooks::SetKeisanTimer)
            KeisanHooks::SetKeisanTimer(slot);
    } else if (KeisanHooks::RefreshGrid) {
        KeisanHooks::RefreshGrid(slot);
    }
    m.SumGoukei[0] = done->total;
    m.SumGoukei[1] = done->budget;
    m.SumGoukei[2] = done->tax;
    if (slot == ActiveKeisanSlot())   // the status bar shows the active estimate only
        SetMituGoukeiPanel(slot);
    return true;
}

