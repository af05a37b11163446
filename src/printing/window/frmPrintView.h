#pragma once
// The print engine window "印刷イメージ": it carries the print control on which every
// document is built and, after a preview run, shows the pages with page buttons, a zoom box,
// a print button and a close button. The window also answers the print control's error
// reports, and asks for the file when the PDF printer is to print.
#include "printing/PrntMain.h"

#include <QDialog>

#include <array>
#include <functional>

class PrintDoc;
class PrintDocView;
class QComboBox;
class QLabel;
class QPushButton;

class frmPrintView : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintView(QWidget *parent = nullptr);
    ~frmPrintView() override;

    PrintDoc &vsprnMain() { return *m_doc; }
    PrintDocView &previewView() { return *m_view; }

    // Filled by the print driver at each run.
    PrintRunArgs Kept;
    // Repeats the run on the printer with the kept copies (set by the print driver). Without
    // it the print button sends the pages already built to the kept printer.
    std::function<void(const PrintRunArgs &)> rePrntMain;

    // The zoom list "200", "150", "100", "75", "50"; the box keeps its text.
    void SetPreviewZoomList();

    // The window's handlers, reachable for the print driver and for tests as the user's
    // actions reach them.
    void cboZoom_Change();
    void cboZoom_Click();
    void cmdEnd_Click();
    void cmdPage_Click(int index);  // 0 previous, 1 next, 2 first, 3 last
    void cmdPrint_Click();
    void vsprnMain_DblClick();
    void vsprnMain_Error(int code);

    QComboBox &cboZoom() { return *m_cboZoom; }
    QLabel &lblPage() { return *m_lblPage; }
    QPushButton &cmdPage(int index) { return *m_cmdPage.at(std::size_t(index)); }
    QPushButton &cmdPrint() { return *m_cmdPrint; }
    QPushButton &cmdEnd() { return *m_cmdEnd; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void reject() override;

private:
    void buildControls();

    PrintDoc *m_doc = nullptr;
    PrintDocView *m_view = nullptr;
    QPushButton *m_cmdPrint = nullptr;
    QLabel *m_lblPage = nullptr;
    std::array<QPushButton *, 4> m_cmdPage{};
    QComboBox *m_cboZoom = nullptr;
    QPushButton *m_cmdEnd = nullptr;
    bool m_settingZoomText = false;
};

// The print engine window, loaded by the first reference.
frmPrintView &PrintView();
bool IsPrintViewLoaded();
// Unloads the window (deleted once control is back in the event loop).
void UnloadPrintView();

// The run. The arrays are indexed by sheet (0 明細, 1-3 summaries; element 0 for the
// material list); a range given backwards is exchanged in the caller's arrays.
void PrntMain(SheetPages &StartPage, SheetPages &EndPage, const QString &Page1File, const QString &Page2File,
              int Busu, int HyousiFlg, SheetPages &MaxPage, SheetPages &OutPage, int PreviewFlg, int MakePrnFlg);

// The preview's print: a new engine window prints the kept run on the kept printer.
void RePrntMain(const PrintRunArgs &kept);
