// Feeds arbitrary bytes to the parser of the DOS item file d4.txt price data.
#include "import/DosData.h"

#include "FuzzImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzImportParser(data, size, [](QByteArrayView bytes) { ParseDosBuzai(bytes, EveryRecord); });
}
