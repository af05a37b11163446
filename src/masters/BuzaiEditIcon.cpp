/*
 * Works out from one snapshot of the grid, the cell editor and the clipboard which edit commands
 * of the material window are enabled, and which commands depend on an open master; both functions
 * only compute and change no state.
 */
#include "masters/BuzaiEditIcon.h"

#include <QStringList>

namespace {

bool holdsRows(const QString &text)
{
    // A carriage return marks text copied as material rows, so a single line without one is the
    // only text a paste without selected rows accepts.
    return text.contains(u'\r');
}

bool holdsOneLine(const QString &text)
{
    return !text.isEmpty() && !holdsRows(text);
}

} // namespace

EditIconStates SetEditIcon(const EditIconInputs &in)
{
    EditIconStates s;
    // With onFlg 0 every state keeps its default false, editMenu included.
    if (in.onFlg == 0)
        return s;
    const bool rows = in.selectedRows >= 1;
    const bool copy = rows || in.editorHasSelection;
    const bool row = rows;
    bool paste = true;
    if (in.clipboardText)
        paste = rows ? holdsRows(*in.clipboardText) : holdsOneLine(*in.clipboardText);
    // False only when both hold, so in search results without selected rows cut still follows
    // copy.
    const bool changesList = !(in.searchMode && rows);

    s.copy = copy;
    s.clear = copy;
    s.cut = copy && changesList;
    s.paste = paste && changesList;
    s.insert = row && changesList;
    s.remove = row && changesList;
    s.kaiCut = row && changesList;
    s.kaiCopy = row && changesList;
    s.prop = row;
    s.editMenu = true;
    return s;
}

bool NeedsOpenMaster(const QString &name)
{
    static const QStringList commands{
        QStringLiteral("mnuFilePreview"), QStringLiteral("mnuFilePrint"), QStringLiteral("mnuFileAdd"),
        QStringLiteral("Preview"), QStringLiteral("Print"),
    };
    return commands.contains(name);
}
