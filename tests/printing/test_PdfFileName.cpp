// The file name the PDF printer proposes for a printed document.
#include "printing/PrntMain.h"

#include <gtest/gtest.h>

TEST(PdfFileName, TheDocumentsNameWithoutItsFolderAndExtension)
{
    struct Case {
        const char *docName;
        const char *proposed;
    } const cases[] = {
        {"見積1.qvk", "見積1.pdf"},
        {"山田建設 24.05.10.qvk", "山田建設 24.05.10.pdf"},   // only the last dot starts the extension
        {"estimate.backup.txt", "estimate.backup.pdf"},
        {"部材マスタ", "部材マスタ.pdf"},                      // no extension: the whole name
        {"Data/見積2.qvk", "見積2.pdf"},                      // a folder is no part of the name
        {"/home/user/見積.d/山田.qvk", "山田.pdf"},
        {"見積.d/請求", "請求.pdf"},
        {"", "印刷.pdf"},
        {".qvk", "印刷.pdf"},
        {"Data/", "印刷.pdf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PdfFileName(QString::fromUtf8(c.docName)).toStdString(), c.proposed) << c.docName;
}
