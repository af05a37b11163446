// Feeds arbitrary bytes to the parser of the 電気 price data.
#include "import/OtherData.h"

#include "FuzzImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzImportParser(data, size, [](QByteArrayView bytes) { ParseDenki(bytes, EveryRecord); });
}
