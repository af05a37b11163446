/*
 * Each test starts with every window closed, a program folder and print folder under a temporary
 * home, and a settings file freshly saved from the defaults. It also starts with recording fakes
 * installed for the dialog's hooks, beeps, message boxes and file dialogs. A test opens the dialog
 * through open() with the name of its opener, drives it with showPage and typeCommitted, and then
 * checks calls, boxes, beeps, fileRequests and settingsBytes(). TearDown empties every hook again,
 * so no fake that captures the fixture outlives it.
 */
#pragma once
// The settings dialog under test: a private program folder with the default settings file,
// recording fakes for every hook the dialog calls, and the boxes, beeps and file dialogs
// answered.
#include "WindowTesting.h"
#include "TestSupport.h"

#include "core/JisyaHooks.h"
#include "core/MdlMain.h"
#include "core/window/WindowOpeners.h"
#include "core/window/frmJisya.h"
#include "core/window/frmMenu.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "core/shared/PathSetting.h"
#include "platform/CommonDialog.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

class JisyaDialogTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Closes windows first so no dialog left from an earlier test sees the new paths.
        closeAllWindows();
        ProgramEnding = false;
        // Sets StandPath and PrnPath, which the two mkpath calls and the settings save depend on.
        ReadPathSetting(testTempDir(QStringLiteral("jisya-home")));
        QDir().mkpath(StandPath);
        QDir().mkpath(PrnPath);
        SetJisyaDefault();
        SetKankyoDefault();
        // Saves the default settings, so settingsPath() already holds a file before the dialog
        // opens.
        SaveKankyo();
        installHooks();
        setBeepHook([this] { ++beeps; });
        setMsgBoxHook([this](const MsgBoxCall &call) {
            boxes.push_back(call);
            return Vb::OK;
        });
        setCommonDialogHook([this](const CommonDialogRequest &request) {
            fileRequests.push_back(request);
            return fileAnswer;
        });
    }
    void TearDown() override
    {
        // Every hook is set back to empty, and FormParam is cleared, so the next test starts
        // without this fixture's fakes.
        closeAllWindows();
        JisyaHooks::ReMakeHaba = {};
        JisyaHooks::ReSetMitu = {};
        JisyaHooks::ReSetPrnForm = {};
        JisyaHooks::SetStdPrnForm = {};
        JisyaHooks::GetMituCount = {};
        JisyaHooks::MituMakeNewBuzai = {};
        JisyaHooks::SaveGridPos = {};
        JisyaHooks::LoadGridPos = {};
        JisyaHooks::SetFocusMitu = {};
        JisyaHooks::ActiveDocTab = {};
        JisyaHooks::BuzaiMakeNewBuzai = {};
        setBeepHook({});
        setMsgBoxHook({});
        setCommonDialogHook({});
        ProgramEnding = false;
        FormParam.clear();
    }

    // Every hook records its call; the standard-form hook also stores the form as the real one does.
    void installHooks()
    {
        JisyaHooks::ReMakeHaba = [this](int16_t caller) { calls << QStringLiteral("ReMakeHaba(%1)").arg(caller); };
        JisyaHooks::ReSetMitu = [this](int16_t colFlg) { calls << QStringLiteral("ReSetMitu(%1)").arg(colFlg); };
        JisyaHooks::ReSetPrnForm = [this] { calls << QStringLiteral("ReSetPrnForm"); };
        JisyaHooks::SetStdPrnForm = [this](int16_t part, const QString &file) {
            calls << QStringLiteral("SetStdPrnForm(%1,%2)").arg(part).arg(file);
            // Only parts 0 and 1 are stored in Kankyo.StdPrnForm[0]; other parts are only
            // recorded.
            if (part <= 1)
                Kankyo.StdPrnForm[0][std::size_t(part)] = file;
        };
        // mituCount and activeDocTab let a test choose what the dialog sees; the defaults are 0
        // and -1.
        JisyaHooks::GetMituCount = [this] { return mituCount; };
        JisyaHooks::ActiveDocTab = [this] { return activeDocTab; };
        JisyaHooks::MituMakeNewBuzai = [this] { calls << QStringLiteral("MituMakeNewBuzai"); };
        JisyaHooks::SaveGridPos = [this] { calls << QStringLiteral("SaveGridPos"); };
        JisyaHooks::LoadGridPos = [this] { calls << QStringLiteral("LoadGridPos"); };
        JisyaHooks::SetFocusMitu = [this] { calls << QStringLiteral("SetFocusMitu"); };
        JisyaHooks::BuzaiMakeNewBuzai = [this] { calls << QStringLiteral("BuzaiMakeNewBuzai"); };
    }

    frmJisya *open(const QString &opener)
    {
        // The opener is placed in FormParam before ShowFrmJisya runs.
        FormParam = opener;
        ShowFrmJisya();
        frmJisya *dialog = frmJisya::Loaded();
        // EXPECT_NE does not stop the test, so the caller can still receive null and must not
        // dereference it blindly.
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    QString settingsPath() const { return StandPath + KankyoFileName; }
    QByteArray settingsBytes() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Checks that the menu exists before asking whether it is visible.
    static bool startMenuShown() { return frmMenu::Loaded() && frmMenu::Loaded()->isVisible(); }

    // Text arrives in Japanese through the input method: the committed string.
    static void typeCommitted(QWidget *box, const QString &text)
    {
        box->setFocus();
        // Sends a commit-only input method event with no preedit text, like a string the input
        // method has just confirmed.
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(box, &event);
    }

    // A page shown by a click on its tab.
    static void showPage(frmJisya *dialog, int index)
    {
        QTabBar *bar = dialog->sstJisya->tabBar();
        // Clicks the centre of the tab's rectangle, so the page changes through the tab bar as a
        // user click would.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }

    // A form file of the print-form folder (its content does not matter to the dialog).
    QString makeForm(const QString &folder, const QString &name)
    {
        QDir().mkpath(folder);
        // folder must end with a separator because the name is appended directly.
        QFile file(folder + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("form");
        return folder + name;
    }

    QStringList calls;
    int mituCount = 0;
    int activeDocTab = -1;
    int beeps = 0;
    std::vector<MsgBoxCall> boxes;
    std::vector<CommonDialogRequest> fileRequests;
    // File dialogs are answered with cancel unless a test sets another reply.
    CommonDialogReply fileAnswer = CommonDialogReply::cancel();
};
