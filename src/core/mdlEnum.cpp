/*
 * Turns a column's description into grid settings and applies them. SetColumn gathers the
 * field-dependent choices (divider, alignment, number format, drop-down or pictures, lock) into a
 * GridColumnSetup, and ApplyColumnSetup writes that onto a DbGridColumn. SetRowColor picks a row's
 * colours from its level and calculation kind, and PassOverGridRefusals filters grid errors before
 * they reach the error reporter.
 */
#include "core/mdlEnum.h"

#include "platform/DbGridColumn.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "platform/VbError.h"

namespace {

bool isPageCountField(const QString &field)
{
    // Matches every field whose name begins with PageCnt, whatever follows.
    return field.startsWith(QLatin1String("PageCnt"));
}

bool isCentredField(const QString &field)
{
    return field == QLatin1String("Number") || field == QLatin1String("Tani") || field == QLatin1String("Kigou")
        || isPageCountField(field);
}

// A grid object that has disconnected from its clients.
constexpr int DisconnectedObject = -2147417848;

// Page-carry rows of a working database.
constexpr int16_t PageCarryKind = 10;

bool isCalculationKind(int16_t keisanKbn)
{
    switch (keisanKbn) {
    case 1: case 3: case 4: case 5: case 6: case 9:
        return true;
    default:
        return false;
    }
}

std::optional<int32_t> levelBack(int16_t kubun)
{
    switch (kubun) {
    case 1: return GridColour::DaiBack;
    case 2: return GridColour::TyuuBack;
    case 3: return GridColour::SyouBack;
    default: return std::nullopt;
    }
}

} // namespace

std::optional<QString> ColumnNumberFormat(int16_t formatKind, int16_t decimals)
{
    // Each format has three sections, positive;negative;zero, with "#" as the zero section.
    // Example: SeparatedTriangle shows a negative value with ▲ in place of the minus sign.
    const QString d = KetaFormat(decimals);
    switch (formatKind) {
    case ColumnNumberKind::Separated:
        return QStringLiteral("#,##0") + d + QStringLiteral(";-#,##0") + d + QStringLiteral(";#");
    case ColumnNumberKind::SeparatedTriangle:
        return QStringLiteral("#,##0") + d + QStringLiteral(";▲#,##0") + d + QStringLiteral(";#");
    case ColumnNumberKind::Plain:
        return QStringLiteral("##0") + d + QStringLiteral(";-##0") + d + QStringLiteral(";#");
    default:
        // Text and any other kind get no format, so ApplyColumnSetup leaves the column's own.
        return std::nullopt;
    }
}

GridColumnSetup SetColumn(const QString &field, const QString &caption, float width, bool visible,
                          int16_t formatKind, int16_t decimals, int16_t inputLength, int32_t textColour,
                          bool fittedWidths)
{
    GridColumnSetup c;
    c.width = width;
    c.caption = caption;
    c.field = field;
    c.divider = isPageCountField(field) ? ColumnDivider::ForeColourLine : ColumnDivider::LightGrey;
    // Columns may be resized by hand only when widths are not fitted and the column is shown.
    c.allowSizing = !fittedWidths && visible;
    c.visible = visible;
    c.numberFormat = ColumnNumberFormat(formatKind, decimals);
    if (isCentredField(field))
        c.alignment = ColumnAlignment::Centre;
    // Alignment is decided in order, the later rule winning: a numeric format moves a centred
    // field such as Number to the right, and Tani and RituKubun columns are centred whatever their
    // format.
    if (formatKind != ColumnNumberKind::Text)
        c.alignment = ColumnAlignment::Right;
    if (isPageCountField(field)) {
        c.buttonFaceBack = true;
        c.locked = true;
    }
    if (field == QLatin1String("Tani")) {
        c.alignment = ColumnAlignment::Centre;
        c.presentation = ColumnPresentation::DropDown;
    } else if (field.startsWith(QLatin1String("RituKubun"))) {
        c.alignment = ColumnAlignment::Centre;
        c.presentation = ColumnPresentation::RateClassPictures;
    }
    c.maxLength = inputLength;
    c.foreColour = textColour;
    return c;
}

GridColumnSetup SetColumn(const QString &field, const QString &caption, float width, bool visible,
                          int16_t formatKind, int16_t decimals, int16_t inputLength, int32_t textColour)
{
    // Takes the fitted-widths choice from the current settings.
    return SetColumn(field, caption, width, visible, formatKind, decimals, inputLength, textColour,
                     Kankyo.HabaFit);
}

int16_t PassOverGridRefusals(const VbError &error)
{
    // A refused grid action and a disconnected grid object are passed over with Next and no
    // message; every other error goes to ErrorMsg and its answer is returned.
    if (error.number() == DbGridErr::Refused || error.number() == DisconnectedObject)
        return ErrAnswer::Next;
    return ErrorMsg(error);
}

void SetRowColor(int16_t Kubun, int16_t KeisanKbn, GridRowColours &style)
{
    // The kind sets either the fore or the back colour, and a level 1 to 3 then overwrites the
    // back. Example: Kubun 1 with KeisanKbn 10 ends with DaiBack, not the grey. Colours not set
    // keep the caller's values.
    if (KeisanKbn == PageCarryKind)
        style.back = GridColour::SystemInactiveBorder;
    else if (isCalculationKind(KeisanKbn))
        style.fore = GridColour::Blue;
    else if (KeisanKbn == 2)
        style.fore = GridColour::Red;
    if (const auto back = levelBack(Kubun))
        style.back = *back;
}

void ApplyColumnSetup(DbGridColumn &column, const GridColumnSetup &setup)
{
    column.setWidth(setup.width);
    column.setCaption(setup.caption);
    column.setDataField(setup.field);
    if (setup.visible)
        column.setVisible(false);
    column.setDividerStyle(setup.divider);
    column.setAllowSizing(setup.allowSizing);
    column.setVisible(setup.visible);
    if (setup.numberFormat)
        column.setNumberFormat(*setup.numberFormat);
    if (setup.alignment == ColumnAlignment::Centre)
        column.setAlignment(DbGridAlign::Center);
    else if (setup.alignment == ColumnAlignment::Right)
        column.setAlignment(DbGridAlign::Right);
    if (setup.buttonFaceBack)
        column.setBackColor(uint32_t(GridColour::SystemButtonFace));
    if (setup.locked)
        column.setLocked(true);
    if (setup.presentation == ColumnPresentation::DropDown)
        column.setButton(true);
    else if (setup.presentation == ColumnPresentation::RateClassPictures)
        column.setValueItems({{FieldValue(-1), RateClassTruePicture}, {FieldValue(0), RateClassFalsePicture}}, true);
    // A zero length or zero colour leaves the column's data width or fore colour as they were.
    if (setup.maxLength != 0)
        column.setDataWidth(setup.maxLength);
    if (setup.foreColour != 0)
        column.setForeColor(uint32_t(setup.foreColour));
}
