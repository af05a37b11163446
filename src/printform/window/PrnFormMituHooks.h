#pragma once
// What the designer window needs of the estimate window, its MDI parent. The designer lives
// below the estimate window, so the estimate window installs these when it loads; a hook left
// empty does nothing (or answers as noted), which is how the designer's own tests run it.
#include <QString>

#include <cstdint>
#include <functional>

class QPoint;

namespace PrnFormMituHooks {
// The command enabling family (-1 on, 0 off), in the order the designer calls them.
inline std::function<void(int16_t OnFlg)> SetCommandMitu;
inline std::function<void(int16_t OnFlg)> SetCommandMituAndPForm;
inline std::function<void(int16_t OnFlg)> SetCommandALL;
inline std::function<void(int16_t OnFlg)> SetCommandPForm;
inline std::function<void()> SetCommandloc;

// Status panel 1 (the selected object's text) and panels 5-7 by number.
inline std::function<void(int panel, const QString &text)> SetStatusPanel;

// The material pane: 部材ﾏｽﾀ > 自動 / 表示 checked, shown or hidden, and its height taken
// away (0) and given back (the status bar returning to the bottom edge). PaneHeight answers
// the height now, in twips.
inline std::function<bool()> BuzaiAutoChecked;
inline std::function<bool()> BuzaiViewChecked;
inline std::function<void(bool visible)> ShowBuzaiPane;
inline std::function<int()> PaneHeight;
inline std::function<void(int height)> SetPaneHeight;

// The 書式設定 items by name: checked, enabled; and the menu popped up at a global point.
inline std::function<void(const QString &item, bool checked)> CheckFormItem;
inline std::function<void(const QString &item, bool enabled)> EnableFormItem;
inline std::function<void(const QPoint &global)> PopupFormMenu;

// Saving the form of a slot as a print form (kind 0): 0 when it was written.
inline std::function<int16_t(int16_t slot)> SaveMitu;
inline std::function<int16_t(int16_t slot)> SaveMituAs;

// The estimate window enabled or disabled (while a designer loads), and the width of its
// client area in twips (the designer's toolbar stops at the first entry that would not fit).
inline std::function<void(bool enabled)> EnableMain;
inline std::function<int()> ClientWidth;
}
