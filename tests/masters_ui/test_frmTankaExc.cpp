/*
 * Drives the price-set dialog through real mouse clicks, key strokes and committed input-method
 * text, then checks the grid, the global settings and the settings file that OK writes. The
 * fixture points the path settings at a temporary folder named after the running test, loads the
 * settings, and fails the test on any message box. open() fills the current set and ten names,
 * saves them, and only then builds, shows and focuses the dialog. The helpers read back the grid's
 * marks, the dialog's input-method flag and the decoded lines of the settings file. TearDown
 * destroys the dialog before it clears the hooks.
 */
#include "masters/window/frmTankaExc.h"

#include "core/window/WindowOpeners.h"
#include "core/mdlKankyo.h"
#include "core/shared/Folders.h"
#include "core/shared/PathSetting.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/SjisCodec.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Expected lines of the settings file; for example, NameLine.arg(2).arg("特価") is the line that
// stores the name of set 2.
const QString CurrentSetLine = QStringLiteral("選択中の単価番号 = %1");
const QString NameLine = QStringLiteral("単価の名称<%1> = %2");

// A price-set dialog over the settings of the test's own program folder, shown and active.
class PriceSetDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // One folder per test, so a settings file left by one test never shows in another.
        ReadPathSetting(testTempDir(name));
        QDir().mkpath(StandPath);
        LoadKankyo();
        // A message records a failure but still answers OK, so the dialog goes on and later checks
        // still run.
        setMsgBoxHook([](const MsgBoxCall &call) {
            ADD_FAILURE() << "unexpected message: " << call.prompt.toStdString();
            return Vb::OK;
        });
    }
    void TearDown() override
    {
        // The dialog goes first, so anything it does while being destroyed still meets the failing
        // hook.
        dialog.reset();
        setMsgBoxHook({});
        WindowOpenerHooks::ShowFrmTankaExc = nullptr;
    }

    // Opens the dialog on these settings, written to the settings file first.
    void open(const QString &current)
    {
        // Index 0 holds the current set as text; indices 1 to 10 hold the names, here "単価 1" to
        // "単価 10" with half-width digits.
        Kankyo.TankaSet[0] = current;
        for (int n = 1; n <= 10; ++n)
            Kankyo.TankaSet[size_t(n)] = QStringLiteral("単価 %1").arg(n);
        // Saved before the dialog exists, so the cancel test can compare the file byte for byte
        // against this state.
        SaveKankyo();
        dialog = std::make_unique<frmTankaExc>();
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        // key() and type() send to the focus widget, so the grid must hold focus from the start.
        dialog->tdbgrdTanka->setFocus();
    }

    DbGrid *grid() const { return dialog->tdbgrdTanka; }
    void click(int row, int field)
    {
        // Clicks land at the cell's centre in the viewport of the first split view.
        QTableView *view = grid()->splitView(0);
        const QPoint at = view->visualRect(view->model()->index(row, field)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    static void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    // Japanese as the input method commits it, plain letters as key strokes.
    static void type(const QString &text)
    {
        // For example, "A社 特別" becomes a key click for 'A', a commit for '社', a key click for the
        // blank, then commits for '特' and '別'.
        for (QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(QApplication::focusWidget(), &commit);
            }
        }
    }
    // The rows whose mark the grid shows set.
    std::vector<int> markedRows() const
    {
        std::vector<int> marked;
        // Rows come back in ascending order; the list is empty when no row is marked, as with a
        // current set of "12".
        for (int r = 0; r < grid()->rowCount(); ++r)
            if (grid()->cellValue(r, TankaField::Mark).toBool())
                marked.push_back(r);
        return marked;
    }
    bool imeOpen() const { return dialog->property("imeOpen").toBool(); }
    static QByteArray settingsFile()
    {
        QFile file(StandPath + KankyoFileName);
        // A file that cannot be opened reads as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file is Shift JIS text with CRLF line ends.
    static QStringList settingsLines() { return SjisCodec::decode(settingsFile()).split(QStringLiteral("\r\n")); }

    std::unique_ptr<frmTankaExc> dialog;
};

TEST_F(PriceSetDialog, ShowsTheTenSetsWithOneMarkOnTheCurrentSet)
{
    open(QStringLiteral("3"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("単価切り替え"));
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::Tool)) << "a tool window stays out of the task bar";
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(grid()->rowCount(), 10);
    EXPECT_EQ(grid()->column(1).caption(), QStringLiteral("項目"));
    EXPECT_EQ(grid()->column(2).caption(), QStringLiteral("表示"));
    EXPECT_EQ(grid()->column(3).caption(), QStringLiteral("名　　　称"));
    // Labels show the set number in full-width digits, while the names keep what open() stored.
    EXPECT_EQ(grid()->cellValue(0, TankaField::Label), FieldValue(QStringLiteral("単価 １")));
    EXPECT_EQ(grid()->cellValue(9, TankaField::Label), FieldValue(QStringLiteral("単価 １０")));
    EXPECT_EQ(grid()->cellValue(9, TankaField::Number).toInt(), 10);
    EXPECT_EQ(grid()->cellValue(4, TankaField::Name), FieldValue(QStringLiteral("単価 5")));
    EXPECT_EQ(markedRows(), std::vector<int>{3});
    // The cursor starts on the name of the first row.
    EXPECT_EQ(grid()->bookmark(), 0);
    EXPECT_EQ(grid()->col(), TankaField::Name);
    EXPECT_EQ(grid()->marqueeStyle(), DbGridMarquee::FloatingEditor);
    EXPECT_TRUE(dialog->cmdOk->isDefault());
    EXPECT_EQ(dialog->cmdNo->text(), QStringLiteral("キャンセル"));
    grabForReview(dialog.get(), QStringLiteral("frmTankaExc"));
}

TEST_F(PriceSetDialog, TheCurrentSetTextDecidesTheMark)
{
    const struct {
        const char *current;
        std::vector<int> marked;
        const char *stored;   // the current set that OK writes
    } cases[] = {{"", {0}, "0"}, {"x", {0}, "0"}, {"9", {9}, "9"}, {"12", {}, "12"}};
    for (const auto &c : cases) {
        open(QString::fromUtf8(c.current));
        EXPECT_EQ(markedRows(), c.marked) << c.current;
        // The first click makes the cell current.
        click(1, TankaField::Name);
        click(1, TankaField::Name);   // the current cell: the editor opens
        type(QStringLiteral("特価"));
        QTest::mouseClick(dialog->cmdOk, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(Kankyo.TankaSet[0], QString::fromUtf8(c.stored)) << c.current;
        const QStringList lines = settingsLines();
        EXPECT_TRUE(lines.contains(CurrentSetLine.arg(QString::fromUtf8(c.stored)))) << c.current;
        // Row 1 is set 2, so its name is written with the number 2.
        EXPECT_TRUE(lines.contains(NameLine.arg(2).arg(QStringLiteral("特価")))) << c.current;
    }
}

TEST_F(PriceSetDialog, AClickOnAnotherSetsMarkMovesItThere)
{
    open(QStringLiteral("3"));
    click(3, TankaField::Mark);
    EXPECT_EQ(markedRows(), std::vector<int>{3}) << "the marked set's mark stays";
    // The input method is closed on the mark column and opened on the name column.
    EXPECT_FALSE(imeOpen());
    click(5, TankaField::Name);
    EXPECT_TRUE(imeOpen()) << "names are typed in Japanese";
    EXPECT_EQ(markedRows(), std::vector<int>{3});
    click(6, TankaField::Mark);
    EXPECT_EQ(markedRows(), std::vector<int>{6});
    EXPECT_FALSE(imeOpen());
    // A click on the label column leaves the mark where it is.
    click(0, TankaField::Label);
    EXPECT_EQ(markedRows(), std::vector<int>{6});

    QTest::mouseClick(dialog->cmdOk, Qt::LeftButton);
    EXPECT_EQ(Kankyo.TankaSet[0], QStringLiteral("6"));
    EXPECT_TRUE(settingsLines().contains(CurrentSetLine.arg(6)));
}

TEST_F(PriceSetDialog, TheKeyboardOntoTheMarkColumnMovesNoMark)
{
    open(QStringLiteral("2"));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    // Three rows down from row 0, then one column left from the name column, reaches the mark
    // column of row 3.
    key(Qt::Key_Left);
    EXPECT_EQ(grid()->bookmark(), 3);
    EXPECT_EQ(grid()->col(), TankaField::Mark);
    EXPECT_EQ(markedRows(), std::vector<int>{2});

    // A click on the current cell moves no cursor; the keys after it still choose nothing.
    key(Qt::Key_Right);
    click(3, TankaField::Name);
    EXPECT_TRUE(grid()->editActive());
    // With the editor open, Escape ends the edit and leaves the dialog open.
    key(Qt::Key_Escape);
    EXPECT_FALSE(grid()->editActive());
    key(Qt::Key_Left);
    EXPECT_EQ(grid()->col(), TankaField::Mark);
    EXPECT_EQ(markedRows(), std::vector<int>{2});
}

TEST_F(PriceSetDialog, NamesAreStoredAsTypedEmptyOnesToo)
{
    open(QStringLiteral("0"));
    key(Qt::Key_Backspace);   // edits the first name from empty
    key(Qt::Key_Down);
    type(QStringLiteral("A社 特別"));
    key(Qt::Key_Down);
    type(QStringLiteral("見積用"));   // OK without leaving the cell
    QTest::mouseClick(dialog->cmdOk, Qt::LeftButton);

    const QStringList lines = settingsLines();
    // An empty name is written with nothing after the equals sign.
    EXPECT_TRUE(lines.contains(NameLine.arg(1).arg(QString())));
    EXPECT_TRUE(lines.contains(NameLine.arg(2).arg(QStringLiteral("A社 特別"))));
    EXPECT_TRUE(lines.contains(NameLine.arg(3).arg(QStringLiteral("見積用"))));
    EXPECT_TRUE(lines.contains(NameLine.arg(4).arg(QStringLiteral("単価 4"))));
    EXPECT_TRUE(lines.contains(CurrentSetLine.arg(0)));
    // Reloading from the file proves that the stored lines read back as typed.
    LoadKankyo();
    EXPECT_EQ(Kankyo.TankaSet[1], QString());
    EXPECT_EQ(Kankyo.TankaSet[3], QStringLiteral("見積用"));
}

TEST_F(PriceSetDialog, CancelAndEscLeaveTheSettingsFileUntouched)
{
    for (const bool byEsc : {false, true}) {
        open(QStringLiteral("1"));
        const QByteArray before = settingsFile();
        const std::array<QString, 11> kept = Kankyo.TankaSet;
        click(7, TankaField::Mark);
        click(7, TankaField::Name);
        type(QStringLiteral("xyz"));
        // Leaving the edited cell first means the following Escape reaches the dialog rather than
        // the editor.
        key(Qt::Key_Up);
        ASSERT_EQ(markedRows(), std::vector<int>{7});
        if (byEsc)
            key(Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->cmdNo, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible()) << byEsc;
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        // Compared byte for byte: neither the mark nor the edited name was written.
        EXPECT_EQ(settingsFile(), before) << byEsc;
        EXPECT_EQ(Kankyo.TankaSet, kept) << byEsc;
    }
}

TEST_F(PriceSetDialog, TheOpenerShowsItModallyCentredAndWaits)
{
    InstallFrmTankaExcOpeners();
    Kankyo.TankaSet[0] = QStringLiteral("0");
    Kankyo.TankaSet[4] = QStringLiteral("特価");
    bool seen = false;
    // A zero-delay timer runs only once the event loop turns again; the checks then see the dialog
    // while ShowFrmTankaExc is still waiting for it to close.
    QTimer::singleShot(0, [&] {
        auto *shown = qobject_cast<frmTankaExc *>(QApplication::activeModalWidget());
        // If this fails, seen stays false and the check after the opener returns fails too.
        ASSERT_NE(shown, nullptr);
        seen = true;
        EXPECT_TRUE(shown->isModal());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // A Manhattan distance of up to 4 pixels between the centres is allowed for rounding.
        EXPECT_LE((shown->geometry().center() - screen.center()).manhattanLength(), 4) << "centred to the pixel's rounding";
        QTableView *view = shown->tdbgrdTanka->splitView(0);
        const QPoint mark = view->visualRect(view->model()->index(3, TankaField::Mark)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, mark);
        QTest::mouseClick(shown->cmdOk, Qt::LeftButton);
    });
    // Returns only after the timer's click on OK has closed the dialog.
    ShowFrmTankaExc();
    EXPECT_TRUE(seen);
    const QStringList lines = settingsLines();
    EXPECT_TRUE(lines.contains(CurrentSetLine.arg(3)));
    // Set 4's name was changed only in memory and never saved, yet OK writes it to the file.
    EXPECT_TRUE(lines.contains(NameLine.arg(4).arg(QStringLiteral("特価"))));
}

} // namespace
