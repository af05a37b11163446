// The calculator's transfer target in this window: the current cell of the material grid ("BM").
#include "masters/window/frmBuzai.h"

#include "core/window/CalcHooks.h"
#include "masters/window/clsBuzai.h"
#include "platform/DbGrid.h"

void InstallBuzaiCalcHooks()
{
    // The hook finds the window at the time of the click: it may have closed meanwhile.
    CalcHooks::TypeIntoBuzaiCell = [](const QString &text) {
        frmBuzai *window = frmBuzai::Loaded();
        if (clsBuzai *engine = window ? window->engine() : nullptr)
            engine->TypeIntoCurrentCell(text);
    };
}
