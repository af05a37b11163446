// The material window's file, print, settings and tool commands.
#include "masters/window/frmBuzai.h"

#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/window/frmAbout.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "masters/BuzaiFileChoice.h"
#include "masters/window/clsBuzai.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/DbGrid.h"
#include "platform/UiSupport.h"
#include "printing/window/PrintCaller.h"
#include "printing/PrintEngine.h"
#include "printing/PrntMain.h"
#include "printing/window/frmPrintBuzai.h"
#include "printing/window/frmPrintView.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>


void frmBuzai::RunFileCommand(BuzaiCommand command)
{
    switch (command) {
    case BuzaiCommand::FileNew:
        mnuFileNew_Click();
        break;
    case BuzaiCommand::FileOpen:
        mnuFileOpen_Click();
        break;
    case BuzaiCommand::FilePreview:
        mnuFilePreview_Click();
        break;
    case BuzaiCommand::FilePrint:
        mnuFilePrint_Click();
        break;
    case BuzaiCommand::FilePrintExit:
        // The print engine stops at its next check, between two pages.
        PrnCancel = -1;
        break;
    case BuzaiCommand::SetKankyou:
        FormParam = QStringLiteral("部材");
        ShowFrmJisya();
        break;
    case BuzaiCommand::SetTani:
        FormParam = QStringLiteral("部材");
        ShowFrmTani();
        break;
    case BuzaiCommand::SetTankaExc:
        mnuSetTankaExc_Click();
        break;
    case BuzaiCommand::SetCalc:
        // The calculator's transfer goes into the current cell of this window's grid.
        FormParam = QStringLiteral("BM");
        ShowFrmCalc();
        break;
    case BuzaiCommand::HelpVer:
        mnuHelpVer_Click();
        break;
    default:
        break;
    }
}

// ---- Creating and opening a master ----------------------------------------------------------------

void frmBuzai::mnuFileNew_Click()
{
    OpenBuzaiFile(NewBuzaiFileName(StandPath, Kankyo.BuzaiPath));
    DoEvents();
}

void frmBuzai::mnuFileOpen_Click()
{
    OpenBuzaiFile(QString());
    DoEvents();
}

void frmBuzai::OpenBuzaiFile(const QString &name)
{
    ErrorFlow flow;
    bool chosen = false;
    if (!flow.step([&] { SetUpBuzaiFileDialog(dlgBuzai, name, StandPath); })
        || !flow.step([&] { chosen = chooseBuzaiFile(); }))
        return;
    SetBusyPointer(true);
    // Whatever was chosen, the list shown is replaced: a search under way ends first.
    if (m_engine && m_engine->searchMode())
        RunFindCommand(BuzaiCommand::EditBuzaiFindNothing);
    const QString previous = Kankyo.BuzaiPath;
    // The chosen file is tried; the engine names it in BuzaiPath only once it has opened as a
    // material master and its rows have been read (the opening reports any other file).
    flow.step([&] { reopenBuzaiMaster(chosen ? dlgBuzai.FileName : previous); });
    const BuzaiMasterChoice choice =
        MasterAfterChoice(previous, Kankyo.BuzaiPath, chosen, m_engine && m_engine->masterOpen());
    if (choice.reopenPrevious)
        flow.step([&] { reopenBuzaiMaster(choice.path); });
    if (choice.save)
        flow.step([] { SaveKankyo(); });
    flow.step([&] { StartBuzai(); });
    SetBusyPointer(false);
}

bool frmBuzai::chooseBuzaiFile()
{
    try {
        dlgBuzai.ShowOpen();
        return true;
    } catch (const VbError &error) {
        if (error.number() != VbErr::CdlCancel)
            throw;
        dlgBuzai.FileName = Kankyo.BuzaiPath;
        return false;
    }
}

void frmBuzai::reopenBuzaiMaster(const QString &path)
{
    BuzaiDB.Close();
    StartSetBuzai(path);
    // The level path of the list left behind goes with it.
    if (m_engine)
        m_engine->CharStBar(m_engine->NowKubun());
}

// ---- Print image and print ----------------------------------------------------------------------------

void frmBuzai::endCellEdit()
{
    if (tdbgrdBuzai->editActive())
        tdbgrdBuzai->setEditActive(false);
}

void frmBuzai::mnuFilePreview_Click()
{
    ErrorFlow flow;
    flow.step([&] {
        mnuFilePrintExit->setVisible(true);
        endCellEdit();
    })
        && flow.step([&] {
               // The whole material list: from page 1 to wherever it ends.
               SheetPages start{1, 0, 0, 0};
               SheetPages end{9999, 0, 0, 0};
               SheetPages most{9999, 0, 0, 0};
               SheetPages out{0, 0, 0, 0};
               FormParam = QStringLiteral("部材");
               setPrintHooks();
               PrntMain(start, end, Kankyo.BuzaiPrnForm, QString(), 1, 0, most, out, -1, 0);
           });
    mnuFilePrintExit->setVisible(false);
}

void frmBuzai::mnuFilePrint_Click()
{
    ErrorFlow flow;
    flow.step([&] {
        mnuFilePrintExit->setVisible(true);
        endCellEdit();
    })
        && flow.step([&] {
               setPrintHooks();
               ShowFrmPrintBuzai(this, dlgBuzai);
           });
    mnuFilePrintExit->setVisible(false);
}

void frmBuzai::setPrintHooks()
{
    PrintCaller caller;
    caller.unloadDialogs = &UnloadFrmPrintBuzai;
    caller.panelText = [this] { return statusPanel(1)->text(); };
    caller.setPanel = [this](const QString &text) { setStatusPanel(1, text); };
    caller.rewritePanel = [this] { SetBuzaiPanel(); };
    caller.enable = [this](bool on) {
        if (on)
            m_printBuildLock.unlock();
        else
            m_printBuildLock.lock(*this, *mnuFile, *mnuFilePrintExit, {client});
    };
    SetPrintCallerHooks(*this, std::move(caller));
}

// ---- Settings and tools ---------------------------------------------------------------------------------

void frmBuzai::mnuSetTankaExc_Click()
{
    ErrorFlow flow;
    flow.step([] { ShowFrmTankaExc(); })
        && flow.step([&] {
               // The price columns follow the set in use, also after a cancel.
               if (m_engine && m_engine->masterOpen())
                   m_engine->SetTanka();
           })
        && flow.step([&] { SetBuzaiPanel(); })
        && flow.step([] { DoEvents(); });
}

void frmBuzai::mnuHelpVer_Click()
{
    frmAbout box(this);
    box.exec();
}
