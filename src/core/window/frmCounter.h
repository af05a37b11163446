#pragma once
// The one progress window of long runs: a message line, an OK button and a progress bar.
// It keeps itself in front, takes the focus back and cannot be closed by its close box;
// everything it shows is set by the run that uses it.
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class frmCounter : public QWidget {
    Q_OBJECT
public:
    // Loads the window (once) and shows it on top; the loaded one if any.
    static frmCounter *Load();
    // The loaded window, or nullptr.
    static frmCounter *Loaded();
    ~frmCounter() override;

    // Closes the window on the run's behalf.
    void Unload();

    QLabel *lblMsg = nullptr;
    QPushButton *comOk = nullptr;
    QProgressBar *PrsbCount = nullptr;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    frmCounter();
    void Form_Load();

    bool m_unloading = false;
};
