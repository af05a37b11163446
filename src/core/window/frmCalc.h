#pragma once
// The calculator "電卓": a small modal tool window with the display Readout and 24 keys. Its
// keys and the numeric pad go to the calculator's engine, which keeps the two operands from
// one opening to the next; a click on the display writes the display's text where FormParam
// says (CalcHooks.h).
#include "core/CalcEngine.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

class frmCalc : public QDialog {
    Q_OBJECT
public:
    explicit frmCalc(QWidget *parent = nullptr);

    // The calculator's state for the whole run of the program: the operands outlive the window.
    static CalcEngine &Engine();

    // The key's button.
    QPushButton *button(CalcKey key) const { return m_keys[std::size_t(key)]; }

    QLabel *Readout = nullptr;

    // The transfer of a click on the display.
    void Readout_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createReadout();
    void createKeys();
    // One key pressed (its button or its keyboard key): the engine's step, the display shown,
    // the focus on ＝ so that Enter always acts as ＝.
    void keyClicked(CalcKey key);
    // A keyboard key the calculator takes: true when it stood for one of the keys.
    bool takeKeyboardKey(QKeyEvent *event);

    CalcEngine &m_engine;
    std::array<QPushButton *, CalcKeyCount> m_keys{};
};
