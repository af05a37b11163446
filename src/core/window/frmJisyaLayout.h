#pragma once
// Places of the settings dialog's controls, written in twips as the dialog's layout is, and
// the small makers its pages share. Private to the dialog's files.
#include "core/shared/MdlGenral.h"
#include "platform/UiSupport.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>

namespace JisyaLayout {

// The text boxes of the company page: "ＭＳ 明朝" 9 pt.
inline QFont minchoFont() { return QFont(QStringLiteral("ＭＳ 明朝"), 9); }

inline QGroupBox *frame(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width,
                        int height)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    PlaceTwips(box, {left, top, width, height});
    return box;
}

inline QLabel *label(QWidget *parent, const QString &caption, int left, int top, int width, int height = 300)
{
    auto *text = new QLabel(caption, parent);
    PlaceTwips(text, {left, top, width, height});
    return text;
}

inline QLineEdit *textBox(QWidget *parent, const QString &name, int maxLength, int left, int top, int width,
                          int height = 300)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    PlaceTwips(box, {left, top, width, height});
    return box;
}

inline QRadioButton *option(QWidget *parent, const QString &name, const QString &caption, int left, int top,
                            int width, int height = 270)
{
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    PlaceTwips(button, {left, top, width, height});
    return button;
}

// A stored text into its box: the box's maximum length limits typing, never a stored text.
inline void putText(QLineEdit *box, const QString &text)
{
    if (box->maxLength() < text.size())
        box->setMaxLength(int(text.size()));
    box->setText(text);
}

// A control is a tab stop, or only reached by a click.
inline void setTabStop(QWidget *control, bool flag)
{
    control->setFocusPolicy(flag ? Qt::StrongFocus : Qt::ClickFocus);
}

}
