#include "TestSupport.h"
#include "platform/Dao.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {
// Built before any database is opened, like the program's own globals that hold open
// estimates, so it is destroyed after everything the database layer creates later.
std::optional<Database> heldByAGlobal;
}

TEST(DaoExitDeathTest, ADatabaseStillHeldByAGlobalClosesCleanlyAtExit)
{
    const QString path = testTempDir("dao-exit") + "held.db";
    EXPECT_EXIT(
        {
            heldByAGlobal = Database::Create(path, {TableDef{"T", {{"x", FieldType::Long, 0}}}});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
