/*
 * Builds the 部材印刷 dialog in code, then Form_Load fills it. Form_Load shows the list form's path,
 * counts the material pages to bound the range spins, fills the printer list from the print
 * window's control and selects 全て印刷する. The form box shows the path relative to PrnPath; its
 * tooltip keeps the full path that the page count reads. Every change of the box text saves the
 * setting. An event filter on all children turns Enter into a focus move and clamps a number box
 * when it is left. OK and イメージ both pass one-sheet page arrays to PrntMain, the second as a
 * preview.
 */
#include "printing/frmPrintBuzai.h"

#include "printing/PrntMain.h"
#include "printing/frmPrintBuzaiRules.h"
#include "printing/frmPrintView.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "platform/CommonDialog.h"
#include "platform/PrintDoc.h"
#include "platform/SpinButton.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The designed bounds of the range spins, kept until a page count succeeds.
constexpr int DesignedLastPage = 30000;
// Upper bound of the copies spin; its box takes two characters.
constexpr int MostCopies = 99;

// Set by the constructor. The QPointer turns null once the dialog is destroyed, so
// UnloadFrmPrintBuzai finds nothing after ShowFrmPrintBuzai has deleted it.
QPointer<frmPrintBuzai> &openDialog()
{
    static QPointer<frmPrintBuzai> dialog;
    return dialog;
}

// A number box of `chars` characters, right-aligned.
QLineEdit *numberBox(int chars, QWidget *parent)
{
    auto *box = new QLineEdit(QStringLiteral("1"), parent);
    box->setMaxLength(chars);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Sized for one character more than the box takes: for 3 characters the width of "0000", plus
    // 12 pixels of margin.
    const int digits = box->fontMetrics().horizontalAdvance(QString(chars + 1, QLatin1Char('0')));
    box->setFixedWidth(digits + 12);
    return box;
}

// A spin from lowest to highest that starts at lowest and is as tall as the box beside it; the box
// is read only for its height.
SpinButton *spinBeside(QLineEdit *box, int lowest, int highest, QWidget *parent)
{
    auto *spin = new SpinButton(parent);
    spin->setRange(lowest, highest);
    spin->setValue(lowest);
    spin->setFixedSize(17, box->sizeHint().height());
    return spin;
}

// A range box in use has the window background; one not in use the grey of an inactive
// window border, so that it reads as part of the frame.
void setBoxInUse(QLineEdit &box, bool inUse)
{
    const QPalette standard = QApplication::palette(&box);
    // A factor of 108 makes the inactive window colour slightly darker.
    const QColor colour = inUse ? standard.color(QPalette::Active, QPalette::Base)
                                : standard.color(QPalette::Inactive, QPalette::Window).darker(108);
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, colour);
    box.setPalette(palette);
}

bool isEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Leaving a box for another control of the dialog; a focus lost to another window or to a
// popup is no leaving.
bool isLeaving(const QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

// The window flags leave only the title and close button, and on Windows a fixed-size frame.
frmPrintBuzai::frmPrintBuzai(QWidget *owner, CommonDialog &dlgBuzai)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint),
      m_dlgBuzai(dlgBuzai)
{
    setObjectName(QStringLiteral("frmPrintBuzai"));
    setWindowTitle(QStringLiteral("部材印刷"));
    // Controls are built before Form_Load, which writes into them.
    buildControls();
    // Registered before loading, so UnloadFrmPrintBuzai can reach the dialog from this point on.
    openDialog() = this;
    Form_Load();
}

frmPrintBuzai::~frmPrintBuzai() = default;

void frmPrintBuzai::buildControls()
{
    auto *range = new QGroupBox(QStringLiteral("印刷範囲"), this);
    auto *rangeGrid = new QGridLayout(range);
    // Index 0 prints all pages, index 1 a typed range; optPrnPtn_Click takes the same index.
    m_optPrnPtn = {new QRadioButton(QStringLiteral("全て印刷する"), range),
                   new QRadioButton(QStringLiteral("ページ指定"), range)};
    m_optPrnPtn[0]->setChecked(true);
    rangeGrid->addWidget(m_optPrnPtn[0], 0, 0, 1, 6);
    rangeGrid->addWidget(m_optPrnPtn[1], 1, 0, 1, 6);
    const char *rangeLabels[] = {"ページから", "ページまで"};
    for (int k = 0; k < 2; ++k) {
        // The range spins keep 1..DesignedLastPage until GetBuzaiPageCount succeeds.
        m_txtHani.at(std::size_t(k)) = numberBox(3, range);
        m_vscrHani.at(std::size_t(k)) = spinBeside(m_txtHani.at(std::size_t(k)), 1, DesignedLastPage, range);
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(m_txtHani.at(std::size_t(k)));
        row->addWidget(m_vscrHani.at(std::size_t(k)));
        row->addSpacing(4);
        row->addWidget(new QLabel(QString::fromUtf8(rangeLabels[k]), range));
        // The from row goes in columns 0-1 and the to row in columns 2-3; column 4 stretches to
        // take the spare width.
        rangeGrid->addLayout(row, 2, k == 0 ? 0 : 2, 1, 2);
    }
    rangeGrid->setColumnMinimumWidth(1, 12);
    rangeGrid->setColumnStretch(4, 1);

    auto *copies = new QGroupBox(QStringLiteral("印刷部数"), this);
    auto *copiesRow = new QHBoxLayout(copies);
    copiesRow->setSpacing(0);
    m_txtBusu = numberBox(2, copies);
    m_vscrBusu = spinBeside(m_txtBusu, 1, MostCopies, copies);
    copiesRow->addWidget(m_txtBusu);
    copiesRow->addWidget(m_vscrBusu);
    copiesRow->addStretch();

    auto *form = new QGroupBox(QStringLiteral("印刷形式"), this);
    auto *formGrid = new QGridLayout(form);
    formGrid->addWidget(new QLabel(QStringLiteral("印刷形式 ﾌｧｲﾙ名"), form), 0, 0, 1, 2);
    m_txtprnFile = new QLineEdit(form);
    m_txtprnFile->setReadOnly(true);
    m_txtprnFile->setMinimumWidth(320);
    m_cmdPrn = new QPushButton(QStringLiteral("参照"), form);
    formGrid->addWidget(m_txtprnFile, 1, 0);
    formGrid->addWidget(m_cmdPrn, 1, 1);

    auto *printer = new QGroupBox(QStringLiteral("通常使うプリンタ"), this);
    auto *printerRow = new QHBoxLayout(printer);
    m_cboPrinter = new QComboBox(printer);
    printerRow->addWidget(m_cboPrinter);

    // Index 0 prints and index 1 previews; comOk_Click receives that index.
    m_comOk = {new QPushButton(QStringLiteral("OK"), this), new QPushButton(QStringLiteral("イメージ"), this)};
    m_comNo = new QPushButton(QStringLiteral("キャンセル"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {m_comOk[0], m_comOk[1], m_comNo}) {
        // Enter moves to the next control, so no button is pressed by it.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }

    auto *grid = new QGridLayout(this);
    grid->addWidget(range, 0, 0);
    grid->addWidget(copies, 0, 1);
    grid->addWidget(form, 1, 0, 1, 2);
    grid->addWidget(printer, 2, 0, 1, 2);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Runs once after all controls exist, so only these widgets get the Enter and leaving
    // handling.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    for (int k = 0; k < 2; ++k) {
        connect(m_optPrnPtn.at(std::size_t(k)), &QRadioButton::clicked, this, [this, k] { optPrnPtn_Click(k); });
        connect(m_vscrHani.at(std::size_t(k)), &SpinButton::valueChanged, this, [this, k] { vscrHani_Change(k); });
    }
    connect(m_vscrBusu, &SpinButton::valueChanged, this, &frmPrintBuzai::vscrBusu_Change);
    // Connected before Form_Load, so Form_Load's own setText also saves the setting.
    connect(m_txtprnFile, &QLineEdit::textChanged, this, &frmPrintBuzai::txtprnFile_Change);
    connect(m_cmdPrn, &QPushButton::clicked, this, &frmPrintBuzai::cmdPrn_Click);
    // SetPrinter blocks this signal while it refills the list.
    connect(m_cboPrinter, &QComboBox::currentTextChanged, this, &frmPrintBuzai::cboPrinter_Click);
    connect(m_comOk[0], &QPushButton::clicked, this, [this] { comOk_Click(0); });
    connect(m_comOk[1], &QPushButton::clicked, this, [this] { comOk_Click(1); });
    connect(m_comNo, &QPushButton::clicked, this, &frmPrintBuzai::comNo_Click);
}

void frmPrintBuzai::Form_Load()
{
    // Each later step runs only when the one before returned true, so an error stops the loading
    // at that step.
    ErrorFlow flow;
    flow.step([&] { m_txtprnFile->setText(MakeFullPath(MakeRelPath(Kankyo.BuzaiPrnForm, PrnPath), QString())); })
        && flow.step([&] { m_txtprnFile->setToolTip(MakeFullPath(Kankyo.BuzaiPrnForm, PrnPath)); })
        && flow.step([&] { GetBuzaiPageCount(); })
        && flow.step([&] {
               // Taken before SetPrinter calls PrintView(): true when the print window was not
               // loaded as the dialog opened. comNo_Click unloads the window only in that case.
               m_loadedPrintView = !IsPrintViewLoaded();
               SetPrinter();
           })
        && flow.step([&] { optPrnPtn_Click(0); });
}

// On nullopt the range stays as it was. Otherwise both spins get 1..pages, with from at 1 and to
// at the last page: 47 pages gives 1 and 47.
void frmPrintBuzai::GetBuzaiPageCount()
{
    const std::optional<int> pages = ::GetBuzaiPageCount(m_txtprnFile->toolTip());
    if (!pages)
        return;
    vscrHani(0).setRange(1, *pages);
    vscrHani(0).setValue(1);
    vscrHani(1).setRange(1, *pages);
    vscrHani(1).setValue(*pages);
    // The boxes are written directly as well as through the spins.
    txtHani(0).setText(QStringLiteral("1"));
    txtHani(1).setText(QString::number(*pages));
}

// The from spin's upper bound: the page count once counted, DesignedLastPage before that.
int frmPrintBuzai::pageCount() const
{
    return m_vscrHani[0]->highest();
}

// The text change saves the relative form setting, while the tooltip keeps the full path that
// GetBuzaiPageCount reads.
void frmPrintBuzai::showForm(const QString &fullPath)
{
    m_txtprnFile->setText(MakeFullPath(MakeRelPath(fullPath, PrnPath), QString()));
    m_txtprnFile->setToolTip(fullPath);
}

void frmPrintBuzai::cmdPrn_Click()
{
    ErrorFlow flow;
    QString chosen;
    // With CancelError set, a cancel throws VbErr::CdlCancel, which is caught and taken as no
    // choice; any other error is rethrown to the flow.
    flow.step([&] {
        CommonDialog &d = m_dlgBuzai;
        d.DialogTitle = QStringLiteral("印刷形式ﾌｧｲﾙの選択");
        d.CancelError = true;
        d.Flags = CdlFlags::HideReadOnly | CdlFlags::FileMustExist | CdlFlags::LongNames;
        d.InitDir = PrnPath;
        d.Filter = QStringLiteral("印刷形式データ (*.qvp)|*.qvp|全てのデータ (*.*)|*.*");
        d.FileName.clear();
        d.FilterIndex = 1;
        d.DefaultExt = QStringLiteral(".qvp");
        try {
            chosen = d.ShowOpen();
        } catch (const VbError &error) {
            if (error.number() != VbErr::CdlCancel)
                throw;
            d.FileName.clear();
        }
    }) && flow.step([&] {
        // Only a non-empty path with a file name part that exists on disk replaces the form.
        if (!chosen.isEmpty() && !QFileInfo(chosen).fileName().isEmpty() && QFileInfo::exists(chosen))
            showForm(chosen);
    });
    // The flow ends only when the user left after an error; a cancel still goes on to the recount.
    if (flow.ended())
        return;
    // The form may have been changed on disk meanwhile: count again whatever was chosen.
    ErrorFlow().step([&] { GetBuzaiPageCount(); });
}

void frmPrintBuzai::txtprnFile_Change()
{
    // A relative name gains the "#" mark, so "list.qvp" is stored as "#list.qvp"; a full path is
    // stored as shown.
    Kankyo.BuzaiPrnForm = BuzaiPrnFormSetting(m_txtprnFile->text());
    SaveKankyo();
}

// Checks the button itself, so a call from code selects it too. The range boxes are enabled and
// coloured in use only for k == 1.
void frmPrintBuzai::optPrnPtn_Click(int k)
{
    optPrnPtn(k).setChecked(true);
    const bool typed = k == 1;
    for (QLineEdit *box : m_txtHani) {
        box->setEnabled(typed);
        setBoxInUse(*box, typed);
    }
}

// A spin press writes its value into the box and switches to ページ指定.
void frmPrintBuzai::vscrHani_Change(int k)
{
    txtHani(k).setText(QString::number(vscrHani(k).value()));
    optPrnPtn_Click(1);
}

void frmPrintBuzai::vscrBusu_Change()
{
    m_txtBusu->setText(QString::number(m_vscrBusu->value()));
}

// The box is clamped to its spin's range and both are set: "12.5" in 1..40 gives 12 (half to
// even), and "0" gives 1.
void frmPrintBuzai::txtHani_LostFocus(int k)
{
    ErrorFlow().step([&] {
        SpinButton &spin = vscrHani(k);
        const int v = SpinFieldValue(txtHani(k).text(), spin.lowest(), spin.highest());
        spin.setValue(v);
        txtHani(k).setText(QString::number(v));
    });
}

// The same for copies within 1..99: "150" becomes 99.
void frmPrintBuzai::txtBusu_LostFocus()
{
    ErrorFlow().step([&] {
        const int v = SpinFieldValue(m_txtBusu->text(), m_vscrBusu->lowest(), m_vscrBusu->highest());
        m_vscrBusu->setValue(v);
        m_txtBusu->setText(QString::number(v));
    });
}

// Fills the list from the print window's control and keeps the control's current device when it is
// listed, else the first one. Signals are blocked so that refilling does not run cboPrinter_Click.
void frmPrintBuzai::SetPrinter()
{
    PrintDoc &control = PrintView().vsprnMain();
    const QString current = control.Device;
    const QSignalBlocker quiet(m_cboPrinter);
    m_cboPrinter->clear();
    m_cboPrinter->addItems(control.Devices());
    const int index = m_cboPrinter->findText(current);
    m_cboPrinter->setCurrentIndex(index >= 0 ? index : 0);
    // A printer that has gone since it was chosen: the control prints where the list says.
    control.Device = m_cboPrinter->currentText();
}

void frmPrintBuzai::cboPrinter_Click()
{
    // Not stored: every opening starts from the control's own printer.
    PrintView().vsprnMain().Device = m_cboPrinter->currentText();
}

// Only index 0 of each page array is filled. 全て印刷する prints from the spin's lowest value to the
// count. ページ指定 clamps both boxes to lowest..count: with 12 pages, "3" and "20" give 3..12. Copies
// are clamped to 1..99, and index 1 sets PreviewFlg to -1.
void frmPrintBuzai::comOk_Click(int index)
{
    ErrorFlow().step([&] {
        const int pages = pageCount();
        SheetPages StartPage{}, EndPage{}, MaxPage{}, OutPage{};
        if (optPrnPtn(0).isChecked()) {
            StartPage[0] = vscrHani(0).lowest();
            EndPage[0] = pages;
        } else {
            StartPage[0] = SpinFieldValue(txtHani(0).text(), vscrHani(0).lowest(), pages);
            EndPage[0] = SpinFieldValue(txtHani(1).text(), vscrHani(1).lowest(), pages);
        }
        MaxPage[0] = pages;
        OutPage[0] = -1;
        // FormParam is set before PrntMain runs.
        FormParam = QStringLiteral("部材");
        const int Busu = SpinFieldValue(m_txtBusu->text(), m_vscrBusu->lowest(), m_vscrBusu->highest());
        const int PreviewFlg = index == 1 ? -1 : 0;
        PrntMain(StartPage, EndPage, Kankyo.BuzaiPrnForm, QString(), Busu, 0, MaxPage, OutPage, PreviewFlg, 0);
    });
}

void frmPrintBuzai::comNo_Click()
{
    // A print window loaded only for the printer list goes with the dialog, so the printer
    // chosen here is not kept for a later run.
    if (m_loadedPrintView && IsPrintViewLoaded() && !PrintView().isVisible())
        UnloadPrintView();
    done(QDialog::Rejected);
}

// Escape and the close button go through comNo_Click, so the print window is released there too.
void frmPrintBuzai::reject()
{
    comNo_Click();
}

// Enter moves focus to the next control and is consumed. A leaving event runs the box's clamp and
// is then passed on, so the focus change still happens.
bool frmPrintBuzai::eventFilter(QObject *watched, QEvent *event)
{
    if (isEnterKey(event)) {
        focusNextChild();
        return true;
    }
    if (isLeaving(event)) {
        if (watched == m_txtHani[0])
            txtHani_LostFocus(0);
        else if (watched == m_txtHani[1])
            txtHani_LostFocus(1);
        else if (watched == m_txtBusu)
            txtBusu_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

// The QPointer guards the delete against a dialog already destroyed during exec; deleting it also
// clears openDialog.
void ShowFrmPrintBuzai(QWidget *owner, CommonDialog &dlgBuzai)
{
    QPointer<frmPrintBuzai> dialog = new frmPrintBuzai(owner, dlgBuzai);
    dialog->exec();
    delete dialog.data();
}

// Closes the open dialog with Rejected and returns exec; it does not go through comNo_Click.
void UnloadFrmPrintBuzai()
{
    if (frmPrintBuzai *dialog = openDialog())
        dialog->done(QDialog::Rejected);
}
