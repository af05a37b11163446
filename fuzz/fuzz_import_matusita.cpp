// Feeds arbitrary bytes to the parser of the 松下電工 price data.
#include "import/OtherData.h"

#include "FuzzImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzImportParser(data, size, [](QByteArrayView bytes) { ParseMatusita(bytes, EveryRecord); });
}
