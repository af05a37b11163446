// The paper dialog on the real widgets: what it opens on, the turning preview, and what OK,
// キャンセル, Esc and the close box leave in the print form.
#include "PrnDialogTesting.h"
#include "core/shared/MdlGenral.h"
#include "printform/window/PrnFormDialogs.h"
#include "printform/window/frmPaper.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// These helpers find the paper dialog's widgets by object name, so they rely on those names as the
// dialog sets them.
class FrmPaperTest : public PrnDialogTest {
protected:
    static QSize sheetTwips(frmPaper *dialog)
    {
        // The preview sheet is measured in pixels and scaled by 15, so a 40 by 30 pixel sheet
        // reads as 600 by 450, the landscape A4 preview.
        const QFrame *sheet = dialog->findChild<QFrame *>(QStringLiteral("shpYousi"));
        return {sheet->width() * 15, sheet->height() * 15};
    }
    static QComboBox *sizeList(frmPaper *dialog) { return dialog->findChild<QComboBox *>(QStringLiteral("cboSize")); }
    static QRadioButton *option(frmPaper *dialog, const char *name)
    {
        return dialog->findChild<QRadioButton *>(QString::fromLatin1(name));
    }
    static void click(frmPaper *dialog, const char *name)
    {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton);
    }
};

TEST_F(FrmPaperTest, OpensOnTheFormAndTurnsThePreviewAtOnce)
{
    // The lambda acts on the dialog while it is open, and each case closes it at the end.
    drive<frmPaper>(ShowFrmPaper, [&](frmPaper *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("用紙設定"));
        QStringList entries;
        for (int i = 0; i < sizeList(dialog)->count(); ++i)
            entries << sizeList(dialog)->itemText(i);
        EXPECT_EQ(entries, (QStringList{"A3", "A4", "B4", "B5"}));
        EXPECT_EQ(sizeList(dialog)->currentText(), QStringLiteral("A4"));
        EXPECT_TRUE(option(dialog, "optYoko")->isChecked());
        EXPECT_EQ(sheetTwips(dialog), QSize(600, 450));
        grabForReview(dialog, QStringLiteral("frmPaper"));

        // Choosing portrait turns the preview at once by swapping the sheet's sides, while
        // Orientation stays 1 until OK.
        clickOption(option(dialog, "optTate"));
        EXPECT_EQ(sheetTwips(dialog), QSize(450, 600));
        EXPECT_EQ(form().Orientation, 1) << "nothing is stored before OK";
        grabForReview(dialog, QStringLiteral("frmPaper-portrait"));
        click(dialog, "cmdNo");
    });
}

TEST_F(FrmPaperTest, OkStoresTheChoiceLaysOutTheCanvasAndMarksTheForm)
{
    drive<frmPaper>(ShowFrmPaper, [&](frmPaper *dialog) {
        sizeList(dialog)->setFocus();
        // Up from A4 selects A3, the entry above it in the list.
        QTest::keyClick(sizeList(dialog), Qt::Key_Up);
        clickOption(option(dialog, "optTate"));
        click(dialog, "comOk");
    });
    EXPECT_EQ(form().PaperSize, QStringLiteral("A3"));
    EXPECT_EQ(form().Orientation, 0);
    // A SaveFlg of 0 marks the form as changed.
    EXPECT_EQ(form().SaveFlg, 0);
    // OK asks for exactly one canvas relayout, recorded as "SetFormSize 1".
    EXPECT_EQ(calls, QStringList{QStringLiteral("SetFormSize 1")});
    // Reading the saved file back confirms that the choice reached the file as well as the
    // in-memory form.
    const PrnFormData saved = savedAndReadBack();
    EXPECT_EQ(saved.PaperSize, QStringLiteral("A3"));
    EXPECT_EQ(saved.Orientation, 0);
}

TEST_F(FrmPaperTest, OkMarksTheFormChangedAlsoWithNothingDifferent)
{
    // OK with nothing changed still marks the form changed.
    drive<frmPaper>(ShowFrmPaper, [&](frmPaper *dialog) { click(dialog, "comOk"); });
    EXPECT_EQ(form().PaperSize, QStringLiteral("A4"));
    EXPECT_EQ(form().Orientation, 1);
    EXPECT_EQ(form().SaveFlg, 0);
}

TEST_F(FrmPaperTest, AnUnknownStoredSizeOpensOnA4AndKeepsAPaper)
{
    // A size the list does not hold opens on A4, and OK then stores A4 in its place.
    form().PaperSize = QStringLiteral("Lette");
    drive<frmPaper>(ShowFrmPaper, [&](frmPaper *dialog) {
        EXPECT_EQ(sizeList(dialog)->currentText(), QStringLiteral("A4"));
        click(dialog, "comOk");
    });
    EXPECT_EQ(savedAndReadBack().PaperSize, QStringLiteral("A4"));
}

TEST_F(FrmPaperTest, CancelEscAndTheCloseBoxChangeNothing)
{
    const std::function<void(frmPaper *)> ways[] = {
        [](frmPaper *dialog) { click(dialog, "cmdNo"); },
        [](frmPaper *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); },
        [](frmPaper *dialog) { dialog->close(); },
    };
    for (const auto &leave : ways) {
        // This is captured for each way, after the previous way has run.
        const PrnFormData before = form();
        drive<frmPaper>(ShowFrmPaper, [&](frmPaper *dialog) {
            // Both size and orientation are changed, so leaving has something to discard.
            QTest::keyClick(sizeList(dialog), Qt::Key_Down);
            clickOption(option(dialog, "optTate"));
            leave(dialog);
            EXPECT_FALSE(dialog->isVisible());
        });
        EXPECT_EQ(form(), before);
    }
    // No way of leaving requested a relayout.
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(FrmPaperTest, NoActiveDesignerOpensNothing)
{
    // Slot 0 means no designer is active, and ShowFrmPaper then shows no dialog.
    PrnFormHooks::ActivePrnFormSlot = [] { return 0; };
    ShowFrmPaper();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
