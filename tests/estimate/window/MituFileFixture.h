#pragma once
// Shared set-up of the tests of the estimate window's file commands: a fresh settings home and
// material master, the recent list emptied, message boxes recorded (answered by `answer`), the
// file dialog refused unless a test answers it, and small helpers over the window.
#include "estimate/window/frmMitu.h"

#include "core/MdlMain.h"
#include "core/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlRecentFile.h"
#include "estimate/window/frmDoc.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/CommonDialog.h"
#include "platform/MsgBox.h"
#include "platform/SettingsStore.h"
#include "platform/UiSupport.h"

#include "TestSupport.h"
#include "WindowTesting.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

class EstimateFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeAllWindows();
        ProgramEnding = false;
        AppEnding = false;
        SetBusyPointer(false);
        CommandFile.clear();
        SettingsStore::DeleteSetting(AppTitle, RecentFileSection);
        setMsgBoxHook([this](const MsgBoxCall &call) {
            messages << call.prompt;
            boxes << call;
            return answer ? answer(call) : Vb::OK;
        });
        setCommonDialogHook([](const CommonDialogRequest &) {
            ADD_FAILURE() << "unexpected file dialog";
            return CommonDialogReply::cancel();
        });
        StandPath = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        MituPath = StandPath;
        SetKankyoDefault();
        SetJisyaDefault();
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        MakeBuzaiDB(Kankyo.BuzaiPath);
        BuzaiDB.Close();
        InstallFrmMituOpeners();
    }
    void TearDown() override
    {
        SetBusyPointer(false);
        closeAllWindows();
        setMsgBoxHook({});
        setCommonDialogHook({});
        SettingsStore::DeleteSetting(AppTitle, RecentFileSection);
    }

    frmMitu *openFromMenu()
    {
        ShowStartMenu();
        frmMenu *menu = frmMenu::Loaded();
        if (!menu)
            return nullptr;
        menu->cmdMitu->click();
        return frmMitu::Loaded();
    }
    static QList<frmDoc *> documents(frmMitu *window)
    {
        QList<frmDoc *> docs;
        for (QMdiSubWindow *child : window->mdiArea->subWindowList())
            if (auto *doc = qobject_cast<frmDoc *>(child->widget()))
                docs << doc;
        return docs;
    }
    // Closes a document window for good (an unchanged one asks nothing).
    static void closeDocument(frmDoc *doc)
    {
        doc->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QAction *recentItem(frmMitu *window, int index)
    {
        for (QAction *item : window->mnuFile->actions())
            if (item->objectName() == QLatin1String("mnuFileMRU") && item->property("Index").toInt() == index)
                return item;
        return nullptr;
    }
    // The cover of the new estimate: an addressee and a date.
    static void fillCover(int16_t slot)
    {
        MituSlot &m = MituSlots(slot);
        m.Atena = FixedText(u"田中工業", 30);
        m.Nen = 2024;
        m.Tuki = 5;
        m.Hi = 7;
    }
    // The working databases of the estimates ("qvk*.tmp") in their temporary folder.
    static int workingDatabases()
    {
        return int(QDir(MituTempFolder()).entryList({QStringLiteral("qvk*.tmp")}, QDir::Files).size());
    }

    QStringList messages;
    QList<MsgBoxCall> boxes;
    // The answer to a message box; OK when unset.
    std::function<int(const MsgBoxCall &)> answer;
};
