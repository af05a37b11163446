#pragma once
// The material data of the program's DOS version, converted by an outside program into four
// comma-separated files in the exchange folder (WinTempPath): "d4.txt" holds the items (kind 3),
// "d1.txt" to "d3.txt" the names of the folders of levels 1 to 3.
#include "import/ImportRecords.h"

#include <QStringList>

// The values of one line as sequential text input reads them: separated by ",", blanks before
// a value skipped, a value opened by a double quote running to the next one (the rest up to the
// next comma ignored). At most `wanted` values; error 62 when the line holds fewer.
QStringList DosLineValues(const QString &line, int wanted);

void ParseDosBuzai(QByteArrayView bytes, const RecordSink<ImportItemRecord> &sink);
void ParseDosKamoku(QByteArrayView bytes, int16_t level, const RecordSink<ImportFolderName> &sink);

// The readers of step 2 over the files in WinTempPath; 0, or -1 after the format message.
int16_t AddDosBuzai();
int16_t AddDosKamoku(int16_t level);

// The converted files in the exchange folder.
QString DosItemFile();                 // "d4.txt"
QString DosLevelFile(int16_t level);   // "d1.txt" .. "d3.txt"
