/*
 * A modal dialog that sets the width of the selected lines or, when FormParam reads "囲み", of the
 * selected text frames. ShowFrmSensyu builds it for the active designer slot. Loading preselects
 * one of eight radio choices from the selection's stored width, and the custom choice's text box
 * and spin button keep each other in step. OK writes the chosen width back through the slot and
 * asks the designer to redraw the selection.
 */
#include "printform/window/frmSensyu.h"

#include "core/MdlMain.h"
#include "core/shared/ErrorMsg.h"
#include "platform/SpinButton.h"
#include "platform/UiSupport.h"
#include "printform/window/PrnDesignerHooks.h"
#include "printform/PrnDialogRules.h"
#include "printform/window/PrnDialogSupport.h"
#include "printform/window/PrnFormDialogs.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace {
const char16_t *const OptionTexts[] = {u"極細 (1)", u"細い (5)",   u"中  (10)", u"中太 (20)",
                                       u"太い (30)", u"極太 (50)", u"指定",     u"文字囲みしない"};
constexpr int OptionCount = 8;
constexpr int RowPitch = 360;
} // namespace

void ShowFrmSensyu()
{
    const int slot = ActiveDesignerSlot();
    // Slot 0 means no designer is active, so no dialog opens.
    if (slot == 0)
        return;
    frmSensyu dialog(slot);
    dialog.exec();
}

frmSensyu::frmSensyu(int slot, QWidget *parent) : QDialog(parent), m_slot(slot)
{
    setObjectName(QStringLiteral("frmSensyu"));
    // The toolbar sets FormParam just before opening this dialog, so the mode is fixed for the
    // dialog's life.
    m_frameMode = FormParam == QStringLiteral("囲み");
    SetUpFixedDialog(this, m_frameMode ? QStringLiteral("文字囲み設定") : QStringLiteral("線種設定"), 4200,
                     4020);
    createControls();
    Form_Load();
    CentreOnScreen(this);
}

void frmSensyu::createControls()
{
    auto *Frame2 = new QGroupBox(QStringLiteral("太さ"), this);
    PlaceTwips(Frame2, {120, 60, 3960, 3360});
    optFutosa = new QButtonGroup(this);
    for (int i = 0; i < OptionCount; ++i) {
        auto *option = new QRadioButton(QString::fromUtf16(OptionTexts[i]), Frame2);
        option->setObjectName(QStringLiteral("optFutosa%1").arg(i));
        // The "文字囲みしない" choice gets a wider box because its caption is longer than the others.
        PlaceTwips(option, {180, 300 + i * RowPitch, i == FutosaNoFrameChoice ? 2400 : 1500, 300});
        optFutosa->addButton(option, i);
        if (i < int(FixedFutosa.size())) {
            // Line2(i): a sample of the width, i + 1 pixels thick.
            auto *sample = new QFrame(Frame2);
            sample->setObjectName(QStringLiteral("Line2_%1").arg(i));
            sample->setStyleSheet(QStringLiteral("background: black;"));
            // The sample is 150 twips below its radio's top, about the middle of the 300-twip row.
            PlaceTwips(sample, {1800, 450 + i * RowPitch, 1920, 15});
            sample->setFixedHeight(i + 1);
        }
    }
    connect(optFutosa, &QButtonGroup::idClicked, this, &frmSensyu::optFutosa_Click);

    // The text box and spin button sit on the custom choice's row, 30 twips higher so their
    // 330-twip height lines up with the radio.
    const int customTop = 300 + FutosaCustomChoice * RowPitch - 30;
    txtFutosa = new QLineEdit(QStringLiteral("1"), Frame2);
    txtFutosa->setObjectName(QStringLiteral("txtFutosa"));
    txtFutosa->setAlignment(Qt::AlignRight);
    txtFutosa->setMaxLength(2);
    // Whole numbers 0-99 only: a sign or a letter would store a width the printer cannot use.
    txtFutosa->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), txtFutosa));
    PlaceTwips(txtFutosa, {1800, customTop, 480, 330});
    vscrFutosa = new SpinButton(Frame2);
    vscrFutosa->setObjectName(QStringLiteral("vscrFutosa"));
    vscrFutosa->setRange(0, FutosaMax);
    vscrFutosa->setValue(1);
    PlaceTwips(vscrFutosa, {2280, customTop, 255, 330});
    connect(vscrFutosa, &SpinButton::valueChanged, this, &frmSensyu::vscrFutosa_Change);
    connect(txtFutosa, &QLineEdit::textEdited, this, &frmSensyu::txtFutosa_Change);

    auto *comOk = new QPushButton(QStringLiteral("OK"), this);
    comOk->setObjectName(QStringLiteral("comOk"));
    comOk->setDefault(true);
    PlaceTwips(comOk, {1620, 3540, 1170, 360});
    auto *cmdNo = new QPushButton(QStringLiteral("キャンセル"), this);
    cmdNo->setObjectName(QStringLiteral("cmdNo"));
    cmdNo->setShortcut(Qt::Key_Escape);
    PlaceTwips(cmdNo, {2910, 3540, 1170, 360});
    connect(comOk, &QPushButton::clicked, this, &frmSensyu::comOk_Click);
    connect(cmdNo, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSensyu::Form_Load()
{
    // Only frame mode offers "no frame".
    optFutosa->button(FutosaNoFrameChoice)->setVisible(m_frameMode);
    // The text box stays disabled until the custom choice is picked.
    txtFutosa->setEnabled(false);
    ErrorFlow flow;
    flow.step([&] {
        if (m_frameMode)
            SetKakomiForm();
        else
            SetLineWidthForm();
    });
}

void frmSensyu::SetLineWidthForm()
{
    if (const std::optional<int> width = SelectedLineWidth(PrnFormSlots(m_slot)))
        Preselect(*width);
}

void frmSensyu::SetKakomiForm()
{
    if (const std::optional<int> width = SelectedFrameWidth(PrnFormSlots(m_slot)))
        Preselect(*width);
}

void frmSensyu::Preselect(int width)
{
    const int choice = FutosaChoiceFor(width);
    if (choice == FutosaCustomChoice) {
        // A width outside the bar's range (an older file) shows at the range's nearest end.
        const int shown = ClampedFutosa(width);
        vscrFutosa->setValue(shown);
        txtFutosa->setText(QString::number(shown));
    }
    optFutosa->button(choice)->setChecked(true);
    // setChecked does not emit idClicked, so the click handler is called by hand to enable or
    // disable the text box.
    optFutosa_Click(choice);
}

void frmSensyu::optFutosa_Click(int index)
{
    txtFutosa->setEnabled(index == FutosaCustomChoice);
    if (index == FutosaNoFrameChoice) {
        // setValue can reach vscrFutosa_Change through valueChanged, which checks the custom
        // choice and enables the text box; the next two lines undo that.
        vscrFutosa->setValue(0);
        optFutosa->button(FutosaNoFrameChoice)->setChecked(true);
        txtFutosa->setEnabled(false);
    }
}

void frmSensyu::vscrFutosa_Change(int value)
{
    optFutosa->button(FutosaCustomChoice)->setChecked(true);
    txtFutosa->setEnabled(true);
    txtFutosa->setText(QString::number(value));
}

void frmSensyu::txtFutosa_Change(const QString &text)
{
    // The bar follows what is typed, so that its arrows count on from there.
    const QSignalBlocker quiet(vscrFutosa);
    // textEdited fires only on typing, not on setText, so the two handlers cannot loop. The
    // blocker keeps the spin button from rewriting the text being typed.
    vscrFutosa->setValue(CustomFutosaValue(text));
}

void frmSensyu::comOk_Click()
{
    const int width = FutosaForChoice(optFutosa->checkedId(), txtFutosa->text());
    ErrorFlow flow;
    // The redraw runs only if storing succeeded.
    flow.step([&] { StoreSelectedWidth(PrnFormSlots(m_slot), m_frameMode, width); }) && flow.step([&] {
        if (PrnDesignerHooks::RedrawSelection)
            PrnDesignerHooks::RedrawSelection(m_slot);
    });
    // When a step failed, the dialog stays open so the user can try again or cancel.
    if (flow.ended())
        return;
    accept();
}
