/*
 * Checks the progress window frmCounter. Load shows the single window, returning the same one
 * while it is loaded, as a tool window kept on top with no minimize or maximize box. While OK is
 * disabled the user cannot close it; once OK is enabled, a click, Return or Esc closes it, and
 * Unload ends it too, after which Loaded returns null. While loaded it takes activation back from
 * other windows.
 */
#include "ShellTestSupport.h"

#include "core/window/frmCounter.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class ProgressWindow : public ::testing::Test {
protected:
    // Every window is closed before and after each test, so that Load always starts from no
    // window.
    void SetUp() override { closeAllWindows(); }
    void TearDown() override { closeAllWindows(); }
};
}

TEST_F(ProgressWindow, OpensOnTopWithItsDesignTexts)
{
    frmCounter *counter = frmCounter::Load();
    // A second Load returns the window already shown rather than a new one.
    EXPECT_EQ(frmCounter::Load(), counter); // one window
    EXPECT_TRUE(counter->isVisible());
    EXPECT_TRUE(counter->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(counter->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(counter->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(counter->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(counter->windowTitle(), QStringLiteral("科目集計"));
    EXPECT_EQ(counter->size(), QSize(433, 77));
    EXPECT_EQ(counter->lblMsg->text(), "Label1");
    EXPECT_EQ(counter->comOk->text(), "OK");
    EXPECT_FALSE(counter->comOk->isEnabled());
    EXPECT_EQ(counter->lblMsg->geometry(), QRect(12, 12, 325, 17));
    EXPECT_EQ(counter->comOk->geometry(), QRect(344, 12, 81, 21));
    EXPECT_EQ(counter->PrsbCount->geometry(), QRect(8, 40, 419, 29));
    counter->lblMsg->setText(QStringLiteral("ステップ２　各集計表の作成中"));
    // Set to 4 of 10 so that the grabbed picture shows a partly filled bar.
    counter->PrsbCount->setMaximum(10);
    counter->PrsbCount->setValue(4);
    grabForReview(counter, "frmCounter");
}

TEST_F(ProgressWindow, RefusesClosingByTheUser)
{
    frmCounter *counter = frmCounter::Load();
    counter->close(); // the close box or Alt+F4
    EXPECT_TRUE(counter->isVisible());
    // With OK disabled, none of these keys closes the window.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(counter, Qt::Key(key));
    EXPECT_TRUE(counter->isVisible());
    EXPECT_EQ(frmCounter::Loaded(), counter);
}

TEST_F(ProgressWindow, EnabledOkClosesByClickEnterOrEscape)
{
    // 0 stands for a click on OK; the other values are keys. Each round loads the window anew,
    // since closing it unloads it.
    for (int key : {0, int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        frmCounter *counter = frmCounter::Load();
        counter->lblMsg->setText(QStringLiteral("終了しました"));
        counter->comOk->setEnabled(true);
        if (key == 0)
            counter->comOk->click();
        else
            QTest::keyClick(counter, Qt::Key(key));
        EXPECT_FALSE(counter->isVisible()) << key;
        EXPECT_EQ(frmCounter::Loaded(), nullptr) << key;
        closeAllWindows();
    }
}

TEST_F(ProgressWindow, TheRunUnloadsIt)
{
    frmCounter *counter = frmCounter::Load();
    counter->Unload();
    EXPECT_FALSE(counter->isVisible());
    EXPECT_EQ(frmCounter::Loaded(), nullptr);
}

TEST_F(ProgressWindow, TakesTheFocusBack)
{
    frmCounter *counter = frmCounter::Load();
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.show();
    other.activateWindow();
    // Processed twice, so that the other window's activation and the counter's reply to it are
    // both handled before the check.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), counter);
    // Once the run has unloaded it, the other window keeps the focus it is given.
    counter->Unload();
    other.activateWindow();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &other);
}
