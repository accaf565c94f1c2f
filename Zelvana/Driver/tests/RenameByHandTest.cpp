#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "GridPanel/GridPanelWindowController.hpp"
#include "Zelvana/Driver/CommandInput.hpp"
#include "Zelvana/Driver/Controls.hpp"
#include "Zelvana/tests/HubFixture.hpp"

namespace zelvana::driver::test {
namespace {

// What a person does in the rename popover, and what they find after.
struct RenameCase {
    const char* name;
    // "click <title>" clicks that button of the popover; "slide <share>"
    // drags the slider's knob from its rest that far along the slider.
    std::vector<std::string> steps;
    std::string title;
    // The stored {red, green, blue, alpha}, when the space has a colour.
    std::vector<double> color;
};

void PrintTo(const RenameCase& row, std::ostream* out) {
    *out << row.name;
}

// The panel opened from another application over a second space already
// named "Mail", whose rename popover the person opens again.
class RenameByHandTest : public core::test::HubFixture,
                         public ::testing::WithParamInterface<RenameCase> {
protected:
    RenameByHandTest() {
        start(3);
        setShow(f5Key, {});
        desktop.activateOtherApplication();
        run("press f5", "press 2", "press opt+return", "type Mail", "press return");
        printed.clear();
    }
    void run(auto... lines) {
        for (const std::string& line : {std::string(lines)...}) {
            input.handleTerminalLine(line);
            clock.runPending();
        }
    }
    // The step as the line a person types, placed where the popover shows it.
    std::string placed(const std::string& step) {
        std::ostringstream line;
        for (const auto& control : controlsOf(*frontmostWindow())) {
            const auto& b = control.bounds;
            if (step == "click " + control.name && control.kind == Control::Kind::button) {
                line << "click " << b.midX() << " " << b.midY();
            } else if (step.starts_with("slide ") && control.kind == Control::Kind::slider) {
                line << "drag " << b.minX() + b.height() / 2 << " " << b.midY() << " "
                     << b.minX() + std::stod(step.substr(6)) * b.width() << " " << b.midY();
            }
        }
        return line.str().empty() ? step : line.str();
    }
    // The second space's record in the stored text of `grid`.
    nlohmann::json storedSecond() {
        hub->saveQueue().drain();
        clock.runPending();
        for (const auto& space : nlohmann::json::parse(*defaults().stringForKey("grid"))) {
            if (space["coordinates"] == nlohmann::json::parse(R"([1,{"row":0,"col":1}])")) {
                return space;
            }
        }
        return {};
    }

    std::vector<std::string> printed;
    std::vector<std::string> errors;
    CommandInput input{[] {}, [this](const std::string& line) { printed.push_back(line); },
                       [this](const std::string& line) { errors.push_back(line); }};
};

TEST_P(RenameByHandTest, TheClickOrDragReachesThePopoverAndItsResultIsShownAndStored) {
    run("press opt+return");
    ASSERT_TRUE(hub->gridPanel().isEditing());
    for (const auto& step : GetParam().steps) run(placed(step));
    run("panel");
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(hub->gridPanel().isEditing()) << "the popover closed";
    EXPECT_TRUE(panelOpen()) << "the panel has its key status back";
    EXPECT_EQ(printed, std::vector<std::string>{"panel: row 1: 1 (current) | 2 \"" +
                                                GetParam().title + "\" (highlighted) | 3"});

    const auto stored = storedSecond();
    EXPECT_EQ(stored.value("title", ""), GetParam().title) << stored.dump();
    ASSERT_EQ(stored.contains("color"), !GetParam().color.empty()) << stored.dump();
    const char* channels[] = {"red", "green", "blue", "alpha"};
    for (std::size_t k = 0; k < GetParam().color.size(); ++k) {
        EXPECT_NEAR(stored["color"].value(channels[k], -1.0), GetParam().color[k], 0.01)
            << channels[k];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Popover, RenameByHandTest,
    ::testing::Values(
        RenameCase{"OKConfirmsTheTypedName", {"type Post", "click OK"}, "Post", {}},
        RenameCase{"CancelKeepsTheOldName", {"type Post", "click Cancel"}, "Mail", {}},
        // Halfway along the hues: cyan.
        RenameCase{"ADragHalfwayGivesCyan", {"slide 0.5", "click OK"}, "Mail", {0, 1, 1, 1}},
        // Past the slider's end, and out of the popover: the last hue, red.
        RenameCase{"ADragPastTheEndGivesRed", {"slide 1.5", "click OK"}, "Mail", {1, 0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelvana::driver::test
