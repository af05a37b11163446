#pragma once
// A test of the estimate window in a folder of its own: the settings, estimates and working
// databases of the test live there, a small material master is made for the pane, every message
// box and file dialog not expected fails the test.
#include "estimate/window/frmMitu.h"

#include "core/MdlMain.h"
#include "core/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/window/frmDoc.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/CommonDialog.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"

#include "TestSupport.h"
#include "WindowTesting.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <gtest/gtest.h>

class MituCloseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeAllWindows();
        ProgramEnding = false;
        AppEnding = false;
        ShowSysCol = false;
        SetBusyPointer(false);
        FormParam.clear();
        CommandFile.clear();
        failOnUnexpectedBoxes();
        home = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        StandPath = home;
        MituPath = home + QStringLiteral("Mitu/");
        QDir().mkpath(MituPath);
        m_savedTemp = WinTempPath;
        WinTempPath = home + QStringLiteral("temp/");
        QDir().mkpath(WinTempPath);
        SetKankyoDefault();
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        MakeBuzaiDB(Kankyo.BuzaiPath);
        BuzaiDB.Close();
        InstallFrmMituOpeners();
    }
    void TearDown() override
    {
        SetBusyPointer(false);
        closeAllWindows();
        ProgramEnding = false;
        AppEnding = false;
        ShowSysCol = false;
        setMsgBoxHook({});
        setCommonDialogHook({});
        WinTempPath = m_savedTemp;
    }

    static void failOnUnexpectedBoxes()
    {
        setMsgBoxHook([](const MsgBoxCall &call) {
            ADD_FAILURE() << "unexpected message: " << call.prompt.toStdString();
            return Vb::Cancel;
        });
        setCommonDialogHook([](const CommonDialogRequest &) {
            ADD_FAILURE() << "unexpected file dialog";
            return CommonDialogReply::cancel();
        });
    }

    // Every window closed (quietly, as when the program ends) and the ending undone, for the
    // next case of a table.
    static void closeEverything()
    {
        closeAllWindows();
        ProgramEnding = false;
        AppEnding = false;
        SetBusyPointer(false);
    }

    // The estimate window as the start menu's estimate button opens it.
    static frmMitu *openFromMenu()
    {
        ShowStartMenu();
        frmMenu *menu = frmMenu::Loaded();
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        menu->cmdMitu->click();
        return frmMitu::Loaded();
    }
    static QList<frmDoc *> documents(const frmMitu *window)
    {
        QList<frmDoc *> docs;
        for (QMdiSubWindow *child : window->mdiArea->subWindowList())
            if (auto *doc = qobject_cast<frmDoc *>(child->widget()))
                docs << doc;
        return docs;
    }
    // The working databases of estimates in the test's temporary folder.
    QStringList workingDatabases() const
    {
        return QDir(WinTempPath).entryList({QStringLiteral("qvk*.tmp")}, QDir::Files);
    }

    QString home;

private:
    QString m_savedTemp;
};
