/*
 * Opens the paper dialog for the active designer's slot and shows, for that slot's print form, the
 * stored paper size and orientation beside a small white sheet drawn in the chosen shape. The
 * constructor builds the controls, then Form_Load fills the size list, reads the slot's stored
 * size and orientation into the combo and radio buttons, and places the sheet. Clicking either
 * orientation button re-places the sheet. OK stores both choices into the slot's record, asks the
 * designer hook to lay out its canvas again, and closes the dialog only when neither step ended
 * the error flow.
 */
#include "printform/window/frmPaper.h"

#include "core/shared/ErrorMsg.h"
#include "platform/UiSupport.h"
#include "printform/window/PrnDesignerHooks.h"
#include "printform/PrnDialogRules.h"
#include "printform/window/PrnDialogSupport.h"
#include "printform/window/PrnFormDialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The sheet preview inside the orientation frame, in twips: left, top, width, height.
constexpr int LandscapeSheet[] = {400, 300, 600, 450};
constexpr int PortraitSheet[] = {470, 220, 450, 600};
// The places above count from a frame whose border runs through its caption; here the border
// runs below the caption, so the sheet and its letter sit this much lower to stay inside it.
constexpr int BelowCaption = 120;
} // namespace

void ShowFrmPaper()
{
    const int slot = ActiveDesignerSlot();
    // Slot 0 means there is no active designer, so no dialog opens.
    if (slot == 0)
        return;
    frmPaper dialog(slot);
    dialog.exec();
}

frmPaper::frmPaper(int slot, QWidget *parent) : QDialog(parent), m_slot(slot)
{
    setObjectName(QStringLiteral("frmPaper"));
    // The client size is in twips, like every PlaceTwips rectangle below.
    SetUpFixedDialog(this, QStringLiteral("用紙設定"), 3540, 2760);
    createControls();
    Form_Load();
    CentreOnScreen(this);
}

void frmPaper::createControls()
{
    auto *Frame1 = new QGroupBox(QStringLiteral("用紙"), this);
    PlaceTwips(Frame1, {120, 60, 3300, 660});
    auto *lblSize = new QLabel(QStringLiteral("サイズ"), Frame1);
    PlaceTwips(lblSize, {240, 300, 720, 300});
    cboSize = new QComboBox(Frame1);
    cboSize->setObjectName(QStringLiteral("cboSize"));
    cboSize->setFont(DialogFont(QStringLiteral("ＭＳ 明朝"), 9));
    PlaceTwips(cboSize, {1080, 270, 1320, 330});

    auto *Frame2 = new QGroupBox(QStringLiteral("印刷の向き"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    PlaceTwips(Frame2, {120, 840, 3300, 1260});
    shpYousi = new QFrame(Frame2);
    shpYousi->setObjectName(QStringLiteral("shpYousi"));
    shpYousi->setFrameShape(QFrame::Box);
    shpYousi->setAutoFillBackground(true);
    shpYousi->setStyleSheet(QStringLiteral("QFrame#shpYousi { background: white; border: 1px solid black; }"));
    Label1 = new QLabel(QStringLiteral("Ａ"), Frame2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setFont(DialogFont(QStringLiteral("ＭＳ Ｐゴシック"), 18));
    Label1->setAlignment(Qt::AlignCenter);
    // The letter's place does not depend on the orientation: only the sheet behind it changes
    // shape.
    PlaceTwips(Label1, {520, 350 + BelowCaption, 500, 480});
    optTate = new QRadioButton(QStringLiteral("縦"), Frame2);
    optTate->setObjectName(QStringLiteral("optTate"));
    PlaceTwips(optTate, {1680, 360, 1200, 300});
    optYoko = new QRadioButton(QStringLiteral("横"), Frame2);
    optYoko->setObjectName(QStringLiteral("optYoko"));
    PlaceTwips(optYoko, {1680, 720, 1200, 300});
    connect(optTate, &QRadioButton::clicked, this, &frmPaper::SetYousiShape);
    connect(optYoko, &QRadioButton::clicked, this, &frmPaper::SetYousiShape);

    auto *comOk = new QPushButton(QStringLiteral("OK"), this);
    comOk->setObjectName(QStringLiteral("comOk"));
    PlaceTwips(comOk, {1020, 2220, 1140, 360});
    auto *cmdNo = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdNo->setObjectName(QStringLiteral("cmdNo"));
    cmdNo->setShortcut(Qt::Key_Escape);
    PlaceTwips(cmdNo, {2280, 2220, 1140, 360});
    connect(comOk, &QPushButton::clicked, this, &frmPaper::comOk_Click);
    connect(cmdNo, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPaper::Form_Load()
{
    ErrorFlow flow;
    // The list is filled outside the flow and before GetYousi, because GetYousi selects by index
    // into this list.
    SetYousiList();
    // && short-circuits, so the sheet is placed only when the GetYousi step succeeded.
    flow.step([&] { GetYousi(); }) && flow.step([&] { SetYousiShape(); });
}

void frmPaper::SetYousiList()
{
    cboSize->addItems(PaperSizeNames());
}

void frmPaper::GetYousi()
{
    const PrnFormData &form = PrnFormSlots(m_slot);
    // The stored size becomes a row of the list through PaperSizeIndex, so the list and the index
    // must come from the same set of paper names.
    cboSize->setCurrentIndex(PaperSizeIndex(form.PaperSize));
    (form.Orientation != 0 ? optYoko : optTate)->setChecked(true);
}

void frmPaper::SetYousiShape()
{
    // Landscape, for example, puts the sheet at left 400 and top 300 + 120 = 420, 600 wide and 450
    // high. Portrait puts it at 470, 340, 450 wide and 600 high.
    const int *sheet = optYoko->isChecked() ? LandscapeSheet : PortraitSheet;
    PlaceTwips(shpYousi, {sheet[0], sheet[1] + BelowCaption, sheet[2], sheet[3]});
    // The sheet was just moved, so the letter is raised again to stay painted over it.
    Label1->raise();
}

void frmPaper::SetYousi()
{
    // The size is passed as its list text, not its index. The orientation is passed as "portrait
    // checked".
    StorePaperChoice(PrnFormSlots(m_slot), cboSize->currentText(), optTate->isChecked());
}

void frmPaper::comOk_Click()
{
    ErrorFlow flow;
    flow.step([&] { SetYousi(); }) && flow.step([&] {
        // With no designer hook set, the choice is only stored and no canvas is laid out again.
        if (PrnDesignerHooks::SetFormSize)
            PrnDesignerHooks::SetFormSize(m_slot);
    });
    // If either step ended the flow, the dialog stays open and the user can try again or cancel.
    if (flow.ended())
        return;
    accept();
}
