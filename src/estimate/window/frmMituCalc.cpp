// The calculator's transfer targets in this window: the active estimate's grid ("D"), the
// material pane's grid ("B") and the focused control of the active child (any other target).
#include "estimate/window/frmMitu.h"

#include "core/window/CalcHooks.h"
#include "estimate/window/frmDoc.h"
#include "masters/window/clsBuzai.h"
#include "platform/DbGrid.h"

#include <QMdiSubWindow>

void InstallMituCalcHooks()
{
    // Each hook finds the window at the time of the click: it may have closed meanwhile.
    CalcHooks::TypeIntoMituCell = [](const QString &text) {
        frmMitu *main = frmMitu::Loaded();
        if (frmDoc *doc = main ? main->activeDoc() : nullptr)
            doc->TypeIntoCurrentCell(text);
    };
    CalcHooks::TypeIntoPaneCell = [](const QString &text) {
        frmMitu *main = frmMitu::Loaded();
        if (clsBuzai *engine = main ? main->engine() : nullptr)
            engine->TypeIntoCurrentCell(text);
    };
    CalcHooks::ActiveChildFocus = []() -> QWidget * {
        frmMitu *main = frmMitu::Loaded();
        QMdiSubWindow *child = main ? main->currentChild() : nullptr;
        return child && child->widget() ? child->widget()->focusWidget() : nullptr;
    };
}
