/*
 * Computes the dependent prices of one material row and maps them to and from the fields of a
 * price set. Cost is a single field shared by all sets, while the other four carry the set digit
 * in their names; ReadPriceRow and WritePriceRow get those names from PriceFieldsOfSet. After a
 * cell is stored, RecomputeAfterStore sets Kijun from the column and runs the steps of
 * PriceStepsAfterStore. A gross-profit edit therefore first becomes a price, and CompTanka then
 * derives the rate and the rest from that price.
 */
#include "masters/BuzaiPrices.h"

#include "core/mdlKankyo.h"
#include "core/shared/MdlGenral.h"
#include "platform/Dao.h"
#include "platform/VbRuntime.h"

namespace {

// Rounded to that many decimals.
Currency roundTo(Currency amount, int16_t decimals, int16_t kind)
{
    // The decimals are passed negated as the rounding place, together with the rounding kind.
    return Marume(amount, Currency(-decimals), kind);
}

Currency readAmount(const Recordset &rs, const QString &field)
{
    const FieldValue v = rs.field(field);
    return v.isNull() ? Currency() : v.toCurrency();
}

} // namespace

PriceRounding PriceRoundingFrom(const KankyoData &kankyo, const JisyaData &jisya)
{
    return {kankyo.ColKeta[PriceColumn::Tanka], kankyo.ColKeta[PriceColumn::Ritu],
            kankyo.ColKeta[PriceColumn::ArariRitu], jisya.HasuuMarume};
}

PriceRounding PriceRoundingFromSettings()
{
    return PriceRoundingFrom(Kankyo, Jisya);
}

void CompTanka(PriceRow &row, const PriceRounding &rounding)
{
    if (row.Kijun == 0) {
        // The rate is the mark-up over cost: cost 800 and price 1000 give 100 × 1.25 − 100 = 25.
        row.R = row.G.isZero() ? Currency()
                               : roundTo(CCur(100.0 * (row.T / row.G) - 100.0), rounding.rituDecimals,
                                         rounding.hasuuMarume);
    } else {
        // Price from rate: cost 800 at rate 25 gives 800 × 125 / 100 = 1000, rounded to the price
        // decimals.
        const Currency product = row.G * (row.R + Currency(100));
        row.T = roundTo(CCur(product.toDouble() / 100.0), rounding.tankaDecimals, rounding.hasuuMarume);
    }
    // Gross profit is not rounded; its percent is taken of the price, so 200 of 1000 gives 20.
    row.A = row.T - row.G;
    row.AR = row.T.isZero() ? Currency()
                            : roundTo(CCur(100.0 * (row.A / row.T)), rounding.arariRituDecimals,
                                      rounding.hasuuMarume);
}

void CompArari(PriceRow &row, const PriceRounding &rounding)
{
    // Rounds half up whatever the settings' mode is: cost 800 plus profit 200 gives 1000.
    row.T = roundTo(row.G + row.A, rounding.tankaDecimals, RoundKind::HalfUp);
}

void CompArariRitu(PriceRow &row, const PriceRounding &rounding)
{
    const double share = row.AR.toDouble() / 100.0;
    // AR is a percent of the price, so price = cost / (1 − share) = cost + cost × share / (1 −
    // share). Cost 800 at AR 20 gives 800 + 160 / 0.8 = 1000. A share of 1 leaves the price 0.
    const Currency divisor = Currency(1) - CCur(share);
    Currency price;
    if (!divisor.isZero())
        price = row.G + CCur(row.G.toDouble() * share / divisor.toDouble());
    row.T = roundTo(price, rounding.tankaDecimals, RoundKind::HalfUp);
}

int16_t KijunAfterStore(int16_t logicalColumn)
{
    return logicalColumn == PriceColumn::Ritu ? 1 : 0;
}

std::vector<PriceStep> PriceStepsAfterStore(int16_t logicalColumn)
{
    switch (logicalColumn) {
    case PriceColumn::Genka:
    case PriceColumn::Tanka:
    case PriceColumn::Ritu:
        return {PriceStep::CompTanka};
    case PriceColumn::Arari:
        return {PriceStep::CompArari, PriceStep::CompTanka};
    case PriceColumn::ArariRitu:
        return {PriceStep::CompArariRitu, PriceStep::CompTanka};
    default:
        return {};
    }
}

void RecomputeAfterStore(PriceRow &row, int16_t logicalColumn, const PriceRounding &rounding)
{
    // Kijun is set before the steps run, so the final CompTanka derives the price from the rate
    // only after a rate edit; after any other edit it derives the rate from the price.
    row.Kijun = KijunAfterStore(logicalColumn);
    for (PriceStep step : PriceStepsAfterStore(logicalColumn)) {
        switch (step) {
        case PriceStep::CompTanka: CompTanka(row, rounding); break;
        case PriceStep::CompArari: CompArari(row, rounding); break;
        case PriceStep::CompArariRitu: CompArariRitu(row, rounding); break;
        }
    }
}

PriceFields PriceFieldsOfSet(const QString &setDigit)
{
    return {QStringLiteral("Tanka") + setDigit, QStringLiteral("Ritu") + setDigit,
            QStringLiteral("Arari") + setDigit, QStringLiteral("ArariRitu") + setDigit};
}

PriceRow ReadPriceRow(const Recordset &rs, const QString &setDigit)
{
    const PriceFields f = PriceFieldsOfSet(setDigit);
    PriceRow row;
    row.G = readAmount(rs, QStringLiteral("Genka"));
    row.T = readAmount(rs, f.tanka);
    row.R = readAmount(rs, f.ritu);
    row.A = readAmount(rs, f.arari);
    row.AR = readAmount(rs, f.arariRitu);
    const FieldValue kijun = rs.field("Kijun");
    row.Kijun = kijun.isNull() ? int16_t(0) : int16_t(kijun.toInt());
    return row;
}

void WritePriceRow(Recordset &rs, const PriceRow &row, const QString &setDigit)
{
    const PriceFields f = PriceFieldsOfSet(setDigit);
    rs.setField("Genka", row.G);
    rs.setField(f.tanka, row.T);
    rs.setField(f.ritu, row.R);
    rs.setField(f.arari, row.A);
    rs.setField(f.arariRitu, row.AR);
    rs.setField("Kijun", row.Kijun);
}
