#pragma once
// "線種設定" (the width of the selected lines) or, with FormParam "囲み", "文字囲み設定" (the
// frame of the selected objects, with the extra choice "文字囲みしない"). OK writes the width
// into every selected line or object, marks the form changed and has the designer redraw
// them; キャンセル, Esc and the close box change nothing.
#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QRadioButton;
class SpinButton;

class frmSensyu : public QDialog {
    Q_OBJECT
public:
    explicit frmSensyu(int slot, QWidget *parent = nullptr);

private:
    void createControls();
    void Form_Load();
    void SetLineWidthForm();
    void SetKakomiForm();
    void Preselect(int width);
    void optFutosa_Click(int index);
    void vscrFutosa_Change(int value);
    void txtFutosa_Change(const QString &text);
    void comOk_Click();

    int m_slot;
    bool m_frameMode = false;
    QButtonGroup *optFutosa = nullptr;
    QLineEdit *txtFutosa = nullptr;
    SpinButton *vscrFutosa = nullptr;
};
