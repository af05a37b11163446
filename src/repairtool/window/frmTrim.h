#pragma once
// The repair tool's progress window: one line with the current step and a progress bar. The
// user can move, resize, minimise and restore it while the run lets events through, but cannot
// close it; the end of the desktop session or SIGTERM ends the run at once.
#include "repairtool/mdlTrim.h"

#include <QWidget>

class QLabel;
class QProgressBar;

class frmTrim : public QWidget, public TrimView {
    Q_OBJECT
public:
    explicit frmTrim(QWidget *parent = nullptr);

    void setMemo(const QString &text) override;
    void setBarMax(int maximum) override;
    int barMax() const override { return m_barMax; }
    void setBarValue(int value) override;
    bool isMinimised() const override;
    void setCaption(const QString &caption) override;
    void setBusy(bool busy) override;
    bool letEventsThrough() override;
    bool letEventsThroughForRow() override;

    bool isBusy() const { return m_busy; }
    QLabel *lblMemo = nullptr;
    QProgressBar *pberTrim = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Form_Resize();

    double m_barWidth;   // twips
    int m_barMax = 0;
    bool m_busy = false;
    bool m_endNow = false;
    bool m_placed = false;
};
