#pragma once
// The editing of one cover item's choice list on the settings dialog's cover-item page: the
// entries in file order, the text being added or changed, and the index (as text) of the entry
// that text came from, or the empty text when it is a new one. No widgets: the page shows
// these and saves the list after every change.
#include <QString>
#include <QStringList>

struct KoumokuListEdit {
    QStringList entries;
    QString text;
    QString tag;
};

enum class KoumokuListResult {
    Changed,   // the list changed: save it
    Refused,   // nothing changed: beep
    Full,      // the file holds 100 entries an item: the message, nothing changed
};

// The message for a 101st entry (critical icon, OK).
inline const QString KoumokuFullMessage = QStringLiteral("登録できる項目データは最大100までです。\r\r");

// An entry was chosen: its text into the edit box, its index into the tag.
void ChooseKoumokuEntry(KoumokuListEdit &edit, int index);
// 追加: appends the text as typed (blanks kept); afterwards nothing is chosen and the box is
// empty. A blank-only text is refused; a full list gives Full.
KoumokuListResult InsertKoumokuEntry(KoumokuListEdit &edit);
// 変更: with nothing chosen, 追加; else the chosen entry takes the text, and the text and the
// choice stay for a further change. A blank-only text is refused.
KoumokuListResult UpdateKoumokuEntry(KoumokuListEdit &edit);
// 削除: removes the chosen entry and empties the box; refused when nothing is chosen.
KoumokuListResult DeleteKoumokuEntry(KoumokuListEdit &edit);
