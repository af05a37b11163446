// A command that writes in one transaction ends whole or leaves nothing: a failure that made the
// engine roll the transaction back by itself is reported once, 再試行 runs the whole attempt
// again from the state before it, every other answer leaves the table as it was.
#include "core/shared/WholeAttempt.h"

#include "FileFaults.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

const QList<FieldDef> lineFields{{"Code", FieldType::Long, 0}, {"Note", FieldType::Memo, 0}};

// The answers of the boxes, in the order they come, and what the user does before each.
std::vector<int16_t> scriptedAnswers;
std::vector<int> reportedErrors;
std::function<void()> beforeAnswer;

int16_t scriptedReporter(const VbError &error)
{
    reportedErrors.push_back(error.number());
    if (beforeAnswer)
        beforeAnswer();
    if (scriptedAnswers.empty())
        return ErrAnswer::End;
    const int16_t answer = scriptedAnswers.front();
    scriptedAnswers.erase(scriptedAnswers.begin());
    return answer;
}

class WholeAttempt : public ::testing::Test {
protected:
    void SetUp() override
    {
        scriptedAnswers.clear();
        reportedErrors.clear();
        beforeAnswer = {};
        db = Database::Create(testTempDir("whole-attempt") + "lines.db", {TableDef{"Line", lineFields}},
                              Database::Readers::OwnerOnly, Database::Durability::Scratch);
        for (int code = 1; code <= 3; ++code)
            db.Execute("INSERT INTO Line (Code, Note) VALUES (?, 'before')", {FieldValue(code)});
        before = contents();
        // A small page cache makes the engine write while the attempt runs, not at its commit.
        db.Execute("PRAGMA cache_size = 4");
    }
    void TearDown() override { beforeAnswer = {}; }

    std::vector<QString> contents()
    {
        std::vector<QString> rows;
        db.ForEachResult("SELECT Code, Note FROM Line ORDER BY rowid", {}, [&](const std::vector<FieldValue> &row) {
            rows.push_back(QString::number(row[0].toInt64()) + ":" + row[1].toString().left(12));
            return true;
        });
        return rows;
    }

    // The command: rewrites every line and adds 400 long ones, counting the lines it wrote;
    // the file-size limit, when armed, fails a write part-way.
    bool command(ErrorFlow &statements, int &written)
    {
        written = 0;
        for (int code = 1; code <= 400 && statements.running(); ++code) {
            statements.step([&] {
                if (code <= 3)
                    db.Execute("UPDATE Line SET Note = 'after' WHERE Code = ?", {FieldValue(code)});
                db.Execute("INSERT INTO Line (Code, Note) VALUES (?, ?)", {FieldValue(code + 1000), FieldValue(QString(300, u'x'))});
                ++written;
            });
        }
        return statements.running();
    }

    std::vector<QString> cleanRun()
    {
        Database copy = db;
        ErrorFlow flow(scriptedReporter);
        int written = 0;
        EXPECT_TRUE(RunWholeAttempt(db, flow, [&](ErrorFlow &statements) { return command(statements, written); }));
        std::vector<QString> after = contents();
        db.Execute("DELETE FROM Line WHERE Code > 1000");
        db.Execute("UPDATE Line SET Note = 'before'");
        EXPECT_EQ(contents(), before);
        return after;
    }

    Database db;
    std::vector<QString> before;
};

} // namespace

TEST_F(WholeAttempt, AFailureThatEndedTheTransactionIsAnsweredOnceForTheWholeCommand)
{
    const std::vector<QString> clean = cleanRun();
    const struct {
        const char *what;
        int16_t answer;
        bool committed;
        bool running;   // the caller goes on after the box
    } cases[] = {
        {"再試行 after room was freed", ErrAnswer::Retry, true, true},
        {"無視", ErrAnswer::Next, false, true},
        {"中止", ErrAnswer::ExitPoint, false, false},
        {"end", ErrAnswer::End, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scriptedAnswers = {c.answer};
        reportedErrors.clear();
        std::optional<FileSizeLimit> limit;
        limit.emplace(4096);
        beforeAnswer = [&] { limit.reset(); };
        int attempts = 0;
        int written = 0;
        ErrorFlow flow(scriptedReporter);
        const bool committed = RunWholeAttempt(db, flow, [&](ErrorFlow &statements) {
            ++attempts;
            return command(statements, written);
        });
        limit.reset();
        EXPECT_EQ(reportedErrors, std::vector<int>{VbErr::DeviceIo});
        EXPECT_EQ(committed, c.committed);
        EXPECT_EQ(flow.running(), c.running);
        EXPECT_EQ(db.transactionDepth(), 0);
        if (c.committed) {
            EXPECT_EQ(attempts, 2);
            EXPECT_EQ(written, 400);   // the count of the attempt that committed, from zero
            EXPECT_EQ(contents(), clean);
            db.Execute("DELETE FROM Line WHERE Code > 1000");
            db.Execute("UPDATE Line SET Note = 'before'");
        } else {
            EXPECT_EQ(attempts, 1);
            EXPECT_EQ(contents(), before);
        }
    }
}

// While the transaction is open the statements are answered one by one as before: 無視 goes on
// with the next statement and the rest is committed; 中止 rolls the whole attempt back.
TEST_F(WholeAttempt, AnErrorInsideAnOpenTransactionIsAnsweredByItsStatement)
{
    const struct {
        const char *what;
        int16_t answer;
        bool committed;
        int lines;
    } cases[] = {
        {"無視 skips the statement", ErrAnswer::Next, true, 5},
        {"中止 undoes the attempt", ErrAnswer::ExitPoint, false, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scriptedAnswers = {c.answer};
        reportedErrors.clear();
        ErrorFlow flow(scriptedReporter);
        const bool committed = RunWholeAttempt(db, flow, [&](ErrorFlow &statements) {
            statements.step([&] { db.Execute("INSERT INTO Line (Code) VALUES (11)"); });
            statements.step([&] { throw VbError(VbErr::Overflow); });
            statements.step([&] { db.Execute("INSERT INTO Line (Code) VALUES (12)"); });
            return statements.running();
        });
        EXPECT_EQ(reportedErrors.size(), 1u);
        EXPECT_EQ(committed, c.committed);
        EXPECT_EQ(flow.running(), true);   // the answer was the statement's, not the command's
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM Line").toInt(), c.lines);
        db.Execute("DELETE FROM Line WHERE Code > 10");
    }
}

// A command that is one step of a larger one passes a failure that ended the transaction to
// the attempt around it, which reports it once and runs again as a whole.
TEST_F(WholeAttempt, AStepOfALargerCommandLeavesTheFailureToTheWholeCommand)
{
    const std::vector<QString> clean = cleanRun();
    scriptedAnswers = {ErrAnswer::Retry};
    std::optional<FileSizeLimit> limit;
    limit.emplace(4096);
    beforeAnswer = [&] { limit.reset(); };
    int outerAttempts = 0;
    int written = 0;
    ErrorFlow flow(scriptedReporter);
    const bool committed = RunWholeAttempt(db, flow, [&](ErrorFlow &outer) {
        ++outerAttempts;
        ErrorFlow inner(scriptedReporter);
        return RunWholeAttempt(db, inner, [&](ErrorFlow &statements) { return command(statements, written); })
            && outer.running();
    });
    limit.reset();
    EXPECT_TRUE(committed);
    EXPECT_EQ(reportedErrors, std::vector<int>{VbErr::DeviceIo});
    EXPECT_EQ(outerAttempts, 2);
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(contents(), clean);
}
