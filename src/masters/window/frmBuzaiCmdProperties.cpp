// The material window's row properties command.
#include "masters/window/frmBuzai.h"

#include "masters/window/frmPropertiBuzai.h"
#include "platform/DbGrid.h"

void frmBuzai::RunPropertiesCommand()
{
    // No marquee while the dialog works on the grid's selected rows; the floating editor
    // again once they are written (the dispatch gives the grid the focus).
    tdbgrdBuzai->setMarqueeStyle(DbGridMarquee::NoMarquee);
    {
        frmPropertiBuzai dialog(this);
        dialog.exec();
    }
    tdbgrdBuzai->setMarqueeStyle(DbGridMarquee::FloatingEditor);
    // The dialog emptied the selection: the row commands follow at once, also when the
    // focus never left the grid's window for good.
    SetEditIcon(-1);
}
