// The designer window on a seeded standard form: what its canvas shows.
#include "DesignerWindowTesting.h"

#include "printform/PrnBoxGeometry.h"
#include "printform/window/PrnFormCanvas.h"
#include "printform/window/PrnFormMituHooks.h"
#include "printform/window/frmPrnForm.h"
#include "printform/mdlPrnFormRefresh.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <memory>

namespace {

struct SeedCase {
    const char *file;
    double widthMm, heightMm;
};

TEST_F(DesignerWindow, OpensEveryStandardFormAtZoom75WithEveryObjectAtItsRecord)
{
    const SeedCase cases[] = {
        {"B5見積表紙横税抜.qvp", 257, 182},
        {"B5明細横.qvp", 257, 182},
    };
    for (const SeedCase &c : cases) {
        SCOPED_TRACE(c.file);
        frmPrnForm &w = open(c.file);
        const PrnFormData &form = PrnFormSlots(1);
        EXPECT_EQ(form.Zoom, 75);
        const double tpp = w.twipsPerPixel();
        EXPECT_NEAR(w.picForm->width(), c.widthMm * 0.75 * TwipsPerMm / tpp, 1);
        EXPECT_NEAR(w.picForm->height(), c.heightMm * 0.75 * TwipsPerMm / tpp, 1);
        for (int i = 0; i < PrnMojiCount; ++i) {
            EXPECT_EQ(w.pic[size_t(i)].Visible, form.Moji[size_t(i)].UseFlg != 0) << i;
            if (w.pic[size_t(i)].Visible) {
                EXPECT_EQ(w.pic[size_t(i)].box, ObjectBox(form, i, 0.75f)) << i;
            }
        }
        for (int i = 0; i < PrnLineCount; ++i)
            EXPECT_EQ(w.pline[size_t(i)].Visible, form.Lines[size_t(i)].UseFlg != 0) << i;
        // Opening changes nothing the file holds: no question at closing.
        EXPECT_EQ(form.SaveFlg, -1);
        grabForReview(&w, QStringLiteral("frmPrnForm-") + QString::fromUtf8(c.file));
        window.reset();
        PrnFormSlots.reset(1);
    }
}

TEST_F(DesignerWindow, LoadDisablesTheEstimateWindowAndEnablesItAgain)
{
    std::vector<bool> calls;
    PrnFormMituHooks::EnableMain = [&](bool on) { calls.push_back(on); };
    open("B5見積表紙横税抜.qvp");
    PrnFormMituHooks::EnableMain = {};
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
}

// The object of the form in slot 1 whose text holds the company name.
size_t companyObject()
{
    const PrnFormData &form = PrnFormSlots(1);
    const auto company = std::find_if(form.Moji.begin(), form.Moji.end(), [](const PrnMoji &m) {
        return m.UseFlg != 0 && m.Moji.contains(QStringLiteral("{会社名}"));
    });
    EXPECT_NE(company, form.Moji.end()) << "the form shows the company name";
    return size_t(company - form.Moji.begin());
}

// The designer keeps its objects' expanded texts between redraws; new company settings show
// on the next redraw all the same, as they do after the settings dialog.
TEST_F(DesignerWindow, NewCompanySettingsShowOnTheNextRedraw)
{
    frmPrnForm &w = open("B5見積表紙横税抜.qvp");
    const PrnFormData &form = PrnFormSlots(1);
    const size_t i = companyObject();
    ASSERT_LT(i, form.Moji.size());
    Jisya.JisyaName = QStringLiteral("佐藤工務店");
    w.SetAllyouso();
    EXPECT_TRUE(form.Moji[i].DispMoji.contains(QStringLiteral("佐藤工務店"))) << form.Moji[i].DispMoji.toStdString();
    PrnFormHooks::ActivePrnFormSlot = [] { return 1; };
    Jisya.JisyaName = QStringLiteral("鈴木建設");
    ReSetPrnForm();
    EXPECT_TRUE(form.Moji[i].DispMoji.contains(QStringLiteral("鈴木建設"))) << form.Moji[i].DispMoji.toStdString();
    EXPECT_EQ(form.Moji[i].DispMoji, ChangePMoji(form.Moji[i].Moji, 0, 0).left(MojiChars));
}

// Reading the file expands the texts; settings changed before the designer opens show in it.
TEST_F(DesignerWindow, CompanySettingsChangedAfterTheFileWasReadShowWhenItsDesignerOpens)
{
    open("B5見積表紙横税抜.qvp", [] { Jisya.JisyaName = QStringLiteral("佐藤工務店"); });
    const PrnMoji &company = PrnFormSlots(1).Moji[companyObject()];
    EXPECT_TRUE(company.DispMoji.contains(QStringLiteral("佐藤工務店"))) << company.DispMoji.toStdString();
}

} // namespace
