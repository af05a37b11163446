/*
 * Builds the material grid's column layout from the column table settings and the host inputs.
 * Grid column 0 is the transfer column, columns 1 to 13 come from the fixed internal table, and
 * material position p (1 to 26) fills grid column p + 13 with the logical column that GetColIndex
 * finds for it in BuzaiColOrder. At the material level, the frozen positions and their shown width
 * are worked out first, because the frozen and scrolling splits both read them. Folder levels get
 * one whole-width split. BuzaiColumnVisibility repeats the same position walk for visibility
 * alone.
 */
#include "masters/BuzaiColumns.h"

#include "core/mdlKankyo.h"
#include "masters/mdlBuzaiDB.h"

#include <cstdlib>

namespace {

struct InternalColumn {
    const char *field;
    float width;
};

// Grid columns 1 to 13: the row's keys and the settings the property dialog edits.
constexpr InternalColumn InternalColumns[] = {
    {"AutoNo", 2000},     {"Code", 800},         {"Kubun", 800},    {"OyaNo", 2000},  {"Kijun", 800},
    {"KeisanKbn", 1000},  {"KanrenKbn", 800},    {"DataCode", 800}, {"CompRituNo", 800},
    {"CompKakariNo", 800}, {"CompAdd", 800},     {"FolderNo", 800}, {"CallNo", 800},
};

constexpr float TransferColumnWidth = 1200;

// Keeps indexes into the column table's arrays in range: a value outside 0 … ColCount - 1 counts
// as no logical column, and its position is left as it is.
bool isLogicalColumn(int16_t c)
{
    return c >= 0 && c < ColCount;
}

BuzaiGridColumn transferColumn(BuzaiHostKind host)
{
    BuzaiGridColumn column;
    column.caption = QStringLiteral("転　写");
    column.width = TransferColumnWidth;
    // Only the pane shows the transfer column; the window keeps it hidden.
    column.visible = host == BuzaiHostKind::Pane;
    return column;
}

BuzaiGridColumn internalColumn(const InternalColumn &internal, bool showSysCol)
{
    BuzaiGridColumn column;
    column.field = QString::fromLatin1(internal.field);
    column.caption = column.field;
    column.width = internal.width;
    // The key columns show only when the internal columns are asked for.
    column.visible = showSysCol;
    return column;
}

BuzaiGridColumn materialColumn(const KankyoData &k, int16_t c, const BuzaiColumnInputs &inputs)
{
    BuzaiGridColumn column;
    column.logicalColumn = c;
    column.field = BuzaiColumnField(k, c);
    column.caption = k.ColCaption[c];
    column.width = BuzaiColumnWidth(k, c, inputs.host);
    column.visible = BuzaiColumnShown(k, c, inputs.materialLevel);
    column.formatKind = k.ColNumeric[c];
    column.decimals = k.ColKeta[c];
    column.maxLength = k.ColMaxLen[c];
    column.foreColour = k.ColForeColor[c];
    return column;
}

// The material position of the last frozen column: that of the column after KoteiCol.
int16_t frozenPositions(const KankyoData &k)
{
    // The order value is taken as absolute, so a column that is not in use still sets the count.
    // For example, KoteiCol = 2 with BuzaiColOrder[3] = -5 gives 5 frozen positions; an index past
    // the table gives 0.
    const int c = k.KoteiCol + 1;
    return isLogicalColumn(int16_t(c)) ? int16_t(std::abs(k.BuzaiColOrder[c])) : int16_t(0);
}

float shownWidthUpTo(const BuzaiColumnLayout &layout, int16_t positions)
{
    float width = 0;
    // Positions without a logical column, and hidden ones, add nothing. For example, widths of
    // 800, 1200 (hidden) and 1000 over three positions sum to 1800.
    for (int p = 1; p <= positions && p <= MaterialColumnCount; ++p) {
        const BuzaiGridColumn &column = layout.columns[p + 13];
        if (column.logicalColumn >= 0 && column.visible)
            width += column.width;
    }
    return width;
}

BuzaiSplit frozenSplit(const BuzaiColumnLayout &layout, const BuzaiColumnInputs &inputs)
{
    BuzaiSplit split;
    // Frozen position F sits at grid column F + 13; F = 5 gives grid column 18.
    const int lastFrozen = layout.frozenPositions + 13;
    for (int g = 0; g <= LastInternalColumn; ++g)
        split.columns[g].focusable = false;
    for (int g = FirstMaterialColumn; g <= LastMaterialColumn; ++g) {
        split.columns[g].resizable = false;
        if (g > lastFrozen)
            split.columns[g].visible = false;
    }
    const bool pane = inputs.host == BuzaiHostKind::Pane;
    split.rowSelectors = !pane;
    // In the pane, the transfer column's width comes before the frozen columns: 1200 + 1800 =
    // 3000. In the window, the row height stands for the row selectors' room.
    split.fixedWidth = (pane ? layout.columns[TransferColumn].width : inputs.rowHeight) + layout.frozenWidth;
    split.transferColumn = pane;
    return split;
}

BuzaiSplit scrollingSplit(const BuzaiColumnLayout &layout, const BuzaiColumnInputs &inputs)
{
    BuzaiSplit split;
    split.scrollBars = true;
    const int lastFrozen = layout.frozenPositions + 13;
    // Every grid column up to the last frozen one takes visible and focusable from showSysCol and
    // is never resizable. The bound on BuzaiGridColumnCount keeps a large frozen count inside the
    // array.
    for (int g = 0; g <= lastFrozen && g < BuzaiGridColumnCount; ++g)
        split.columns[g] = {inputs.showSysCol, inputs.showSysCol, false};
    return split;
}

BuzaiSplit wholeWidthSplit(const BuzaiColumnInputs &inputs)
{
    BuzaiSplit split;
    split.scrollBars = true;
    // No fixed width is set, so this single split takes the whole room.
    split.rowSelectors = inputs.host == BuzaiHostKind::Window;
    split.transferColumn = inputs.host == BuzaiHostKind::Pane;
    return split;
}

} // namespace

GridColumnSetup BuzaiGridColumn::setup(bool fittedWidths) const
{
    return SetColumn(field, caption, width, visible, formatKind, decimals, maxLength, foreColour, fittedWidths);
}

bool IsPriceSetField(const QString &field)
{
    return field == QLatin1String("Tanka") || field == QLatin1String("Ritu") || field == QLatin1String("Arari")
        || field == QLatin1String("ArariRitu");
}

QString BuzaiColumnField(const KankyoData &k, int16_t c)
{
    const QString &field = k.ColField[c];
    // The price fields take the digit of the chosen price set from TankaSet[0].
    return IsPriceSetField(field) ? field + k.TankaSet[0] : field;
}

float BuzaiColumnWidth(const KankyoData &k, int16_t c, BuzaiHostKind host)
{
    if (!k.HabaFit)
        return k.ColWidth[c];
    // With fitted widths, the pane and the window each read their own width array.
    return host == BuzaiHostKind::Pane ? k.ColBuzaiFitWidth[c] : k.ColFitWidth[c];
}

bool BuzaiColumnShown(const KankyoData &k, int16_t c, bool materialLevel)
{
    static const QStringList folderFields = {QStringLiteral("Name"), QStringLiteral("DirectCode"),
                                             QStringLiteral("Bikou"), QStringLiteral("Memo")};
    // The column must be chosen for the material grid and have a positive order. At the folder
    // levels, only the four listed fields pass as well.
    return k.ColBuzaiVisible[c] && k.BuzaiColOrder[c] > 0 && (materialLevel || folderFields.contains(k.ColField[c]));
}

BuzaiColumnLayout MakeBuzaiColumnLayout(const KankyoData &k, const BuzaiColumnInputs &inputs)
{
    BuzaiColumnLayout layout;
    layout.fittedWidths = k.HabaFit;
    layout.columns[TransferColumn] = transferColumn(inputs.host);
    for (int g = FirstInternalColumn; g <= LastInternalColumn; ++g)
        layout.columns[g] = internalColumn(InternalColumns[g - FirstInternalColumn], inputs.showSysCol);
    for (int16_t p = 1; p <= MaterialColumnCount; ++p) {
        const int16_t c = GetColIndex(k.BuzaiColOrder, int16_t(p - 1));
        if (!isLogicalColumn(c))
            continue;
        BuzaiGridColumn &column = layout.columns[p + 13];
        column = materialColumn(k, c, inputs);
        // The first visible column in position order is where the cursor goes; firstCol stays 0
        // when no column shows.
        if (column.visible && layout.firstCol == 0)
            layout.firstCol = int16_t(p + 13);
    }
    if (inputs.materialLevel) {
        layout.frozenPositions = frozenPositions(k);
        layout.frozenWidth = shownWidthUpTo(layout, layout.frozenPositions);
        layout.splits = {frozenSplit(layout, inputs), scrollingSplit(layout, inputs)};
    } else {
        layout.splits = {wholeWidthSplit(inputs)};
    }
    return layout;
}

std::array<std::optional<bool>, MaterialColumnCount> BuzaiColumnVisibility(const KankyoData &k, bool materialLevel)
{
    std::array<std::optional<bool>, MaterialColumnCount> shown{};
    for (int16_t p = 1; p <= MaterialColumnCount; ++p) {
        const int16_t c = GetColIndex(k.BuzaiColOrder, int16_t(p - 1));
        // Positions without a logical column stay empty, so the caller leaves those columns as
        // they are.
        if (isLogicalColumn(c))
            shown[p - 1] = BuzaiColumnShown(k, c, materialLevel);
    }
    return shown;
}
