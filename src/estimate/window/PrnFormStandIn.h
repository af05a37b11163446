#pragma once
// The window of one open print form until the designer is part of the program: a small child of
// the estimate window that tells what the form holds (paper, orientation, objects) and makes
// the enabling calls a designer window makes, so that the estimate window saves, prints and
// previews the form as it will with the designer. It never changes its form, so it closes
// without a question. Its Tag is the slot number in PrnFormSlots.
#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;
class frmMitu;
struct PrnFormData;

class PrnFormStandIn : public QWidget {
    Q_OBJECT
public:
    PrnFormStandIn(int16_t slot, frmMitu *main);
    ~PrnFormStandIn() override;

    // The slot of the print form (0 without a Tag).
    int16_t slot() const;

    // Shows what the form holds; called once the form has been read or created.
    void SetFormSize();
    // The steps of the window's activation and deactivation (the main window calls them).
    void Form_Activate();
    void Form_Deactivate();
    // The enabling calls after a change of size or of the minimised state.
    void Form_Resize();

    QString Tag;
    QLabel *lblForm = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    frmMitu *mainWindow() const;
    bool isActiveChild() const;
    void Form_Unload();

    frmMitu *m_main = nullptr;
    bool m_unloaded = false;
};

// The window of a print-form slot in the loaded estimate window, nullptr when there is none.
PrnFormStandIn *PrnFormWindow(int16_t slot);

// What the window shows of a form: its paper, its orientation and the number of objects and
// lines in use, one to a line.
QString PrnFormSummary(const PrnFormData &form);
