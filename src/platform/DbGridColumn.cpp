/*
 * Each setter stores its value and then calls changed(); width and data width are clamped at zero
 * on the way in. The other functions turn a value into what a cell shows. itemOf finds the value
 * item that matches a value. textOf applies the number format. DbGridShownText swaps a number too
 * wide for its cell for a row of '#'. DbGridMarkedColours picks a cell's back and fore colours
 * from its mark.
 */
#include "platform/DbGridColumn.h"

#include "platform/VbColor.h"
#include "platform/VbRuntime.h"

#include <QFontMetrics>

#include <algorithm>

void DbGridColumn::setDataField(const QString &field)
{
    m_dataField = field;
    changed();
}

void DbGridColumn::setCaption(const QString &caption)
{
    m_caption = caption;
    changed();
}

void DbGridColumn::setWidth(double twips)
{
    // A negative width is stored as 0, so a width of -300 twips becomes 0.
    m_width = std::max(0.0, twips);
    changed();
}

void DbGridColumn::setNumberFormat(const QString &format)
{
    m_numberFormat = format;
    changed();
}

void DbGridColumn::setAlignment(int alignment)
{
    m_alignment = alignment;
    changed();
}

void DbGridColumn::setDividerStyle(int style)
{
    m_dividerStyle = style;
    changed();
}

void DbGridColumn::setBackColor(uint32_t colour)
{
    m_backColor = colour;
    changed();
}

void DbGridColumn::setForeColor(uint32_t colour)
{
    m_foreColor = colour;
    changed();
}

void DbGridColumn::setDataWidth(int characters)
{
    m_dataWidth = std::max(0, characters);
    changed();
}

void DbGridColumn::setButton(bool on)
{
    m_button = on;
    changed();
}

void DbGridColumn::setValueItems(const QList<DbGridValueItem> &items, bool cycleOnClick)
{
    m_valueItems = items;
    m_cycleOnClick = cycleOnClick;
    changed();
}

bool DbGridIsNumber(const FieldValue &v)
{
    using K = FieldValue::Kind;
    return v.kind() == K::Integer || v.kind() == K::Double || v.kind() == K::Currency;
}

const DbGridValueItem *DbGridColumn::itemOf(const FieldValue &value) const
{
    for (const DbGridValueItem &item : m_valueItems) {
        // When both sides are numbers they are compared as doubles, so an Integer 1 matches a
        // Double 1.0 or a Currency 1. Other kinds use ==. The first matching item wins.
        if (DbGridIsNumber(value) && DbGridIsNumber(item.value) ? value.toDouble() == item.value.toDouble() : value == item.value)
            return &item;
    }
    return nullptr;
}

QString DbGridColumn::textOf(const FieldValue &value) const
{
    // Null shows as empty text, since toString would raise InvalidUseOfNull on it.
    if (value.isNull())
        return {};
    // The number format applies only to numeric kinds. A Currency goes through the Currency
    // overload of Format rather than through a double.
    if (!m_numberFormat.isEmpty() && DbGridIsNumber(value)) {
        if (value.kind() == FieldValue::Kind::Currency)
            return Format(value.toCurrency(), m_numberFormat);
        return Format(value.toDouble(), m_numberFormat);
    }
    return value.toString();
}

QString DbGridShownText(const QString &formatted, bool numeric, const QFontMetrics &metrics, int width)
{
    if (!numeric || metrics.horizontalAdvance(formatted) <= width)
        return formatted;
    // The width of one '#' is at least 1, so the division below cannot divide by zero. With a
    // 50-pixel cell and a 7-pixel '#', the cell shows 7 marks. A negative width gives empty text.
    const int mark = std::max(1, metrics.horizontalAdvance(QLatin1Char('#')));
    return QString(std::max(0, width) / mark, QLatin1Char('#'));
}

DbGridCellColours DbGridMarkedColours(DbGridCellColours own, DbGridCellMark mark, uint32_t selectedBack)
{
    switch (mark) {
    case DbGridCellMark::None: return own;
    case DbGridCellMark::Selected:
        // With the default highlight, a selected cell also takes the highlight text colour. A
        // custom selection back colour keeps the column's own fore colour.
        if (selectedBack == VbColor::Highlight)
            return {VbColor::Highlight, VbColor::HighlightText};
        return {selectedBack, own.fore};
    case DbGridCellMark::Highlighted: return {VbColor::Highlight, VbColor::HighlightText};
    // A cell under the floating editor keeps its fore colour on the window background.
    case DbGridCellMark::FloatingEditor: return {VbColor::WindowBackground, own.fore};
    }
    return own;
}
