/*
 * Removes from a child window's system menu every shortcut that an action of another menu under
 * the menu bar already uses. This leaves the key to the window's command.
 */
#include "estimate/window/MdiShortcuts.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

void YieldSystemMenuShortcuts(QMdiSubWindow *child, const QMenuBar *menus)
{
    QMenu *system = child ? child->systemMenu() : nullptr;
    if (!system || !menus)
        return;
    QList<QKeySequence> taken;
    for (const QMenu *menu : menus->findChildren<QMenu *>())
        if (menu != system)
            for (const QAction *item : menu->actions())
                taken << item->shortcuts();
    for (QAction *item : system->actions()) {
        QList<QKeySequence> kept;
        for (const QKeySequence &key : item->shortcuts())
            if (!taken.contains(key))
                kept << key;
        // Only an action that lost a key is rewritten; an action that lost all its keys ends with
        // none.
        if (kept.size() != item->shortcuts().size())
            item->setShortcuts(kept);
    }
}
