#pragma once
// "文字挿入": a list of ready-made texts for a print form (a detail table, a new text, the
// totals, the company's data with its current values, the page, the cover fields and items);
// OK has the active designer insert the chosen one as a new object. With FormParam "Hina" at
// opening the same dialog is the template picker "雛形選択" of the CAD import: it lists the
// material master's template rows and leaves the chosen row's AutoNo as text in FormParam, or
// "-1".
#include <QDialog>

#include <cstdint>
#include <vector>

class QListWidget;
class QPushButton;

class frmMoji : public QDialog {
    Q_OBJECT
public:
    // Reads its mode from FormParam. In the picker mode an error reading the material master
    // is thrown to the caller.
    explicit frmMoji(QWidget *parent = nullptr);

    QListWidget *lstPInsert = nullptr;
    QPushButton *comOk = nullptr;
    QPushButton *cmdNo = nullptr;

    // Fills the list of the text-insert mode from the settings and chooses entry 0.
    void SetlstPInsert();

    void cmdNo_Click();
    void comOk_Click();

    // Whatever closes the dialog: the picker leaves its answer in FormParam.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void Form_Load();
    void SetMoldList();
    void insertChosen();
    // The entry chosen in the list, -1 when none is.
    int chosenRow() const;

    bool m_picker = false;
    double HinaAutoNo = 0;
    std::vector<double> HinaAutoNos;
};
