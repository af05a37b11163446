// Feeds arbitrary bytes to the reader of the calculation-row dialog's word-list files. No input
// may crash or hang it; every word it returns fits one record and is written back whole.
#include "core/shared/ErrorMsg.h"
#include "estimate/calc/KeisanWords.h"
#include "platform/SjisCodec.h"
#include "platform/VbRuntime.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A damaged record is reported; the answer "ignore" reads on past it.
    ErrorFlow flow([](const VbError &) { return ErrAnswer::Next; });
    const QStringList words = ParseKeisanWords(bytes, flow);
    if (words.size() > qsizetype(size / 2 + 1))
        __builtin_trap();
    for (const QString &word : words) {
        if (Trim(word).isEmpty() || SjisCodec::byteLength(word) > 2 * KeisanWordMaxBytes)
            __builtin_trap();
    }
    if (KeisanWordsBytes(words).size() != words.size() * 128)
        __builtin_trap();
    return 0;
}
