/*
 * Tests print-form slots and the placeholder hook. NewPrnFormSlot hands out numbered untitled
 * forms and refuses a file already open under another spelling of its path. InstallPrnFormHooks
 * connects PMojiHooks::ActiveMitu to the active estimate slot. The fixture gives every test the
 * same fresh slot table.
 */
#include "DocumentsTesting.h"

#include "estimate/documents/mdlMituPrnForm.h"

#include "printform/mdlPrnForm.h"

namespace {

class MituPrnForm : public DocumentsTest {
protected:
    void SetUp() override
    {
        DocumentsTest::SetUp();
        // Resetting the table after the base setup makes the slot numbers in the untitled test
        // predictable.
        PrnFormSlots.reset(1);
    }
};

TEST_F(MituPrnForm, UntitledFormsAreNumberedByTheirSlot)
{
    for (int expected = 1; expected <= 2; ++expected) {
        QString name;
        // An empty folder means untitled. The name comes from the slot number, so slot 2 gives
        // "印刷書式2.qvp", with SaveFlg -1, no path, and A4 paper.
        ASSERT_EQ(NewPrnFormSlot(QString(), name), expected);
        EXPECT_EQ(name, QStringLiteral("印刷書式%1.qvp").arg(expected));
        EXPECT_EQ(PrnFormSlots(expected).SaveFlg, -1);
        EXPECT_TRUE(PrnFormSlots(expected).FilePath.isEmpty());
        EXPECT_EQ(PrnFormSlots(expected).PaperSize, QStringLiteral("A4"));
    }
}

TEST_F(MituPrnForm, OpenFormUnderAnotherSpellingIsRefused)
{
    const QString folder = testTempDir(QStringLiteral("documents-prn"));
    writeFile(folder + "f.qvp", "x");
    QString name = QStringLiteral("f.qvp");
    const int16_t slot = NewPrnFormSlot(folder, name);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(PrnFormSlots(slot).FilePath, folder + "f.qvp");
    QString again = QStringLiteral("f.qvp");
    // "folder/./f.qvp" names the same file, so the second open returns -1.
    EXPECT_EQ(NewPrnFormSlot(folder + "./", again), -1);
}

TEST_F(MituPrnForm, PlaceholdersReadTheActiveEstimate)
{
    InstallPrnFormHooks();
    // With ActiveMituNo 0 the hook returns a default-constructed PMojiMitu.
    EXPECT_EQ(PMojiHooks::ActiveMitu(), PMojiMitu{});   // no estimate open
    const int16_t slot = NewMitu();
    MituSlots(slot).Atena = FixedText(u"山田", MituWidth::Atena);
    MituSlots(slot).SumGoukei[0] = Currency(5000);
    ActiveMituNo = slot;
    const PMojiMitu values = PMojiHooks::ActiveMitu();
    EXPECT_EQ(values.Atena, MituSlots(slot).Atena);
    EXPECT_EQ(values.SumGoukei[0], Currency(5000));
    EXPECT_EQ(values.Nen, MituSlots(slot).Nen);
    // The globals and both hooks are reset, so later tests do not read this test's slot through
    // them.
    ActiveMituNo = 0;
    PMojiHooks::ActiveMitu = {};
    PrnFormHooks::NewPrnFormSlot = {};
}

} // namespace
