/*
 * Copies one material-master row into an estimate row. BuzaiToMitu clears the target row, then
 * either copyMaterial or copyFolder fills it, and each puts the blanks from MituNameIndent in
 * front of the name. A material row takes its level from KanrenKbn and its price from the Tanka
 * column chosen by the first price-set setting. A folder row takes its level from Kubun and gets
 * the unit 式. Both set the quantity to 1, and every setting is read from the shared Kankyo state
 * at the time of the call.
 */
#include "estimate/calc/BuzaiToMitu.h"

#include "core/mdlKankyo.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"
#include "platform/Dao.h"

namespace {

// A Null field gives an empty string, so an indent plus a Null name gives just the indent.
QString textOf(const FieldValue &value)
{
    return value.isNull() ? QString() : value.toString();
}

// The source's price field of the selected price set ("Tanka0" … "Tanka9").
QString priceField()
{
    // Only a single digit selects a set: "3" gives "Tanka3", while an empty, longer or non-digit
    // setting falls back to "Tanka0".
    const QString set = Kankyo.TankaSet[0];
    const bool digit = set.size() == 1 && set.at(0).isDigit();
    return QStringLiteral("Tanka") + (digit ? set : QStringLiteral("0"));
}

void copyMaterial(const Recordset &source, Recordset &target, const QString &indent)
{
    // The material's KanrenKbn becomes the estimate row's Kubun, the same value that chose the
    // indent in BuzaiToMitu.
    target.setField(MituFld::Kubun, source.field("KanrenKbn"));
    target.setField(MituFld::KeisanKbn, source.field("KeisanKbn"));
    target.setField(MituFld::CompRituNo, source.field("CompRituNo"));
    target.setField(MituFld::CompKakariNo, source.field("CompKakariNo"));
    target.setField(MituFld::CompAdd, source.field("CompAdd"));
    target.setField(MituFld::DirectCode, source.field("DirectCode"));
    target.setField(MituFld::Name, indent + textOf(source.field("Name")));
    target.setField(MituFld::Kikaku, source.field("Kikaku"));
    target.setField(MituFld::Tani, source.field("Tani"));
    target.setField(MituFld::Genka, source.field("Genka"));
    target.setField(MituFld::Tanka, source.field(priceField()));
    target.setField(MituFld::Bikou, source.field("Bikou"));
    target.setField(MituFld::Memo, source.field("Memo"));
    // The five rate-class flags and the ten labour columns are copied by position, which relies on
    // MituFld numbering them consecutively from RituKubun0 and Kakari0.
    for (int i = 0; i < 5; ++i)
        target.setField(MituFld::RituKubun0 + i, source.field(QStringLiteral("RituKubun%1").arg(i)));
    for (int j = 0; j < 10; ++j)
        target.setField(MituFld::Kakari0 + j, source.field(QStringLiteral("Kakari%1").arg(j)));
    target.setField(MituFld::Kazu, Currency(1));
}

// A folder row carries no prices, rates or labour values, so those fields keep what ClearMituRow
// left in them.
void copyFolder(const Recordset &source, Recordset &target, const QString &indent)
{
    target.setField(MituFld::DirectCode, source.field("DirectCode"));
    target.setField(MituFld::Kubun, source.field("Kubun"));
    target.setField(MituFld::Name, indent + textOf(source.field("Name")));
    target.setField(MituFld::Bikou, source.field("Bikou"));
    target.setField(MituFld::Memo, source.field("Memo"));
    target.setField(MituFld::Tani, QStringLiteral("式"));
    target.setField(MituFld::Kazu, Currency(1));
}

} // namespace

QString MituNameIndent(int64_t level)
{
    // Levels without an indent of their own (0 全体, 9 未入力) get none.
    if (!Kankyo.Indent || level < 1 || level > int64_t(Kankyo.IndentLen.size()))
        return QString();
    // Example: level 2 reads IndentLen[1]; a length of zero or below gives no blanks.
    const int16_t blanks = Kankyo.IndentLen[std::size_t(level - 1)];
    return blanks > 0 ? QString(blanks, QLatin1Char(' ')) : QString();
}

void BuzaiToMitu(const Recordset &source, bool material, Recordset &target)
{
    // Clearing first means that fields the chosen copy does not set hold cleared values, not those
    // of the row that was in the buffer before.
    ClearMituRow(target);
    const int64_t kubun = source.field("Kubun").isNull() ? 0 : source.field("Kubun").toInt64();
    if (material) {
        const FieldValue kanren = source.field("KanrenKbn");
        // A material row's level is its KanrenKbn (Null reads as 0, so no indent); Kubun decides
        // the indent only for folder rows.
        copyMaterial(source, target, MituNameIndent(kanren.isNull() ? 0 : kanren.toInt64()));
    } else {
        copyFolder(source, target, MituNameIndent(kubun));
    }
}
