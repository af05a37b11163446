#pragma once
// Which commands of the material window are enabled: the toolbar button and the menu item of
// a command always share one state.
#include <QString>
#include <cstdint>
#include <optional>

struct EditIconInputs {
    int16_t onFlg = 0;                   // 0: every edit command off
    int32_t selectedRows = 0;            // whole rows selected in the grid
    bool editorHasSelection = false;     // text selected in the cell being edited
    std::optional<QString> clipboardText;   // empty: the clipboard could not be read
    bool searchMode = false;             // the grid shows search results
};

struct EditIconStates {
    bool copy = false;      // "Copy", mnuEditCopy
    bool clear = false;     // "Clear", mnuEditClear
    bool cut = false;       // "Cut", mnuEditCut
    bool paste = false;     // "Paste", mnuEditPaste
    bool insert = false;    // "Insert", mnuEditInsert
    bool remove = false;    // "Delete", mnuEditDelete
    bool kaiCut = false;    // "KaiCut", mnuEditCut2
    bool kaiCopy = false;   // "KaiCopy", mnuEditCopy2
    bool prop = false;      // "Prop", mnuEditPro
    bool editMenu = false;  // mnuEdit

    bool operator==(const EditIconStates &) const = default;
};

// With rows selected: copy and the row commands on, paste when the clipboard holds material
// rows (text with a carriage return). Without: copy when the cell editor has selected text,
// paste when the clipboard holds one line of text. In search results with rows selected, the
// commands that would change the list (cut, insert, delete, level cut and copy, paste) are
// off. A clipboard that cannot be read leaves paste on.
EditIconStates SetEditIcon(const EditIconInputs &in);

// Whether the command works on the rows of the open master: the print image, printing and the
// price-data imports (the menu ﾃﾞｰﾀ追加). With no master open (its file refused) they are off;
// every other command (新規, 開く, the settings, the unit window, the calculator, 終了) is not
// ruled by it. name: a menu item's object name or a main toolbar button's key.
bool NeedsOpenMaster(const QString &name);
