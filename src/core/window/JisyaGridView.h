#pragma once
// The unbound grids of the settings dialog's column-name and cover-item pages: a table view
// over a model of the page's own rows, with what those pages ask of their grid — whether an
// edit may start (told with the key that starts it), a click that arms the page's toggle, and
// the editing state as the property "marqueeStyle".
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

// The page area of the dialog's tab control that the two pages are laid out for (twips); their
// frames keep a margin of 60 to its edges.
inline constexpr int JisyaPageWidth = 6465;
inline constexpr int JisyaPageHeight = 4800;

// The editing state of the grid's current cell.
namespace Marquee {
inline constexpr int DottedCellBorder = 0;   // the grid has lost the focus
inline constexpr int SolidCellBorder = 1;    // a cell that may not be edited
inline constexpr int FloatingEditor = 6;     // the grid has the focus
}

// Opens a one-line editor of the column's maximum length and keeps it, so that a pending edit
// can be committed from outside (OK of the dialog).
class JisyaGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setMaxLength(int column, int length);
    // Writes the open editor's text into the model and closes the editor.
    void commitPending();

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QHash<int, int> m_maxLength;
    mutable QPointer<QWidget> m_editor;
};

class JisyaGridView : public QTableView {
    Q_OBJECT
public:
    explicit JisyaGridView(QWidget *parent = nullptr);
    using QTableView::edit;

    // Asked before an edit starts, with the character typed (0 for a click or F2); false
    // refuses the edit. Unset: every editable cell may be edited.
    std::function<bool(int column, int keyCode)> beforeColEdit;
    // Armed by a mouse click until the change of the current cell that the click makes has been
    // handled; disarmed by a typed key and by the page once it has acted on it.
    bool clickFlg = false;

    int marquee() const { return property("marqueeStyle").toInt(); }
    void setMarquee(int style) { setProperty("marqueeStyle", style); }

    // A cell editor is open.
    bool isEditing() const { return state() == EditingState; }

    JisyaGridDelegate *gridDelegate() const { return m_delegate; }
    void commitPending() { m_delegate->commitPending(); }

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool startEdit(const QModelIndex &index, int keyCode, EditTrigger trigger, QEvent *event);

    JisyaGridDelegate *m_delegate;
};
