/*
 * Attaches at most one line edit and one combo box at a time and watches them through an event
 * filter. For the line edit, focus-in, key release and mouse release are handled; for the combo
 * box, focus-in, key release and a list choice are. Each one ends in a call to the injected
 * refresh with true. Attaching a field first detaches the previous one, and the destructor
 * detaches both.
 */
#include "core/window/clsClip.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

clsClip::clsClip(CommandRefresh setCommandAll, QObject *parent)
    : QObject(parent)
    , m_setCommandAll(std::move(setCommandAll))
{
}

clsClip::~clsClip()
{
    UnSetTextClip();
    UnSetCboClip();
}

void clsClip::SetTextClip(QLineEdit *textBox)
{
    UnSetTextClip();
    TextClip = textBox;
    if (textBox)
        textBox->installEventFilter(this);
}

void clsClip::UnSetTextClip()
{
    if (TextClip)
        TextClip->removeEventFilter(this);
    TextClip = nullptr;
}

void clsClip::SetCboClip(QComboBox *comboBox)
{
    UnSetCboClip();
    CboClip = comboBox;
    if (!comboBox)
        return;
    comboBox->installEventFilter(this);
    // A choice from the list is the combo box's click.
    m_cboClick = connect(comboBox, &QComboBox::activated, this, &clsClip::refresh);
}

void clsClip::UnSetCboClip()
{
    if (CboClip)
        CboClip->removeEventFilter(this);
    // A connection that was never made is invalid, and disconnecting it does nothing.
    disconnect(m_cboClick);
    CboClip = nullptr;
}

bool clsClip::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool textEvent = TextClip && watched == TextClip
        && (type == QEvent::FocusIn || type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease);
    const bool comboEvent = CboClip && watched == CboClip && (type == QEvent::FocusIn || type == QEvent::KeyRelease);
    if (textEvent || comboEvent) {
        // The field handles the event first, so that the commands see its new selection.
        static_cast<QObject *>(watched)->event(event);
        refresh();
        // Returning true keeps Qt from delivering the event to the field a second time after the
        // explicit call above.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void clsClip::refresh()
{
    if (m_setCommandAll)
        m_setCommandAll(true);
}
