#pragma once
// "部材印刷": prints or previews the material list with a chosen list form, range, copies
// and printer. Its 参照 button uses the common dialog of the window that opened it.
#include "printing/window/PrintDialogParts.h"

#include <QDialog>

#include <array>

class CommonDialog;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SpinButton;

class frmPrintBuzai : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog: the list form, the page count, the printer list, 全て印刷する.
    frmPrintBuzai(QWidget *owner, CommonDialog &dlgBuzai);
    ~frmPrintBuzai() override;

    QRadioButton &optPrnPtn(int k) { return *m_optPrnPtn.at(std::size_t(k)); }
    QLineEdit &txtHani(int k) { return *m_hani.at(std::size_t(k)).box; }
    SpinButton &vscrHani(int k) { return *m_hani.at(std::size_t(k)).spin; }
    QLineEdit &txtBusu() { return *m_busu.box; }
    SpinButton &vscrBusu() { return *m_busu.spin; }
    QLineEdit &txtprnFile() { return *m_txtprnFile; }
    QPushButton &cmdPrn() { return *m_cmdPrn; }
    QComboBox &cboPrinter() { return *m_cboPrinter; }
    QPushButton &comOk(int index) { return *m_comOk.at(std::size_t(index)); }
    QPushButton &comNo() { return *m_comNo; }

    // Fills the printer list from the print engine window's control.
    void SetPrinter();

protected:
    void reject() override;

private:
    void buildControls();
    void Form_Load();
    void GetBuzaiPageCount();
    void cmdPrn_Click();
    void txtprnFile_Change();
    void optPrnPtn_Click(int k);
    void vscrHani_Change();
    void cboPrinter_Click();
    void comOk_Click(int index);
    void comNo_Click();
    void showForm(const QString &fullPath);
    int pageCount() const;

    CommonDialog &m_dlgBuzai;
    PrinterList m_printers;
    std::array<QRadioButton *, 2> m_optPrnPtn{};
    std::array<SpinField, 2> m_hani{};
    SpinField m_busu;
    QLineEdit *m_txtprnFile = nullptr;
    QPushButton *m_cmdPrn = nullptr;
    QComboBox *m_cboPrinter = nullptr;
    std::array<QPushButton *, 2> m_comOk{};
    QPushButton *m_comNo = nullptr;
};

// Shows the dialog modally over owner and returns when it has closed (after its run, if any).
void ShowFrmPrintBuzai(QWidget *owner, CommonDialog &dlgBuzai);

// Closes the dialog when it is open; a print run does this as it starts.
void UnloadFrmPrintBuzai();
