#pragma once
// "用紙設定": the paper size and orientation of the active designer's print form. OK stores
// both, has the designer lay out its canvas for the new paper and marks the form changed;
// キャンセル, Esc and the close box change nothing.
#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

class frmPaper : public QDialog {
    Q_OBJECT
public:
    explicit frmPaper(int slot, QWidget *parent = nullptr);

private:
    void createControls();
    void Form_Load();
    void SetYousiList();
    void GetYousi();
    void SetYousiShape();
    void SetYousi();
    void comOk_Click();

    int m_slot;
    QComboBox *cboSize = nullptr;
    QRadioButton *optTate = nullptr;
    QRadioButton *optYoko = nullptr;
    QFrame *shpYousi = nullptr;
    QLabel *Label1 = nullptr;
};
