#pragma once
// The part of the grid engine's host that the two windows hosting an engine share: the material
// window (frmBuzai) and the estimate window with its material pane (frmMitu). Both keep the level
// buttons beside the grid, the status-bar panels the engine writes, a timer that scrolls the grid
// during a drag selection, the unit picker over the grid, and menus and a main toolbar whose items
// are found by name. A window derives from this class, builds its status bar through it, hands over
// its controls once they are built, and adds what differs: its caption, its command refresh and its
// closing.
#include "masters/window/clsBuzaiHost.h"

#include <QHash>
#include <QString>

#include <initializer_list>
#include <memory>

class ClsGeneral;
class CtrTani;
class DbGrid;
class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;

// One panel of the status bar: its key (the panel's object name), its share of the width the
// panels leave, and its least width in twips.
struct StatusPanelDef {
    const char *key;
    int stretch;
    double leastWidth;
};

class BuzaiHostWindow : public BuzaiHost {
public:
    // The menu item (or menu) of that object name, the main toolbar's button of that key, and the
    // level button 1 (大科目) to 4 (部材); nullptr when there is none.
    QAction *menuItem(const QString &name) const;
    QAction *toolButton(const QString &key) const;
    QAction *levelButton(int level) const;
    // The status-bar panel of that key, or by number from 1 ("Memo", "Dai", "Tyuu", "Syou");
    // nullptr when there is none.
    QLabel *statusPanel(const QString &key) const;
    QLabel *statusPanel(int panel) const;
    // Writes the text of the panel of that key.
    virtual void setPanelText(const QString &key, const QString &text);

    // The hammer cursor over the main toolbar and the level buttons while a long command runs,
    // and back to the arrow.
    void setToolBarHammers();
    void unsetToolBarHammers();

    // ---- BuzaiHost ---------------------------------------------------------------------------------
    void setStatusPanel(int panel, const QString &text) override;
    void setLevelButtonEnabled(int level, bool enabled) override;
    bool levelButtonEnabled(int level) const override;
    void setLevelButtonPressed(int level) override;
    void setScrollTimer(int scrollStep, int intervalMs, bool on) override;
    QMenu *editMenu() override;
    bool insertRowCommandEnabled() const override;
    bool unitPickerVisible() const override;

protected:
    // The window whose menu bar holds the menu items: known from the start, so that its menus can
    // be found while they are built.
    explicit BuzaiHostWindow(QMainWindow *window);
    ~BuzaiHostWindow();

    // The window's status bar "sbMitu", without size grip, with a sunken panel for each entry in
    // their order.
    QStatusBar *buildStatusPanels(std::initializer_list<StatusPanelDef> panels);

    struct HostControls {
        QToolBar *mainToolBar = nullptr;
        QToolBar *levelBar = nullptr;    // the level buttons, in their order
        QMenu *editMenu = nullptr;       // popped up by the grid's right button
        CtrTani *unitPicker = nullptr;
        DbGrid *grid = nullptr;          // the material grid
        QTimer *scrollTimer = nullptr;   // each tick scrolls the grid by the step last set
    };
    // Called once the window has built these controls, before the engine is bound.
    void setHostControls(const HostControls &controls);

private:
    QMainWindow *m_window;
    HostControls m_controls;
    QHash<QString, QLabel *> m_panels;
    int m_scrollStep = 0;
    std::unique_ptr<ClsGeneral> m_mainToolBarHammer;
    std::unique_ptr<ClsGeneral> m_levelBarHammer;
};
