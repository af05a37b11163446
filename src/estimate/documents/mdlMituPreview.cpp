/*
 * Supplies the quick preview of an estimate with its page arrays, and a designed print form with a
 * fresh temporary file. The first two functions read the settings, QuickPreviewArrays only its
 * arguments, and NewSamplePrintFile creates its file on disk.
 */
#include "estimate/documents/mdlMituPreview.h"

#include "estimate/documents/mdlMitu.h"
#include "estimate/documents/mdlMituRow.h"

#include "core/mdlKankyo.h"
#include "platform/VbError.h"

#include <QFile>

#include <cerrno>

bool QuickPreviewBlockedBySettings()
{
    return Kankyo.MeisaiRows[1] == 0;
}

QString QuickPreviewFailureText()
{
    return QStringLiteral("環境マスタで、有効な明細のファイルが指定されていないか、") + QChar(u'\r')
        + QStringLiteral("印刷形式の明細の設定が不正です。");
}

QuickPreviewPages QuickPreviewArrays(const std::array<int16_t, SheetCount> &sheetFlg, const SheetPageArray &pages,
                                     int16_t shownSheet, int coverRows)
{
    const int shown = shownSheet < 0 ? 0 : shownSheet;
    QuickPreviewPages run;
    for (int s = 0; s < SheetCount; ++s) {
        // Example: flags {-1,0,-1,-1}, pages {3,0,2,1} and shown sheet 2 give StartPage {0,0,1,0},
        // EndPage {0,0,2,0}, MaxPage {3,0,2,1} and OutPage {-1,0,-1,-1}.
        if (sheetFlg[std::size_t(s)] != -1)
            continue;
        const int n = pages[std::size_t(s)];
        run.StartPage[std::size_t(s)] = s == shown ? 1 : 0;
        run.EndPage[std::size_t(s)] = s == shown ? n : 0;
        run.MaxPage[std::size_t(s)] = n;
        run.OutPage[std::size_t(s)] = -1;
    }
    run.HyousiFlg = coverRows == 0 ? -1 : 0;
    return run;
}

QString NewSamplePrintFile()
{
    const QString folder = MituTempFolder();
    for (int i = 1;; ++i) {
        QFile file(folder + QStringLiteral("qvkPrn%1.tmp").arg(i));
        if (file.exists())
            continue;
        // Created here, so that no second sample run nor anything else takes the same name.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        // errno is taken before exists() can change it. A file present now was created by someone
        // else between the two calls, so the next number is tried.
        const int err = errno;
        if (!file.exists())
            throw VbError::fromErrno(err);
    }
}
