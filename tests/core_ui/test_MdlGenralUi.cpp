/*
 * Checks how AddToolButton turns one description into a toolbar entry, and how its return value
 * reports that the row has grown past a width limit in twips. An entry can be a button with an
 * icon from the image list, a separator, a fixed-width gap or a checkable button. Widths are
 * compared at 15 twips per pixel, the figure for 96 dots per inch. SetImeOpen is checked for
 * switching both the input-method attribute and the imeOpen property, and for accepting a null
 * widget.
 */
#include "core/window/MdlGenralUi.h"

#include <QAction>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// A plain filled picture gives the open key a non-null icon to look up.
QIcon squareIcon()
{
    QPixmap p(16, 16);
    p.fill(Qt::blue);
    return QIcon(p);
}
}

TEST(AddToolButton, AddsEachKindOfButton)
{
    QToolBar bar;
    const ImageList images{{"open", squareIcon()}};
    // The limit is so large that no entry reports the row as full, so each call below returns
    // false.
    const double wide = 1e9;
    EXPECT_FALSE(AddToolButton(images, &bar, "Open", "open", "開く", "ファイルを開く", TbrStyle::Default, wide));
    // An empty image key and caption make a separator. The image key - makes a gap whose width in
    // twips is given as the caption. Check style with no image key makes a checkable button
    // without an icon.
    EXPECT_FALSE(AddToolButton(images, &bar, "Sep", "", "", "", TbrStyle::Default, wide));
    EXPECT_FALSE(AddToolButton(images, &bar, "Gap", "-", "600", "すき間", TbrStyle::Default, wide));
    EXPECT_FALSE(AddToolButton(images, &bar, "Calc", "", "計算", "再計算", TbrStyle::Check, wide));

    const QList<QAction *> actions = bar.actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->objectName(), "Open");
    EXPECT_EQ(actions[0]->text(), "開く");
    EXPECT_FALSE(actions[0]->icon().isNull());
    EXPECT_EQ(actions[0]->toolTip(), "ファイルを開く");
    EXPECT_EQ(actions[0]->statusTip(), "ファイルを開く");
    EXPECT_TRUE(actions[1]->isSeparator());
    // 600 / 15 = 40 pixels.
    EXPECT_EQ(bar.widgetForAction(actions[2])->width(), 40);  // 600 twips at 96 dpi
    EXPECT_EQ(actions[3]->objectName(), "Calc");
    EXPECT_TRUE(actions[3]->isCheckable());
    EXPECT_TRUE(actions[3]->icon().isNull());
}

TEST(AddToolButton, ReportsWhenTheRowOutgrowsTheLimit)
{
    QToolBar bar;
    const ImageList images;
    // A limit of a few buttons' width: the first buttons fit, later ones do not.
    const double limit = 3000;  // 200 pixels
    int firstTooWide = -1;
    // The loop stops at the first call that reports the row too wide. That call must be neither
    // the first nor later than the twentieth, so some buttons fit and not all of them.
    for (int i = 0; i < 20 && firstTooWide < 0; ++i)
        if (AddToolButton(images, &bar, QString("B%1").arg(i), "", "ボタン", "", TbrStyle::Default, limit))
            firstTooWide = i;
    EXPECT_GT(firstTooWide, 0);
    EXPECT_LT(firstTooWide, 20);
    // Once the row is over the limit, a further entry, even a separator, is still reported.
    EXPECT_TRUE(AddToolButton(images, &bar, "more", "", "", "", TbrStyle::Default, limit));
}

TEST(AddToolButton, CountsAPlaceholderAtItsWidthAndTheRowAsItIsLaidOut)
{
    const ImageList images;
    {
        // A 2000-twip gap alone is wider than a 1000-twip row.
        QToolBar bar;
        EXPECT_TRUE(AddToolButton(images, &bar, "Gap", "-", "2000", "", TbrStyle::Default, 1000));
    }
    // While the builder says the row fits, the laid-out toolbar is no wider than the limit.
    QToolBar bar;
    bar.setMovable(false);
    bar.show();
    const double limit = 6000;  // 400 pixels
    bool full = false;
    for (int i = 0; i < 20 && !full; ++i) {
        full = AddToolButton(images, &bar, QString("B%1").arg(i), "", "ボタン", "", TbrStyle::Default, limit);
        if (i == 2)
            full = full || AddToolButton(images, &bar, "Gap", "-", "1000", "", TbrStyle::Default, limit);
        if (!full) {
            // The sizeHint width in pixels times 15 gives twips at 96 dots per inch, so the
            // builder's running width is checked against the real layout.
            EXPECT_LE(bar.sizeHint().width() * 15, limit) << i;
        }
    }
    EXPECT_TRUE(full);
}

TEST(SetImeOpen, SwitchesTheInputMethodOfTheWindowAndIgnoresNone)
{
    QLineEdit field;
    SetImeOpen(&field, false);
    EXPECT_FALSE(field.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_FALSE(field.property("imeOpen").toBool());
    SetImeOpen(&field, true);
    EXPECT_TRUE(field.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(field.property("imeOpen").toBool());
    // A null widget is accepted; the test passes as long as the call returns.
    SetImeOpen(nullptr, true);
}
