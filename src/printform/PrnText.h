#pragma once
// Text helpers of the print-form modules.
#include <QString>
#include <QStringView>

// The text without trailing ASCII blanks (how fixed-width texts are used).
inline QString RTrimBlanks(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end).toString();
}

// The text without ASCII blanks at either end.
inline QString TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && text[begin] == QLatin1Char(' '))
        ++begin;
    return RTrimBlanks(text.mid(begin));
}
