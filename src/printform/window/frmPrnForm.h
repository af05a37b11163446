#pragma once
// The print-form designer (印刷形式): one MDI child of the estimate window per open print form.
// Its canvas shows the sheet of paper at the form's zoom with every object, picture, line and
// detail table where it prints, painted from the same display-list items the print engine puts
// on its pages. The object and line boxes are plain records the canvas paints and hit-tests,
// numbered as the form numbers its objects (0-39) and lines (0-39); the handles keep their
// numbers 0-7 (object) and 10-13 (line ends).
//
// Everything the designer needs of the estimate window goes through PrnFormMituHooks.
#include "printform/PrnBoxGeometry.h"
#include "printform/PrnDesignState.h"
#include "printform/mdlPrnForm.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ClsGeneral;
class QAction;
class QComboBox;
class QHelpEvent;
class QMouseEvent;
class QScrollArea;
class QToolBar;
class TextMeasurer;
class frmPrnForm;

// The box of one object (pic0-pic39): where it shows on the canvas, in canvas twips.
class clsMovePic {
public:
    int Index = 0;
    PrnBox box;
    bool Visible = false;
    bool Enabled = true;
    bool Bordered = false;   // the selection border (SelectOn)

    // The box taken from its record at the window's zoom and shown.
    void SetChar(const frmPrnForm &owner);
    void SelectOn() { Bordered = true; BringToFront(); }
    void SelectOff() { Bordered = false; }
    // The box hidden and its record cleared.
    void Delete(frmPrnForm &owner);

    // Stacking on the canvas: the box with the higher number lies in front (and takes the
    // pointer first). A picture's holder is painted in its box, so it travels and stacks
    // with it.
    uint64_t ZOrder = 0;
    void BringToFront();
    // The box's pointer handlers: X, Y in canvas twips inside the box.
    void MovePic_MouseDown(frmPrnForm &owner, int Button, int Shift, float X, float Y);
    void MovePic_MouseMove(frmPrnForm &owner, int Button, int Shift, float X, float Y);
    void MovePic_MouseUp(frmPrnForm &owner, int Button, int Shift, float X, float Y);
};

// The box of one line (pline0-pline39).
class clsMoveLine {
public:
    int Index = 0;
    PrnBox box;
    bool Visible = false;
    bool Enabled = true;
    bool Blue = false;       // the selected look (SelectOn)

    void SetChar(const frmPrnForm &owner);
    void SelectOn() { Blue = true; BringToFront(); }
    void SelectOff() { Blue = false; }
    void Delete(frmPrnForm &owner);

    uint64_t ZOrder = 0;
    void BringToFront();
    void MoveLine_MouseDown(frmPrnForm &owner, int Button, int Shift, float X, float Y);
    void MoveLine_MouseMove(frmPrnForm &owner, int Button, int Shift, float X, float Y);
    void MoveLine_MouseUp(frmPrnForm &owner, int Button, int Shift, float X, float Y);
};

class frmPrnForm : public QWidget {
    Q_OBJECT
public:
    explicit frmPrnForm(int16_t slot, QWidget *parent = nullptr);
    ~frmPrnForm() override;

    // The slot of the print form in PrnFormSlots (0 without a Tag).
    int16_t slot() const;
    PrnFormData &form() const;
    float z() const;

    // The window's load: toolbar, boxes, lists, zoom 75, canvas. The estimate window is
    // disabled while it runs and enabled again at its end, also when a step fails.
    void Form_Load();
    // The canvas laid out for the form's paper at its zoom, scrolled to the top left, redrawn.
    void SetFormSize();
    // The snap grid shown when the Grid button is pressed.
    void SetGrid();
    // Every object and line taken afresh from its record (placeholders expanded again).
    void SetAllyouso();
    void Form_Activate();
    void Form_Deactivate();
    void Form_Resize();

    // Screen twips of one canvas pixel (1440 / logical dpi).
    double twipsPerPixel() const;

    // ---- Commands: the toolbar, the estimate window's 書式設定 menu and the dialogs ----------
    // The toolbar's buttons (keys as the toolbar names them); every click first marks the form
    // changed.
    void SetToolBar();
    void SetToolComboBox();
    void tbPform_ButtonClick(const QString &key);
    // A check or group button: 1 pressed, 0 released; -1 for a key the toolbar does not hold.
    int toolButtonValue(const QString &key) const;
    void setToolButtonValue(const QString &key, int value);
    // Redraw after the frame and line-width dialog: the selected objects / lines.
    void SetKakomi();
    void SetSensyu();
    // -1 inserts a picture (LoadNo then holds the number it took), 0-4 replaces picture LoadNo.
    void SetBmp(int16_t &LoadNo);
    // The bitmap chooser; "" when cancelled.
    QString LoadBmp();
    void SetSelWidth();
    void SetSelHeight();
    void SetSelLeft();
    void SetSelSenter();
    void SetSelRight();
    void SetSelUp();
    void SetSelDown();
    void SetFontStile(const QString &Kbn, int32_t Wk);
    void SetPrnColor(const QString &kind);
    // The colour dialog opened at ColorNo (-1 none); -1 when cancelled.
    int32_t SelectColor(int32_t ColorNo);
    void SetLine();
    // A new object whose source text is in FormParam.
    void SetInsert();
    void DelFoucus();
    void SetIcomMoji();
    void SetToolState();
    void formEdit();

    // ---- The toolbar's font, size and zoom boxes -------------------------------------------
    // The lists, filled once at the load (no event runs while they fill).
    void SetFontList();
    void SetSizeList();
    void SetZoomList();
    // A typed or chosen text runs the box's change, which runs its click; the click applies
    // the text to the form (zoom) or to the selected objects (font, size).
    void cboZoom_Change();
    void cboZoom_Click();
    void cboFont_Change();
    void cboFont_Click();
    void cboSize_Change();
    void cboSize_Click();
    QComboBox *cboFont = nullptr;
    QComboBox *cboSize = nullptr;
    QComboBox *cboZoom = nullptr;

private:
    // The toolbar's boxes and click routing, made with the window.
    void createToolBoxes();
    void showToolBoxes();
    void toolButtonClicked(QAction *button);
    void showToolButtonValue(const QString &key);
    // The 書式設定 style and alignment items checked as this designer's buttons are pressed.
    void showStyleChecks();
    void redrawObjects(const std::vector<int> &objects);
    QObject *m_boxGapWatcher = nullptr;   // places the boxes whenever their gap moves

public:

    // ---- Mouse: the boxes, the handles and the canvas --------------------------------------
    // The double-click editors of object i and line i.
    void ObjectDblClick(int i);
    void LineDblClick(int i);

    // ---- Mouse editing: the canvas, the handles, the Delete key ----------------------------
    // Pointer handlers as the canvas and the handles receive them: Button 1 left, 2 right,
    // 4 middle (a move passes the buttons held); Shift the sum of 1 Shift, 2 Ctrl, 4 Alt; X, Y
    // in canvas twips (for a handle, from the handle's place at its press).
    void PicForm_MouseDown(int Button, int Shift, float X, float Y);
    void PicForm_MouseMove(int Button, int Shift, float X, float Y);
    void PicForm_MouseUp(int Button, int Shift, float X, float Y);
    void PicSize_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void PicSize_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void PicSize_MouseUp(int Index, int Button, int Shift, float X, float Y);
    // A key released anywhere in the window (the window sees keys before its controls).
    void Form_KeyUp(int KeyCode, int Shift);
    // While an object or line is pressed, every other box lets the pointer through.
    void AllEnabled();
    // The 書式設定 menu at a canvas point.
    void PopupFormMenuAt(float X, float Y);

    // What lies under a canvas point: a shown handle first, then the front-most shown box.
    struct PointerTarget {
        enum Kind { Canvas, Handle, Object, Line } kind = Canvas;
        int index = -1;
    };
    PointerTarget PointerTargetAt(float X, float Y) const;
    // The canvas's mouse and tooltip events, routed as the boxes and handles would take them.
    void RouteMouseEvent(QMouseEvent *event);
    bool RouteToolTip(QHelpEvent *event);
    // The shown object and line boxes as they are stacked, back to front: the canvas paints
    // them in this order and hit-tests them the other way round.
    std::vector<PointerTarget> StackingOrder() const;

private:
    friend class clsMovePic;
    friend class clsMoveLine;
    // Who takes the rest of a press: the canvas, the pressed box or the pressed handle (which
    // keeps it after it is hidden, its coordinates counted from where it was pressed).
    struct PointerGrab {
        PointerTarget target;
        float originX = 0, originY = 0;
        bool active = false;
    } m_grab;
    void deliverPress(const PointerTarget &to, int Button, int Shift, float X, float Y);
    void deliverMove(const PointerTarget &to, int Button, int Shift, float X, float Y);
    void deliverRelease(const PointerTarget &to, int Button, int Shift, float X, float Y);
    void deliverDoubleClick(const PointerTarget &to);
    // The key preview and the tooltips over the boxes.
    void installMouseEditing();
    void firstDragMove(int Shift, float X, float Y);
    void dragStep(float X, float Y);
    void drop(float X, float Y);
    void putBoxesBackToRecords();
    DragInput dragInput(float X, float Y) const;
    PrnBox &currentSizeBox();

public:
    QString Tag;
    PrnDesignState st;
    bool GridPressed = false;
    // The check and group buttons of the toolbar besides Grid (1 pressed, 0 released); the
    // toolbar's actions show these.
    std::map<QString, int> ToolButtons{{QStringLiteral("Bold"), 0},    {QStringLiteral("Italic"), 0},
                                       {QStringLiteral("Under"), 0},   {QStringLiteral("LeftM"), 0},
                                       {QStringLiteral("SenterM"), 0}, {QStringLiteral("RightM"), 0}};
    std::array<clsMovePic, PrnMojiCount> pic;
    std::array<clsMoveLine, PrnLineCount> pline;
    // The handles shown: index 0-7 / 10-13 → their box; empty when hidden.
    std::map<int, PrnBox> PicSize;

    QToolBar *tbPform = nullptr;
    QScrollArea *scrForm = nullptr;   // the viewport below the toolbar
    QWidget *picBack = nullptr;       // the scrollable area
    QWidget *picForm = nullptr;       // the canvas: the paper at the zoom

    // What the canvas paints of a holder: the picture of a file, read once.
    const QImage &pictureOf(const QString &path);
    const TextMeasurer &measurer() const { return *m_measurer; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class PrnFormCanvas;
    void placeViewport();
    void PicVisible(int i, bool on);
    void LineVisible(int i, bool on);
    void hideHandles();
    void Form_Unload();
    bool isActiveChild() const;

    std::unique_ptr<TextMeasurer> m_measurer;
    std::unique_ptr<ClsGeneral> m_general;
    std::map<QString, QImage> m_pictures;
    bool m_bmpMessageShown = false;
    bool m_unloaded = false;

    // ---- The content commands ------------------------------------------------------------------
public:
    // The picture holders PicBmp(0-4): the size the picture last loaded into each shows at the
    // zoom, canvas twips. A new picture object takes its size from its holder.
    std::array<PrnBox, PrnBmpCount> PicBmp{};

private:
    // Where a new object or line goes: just inside the visible corner of the canvas.
    RecordPoint newItemPlace() const;
};

// The designer window of a print-form slot, nullptr when it has none.
frmPrnForm *PrnFormWindow(int16_t slot);
