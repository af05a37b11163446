// After the file commands the keyboard is the estimate grid's again, so that the user types on
// where the command was given, whatever the command did with the focus meanwhile.
#include "MituFileFixture.h"

#include "estimate/documents/mdlMituFile.h"
#include "estimate/window/MituHyousiPage.h"

#include <QTest>

namespace {

class FileCommandFocus : public EstimateFiles {
protected:
    // The focus is in the active estimate's grid.
    static bool inGrid(frmMitu *window)
    {
        frmDoc *doc = window->activeDoc();
        QWidget *focus = QApplication::focusWidget();
        return doc && focus && (focus == doc->tdbgrdMitu || doc->tdbgrdMitu->isAncestorOf(focus));
    }
    // The dialog chooses `relative` (under MituPath); an empty name cancels it.
    void dialogAnswers(const QString &relative)
    {
        setCommonDialogHook([relative](const CommonDialogRequest &) {
            return relative.isEmpty() ? CommonDialogReply::cancel() : CommonDialogReply::choose(MituPath + relative);
        });
    }
};

TEST_F(FileCommandFocus, EachFileCommandGivesTheFocusBackToTheEstimateGrid)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    frmDoc *first = documents(window).first();
    fillCover(first->slot());
    // An estimate on disk for 開く to find.
    ASSERT_TRUE(SaveMituFile(MituPath + QStringLiteral("other.qvk"), first->slot()));

    const struct {
        const char *item;
        const char *chosen;   // in the file dialog; "" cancels it
    } cases[] = {
        {"mnuFileSaveAs", "saved.qvk"},
        {"mnuFileSave", ""},
        {"mnuFileAll", ""},
        {"mnuFileNewMitu", ""},
        {"mnuFileOpen", ""},
        {"mnuFileOpen", "other.qvk"},
        {"mnuFileOpenRook", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.chosen);
        MituSlots(window->activeDoc()->slot()).SaveFlg = 0;
        fillCover(window->activeDoc()->slot());
        dialogAnswers(QString::fromUtf8(c.chosen));
        window->tdbgrdBuzai->setFocus();
        ASSERT_FALSE(inGrid(window));

        window->menuItem(QString::fromLatin1(c.item))->trigger();
        QCoreApplication::processEvents();

        EXPECT_TRUE(inGrid(window)) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
    }
    EXPECT_EQ(documents(window).size(), 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// On the cover the focus stays where the user left it.
TEST_F(FileCommandFocus, OnTheCoverTheFocusStaysInTheCover)
{
    frmMitu *window = openFromMenu();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    frmDoc *doc = documents(window).first();
    fillCover(doc->slot());
    dialogAnswers(QStringLiteral("cover.qvk"));
    clickTab(doc, 0);
    QWidget *field = QApplication::focusWidget();
    ASSERT_TRUE(field && doc->hyousi->isAncestorOf(field));

    window->menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();
    QCoreApplication::processEvents();

    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(MituSlots(doc->slot()).FilePath, MituPath + QStringLiteral("cover.qvk"));
}

} // namespace
