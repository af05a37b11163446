#pragma once
// "見積印刷": prints or previews the active estimate with a chosen print kind, the parts to
// print (cover, summaries, detail), a page range per sheet, the page numbering, the copies
// and the printer. The pages of every built sheet are counted with the kind's forms as the
// print run lays them out. Every opening starts from the same defaults.
#include "printing/window/PrintDialogParts.h"
#include "printing/frmPrintMituRules.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class SpinButton;

class frmPrintMitu : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog on the active estimate (ActiveMituNo).
    explicit frmPrintMitu(QWidget *owner);
    ~frmPrintMitu() override;

    QRadioButton &optPrnForm(int k) { return *m_optPrnForm.at(std::size_t(k)); }
    QCheckBox &chkprn(int k) { return *m_chkprn.at(std::size_t(k)); }
    QLineEdit &txtBusu() { return *m_busu.box; }
    SpinButton &vscrBusu() { return *m_busu.spin; }
    QCheckBox &chkPage() { return *m_chkPage; }
    QTabWidget &sstKamoku() { return *m_sstKamoku; }
    QRadioButton &optPrnPtn(int k) { return *m_optPrnPtn.at(std::size_t(k)); }
    QLineEdit &txtHani(int k) { return *m_hani.at(std::size_t(k)).box; }
    SpinButton &vscrHani(int k) { return *m_hani.at(std::size_t(k)).spin; }
    QLineEdit &txtPageOut(int t) { return *m_txtPageOut.at(std::size_t(t)); }
    QLineEdit &txtPageEnd(int t) { return *m_txtPageEnd.at(std::size_t(t)); }
    QComboBox &cboPrinter() { return *m_cboPrinter; }
    QPushButton &comOk(int index) { return *m_comOk.at(std::size_t(index)); }
    QPushButton &comNo() { return *m_comNo; }

    // Fills the printer list from the print engine window's control.
    void SetPrinter();
    // True when the pages could not be counted (the error was reported): the dialog closed,
    // and no run can start from it.
    bool closedUncounted() const { return m_closedUncounted; }

protected:
    void reject() override;

private:
    void buildControls();
    QWidget *buildTab(int t);
    void connectControls();
    void Form_Load();
    void optPrnForm_Click(int k);
    void GetMituPageCount();
    void SetPrnEnabled();
    void SetTabStops(int current);
    void sstKamoku_Click();
    void optPrnPtn_Click(int k);
    void showLastPrintedNumber(int t);
    void comOk_Click(int index);
    void comNo_Click();
    bool sheetBuilt(int t) const;

    int16_t m_slot = 0;
    bool m_closedUncounted = false;
    std::array<QString, 2> m_PrnFile;
    MituPrnForms m_PrnForm{};
    PrinterList m_printers;

    std::array<QRadioButton *, 4> m_optPrnForm{};
    std::array<QCheckBox *, 5> m_chkprn{};
    SpinField m_busu;
    QCheckBox *m_chkPage = nullptr;
    QTabWidget *m_sstKamoku = nullptr;
    std::array<QRadioButton *, 2 * MituTabCount> m_optPrnPtn{};
    std::array<SpinField, 2 * MituTabCount> m_hani{};
    std::array<QLineEdit *, MituTabCount> m_txtPageOut{};
    std::array<QLineEdit *, MituTabCount> m_txtPageEnd{};
    QComboBox *m_cboPrinter = nullptr;
    std::array<QPushButton *, 2> m_comOk{};
    QPushButton *m_comNo = nullptr;
};

// Shows the dialog modally over owner for the active estimate and returns when it has closed
// (after its run, if any).
void ShowFrmPrintMitu(QWidget *owner);

// Closes the dialog when it is open; a print run does this as it starts.
void UnloadFrmPrintMitu();
