// Feeds arbitrary bytes to the estimate-file reader. No input may crash, hang or read past the
// end; a file the reader accepts must read back with all its rows when written again.
#include "estimate/documents/mdlMituFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    MituFileData file;
    if (ParseMituFile(bytes, file) != MituFileResult::Read)
        return 0;
    MituFileData again;
    if (ParseMituFile(MituFileBytes(file), again) != MituFileResult::Read)
        std::abort();
    if (again.rows.size() != file.rows.size())
        std::abort();
    return 0;
}
