// The 書式設定 menu: every item forwards to the designer that is the active child, and keeps the
// menu's check marks and the designer's toolbar buttons in step for the toggles. The menu has
// no logic of its own; what changes a form is the designer's, which marks the form changed.
#include "estimate/window/frmMitu.h"

#include "core/MdlMain.h"
#include "core/shared/ErrorMsg.h"
#include "platform/UiSupport.h"
#include "printform/window/PrnFormDialogs.h"
#include "printform/window/frmPrnForm.h"
#include "printform/mdlPrnForm.h"

#include <QAction>
#include <QMenu>

#include <functional>

namespace {

// These are the three grid-pitch items, in the order 2.0, 2.5 and 5.0 mm as buildFormMenu creates
// them. mnufromGridSize_Click walks them and ticks only the one whose name matches the chosen
// item.
const char *const GridPitchItems[] = {"mnufromGridSize20", "mnufromGridSize25", "mnufromGridSize50"};
// These are the three alignment items of the 文字揃え sub-menu. mnuFormAlign_Click ticks only the one
// whose name equals the chosen item.
const char *const AlignItems[] = {"mnuFormMLeft", "mnuFormMSenter", "mnuFormMRight"};
// These are the toolbar button keys for the three alignments, in the same order as AlignItems.
// mnuFormAlign_Click sets only the button whose key equals the clicked key to 1 and the other two
// to 0.
const char *const AlignKeys[] = {"LeftM", "SenterM", "RightM"};

// An item inside a disabled sub-menu cannot be chosen, even when something triggers it.
bool chosenThroughEnabledMenus(const QAction *item)
{
    // The whole parent chain is walked, not only the direct menu. So a pitch item under ｸﾞﾘｯﾄﾞ設定
    // is refused when either that sub-menu or the 書式設定 menu above it is disabled.
    for (QObject *owner = item->parent(); owner; owner = owner->parent())
        if (auto *menu = qobject_cast<QMenu *>(owner); menu && !menu->menuAction()->isEnabled())
            return false;
    // Reaching the top of the chain without meeting a disabled menu lets the item through. An item
    // with no parent passes as well.
    return true;
}

// A command of the designer that handles its own errors; the forwarding itself reports any.
void forward(const std::function<void()> &command)
{
    // A new ErrorFlow is made for each forwarded command. The result of `step` is not checked, so
    // a failing command simply ends that click and nothing runs after it.
    ErrorFlow flow;
    flow.step(command);
}

} // namespace

// This returns the designer in the slot that the ActivePrnFormSlot hook reports, or null when that
// hook is not installed. The slot is narrowed to int16_t for the lookup. The handlers below
// dereference the result unchecked, relying on the guard in connectFormMenu.
frmPrnForm *frmMitu::formMenuTarget() const
{
    return PrnFormHooks::ActivePrnFormSlot ? PrnFormWindow(int16_t(PrnFormHooks::ActivePrnFormSlot())) : nullptr;
}

void frmMitu::connectFormMenu()
{
    using Handler = std::function<void()>;
    // Each entry pairs an item's object name with its handler. The names must match those given in
    // buildFormMenu, because items are found by name. The pitch, font-style and alignment entries
    // pass their own name so the handler can set the ticks of their siblings.
    const std::pair<const char *, Handler> items[] = {
        {"mnuFormInsert", [this] { mnuFormInsert_Click(); }},
        {"mnuFormZukeiLine", [this] { mnuFormZukeiLine_Click(); }},
        {"mnuFormZukeiSensyu", [this] { mnuFormZukeiSensyu_Click(); }},
        {"mnuFormPic", [this] { mnuFormPic_Click(); }},
        {"mnuFormEdit", [this] { mnuFormEdit_Click(); }},
        {"mnuFormPaper", [this] { mnuFormPaper_Click(); }},
        {"mnufromGrid", [this] { mnufromGrid_Click(); }},
        {"mnufromGridSize20", [this] { mnufromGridSize_Click("mnufromGridSize20", 2.0f); }},
        {"mnufromGridSize25", [this] { mnufromGridSize_Click("mnufromGridSize25", 2.5f); }},
        {"mnufromGridSize50", [this] { mnufromGridSize_Click("mnufromGridSize50", 5.0f); }},
        {"mnuFormFontBold", [this] { mnuFormFontStyle_Click("mnuFormFontBold", QStringLiteral("Bold")); }},
        {"mnuFormFontItalic", [this] { mnuFormFontStyle_Click("mnuFormFontItalic", QStringLiteral("Italic")); }},
        {"mnuFormFontUnder", [this] { mnuFormFontStyle_Click("mnuFormFontUnder", QStringLiteral("Under")); }},
        {"mnuFormFontKakomi", [this] { mnuFormFontKakomi_Click(); }},
        {"mnuFormMLeft", [this] { mnuFormAlign_Click("mnuFormMLeft", QStringLiteral("LeftM")); }},
        {"mnuFormMSenter", [this] { mnuFormAlign_Click("mnuFormMSenter", QStringLiteral("SenterM")); }},
        {"mnuFormMRight", [this] { mnuFormAlign_Click("mnuFormMRight", QStringLiteral("RightM")); }},
        {"mnuFormForeColor", [this] { mnuFormColor_Click(QStringLiteral("FontColor")); }},
        {"mnuFormBackColor", [this] { mnuFormColor_Click(QStringLiteral("BackColor")); }},
        {"mnuFormSizeWidth", [this] { forward([this] { formMenuTarget()->SetSelWidth(); }); }},
        {"mnuFormSizeHeight", [this] { forward([this] { formMenuTarget()->SetSelHeight(); }); }},
        {"mnuFormHLeft", [this] { forward([this] { formMenuTarget()->SetSelLeft(); }); }},
        {"mnuFormHSenter", [this] { forward([this] { formMenuTarget()->SetSelSenter(); }); }},
        {"mnuFormHRight", [this] { forward([this] { formMenuTarget()->SetSelRight(); }); }},
        {"mnuFormHUp", [this] { forward([this] { formMenuTarget()->SetSelUp(); }); }},
        {"mnuFormHDown", [this] { forward([this] { formMenuTarget()->SetSelDown(); }); }},
    };
    for (const auto &[name, handler] : items) {
        QAction *item = menuItem(QString::fromLatin1(name));
        // An item not found by name is skipped, so a misspelt name leaves that item with no
        // handler rather than failing.
        if (!item)
            continue;
        // The handler is copied into the connection because `items` is a local array that ends
        // with this function. The item is captured so its enclosing menus can be checked at
        // trigger time.
        connect(item, &QAction::triggered, this, [this, item, handler = handler] {
            // With no designer active the menu is unreachable; nothing here runs then.
            if (IsBusyPointer() || !chosenThroughEnabledMenus(item) || !formMenuTarget())
                return;
            handler();
        });
    }
}

void frmMitu::mnuFormInsert_Click()
{
    forward([] { ShowFrmMoji(); });
}

void frmMitu::mnuFormZukeiLine_Click()
{
    forward([this] { formMenuTarget()->SetLine(); });
}

void frmMitu::mnuFormZukeiSensyu_Click()
{
    forward([] {
        // FormParam is set before the dialog opens. mnuFormFontKakomi_Click opens the same dialog
        // with 囲み instead.
        FormParam = QStringLiteral("線種");
        ShowFrmSensyu();
    });
}

void frmMitu::mnuFormPic_Click()
{
    forward([this] {
        int16_t LoadNo = -1;
        formMenuTarget()->SetBmp(LoadNo);
    });
}

void frmMitu::mnuFormEdit_Click()
{
    forward([this] { formMenuTarget()->formEdit(); });
}

void frmMitu::mnuFormPaper_Click()
{
    forward([] { ShowFrmPaper(); });
}

void frmMitu::mnufromGrid_Click()
{
    // The Grid toolbar button holds the state: 1 - value turns 0 into 1 and 1 into 0. The menu
    // tick is then read back from the button rather than taken from the item's own toggled mark,
    // so the two cannot drift apart.
    frmPrnForm *designer = formMenuTarget();
    QAction *item = menuItem(QStringLiteral("mnufromGrid"));
    // The check follows the button even when the grid cannot be drawn.
    TidyUp([&] { designer->setToolButtonValue(QStringLiteral("Grid"), 1 - designer->toolButtonValue(QStringLiteral("Grid"))); },
           [&] { item->setChecked(designer->toolButtonValue(QStringLiteral("Grid")) == 1); },
           [&] { designer->SetGrid(); });
}

void frmMitu::mnufromGridSize_Click(const char *chosen, float pitch)
{
    frmPrnForm *designer = formMenuTarget();
    // The pitch is stored in the form first and SetGrid runs last, so a redraw uses the new pitch.
    // For example, choosing mnufromGridSize25 stores 2.5 and ticks only that item.
    TidyUp([&] { designer->form().GridPitch = pitch; },
           [&] {
               // qstrcmp compares the text of the names, so the match does not depend on `chosen`
               // being the very same literal as the array entry.
               for (const char *name : GridPitchItems)
                   menuItem(QString::fromLatin1(name))->setChecked(qstrcmp(name, chosen) == 0);
           },
           [&] {
               // A hidden grid takes the pitch when it is next shown.
               if (designer->toolButtonValue(QStringLiteral("Grid")) == 1)
                   designer->SetGrid();
           });
}

void frmMitu::mnuFormFontStyle_Click(const char *itemName, const QString &key)
{
    frmPrnForm *designer = formMenuTarget();
    // Unlike the TidyUp handlers, these steps are chained with &&. A failed toggle therefore
    // leaves the tick and the font untouched, and a failed tick skips SetFontStile.
    ErrorFlow flow;
    // The Bold, Italic or Under button flips between 0 and 1. The item's tick is then read back
    // from that button, and SetFontStile applies the key with 0 as its second argument.
    flow.step([&] { designer->setToolButtonValue(key, 1 - designer->toolButtonValue(key)); })
        && flow.step([&] { menuItem(QString::fromLatin1(itemName))->setChecked(designer->toolButtonValue(key) == 1); })
        && flow.step([&] { designer->SetFontStile(key, 0); });
}

void frmMitu::mnuFormFontKakomi_Click()
{
    forward([] {
        FormParam = QStringLiteral("囲み");
        ShowFrmSensyu();
    });
}

void frmMitu::mnuFormAlign_Click(const char *chosen, const QString &key)
{
    frmPrnForm *designer = formMenuTarget();
    // The checks are set even when the designer cannot be reached.
    TidyUp(
        [&] {
            for (const char *name : AlignItems)
                menuItem(QString::fromLatin1(name))->setChecked(qstrcmp(name, chosen) == 0);
        },
        [&] { designer->SetFontStile(key, 0); },
        [&] {
            // For example, key RightM sets LeftM to 0, SenterM to 0 and RightM to 1.
            for (const char *button : AlignKeys)
                designer->setToolButtonValue(QString::fromLatin1(button), key == QLatin1String(button) ? 1 : 0);
        });
}

void frmMitu::mnuFormColor_Click(const QString &kind)
{
    // kind is FontColor or BackColor, as the table passes it. Capturing it by reference holds
    // because the command runs inside this call.
    forward([&] { formMenuTarget()->SetPrnColor(kind); });
}
