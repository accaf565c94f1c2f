// Under --script-clock time jumps where a person would wait; what the program
// prints still comes in the order that real time gives it.
#include <algorithm>

#include "Zelvana/tests/program/ProgramFixture.hpp"

namespace zelvana::core::test {
namespace {

// The greeting panel opens during a wait: a jump that skipped the run loop's
// wait printed "panel: open" after the next line's output. The lift reaches
// the gestures through an event tap while the next line waits: a jump past
// the tap's delivery closed the panel, and switched, only at that line.
constexpr const char* kScript = R"(wait 1500
switch 1 2
wait 700
panel
wait 2500
set gesture 6
rest 3
wait 200
steer left
lift
wait 600
snapshot lifted.png
)";

TEST_F(ProgramTest, TheScriptClockPrintsInTheOrderOfRealTime) {
    const std::vector<std::string> arguments{"--desktop", (kExamples / "desktop.json").string(),
                                             "--script", write("order.script", kScript).string()};
    auto& inRealTime = start(arguments);
    std::optional<Ended> jumped;
    {
        // Folders of its own, so that nothing one run stores reaches the other.
        const platform::testing::TemporaryFolders own;
        auto withClock = arguments;
        withClock.push_back("--script-clock");
        jumped = wait(start(withClock));
    }
    const auto real = wait(inRealTime);
    ASSERT_EQ(real.status, 0) << real.errors;
    ASSERT_EQ(jumped->status, 0) << jumped->errors;
    const auto lines = real.outputLines();
    EXPECT_EQ(std::ranges::count(lines, "panel: open"), 2) << real.output;
    EXPECT_EQ(jumped->outputLines(), lines);
}

}  // namespace
}  // namespace zelvana::core::test
