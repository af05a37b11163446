/*
 * Builds the row properties dialog and carries its edit to the estimate. The constructor creates
 * three option frames, the print grid and the buttons. Form_Load then reads the Cnt position of
 * each row selected in the document's grid, and asks SetProData for their combined properties. The
 * print grid is unbound: UnboundGridModel reads every cell from m_entries through cellValue, and a
 * click or toggle key flips an entry with ToggleMituProp instead of taking typed text. OK passes
 * the shown options, the entries and the positions to PutProData. It then rebinds the document's
 * grid, keeping its scroll position, and recalculates unless KeisanTiming is 2.
 */
#include "estimate/window/frmProperti.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "estimate/calc/mdlKeisan.h"
#include "estimate/documents/mdlMitu.h"
#include "estimate/window/frmDoc.h"
#include "masters/window/ProOptionButtons.h"
#include "platform/DbGrid.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"
#include "platform/UnboundGridModel.h"
#include "platform/VbColor.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

// Places and sizes in twips.
constexpr int FormWidth = 6195;
constexpr int FormHeight = 5475;
// The left-hand frames stack without overlap: 科目 runs 120–1995, 計算 2100–4275, 特殊計算 4380–5355, all
// inside the 5475 form height.
constexpr TwipsRect KamokuPlace{120, 120, 2055, 1875};
constexpr TwipsRect KeisanPlace{120, 2100, 2055, 2175};
constexpr TwipsRect CompAddPlace{120, 4380, 2055, 975};
constexpr TwipsRect PrintPlace{2340, 120, 3735, 4815};
constexpr TwipsRect GridPlace{180, 360, 3375, 4245};
constexpr TwipsRect OkPlace{3480, 5040, 1215, 315};
constexpr TwipsRect NoPlace{4860, 5040, 1215, 315};
// The option buttons of a frame: left edge, first top and the step between two.
constexpr int OptionLeft = 180;
// Option i sits at firstTop + i × 240; the seventh 計算区分 option is at 360 + 6 × 240 = 1800, inside
// that frame's 2175 height.
constexpr int OptionStep = 240;
constexpr int OptionWidth = 1845;
constexpr int OptionHeight = 240;
// Grid columns: the caption is read-only; the other two flip.
constexpr int CaptionWidth = 1500;
constexpr int PrintWidth = 800;
constexpr int ZeroWidth = 700;
constexpr int RowHeight = 240;
// Words of a mixed print grid cell.
constexpr uint32_t MixedTextColour = 0xC0C0C0;
// Keys that flip a print grid cell: a click (no key), Space, the double-byte space.
constexpr int ToggleKeys[] = {0, 32, 0x3000, 0x8140};

// N ties the button array to the caption list, so a frame cannot get more captions than buttons;
// the buttons are placed in the box's own coordinates.
template <std::size_t N>
QGroupBox *optionFrame(QWidget *parent, const QString &caption, const TwipsRect &frame, int firstTop,
                       std::array<QRadioButton *, N> &options, const std::array<const char *, N> &texts)
{
    auto *box = new QGroupBox(caption, parent);
    PlaceTwips(box, frame);
    for (std::size_t i = 0; i < N; ++i) {
        options[i] = new QRadioButton(QString::fromUtf8(texts[i]), box);
        PlaceTwips(options[i], {OptionLeft, firstTop + int(i) * OptionStep, OptionWidth, OptionHeight});
    }
    return box;
}

// Field order is the column order cellValue switches on (0 caption, then print, then zero), and
// the names match the data fields SettdbgrdProp binds.
const QList<FieldDef> PropFields{{QStringLiteral("Caption"), FieldType::Text, 0},
                                 {QStringLiteral("Print"), FieldType::Text, 0},
                                 {QStringLiteral("Zero"), FieldType::Text, 0}};

} // namespace

// createControls must come first: Form_Load fills the grid and the option buttons it creates.
// Without a primary screen the dialog is not centred.
frmProperti::frmProperti(frmDoc *doc, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_doc(doc)
{
    setObjectName(QStringLiteral("frmProperti"));
    setWindowTitle(QStringLiteral("ﾌﾟﾛﾊﾟﾃｨｰ"));
    setFixedSize(TwipsToPixels(FormWidth), TwipsToPixels(FormHeight));
    createControls();
    Form_Load();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmProperti::~frmProperti() = default;

void frmProperti::createControls()
{
    Frame1 = optionFrame<6>(this, QStringLiteral("科目・部材区分"), KamokuPlace, 300, optKamoku,
                            {"全体", "大科目", "中科目", "小科目", "部材", "未入力 "});
    fraKeisan = optionFrame<7>(this, QStringLiteral("計算区分"), KeisanPlace, 360, optKeisan,
                               {"非計算・見出し行", "合計行", "値引き行", "消費税行", "諸経費行", "歩掛り計算行",
                                "その他の計算行"});
    Frame3 = optionFrame<2>(this, QStringLiteral("特殊計算"), CompAddPlace, 300, optCompAdd,
                            {"合計に加算する", "合計に加算しない"});
    Frame2 = new QGroupBox(QStringLiteral("印字の設定"), this);
    PlaceTwips(Frame2, PrintPlace);
    tdbgrdProp = new DbGrid(Frame2);
    PlaceTwips(tdbgrdProp, GridPlace);
    // rowCount reads m_entries each time it is asked, so the grid sees the lines once Form_Load
    // has filled them.
    m_source = new UnboundGridModel(
        PropFields,
        {.rowCount = [this] { return int(m_entries.size()); },
         .readCell = [this](int64_t row, int field) { return cellValue(row, field); },
         // The cells change only by flipping (toggle); a typed value never reaches them.
         .writeCell = [](int64_t, int, const FieldValue &) {}},
        this);
    // The flag only marks the click; the cell it lands on is known when rowColChange follows.
    connect(tdbgrdProp, &DbGrid::clicked, this, [this] { m_clicked = true; });
    connect(tdbgrdProp, &DbGrid::rowColChange, this, [this](GridBookmark, int) {
        // A click that moved the current cell flips the cell it landed on.
        if (!m_clicked)
            return;
        m_clicked = false;
        if (const GridBookmark row = tdbgrdProp->bookmark())
            toggle(*row, tdbgrdProp->col());
    });
    // Every edit is cancelled, so no typed text reaches a cell; only keys in ToggleKeys flip it.
    // Clearing m_clicked stops the following cell move from flipping the same cell a second time.
    connect(tdbgrdProp, &DbGrid::beforeColEdit, this, [this](int column, int key, bool &cancel) {
        cancel = true;
        if (std::find(std::begin(ToggleKeys), std::end(ToggleKeys), key) == std::end(ToggleKeys))
            return;
        m_clicked = false;
        if (const GridBookmark row = tdbgrdProp->bookmark())
            toggle(*row, column);
    });
    connect(tdbgrdProp, &DbGrid::fetchCellStyle, this,
            [this](int, int64_t row, int column, DbGridRowStyle &style) { style = cellStyle(row, column); });

    comOk = new QPushButton(QStringLiteral("OK"), this);
    PlaceTwips(comOk, OkPlace);
    comOk->setDefault(true);
    connect(comOk, &QPushButton::clicked, this, &frmProperti::comOk_Click);
    comNo = new QPushButton(QStringLiteral("キャンセル"), this);
    PlaceTwips(comNo, NoPlace);
    comNo->setAutoDefault(false);
    connect(comNo, &QPushButton::clicked, this, &frmProperti::comNo_Click);
}

// Does nothing without a document, leaving the dialog empty and not marked closed.
void frmProperti::Form_Load()
{
    if (!m_doc)
        return;
    m_slot = m_doc->slot();
    m_sheet = MituSlots(m_slot).SheetNo;
    DbGrid *grid = m_doc->tdbgrdMitu;
    const int column = grid->columnIndex(QStringLiteral("Cnt%1").arg(m_sheet));
    // One position per selected row, read from the Cnt column of the sheet shown.
    for (const int64_t bookmark : grid->selectedBookmarks())
        m_positions.push_back(grid->cellValue(bookmark, column).toInt());
    std::optional<MituProData> data;
    ErrorFlow flow;
    // Each step runs only if the one before succeeded; the busy pointer is reset again after the
    // chain, since a failed step skips the reset inside it.
    flow.step([&] { SetBusyPointer(true); })
        && flow.step([&] { data = SetProData(m_slot, m_sheet, m_positions); })
        && flow.step([&] { SetBusyPointer(false); });
    SetBusyPointer(false);
    // Nothing selected (or nothing found): there is nothing to set.
    if (!data) {
        m_closedOnOpening = true;
        return;
    }
    m_entries = data->entries;
    // Options are shown only after the grid is set up, and neither runs if an earlier step failed.
    flow.step([&] { SettdbgrdProp(); }) && flow.step([&] { showForm(MituProFormOnOpening(*data)); });
}

// Columns are added in PropFields order; the caption column is locked and face-coloured, and the
// cursor starts on the print column.
void frmProperti::SettdbgrdProp()
{
    auto addColumn = [this](const QString &field, const QString &caption, int width) -> DbGridColumn & {
        DbGridColumn &c = tdbgrdProp->addColumn();
        c.setDataField(field);
        c.setCaption(caption);
        c.setWidth(width);
        c.setAlignment(DbGridAlign::Left);
        c.setAllowSizing(false);
        c.setVisible(true);
        return c;
    };
    tdbgrdProp->setAllowAddNew(false);
    tdbgrdProp->setRowSelectors(0, false);
    tdbgrdProp->setScrollBars(0, DbGrid::ScrollBars::Vertical);
    tdbgrdProp->setRowHeight(RowHeight);
    DbGridColumn &caption = addColumn(QStringLiteral("Caption"), QStringLiteral("名称"), CaptionWidth);
    caption.setBackColor(VbColor::ButtonFace);
    caption.setLocked(true);
    addColumn(QStringLiteral("Print"), QStringLiteral("印字"), PrintWidth).setAlignment(DbGridAlign::Center);
    addColumn(QStringLiteral("Zero"), QStringLiteral("0印字"), ZeroWidth).setAlignment(DbGridAlign::Center);
    tdbgrdProp->setDataSource(m_source);
    tdbgrdProp->setCol(PropPrintColumn);
    tdbgrdProp->setMarqueeStyle(DbGridMarquee::FloatingEditor);
}

// Empty for a row or column out of range. A nonzero print value reads 非印字 and zero reads 印字; a
// nonzero zero value reads ０, otherwise 空白.
FieldValue frmProperti::cellValue(int64_t row, int column) const
{
    if (row < 0 || row >= int64_t(m_entries.size()))
        return {};
    const MituPropEntry &entry = m_entries[std::size_t(row)];
    switch (column) {
    case 0: return FieldValue(entry.caption);
    case PropPrintColumn: return FieldValue(entry.print != 0 ? QStringLiteral("非印字") : QStringLiteral("印字"));
    case PropZeroColumn: return FieldValue(entry.zero != 0 ? QStringLiteral("０") : QStringLiteral("空白"));
    default: return {};
    }
}

// Rows out of range and the caption column are ignored; the refresh redraws both the word and its
// colour.
void frmProperti::toggle(int64_t row, int column)
{
    if (row < 0 || row >= int64_t(m_entries.size()) || (column != PropPrintColumn && column != PropZeroColumn))
        return;
    ToggleMituProp(m_entries[std::size_t(row)], column);
    tdbgrdProp->refresh();
}

DbGridRowStyle frmProperti::cellStyle(int64_t row, int column) const
{
    DbGridRowStyle style;
    if (row < 0 || row >= int64_t(m_entries.size()))
        return style;
    const MituPropEntry &entry = m_entries[std::size_t(row)];
    // Grey words mark a column where the selected rows disagree.
    if ((column == PropPrintColumn && entry.printMixed) || (column == PropZeroColumn && entry.zeroMixed))
        style.foreColor = MixedTextColour;
    // A text column prints no zero: its word is hidden, though it still flips.
    if (column == PropZeroColumn && Kankyo.ColNumeric[std::size_t(entry.column)] == 0)
        style.foreColor = tdbgrdProp->backColor();
    // The text-column rule comes later, so on a column with ColNumeric 0 the zero word is painted
    // the grid's background even when it was mixed.
    return style;
}

// The three frames in the order MituProForm holds them: kamoku, keisan, compAdd.
MituProForm frmProperti::formShown() const
{
    return {optionsShown(optKamoku), optionsShown(optKeisan), optionsShown(optCompAdd)};
}

void frmProperti::showForm(const MituProForm &form)
{
    showOptions(optKamoku, form.kamoku);
    showOptions(optKeisan, form.keisan);
    showOptions(optCompAdd, form.compAdd);
}

// Without a document the dialog just closes. A failed write, a refusal (shown to the user) or
// nothing written leaves it open.
void frmProperti::comOk_Click()
{
    if (!m_doc) {
        accept();
        return;
    }
    ErrorFlow flow;
    MituProPut put;
    if (!flow.step([&] { put = PutProData(m_slot, m_sheet, formShown(), m_entries, m_positions); }))
        return;
    if (put.refused()) {
        MsgBox(*put.refusal);
        return;
    }
    if (!put.written)
        return;
    // Every selected row has been written; the grid shows them as they are now.
    flow.step([&] { m_doc->ClearGridSelection(); })
        && flow.step([&] { m_doc->SaveGridPos(); })
        && flow.step([&] { m_doc->BindShownSheet(); })
        && flow.step([&] { m_doc->LoadGridPos(); })
        && flow.step([&] {
               // With KeisanTiming 2 the totals are not recalculated here.
               if (Kankyo.KeisanTiming != 2)
                   CompMitu(m_slot, false);
           });
    accept();
}

void frmProperti::comNo_Click()
{
    reject();
}
