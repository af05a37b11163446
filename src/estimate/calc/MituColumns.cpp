/*
 * Converts between display positions, logical column ids and grid columns by reading
 * Kankyo.ColOrder, whose entry per logical column is its place from 1, negated when hidden.
 */
#include "estimate/calc/MituColumns.h"

#include "core/mdlKankyo.h"
#include "platform/VbError.h"

#include <cstdlib>

namespace {
constexpr int16_t FirstUserGridColumn = 16;
}

int16_t PosToColNo(int16_t position)
{
    for (int id = 0; id < ColCount; ++id)
        if (std::abs(int(Kankyo.ColOrder[std::size_t(id)])) == position + 1)
            return int16_t(id);
    return 0;
}

int16_t ColNoToGridCol(int16_t id)
{
    if (id < 0 || id >= ColCount)
        throw VbError(9, QStringLiteral("ColNoToGridCol"));
    // abs keeps a hidden column's grid column; place 1 gives grid column 16.
    return int16_t(std::abs(int(Kankyo.ColOrder[std::size_t(id)])) + FirstUserGridColumn - 1);
}

int16_t GridColToColNo(int16_t gridColumn)
{
    return PosToColNo(int16_t(gridColumn - FirstUserGridColumn));
}
