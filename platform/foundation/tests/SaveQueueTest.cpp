#include "platform/foundation/SaveQueue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dispatch/Clock.hpp"

namespace zelvana::platform {
namespace {

namespace fs = std::filesystem;
using Landed = std::vector<std::string>;

// Files named by a letter: the windows "w", the grid "g" that names them,
// and "x", which fails while it is broken. Each write notes what landed.
class SaveQueueTest : public ::testing::Test {
protected:
    SaveQueueTest() { SaveQueue::resetForTesting(); }
    ~SaveQueueTest() override { SaveQueue::resetForTesting(); }

    void save(const std::string& file, int version) {
        SaveQueue::write(file, [this, file, version] {
            if (file == "x" && broken) {
                ++tries;
                return false;
            }
            landed.push_back(file + std::to_string(version));
            return true;
        });
    }
    // Moves the clock in steps, letting each retry run before the next.
    void pass(int milliseconds) {
        for (int done = 0; done < milliseconds; done += 100) {
            clock.advance(100);
            SaveQueue::drain();
        }
    }

    VirtualClock clock;
    std::atomic<bool> broken = false;
    int tries = 0;
    // Only the writer's thread adds to it; read after a drain.
    Landed landed;
};

// A newer write takes the place of its file's newest waiting or held one,
// never of one with another file's write between them: every step on disk
// is one a run without the fault made, and the grid never lands before the
// windows queued ahead of it.
TEST_F(SaveQueueTest, HeldWritesLandSoonAfterTheFaultInTheOrderMade) {
    std::promise<void> opened;
    SaveQueue::write("gate", [gate = opened.get_future().share()] {
        gate.wait();
        return true;
    });
    broken = true;
    save("x", 1);
    save("w", 1);
    save("g", 1);
    save("w", 2);
    save("w", 3);  // waiting: takes the place of w2
    opened.set_value();
    SaveQueue::drain();
    save("w", 4);  // held: takes the place of w3
    pass(10000);
    EXPECT_TRUE(landed.empty());
    EXPECT_GE(tries, 5) << "tried again on its own";
    EXPECT_LE(tries, 15) << "about once a second, not more";

    broken = false;
    pass(2000);
    EXPECT_EQ(landed, (Landed{"x1", "w1", "g1", "w4"}));
}

TEST(SaveQueueAtExit, WhatIsHeldLandsBeforeTheProcessEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto marker = fs::path(::testing::TempDir()) / "SaveQueueAtExit.landed";
    fs::remove(marker);
    EXPECT_EXIT(
        {
            // Fails once, so the windows are held when the process ends.
            SaveQueue::write("x", [tried = std::make_shared<bool>(false)] {
                return std::exchange(*tried, true);
            });
            SaveQueue::write("w", [marker] { return static_cast<bool>(std::ofstream(marker)); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::exists(marker));
    fs::remove(marker);
}

}  // namespace
}  // namespace zelvana::platform
