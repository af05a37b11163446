/*
 * Builds and runs the material print dialog. The constructor lays out the controls and wires their
 * signals, registers the dialog in a static guarded pointer so UnloadFrmPrintBuzai can close it,
 * then loads the form path, the page count, the printer list and the all-pages option. The range
 * fields start with the designed bounds, and only a successful page count narrows them to the real
 * page count. OK or イメージ turns the range and copies into one PrntMain call. Cancel, Esc and the
 * close button all release a print window that was loaded only for the printer list.
 */
#include "printing/window/frmPrintBuzai.h"

#include "printing/PrntMain.h"
#include "printing/frmPrintBuzaiRules.h"
#include "printing/window/frmPrintView.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "platform/CommonDialog.h"
#include "platform/PrintDoc.h"
#include "platform/SpinButton.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The designed bounds of the range spins, kept until a page count succeeds.
constexpr int DesignedLastPage = 30000;
// Upper bound of the copies spin, which fits the two-character copies box.
constexpr int MostCopies = 99;

// One slot shared by every opening. QPointer turns null when the dialog is destroyed, so
// UnloadFrmPrintBuzai finds nothing after ShowFrmPrintBuzai deletes it.
QPointer<frmPrintBuzai> &openDialog()
{
    static QPointer<frmPrintBuzai> dialog;
    return dialog;
}

} // namespace

frmPrintBuzai::frmPrintBuzai(QWidget *owner, CommonDialog &dlgBuzai)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint),
      m_dlgBuzai(dlgBuzai)
{
    setObjectName(QStringLiteral("frmPrintBuzai"));
    setWindowTitle(QStringLiteral("部材印刷"));
    buildControls();
    // Registered before Form_Load, so UnloadFrmPrintBuzai can already reach the dialog while it
    // loads.
    openDialog() = this;
    Form_Load();
}

frmPrintBuzai::~frmPrintBuzai() = default;

void frmPrintBuzai::buildControls()
{
    auto *range = new QGroupBox(QStringLiteral("印刷範囲"), this);
    auto *rangeGrid = new QGridLayout(range);
    m_optPrnPtn = {new QRadioButton(QStringLiteral("全て印刷する"), range),
                   new QRadioButton(QStringLiteral("ページ指定"), range)};
    m_optPrnPtn[0]->setChecked(true);
    rangeGrid->addWidget(m_optPrnPtn[0], 0, 0, 1, 6);
    rangeGrid->addWidget(m_optPrnPtn[1], 1, 0, 1, 6);
    const QString rangeLabels[] = {QStringLiteral("ページから"), QStringLiteral("ページまで")};
    for (int k = 0; k < 2; ++k) {
        SpinField &field = m_hani.at(std::size_t(k));
        // Each range field starts at 1 in 1..DesignedLastPage; GetBuzaiPageCount replaces these
        // bounds only when a count succeeds.
        field = SpinField::make(3, QStringLiteral("1"), 1, DesignedLastPage, range);
        // The from-row spans columns 0–1 and the to-row columns 2–3; the stretch on column 4 keeps
        // both rows packed to the left.
        rangeGrid->addLayout(field.row(rangeLabels[k]), 2, k == 0 ? 0 : 2, 1, 2);
    }
    rangeGrid->setColumnMinimumWidth(1, 12);
    rangeGrid->setColumnStretch(4, 1);

    auto *copies = new QGroupBox(QStringLiteral("印刷部数"), this);
    auto *copiesRow = new QHBoxLayout(copies);
    copiesRow->setSpacing(0);
    m_busu = SpinField::make(2, QStringLiteral("1"), 1, MostCopies, copies);
    copiesRow->addLayout(m_busu.row());
    copiesRow->addStretch();

    auto *form = new QGroupBox(QStringLiteral("印刷形式"), this);
    auto *formGrid = new QGridLayout(form);
    formGrid->addWidget(new QLabel(QStringLiteral("印刷形式 ﾌｧｲﾙ名"), form), 0, 0, 1, 2);
    m_txtprnFile = new QLineEdit(form);
    // Only code writes the box. The signals are already connected, so each setText that changes
    // the text saves the setting through txtprnFile_Change.
    m_txtprnFile->setReadOnly(true);
    m_txtprnFile->setMinimumWidth(320);
    m_cmdPrn = new QPushButton(QStringLiteral("参照"), form);
    formGrid->addWidget(m_txtprnFile, 1, 0);
    formGrid->addWidget(m_cmdPrn, 1, 1);

    auto *printer = new QGroupBox(QStringLiteral("通常使うプリンタ"), this);
    auto *printerRow = new QHBoxLayout(printer);
    m_cboPrinter = new QComboBox(printer);
    printerRow->addWidget(m_cboPrinter);

    m_comOk = {new QPushButton(QStringLiteral("OK"), this), new QPushButton(QStringLiteral("イメージ"), this)};
    m_comNo = new QPushButton(QStringLiteral("キャンセル"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {m_comOk[0], m_comOk[1], m_comNo})
        buttons->addWidget(button);

    auto *grid = new QGridLayout(this);
    grid->addWidget(range, 0, 0);
    grid->addWidget(copies, 0, 1);
    grid->addWidget(form, 1, 0, 1, 2);
    grid->addWidget(printer, 2, 0, 1, 2);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    auto *keys = new DialogKeys(*this);
    for (const SpinField &field : {m_hani[0], m_hani[1], m_busu})
        keys->onLeaving(field.box, [field] { ErrorFlow().step([&] { field.leave(); }); });

    for (int k = 0; k < 2; ++k) {
        connect(m_optPrnPtn.at(std::size_t(k)), &QRadioButton::clicked, this, [this, k] { optPrnPtn_Click(k); });
        // Turning either spin selects ページ指定, even while 全て印刷する was chosen.
        connect(m_hani.at(std::size_t(k)).spin, &SpinButton::valueChanged, this, &frmPrintBuzai::vscrHani_Change);
    }
    connect(m_txtprnFile, &QLineEdit::textChanged, this, &frmPrintBuzai::txtprnFile_Change);
    connect(m_cmdPrn, &QPushButton::clicked, this, &frmPrintBuzai::cmdPrn_Click);
    connect(m_cboPrinter, &QComboBox::currentTextChanged, this, &frmPrintBuzai::cboPrinter_Click);
    connect(m_comOk[0], &QPushButton::clicked, this, [this] { comOk_Click(0); });
    connect(m_comOk[1], &QPushButton::clicked, this, [this] { comOk_Click(1); });
    connect(m_comNo, &QPushButton::clicked, this, &frmPrintBuzai::comNo_Click);
}

void frmPrintBuzai::Form_Load()
{
    ErrorFlow flow;
    // The text shows the form path rebuilt from its path relative to PrnPath, while the tooltip
    // keeps the full path; page counting reads the tooltip. A step runs only when the one before
    // it returned true.
    flow.step([&] { m_txtprnFile->setText(MakeFullPath(MakeRelPath(Kankyo.BuzaiPrnForm, PrnPath), QString())); })
        && flow.step([&] { m_txtprnFile->setToolTip(MakeFullPath(Kankyo.BuzaiPrnForm, PrnPath)); })
        && flow.step([&] { GetBuzaiPageCount(); })
        && flow.step([&] { SetPrinter(); })
        && flow.step([&] { optPrnPtn_Click(0); });
}

void frmPrintBuzai::GetBuzaiPageCount()
{
    // When no count comes back, the spins keep their bounds, which at load are
    // 1..DesignedLastPage.
    const std::optional<int> pages = ::GetBuzaiPageCount(m_txtprnFile->toolTip());
    if (!pages)
        return;
    // For 12 pages, the from spin holds 1..12 at 1 and the to spin holds 1..12 at 12.
    m_hani[0].setPages(*pages, 1);
    m_hani[1].setPages(*pages, *pages);
}

int frmPrintBuzai::pageCount() const
{
    // The from spin's upper bound is the page count, so it stays DesignedLastPage until a count
    // succeeds.
    return m_hani[0].spin->highest();
}

void frmPrintBuzai::showForm(const QString &fullPath)
{
    m_txtprnFile->setText(MakeFullPath(MakeRelPath(fullPath, PrnPath), QString()));
    m_txtprnFile->setToolTip(fullPath);
}

void frmPrintBuzai::cmdPrn_Click()
{
    ErrorFlow flow;
    QString chosen;
    flow.step([&] {
        CommonDialog &d = m_dlgBuzai;
        d.DialogTitle = QStringLiteral("印刷形式ﾌｧｲﾙの選択");
        // With CancelError set, cancelling makes ShowOpen throw CdlCancel. That throw is caught
        // here as "nothing chosen", and any other error propagates into the flow.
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
        // Only an existing file with a file name replaces the shown form; anything else leaves the
        // current one in place.
        if (!chosen.isEmpty() && !QFileInfo(chosen).fileName().isEmpty() && QFileInfo::exists(chosen))
            showForm(chosen);
    });
    // When the flow has ended, the recount is skipped.
    if (flow.ended())
        return;
    // The form may have been changed on disk meanwhile: count again whatever was chosen.
    ErrorFlow().step([&] { GetBuzaiPageCount(); });
}

void frmPrintBuzai::txtprnFile_Change()
{
    // Runs on every text change, including those from Form_Load and showForm, so the stored
    // setting always follows the shown path.
    Kankyo.BuzaiPrnForm = BuzaiPrnFormSetting(m_txtprnFile->text());
    SaveKankyo();
}

void frmPrintBuzai::optPrnPtn_Click(int k)
{
    // Checked here as well because Form_Load and vscrHani_Change call this without a click.
    optPrnPtn(k).setChecked(true);
    const bool typed = k == 1;
    for (const SpinField &field : m_hani) {
        // Only the boxes change state; the spins stay usable, which is how a spin turn in
        // all-pages mode switches to a range.
        field.box->setEnabled(typed);
        SetBoxInUse(*field.box, typed);
    }
}

void frmPrintBuzai::vscrHani_Change()
{
    // The spin has written its box; turning it asks for a range.
    optPrnPtn_Click(1);
}

void frmPrintBuzai::SetPrinter()
{
    m_printers.fill(*m_cboPrinter);
}

void frmPrintBuzai::cboPrinter_Click()
{
    PrinterList::choose(m_cboPrinter->currentText());
}

void frmPrintBuzai::comOk_Click(int index)
{
    ErrorFlow().step([&] {
        const int pages = pageCount();
        SheetPages StartPage{}, EndPage{}, MaxPage{}, OutPage{};
        // 全て印刷する prints from the spin's lowest page (1) up to the counted pages. Otherwise the two
        // box numbers are used after rounding and clamping, for example "2.5" gives 2. Only
        // element 0 of each SheetPages is filled; the rest stay value-initialized.
        if (optPrnPtn(0).isChecked()) {
            StartPage[0] = vscrHani(0).lowest();
            EndPage[0] = pages;
        } else {
            StartPage[0] = m_hani[0].number();
            EndPage[0] = m_hani[1].number();
        }
        MaxPage[0] = pages;
        OutPage[0] = -1;
        FormParam = QStringLiteral("部材");
        const int Busu = m_busu.number();
        // イメージ (index 1) passes -1 as the preview flag, OK passes 0.
        const int PreviewFlg = index == 1 ? -1 : 0;
        PrntMain(StartPage, EndPage, Kankyo.BuzaiPrnForm, QString(), Busu, 0, MaxPage, OutPage, PreviewFlg, 0);
    });
}

void frmPrintBuzai::comNo_Click()
{
    // Released before done() so that a cancelled opening does not keep a print window it loaded
    // only for the list.
    m_printers.releaseUnused();
    done(QDialog::Rejected);
}

void frmPrintBuzai::reject()
{
    // Esc and the close button reach reject, so they take the same path as キャンセル.
    comNo_Click();
}

void ShowFrmPrintBuzai(QWidget *owner, CommonDialog &dlgBuzai)
{
    // If the dialog is destroyed while open, the QPointer is null and the delete is a no-op, so it
    // is never deleted twice.
    QPointer<frmPrintBuzai> dialog = new frmPrintBuzai(owner, dlgBuzai);
    dialog->exec();
    delete dialog.data();
}

void UnloadFrmPrintBuzai()
{
    // done() does not call reject, so this path closes the dialog without releasing the printer
    // window.
    if (frmPrintBuzai *dialog = openDialog())
        dialog->done(QDialog::Rejected);
}
