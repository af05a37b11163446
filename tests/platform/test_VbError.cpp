/*
 * Checks that errnoToVbError maps POSIX errno values to run-time error numbers, and that
 * VbError::fromErrno carries the same number.
 */
#include "platform/VbError.h"

#include <cerrno>
#include <gtest/gtest.h>

TEST(VbError, ErrnoMapsToTheReportersClasses)
{
    const struct { int err; int number; } cases[] = {
        {ENOENT, 53}, {ENOTDIR, 76}, {EACCES, 70}, {EPERM, 70}, {EROFS, 70}, {ENOSPC, 61},
        {EIO, 57}, {ENXIO, 68}, {ENODEV, 68}, {ENAMETOOLONG, 52}, {ENOMEM, 7}, {EBUSY, 75},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errnoToVbError(c.err), c.number) << "errno " << c.err;
    EXPECT_EQ(VbError::fromErrno(ENOENT).number(), 53);
}
