/*
 * Dialog that edits properties shared by the rows selected in the material window's grid. The
 * constructor picks a BuzaiProMode from the window's level button and search mode, builds the
 * controls, then runs Form_Load. Form_Load reads every selected row, merges them with SetProData
 * and shows the result through ProFormOnOpening and showForm. On OK, formShown turns the controls
 * back into a BuzaiProForm, which PutProData writes to the window's recordset. Whichever way the
 * dialog closes, done clears the grid's selection.
 */
#include "masters/window/frmPropertiBuzai.h"

#include "core/mdlKankyo.h"
#include "masters/window/clsBuzai.h"
#include "masters/window/frmBuzai.h"
#include "masters/mdlBuzaiDB.h"
#include "masters/window/ProOptionButtons.h"
#include "platform/DbGrid.h"
#include "platform/RecordsetModel.h"
#include "platform/UiSupport.h"
#include "platform/VbRuntime.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Logical columns whose captions name the rate classes and the labour columns.
constexpr int FirstRateClassColumn = 16;
// Inclusive bounds: 16..20 gives five rate-class entries after the first "all rows" entry, so
// cboRitu holds six items.
constexpr int LastRateClassColumn = 20;
// 21..30 gives ten labour entries in cboKakari, with no leading entry.
constexpr int FirstLabourColumn = 21;
constexpr int LastLabourColumn = 30;
// Room for the longest list entry ("労務費列にﾁｪｯｸがある行" and the like).
constexpr int ListContentsLength = 20;

// Creates one radio button per caption and stores them in options by position. Index i of the
// array is the option number that showOptions and optionsShown use. The stretch keeps the buttons
// at the top of a frame that the grid layout makes taller.
template <std::size_t N>
QGroupBox *optionFrame(QWidget *parent, const QString &caption, std::array<QRadioButton *, N> &options,
                       const std::array<const char *, N> &texts)
{
    auto *frame = new QGroupBox(caption, parent);
    auto *column = new QVBoxLayout(frame);
    for (std::size_t i = 0; i < N; ++i) {
        options[i] = new QRadioButton(QString::fromUtf8(texts[i]), frame);
        column->addWidget(options[i]);
    }
    column->addStretch();
    return frame;
}

// Reparents an existing control into a captioned frame, so the frame owns it and deletes it with
// the dialog.
QGroupBox *frameAround(QWidget *parent, const QString &caption, QWidget *control)
{
    auto *frame = new QGroupBox(caption, parent);
    auto *column = new QVBoxLayout(frame);
    control->setParent(frame);
    column->addWidget(control);
    return frame;
}

// A position at or past the item count shows no selection (-1). For example, in folder mode the
// lists are never filled, so count is 0 and any position gives -1.
void showList(QComboBox *list, const ProList &state)
{
    list->setEnabled(state.enabled);
    list->setCurrentIndex(state.position < list->count() ? state.position : -1);
}

// Returns -1 as the position when no item is chosen, the same value showList uses for an
// out-of-range position.
ProList listShown(const QComboBox *list)
{
    return {int16_t(list->currentIndex()), list->isEnabled()};
}

// Inactive inputs take the button-face colour, as the folder mode shows them.
void greyInput(QWidget *input)
{
    // Only the Base role changes, so the text colour stays as the style sets it.
    QPalette palette = input->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    input->setPalette(palette);
}

} // namespace

frmPropertiBuzai::frmPropertiBuzai(frmBuzai *window)
    : QDialog(window, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPropertiBuzai"));
    setWindowTitle(QStringLiteral("ﾌﾟﾛﾊﾟﾃｨｰ"));
    // Without a window, m_engine and m_grid stay null. Then reading gives empty data and OK writes
    // nothing.
    m_engine = window ? window->engine() : nullptr;
    m_grid = window ? window->tdbgrdBuzai : nullptr;
    // The material level is the BuzaiKubun::Buzai level button being checked; any other level
    // counts as the folder view in ProModeOf.
    const bool materialLevelShown = window && window->levelButton(BuzaiKubun::Buzai)->isChecked();
    m_mode = ProModeOf(materialLevelShown, m_engine && m_engine->searchMode());
    createControls();
    // Form_Load needs the controls from createControls, and adjustSize runs after it so the fixed
    // size fits the filled lists.
    Form_Load();
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmPropertiBuzai::createControls()
{
    // The frame pointers are the only handles to these group boxes; the radio buttons are kept in
    // the option arrays.
    fraKamomoku = optionFrame<6>(this, QStringLiteral("見積での科目・部材区分"), optKamoku,
                                 {"全体", "大科目", "中科目", "小科目", "部材", "未入力 "});
    fraKeisan = optionFrame<7>(this, QStringLiteral("見積での計算区分"), optKeisan,
                               {"非計算・見出し行", "合計行", "値引き行", "消費税行", "諸経費行", "歩掛り計算行",
                                "その他の計算行"});
    Frame5 = optionFrame<2>(this, QStringLiteral("見積での特殊計算"), optCompAdd, {"合計に加算する", "合計に加算しない"});
    fraTokusyu = optionFrame<3>(this, QStringLiteral("科目区分"), optTokusyu,
                                {"標準の科目", "ロックデザインCAD連動用の雛形科目", "その他の特殊な科目（変更不可）"});

    cboRitu = new QComboBox;
    cboKakari = new QComboBox;
    // The minimum contents length lets the lists keep their width even before they are filled and
    // in folder mode, where they stay empty.
    for (QComboBox *list : {cboRitu, cboKakari}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(ListContentsLength);
    }
    fraRitu = frameAround(this, QStringLiteral("見積での対象率区分"), cboRitu);
    fraKakari = frameAround(this, QStringLiteral("見積での対象歩掛り"), cboKakari);
    txtCall = new QLineEdit;
    fraCall = frameAround(this, QStringLiteral("雛形転写時のロックデザイン呼出コード（複数指定はカンマで区切って入力）"), txtCall);

    comOk = new QPushButton(QStringLiteral("OK"), this);
    comOk->setDefault(true);
    comNo = new QPushButton(QStringLiteral("キャンセル"), this);
    comNo->setAutoDefault(false);
    connect(comOk, &QPushButton::clicked, this, &frmPropertiBuzai::comOk_Click);
    connect(comNo, &QPushButton::clicked, this, &QDialog::reject);
    // Each button passes its own index, so optKeisan_Click knows which calculation kind was chosen
    // without looking at the group.
    for (int i = 0; i < int(optKeisan.size()); ++i)
        connect(optKeisan[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { optKeisan_Click(i); });

    auto *lists = new QVBoxLayout;
    lists->addWidget(fraRitu);
    lists->addWidget(fraKakari);
    lists->addStretch();
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(comOk);
    buttons->addWidget(comNo);

    // Layout: the class and special-calculation frames form the left column, the calculation frame
    // the middle, and the lists the right. The call-code frame spans all three columns and the
    // folder-kind frame sits beside the buttons. SetFixedSize keeps the dialog at its size hint.
    auto *grid = new QGridLayout(this);
    grid->addWidget(fraKamomoku, 0, 0);
    grid->addWidget(fraKeisan, 0, 1, 2, 1);
    grid->addLayout(lists, 0, 2, 2, 1);
    grid->addWidget(Frame5, 1, 0);
    grid->addWidget(fraCall, 2, 0, 1, 3);
    grid->addWidget(fraTokusyu, 3, 0, 1, 2);
    grid->addLayout(buttons, 3, 2, Qt::AlignRight | Qt::AlignBottom);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

void frmPropertiBuzai::Form_Load()
{
    // Each step runs only while the earlier ones returned true in the && chain. If reading the
    // rows fails, the busy pointer is not reset by this chain and the form is not shown.
    ErrorFlow flow;
    BuzaiProData data;
    flow.step([&] { SetBusyPointer(true); })
        && flow.step([&] { data = readSelectedRows(); })
        && flow.step([&] { SetBusyPointer(false); })
        && flow.step([&] {
               // The lists are filled only for material rows, so captions from Kankyo are read
               // only where the rate and labour choices apply.
               if (m_mode == BuzaiProMode::Material)
                   fillLists();
           })
        && flow.step([&] { showForm(ProFormOnOpening(data, m_mode)); });
}

// Reads each selected row by bookmark, resolving each field name to its grid column, then merges
// all rows with SetProData. No grid gives a default BuzaiProData.
BuzaiProData frmPropertiBuzai::readSelectedRows() const
{
    std::vector<BuzaiRowProps> rows;
    if (!m_grid)
        return {};
    for (const int64_t bookmark : m_grid->selectedBookmarks())
        rows.push_back(ReadBuzaiRowProps([&](const QString &field) {
            return m_grid->cellValue(bookmark, m_grid->columnIndex(field));
        }));
    return SetProData(rows);
}

void frmPropertiBuzai::fillLists()
{
    // Clearing first keeps the item positions fixed: index 0 is "全行" and index k is column 15+k.
    cboRitu->clear();
    cboRitu->addItem(QStringLiteral("全行"));
    // Each entry is the trimmed caption of a rate-class column plus a fixed suffix. Column 16 is
    // entry 1 and column 20 is entry 5.
    for (int column = FirstRateClassColumn; column <= LastRateClassColumn; ++column)
        cboRitu->addItem(Trim(Kankyo.ColCaption[std::size_t(column)]) + QStringLiteral("列にﾁｪｯｸがある行"));
    cboKakari->clear();
    // Entry k is labour column 21+k, so position 0 is column 21.
    for (int column = FirstLabourColumn; column <= LastLabourColumn; ++column)
        cboKakari->addItem(Trim(Kankyo.ColCaption[std::size_t(column)]) + QStringLiteral("列の値"));
}

void frmPropertiBuzai::showForm(const BuzaiProForm &form)
{
    showOptions(optKamoku, form.kamoku);
    showOptions(optKeisan, form.keisan);
    showOptions(optCompAdd, form.compAdd);
    showOptions(optTokusyu, form.tokusyu);
    showList(cboRitu, form.ritu);
    showList(cboKakari, form.kakari);
    txtCall->setText(form.call);
    txtCall->setEnabled(form.callEnabled);
    // The greyed state is kept apart from the widgets so formShown can hand it back unchanged to
    // PutProData.
    m_inputsGreyed = form.inputsGreyed;
    if (form.inputsGreyed) {
        for (QWidget *input : {static_cast<QWidget *>(cboRitu), static_cast<QWidget *>(cboKakari),
                               static_cast<QWidget *>(txtCall)})
            greyInput(input);
    }
}

// Mirror of showForm: every field it sets is read back from the same control, so an unchanged
// dialog gives back the shown form.
BuzaiProForm frmPropertiBuzai::formShown() const
{
    BuzaiProForm form;
    form.kamoku = optionsShown(optKamoku);
    form.keisan = optionsShown(optKeisan);
    form.compAdd = optionsShown(optCompAdd);
    form.tokusyu = optionsShown(optTokusyu);
    form.ritu = listShown(cboRitu);
    form.kakari = listShown(cboKakari);
    form.call = txtCall->text();
    form.callEnabled = txtCall->isEnabled();
    form.inputsGreyed = m_inputsGreyed;
    return form;
}

void frmPropertiBuzai::optKeisan_Click(int Index)
{
    // A fresh form is enough because only the two enabled flags that ChooseKeisan sets are used.
    // List positions stay as the user left them.
    BuzaiProForm form;
    ChooseKeisan(form, int16_t(Index));
    cboRitu->setEnabled(form.ritu.enabled);
    cboKakari->setEnabled(form.kakari.enabled);
}

// Hands PutProData two callbacks over the grid pointer taken now. The first returns the AutoNo of
// the first selected row, or nullopt when nothing is selected; the second removes the selected
// rows.
BuzaiProRows frmPropertiBuzai::selectedRows() const
{
    DbGrid *grid = m_grid;
    return {[grid]() -> std::optional<double> {
                if (!grid || grid->selectedCount() == 0)
                    return std::nullopt;
                return grid->cellValue(grid->selectedBookmarks().first(), grid->columnIndex(u"AutoNo")).toDouble();
            },
            [grid] { grid->removeSelected(0); }};
}

void frmPropertiBuzai::comOk_Click()
{
    // Without an engine or grid there is nothing to write to, so OK only closes the dialog.
    if (!m_engine || !m_grid) {
        accept();
        return;
    }
    // A nonzero result keeps the dialog open with the user's choices, so nothing is refreshed or
    // accepted.
    if (PutProData(formShown(), m_engine->datBuzai()->recordset(), selectedRows()) != 0)
        return;
    // The grid is refreshed before closing so it shows the written properties; done then clears
    // the selection.
    m_grid->refresh();
    accept();
}

void frmPropertiBuzai::done(int result)
{
    // Covers OK, Cancel and the close button alike, since all of them end in QDialog::done.
    if (m_grid)
        m_grid->clearSelected();
    QDialog::done(result);
}
