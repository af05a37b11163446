#pragma once
// The unit picker: a pad of up to 25 unit buttons in rows of five with a scroll bar that
// pages through the units. A click hands the unit's name to the host (ButtonClick) after
// making that unit the most recently used, so that a pad ordered by use shows the units in
// use first. The unit master itself is kept by CtrTaniData; every host (material window,
// estimate window's pane, each document window, unit window) has its own instance.
#include <QFrame>
#include <QPoint>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class CtrTaniData;
class DbGrid;
struct TaniPickerGeometry;
class QPushButton;
class QScrollBar;
class Recordset;

class CtrTani : public QFrame {
    Q_OBJECT
public:
    static constexpr int ButtonCount = 25;
    static constexpr int Columns = 5;

    explicit CtrTani(QWidget *parent = nullptr);
    ~CtrTani() override;

    // Rows of buttons to show, 1 to 5 (0 until the host sets it). A value outside 1 to 5
    // shows the nearest of them, so a pad is never without a row.
    int16_t MaxRow() const { return m_maxRow; }
    void setMaxRow(int16_t rows) { m_maxRow = rows; }

    // Opens (creating it when missing) the unit master in StandPath for this instance, as its
    // host window loads. A damaged master is refused untouched and not told yet: the user hears
    // of it once, where units are to be shown (OpenToShow).
    void Setdb();
    // Before units are shown (the pad over a grid, the unit window): opens the unit master when
    // this instance has none open, so that a file mended or moved away meanwhile is taken; a
    // damaged one is told, once. False when there is still no unit master to show.
    bool OpenToShow();
    // Reopens the current set in order sortNo (0 by use, 1 by input, 2 by name). forWindow:
    // the set is the unit window's, which binds its grid to it; otherwise it is the pad's own
    // and the scroll bar pages through it. The scroll bar takes the height of MaxRow rows.
    void OpenTaniSet(int16_t sortNo, bool forWindow = false);
    // Shows the page that holds the unit named startTani (in the order of TaniOrder) and
    // focuses its button; without such a unit the page of the scroll bar, focusing the bar.
    void CharPut(const QString &startTani);

    // The unit master's operations on the current set (see CtrTaniData).
    int16_t CheckList(const QString &name);
    void Insert(const QString &name);
    void Update(double autoNo, const QString &name);
    bool deltani(double autoNo);
    Recordset &currentSet();

    // Height in twips of a pad showing that many rows: rows × 300 + 120.
    static int16_t TaniHeight(int16_t rowCount);

    QPushButton *cmdTani(int index) const { return m_buttons.at(size_t(index)); }
    QScrollBar *vscrTani() const { return m_scroll; }
    // The whole unit name a button stands for ("" for an empty button).
    QString buttonTag(int index) const { return m_units.at(size_t(index)).name; }

Q_SIGNALS:
    // A unit button was clicked: the button's whole unit name, after the use order was updated.
    void ButtonClick(const QString &taniName);
    // The focus went from the shown pad to a widget outside it; raised once the event that
    // moved the focus has run, so that a click on the host's own button that opened the pad
    // closes it rather than opening it again.
    void LostFocus();

private:
    struct ButtonUnit {
        QString name;
        std::optional<double> autoNo;  // the unit's key; none on an empty button or a unit without one
    };

    int pageRows() const;
    int pageSize() const { return pageRows() * Columns; }
    void showRows();
    void setPageRange(int pages);
    void setPage(int page);
    void fillPage(int page);
    void promote(int index);
    void onButtonClicked(int index);
    void onScrolled();
    void focusMoved(QWidget *now);
    bool holds(const QWidget *widget) const;

    std::unique_ptr<CtrTaniData> m_data;
    int16_t m_maxRow = 0;
    std::array<QPushButton *, ButtonCount> m_buttons{};
    std::array<ButtonUnit, ButtonCount> m_units{};
    QScrollBar *m_scroll = nullptr;
};

// What placing a picker over the current cell of a grid column starts from: the grid at `gridAt`
// (pixels, in the picker's parent), its current row and the column, the picker `pickerWidth`
// twips wide.
TaniPickerGeometry PickerGeometryOver(const DbGrid &grid, QPoint gridAt, int gridColumn, float pickerWidth);
