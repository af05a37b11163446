#include "platform/SpinButton.h"

#include <QToolButton>

namespace {

QToolButton *arrowButton(Qt::ArrowType arrow, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // The number box keeps the focus: the arrows are worked with the mouse, as a scroll bar is.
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
    setFocusPolicy(Qt::NoFocus);
}

int SpinButton::clamped(int value) const
{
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
    return {17, 22};
}

void SpinButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}
