#pragma once
// The page cache the database engine gives a connection of its own (PRAGMA cache_size), to tell
// a connection that keeps the engine's size from one that chose its own.
#include <sqlite3.h>

inline int enginesOwnCacheSize()
{
    sqlite3 *raw = nullptr;
    sqlite3_open(":memory:", &raw);
    sqlite3_stmt *q = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA cache_size", -1, &q, nullptr);
    sqlite3_step(q);
    const int size = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    sqlite3_close(raw);
    return size;
}
