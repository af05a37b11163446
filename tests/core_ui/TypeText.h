#pragma once
// Typing text as the keyboard (or the input method, for Japanese) delivers it: one key event per
// character, each to the widget that has the focus at that moment, so that a grid's cell
// editor opened by the first character receives the rest.
#include <QApplication>
#include <QTest>

inline void typeText(const QString &text)
{
    for (const QChar ch : text) {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            return;
        const bool ascii = ch.unicode() > 0x20 && ch.unicode() < 0x7f;
        const Qt::Key key = ch == QLatin1Char(' ') ? Qt::Key_Space
                          : ascii                   ? Qt::Key(ch.toUpper().unicode())
                                                    : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, target, key, QString(ch), Qt::NoModifier);
    }
}
