/*
 * Builds the 列名設定 page: a frame holding a JisyaGridView whose MidasiModel reads every cell
 * straight from the page's MidasiData rows and hands every edit back to the page. ProcMidasi
 * refills MidasiData from Kankyo and resets the model. The grid's beforeColEdit hook and its
 * currentChanged signal send clicks and Space on the 見積/部材 columns to toggle instead of opening an
 * editor. writeCell, and toggle when ToggleMidasiCell accepts the switch, change the row, repaint
 * that one cell and emit midasiWritten. The grid's marquee and clickFlg are state shared by the
 * hook, rowColChange and the grid view.
 */
#include "core/window/JisyaMidasiPage.h"

#include "core/window/JisyaGridView.h"
#include "core/window/MdlGenralUi.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "platform/ResPicture.h"
#include "platform/UiSupport.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QPalette>

namespace {

// Places and sizes in twips.
constexpr TwipsRect FramePlace{60, 60, 6345, 4680};
// Relative to fraMidasi, since the view is its child; FramePlace is relative to the page.
constexpr TwipsRect GridPlace{120, 300, 6105, 4260};   // inside the frame
constexpr int RowHeight = 270;
// One width per column, indexed by column number; the array's size is tied to MidasiCol::Count, so
// the constructor's loop never runs past it.
constexpr int ColumnWidths[MidasiCol::Count] = {450, 1350, 600, 600, 2250, 600};
// Passed to the grid delegate as the longest text its editor takes in the Caption and Keta
// columns.
constexpr int CaptionMaxLength = 30;
constexpr int KetaMaxLength = 1;
// The program's pictures of a shown and a hidden column.
constexpr int ShownPicture = 151;
constexpr int HiddenPicture = 150;
// The key code beforeColEdit compares with; a keyCode of 0 is accepted alongside it.
constexpr int SpaceKey = 32;

// Returns a reference into a function-local static table, so the strings are built once and the
// reference stays valid; column must lie in 0..Count-1, which headerData checks before calling.
const QString &headerText(int column)
{
    static const QString captions[MidasiCol::Count] = {
        QStringLiteral("№"),  QStringLiteral("項目"),        QStringLiteral("見積"),
        QStringLiteral("部材"), QStringLiteral("名　　　称"), QStringLiteral("少数"),
    };
    return captions[column];
}

// The two columns drawn as a picture and switched rather than edited.
bool isMark(int column) { return column == MidasiCol::Visible || column == MidasiCol::BuzaiVisible; }

} // namespace

// The grid's view of MidasiData: reads every cell from the page's rows and hands every write
// to the page (the rules of WriteMidasiCell, the beeps, MidasiFlg).
class MidasiModel : public QAbstractTableModel {
public:
    // Both pictures are loaded once here and reused for every decorated cell.
    explicit MidasiModel(JisyaMidasiPage *page)
        : QAbstractTableModel(page), m_page(page), m_shown(LoadResPicture(ShownPicture)),
          m_hidden(LoadResPicture(HiddenPicture))
    {
    }

    // Used after MidasiData is replaced as a whole: the reset makes the view ask again for
    // rowCount and every cell, since the number of rows may have changed.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }
    // Repaints one cell after the page changed its row in place; the row count is unchanged, so no
    // reset is needed.
    void cellChanged(int row, int column)
    {
        const QModelIndex cell = index(row, column);
        Q_EMIT dataChanged(cell, cell);
    }

    // The table is flat: only the invalid root index has rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_page->MidasiCount(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : MidasiCol::Count; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // A row past the end of MidasiData yields no data rather than indexing out of range.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const MidasiRow &row = m_page->MidasiData[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            return display(row, index.column());
        case Qt::EditRole:
            return edited(row, index.column());
        case Qt::DecorationRole:
            // 見積/部材 cells show only a picture, the shown one when the row's flag is true, else the
            // hidden one; display() returns nothing for these columns.
            if (isMark(index.column()))
                return markValue(row, index.column()) ? m_shown : m_hidden;
            return {};
        case Qt::BackgroundRole:
            // No and Name are never editable (see flags), and the button colour sets them apart
            // from the editable cells.
            if (index.column() == MidasiCol::No || index.column() == MidasiCol::Name)
                return QApplication::palette().brush(QPalette::Button);
            return {};
        case Qt::TextAlignmentRole:
            if (index.column() == MidasiCol::No || index.column() == MidasiCol::Keta)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        default:
            return {};
        }
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Success is reported whatever WriteMidasiCell does with the value; its beeps and the
        // repaint happen in writeCell.
        if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
            return false;
        m_page->writeCell(index.row(), index.column(), value);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!index.isValid() || index.row() >= rowCount())
            return flags;
        const int column = index.column();
        // Caption is always editable, Keta only while MidasiKetaHidden reports its decimals as
        // shown; the mark columns are never editable here.
        if (column == MidasiCol::Caption
            || (column == MidasiCol::Keta && !MidasiKetaHidden(m_page->MidasiData[index.row()], Kankyo)))
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < MidasiCol::Count)
            return headerText(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    static bool markValue(const MidasiRow &row, int column)
    {
        return column == MidasiCol::Visible ? row.Visible : row.BuzaiVisible;
    }
    static QVariant display(const MidasiRow &row, int column)
    {
        switch (column) {
        case MidasiCol::No:
            return row.No;
        case MidasiCol::Name:
            return row.Name;
        case MidasiCol::Caption:
            return row.Caption;
        case MidasiCol::Keta:
            // The decimals of a text column mean nothing and are not shown.
            return MidasiKetaHidden(row, Kankyo) ? QVariant() : QVariant(MidasiKetaText(row));
        default:
            return {};
        }
    }
    // The editor starts from raw values: the flag of a mark column and the Keta number itself
    // rather than the text MidasiKetaText makes of it; other columns edit their display value.
    static QVariant edited(const MidasiRow &row, int column)
    {
        if (isMark(column))
            return markValue(row, column);
        if (column == MidasiCol::Keta)
            return row.Keta;
        return display(row, column);
    }

    JisyaMidasiPage *m_page;
    QPixmap m_shown;
    QPixmap m_hidden;
};

JisyaMidasiPage::JisyaMidasiPage(QWidget *parent) : QWidget(parent)
{
    resize(TwipsToPixels(JisyaPageWidth), TwipsToPixels(JisyaPageHeight));
    fraMidasi = new QGroupBox(QStringLiteral("列名の設定"), this);
    PlaceTwips(fraMidasi, FramePlace);

    auto *view = new JisyaGridView(fraMidasi);
    view->setObjectName(QStringLiteral("tdbgrdMidasi"));
    PlaceTwips(view, GridPlace);
    // The model is parented to the page and reads MidasiData, which stays empty until ProcMidasi
    // fills it.
    m_model = new MidasiModel(this);
    view->setModel(m_model);
    view->verticalHeader()->setDefaultSectionSize(TwipsToPixels(RowHeight));
    for (int column = 0; column < MidasiCol::Count; ++column)
        view->setColumnWidth(column, TwipsToPixels(ColumnWidths[column]));
    view->gridDelegate()->setMaxLength(MidasiCol::Caption, CaptionMaxLength);
    view->gridDelegate()->setMaxLength(MidasiCol::Keta, KetaMaxLength);
    // The grid asks this hook before an edit starts; false keeps the editor closed.
    view->beforeColEdit = [this](int column, int keyCode) { return beforeColEdit(column, keyCode); };
    // Connected after setModel, because setModel gives the view a new selection model.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { rowColChange(current); });
    tdbgrdMidasi = view;
}

// The static_cast holds because the constructor stores a JisyaGridView in tdbgrdMidasi.
JisyaGridView *JisyaMidasiPage::grid() const { return static_cast<JisyaGridView *>(tdbgrdMidasi); }

void JisyaMidasiPage::ProcMidasi()
{
    ErrorFlow flow;
    flow.step([&] {
        grid()->setMarquee(Marquee::DottedCellBorder);
        MidasiData = MakeMidasiData(Kankyo);
        m_model->reload();
    });
    // A separate step after the reload, since the reset clears the view's current index and
    // index(0, …) is valid only once the model reports the new rows.
    flow.step([&] {
        if (MidasiCount() > 0)
            tdbgrdMidasi->setCurrentIndex(m_model->index(0, MidasiCol::Caption));
    });
}

void JisyaMidasiPage::commitPending() { grid()->commitPending(); }

void JisyaMidasiPage::storeToKankyo() { StoreMidasiData(MidasiData, Kankyo); }

void JisyaMidasiPage::SetTabStopMidasi(bool flag) { tdbgrdMidasi->setFocusPolicy(flag ? Qt::StrongFocus : Qt::ClickFocus); }

void JisyaMidasiPage::focusGrid() { tdbgrdMidasi->setFocus(Qt::OtherFocusReason); }

MidasiRow *JisyaMidasiPage::currentRow()
{
    const int row = tdbgrdMidasi->currentIndex().row();
    // nullptr when no row is current (row -1) or the row lies past the end of MidasiData.
    return row >= 0 && row < MidasiCount() ? &MidasiData[row] : nullptr;
}

// An edit of the grid may start: a 見積/部材 cell is switched by a click or Space and never
// opens an editor; the decimals of a text column are not edited.
bool JisyaMidasiPage::beforeColEdit(int column, int keyCode)
{
    // rowColChange sets SolidCellBorder on a Keta cell whose decimals are hidden; no edit starts
    // there.
    if (grid()->marquee() == Marquee::SolidCellBorder)
        return false;
    // Every other column edits normally; the mark columns answer false below whether or not they
    // toggled, so they never open an editor.
    if (!isMark(column))
        return true;
    // The 名称 row refuses the switch itself (ToggleMidasiCell).
    if (currentRow() && (keyCode == SpaceKey || keyCode == 0)) {
        toggle(tdbgrdMidasi->currentIndex().row(), column);
        // Cleared so that a later rowColChange does not toggle the same cell again for this click.
        grid()->clickFlg = false;
    }
    return false;
}

void JisyaMidasiPage::rowColChange(const QModelIndex &current)
{
    ErrorFlow flow;
    const MidasiRow *row = currentRow();
    const int column = current.column();
    flow.step([&] {
        // FloatingEditor is the default for every cell; only a Keta cell with hidden decimals gets
        // SolidCellBorder, which beforeColEdit reads to refuse the edit.
        grid()->setMarquee(Marquee::FloatingEditor);
        if (row && column == MidasiCol::Keta && MidasiKetaHidden(*row, Kankyo))
            grid()->setMarquee(Marquee::SolidCellBorder);
    });
    flow.step([&] {
        // A click that moved the cursor onto a 見積/部材 cell switches it at once.
        if (grid()->clickFlg && row)
            toggle(current.row(), column);
        // Cleared on every move, so a keyboard move after a click never toggles.
        grid()->clickFlg = false;
    });
    // Only the Caption column opens the input method; moving to any other column closes it.
    flow.step([&] { SetImeOpen(tdbgrdMidasi, column == MidasiCol::Caption); });
}

void JisyaMidasiPage::toggle(int row, int column)
{
    // When ToggleMidasiCell refuses the switch, nothing is repainted and midasiWritten is not
    // emitted.
    if (!ToggleMidasiCell(MidasiData[row], column))
        return;
    m_model->cellChanged(row, column);
    Q_EMIT midasiWritten();
}

void JisyaMidasiPage::writeCell(int row, int column, const QVariant &value)
{
    // WriteMidasiCell returns how many beeps to sound; the cell is repainted and midasiWritten
    // emitted even after beeps, so a put-back entry still marks the page as changed.
    const int beeps = WriteMidasiCell(MidasiData[row], column, value);
    for (int i = 0; i < beeps; ++i)
        Beep();
    m_model->cellChanged(row, column);
    Q_EMIT midasiWritten();
}
