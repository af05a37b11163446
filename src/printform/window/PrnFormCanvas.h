#pragma once
// The designer's canvas: the paper at the form's zoom. It paints the display-list items of
// every object, picture, line and table preview of its window's form through the print
// engine's painter, scaled to zoom × the screen's pixels per twip and cut at each box, and
// over them the designer's own looks (selection border, a selected line's blue box, handles,
// the snap grid). It hands the mouse to its window.
#include <QWidget>

class frmPrnForm;
struct PrintPageData;

class PrnFormCanvas : public QWidget {
    Q_OBJECT
public:
    PrnFormCanvas(frmPrnForm *owner, QWidget *parent);

    // The items the canvas draws for object i / line i, in the form's twips at 100 %.
    PrintPageData objectItems(int i) const;
    // The pixels object i / line i paints where its box now is, with room for the pens and
    // the selection border; a table's captions may reach beyond its box.
    QRect objectPixels(int i) const;
    QRect linePixels(int i) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    frmPrnForm *m_owner;
};
