#pragma once
// The row properties dialog "ﾌﾟﾛﾊﾟﾃｨｰ" of an estimate: the row kind, calculation kind, adding to
// the totals and the print settings per column, for every row selected in the estimate grid at
// once. Where the rows differ it shows no choice (options) or grey words (print grid), and
// leaves each row's own value unless the user decides it. The rules are MituProperties'.
#include "estimate/calc/MituProperties.h"
#include "platform/DbGridColumn.h"

#include <QDialog>

#include <array>
#include <vector>

class DbGrid;
class QGroupBox;
class QPushButton;
class QRadioButton;
class UnboundGridModel;
class frmDoc;

class frmProperti : public QDialog {
    Q_OBJECT
public:
    // Opens on the rows selected in the document's grid.
    frmProperti(frmDoc *doc, QWidget *parent = nullptr);
    ~frmProperti() override;

    // No row was selected: the dialog has nothing to show and was closed as it opened.
    bool closedOnOpening() const { return m_closedOnOpening; }

    QGroupBox *Frame1 = nullptr;
    std::array<QRadioButton *, 6> optKamoku{};
    QGroupBox *fraKeisan = nullptr;
    std::array<QRadioButton *, 7> optKeisan{};
    QGroupBox *Frame3 = nullptr;
    std::array<QRadioButton *, 2> optCompAdd{};
    QGroupBox *Frame2 = nullptr;
    DbGrid *tdbgrdProp = nullptr;
    QPushButton *comOk = nullptr;
    QPushButton *comNo = nullptr;

    // The print grid's lines as they stand now.
    const std::vector<MituPropEntry> &entries() const { return m_entries; }
    // The colours a cell of the print grid is painted in: grey words where the rows differ, the
    // 0印字 word invisible on a column that holds no number.
    DbGridRowStyle cellStyle(int64_t row, int column) const;

    void comOk_Click();
    void comNo_Click();

private:
    void createControls();
    void Form_Load();
    void SettdbgrdProp();
    FieldValue cellValue(int64_t row, int column) const;
    void toggle(int64_t row, int column);
    MituProForm formShown() const;
    void showForm(const MituProForm &form);

    frmDoc *m_doc = nullptr;
    int16_t m_slot = 0;
    int16_t m_sheet = 0;
    std::vector<int32_t> m_positions;
    std::vector<MituPropEntry> m_entries;
    UnboundGridModel *m_source = nullptr;
    bool m_clicked = false;
    bool m_closedOnOpening = false;
};
