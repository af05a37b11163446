#pragma once
// The price-data targets: the bytes go to one parser; an input is either parsed or refused with
// one of the format errors. Any other exception, a crash or a hang is a finding.
#include "import/ImportReader.h"
#include "platform/ResStrings.h"
#include "platform/VbError.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// A sink that takes every record and asks for the next.
inline constexpr auto EveryRecord = [](auto &) { return true; };

template <class Parse>
int fuzzImportParser(const uint8_t *data, size_t size, Parse &&parse)
{
    InitProgramResources();
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        parse(bytes);
    } catch (const VbError &error) {
        if (!IsImportFormatError(error.number()))
            std::abort();
    }
    return 0;
}

// The level 1-3 chosen by the first byte; the rest is the file.
template <class Parse>
int fuzzLevelParser(const uint8_t *data, size_t size, Parse &&parse)
{
    if (size == 0)
        return 0;
    const int16_t level = int16_t(data[0] % 3 + 1);
    return fuzzImportParser(data + 1, size - 1, [&](QByteArrayView bytes) { parse(bytes, level); });
}
