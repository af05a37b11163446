/*
 * Builds and runs the estimate print dialog. The constructor lays out the print kinds, the parts
 * to print, copies, numbering and one tab per summary or detail sheet, each tab with its own page
 * range and first page number. It then wires the signals, registers the dialog for
 * UnloadFrmPrintMitu and loads the defaults. Choosing a kind reads its two forms and counts each
 * built sheet's pages into that tab's range spins. If the count fails, the dialog closes itself
 * before it is shown. SetPrnEnabled and SetTabStops keep the enabled state and tab order of each
 * tab in line with the checks and options. OK or イメージ gathers every tab into one PrntMain call.
 */
#include "printing/window/frmPrintMitu.h"

#include "printing/window/frmPrintView.h"

#include "core/MdlMain.h"
#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "estimate/documents/MituSlot.h"
#include "platform/SpinButton.h"
#include "platform/VbRuntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Upper bound of the copies spin.
constexpr int MostCopies = 99;
// Number of print kinds; each kind has a caption in Kankyo.PrnName and two form files in
// Kankyo.StdPrnForm.
constexpr int PrnKinds = 4;

// Same single-slot pattern as the material dialog: the QPointer clears itself when the dialog is
// destroyed.
QPointer<frmPrintMitu> &openDialog()
{
    static QPointer<frmPrintMitu> dialog;
    return dialog;
}

QGroupBox *frameOf(const QString &caption, QWidget *parent)
{
    return new QGroupBox(caption, parent);
}

// Takes part in the tab-key order or is reached by the mouse only.
void setTabStop(QWidget &control, bool takesPart)
{
    // StrongFocus takes part in the tab order, while ClickFocus can only be focused by the mouse.
    control.setFocusPolicy(takesPart ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

frmPrintMitu::frmPrintMitu(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmPrintMitu"));
    setWindowTitle(QStringLiteral("見積印刷"));
    buildControls();
    connectControls();
    openDialog() = this;
    Form_Load();
}

frmPrintMitu::~frmPrintMitu() = default;

void frmPrintMitu::buildControls()
{
    auto *kinds = frameOf(QStringLiteral("印刷形式"), this);
    auto *kindColumn = new QVBoxLayout(kinds);
    // Placeholder captions; Form_Load replaces them with Kankyo.PrnName.
    const char *designedKinds[] = {"見積書", "請求書", "実行予算書", "その他"};
    for (int k = 0; k < PrnKinds; ++k) {
        m_optPrnForm.at(std::size_t(k)) = new QRadioButton(QString::fromUtf8(designedKinds[k]), kinds);
        kindColumn->addWidget(m_optPrnForm.at(std::size_t(k)));
    }
    kindColumn->addStretch();

    auto *parts = frameOf(QStringLiteral("印刷対象"), this);
    auto *partColumn = new QVBoxLayout(parts);
    // Index 0 is the cover; index t+1 is the part of tab t, which is how chkprn(t + 1) is used
    // throughout.
    const char *partNames[] = {"表紙", "大科目集計", "中科目集計", "小科目集計", "明細"};
    for (int k = 0; k < 5; ++k) {
        m_chkprn.at(std::size_t(k)) = new QCheckBox(QString::fromUtf8(partNames[k]), parts);
        partColumn->addWidget(m_chkprn.at(std::size_t(k)));
    }
    partColumn->addStretch();

    auto *copies = frameOf(QStringLiteral("印刷部数"), this);
    auto *copiesRow = new QHBoxLayout(copies);
    m_busu = SpinField::make(2, QStringLiteral("1"), 1, MostCopies, copies);
    copiesRow->addLayout(m_busu.row(QStringLiteral("部")));
    copiesRow->addStretch();

    auto *numbering = frameOf(QStringLiteral("ページの印刷"), this);
    auto *numberingRow = new QHBoxLayout(numbering);
    m_chkPage = new QCheckBox(QStringLiteral("自動でページ番号を割り振りする"), numbering);
    numberingRow->addWidget(m_chkPage);

    auto *details = frameOf(QStringLiteral("詳細設定"), this);
    auto *detailsColumn = new QVBoxLayout(details);
    m_sstKamoku = new QTabWidget(details);
    const char *tabNames[] = {"大科目集計", "中科目集計", "小科目集計", "明細"};
    for (int t = 0; t < MituTabCount; ++t)
        m_sstKamoku->addTab(buildTab(t), QString::fromUtf8(tabNames[t]));
    detailsColumn->addWidget(m_sstKamoku);

    auto *printer = frameOf(QStringLiteral("通常使うプリンタ"), this);
    auto *printerRow = new QHBoxLayout(printer);
    m_cboPrinter = new QComboBox(printer);
    printerRow->addWidget(m_cboPrinter);

    m_comOk = {new QPushButton(QStringLiteral("OK"), this), new QPushButton(QStringLiteral("イメージ"), this)};
    m_comNo = new QPushButton(QStringLiteral("キャンセル"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {m_comOk[0], m_comOk[1], m_comNo})
        buttons->addWidget(button);

    auto *right = new QVBoxLayout;
    right->addWidget(copies);
    right->addWidget(numbering);
    right->addStretch();

    auto *grid = new QGridLayout(this);
    grid->addWidget(kinds, 0, 0);
    grid->addWidget(parts, 0, 1);
    grid->addLayout(right, 0, 2);
    grid->addWidget(details, 1, 0, 1, 3);
    grid->addWidget(printer, 2, 0, 1, 3);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget *frmPrintMitu::buildTab(int t)
{
    auto *page = new QWidget;
    auto *pageColumn = new QVBoxLayout(page);
    QGroupBox *frame = frameOf(QStringLiteral("印刷設定"), page);
    pageColumn->addWidget(frame);

    auto *grid = new QGridLayout(frame);
    // The controls of tab t are stored in pairs: index 2t holds the all-pages option and the from
    // field, and 2t+1 holds the range option and the to field. For tab 2 these are indices 4 and
    // 5.
    const auto all = std::size_t(2 * t);
    const auto range = all + 1;
    m_optPrnPtn.at(all) = new QRadioButton(QStringLiteral("全て印刷する"), frame);
    m_optPrnPtn.at(range) = new QRadioButton(QStringLiteral("ページ指定"), frame);
    // Bounds stay 0..0 until GetMituPageCount counts this sheet.
    m_hani.at(all) = SpinField::make(3, QStringLiteral("0"), 0, 0, frame);
    m_hani.at(range) = SpinField::make(3, QStringLiteral("0"), 0, 0, frame);
    grid->addWidget(m_optPrnPtn.at(all), 0, 0, 1, 3);
    grid->addWidget(m_optPrnPtn.at(range), 1, 0);
    grid->addLayout(m_hani.at(all).row(QStringLiteral("枚目から")), 1, 1);
    grid->addLayout(m_hani.at(range).row(QStringLiteral("枚目まで")), 1, 2);

    // pageOut is the first printed page number the user types. pageEnd shows the computed last
    // number and is never editable.
    auto *pageOut = new QLineEdit(QStringLiteral("1"), frame);
    pageOut->setMaxLength(4);
    pageOut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *pageEnd = new QLineEdit(QStringLiteral("0"), frame);
    pageEnd->setReadOnly(true);
    pageEnd->setEnabled(false);
    pageEnd->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLineEdit *box : {pageOut, pageEnd})
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    m_txtPageOut.at(std::size_t(t)) = pageOut;
    m_txtPageEnd.at(std::size_t(t)) = pageEnd;
    auto *numbers = new QHBoxLayout;
    numbers->addWidget(new QLabel(QStringLiteral("印刷は"), frame));
    numbers->addWidget(pageOut);
    numbers->addWidget(new QLabel(QStringLiteral("ページから"), frame));
    numbers->addWidget(pageEnd);
    numbers->addWidget(new QLabel(t == 0 ? QStringLiteral("ページ　と印刷します") : QStringLiteral("ページ　と印刷されます"),
                                  frame));
    numbers->addStretch();
    grid->addLayout(numbers, 2, 0, 1, 3);
    grid->setColumnStretch(3, 1);
    return page;
}

void frmPrintMitu::connectControls()
{
    auto *keys = new DialogKeys(*this);
    for (const SpinField &field : m_hani)
        keys->onLeaving(field.box, [field] { ErrorFlow().step([&] { field.leave(); }); });
    // The copies box gets the same leave handling as the range boxes.
    keys->onLeaving(m_busu.box, [field = m_busu] { ErrorFlow().step([&] { field.leave(); }); });

    for (int k = 0; k < PrnKinds; ++k)
        connect(m_optPrnForm.at(std::size_t(k)), &QRadioButton::clicked, this, [this, k] { optPrnForm_Click(k); });
    // Checking a part or the numbering box recomputes which controls of every tab are usable.
    for (QCheckBox *part : m_chkprn)
        connect(part, &QCheckBox::clicked, this, &frmPrintMitu::SetPrnEnabled);
    connect(m_chkPage, &QCheckBox::clicked, this, &frmPrintMitu::SetPrnEnabled);
    connect(m_sstKamoku, &QTabWidget::currentChanged, this, &frmPrintMitu::sstKamoku_Click);
    for (int k = 0; k < 2 * MituTabCount; ++k) {
        connect(m_optPrnPtn.at(std::size_t(k)), &QRadioButton::clicked, this, [this, k] { optPrnPtn_Click(k); });
        // Either range box of a tab refreshes that tab's last number; for example k = 5 refreshes
        // tab 2.
        connect(m_hani.at(std::size_t(k)).box, &QLineEdit::textChanged, this, [this, k] { showLastPrintedNumber(k / 2); });
    }
    for (int t = 0; t < MituTabCount; ++t)
        connect(m_txtPageOut.at(std::size_t(t)), &QLineEdit::textChanged, this, [this, t] { showLastPrintedNumber(t); });
    connect(m_cboPrinter, &QComboBox::currentTextChanged, this, [](const QString &printer) { PrinterList::choose(printer); });
    connect(m_comOk[0], &QPushButton::clicked, this, [this] { comOk_Click(0); });
    connect(m_comOk[1], &QPushButton::clicked, this, [this] { comOk_Click(1); });
    connect(m_comNo, &QPushButton::clicked, this, &frmPrintMitu::comNo_Click);
}

void frmPrintMitu::Form_Load()
{
    // Only a valid slot whose FreeFlg is 0 counts as an estimate. Otherwise m_slot is 0, and then
    // no sheet counts as built and nothing is counted.
    const bool estimate =
        ActiveMituNo >= 1 && ActiveMituNo <= MituSlots.count() && MituSlots(ActiveMituNo).FreeFlg == 0;
    m_slot = estimate ? ActiveMituNo : 0;
    ErrorFlow flow;
    // Steps are chained with &&, so a step runs only when the one before it returned true.
    flow.step([&] { m_sstKamoku->setCurrentIndex(0); })
        && flow.step([&] {
               for (int t = 0; t < MituTabCount; ++t)
                   optPrnPtn(2 * t).setChecked(true);
           })
        && flow.step([&] {
               for (int k = 0; k < PrnKinds; ++k) {
                   const auto kind = std::size_t(k);
                   optPrnForm(k).setText(Kankyo.PrnName[kind]);
                   // A kind is usable only when both of its form names are non-blank after
                   // trimming.
                   optPrnForm(k).setEnabled(!RTrim(Kankyo.StdPrnForm[kind][0]).isEmpty()
                                            && !RTrim(Kankyo.StdPrnForm[kind][1]).isEmpty());
               }
           })
        && flow.step([&] {
               // Kind 0 is checked even when disabled. Its click counts the pages, and on failure
               // it closes the dialog, while the remaining steps still run.
               optPrnForm(0).setChecked(true);
               optPrnForm_Click(0);
           })
        && flow.step([&] { m_chkPage->setChecked(true); })
        && flow.step([&] {
               for (int t = 0; t < MituTabCount; ++t)
                   chkprn(t + 1).setEnabled(sheetBuilt(t));
           })
        && flow.step([&] {
               // Cover, 中科目集計 and 明細 start checked.
               for (int k : {0, 2, 4})
                   chkprn(k).setChecked(true);
           })
        && flow.step([&] { SetPrinter(); })
        && flow.step([&] { sstKamoku_Click(); });
}

bool frmPrintMitu::sheetBuilt(int t) const
{
    // A sheet is built when its SheetFlg entry for this tab's sheet is -1.
    return m_slot != 0 && MituSlots(m_slot).SheetFlg[std::size_t(SheetOfTab(t))] == -1;
}

void frmPrintMitu::optPrnForm_Click(int k)
{
    const auto kind = std::size_t(k);
    m_PrnFile = {Kankyo.StdPrnForm[kind][0], Kankyo.StdPrnForm[kind][1]};
    bool counted = false;
    // counted becomes true only when GetMituPageCount returns normally inside the step.
    ErrorFlow().step([&] {
        GetMituPageCount();
        counted = true;
    });
    if (!counted) {
        // Ranges that could not be counted would print the estimate without its pages.
        m_closedUncounted = true;
        // During construction this rejects the dialog before exec; ShowFrmPrintMitu then reads
        // m_closedUncounted and never shows it.
        comNo_Click();
        return;
    }
    // Whether the cover can be chosen depends on the first form of the kind.
    chkprn(0).setEnabled(CoverPageChoosable(m_PrnForm[0]));
    SetPrnEnabled();
}

void frmPrintMitu::GetMituPageCount()
{
    const std::optional<MituPrnForms> forms = ReadMituPrnForms(m_PrnFile[0], m_PrnFile[1]);
    // An unreadable form pair or no estimate is not a failure here: the counted flag is still set,
    // and m_PrnForm and the spins keep their previous values.
    if (!forms || m_slot == 0)
        return;
    m_PrnForm = *forms;
    const auto counts = MituTabPageCounts(m_PrnForm, m_slot);
    for (int t = 0; t < MituTabCount; ++t) {
        const std::optional<int> pages = counts[std::size_t(t)];
        // A tab without a count keeps its current bounds.
        if (!pages)
            continue;
        // For 7 pages, the from spin holds 1..7 at 1 and the to spin holds 1..7 at 7.
        m_hani.at(std::size_t(2 * t)).setPages(*pages, 1);
        m_hani.at(std::size_t(2 * t + 1)).setPages(*pages, *pages);
    }
}

void frmPrintMitu::SetPrnEnabled()
{
    for (int t = 0; t < MituTabCount; ++t) {
        // Three flags come from whether the part is checked, whether the sheet is built, whether
        // ページ指定 is chosen and whether numbering is on.
        const MituTabEnabling use = MituTabEnabled(chkprn(t + 1).isChecked(), sheetBuilt(t),
                                                   optPrnPtn(2 * t + 1).isChecked(), m_chkPage->isChecked());
        optPrnPtn(2 * t).setEnabled(use.options);
        optPrnPtn(2 * t + 1).setEnabled(use.options);
        for (int k : {2 * t, 2 * t + 1}) {
            const SpinField &field = m_hani.at(std::size_t(k));
            field.box->setEnabled(use.range);
            field.spin->setEnabled(use.range);
            SetBoxInUse(*field.box, use.range);
        }
        txtPageOut(t).setEnabled(use.firstNumber);
        SetBoxInUse(txtPageOut(t), use.firstNumber);
        // pageEnd only changes colour; it stays disabled at all times.
        SetBoxInUse(txtPageEnd(t), use.firstNumber);
    }
}

void frmPrintMitu::SetTabStops(int current)
{
    for (int t = 0; t < MituTabCount; ++t) {
        const bool shown = t == current;
        for (int k : {2 * t, 2 * t + 1}) {
            // In the shown tab, only the checked option is reached by Tab; every control of the
            // other tabs is mouse-only.
            setTabStop(optPrnPtn(k), shown && optPrnPtn(k).isChecked());
            setTabStop(txtHani(k), shown);
            setTabStop(vscrHani(k), shown);
        }
        setTabStop(txtPageOut(t), shown);
    }
}

void frmPrintMitu::sstKamoku_Click()
{
    SetPrnEnabled();
    SetTabStops(m_sstKamoku->currentIndex());
}

void frmPrintMitu::optPrnPtn_Click(int k)
{
    ErrorFlow().step([&] {
        // Checked here too, so it also works when called without a click.
        optPrnPtn(k).setChecked(true);
        SetPrnEnabled();
        // The option now selected is the one the tab key reaches.
        SetTabStops(m_sstKamoku->currentIndex());
    });
}

void frmPrintMitu::showLastPrintedNumber(int t)
{
    ErrorFlow().step([&] {
        // The last number is computed from the first number, the to box and the from box, in that
        // order.
        txtPageEnd(t).setText(LastPrintedNumber(txtPageOut(t).text(), txtHani(2 * t + 1).text(), txtHani(2 * t).text()));
    });
}

void frmPrintMitu::SetPrinter()
{
    m_printers.fill(*m_cboPrinter);
}

void frmPrintMitu::comOk_Click(int index)
{
    ErrorFlow().step([&] {
        std::array<MituTabRun, MituTabCount> tabs;
        for (int t = 0; t < MituTabCount; ++t) {
            MituTabRun &tab = tabs[std::size_t(t)];
            const SpinField &from = m_hani.at(std::size_t(2 * t));
            const SpinField &to = m_hani.at(std::size_t(2 * t + 1));
            // A checked part counts only while enabled, so a checked part whose sheet is not built
            // is not printed.
            tab.chosen = chkprn(t + 1).isChecked() && chkprn(t + 1).isEnabled();
            tab.allPages = optPrnPtn(2 * t).isChecked();
            // The from spin's bounds carry the sheet's first page and its page count.
            tab.firstPage = from.spin->lowest();
            tab.pageCount = from.spin->highest();
            tab.from = from.number();
            tab.to = to.number();
            // When numbering is off for the tab, firstNumber keeps MituTabRun's default.
            if (txtPageOut(t).isEnabled())
                tab.firstNumber = FirstPrintedNumber(txtPageOut(t).text());
        }
        MituRunPages run = MituRunArrays(tabs);
        FormParam = QStringLiteral("見積");
        // The cover is passed as chosen only when it is both checked and enabled.
        const int HyousiFlg = MituHyousiFlg(chkprn(0).isChecked(), chkprn(0).isEnabled());
        const int Busu = m_busu.number();
        const int PreviewFlg = index == 1 ? -1 : 0;
        // Both forms of the chosen kind go to the run; イメージ passes -1 as the preview flag.
        PrntMain(run.StartPage, run.EndPage, m_PrnFile[0], m_PrnFile[1], Busu, HyousiFlg, run.MaxPage, run.OutPage,
                 PreviewFlg, 0);
    });
}

void frmPrintMitu::comNo_Click()
{
    m_printers.releaseUnused();
    done(QDialog::Rejected);
}

void frmPrintMitu::reject()
{
    comNo_Click();
}

void ShowFrmPrintMitu(QWidget *owner)
{
    QPointer<frmPrintMitu> dialog = new frmPrintMitu(owner);
    // A dialog that closed itself while loading is deleted without being shown.
    if (!dialog->closedUncounted())
        dialog->exec();
    delete dialog.data();
}

void UnloadFrmPrintMitu()
{
    // done() does not go through reject, so the printer window is not released on this path.
    if (frmPrintMitu *dialog = openDialog())
        dialog->done(QDialog::Rejected);
}
