/*
 * Runs the cover-item page of the settings dialog: a grid of KoumokuCount rows (number and name)
 * beside a list of entries for the grid's current item, with a text box and 追加/変更/削除 buttons.
 * ProcKoumoku copies the names from Kankyo into KoumokuData, which the grid's model reads and
 * writes in place. It then puts the cursor on item 1 without loading its list; the first showEvent
 * loads it. After that, each change of the current cell reloads the list through rowColChange.
 * Each list button passes the list, text and tag to an edit function, and apply shows the result
 * and saves it for the current item. storeToKankyo writes the names back.
 */
#include "core/window/JisyaKoumokuPage.h"

#include "core/window/JisyaGridView.h"
#include "core/window/MdlGenralUi.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/MdlGenral.h"
#include "platform/MsgBox.h"
#include "platform/UiSupport.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Places and sizes in twips.
constexpr TwipsRect HyousiPlace{60, 60, 3165, 4680};
constexpr TwipsRect GridPlace{120, 300, 2925, 4260};   // inside 表紙設定
constexpr TwipsRect ListFramePlace{3285, 60, 3120, 4680};
constexpr TwipsRect ListPlace{120, 300, 2880, 2940};   // inside 項目マスタ
constexpr TwipsRect TextPlace{120, 3360, 2880, 330};
constexpr TwipsRect InsertPlace{120, 3840, 900, 375};
constexpr TwipsRect UpdatePlace{1110, 3840, 900, 375};
constexpr TwipsRect DelPlace{2100, 3840, 900, 375};
constexpr int RowHeight = 270;
constexpr int NoWidth = 450;
constexpr int NameWidth = 2400;
// Shared by the grid's name editor and the entry text box, so both take at most 30 characters.
constexpr int NameMaxLength = 30;

QFont minchoFont() { return QFont(QStringLiteral("ＭＳ 明朝"), 9); }

} // namespace

// The grid's view of KoumokuData: column 0 the item's number, column 1 its name.
class KoumokuModel : public QAbstractTableModel {
public:
    // The model holds no rows of its own: every read and write goes to the page's KoumokuData, so
    // the page must outlive it, which holds because the page is its parent.
    explicit KoumokuModel(JisyaKoumokuPage *page) : QAbstractTableModel(page), m_page(page) {}

    void reload()
    {
        // Nothing changes between the two calls: the reset only makes the view fetch every cell
        // again after KoumokuData has been refilled.
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : KoumokuCount; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const bool isNo = index.column() == 0;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // The number column is derived from the row, not stored: row 0 shows 1.
            return isNo ? QVariant(index.row() + 1) : QVariant(m_page->KoumokuData[index.row()]);
        case Qt::BackgroundRole:
            return isNo ? QVariant(QApplication::palette().brush(QPalette::Button)) : QVariant();
        case Qt::TextAlignmentRole:
            return isNo ? QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        default:
            return {};
        }
    }

    // An edited name is taken as typed, without a check.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Only the name column takes an edit; the number column is also refused by flags.
        if (!index.isValid() || index.column() != 1 || role != Qt::EditRole)
            return false;
        m_page->KoumokuData[index.row()] = value.toString();
        Q_EMIT dataChanged(index, index);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.isValid() && index.column() == 1)
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section == 0 ? QStringLiteral("№") : QStringLiteral("項 目 名 称");
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    JisyaKoumokuPage *m_page;
};

JisyaKoumokuPage::JisyaKoumokuPage(QWidget *parent) : QWidget(parent)
{
    resize(TwipsToPixels(JisyaPageWidth), TwipsToPixels(JisyaPageHeight));
    createGrid();
    createListFrame();
}

void JisyaKoumokuPage::createGrid()
{
    fraHyousi = new QGroupBox(QStringLiteral("表紙設定"), this);
    PlaceTwips(fraHyousi, HyousiPlace);
    auto *view = new JisyaGridView(fraHyousi);
    view->setObjectName(QStringLiteral("tdbgrdKoumoku"));
    PlaceTwips(view, GridPlace);
    m_model = new KoumokuModel(this);
    view->setModel(m_model);
    view->verticalHeader()->setDefaultSectionSize(TwipsToPixels(RowHeight));
    view->setColumnWidth(0, TwipsToPixels(NoWidth));
    view->setColumnWidth(1, TwipsToPixels(NameWidth));
    view->gridDelegate()->setMaxLength(1, NameMaxLength);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // While ProcKoumoku places the cursor, this change is skipped, so no list is loaded before
        // the page is shown.
        if (!m_filling)
            rowColChange();
    });
    tdbgrdKoumoku = view;
}

void JisyaKoumokuPage::createListFrame()
{
    Frame4 = new QGroupBox(QStringLiteral("項目マスタ"), this);
    PlaceTwips(Frame4, ListFramePlace);

    lstkoumoku = new QListWidget(Frame4);
    PlaceTwips(lstkoumoku, ListPlace);
    lstkoumoku->installEventFilter(this);
    connect(lstkoumoku, &QListWidget::currentRowChanged, this, &JisyaKoumokuPage::lstkoumoku_Click);

    txtKoumoku = new QLineEdit(Frame4);
    txtKoumoku->setFont(minchoFont());
    txtKoumoku->setMaxLength(NameMaxLength);
    PlaceTwips(txtKoumoku, TextPlace);

    auto button = [this](const QString &caption, const TwipsRect &p, void (JisyaKoumokuPage::*click)()) {
        auto *b = new QPushButton(caption, Frame4);
        b->setAutoDefault(false);
        PlaceTwips(b, p);
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    cmdInsert = button(QStringLiteral("追加"), InsertPlace, &JisyaKoumokuPage::cmdInsert_Click);
    cmdUpdate = button(QStringLiteral("変更"), UpdatePlace, &JisyaKoumokuPage::cmdUpdate_Click);
    cmdDel = button(QStringLiteral("削除"), DelPlace, &JisyaKoumokuPage::cmdDel_Click);
}

// createGrid stores a JisyaGridView in tdbgrdKoumoku, so this cast holds once the page is
// constructed.
JisyaGridView *JisyaKoumokuPage::grid() const { return static_cast<JisyaGridView *>(tdbgrdKoumoku); }

void JisyaKoumokuPage::ProcKoumoku()
{
    ErrorFlow flow;
    flow.step([&] {
        grid()->setMarquee(Marquee::DottedCellBorder);
        for (int i = 0; i < KoumokuCount; ++i)
            KoumokuData[i] = Kankyo.KoumokuName[i];
        m_model->reload();
    });
    flow.step([&] {
        // Only the cursor is placed here; the list follows when the page is first shown.
        m_filling = true;
        // Column 1 so that the cursor stands on item 1's name, the only editable cell.
        tdbgrdKoumoku->setCurrentIndex(m_model->index(0, 1));
        m_filling = false;
    });
}

void JisyaKoumokuPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The grid's cursor stands on item 1 from the start, so its list is what the page shows.
    if (!m_listShown && tdbgrdKoumoku->currentIndex().isValid())
        rowColChange();
}

void JisyaKoumokuPage::commitPending() { grid()->commitPending(); }

void JisyaKoumokuPage::storeToKankyo()
{
    for (int i = 0; i < KoumokuCount; ++i)
        Kankyo.KoumokuName[i] = KoumokuData[i];
}

void JisyaKoumokuPage::SetTabStopKoumoku(bool flag)
{
    // Without the flag the controls leave the Tab order but still take the focus by a click; only
    // 変更 is also disabled.
    const Qt::FocusPolicy policy = flag ? Qt::StrongFocus : Qt::ClickFocus;
    for (QWidget *control : {static_cast<QWidget *>(tdbgrdKoumoku), static_cast<QWidget *>(lstkoumoku),
                             static_cast<QWidget *>(txtKoumoku), static_cast<QWidget *>(cmdInsert),
                             static_cast<QWidget *>(cmdDel), static_cast<QWidget *>(cmdUpdate)})
        control->setFocusPolicy(policy);
    cmdUpdate->setEnabled(flag);
}

int JisyaKoumokuPage::currentItem() const { return tdbgrdKoumoku->currentIndex().row(); }

// Another cover item (or column) became current: its list, an empty box, nothing chosen.
void JisyaKoumokuPage::rowColChange()
{
    ErrorFlow flow;
    flow.step([&] {
        txtKoumoku->clear();
        m_tag.clear();
    });
    flow.step([&] {
        // With no current cell (row -1), the text and tag are still cleared but the old list stays
        // shown.
        if (currentItem() >= 0)
            showList(LoadKoumoku(static_cast<int16_t>(currentItem())));
        // Set even when no list was loaded, so showEvent does not call this again.
        m_listShown = true;
    });
    flow.step([&] { SetImeOpen(tdbgrdKoumoku, true); });
}

void JisyaKoumokuPage::showList(const QStringList &entries)
{
    // Blocked so that clearing and refilling do not send currentRowChanged into lstkoumoku_Click
    // and fill the text box.
    const QSignalBlocker quiet(lstkoumoku);
    lstkoumoku->clear();
    lstkoumoku->addItems(entries);
    lstkoumoku->setCurrentRow(-1);
    lstkoumoku->clearSelection();
}

void JisyaKoumokuPage::lstkoumoku_Click(int row)
{
    // An empty tag from ChooseKoumokuEntry means no entry was taken: the text box and tag keep
    // what they held.
    KoumokuListEdit edit = editState();
    ChooseKoumokuEntry(edit, row);
    if (edit.tag.isEmpty())
        return;
    txtKoumoku->setText(edit.text);
    m_tag = edit.tag;
}

KoumokuListEdit JisyaKoumokuPage::editState() const
{
    KoumokuListEdit edit;
    for (int row = 0; row < lstkoumoku->count(); ++row)
        edit.entries.append(lstkoumoku->item(row)->text());
    edit.text = txtKoumoku->text();
    edit.tag = m_tag;
    return edit;
}

void JisyaKoumokuPage::apply(KoumokuListResult result, const KoumokuListEdit &edit)
{
    // Refused and Full leave the list, the box and the stored entries untouched; only Changed goes
    // on.
    switch (result) {
    case KoumokuListResult::Refused:
        Beep();
        return;
    case KoumokuListResult::Full:
        MsgBox(KoumokuFullMessage, Vb::Critical | Vb::OKOnly);
        return;
    case KoumokuListResult::Changed:
        break;
    }
    {
        const QSignalBlocker quiet(lstkoumoku);
        // The tag holds the chosen row as text: "2" selects row 2; an empty tag gives -1, with no
        // row chosen.
        const int chosen = edit.tag.isEmpty() ? -1 : edit.tag.toInt();
        lstkoumoku->clear();
        lstkoumoku->addItems(edit.entries);
        lstkoumoku->setCurrentRow(chosen);
        if (chosen < 0)
            lstkoumoku->clearSelection();
    }
    txtKoumoku->setText(edit.text);
    m_tag = edit.tag;
    // Saved under the current cover item, after the list shows the change, through its own
    // ErrorFlow step.
    ErrorFlow().step([&] { SaveKoumoku(static_cast<int16_t>(currentItem()), edit.entries); });
}

void JisyaKoumokuPage::cmdInsert_Click()
{
    KoumokuListEdit edit = editState();
    apply(InsertKoumokuEntry(edit), edit);
}

void JisyaKoumokuPage::cmdUpdate_Click()
{
    KoumokuListEdit edit = editState();
    apply(UpdateKoumokuEntry(edit), edit);
}

void JisyaKoumokuPage::cmdDel_Click()
{
    KoumokuListEdit edit = editState();
    apply(DeleteKoumokuEntry(edit), edit);
}

bool JisyaKoumokuPage::eventFilter(QObject *watched, QEvent *event)
{
    // Delete in the list acts like 削除 and is consumed, so the list never sees the key.
    if (watched == lstkoumoku && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        cmdDel_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
