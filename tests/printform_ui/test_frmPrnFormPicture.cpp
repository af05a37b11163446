// A picture whose file is gone: the designer says so once per window, whatever the zoom does
// afterwards, keeps the object where it is and writes it into the next saved file.
#include "DesignerWindowTesting.h"

#include "printform/mdlPrnFormFile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

using MissingPicture = DesignerWindow;

// The form's objects are written one after another: find the picture by its text.
int pictureOf(const PrnFormData &form)
{
    for (int i = 0; i < PrnMojiCount; ++i)
        if (form.Moji[size_t(i)].Moji == QStringLiteral("{Bmp4}"))
            return i;
    return -1;
}

TEST_F(MissingPicture, IsReportedOncePerWindowAndKeptInTheFile)
{
    const QString gone = PrnPath + QStringLiteral("消えた絵.bmp");
    PrnFormData written = newForm();
    PrnMoji &picture = written.Moji[2];
    picture.UseFlg = -1;
    picture.Moji = QStringLiteral("{Bmp4}");
    picture.DispMoji = gone;
    picture.Left = 1200;
    picture.Top = 900;
    picture.Width = 2000;
    picture.Height = 1500;
    const QString formPath = PrnPath + QStringLiteral("絵.qvp");
    PrnFormSlots(1) = written;
    ASSERT_TRUE(SavePrnForm(formPath, 1));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        window.reset();
        boxes.clear();
        PrnFormSlots.reset(1);
        PrnFormData &form = PrnFormSlots(1);
        ClearPrnFormHead(form);
        ASSERT_EQ(LoadPrnForm(formPath, form), 0);
        form.FreeFlg = 0;
        form.SaveFlg = -1;
        window = std::make_unique<frmPrnForm>(int16_t(1));
        window->resize(1200, 800);
        window->Form_Load();
        window->show();
        auto *zoom = window->findChild<QComboBox *>(QStringLiteral("cboZoom"));
        ASSERT_NE(zoom, nullptr);
        for (const char *z : {"100", "50", "150"}) {
            zoom->setFocus();
            zoom->lineEdit()->selectAll();
            QTest::keyClicks(zoom->lineEdit(), QString::fromLatin1(z));
        }
        EXPECT_EQ(form.Zoom, 150);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, QStringLiteral("ビットマップのファイルが見つかりません。\r\rビットマップの表示は中止されます。\r"));
        EXPECT_EQ(boxes[0].buttons & Vb::Critical, Vb::Critical);
        // The object keeps its place and path.
        const int p = pictureOf(form);
        ASSERT_GE(p, 0);
        EXPECT_EQ(form.Moji[size_t(p)].UseFlg, -1);
        EXPECT_EQ(form.Moji[size_t(p)].DispMoji, gone);
        EXPECT_TRUE(window->pic[size_t(p)].Visible);
    }

    const QString savedPath = PrnPath + QStringLiteral("絵を保存.qvp");
    ASSERT_TRUE(SavePrnForm(savedPath, 1));
    window.reset();
    PrnFormData read;
    ASSERT_EQ(LoadPrnForm(savedPath, read), 0);
    const int p = pictureOf(read);
    ASSERT_GE(p, 0);
    EXPECT_EQ(read.Moji[size_t(p)].UseFlg, -1);
    EXPECT_EQ(read.Moji[size_t(p)].DispMoji, gone);
    EXPECT_EQ(read.Moji[size_t(p)].Left, 1200);
    EXPECT_EQ(read.Moji[size_t(p)].Top, 900);
}

} // namespace
