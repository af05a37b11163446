// Feeds arbitrary bytes to the print-form reader. No input may crash, hang or read past the
// end; a file the reader accepts must survive being written and read again unchanged.
#include "core/mdlKankyo.h"
#include "printform/mdlPrnForm.h"
#include "printform/mdlPrnFormFile.h"

#include <cstddef>
#include <cstdint>

namespace {
const QString FuzzPrnPath = QStringLiteral("/fuzz/PrnForm/");

PrnFormData freshForm()
{
    PrnFormData form;
    ClearPrnFormHead(form);
    return form;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool settingsReady = [] {
        SetJisyaDefault();
        SetKankyoDefault();
        return true;
    }();
    (void)settingsReady;

    PrnFormData form = freshForm();
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const int16_t result = ReadPrnForm(bytes, form, FuzzPrnPath);
    if (result != 0 && result != -1 && result != -2 && result != -4)
        __builtin_trap();
    if (result != 0)
        return 0;

    // What the writer makes of an accepted form is a fixed point of reading and writing.
    const QByteArray written = WritePrnForm(form, FuzzPrnPath);
    PrnFormData again = freshForm();
    if (ReadPrnForm(written, again, FuzzPrnPath) != 0)
        __builtin_trap();
    if (WritePrnForm(again, FuzzPrnPath) != written)
        __builtin_trap();
    return 0;
}
