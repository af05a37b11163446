/*
 * Checks that clsClip calls the refresh callback it was given, with true, when an attached line
 * edit or editable combo box gets focus, a key release or a mouse release, or when the combo box
 * reports a choice from its list, and that it stops once detached. A Refreshes record counts the
 * calls and notes, at each one, whether the watched field had selected text, which shows that the
 * refresh runs after a mouse selection is made.
 */
#include "core/window/clsClip.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
void sendFocusIn(QWidget *widget)
{
    // Sent straight to the widget, so the field needs no shown or active window to get the event.
    QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(widget, &event);
}

// Counts the command refreshes and notes whether the field had a selection at each.
struct Refreshes {
    int count = 0;
    bool lastOnFlg = false;
    bool sawSelection = false;
    QLineEdit *watch = nullptr;
    clsClip::CommandRefresh hook()
    {
        // The lambda holds this Refreshes by pointer, so the record must outlive the clsClip that
        // keeps the callback; each test declares it first so that it is destroyed last.
        return [this](bool onFlg) {
            ++count;
            lastOnFlg = onFlg;
            // With no watched field this stays false.
            sawSelection = watch && watch->hasSelectedText();
        };
    }
};
}

TEST(CoverField, TextBoxEventsRefreshTheCommands)
{
    Refreshes refreshes;
    QLineEdit field;
    field.setText(QStringLiteral("東京都千代田区"));
    field.resize(200, 24);
    refreshes.watch = &field;
    clsClip clip(refreshes.hook());
    clip.SetTextClip(&field);

    const struct {
        const char *what;
        std::function<void()> act;
    } events[] = {
        {"focus", [&] { sendFocusIn(&field); }},
        {"key release", [&] { QTest::keyRelease(&field, Qt::Key_Right); }},
        {"mouse release", [&] { QTest::mouseRelease(&field, Qt::LeftButton); }},
    };
    // Each event must add exactly one refresh, so the count is expected to read 1, 2 and 3 in
    // turn.
    int expected = 0;
    for (const auto &e : events) {
        e.act();
        EXPECT_EQ(refreshes.count, ++expected) << e.what;
        EXPECT_TRUE(refreshes.lastOnFlg) << e.what;
    }
    // The press alone refreshes nothing.
    QTest::mousePress(&field, Qt::LeftButton);
    EXPECT_EQ(refreshes.count, expected);
    // Once detached, focus on the field no longer refreshes anything.
    clip.UnSetTextClip();
    sendFocusIn(&field);
    EXPECT_EQ(refreshes.count, expected);
}

TEST(CoverField, SelectionMadeWithTheMouseIsSeenByTheRefresh)
{
    Refreshes refreshes;
    QLineEdit field;
    field.setText(QStringLiteral("株式会社かなめ建設"));
    field.resize(240, 24);
    // Shown so that the double click at (20, 12) lands on the laid-out text.
    field.show();
    refreshes.watch = &field;
    clsClip clip(refreshes.hook());
    clip.SetTextClip(&field);
    QTest::mouseDClick(&field, Qt::LeftButton, {}, QPoint(20, 12)); // selects a word
    QTest::mouseRelease(&field, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_TRUE(field.hasSelectedText());
    EXPECT_TRUE(refreshes.sawSelection);
}

TEST(CoverField, ComboBoxEventsRefreshTheCommands)
{
    Refreshes refreshes;
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({QStringLiteral("御中"), QStringLiteral("様")});
    clsClip clip(refreshes.hook());
    clip.SetCboClip(&combo);
    sendFocusIn(&combo);
    EXPECT_EQ(refreshes.count, 1);
    QTest::keyRelease(&combo, Qt::Key_A);
    EXPECT_EQ(refreshes.count, 2);
    // Emitting activated stands in for picking from the list without opening its popup.
    Q_EMIT combo.activated(1); // a choice from the list
    EXPECT_EQ(refreshes.count, 3);
    clip.UnSetCboClip();
    Q_EMIT combo.activated(0);
    sendFocusIn(&combo);
    EXPECT_EQ(refreshes.count, 3);
}
