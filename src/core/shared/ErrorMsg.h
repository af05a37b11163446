#pragma once
// The run-time error reporter. Every procedure that handles errors hands the failure to
// ErrorMsg and goes on by its answer:
//   0 run the failing statement again, 1 go on with the next statement,
//   2 leave through the procedure's exit point (its clean-up runs),
//   3 (or any other value) end the procedure at once.
// Tidy-up procedures (unloading a window, clearing a slot, defaults of a new row, ending the
// program) never ask: they ignore every error and go on (TidyUp below).
#include "platform/VbError.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace ErrAnswer {
inline constexpr int16_t Retry = 0;
inline constexpr int16_t Next = 1;
inline constexpr int16_t ExitPoint = 2;
inline constexpr int16_t End = 3;
}

// The answer of the most recent error; handlers store it here before they branch.
inline int16_t ErrorResult = 0;

// Classifies the error by its number, shows its message box (or stays silent) and answers.
// Before answer 2 the busy pointer is taken back to the default arrow.
int16_t ErrorMsg(const VbError &error);

// Inside a catch handler: the exception being handled as a run-time error (out of memory
// becomes error 7). Any other exception is a programming fault and is thrown on.
VbError currentVbError();

class Database;
// True when the engine has rolled back the open transaction of db by itself.
bool TransactionEnded(const Database &db);

// Runs the statements of one handling procedure under the reporter's answers, so that the
// procedure reads as its list of steps:
//
//     ErrorFlow flow;
//     if (flow.step([&] { openFile(); }) && flow.step([&] { readHeader(); }))
//         showResult();
//     if (flow.ended())
//         return;           // answer 3: no clean-up
//     closeFile();          // the exit point: reached normally and by answer 2
//
// After the procedure has left (answer 2 or 3) further steps do nothing and return false.
class ErrorFlow {
public:
    using Reporter = std::function<int16_t(const VbError &)>;
    // The reporter can be replaced where a procedure answers some errors with a message of its
    // own, or a test needs answers the message table never gives.
    explicit ErrorFlow(Reporter reporter = ErrorMsg) : m_reporter(std::move(reporter)) {}

    // The statements run inside a transaction of `db` that the caller commits or rolls back as
    // a whole. An error after which the engine has rolled that transaction back by itself is
    // thrown on to the caller unanswered: running the failing statement again, or going on
    // with the next one, cannot bring back what the transaction had written, so the caller
    // reports it once and, on Retry, runs its whole work again.
    void passOnWhenTransactionEnds(const Database &db) { m_transactionOf = &db; }

    // Runs the statement; true when the procedure goes on with its next statement.
    template <class Statement>
    bool step(Statement &&statement)
    {
        while (m_state == State::Running) {
            try {
                statement();
                return true;
            } catch (...) {
                if (m_transactionOf && TransactionEnded(*m_transactionOf))
                    throw;
                if (!follow(currentVbError()))
                    return false;
                if (ErrorResult == ErrAnswer::Next)
                    return true;
            }
        }
        return false;
    }

    // The reporter that answers this procedure's errors.
    const Reporter &reporter() const { return m_reporter; }

    bool running() const { return m_state == State::Running; }
    // True after answer 2: the procedure leaves through its exit point.
    bool atExitPoint() const { return m_state == State::AtExitPoint; }
    // True after answer 3 or any other: the procedure ends without its clean-up.
    bool ended() const { return m_state == State::Ended; }

private:
    enum class State { Running, AtExitPoint, Ended };
    // Asks the reporter and records the answer; false when the procedure must leave.
    bool follow(const VbError &error);

    Reporter m_reporter;
    const Database *m_transactionOf = nullptr;
    State m_state = State::Running;
};

// Runs each statement of a tidy-up procedure in turn; an error in one is ignored and the
// next one still runs.
template <class... Statements>
void TidyUp(Statements &&...statements)
{
    auto runIgnoringErrors = [](auto &&statement) {
        try {
            statement();
        } catch (...) {
            (void)currentVbError();
        }
    };
    (runIgnoringErrors(std::forward<Statements>(statements)), ...);
}
