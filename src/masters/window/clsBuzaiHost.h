#pragma once
// What the material grid engine needs of the window that hosts it. Two windows host an engine:
// the material window (window kind) and the estimate window's material pane (pane kind). The
// engine never reaches into a window's widgets by name; it asks its host through this
// interface, so a small test host can stand in for either window.
#include "masters/BuzaiHostKind.h"

#include <QString>

class QMenu;

class BuzaiHost {
public:
    virtual ~BuzaiHost() = default;

    virtual BuzaiHostKind hostKind() const = 0;

    // The window caption ("部材マスタ　-" + path); only the window kind shows it.
    virtual void setHostCaption(const QString &caption) = 0;
    // Status-bar panel by number from 1 ("Memo", "Dai", "Tyuu", "Syou").
    virtual void setStatusPanel(int panel, const QString &text) = 0;

    // The level buttons 1 (大科目) to 4 (部材).
    virtual void setLevelButtonEnabled(int level, bool enabled) = 0;
    virtual bool levelButtonEnabled(int level) const = 0;
    // Shows the button as the pressed one of its group, without running its click.
    virtual void setLevelButtonPressed(int level) = 0;

    // The host's command refresh: SetEditIcon(-1) of the material window, SetCommandALL of
    // the estimate window.
    virtual void refreshCommands() = 0;

    // The automatic scrolling of a drag selection: ScrollStep rows every intervalMs while on.
    virtual void setScrollTimer(int scrollStep, int intervalMs, bool on) = 0;

    // The Edit menu that the right mouse button pops up, and whether its 行挿入 item is on
    // (the edit commands choose between their row and their cell-text form by it).
    virtual QMenu *editMenu() = 0;
    virtual bool insertRowCommandEnabled() const = 0;

    // Whether the unit picker is shown over the grid.
    virtual bool unitPickerVisible() const = 0;

    // Pane kind only: the number of open estimates and the transfer of material rows into the
    // active estimate (allRows: every row of the list shown, else the current row).
    virtual int openEstimateCount() const { return 0; }
    virtual void TensyaMitu(bool allRows) { (void)allRows; }
};
