// The material window's search over the master.
#include "masters/window/frmBuzai.h"

#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/shared/ErrorMsg.h"
#include "masters/window/clsBuzai.h"
#include "platform/DbGrid.h"
#include "platform/UiSupport.h"

#include <QAction>
#include <QToolBar>

namespace {

const QString BuzaiFormParam = QStringLiteral("部材");

// A search result lists materials of many folders: no level can be chosen until it ends.
void enableLevels(frmBuzai &window, bool on)
{
    for (int level = 1; level <= 4; ++level)
        window.setLevelButtonEnabled(level, on);
    window.tbKamoku->setEnabled(on);
}

// While a search runs only 部材マスタ検索解除 leads back; a second search is not offered.
void offerFindNothing(frmBuzai &window, bool searching)
{
    window.mnuEditBuzaiFindNothing->setEnabled(searching);
    window.mnuEditBuzaiFind->setEnabled(!searching);
}

} // namespace

void frmBuzai::RunFindCommand(BuzaiCommand command)
{
    ErrorFlow flow;
    if (command == BuzaiCommand::EditBuzaiFind) {
        flow.step([&] {
            FormParam = BuzaiFormParam;
            ShowFrmBuzaiFind();
        }) && flow.step([&] {
            if (FormParam == QLatin1String("OK")) {
                DoEvents();
                enableLevels(*this, false);
                offerFindNothing(*this, true);
            }
        });
        FormParam = BuzaiFormParam;
        return;
    }
    flow.step([&] { enableLevels(*this, true); })
        && flow.step([&] {
               if (m_engine)
                   m_engine->FindNothing();
           })
        && flow.step([&] { offerFindNothing(*this, false); });
}

void frmBuzai::BuzaiFindStart()
{
    if (m_engine)
        m_engine->Find();
}
