#pragma once
// The rules of the material print dialog that need no window: the page count of the
// material list, the settings value of the chosen list form, and the number a spin field's
// box takes when it is left.
#include <QString>
#include <QStringView>

#include <optional>

// Rows of table Buzai of the open material master, folders of every level and materials
// alike (the material list prints them all).
int CountBuzaiRows();

// Pages for `rows` list rows at `meisaiRows` a page, the last page possibly part-filled;
// nullopt for a form without detail rows, which gives no page count at all.
std::optional<int> BuzaiListPages(int rows, int meisaiRows);

// The pages of the material list printed with the list form at `formPath` (a full path).
// nullopt when the page range must stay as it was: the form cannot be read (whatever the
// reason) or has no detail rows, or the user left after an error while counting. An empty
// master gives 0 pages. Errors go to the error reporter.
std::optional<int> GetBuzaiPageCount(const QString &formPath);

// The settings value for the list form as the dialog shows it: a name relative to PrnPath
// is stored with the leading "#" that marks it; a full path (a form elsewhere) is stored as
// it is, so that it is found again.
QString BuzaiPrnFormSetting(const QString &shown);

// The number a spin field's box holds once it is left: the leading number of the text,
// rounded to the nearest whole number (a half to the even neighbour), raised to lowest and
// then lowered to highest. A number too large for a Double throws the overflow error.
int SpinFieldValue(QStringView text, int lowest, int highest);
