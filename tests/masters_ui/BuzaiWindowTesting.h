#pragma once
// Opens the material window the way a user does: start menu, then 部材マスタ; the window is
// made active so that its shortcuts and menus take keys.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QtTest/QTest>

#include "core/MdlMain.h"
#include "core/window/frmMenu.h"
#include "masters/window/frmBuzai.h"

inline frmBuzai *OpenBuzaiWindowFromMenu()
{
    ShowStartMenu();
    frmMenu *menu = frmMenu::Loaded();
    EXPECT_NE(menu, nullptr);
    if (!menu)
        return nullptr;
    menu->cmdBuzai->click();
    frmBuzai *window = frmBuzai::Loaded();
    EXPECT_NE(window, nullptr);
    if (window) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    return window;
}
