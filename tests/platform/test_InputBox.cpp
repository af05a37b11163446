/*
 * Tests InputBox, which shows a modal text dialog and returns what was typed. Each test queues its
 * handling with whileShown before the blocking call, so the handler runs from inside the dialog's
 * own event loop. Cancel returns an empty string rather than the proposed text. An installed hook
 * receives prompt, title and default text and answers without any dialog appearing.
 */
#include "platform/InputBox.h"

#include "TestSupport.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs `user` on the box while it is shown; `user` closes it.
void whileShown(const std::function<void(QInputDialog *)> &user)
{
    // A zero-delay timer fires only when an event loop next runs, and here that is the dialog's
    // own. So whileShown must be called before InputBox, and by then the active modal widget is
    // the box.
    QTimer::singleShot(0, qApp, [user] {
        auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        user(box);
    });
}

} // namespace

TEST(InputBox, ShowsPromptTitleAndProposedTextAndAnswersWhatIsTyped)
{
    whileShown([](QInputDialog *box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("文字入力"));
        EXPECT_EQ(box->labelText(), QStringLiteral("表示する文字列または文字式を入力してください。"));
        auto *field = box->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QStringLiteral("御見積書"));
        grabForReview(box, QStringLiteral("InputBox"));
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("abc"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_EQ(InputBox(QStringLiteral("表示する文字列または文字式を入力してください。"), QStringLiteral("文字入力"),
                       QStringLiteral("御見積書")),
              QStringLiteral("abc"));
}

TEST(InputBox, CancelAnswersEmpty)
{
    whileShown([](QInputDialog *box) { box->reject(); });
    EXPECT_EQ(InputBox(QStringLiteral("p"), QStringLiteral("t"), QStringLiteral("kept")), QString());
}

TEST(InputBox, HookAnswersInsteadOfTheBox)
{
    InputBoxCall seen;
    setInputBoxHook([&](const InputBoxCall &call) {
        seen = call;
        return QStringLiteral("answer");
    });
    EXPECT_EQ(InputBox(QStringLiteral("p"), QStringLiteral("t"), QStringLiteral("d")), QStringLiteral("answer"));
    setInputBoxHook({});
    EXPECT_EQ(seen.prompt, QStringLiteral("p"));
    EXPECT_EQ(seen.title, QStringLiteral("t"));
    EXPECT_EQ(seen.defaultText, QStringLiteral("d"));
}
