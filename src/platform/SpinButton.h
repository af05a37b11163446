#pragma once
// The spin button paired with a number box: two small arrow buttons holding a whole number
// between a lowest and a highest value. The up arrow counts up. Every change of the value,
// by the arrows, the keys or the program, is announced once; setting the value it already
// has is not a change. Like a scroll bar it takes part in the tab order (unless its focus
// policy is changed); with the focus it shows a frame in the highlight colour, and the Up
// and Down keys count up and down as its arrows do.
#include <QWidget>

class QToolButton;

class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget *parent = nullptr);

    int value() const { return m_value; }
    int lowest() const { return m_lowest; }
    int highest() const { return m_highest; }

    // The value is pulled into the range: raised to lowest, then lowered to highest (so an
    // empty range, highest below lowest, holds highest).
    void setRange(int lowest, int highest);
    void setValue(int value);

    QToolButton &upButton() { return *m_up; }
    QToolButton &downButton() { return *m_down; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void valueChanged(int value);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int clamped(int value) const;

    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    int m_lowest = 0;
    int m_highest = 100;
    int m_value = 0;
};
