// Feeds arbitrary bytes to the parser of the 漢字名称付き price data.
#include "import/PriceFiles.h"

#include "FuzzImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzImportParser(data, size, [](QByteArrayView bytes) { ParseBukkaTanka(bytes, EveryRecord); });
}
