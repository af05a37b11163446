#pragma once
// The run-time error number an action throws; 0 when it throws none.
#include "platform/VbError.h"

#include <functional>

inline int errorNumberOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const VbError &e) {
        return e.number();
    }
    return 0;
}
