#pragma once
// A command that writes inside one transaction runs as one attempt from the state before it:
// all of it is written, or nothing.
//
// While the transaction is open, the command's statements run through an ErrorFlow whose answers
// are asked statement by statement as ever (go on with the next one, leave). Once the engine has
// rolled the transaction back by itself (a full disk, a failed write, out of memory), running a
// statement again, or going on with the next one, cannot bring back what the transaction had
// written: the error is then reported once for the whole command, 再試行 runs the whole attempt
// again from its first statement, and every other answer leaves everything as it was before the
// command.
#include "core/shared/ErrorMsg.h"
#include "platform/Dao.h"

#include <utility>

// Runs the work as one transaction of the database: all of it is written, or nothing. What
// failed is thrown on as it was: a transaction the engine has already rolled back by itself is
// only closed, never rolled back or committed again.
template <class Work>
void InTransaction(Database &db, Work &&work)
{
    db.BeginTrans();
    const int level = db.transactionDepth();
    try {
        work();
        db.CommitTrans();
    } catch (...) {
        if (db.transactionDepth() == level)   // a commit the engine refused may have closed it
            db.Rollback();
        throw;
    }
}

// Thrown inside an attempt's work when the user's answer left it part-way: the transaction is
// rolled back whole and the command ends as if it had not run.
struct AttemptLeft {};

// Runs attempt(statements) in one transaction of db and commits it; true when it committed.
//
// `statements` is a fresh ErrorFlow for each attempt, with the answers of `flow`'s reporter;
// the attempt returns false (or throws AttemptLeft) when an answer left it, and everything it
// wrote is then rolled back. Every attempt must start from the state before the command: its
// sums, counters and cursors are made inside it, never carried over from a failed one.
//
// An error the statements do not answer (one that ended the transaction, a failed commit, one
// thrown outside `statements`) is reported once through `flow`: 再試行 runs a new attempt; after
// any other answer nothing of the command stays, and `flow` tells how the caller goes on
// (running() after 無視, atExitPoint() or ended() after 中止).
//
// Inside a transaction of db that is already open (a command that is one step of a larger one)
// such an error is thrown on unanswered, so that the outermost attempt reports it and runs
// again as a whole; a leave rolls back this step's own writes only.
template <class Attempt>
bool RunWholeAttempt(Database &db, ErrorFlow &flow, Attempt &&attempt)
{
    bool committed = false;
    auto once = [&] {
        committed = false;
        ErrorFlow statements(flow.reporter());
        statements.passOnWhenTransactionEnds(db);
        try {
            InTransaction(db, [&] {
                if (!attempt(statements))
                    throw AttemptLeft{};
            });
        } catch (const AttemptLeft &) {
            return;
        }
        committed = true;
    };
    if (db.transactionDepth() > 0) {
        once();
        return committed;
    }
    flow.step(once);
    return committed;
}
