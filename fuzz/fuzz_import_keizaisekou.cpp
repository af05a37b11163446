// Feeds arbitrary bytes to the parser of the 施工単価 price data.
#include "import/PriceFiles.h"

#include "FuzzImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzImportParser(data, size, [](QByteArrayView bytes) { ParseKeizaiSekou(bytes, EveryRecord); });
}
