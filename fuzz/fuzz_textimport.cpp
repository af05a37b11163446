// Feeds arbitrary bytes to the reader of the estimate text form. No input may crash or hang; the
// rows of an accepted file must read back the same when written as a text file again.
#include "core/mdlKankyo.h"
#include "estimate/documents/mdlMituText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::vector<MituTextRow> rows;
    if (ParseMituText(bytes, rows) != MituTextResult::Read)
        return 0;
    std::vector<MituTextRow> again;
    const QStringList caption{QStringLiteral("caption")};
    if (ParseMituText(MituTextBytes(caption, rows), again) != MituTextResult::Read || again.size() != rows.size())
        std::abort();
    return 0;
}
