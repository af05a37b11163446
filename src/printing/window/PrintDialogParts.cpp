/*
 * Provides the parts the print dialogs share. SpinField joins a number box and its spin, copies
 * spin changes into the box and clamps the box when it is left. PrinterList fills a printer list
 * from the print window's control and remembers whether it loaded that window, so releaseUnused
 * can unload it. DialogKeys filters every child of a dialog: Enter acts as Tab, and handlers
 * registered for a box run when focus leaves it for another control.
 */
#include "printing/window/PrintDialogParts.h"

#include "printing/PrntMain.h"
#include "printing/frmPrintBuzaiRules.h"
#include "printing/window/frmPrintView.h"

#include "platform/PrintDoc.h"
#include "platform/SpinButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SpinField SpinField::make(int chars, const QString &text, int lowest, int highest, QWidget *parent)
{
    SpinField field;
    field.box = new QLineEdit(text, parent);
    field.box->setMaxLength(chars);
    field.box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int digits = field.box->fontMetrics().horizontalAdvance(QString(chars + 1, QLatin1Char('0')));
    field.box->setFixedWidth(digits + 12);
    field.spin = new SpinButton(parent);
    field.spin->setRange(lowest, highest);
    field.spin->setValue(lowest);
    field.spin->setFixedSize(17, field.box->sizeHint().height());
    // The connection has the box as context, so it ends when the box is destroyed.
    QObject::connect(field.spin, &SpinButton::valueChanged, field.box,
                     [box = field.box](int value) { box->setText(QString::number(value)); });
    return field;
}

// The label is optional; when given it is parented to the box's parent after a 4-pixel gap.
QHBoxLayout *SpinField::row(const QString &label) const
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(box);
    row->addWidget(spin);
    if (!label.isEmpty()) {
        row->addSpacing(4);
        row->addWidget(new QLabel(label, box->parentWidget()));
    }
    return row;
}

// Reads the box clamped to the spin's current range without changing either.
int SpinField::number() const
{
    return SpinFieldValue(box->text(), spin->lowest(), spin->highest());
}

// Writes the clamped value back to both, so the box never stays out of range after it is left.
void SpinField::leave() const
{
    const int v = number();
    spin->setValue(v);
    box->setText(QString::number(v));
}

// The box shows the spin's value after setValue rather than at itself.
void SpinField::setPages(int pages, int at) const
{
    spin->setRange(1, pages);
    spin->setValue(at);
    box->setText(QString::number(spin->value()));
}

void SetBoxInUse(QLineEdit &box, bool inUse)
{
    const QPalette standard = QApplication::palette(&box);
    const QColor colour = inUse ? standard.color(QPalette::Active, QPalette::Base)
                                : standard.color(QPalette::Inactive, QPalette::Window).darker(108);
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, colour);
    box.setPalette(palette);
}

void PrinterList::fill(QComboBox &list)
{
    // Checked before PrintView() is reached; once true it stays true across later fills.
    if (!IsPrintViewLoaded())
        m_loadedHere = true;
    PrintDoc &control = PrintView().vsprnMain();
    const QString current = control.Device;
    // Blocks the list's signals so refilling does not run the dialog's choose handler.
    const QSignalBlocker quiet(&list);
    list.clear();
    list.addItems(control.Devices());
    const int index = list.findText(current);
    list.setCurrentIndex(index >= 0 ? index : 0);
    // A printer that has gone since it was chosen: the control prints where the list says.
    control.Device = list.currentText();
}

void PrinterList::choose(const QString &printer)
{
    PrintView().vsprnMain().Device = printer;
}

// Unloads the print window only when this list loaded it and it is not showing.
void PrinterList::releaseUnused() const
{
    if (m_loadedHere && IsPrintViewLoaded() && !PrintView().isVisible())
        UnloadPrintView();
}

namespace {

bool isEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isLeaving(const QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

// Only children that exist at construction are filtered. Auto-default is turned off so that Enter
// never presses a button. Parented to the dialog, so it is deleted with it.
DialogKeys::DialogKeys(QDialog &dialog) : QObject(&dialog)
{
    for (QWidget *child : dialog.findChildren<QWidget *>()) {
        child->installEventFilter(this);
        if (auto *button = qobject_cast<QPushButton *>(child))
            button->setAutoDefault(false);
    }
}

// A box may have several handlers; they run in the order they were added.
void DialogKeys::onLeaving(const QWidget *box, std::function<void()> handler)
{
    m_leaving.emplace_back(box, std::move(handler));
}

bool DialogKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (isEnterKey(event)) {
        if (QWidget *focus = QApplication::focusWidget()) {
            // Enter is sent on as a Tab press to the focused widget, so focus moves as Tab would;
            // the Enter itself is consumed.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(focus, &tab);
        }
        return true;
    }
    if (isLeaving(event))
        for (const auto &[box, handler] : m_leaving)
            if (box == watched)
                handler();
    // Leaving events are not consumed, so the focus change goes on.
    return QObject::eventFilter(watched, event);
}
