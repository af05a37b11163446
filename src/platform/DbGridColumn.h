#pragma once
// The column objects of the data grid (DbGrid) and the style a row is painted in. Kept free of
// widgets so that the routines that set up grid columns and row colours can live below the
// windows.
#include "platform/Dao.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class QFontMetrics;

namespace DbGridAlign {
inline constexpr int Left = 0;
inline constexpr int Right = 1;
inline constexpr int Center = 2;
inline constexpr int General = 3;   // texts left, numbers right
}

namespace DbGridDivider {
inline constexpr int None = 0;
inline constexpr int BlackLine = 1;
inline constexpr int ForeColorLine = 5;   // in the column's text colour
inline constexpr int LightGreyLine = 6;
}

// How the current cell is marked.
namespace DbGridMarquee {
inline constexpr int DottedCellBorder = 0;
inline constexpr int SolidCellBorder = 1;
inline constexpr int HighlightCell = 2;
inline constexpr int HighlightRow = 3;
inline constexpr int NoMarquee = 5;
inline constexpr int FloatingEditor = 6;   // the current cell looks like an open editor
}

// Error numbers of the grid.
namespace DbGridErr {
// The grid refuses the operation: removing its last split, a column index or name it does
// not have, a split it does not have.
inline constexpr int Refused = 6147;
}

// The colours of a row for one painting, filled by the owner's row-style handler; a colour
// left empty keeps the grid's.
struct DbGridRowStyle {
    std::optional<uint32_t> backColor;   // colour numbers (see VbColor.h)
    std::optional<uint32_t> foreColor;
};

// The colours of one painted cell (colour numbers, see VbColor.h).
struct DbGridCellColours {
    uint32_t back;
    uint32_t fore;
};

// How a painted cell is marked: not at all, as a selected row, as the current cell or row of a
// highlighting marquee, or as the floating editor's cell.
enum class DbGridCellMark : uint8_t { None, Selected, Highlighted, FloatingEditor };

// The colours a marked cell is painted in, from the cell's own colours and the grid's
// selection colour. The system highlight always comes with the system's highlighted text; a
// selection colour of the grid's own keeps the row's text colour, which the program chose to
// read on light backgrounds; the floating editor's cell looks like an open editor.
DbGridCellColours DbGridMarkedColours(DbGridCellColours own, DbGridCellMark mark, uint32_t selectedBack);

// Whether a stored value is a number (whole, floating or currency), which a cell shows through
// its column's number format.
bool DbGridIsNumber(const FieldValue &value);

// The text a cell shows for its formatted text in `width` pixels of the font. A number wider
// than the cell is shown as '#' marks filling it: cut at the cell's edge it would lose its
// leading digits and read as a smaller amount. A text keeps its characters and is clipped.
QString DbGridShownText(const QString &formatted, bool numeric, const QFontMetrics &metrics, int width);

// A stored value shown as a picture of the program (LoadResPicture) instead of its text.
struct DbGridValueItem {
    FieldValue value;
    int picture = 0;
};

// What a column needs of its grid: its look changed, and the flags the grid keeps per split.
class DbGridColumnOwner {
public:
    enum class Flag : uint8_t { Visible, Locked, AllowSizing, AllowFocus };
    virtual void columnChanged(int column) = 0;
    // The flag in the current split; setting it sets it in every split.
    virtual bool columnFlag(int column, Flag flag) const = 0;
    virtual void setColumnFlag(int column, Flag flag, bool on) = 0;

protected:
    ~DbGridColumnOwner() = default;
};

class DbGridColumn {
public:
    DbGridColumn(DbGridColumnOwner *owner, int index) : m_owner(owner), m_index(index) {}

    // The bound field of the data source (empty: unbound, shown empty and not editable).
    const QString &dataField() const { return m_dataField; }
    void setDataField(const QString &field);
    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // Width in twips (15 twips a pixel).
    double width() const { return m_width; }
    void setWidth(double twips);

    bool visible() const { return flag(DbGridColumnOwner::Flag::Visible); }
    void setVisible(bool on) { setFlag(DbGridColumnOwner::Flag::Visible, on); }
    void setLocked(bool on) { setFlag(DbGridColumnOwner::Flag::Locked, on); }
    void setAllowSizing(bool on) { setFlag(DbGridColumnOwner::Flag::AllowSizing, on); }

    // A number format of up to three sections "positive;negative;zero" (the program's Format);
    // empty shows numbers as they are.
    void setNumberFormat(const QString &format);
    void setAlignment(int alignment);
    void setDividerStyle(int style);
    // Colour numbers; empty keeps the grid's.
    void setBackColor(uint32_t colour);
    void setForeColor(uint32_t colour);
    // The most characters that may be typed into a cell; 0 for no limit.
    void setDataWidth(int characters);
    // A drop-down button in each cell; a click on it raises the grid's buttonClick.
    bool button() const { return m_button; }
    void setButton(bool on);
    // Values shown as pictures; with cycleOnClick a click on the current cell stores the next
    // value of the list (the last one is followed by the first).
    void setValueItems(const QList<DbGridValueItem> &items, bool cycleOnClick);
    // The item of a stored value (numbers compare by value); null when none matches.
    const DbGridValueItem *itemOf(const FieldValue &value) const;
    // The text a cell of the column shows for a value: numbers through the number format,
    // Null as nothing.
    QString textOf(const FieldValue &value) const;

private:
    bool flag(DbGridColumnOwner::Flag f) const { return m_owner->columnFlag(m_index, f); }
    void setFlag(DbGridColumnOwner::Flag f, bool on) { m_owner->setColumnFlag(m_index, f, on); }
    void changed() { m_owner->columnChanged(m_index); }

    DbGridColumnOwner *m_owner;
    int m_index;
    QString m_dataField;
    QString m_caption;
    double m_width = 1000;
    QString m_numberFormat;
    int m_alignment = DbGridAlign::General;
    int m_dividerStyle = DbGridDivider::LightGreyLine;
    std::optional<uint32_t> m_backColor;
    std::optional<uint32_t> m_foreColor;
    int m_dataWidth = 0;
    bool m_button = false;
    QList<DbGridValueItem> m_valueItems;
    bool m_cycleOnClick = false;

    friend class DbGrid;
};
