// Feeds arbitrary bytes to the parser of the 名称付き単価 price data.
#include "import/PriceFiles.h"

#include "FuzzImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzImportParser(data, size, [](QByteArrayView bytes) { ParseKeizaiTanka(bytes, EveryRecord); });
}
