/*
 * Rounds the unit prices of the material rows in one section after a heading, recomputes each
 * row's amounts and then recalculates the estimate, all in one attempt that is written whole or
 * not at all. The section start is read from OyaKamokuCnt, so the headings must have been
 * published by a GetOyaKamoku call first. The remaining functions supply the texts the rounding
 * dialog shows: position entries, list labels and section captions.
 */
#include "estimate/calc/mdlMarume.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/WholeAttempt.h"
#include "estimate/calc/KeisanRow.h"
#include "estimate/calc/KeisanRules.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/MituSlot.h"
#include "estimate/documents/mdlMitu.h"
#include "platform/Dao.h"
#include "platform/VbRuntime.h"

#include <algorithm>

namespace {

// Kubun of the material rows that get rounded.
constexpr int16_t DetailLevel = 4;

// A material row with its price rounded and its amounts recomputed; Yosan is not rewritten,
// the gross profit is taken against Genka × Kazu at the decimals of 実行金額.
void roundMaterialRow(Recordset &rows, const QString &positions, int16_t mode, ErrorFlow &flow)
{
    const int16_t hasuu = Jisya.HasuuMarume;
    MituCalcRow row;
    if (!flow.step([&] { row = ReadCalcRow(rows); }))
        return;
    // Each value depends on the one before, and any failed step leaves the row unwritten; e.g. a
    // price rounded to 1200 with Genka 1000 and Kazu 3 gives Kingaku 3600 and Arari 600 before
    // column rounding.
    Currency t, r, k, y, a, p;
    flow.step([&] { t = RoundByPositions(row.Tanka, positions, mode); });
    flow.step([&] { r = MarkupRateHundredFirst(t, row.Genka, hasuu); });
    flow.step([&] { k = ColRound(t * row.Kazu, MituCol::Kingaku, hasuu); });
    flow.step([&] { y = ColRound(row.Genka * row.Kazu, MituCol::Yosan, hasuu); });
    flow.step([&] { a = ColRound(k - y, MituCol::Arari, hasuu); });
    flow.step([&] { p = ProfitRateHundredFirst(a, k, hasuu); });
    if (!flow.running())
        return;
    row.Tanka = t;
    row.Ritu = r;
    row.Kingaku = k;
    row.Arari = a;
    row.ArariRitu = p;
    flow.step([&] {
        WriteCalcFields(rows, row, {MituFld::Tanka, MituFld::Ritu, MituFld::Kingaku, MituFld::Arari, MituFld::ArariRitu});
    });
}

} // namespace

const std::array<QString, 7> &MarumeEntryTexts()
{
    static const std::array<QString, 7> texts{
        QStringLiteral("丸めなし"),     QStringLiteral("一の位で丸め"),   QStringLiteral("十の位で丸め"),
        QStringLiteral("百の位で丸め"), QStringLiteral("千の位で丸め"),   QStringLiteral("一万の位で丸め"),
        QStringLiteral("十万の位で丸め")};
    return texts;
}

const std::array<QString, 7> &MarumeListLabels()
{
    static const std::array<QString, 7> labels{
        QStringLiteral("十の位の単価は"),   QStringLiteral("百の位の単価は"),   QStringLiteral("千の位の単価は"),
        QStringLiteral("万の位の単価は"),   QStringLiteral("十万の位の単価は"), QStringLiteral("百万の位の単価は"),
        QStringLiteral("それ以上の単価は")};
    return labels;
}

QStringList MarumeListEntries(int list)
{
    QStringList entries;
    // E.g. list 0 gives the first two entries, lists 5 and 6 all seven.
    const int last = std::min(list + 1, 6);
    for (int k = 0; k <= last; ++k)
        entries << MarumeEntryTexts()[std::size_t(k)];
    return entries;
}

QString MarumeOptionCaption(const QString &headingName)
{
    return Left(headingName, 15);
}

bool MarumeOptionShown(const QString &headingName)
{
    QString name = headingName;
    // Only ASCII spaces are removed, so a name made of other blank characters still gets an
    // option.
    return !name.remove(QLatin1Char(' ')).isEmpty();
}

bool MarumeTanka(int16_t level, const QString &positions, int16_t mode)
{
    const int16_t slot = ActiveKeisanSlot();
    return slot && MarumeTanka(slot, level, positions, mode);
}

bool MarumeTanka(int16_t slot, int16_t level, const QString &positions, int16_t mode)
{
    if (slot < 1 || slot > MituSlots.count() || !MituSlots(slot).MituDb.isOpen())
        return false;
    MituSlot &m = MituSlots(slot);
    // Levels 0-3 start after that heading's published position; any other level uses 0.
    const int32_t start = (level >= 0 && level <= 3) ? OyaKamokuCnt[std::size_t(level)] : 0;
    const KeisanTotalsBefore totals(slot);
    ErrorFlow flow;
    // The rounding and its recalculation are one attempt: a retry rounds the prices as they
    // were again, and a failure anywhere leaves none of it.
    const bool whole = RunWholeAttempt(m.MituDb, flow, [&](ErrorFlow &statements) {
        Recordset rows = m.MituDb.OpenRecordset(SheetQuery(0));
        if (rows.RecordCount() > 0) {
            for (rows.MoveFirst(); !rows.Eof() && statements.running(); rows.MoveNext()) {
                const int16_t kubun = RowInt(rows, MituFld::Kubun);
                const int16_t kind = RowInt(rows, MituFld::KeisanKbn);
                // Rows up to the start and rows with Kubun 5 or more are passed over; a heading
                // (KeisanKbn 0) at the given level or shallower ends the section, while
                // calculation rows inside it are left alone.
                if (RowLong(rows, MituFld::Cnt0) <= start || kubun >= 5)
                    continue;
                if (kubun == DetailLevel && kind == 0)
                    roundMaterialRow(rows, positions, mode, statements);
                else if (kind == 0 && kubun <= level)
                    break;
            }
        }
        if (!statements.running())
            return false;
        if (KeisanHooks::RefreshGrid)
            KeisanHooks::RefreshGrid(slot);
        return CompMitu(slot, false);
    });
    // The totals come back only when the attempt was not written.
    if (!whole)
        totals.putBack();
    return whole;
}
