#pragma once
// Step 1 of the DOS data: the chosen file copied to "WK.MDB" in the exchange folder
// (WinTempPath), then an outside converter run on it and waited for; it leaves "d1.txt" to
// "d4.txt" there for step 2. The converter is an executable named in the settings store
// (section "Common", value "DosToWin"); it is started without a shell, with two arguments (the
// copy and the exchange folder) and the exchange folder as its working folder.
#include <QString>

// The configured converter; "" when none is.
QString DosConverterPath();
// The copy the converter reads.
QString DosWorkFile();

enum class DosConversionEnd {
    Converted,    // the converter ended with code 0
    Stopped,      // the user ended the wait: the converter was killed, its output removed
    NotCopied,    // the copy failed and the user did not retry
    NotStarted,   // the converter could not be started (message shown)
    Failed,       // it crashed or ended with another code (message shown)
};

DosConversionEnd AddDosStep1(const QString &path);
