/*
 * Registers estimate rows as new rows of the material list. Only rows with KeisanKbn 0 whose Kubun
 * equals the list's kubun are taken. Each row becomes field/value pairs, using settings drawn once
 * from Kankyo and Jisya, with prices recomputed by CompTanka. AddBuzaiRowsFromMitu appends these
 * to a working copy of the list, each statement run through an ErrorFlow.
 */
#include "masters/BuzaiFromMitu.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "masters/BuzaiRowEdit.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/VbRuntime.h"

#include <algorithm>

namespace {

// Logical columns of the rate classes and the labour rates.
constexpr int FirstRateClassColumn = 16;
// Rate class i takes the field of logical column 16 + i, and labour rate i that of column 21 + i.
constexpr int FirstLabourColumn = 21;

// One new row of the list from one estimate row, each field a statement of its own.
void addBuzaiRow(ErrorFlow &statements, Recordset &work, const MituRowValues &row, const BuzaiListPlace &place,
                 const BuzaiFromMituSettings &settings)
{
    int32_t code = 0;
    // The new code is one more than the working copy's record count as it stands before AddNew.
    statements.step([&] { code = work.RecordCount() + 1; });
    statements.step([&] { work.AddNew(); });
    statements.step([&] { SetNewBuzai(work, code, place.parent, row.Kubun); });
    for (const auto &fieldAndValue : BuzaiFieldsFromMitu(row, settings))
        statements.step([&] { work.setField(fieldAndValue.first, fieldAndValue.second); });
    statements.step([&] { work.Update(); });
}

} // namespace

bool IsRegistrable(const MituRowValues &row, int16_t listKubun)
{
    return row.KeisanKbn == 0 && row.Kubun == listKubun;
}

QString BuzaiNameFromMitu(const QString &name, int16_t indentLen)
{
    QString trimmed = RTrim(name);
    // At most indentLen leading blanks are removed after the right trim: with indentLen 2, "
    // Pipe  " becomes " Pipe".
    for (int i = 0; i < indentLen && trimmed.startsWith(u' '); ++i)
        trimmed.remove(0, 1);
    return trimmed;
}

BuzaiFromMituSettings BuzaiFromMituSettingsOf(const KankyoData &kankyo, const JisyaData &jisya)
{
    BuzaiFromMituSettings settings;
    settings.indentLen = kankyo.IndentLen;
    settings.setDigit = Trim(kankyo.TankaSet[0]);
    settings.rounding = PriceRoundingFrom(kankyo, jisya);
    for (int i = 0; i < RateClassCount; ++i)
        settings.rateClassFields[std::size_t(i)] = kankyo.ColField[std::size_t(FirstRateClassColumn + i)];
    for (int i = 0; i < LabourRateCount; ++i)
        settings.labourFields[std::size_t(i)] = kankyo.ColField[std::size_t(FirstLabourColumn + i)];
    return settings;
}

BuzaiFromMituSettings BuzaiFromMituSettingsFromSettings()
{
    return BuzaiFromMituSettingsOf(Kankyo, Jisya);
}

BuzaiFieldValues BuzaiFieldsFromMitu(const MituRowValues &row, const BuzaiFromMituSettings &settings)
{
    // Kubun is clamped to 1..4 only to pick an indent length; KanrenKbn still stores the raw
    // Kubun.
    const int level = std::clamp<int>(row.Kubun, 1, 4);
    const PriceFields set = PriceFieldsOfSet(settings.setDigit);
    PriceRow prices;
    prices.G = row.Genka;
    prices.T = row.Tanka;
    // CompTanka derives R, A and AR from G and T under the rounding; they go to the current set's
    // ritu, arari and arariRitu fields.
    CompTanka(prices, settings.rounding);

    BuzaiFieldValues values = {
        {QStringLiteral("KanrenKbn"), row.Kubun},
        {QStringLiteral("Name"), BuzaiNameFromMitu(row.Name, settings.indentLen[std::size_t(level - 1)])},
        {QStringLiteral("DirectCode"), RTrim(row.DirectCode)},
        {QStringLiteral("Kikaku"), RTrim(row.Kikaku)},
        {QStringLiteral("Tani"), RTrim(row.Tani)},
        {QStringLiteral("Genka"), prices.G},
        {set.tanka, prices.T},
        {QStringLiteral("Bikou"), RTrim(row.Bikou)},
        {set.ritu, prices.R},
    };
    for (int i = 0; i < RateClassCount; ++i)
        values.emplace_back(settings.rateClassFields[std::size_t(i)], row.RituKubun[std::size_t(i)]);
    for (int i = 0; i < LabourRateCount; ++i)
        values.emplace_back(settings.labourFields[std::size_t(i)], row.Kakari[std::size_t(i)]);
    values.emplace_back(set.arari, prices.A);
    values.emplace_back(set.arariRitu, prices.AR);
    return values;
}

bool AddBuzaiRowsFromMitu(ErrorFlow &statements, const Recordset &list, const std::vector<MituRowValues> &rows,
                          const BuzaiListPlace &place, const BuzaiFromMituSettings &settings)
{
    Recordset work;
    statements.step([&] { work = BuzaiWorkingCopy(list); });
    for (const MituRowValues &row : rows) {
        // The flow is checked before each row, so the loop stops at the next row once a step has
        // failed. Rows that cannot be registered are skipped without any step.
        if (!statements.running())
            break;
        if (IsRegistrable(row, place.kubun))
            addBuzaiRow(statements, work, row, place, settings);
    }
    return statements.running();
}
