// Feeds arbitrary bytes to the parser of the DOS level files d1-d3.txt, the first byte choosing the level.
#include "import/DosData.h"

#include "FuzzImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzLevelParser(data, size, [](QByteArrayView bytes, int16_t level) { ParseDosKamoku(bytes, level, EveryRecord); });
}
