// The data grid: its construction, the views of its splits and its editor; the refusal of a wrong
// index that the other DbGrid*.cpp files share.
#include "platform/DbGrid.h"

#include "platform/DbGridParts.h"
#include "platform/VbColor.h"
#include "platform/VbError.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

namespace dbgrid_detail {

[[noreturn]] void refuse(const char *what)
{
    // Every refusal carries the DbGridErr::Refused number and the DbGrid source, with what as its
    // description.
    throw VbError(DbGridErr::Refused, QStringLiteral("DbGrid"), QString::fromLatin1(what));
}

} // namespace dbgrid_detail

// ---- Construction ----------------------------------------------------------------------------------

DbGrid::DbGrid(QWidget *parent)
    : QWidget(parent), m_model(std::make_unique<DbGridModel>(this)), m_backColor(VbColor::WindowBackground),
      m_foreColor(VbColor::WindowText), m_selBackColor(VbColor::Highlight)
{
    // The grid starts with one split. Views for both splits are made here, and splitCount decides
    // which of them are in use.
    m_splits.push_back(std::make_unique<Split>());
    for (int s = 0; s < 2; ++s) {
        m_views[s] = new DbGridView(this, s);
        // Both views share one model, so they always show the same rows and columns.
        m_views[s]->setModel(m_model.get());
        // A vertical scroll in either view goes through syncRows, so the frozen split follows the
        // rows of the scrolling one.
        connect(m_views[s]->verticalScrollBar(), &QScrollBar::valueChanged, this, &DbGrid::syncRows);
        connect(m_views[s]->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            placeEditor();
            Q_EMIT scrolled();
        });
        connect(m_views[s]->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &DbGrid::layoutSplits);
        connect(m_views[s]->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int column, int, int size) {
                    // m_syncing skips resizes the grid makes itself. A user resize is stored in
                    // twips, so 100 pixels become 1500.
                    if (m_syncing || column >= columnCount())
                        return;
                    m_columns[column]->m_width = toTwips(size);
                    applyColumn(column);
                    placeEditor();
                });
        connect(m_views[s]->horizontalHeader(), &QHeaderView::sectionMoved, this,
                [this](int column, int, int to) { headingMoved(column, to); });
        // The grid filters the header viewports so that it sees presses on headings and row
        // selectors.
        m_views[s]->horizontalHeader()->viewport()->installEventFilter(this);
        m_views[s]->verticalHeader()->viewport()->installEventFilter(this);
    }
    // The editor starts in split 0's viewport and stays hidden until an edit opens it.
    m_editor = new QLineEdit(m_views[0]->viewport());
    m_editor->setFrame(false);
    m_editor->hide();
    m_editor->installEventFilter(this);
    // The default row height is the font height plus 6 pixels.
    m_rowHeightPx = fontMetrics().height() + 6;
    connect(qApp, &QApplication::focusChanged, this, &DbGrid::focusMoved);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, VbColor::toQColor(VbColor::ButtonFace));
    setPalette(shade);
    applySplits();
}

DbGrid::~DbGrid()
{
    // Disconnected here because QObject would only disconnect later, after this destructor. Until
    // then, a focus change while the child widgets are destroyed could still reach focusMoved.
    disconnect(qApp, &QApplication::focusChanged, this, &DbGrid::focusMoved);
}

QTableView *DbGrid::splitView(int split) const
{
    // Null for a split the grid does not have.
    return split >= 0 && split < splitCount() ? m_views[split] : nullptr;
}

QLineEdit *DbGrid::editor() const
{
    return m_editor;
}

DbGridView *DbGrid::viewOf(int split) const
{
    // Clamped into the splits in use, so split 5 on a one-split grid gives view 0.
    return m_views[std::clamp(split, 0, splitCount() - 1)];
}

DbGridView *DbGrid::scrollingView() const
{
    // The last split is the one that scrolls: view 0 alone, or view 1 with two splits.
    return m_views[splitCount() - 1];
}
