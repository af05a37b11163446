#pragma once
// The estimate window opened as the program opens it, with its one new estimate, in a private
// TAMARO_HOME-like folder: default settings, an empty material master, no recent files,
// message boxes recorded (answered by `answer`) and every file dialog refused unless a test
// answers it.
#include "estimate/window/frmDoc.h"
#include "estimate/window/frmMitu.h"

#include "core/MdlMain.h"
#include "core/WindowOpeners.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlRecentFile.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/CommonDialog.h"
#include "platform/MsgBox.h"
#include "platform/SettingsStore.h"
#include "platform/UiSupport.h"

#include "TestSupport.h"
#include "WindowTesting.h"

#include <QDir>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

class MituWindowTest : public ::testing::Test {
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
            boxes << call;
            return answer;
        });
        refuseDialogs();
        StandPath = testTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        MituPath = StandPath;
        SetKankyoDefault();
        SetJisyaDefault();
        Kankyo.BuzaiPath = StandPath + BuzaiDefaultFileName;
        MakeBuzaiDB(Kankyo.BuzaiPath);
        BuzaiDB.Close();
        InstallFrmMituOpeners();
        LoadFrmMitu();
        window = frmMitu::Loaded();
        ASSERT_NE(window, nullptr);
        window->resize(1280, 800);
        ASSERT_EQ(documents().size(), 1);
        doc = documents().first();
    }
    void TearDown() override
    {
        SetBusyPointer(false);
        closeAllWindows();
        setMsgBoxHook({});
        setCommonDialogHook({});
        SettingsStore::DeleteSetting(AppTitle, RecentFileSection);
    }

    // Any file dialog from here on is a failure of the test.
    static void refuseDialogs()
    {
        setCommonDialogHook([](const CommonDialogRequest &request) {
            ADD_FAILURE() << "unexpected file dialog " << request.title.toStdString();
            return CommonDialogReply::cancel();
        });
    }
    QList<frmDoc *> documents() const
    {
        QList<frmDoc *> docs;
        for (QMdiSubWindow *child : window->mdiArea->subWindowList())
            if (auto *d = qobject_cast<frmDoc *>(child->widget()))
                docs << d;
        return docs;
    }
    // Working database files left in the temporary folder.
    static int workingDatabases()
    {
        return int(QDir(MituTempFolder()).entryList({QStringLiteral("*.tmp")}, QDir::Files).size());
    }
    QStringList prompts() const
    {
        QStringList texts;
        for (const MsgBoxCall &call : boxes)
            texts << call.prompt;
        return texts;
    }

    frmMitu *window = nullptr;
    frmDoc *doc = nullptr;
    QList<MsgBoxCall> boxes;
    int answer = Vb::OK;
};
