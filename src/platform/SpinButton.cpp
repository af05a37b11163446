/*
 * Builds the spin from two auto-repeating arrow buttons laid inside a one-pixel focus ring, and
 * keeps a whole number within a range. Arrow clicks, the Up and Down keys and setRange all go
 * through setValue, which clamps the number and emits valueChanged only when the stored value
 * really changes. Focus changes repaint the widget, so paintEvent draws or drops the highlight
 * ring.
 */
#include "platform/SpinButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

namespace {

// The frame around the arrows that shows the focus.
constexpr int FocusFrame = 1;

QToolButton *arrowButton(Qt::ArrowType arrow, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // A click on an arrow leaves the focus where it is (the number box keeps it); the keys
    // reach the spin itself.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

SpinButton::SpinButton(QWidget *parent) : QWidget(parent)
{
    m_up = arrowButton(Qt::UpArrow, this);
    m_down = arrowButton(Qt::DownArrow, this);
    connect(m_up, &QToolButton::clicked, this, [this] { setValue(m_value + 1); });
    connect(m_down, &QToolButton::clicked, this, [this] { setValue(m_value - 1); });
    setFocusPolicy(Qt::StrongFocus);
}

int SpinButton::clamped(int value) const
{
    // Lowest is applied first, so the test against highest wins for an empty range: with range
    // 5..3, a value of 4 becomes 5, then 3.
    if (value < m_lowest)
        value = m_lowest;
    if (value > m_highest)
        value = m_highest;
    return value;
}

void SpinButton::setRange(int lowest, int highest)
{
    m_lowest = lowest;
    m_highest = highest;
    // Re-clamps the current value into the new range; a value already inside emits nothing.
    setValue(m_value);
}

void SpinButton::setValue(int value)
{
    const int v = clamped(value);
    if (v == m_value)
        return;
    m_value = v;
    Q_EMIT valueChanged(v);
}

QSize SpinButton::sizeHint() const
{
    // With the ring taken off, 15 by 20 pixels remain: 10 for each arrow.
    return {17, 22};
}

void SpinButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QRect arrows = rect().adjusted(FocusFrame, FocusFrame, -FocusFrame, -FocusFrame);
    // An odd height gives its extra pixel to the down arrow: 21 pixels split into 10 up and 11
    // down.
    const int upper = arrows.height() / 2;
    m_up->setGeometry(arrows.left(), arrows.top(), arrows.width(), upper);
    m_down->setGeometry(arrows.left(), arrows.top() + upper, arrows.width(), arrows.height() - upper);
}

void SpinButton::keyPressEvent(QKeyEvent *event)
{
    // A key with any modifier but the keypad one, such as Shift+Up, goes to the base handler.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        setValue(m_value + 1);
        break;
    case Qt::Key_Down:
        setValue(m_value - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SpinButton::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void SpinButton::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SpinButton::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Active, QPalette::Highlight));
    const QRect inner = rect().adjusted(FocusFrame, FocusFrame, -FocusFrame, -FocusFrame);
    // The clip leaves only the FocusFrame-wide border to fill; the arrows cover the rest.
    painter.setClipRegion(QRegion(rect()).subtracted(inner));
    painter.drawRect(rect());
}
