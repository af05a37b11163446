/*
 * Fills the three JisyaHooks entries with lambdas that look up the material window through
 * frmBuzai::Loaded() at each call. When no window is loaded, a hook does nothing or returns an
 * empty QString. ClearBuzaiJisyaHooks empties all three entries.
 */
#include "masters/window/frmBuzaiJisyaHooks.h"

#include "core/JisyaHooks.h"
#include "masters/window/frmBuzai.h"

#include <QLabel>

void InstallBuzaiJisyaHooks()
{
    JisyaHooks::BuzaiMakeNewBuzai = [] {
        if (frmBuzai *window = frmBuzai::Loaded())
            window->MakeNewBuzai();
    };
    JisyaHooks::BuzaiPanelText = [] {
        const frmBuzai *window = frmBuzai::Loaded();
        const QLabel *panel = window ? window->statusPanel(1) : nullptr;
        return panel ? panel->text() : QString();
    };
    JisyaHooks::SetBuzaiPanelText = [](const QString &text) {
        if (frmBuzai *window = frmBuzai::Loaded())
            window->setStatusPanel(1, text);
    };
}

void ClearBuzaiJisyaHooks()
{
    JisyaHooks::BuzaiMakeNewBuzai = {};
    JisyaHooks::BuzaiPanelText = {};
    JisyaHooks::SetBuzaiPanelText = {};
}
