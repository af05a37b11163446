#pragma once
// The shared routines that touch widgets: building a toolbar that fits its window, telling its
// click handler which keys were held, and switching the input method of Japanese text for a field.
#include <QHash>
#include <QIcon>
#include <QString>

#include <cstdint>

class QToolBar;
class QWidget;

// The image list of a toolbar: icons by key.
using ImageList = QHash<QString, QIcon>;

// Button styles of a toolbar button.
namespace TbrStyle {
inline constexpr int Default = 0;
inline constexpr int Check = 1;
}

// Adds one button to the toolbar and tells whether the row is now wider than widthLimit
// (twips): an empty caption adds a separator; image key "-" adds a fixed-width placeholder
// whose width in twips is the number in the caption; an empty image key a text button;
// any other an icon button from the image list. The button's key becomes the action's
// object name; the tooltip is also its description (status tip).
// enabled is the button's state as it joins the toolbar: a button changed on the toolbar
// measures itself again.
bool AddToolButton(const ImageList &images, QToolBar *toolbar, const QString &key, const QString &imageKey,
                   const QString &caption, const QString &toolTip, int style, double widthLimit,
                   bool enabled = true);

// Keeps `shift` at the keys held at each mouse release on the toolbar or on a button it holds
// (those added later too): Shift 1, Ctrl 2, Alt 4, as the toolbar's click handler reads them.
// `shift` must live as long as the toolbar.
void TrackToolBarShift(QToolBar *toolbar, int16_t &shift);

// Opens (open true) or closes the input method of Japanese text for that window; does
// nothing without a window. The requested state is kept in the property "imeOpen".
void SetImeOpen(QWidget *window, bool open);
