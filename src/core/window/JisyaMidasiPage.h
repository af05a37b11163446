#pragma once
// Page "列名設定" of the settings dialog: the frame "列名の設定" with the grid tdbgrdMidasi, one
// row for every column of the column table in use, in display order. The user switches whether
// a column is shown on the estimate and the material screen, edits its caption and its
// decimals. Nothing reaches Kankyo before storeToKankyo (the dialog's OK).
// moc reads the class alone; the records' header is more C++ than it parses.
#ifndef Q_MOC_RUN
#include "core/JisyaMidasiData.h"
#endif

#include <QWidget>

class JisyaGridView;
class QGroupBox;
class QTableView;

class JisyaMidasiPage : public QWidget {
    Q_OBJECT
public:
    // The page's controls at their places; origin = top-left of the tab's page area.
    explicit JisyaMidasiPage(QWidget *parent = nullptr);

    // Sets the grid up and fills MidasiData from Kankyo; the current cell becomes row 0, 名称.
    void ProcMidasi();
    // Writes a cell being edited into MidasiData (the first step of OK).
    void commitPending();
    // The listed columns' five fields back into Kankyo (ColOrder and the rest untouched).
    void storeToKankyo();
    // The grid is a tab stop while the page is shown (flag true), not otherwise.
    void SetTabStopMidasi(bool flag = true);
    // Enter on this page goes to the grid.
    void focusGrid();

    QTableView *tdbgrdMidasi = nullptr;
    QGroupBox *fraMidasi = nullptr;

    MidasiTable MidasiData;
    int MidasiCount() const { return static_cast<int>(MidasiData.size()); }

Q_SIGNALS:
    // Every cell written, a put-back decimals entry included: the dialog sets MidasiFlg.
    void midasiWritten();

private:
    friend class MidasiModel;
    JisyaGridView *grid() const;
    bool beforeColEdit(int column, int keyCode);
    void rowColChange(const QModelIndex &current);
    void toggle(int row, int column);
    void writeCell(int row, int column, const QVariant &value);
    MidasiRow *currentRow();

    class MidasiModel *m_model = nullptr;
};
