#pragma once
// Reading and writing a whole document file as steps of a handling procedure, so that a
// failure is reported through the procedure's ErrorFlow and never leaves half a result.
#include "core/shared/ErrorMsg.h"
#include "platform/BinaryIO.h"

#include <optional>
#include <type_traits>

// The file's bytes, or nothing when the reporter's answer went past the read (Ignore
// included: there is nothing to go on with then).
inline std::optional<QByteArray> ReadFileStep(ErrorFlow &flow, const QString &path)
{
    std::optional<QByteArray> bytes;
    flow.step([&] { bytes = readWholeFile(path); });
    return bytes;
}

// Collects what is to be saved, then encodes and writes it, each as one step; true only
// when the file was written. A collection the reporter let pass unfinished writes nothing.
template <class Collect, class Encode>
bool SaveFileSteps(ErrorFlow &flow, const QString &path, Collect &&collect, Encode &&encode)
{
    std::optional<std::invoke_result_t<Collect &>> data;
    if (!flow.step([&] { data = collect(); }) || !data)
        return false;
    bool written = false;
    flow.step([&] {
        writeWholeFile(path, encode(*data));
        written = true;
    });
    return written;
}
