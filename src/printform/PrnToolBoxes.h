#pragma once
// The value rules of the designer toolbar's font, size and zoom boxes and what their clicks do
// to the selected objects of a form. Each change of a record marks the form changed, so that
// closing the designer asks to save it.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct PrnFormData;

// The lists of the size and zoom boxes; the zoom box starts on entry ZoomListStart ("75").
QStringList SetSizeList();
QStringList SetZoomList();
inline constexpr int ZoomListStart = 3;

// The zoom the zoom box's text asks for: a number from 10 to 500 (the range the print
// document shows). Anything else, a text being typed included, leaves the zoom as it is.
std::optional<float> ZoomBoxValue(const QString &text);

// The size box's text after a change: the absolute numeric value of the text (0 for a text
// that is no number), "1000" above 1000.
QString SizeBoxText(const QString &text);

// The size box's click: every selected object in use takes the absolute value of the text,
// rounded to a whole size (halves to even), when that value is not 0; the form is marked
// changed when a size differs. Returns the objects to redraw.
std::vector<int> SetSelFontSize(PrnFormData &form, const QString &boxText);

// The font box's click: every selected object in use takes the box's text, right-trimmed and
// cut at 30 characters, when the text is not empty; the form is marked changed when a name
// differs. Returns the objects to redraw.
std::vector<int> SetSelFontName(PrnFormData &form, const QString &boxText);
