#pragma once
// The preview of a print document: the page PreviewPage() of the document on a grey desk, at
// the document's Zoom() percent of its real size, scrollable. It shows the recorded pages
// through the same painter as the printer and the PDF file.
#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>

class PrintDoc;

class PrintDocView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PrintDocView(PrintDoc *doc, QWidget *parent = nullptr);

    // The shown page in widget pixels at the current zoom (empty without a page).
    QSize pagePixelSize() const;
    // The shown page as it appears on the screen (for checks and thumbnails).
    QImage pageImage() const;

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void documentChanged();
    void updateScrollBars();
    QPoint pageOrigin() const;
    double pixelsPerTwip() const;

    QPointer<PrintDoc> m_doc;
    mutable QImage m_cache;
    mutable int m_cachedPage = 0;
    mutable double m_cachedScale = 0;
};
