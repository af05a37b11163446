/*
 * Edits one choice list held in a KoumokuListEdit, where tag is the chosen entry's index as text
 * and empty means nothing is chosen.
 */
#include "core/JisyaKoumokuList.h"

#include "core/mdlKankyo.h"
#include "platform/VbRuntime.h"

namespace {

// The chosen entry's index, or −1 when nothing (or no longer anything) is chosen.
int chosenIndex(const KoumokuListEdit &edit)
{
    bool ok = false;
    const int index = edit.tag.toInt(&ok);
    // A tag that does not parse, or points past the end (as "2" does with two entries), counts as
    // no choice.
    return ok && index >= 0 && index < edit.entries.size() ? index : -1;
}

void clearBox(KoumokuListEdit &edit)
{
    edit.text.clear();
    edit.tag.clear();
}

bool isBlank(const QString &text) { return Trim(text).isEmpty(); }

} // namespace

void ChooseKoumokuEntry(KoumokuListEdit &edit, int index)
{
    if (index < 0 || index >= edit.entries.size())
        return;
    edit.text = edit.entries[index];
    edit.tag = QString::number(index);
}

KoumokuListResult InsertKoumokuEntry(KoumokuListEdit &edit)
{
    if (isBlank(edit.text))
        return KoumokuListResult::Refused;
    if (edit.entries.size() >= KoumokuEntryCount)
        return KoumokuListResult::Full;
    edit.entries.append(edit.text);
    clearBox(edit);
    return KoumokuListResult::Changed;
}

KoumokuListResult UpdateKoumokuEntry(KoumokuListEdit &edit)
{
    // Only an empty tag means a new entry; a stale or unreadable tag is refused below rather than
    // inserted.
    if (edit.tag.isEmpty())
        return InsertKoumokuEntry(edit);
    const int index = chosenIndex(edit);
    if (isBlank(edit.text) || index < 0)
        return KoumokuListResult::Refused;
    edit.entries[index] = edit.text;
    return KoumokuListResult::Changed;
}

KoumokuListResult DeleteKoumokuEntry(KoumokuListEdit &edit)
{
    const int index = chosenIndex(edit);
    if (index < 0)
        return KoumokuListResult::Refused;
    edit.entries.removeAt(index);
    // Clearing the tag matters here: removeAt shifts later entries down, so the old index would
    // name another entry.
    clearBox(edit);
    return KoumokuListResult::Changed;
}
