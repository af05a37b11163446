/*
 * Checks VersionCaption and the about box frmAbout. VersionCaption turns a dotted version string,
 * or three numbers, into a caption with plain decimals: leading zeros dropped and a missing third
 * part written as 0. The box shows the caption for the program's own version, bold at 14.25
 * points, cannot be minimized or maximized, and closes accepted on OK or on Esc.
 */
#include "ShellTestSupport.h"

#include "core/window/frmAbout.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(VersionBox, CaptionWritesPlainDecimals)
{
    const struct {
        QString version;
        const char *caption;
    } cases[] = {
        {"1.0.0", "ﾊﾞｰｼﾞｮﾝ 1.0.0"},
        {"2.10.305", "ﾊﾞｰｼﾞｮﾝ 2.10.305"},
        {"01.02.0003", "ﾊﾞｰｼﾞｮﾝ 1.2.3"},  // no leading zeros
        {"3.1", "ﾊﾞｰｼﾞｮﾝ 3.1.0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VersionCaption(c.version), QString::fromUtf8(c.caption)) << c.version.toStdString();
    EXPECT_EQ(VersionCaption(4, 5, 60), QStringLiteral("ﾊﾞｰｼﾞｮﾝ 4.5.60"));
}

TEST(VersionBox, ShowsTheProgramsVersionAndCloses)
{
    frmAbout box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("見積工房かなめまるのﾊﾞｰｼﾞｮﾝ情報"));
    EXPECT_EQ(box.lblVersion->text(), VersionCaption(QStringLiteral(TAMARO_VERSION)));
    EXPECT_TRUE(box.lblVersion->font().bold());
    EXPECT_DOUBLE_EQ(box.lblVersion->font().pointSizeF(), 14.25);
    EXPECT_EQ(box.Label1->text(), QStringLiteral("For 32-bit Windows Model"));
    EXPECT_FALSE(box.lblDisclaimer->text().isEmpty());
    EXPECT_FALSE(box.imgTamaro->pixmap().isNull());
    EXPECT_FALSE(box.imgTitle->pixmap().isNull());
    EXPECT_EQ(box.cmdOK->text(), "OK");
    EXPECT_TRUE(box.cmdOK->isDefault());
    EXPECT_EQ(box.size(), QSize(416, 265));
    EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Shown before the grab and the OK click, so that the close can be seen through visibility.
    box.show();
    grabForReview(&box, "frmAbout");
    box.cmdOK->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);

    frmAbout escaped;
    escaped.show();
    QTest::keyClick(&escaped, Qt::Key_Escape); // OK is the cancel button too
    EXPECT_FALSE(escaped.isVisible());
}
