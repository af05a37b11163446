#pragma once
// What the print dialogs have in common: number boxes paired with spin buttons, the printer
// list over the print engine window's control, and keys seen before the controls (Enter moves
// on as Tab does; leaving a box runs its handler).
#include <QObject>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QDialog;
class QEvent;
class QHBoxLayout;
class QLineEdit;
class QWidget;
class SpinButton;

// A number box with its spin button. Turning the spin writes its value into the box; leaving
// the box (leave()) takes the box's number, rounded and pulled into the spin's range, into
// both.
struct SpinField {
    QLineEdit *box = nullptr;
    SpinButton *spin = nullptr;

    // A right-aligned box of at most `chars` characters showing `text`, and its spin holding
    // lowest..highest, standing at lowest.
    static SpinField make(int chars, const QString &text, int lowest, int highest, QWidget *parent);
    // The box with the spin close against it, then `label` when there is one.
    QHBoxLayout *row(const QString &label = QString()) const;
    // The number the box stands for: its text rounded half to even, pulled into the spin's
    // range.
    int number() const;
    void leave() const;
    // A counted range: the spin holds 1..pages at `at`, and the box shows it.
    void setPages(int pages, int at) const;
};

// A box in use has the window background; one not in use the grey of an inactive window
// border, so that it reads as part of its frame.
void SetBoxInUse(QLineEdit &box, bool inUse);

// The printer list of a print dialog: the printers of the print engine window's control, its
// current printer selected. The choice is not stored: every opening starts from the
// control's own printer.
class PrinterList {
public:
    // Loads the print engine window when needed and fills the list.
    void fill(QComboBox &list);
    // The printer chosen in the list becomes the control's printer at once.
    static void choose(const QString &printer);
    // A print window that the dialog loaded only for its list goes with a cancelled dialog, so
    // that the printer chosen there is not kept for a later run.
    void releaseUnused() const;

private:
    bool m_loadedHere = false;
};

// The keys of a print dialog, seen before its controls: Enter is swallowed and a press of the
// tab key is sent instead, so no button is pressed by Enter (the buttons are made no
// default buttons too). Leaving a watched box for another control of the dialog runs its
// handler; focus lost to another window or to a popup is no leaving. Esc stays the dialog's
// reject. Installed on the controls the dialog has when it is made.
class DialogKeys : public QObject {
public:
    explicit DialogKeys(QDialog &dialog);
    void onLeaving(const QWidget *box, std::function<void()> handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<std::pair<const QObject *, std::function<void()>>> m_leaving;
};
