// What the print-form designer asks of the estimate window: the command enabling, the status
// panels, the material pane, the 書式設定 items, saving a form and the window's own state.
#include "estimate/window/frmMitu.h"

#include "printform/window/PrnFormMituHooks.h"
#include "printform/mdlPrnForm.h"

#include <QAction>
#include <QMenu>
#include <QMdiArea>

#include "estimate/window/WindowTwips.h"

namespace {

// Status panels the designer writes: 1 the selected object's text, 5-7 emptied.
QString panelKey(int panel)
{
    // Only panels 1, 5, 6 and 7 have a key; any other number gets an empty string, which
    // SetStatusPanel takes as "write nothing" (panel 2 → "" → no text set).
    switch (panel) {
    case 1: return QStringLiteral("Memo");
    case 5: return QStringLiteral("Yosan");
    case 6: return QStringLiteral("Mitu");
    case 7: return QStringLiteral("Arari");
    default: return {};
    }
}

// Wraps a call so it runs only while frmMitu::Loaded() returns a window; with none loaded the hook
// does nothing, and the returned lambda always returns void, forwarding whatever arguments the
// designer passes.
template <typename F>
auto withMain(F &&f)
{
    return [f = std::forward<F>(f)](auto &&...args) {
        if (frmMitu *main = frmMitu::Loaded())
            f(*main, std::forward<decltype(args)>(args)...);
    };
}

// False both when no window is loaded and when the window has no menu item of that name.
bool itemChecked(const char *name)
{
    frmMitu *main = frmMitu::Loaded();
    QAction *item = main ? main->menuItem(QString::fromLatin1(name)) : nullptr;
    return item && item->isChecked();
}

} // namespace

// Hooks that must return a value are written out rather than wrapped by withMain, whose wrapper
// returns nothing; each gives a fixed fallback (0 or -1) when no estimate window is loaded.
void InstallMituPrnFormHooks()
{
    using namespace PrnFormMituHooks;
    SetCommandMitu = withMain([](frmMitu &m, int16_t on) { m.SetCommandMitu(on); });
    SetCommandMituAndPForm = withMain([](frmMitu &m, int16_t on) { m.SetCommandMituAndPForm(on); });
    SetCommandALL = withMain([](frmMitu &m, int16_t on) { m.SetCommandALL(on); });
    SetCommandPForm = withMain([](frmMitu &m, int16_t on) { m.SetCommandPForm(on); });
    SetCommandloc = withMain([](frmMitu &m) { m.SetCommandloc(); });
    SetStatusPanel = withMain([](frmMitu &m, int panel, const QString &text) {
        if (const QString key = panelKey(panel); !key.isEmpty())
            m.setPanelText(key, text);
    });
    BuzaiAutoChecked = [] { return itemChecked("mnuViewBuzaiAuto"); };
    BuzaiViewChecked = [] { return itemChecked("mnuViewBuzaiOn"); };
    ShowBuzaiPane = withMain([](frmMitu &m, bool visible) { m.picBuzai->setVisible(visible); });
    // 0 when no window is loaded.
    PaneHeight = [] {
        frmMitu *main = frmMitu::Loaded();
        return main ? main->picBuzai->height() : 0;
    };
    SetPaneHeight = withMain([](frmMitu &m, int height) {
        // A fixed height pins the pane, and updateGeometry lets the window's layout take the new
        // size into account.
        m.picBuzai->setFixedHeight(height);
        m.updateGeometry();
    });
    CheckFormItem = withMain([](frmMitu &m, const QString &name, bool checked) {
        if (QAction *item = m.menuItem(name))
            item->setChecked(checked);
    });
    EnableFormItem = withMain([](frmMitu &m, const QString &name, bool enabled) { m.enableCommand(name, enabled); });
    PopupFormMenu = withMain([](frmMitu &m, const QPoint &global) { m.mnuForm->popup(global); });
    // -1 when no window is loaded; the window's own save gets 0 for its two further arguments.
    SaveMitu = [](int16_t slot) -> int16_t {
        frmMitu *main = frmMitu::Loaded();
        return main ? main->SaveMitu(slot, 0, 0) : int16_t(-1);
    };
    SaveMituAs = [](int16_t slot) -> int16_t {
        frmMitu *main = frmMitu::Loaded();
        return main ? main->SaveMituAs(slot, 0) : int16_t(-1);
    };
    EnableMain = withMain([](frmMitu &m, bool enabled) { m.setEnabled(enabled); });
    // The MDI viewport's width in pixels, converted to twips for the designer; 0 when no window is
    // loaded.
    ClientWidth = [] {
        frmMitu *main = frmMitu::Loaded();
        return main ? int(WindowTwips::twips(main->mdiArea->viewport()->width())) : 0;
    };
}
