#include "platform/BatchRelay.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

using Numbers = std::vector<int>;

// Fills batches of `size` numbers from 0 to `count` - 1 and passes them, as a reader of rows does.
void fillNumbers(BatchRelay<Numbers> &relay, int count, int size)
{
    Numbers *batch = relay.toFill();
    for (int n = 0; batch && n < count; ++n) {
        if (n % size == 0) {
            if (n > 0) {
                relay.pass(batch);
                batch = relay.toFill();
                if (!batch)
                    return;
            }
            batch->clear();
        }
        batch->push_back(n);
    }
    if (batch && count > 0)
        relay.pass(batch);
    relay.finish();
}

// Every number arrives once and in order, whichever side runs on the thread of its own and
// however many buffers take turns.
TEST(BatchRelay, BatchesArriveWholeAndInOrder)
{
    for (int buffers : {1, 2, 3}) {
        for (bool fillerOnThread : {false, true}) {
            BatchRelay<Numbers> relay(buffers);
            Numbers received;
            const auto use = [&] {
                while (Numbers *batch = relay.toUse()) {
                    received.insert(received.end(), batch->begin(), batch->end());
                    relay.giveBack(batch);
                }
            };
            if (fillerOnThread) {
                RelayWorker filler([&] { fillNumbers(relay, 1000, 7); }, [&] { relay.stop(); });
                use();
                filler.join();
            } else {
                RelayWorker user(use, [&] { relay.stop(); });
                fillNumbers(relay, 1000, 7);
                user.join();
            }
            Numbers expected(1000);
            std::iota(expected.begin(), expected.end(), 0);
            EXPECT_EQ(received, expected) << buffers << " buffers, filler on thread " << fillerOnThread;
        }
    }
}

// A failure on the worker's side stops the other side at its next call and is thrown again by
// join(); a failure on the owner's side lets the worker return, so that leaving never hangs.
TEST(BatchRelay, AFailureOnEitherSideEndsBothWithoutWaitingForever)
{
    {
        BatchRelay<Numbers> relay(2);
        int used = 0;
        RelayWorker user(
            [&] {
                while (Numbers *batch = relay.toUse()) {
                    if (++used == 3)
                        throw std::runtime_error("disk full");
                    relay.giveBack(batch);
                }
            },
            [&] { relay.stop(); });
        fillNumbers(relay, 100000, 10);
        EXPECT_THROW(user.join(), std::runtime_error);
        EXPECT_EQ(used, 3);
    }
    {
        BatchRelay<Numbers> relay(2);
        int received = 0;
        const auto leaveEarly = [&] {
            RelayWorker filler([&] { fillNumbers(relay, 100000, 10); }, [&] { relay.stop(); });
            Numbers *batch = relay.toUse();
            received += int(batch->size());
            throw std::runtime_error("the database failed");
        };
        EXPECT_THROW(leaveEarly(), std::runtime_error);
        EXPECT_EQ(received, 10);
    }
}

} // namespace
