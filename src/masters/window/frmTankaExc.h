#pragma once
// The price-set dialog "単価切り替え": chooses the current one of the ten price sets and names
// them. Its grid shows the dialog's own table (TankaData) through an unbound source; OK
// writes the choice and the names into the settings and the settings file. Shown modally by
// the material window and the estimate window through ShowFrmTankaExc.
#ifndef Q_MOC_RUN   // the meta-object compiler cannot read the standard library's concepts
#include "masters/TankaData.h"
#endif

#include <QDialog>

#include <array>

class DbGrid;
class QPushButton;
class UnboundGridModel;

class frmTankaExc : public QDialog {
    Q_OBJECT
public:
    explicit frmTankaExc(QWidget *parent = nullptr);

    DbGrid *tdbgrdTanka = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdNo = nullptr;
    // The two pictures of the choice mark (program picture numbers): image 1 chosen, 2 not.
    static constexpr std::array<int, 2> ImglOpt{152, 153};

    void cmdOk_Click();
    void cmdNo_Click();

private:
    void createControls();
    void Form_Load();
    void SettdbgrdTanka();
    void tdbgrdTanka_Click();
    void tdbgrdTanka_RowColChange();

    TankaTable m_tankaData;
    UnboundGridModel *m_source = nullptr;
    // Set by a mouse click on the grid, cleared by the next cursor move or key: only a move
    // the mouse made chooses a set.
    bool ClickFlg = false;
};

// Makes ShowFrmTankaExc show this dialog modally (once, at start-up).
void InstallFrmTankaExcOpeners();
