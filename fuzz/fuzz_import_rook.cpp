// Feeds arbitrary bytes to the parser of the CAD parts list.
#include "import/RookCsv.h"

#include "FuzzImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzImportParser(data, size, [](QByteArrayView bytes) { (void)ParseRookCsv(bytes); });
}
