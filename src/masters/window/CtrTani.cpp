#include "masters/window/CtrTani.h"

#include "masters/CtrTaniData.h"
#include "masters/TaniPickerPlace.h"
#include "platform/DbGrid.h"

#include "core/mdlKankyo.h"
#include "core/shared/ErrorMsg.h"
#include "core/shared/Folders.h"
#include "core/shared/MdlGenral.h"
#include "platform/FontMap.h"
#include "platform/UiSupport.h"
#include "platform/VbRuntime.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace {

// Layout in twips: buttons 855 × 315 on a pitch of 840 across and 300 down, the scroll bar
// to their right; the whole pad 4545 wide.
constexpr int ButtonLeft = 60, ButtonTop = 60, ButtonWidth = 855, ButtonHeight = 315;
constexpr int ColumnPitch = 840, RowPitch = 300;
constexpr int ScrollLeft = 4260, ScrollTop = 60, ScrollWidth = 240;
constexpr int PadWidth = 4545;
constexpr int16_t MostRows = 5;
constexpr int CaptionLength = 4;

int scrollHeight(int rows)
{
    return rows * RowPitch + 15;
}

} // namespace

CtrTani::CtrTani(QWidget *parent) : QFrame(parent), m_data(std::make_unique<CtrTaniData>())
{
    FontMap::installSubstitutions();
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    resize(TwipsToPixels(PadWidth), TwipsToPixels(TaniHeight(MostRows)));

    QFont buttonFont(QStringLiteral("ＭＳ 明朝"));
    buttonFont.setPointSize(9);
    for (int k = 0; k < ButtonCount; ++k) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("cmdTani%1").arg(k));
        button->setFont(buttonFont);
        button->setAutoDefault(false);
        PlaceTwips(button, {ButtonLeft + (k % Columns) * ColumnPitch, ButtonTop + (k / Columns) * RowPitch,
                            ButtonWidth, ButtonHeight});
        connect(button, &QPushButton::clicked, this, [this, k] { onButtonClicked(k); });
        m_buttons[size_t(k)] = button;
    }

    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("vscrTani"));
    m_scroll->setRange(1, 1);
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(1);
    PlaceTwips(m_scroll, {ScrollLeft, ScrollTop, ScrollWidth, scrollHeight(MostRows)});
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { onScrolled(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
}

CtrTani::~CtrTani()
{
    // The focus moves while the base class takes the buttons down, when this pad is no longer
    // one: it must not hear of it then.
    disconnect(qApp, nullptr, this, nullptr);
}

int CtrTani::pageRows() const
{
    return std::clamp(int(m_maxRow), 1, int(MostRows));
}

void CtrTani::Setdb()
{
    m_data->Setdb(StandPath, CtrTaniData::Damage::Quiet);
}

bool CtrTani::OpenToShow()
{
    if (!m_data->isOpen())
        m_data->Setdb(StandPath, CtrTaniData::Damage::Told);
    return m_data->isOpen();
}

void CtrTani::OpenTaniSet(int16_t sortNo, bool forWindow)
{
    m_data->OpenTaniSet(sortNo);
    if (!forWindow)
        setPageRange(CtrTaniData::PageCount(m_data->UnitCount(), int16_t(pageRows())));
    m_scroll->resize(m_scroll->width(), TwipsToPixels(scrollHeight(pageRows())));
}

int16_t CtrTani::CheckList(const QString &name)
{
    return m_data->CheckList(name);
}

void CtrTani::Insert(const QString &name)
{
    m_data->Insert(name);
}

void CtrTani::Update(double autoNo, const QString &name)
{
    m_data->Update(autoNo, name);
}

bool CtrTani::deltani(double autoNo)
{
    return m_data->deltani(autoNo);
}

Recordset &CtrTani::currentSet()
{
    return m_data->currentSet();
}

int16_t CtrTani::TaniHeight(int16_t rowCount)
{
    return CtrTaniData::TaniHeight(rowCount);
}

void CtrTani::CharPut(const QString &startTani)
{
    showRows();
    OpenTaniSet(Kankyo.TaniOrder);
    const int place = CheckList(startTani);
    if (place != 0)
        setPage((place - 1) / pageSize() + 1);
    fillPage(m_scroll->value());
    if (place != 0)
        m_buttons[size_t((place - 1) % pageSize())]->setFocus();
    else
        m_scroll->setFocus();
}

void CtrTani::showRows()
{
    for (int k = 0; k < ButtonCount; ++k)
        m_buttons[size_t(k)]->setVisible(k / Columns < pageRows());
}

// The pad sets its own page; only the user's moves of the bar show a page by themselves.
void CtrTani::setPageRange(int pages)
{
    const QSignalBlocker quiet(m_scroll);
    m_scroll->setRange(1, pages);
}

void CtrTani::setPage(int page)
{
    const QSignalBlocker quiet(m_scroll);
    m_scroll->setValue(page);
}

void CtrTani::fillPage(int page)
{
    const QList<TaniEntry> entries = m_data->PageEntries(page, int16_t(pageRows()));
    for (int k = 0; k < ButtonCount; ++k) {
        // The unit behind each button, so that a click promotes exactly that unit.
        ButtonUnit unit;
        if (k < entries.size())
            unit = {entries[k].name, entries[k].autoNo};
        // "&" would mark a shortcut letter on a button; a unit name shows it as it is.
        m_buttons[size_t(k)]->setText(Left(unit.name, CaptionLength).replace(QLatin1Char('&'), QStringLiteral("&&")));
        m_units[size_t(k)] = unit;
    }
}

// The clicked unit becomes the most recently used one: by its key, so that a unit of the same
// name is never promoted in its place; by its name only when it has no key. An empty button
// stands for no unit.
void CtrTani::promote(int index)
{
    const ButtonUnit &unit = m_units[size_t(index)];
    if (unit.autoNo)
        m_data->Pick(*unit.autoNo);
    else if (!unit.name.isEmpty())
        m_data->Pick(unit.name);
}

void CtrTani::onButtonClicked(int index)
{
    const QString name = m_units[size_t(index)].name;
    ErrorFlow flow;
    if (flow.step([&] { promote(index); }))
        Q_EMIT ButtonClick(name);
}

void CtrTani::onScrolled()
{
    ErrorFlow flow;
    flow.step([&] { CharPut(QString()); });
}

bool CtrTani::holds(const QWidget *widget) const
{
    return widget == this || isAncestorOf(widget);
}

// Focus leaving the whole program (another program's window comes to the front) is no loss:
// the pad has it again when the program comes back.
void CtrTani::focusMoved(QWidget *now)
{
    if (!isVisible() || !now || holds(now))
        return;
    QTimer::singleShot(0, this, [this] {
        const QWidget *focus = QApplication::focusWidget();
        if (isVisible() && focus && !holds(focus))
            Q_EMIT LostFocus();
    });
}

TaniPickerGeometry PickerGeometryOver(const DbGrid &grid, QPoint gridAt, int gridColumn, float pickerWidth)
{
    const auto twips = [](int pixels) { return float(pixels * DbGrid::TwipsPerPixel); };
    TaniPickerGeometry g;
    g.gridLeft = twips(gridAt.x());
    g.gridTop = twips(gridAt.y());
    g.gridWidth = twips(grid.width());
    g.gridHeight = twips(grid.height());
    g.rowTop = float(grid.rowTop(std::max(0, grid.row())));
    g.rowHeight = float(grid.rowHeight());
    g.columnLeft = float(grid.columnLeft(gridColumn));
    g.columnWidth = float(grid.columnWidth(gridColumn));
    g.pickerWidth = pickerWidth;
    return g;
}
