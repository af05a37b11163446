// A damaged material master handed to the program never becomes the master in use: after its
// refusal every save of the settings, the estimate window's material pane and the next start
// keep the master configured before.
#include "MituWindowFixture.h"

#include "core/window/frmJisya.h"
#include "masters/window/clsBuzai.h"
#include "masters/window/frmBuzai.h"
#include "masters/window/frmTankaExc.h"
#include "platform/SjisCodec.h"

#include "BuzaiMasterTesting.h"

#include <QFile>
#include <QLabel>
#include <QRandomGenerator>

namespace {

class MasterRefusedRoad : public MituWindowFixture {
protected:
    void SetUp() override
    {
        MituWindowFixture::SetUp();
        InstallFrmBuzaiOpeners();
        InstallFrmTankaExcOpeners();
        // The configured master: two 大科目.
        BuzaiDB = Database::Open(Kankyo.BuzaiPath);
        addBuzaiRow(1, 0, 1, "電気設備", "", QString());
        addBuzaiRow(2, 0, 1, "機械設備", "", QString());
        BuzaiDB.Close();
        SaveKankyo();
        good = Kankyo.BuzaiPath;
        answerBox = [](const MsgBoxCall &) { return int(Vb::OK); };
        options.instanceName = QStringLiteral("tamaro-road-test-%1").arg(QCoreApplication::applicationPid());
        options.twipsPerPixel = 15.0;
    }
    void TearDown() override
    {
        ReleaseInstanceLock();
        MituWindowFixture::TearDown();
    }

    // The master the settings file names.
    static QString configuredMaster()
    {
        QFile file(StandPath + KankyoFileName);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString key = QStringLiteral("部材マスタのファイル名称 = ");
        for (const QString &line : SjisCodec::decode(file.readAll()).split(QStringLiteral("\r\n")))
            if (line.startsWith(key))
                return line.mid(key.size());
        return {};
    }

    QString good;
    StartUpOptions options;
};

TEST_F(MasterRefusedRoad, ADamagedMasterOnTheCommandLineLeavesTheConfiguredMasterForEverySaveThePaneAndTheNextStart)
{
    const QString damaged = MituPath + QStringLiteral("random.barx");
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QRandomGenerator generator(20240601);
        QByteArray bytes(4096, '\0');
        for (char &b : bytes)
            b = char(generator.bounded(256));
        file.write(bytes);
    }
    ASSERT_TRUE(Main({damaged}, options));
    frmBuzai *window = frmBuzai::Loaded();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(boxes.size(), 1) << prompts().join(u'|').toStdString();
    EXPECT_FALSE(window->engine()->masterOpen());
    EXPECT_EQ(Kankyo.BuzaiPath, good);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // 部材印刷 needs a master: Ctrl+P opens nothing.
    QPointer<QWidget> printDialog;
    QTimer::singleShot(0, window, [&] {
        printDialog = QApplication::activeModalWidget();
        if (printDialog)
            printDialog->close();
    });
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(printDialog, nullptr);

    // A price-set switch saves the settings.
    bool priceSetShown = false;
    QTimer::singleShot(0, window, [&] {
        auto *dialog = qobject_cast<frmTankaExc *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        priceSetShown = true;
        QTest::mouseClick(dialog->cmdOk, Qt::LeftButton);
    });
    QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(priceSetShown);
    EXPECT_EQ(configuredMaster(), good);

    // 環境設定 OK saves them again.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier);
    frmJisya *settings = frmJisya::Loaded();
    ASSERT_NE(settings, nullptr);
    QTest::mouseClick(settings->comOk, Qt::LeftButton);
    EXPECT_EQ(frmJisya::Loaded(), nullptr);
    EXPECT_EQ(configuredMaster(), good);
    EXPECT_EQ(Kankyo.BuzaiPath, good);

    // Back at the start menu, 見積書作成: the pane shows and names the configured master.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(frmMenu::Loaded(), nullptr);
    QTest::mouseClick(frmMenu::Loaded()->cmdMitu, Qt::LeftButton);
    frmMitu *estimate = frmMitu::Loaded();
    ASSERT_NE(estimate, nullptr);
    EXPECT_EQ(paneNames(estimate), (QStringList{QStringLiteral("電気設備"), QStringLiteral("機械設備")}));
    EXPECT_TRUE(estimate->statusPanel(QStringLiteral("Memo"))->text().startsWith(QStringLiteral("部材マスタ  Buzai.barx")))
        << estimate->statusPanel(QStringLiteral("Memo"))->text().toStdString();
    EXPECT_EQ(configuredMaster(), good);
    EXPECT_EQ(boxes.size(), 1) << prompts().join(u'|').toStdString();

    // The next start opens it.
    closeEverything();
    ReleaseInstanceLock();
    ASSERT_TRUE(Main({}, options));
    ASSERT_NE(frmMenu::Loaded(), nullptr);
    QTest::mouseClick(frmMenu::Loaded()->cmdBuzai, Qt::LeftButton);
    window = frmBuzai::Loaded();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->engine()->masterOpen());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("部材マスタ　-") + good);
    EXPECT_EQ(window->engine()->RecCount(), 2);
    EXPECT_EQ(boxes.size(), 1) << prompts().join(u'|').toStdString();
}

} // namespace
