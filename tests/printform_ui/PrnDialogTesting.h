#pragma once
// Shared set-up of the designer dialogs' tests: a print form in slot 1 made active through the
// hook, recording stand-ins for the designer, and a way to drive a modal dialog.
#include "printform/PrintFormTesting.h"
#include "WindowTesting.h"
#include "platform/UiSupport.h"
#include "printform/window/PrnDesignerHooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

class PrnDialogTest : public PrintFormTest {
protected:
    void SetUp() override
    {
        PrintFormTest::SetUp();
        PrnFormSlots(1) = newForm();
        PrnFormSlots(1).FreeFlg = -1;
        PrnFormSlots(1).SaveFlg = -1;
        PrnFormSlots(1).Zoom = 100;
        PrnFormHooks::ActivePrnFormSlot = [] { return 1; };
        PrnDesignerHooks::SetFormSize = [this](int slot) { calls.push_back(QStringLiteral("SetFormSize %1").arg(slot)); };
        PrnDesignerHooks::SetInsert = [this](int slot) { calls.push_back(QStringLiteral("SetInsert %1").arg(slot)); };
        PrnDesignerHooks::RedrawSelection = [this](int slot) {
            calls.push_back(QStringLiteral("RedrawSelection %1").arg(slot));
        };
        beeps = 0;
        setBeepHook([this] { ++beeps; });
    }

    void TearDown() override
    {
        PrnDesignerHooks::SetFormSize = {};
        PrnDesignerHooks::SetInsert = {};
        PrnDesignerHooks::RedrawSelection = {};
        setBeepHook({});
        closeAllWindows();
        PrintFormTest::TearDown();
    }

    PrnFormData &form() { return PrnFormSlots(1); }

    // Opens the dialog through its opener and runs `user` on it while it is shown modally;
    // `user` must close it. Fails the test when no dialog came up.
    template <class Dialog>
    void drive(void (*opener)(), const std::function<void(Dialog *)> &user)
    {
        bool shown = false;
        QTimer::singleShot(0, qApp, [&] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            shown = dialog != nullptr;
            if (!dialog)
                return;
            user(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        opener();
        ASSERT_TRUE(shown) << "no dialog came up";
    }

    // Saves slot 1 and reads the file back.
    PrnFormData savedAndReadBack()
    {
        const QString path = PrnPath + QStringLiteral("dialog.qvp");
        EXPECT_TRUE(SavePrnForm(path, 1));
        PrnFormData loaded;
        EXPECT_EQ(LoadPrnForm(path, loaded), 0);
        return loaded;
    }

    // An option button is clicked on its round mark, as a person does.
    static void clickOption(QAbstractButton *option)
    {
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }

    QStringList calls;
    int beeps = 0;
};
