// Feeds arbitrary bytes to the parser of the 分類名称マスタ, the first byte choosing the level.
#include "import/PriceFiles.h"

#include "FuzzImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzLevelParser(data, size, [](QByteArrayView bytes, int16_t level) { ParseBukkaBunrui(bytes, level, EveryRecord); });
}
