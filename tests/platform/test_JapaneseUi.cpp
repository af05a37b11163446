// The standard parts of the windows read Japanese, as on the users' desktops.
#include "platform/CommonDialog.h"
#include "platform/MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The shown text of a button: its mnemonic marker and the "(&Y)" hint dropped.
QString shownText(const QAbstractButton *button)
{
    QString text = button->text();
    // Removes a parenthesised hint such as "(&Y)" as a whole before the bare '&' is stripped; in
    // the other order the hint would leave "(Y)" behind.
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QLatin1Char('&'));
    return text;
}

// Runs `inspect` on the first modal window that opens, then closes it by `close`.
void whenModalOpens(std::function<void(QWidget *)> inspect)
{
    // Polls every 10 ms rather than firing once, so inspect waits however long the dialog takes to
    // appear. At the first modal widget the timer stops and deletes itself, so inspect runs only
    // once.
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, inspect] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            inspect(modal);
        }
    });
    poll->start();
}

} // namespace

TEST(JapaneseUi, SaveQuestionButtonsReadJapanese)
{
    QStringList texts;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton *b : box->buttons())
            texts << shownText(b);
        box->button(QMessageBox::Cancel)->click();
    });
    const int answer = MsgBox(QStringLiteral("見積1.qvkは 変更されています。保存しますか？"), Vb::YesNoCancel | Vb::Exclamation);
    EXPECT_EQ(answer, Vb::Cancel);
    // Both lists are sorted so the texts are compared without depending on the order in which the
    // buttons are laid out.
    texts.sort();
    QStringList want{QStringLiteral("はい"), QStringLiteral("いいえ"), QStringLiteral("キャンセル")};
    want.sort();
    EXPECT_EQ(texts, want);
}

TEST(JapaneseUi, RetryIgnoreAbortReadJapanese)
{
    QStringList texts;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton *b : box->buttons())
            texts << shownText(b);
        box->button(QMessageBox::Abort)->click();
    });
    EXPECT_EQ(MsgBox(QStringLiteral("内部エラー"), Vb::AbortRetryIgnore | Vb::Critical), Vb::Abort);
    // Any Latin letter would mean an untranslated label. The count check keeps an empty list from
    // passing without checking anything.
    for (const QString &text : texts)
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << text.toStdString();
    EXPECT_EQ(texts.size(), 3);
}

TEST(JapaneseUi, FileDialogReadsJapanese)
{
    // With the hook cleared, ShowSave opens a real file dialog that whenModalOpens can inspect.
    setCommonDialogHook({});
    QStringList labels;
    QString acceptText;
    whenModalOpens([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                labels << label->text();
        const auto *buttons = dialog->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        acceptText = shownText(buttons->button(QDialogButtonBox::Save));
        dialog->reject();
    });
    CommonDialog dialog;
    dialog.Filter = QStringLiteral("見積ファイル (*.qvk)|*.qvk");
    // Rejecting the dialog leaves no chosen path, so ShowSave returns an empty string.
    EXPECT_TRUE(dialog.ShowSave().isEmpty());
    EXPECT_EQ(acceptText, QStringLiteral("保存"));
    ASSERT_FALSE(labels.isEmpty());
    // Only runs of three or more Latin letters count as untranslated, so a stray letter or two in
    // a label is allowed.
    for (const QString &label : labels)
        EXPECT_FALSE(label.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")))) << label.toStdString();
}
