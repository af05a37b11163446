#pragma once
// Rows written into the open material master, and the user's click on a pane row's transfer
// button: what the tests of the estimate window's material pane share.
#include "estimate/window/frmMitu.h"
#include "masters/BuzaiColumns.h"
#include "masters/mdlBuzaiDB.h"
#include "platform/Dao.h"
#include "platform/DbGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

// Adds a row to the material master (kind 1-3 a level, 4 a material with its cost and first
// price); its AutoNo, the parent of the rows below it.
inline double addBuzaiRow(int code, double parent, int16_t kind, const char *name, const char *kikaku,
                          const QString &directCode, double genka = 0, double tanka = 0)
{
    Recordset rs = BuzaiDB.OpenRecordset(QStringLiteral("SELECT * FROM Buzai"));
    rs.AddNew();
    SetNewBuzai(rs, code, parent, kind);
    rs.setField("Name", QString::fromUtf8(name));
    rs.setField("Kikaku", QString::fromUtf8(kikaku));
    rs.setField("DirectCode", directCode);
    if (kind == 4) {
        rs.setField("Genka", Currency::fromDouble(genka));
        rs.setField("Tanka0", Currency::fromDouble(tanka));
    }
    const double autoNo = rs.field("AutoNo").toDouble();
    rs.Update();
    return autoNo;
}

// The user clicks the transfer button of a visible row of the window's material pane.
inline void clickPaneTransfer(frmMitu *window, int visibleRow)
{
    DbGrid *grid = window->tdbgrdBuzai;
    QTableView *frozen = grid->splitView(0);
    const QPoint inGrid(int((grid->columnLeft(TransferColumn) + 30) / DbGrid::TwipsPerPixel),
                        int((grid->rowTop(visibleRow) + grid->rowHeight() / 2) / DbGrid::TwipsPerPixel));
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, frozen->viewport()->mapFrom(grid, inGrid));
    QApplication::processEvents();
}

// The user clicks the heading of the pane grid's transfer column: every row of the list shown
// (the question before it goes to the message hook).
inline void clickPaneTransferHeading(frmMitu *window)
{
    DbGrid *grid = window->tdbgrdBuzai;
    QWidget *heading = grid->splitView(0)->horizontalHeader()->viewport();
    const int x = int((grid->columnLeft(TransferColumn) + 30) / DbGrid::TwipsPerPixel);
    QTest::mouseClick(heading, Qt::LeftButton, {}, QPoint(heading->mapFrom(grid, QPoint(x, 0)).x(), heading->height() / 2));
    QApplication::processEvents();
}
