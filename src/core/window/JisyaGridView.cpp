#include "core/window/JisyaGridView.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// The character a key event types, as the key code an edit starts with (0: none).
int keyCodeOf(const QEvent *event)
{
    if (!event || (event->type() != QEvent::KeyPress))
        return 0;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->key() == Qt::Key_F2 || key->text().isEmpty())
        return 0;
    return key->text().at(0).unicode();
}

// A key that types a character (rather than moving or commanding).
bool typesCharacter(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

void JisyaGridDelegate::setMaxLength(int column, int length) { m_maxLength.insert(column, length); }

void JisyaGridDelegate::commitPending()
{
    if (!m_editor)
        return;
    QWidget *editor = m_editor;
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QWidget *JisyaGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    if (m_maxLength.contains(index.column()))
        editor->setMaxLength(m_maxLength.value(index.column()));
    // The editor types with the input method the grid has for this column.
    if (const QWidget *view = parent ? parent->parentWidget() : nullptr)
        editor->setAttribute(Qt::WA_InputMethodEnabled, view->testAttribute(Qt::WA_InputMethodEnabled));
    m_editor = editor;
    return editor;
}

void JisyaGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A picture alone (the 見積/部材 marks) stands in the middle of its cell.
    if (option->text.isEmpty() && (option->features & QStyleOptionViewItem::HasDecoration)) {
        option->decorationAlignment = Qt::AlignCenter;
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->displayAlignment = Qt::AlignCenter;
    }
}

JisyaGridView::JisyaGridView(QWidget *parent) : QTableView(parent), m_delegate(new JisyaGridDelegate(this))
{
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    setMarquee(Marquee::DottedCellBorder);
}

bool JisyaGridView::startEdit(const QModelIndex &index, int keyCode, EditTrigger trigger, QEvent *event)
{
    if (beforeColEdit && !beforeColEdit(index.column(), keyCode))
        return false;
    return QTableView::edit(index, trigger, event);
}

bool JisyaGridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Only an edit about to open goes through the page's check; the view also calls edit to
    // pass mouse events to an open editor.
    const bool opening = index.isValid() && state() != EditingState && (trigger & editTriggers());
    if (!opening)
        return QTableView::edit(index, trigger, event);
    return startEdit(index, keyCodeOf(event), trigger, event);
}

void JisyaGridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex pressed = indexAt(event->position().toPoint());
    const bool leftClick = pressed.isValid() && event->button() == Qt::LeftButton;
    const bool onCurrent = leftClick && pressed == currentIndex() && state() != EditingState;
    clickFlg = leftClick;
    QTableView::mousePressEvent(event);
    // A click on the cell that is already current starts an edit as the mouse does (key 0);
    // a click on another cell makes it current, and the page has seen the armed click there.
    if (onCurrent)
        startEdit(pressed, 0, AllEditTriggers, nullptr);
    clickFlg = false;
}

void JisyaGridView::keyPressEvent(QKeyEvent *event)
{
    if (!typesCharacter(event)) {
        QTableView::keyPressEvent(event);
        return;
    }
    clickFlg = false;
    // A typed character either starts an edit or is ignored; it never searches the rows.
    if (currentIndex().isValid() && state() != EditingState)
        edit(currentIndex(), AnyKeyPressed, event);
    event->accept();
}

void JisyaGridView::focusInEvent(QFocusEvent *event)
{
    setMarquee(Marquee::FloatingEditor);
    QTableView::focusInEvent(event);
}

void JisyaGridView::focusOutEvent(QFocusEvent *event)
{
    // The cell editor belongs to the grid: going into it is no loss of focus.
    const QWidget *next = QApplication::focusWidget();
    if (!next || !isAncestorOf(next))
        setMarquee(Marquee::DottedCellBorder);
    QTableView::focusOutEvent(event);
}
