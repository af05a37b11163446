#pragma once
// The data grid of the windows: rows of a data source (GridDataModel, usually the record-set
// model of a window's data control, or UnboundGridModel over a table the owner keeps itself)
// in columns set up by the program, edited in place.
//
// - Columns by index (DbGridColumn): bound field, caption, width in twips, number format,
//   alignment, colours, divider, input length, a drop-down button, values shown as pictures.
// - One or two splits. With two, split 0 is a frozen strip of fixed width on the left (no
//   scroll bars; it follows the rows of split 1) and split 1 scrolls; each split keeps its own
//   column visibility, focusability, sizing and locking.
// - The current row and the source's cursor (the current record of a bound record set) follow
//   each other: the grid puts the cursor on every row it makes current, and a cursor the
//   program moved is followed when the grid is next asked about its current row, takes input
//   or repaints (unless a cell is being edited or a new row is pending).
// - Rows added or changed in the source behind the grid's back (through a clone of its record
//   set) show at the next repaint; the current row stays on its record.
// - A new-row line after the last row (allowAddNew). Typing into it holds a pending new row
//   (addNewMode 2) that is added to the source when the cursor leaves the row or on updateRow().
// - Every stored cell of an existing row goes to the source at once.
// - Only the rows on screen are read, so a long list opens and scrolls at once.
// - Positions given to and taken from the owner (mouse events, row tops, column lefts) are in
//   twips within the grid, 15 twips a pixel; colours are colour numbers (VbColor.h).
//
// Events reach the owner as the Qt signals below, raised on the window thread and connected
// directly: an argument passed by reference may be changed by the handler (cancel flags,
// key codes, the typed text, the row style), and the grid reads it back when the handler
// returns. Signals raised by the user's actions only, unless a comment says otherwise.
#ifndef Q_MOC_RUN   // the meta-object compiler cannot read the standard library's concepts
#include "platform/DbGridColumn.h"
#include "platform/GridDataModel.h"
#endif

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;
class QPainter;
class QTableView;
class DbGridModel;
class DbGridView;

using GridBookmark = std::optional<int64_t>;

class DbGrid : public QWidget, private DbGridColumnOwner {
    Q_OBJECT
public:
    // Key codes of the keyboard events (the platform's virtual key numbers).
    enum Key : int {
        KeyBack = 8, KeyTab = 9, KeyReturn = 13, KeyShift = 16, KeyControl = 17, KeyMenu = 18,
        KeyEscape = 27, KeySpace = 32, KeyPageUp = 33, KeyPageDown = 34, KeyEnd = 35, KeyHome = 36,
        KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40, KeyInsert = 45, KeyDelete = 46,
        KeyF1 = 112
    };
    // Shift states (summed) and mouse buttons.
    enum : int { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };
    enum : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
    enum class ScrollBars : uint8_t { None, Horizontal, Vertical, Both, Automatic };
    static constexpr double TwipsPerPixel = 15.0;

    explicit DbGrid(QWidget *parent = nullptr);
    ~DbGrid() override;

    // ---- Data source -------------------------------------------------------------------------
    // The source of the rows (not owned; the grid follows its changes). Binding shows the
    // first row current.
    void setDataSource(GridDataModel *source);
    GridDataModel *dataSource() const { return m_source; }
    // Reads the source again with the columns as they are (bound anew by field name); without
    // columns, one column per field of the source is made.
    void rebind();
    // Shows the source's rows as they are now (rows added, removed or changed outside) and
    // follows its cursor.
    void refresh();

    // ---- Columns -------------------------------------------------------------------------------
    int columnCount() const { return int(m_columns.size()); }
    // Adds a column at that place (hidden and unbound until set up); the new column.
    DbGridColumn &insertColumn(int index);
    DbGridColumn &addColumn() { return insertColumn(columnCount()); }
    // Removes a column (error 6147 for an index it does not have).
    void removeColumn(int index);
    void clearColumns();
    DbGridColumn &column(int index);
    const DbGridColumn &column(int index) const;

    // ---- Column order ----------------------------------------------------------------------------
    // Columns keep their index (and their field) for good; the user may drag a column heading
    // to another place when the grid allows it (off until the owner allows it), which changes
    // only the order the columns are shown and walked in, the same in every split. Positions
    // count every column, hidden ones too (0 is the first).
    bool allowColMove() const { return m_allowColMove; }
    void setAllowColMove(bool on);
    int columnPosition(int column) const;
    int columnAtPosition(int position) const;

    // ---- Splits ------------------------------------------------------------------------------
    int splitCount() const { return int(m_splits.size()); }
    // Adds split 1 as a copy of split 0 (a grid has at most two).
    void addSplit();
    // Removes split 1 (error 6147 for the last split or a split it does not have).
    void removeSplit(int split);
    int currentSplit() const { return m_curSplit; }
    void setCurrentSplit(int split);
    bool rowSelectors(int split) const;
    void setRowSelectors(int split, bool on);
    void setScrollBars(int split, ScrollBars bars);
    // Width of a split in twips; a split of fixed width keeps it, the last split takes the
    // room that is left.
    double splitSize(int split) const;
    void setSplitSize(int split, double twips);
    // A column's flags in one split.
    bool columnVisible(int split, int column) const;
    void setColumnVisible(int split, int column, bool on);
    bool columnAllowFocus(int split, int column) const;
    void setColumnAllowFocus(int split, int column, bool on);
    void setColumnAllowSizing(int split, int column, bool on);
    bool columnLocked(int split, int column) const;
    void setColumnLocked(int split, int column, bool on);
    // The first column shown at the left of a split, settable (scrolls the split).
    int leftColumn(int split) const;
    void setLeftColumn(int split, int column);

    // ---- Look ---------------------------------------------------------------------------------
    uint32_t backColor() const { return m_backColor; }
    void setBackColor(uint32_t colour);
    void setForeColor(uint32_t colour);
    uint32_t selectedBackColor() const { return m_selBackColor; }
    void setSelectedBackColor(uint32_t colour);
    int marqueeStyle() const { return m_marquee; }
    void setMarqueeStyle(int style);
    // Row height in twips (every row is as high).
    double rowHeight() const;
    void setRowHeight(double twips);
    bool allowAddNew() const { return m_allowAddNew; }
    void setAllowAddNew(bool on);
    void setAllowUpdate(bool on);
    // Point size of the column headings' font (the grid's own font otherwise).
    double headingFontSize() const;
    void setHeadingFontSize(double points);
    // Width of the row-selector strip at the left of a split, in twips (as high as a row).
    double recordSelectorWidth() const;

    // ---- Rows and the current cell ---------------------------------------------------------------
    // Rows of the source (the new-row line not counted).
    int rowCount() const;
    // 0 none; 1 the current row is the new-row line; 2 a new row typed but not yet added.
    int addNewMode() const;
    // Index of the current row among the visible rows; -1 when it is not visible. Setting it
    // makes the visible row of that index current (kept within the rows shown).
    int row() const;
    void setRow(int visibleRow);
    int col() const { return m_curCol; }
    void setCol(int column);
    // The current row's bookmark; empty on the new-row line and without rows.
    GridBookmark bookmark() const;
    void setBookmark(int64_t bookmark);
    // Index in the list of the top row shown, settable; scrolling by rows and columns.
    int topRow() const;
    void setTopRow(int row);
    void scrollCells(int columns, int rows);
    // Rows shown, also one shown in part (the new-row line counts).
    int visibleRows() const;
    // The top of a visible row and a column's left and width, in twips within the grid.
    double rowTop(int visibleRow) const;
    double columnLeft(int column) const;
    double columnWidth(int column) const;
    // The visible row under a height and the column under a left position (twips within the
    // grid); -1 over the headings, below the rows, over the row selectors or past the columns.
    int rowContaining(double y) const;
    int colContaining(double x) const;
    // The bookmark of a visible row, and of the row n rows from the current one.
    GridBookmark rowBookmark(int visibleRow) const;
    GridBookmark getBookmark(int offset) const;
    // Makes the first row current and shows it at the top.
    void moveFirst();

    // ---- Cells ---------------------------------------------------------------------------------
    // A cell of the current row (the pending values on the new-row line); Null without a row.
    FieldValue columnValue(int column) const;
    FieldValue columnValue(QStringView name) const;   // error 6147 for a name it lacks
    // The text a cell shows (formatted; the editor's text while it edits that cell).
    QString columnText(int column) const;
    // A cell of any row by its bookmark; error 3159 for a bookmark the list does not have.
    FieldValue cellValue(int64_t bookmark, int column) const;
    // Stores a cell of the current row without the update events (on the new-row line it
    // starts or fills the pending new row). False when the source refused it (error raised).
    bool setColumnValue(int column, const FieldValue &value);
    int columnIndex(QStringView name) const;
    // The current cell's text: the editor's while editing; setting it while editing replaces
    // the editor's text, otherwise it stores the text as typed (without events).
    QString text() const;
    void setText(const QString &text);
    // Adds the pending new row to the source now.
    bool updateRow();

    // ---- Cell editing ---------------------------------------------------------------------------
    bool editActive() const;
    // true opens the editor on the current cell (after beforeColEdit with key 0); false ends
    // the edit and stores it (beforeColUpdate, store, afterColUpdate).
    void setEditActive(bool on);
    QString selText() const;
    void setSelText(const QString &text);
    int selLength() const;

    // ---- Selected rows ----------------------------------------------------------------------------
    // Ordered and distinct; adding a bookmark already there changes nothing. Changes made
    // through these calls raise no selChange.
    const QList<int64_t> &selectedBookmarks() const { return m_selected; }
    int selectedCount() const { return int(m_selected.size()); }
    void addSelected(int64_t bookmark);
    void removeSelected(int position);
    void clearSelected();

    // ---- Parts, for tests and hosts that place things over the grid ------------------------------
    QTableView *splitView(int split) const;
    QLineEdit *editor() const;

Q_SIGNALS:
    // Before a cell enters editing: key is the character code that starts it, 0 when started
    // without a key (a click, F2, setEditActive).
    void beforeColEdit(int column, int key, bool &cancel);
    // Before an edited cell is stored: the old value and the typed text (replaceable).
    // Cancelled: the cell keeps its old value and stays current.
    void beforeColUpdate(int column, const FieldValue &oldValue, QString &text, bool &cancel);
    void afterColUpdate(int column);
    // The user dropped a column's heading at another position of the column order; cancel
    // leaves the order as it was. Asked before the move, while columnPosition still tells
    // where the column was.
    void colMove(int column, int position, bool &cancel);
    // After the current cell moved (by the user or the program): where it was.
    void rowColChange(GridBookmark lastRow, int lastColumn);
    // A left click on a cell or a row selector, before the current cell moves to it.
    void clicked();
    // keyCode 0 (keyDown) or key 0 (keyPress) on return: the grid ignores the key.
    void keyDown(int &keyCode, int shift);
    void keyPress(int &key);
    void keyUp(int &keyCode, int shift);
    // Buttons: 1 left, 2 right (summed on moves); shift as above; x, y in twips in the grid.
    void mouseDown(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);
    void mouseMove(int button, int shift, double x, double y);
    void buttonClick(int column);
    // For each row painted (the new-row line is not asked).
    void fetchRowStyle(int split, int64_t bookmark, DbGridRowStyle &style);
    // For each cell painted, after the row's style (only while connected): a colour set here
    // wins over the row's and the column's.
    void fetchCellStyle(int split, int64_t bookmark, int column, DbGridRowStyle &style);
    // The source refused a stored value: its error number; response 1 on entry shows the
    // grid's own message, 0 suppresses it. Raised for program stores too.
    void error(int dataError, int &response);
    // The user changed the selected rows (row selectors, or a click on a cell cleared them):
    // selChange before the change (cancel keeps the rows as they were), selChanged after it,
    // when the owner can read and amend the new list.
    void selChange(bool &cancel);
    void selChanged();
    // The rows or a split's columns scrolled (by the user or the program).
    void scrolled();
    // The focus entered the grid (a split or its editor) or left it.
    void gotFocus();
    void lostFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class DbGridView;
    friend class DbGridModel;
    friend class DbGridDelegate;
    friend class DbGridSelectors;
    struct Split;

    // DbGridColumnOwner
    void columnChanged(int column) override;
    bool columnFlag(int column, Flag flag) const override;
    void setColumnFlag(int column, Flag flag, bool on) override;

    // Layout of the splits and columns on the views.
    void applyColumn(int column);
    void applyColumns();
    void applySplits();
    void layoutSplits();
    void applyColumnOrder();
    void headingMoved(int column, int newPosition);
    DbGridView *viewOf(int split) const;
    DbGridView *scrollingView() const;
    void syncRows(int value);

    // Rows
    int totalRows() const;   // rows of the source plus the new-row line
    bool isNewRowLine(int row) const;
    int fieldOf(int column) const;
    void resolveFields();
    FieldValue sourceValue(int row, int column) const;
    QString displayText(int row, int column) const;
    GridBookmark bookmarkOfRow(int row) const;
    bool isFocusable(int split, int column) const;
    bool isEditable(int split, int column) const;

    // Moving the cursor; false when the move was refused (a pending row that cannot be added).
    bool moveTo(int row, int column, int split, bool raiseEvent = true);
    void ensureCurrentVisible();
    bool leaveRow(int newRow);
    void followSourceReset();
    void followSourceRows();
    // The source's cursor: followed when the program moved it, put where the grid moved.
    bool followSourceCursor(bool scroll = true);
    void followSourceCursorNow() const;
    void putSourceCursor();
    void applyHeadingFont();
    // Before painting: rows changed outside and a moved cursor.
    void followSourceBeforePaint();
    void nextFocusable(int direction);

    // Editing
    bool beginEdit(int key, const QString &initial, bool selectAll);
    QString editText(int column) const;   // a cell's value as the editor shows it
    bool commitEdit();
    void cancelEdit();
    // The rectangle of the current cell the editor covers, in its split's viewport; placed
    // there while it edits.
    QRect editorRect() const;
    void placeEditor();
    bool storeText(int column, const QString &text);
    bool storeValue(int column, const FieldValue &value);
    void reportError(int number);
    void toggleValueItem(int column);

    // Input from the views (split = which view; pos in grid pixels)
    bool viewKeyPress(QKeyEvent *event);
    bool navigate(int code, int shift);
    bool editorKeyPress(QKeyEvent *event);
    void viewKeyRelease(QKeyEvent *event);
    bool cellPress(int split, QMouseEvent *event);
    bool selectorPress(int split, QMouseEvent *event);
    enum class MouseKind : uint8_t { Down, Up, Move };
    void raiseMouse(MouseKind kind, QWidget *from, QMouseEvent *event);
    void viewInputMethod(QInputMethodEvent *event);
    void focusMoved(QWidget *old, QWidget *now);

    // Painting
    void paintCell(QPainter *painter, const QRect &rect, int split, int row, int column);
    void paintSelector(QPainter *painter, const QRect &rect, int row);
    DbGridRowStyle rowStyle(int split, int row);
    void repaintRows();

    static double toTwips(int pixels) { return pixels * TwipsPerPixel; }
    static int toPixels(double twips) { return int(twips / TwipsPerPixel + 0.5); }

    QPointer<GridDataModel> m_source;
    std::unique_ptr<DbGridModel> m_model;
    std::vector<std::unique_ptr<DbGridColumn>> m_columns;
    std::vector<int> m_fields;   // field index of each column, -1 unbound
    std::vector<int> m_order;    // the columns in the order shown (the headings follow it)
    std::vector<std::unique_ptr<Split>> m_splits;
    DbGridView *m_views[2] = {nullptr, nullptr};
    QLineEdit *m_editor = nullptr;
    int m_editSplit = -1;

    int m_curRow = -1;        // row in the list (the new-row line is rowCount())
    GridBookmark m_curBookmark;
    GridBookmark m_cursorBookmark;   // the source's cursor as the grid last put or followed it
    int m_curCol = 0;
    int m_curSplit = 0;
    std::vector<std::pair<int, FieldValue>> m_pending;   // fields of the pending new row
    bool m_pendingRow = false;

    QList<int64_t> m_selected;
    uint32_t m_backColor;
    uint32_t m_foreColor;
    uint32_t m_selBackColor;
    int m_marquee = 6;
    int m_rowHeightPx = 18;
    double m_headingPoints = 0;   // 0: the grid's font
    bool m_rowHeightSet = false;
    bool m_allowAddNew = true;
    bool m_allowUpdate = true;
    bool m_allowColMove = false;
    bool m_hasFocus = false;
    bool m_syncing = false;
    bool m_committing = false;
    // Row styles of the painting under way, per split: row → style.
    std::vector<std::pair<int, DbGridRowStyle>> m_styleCache[2];
};
