#pragma once
// The text of a PDF file's pages as pdftotext reads it, for checks of what a print run wrote.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

inline bool CanReadPdfText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The text of page n; empty when the tool is missing or fails, or the file has no such page.
inline QString PdfPageText(const QString &pdf, int n)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                                           QString::number(n), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
