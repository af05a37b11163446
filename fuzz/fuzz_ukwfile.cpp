// Feeds arbitrary bytes to the hand-over file reader. No input may crash, hang or read past the
// end; a file the reader accepts must read back with all its rows when written again.
#include "estimate/documents/mdlUkewatasi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::vector<UkewatasiRow> rows;
    if (ParseUkewatasi(bytes, rows) != UkewatasiResult::Read)
        return 0;
    std::vector<UkewatasiRow> again;
    if (ParseUkewatasi(UkewatasiBytes(rows), again) != UkewatasiResult::Read || again.size() != rows.size())
        std::abort();
    return 0;
}
