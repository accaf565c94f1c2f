// What a run saves, the next plain launch reads back: the windows its quit
// keeps, whatever form the system's setting takes, and the largest desk the
// program loads; and a saved desk it cannot reach is said to be there.
#include "Zelvana/tests/program/ProgramFixture.hpp"

namespace zelvana::core::test {
namespace {

// Names the built-in display's second space "Mail".
constexpr const char* kNameASpace =
    "wait 1500\nswitch 1 2\nwait 400\nswitch 1 1\nwait 2500\nmenu Show Zelvana\nwait 300\n"
    "press right\npress opt+return\nwait 300\ntype Mail\npress return\nwait 300\n";

class NextLaunchTest : public ProgramTest {
protected:
    // As `defaults write -g NSQuitAlwaysKeepsWindows` leaves it, the value an
    // element of the property list.
    void storeGlobally(const std::string& value) const {
        const auto folder = folders.config() / "zelvana/preferences";
        fs::create_directories(folder);
        std::ofstream(folder / "NSGlobalDomain.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>NSQuitAlwaysKeepsWindows</key>"
            << value << "</dict></plist>\n";
    }
    Ended lookAtThePanel() {
        return run(
            {"--script",
             write("look.script", "wait 1500\nmenu Show Zelvana\nwait 300\npanel\n").string()});
    }
};

TEST_F(NextLaunchTest, TheMenusQuitKeepsTheWindowsWhenTheSettingIsTrueInAnyForm) {
    for (const char* stored : {"<string>1</string>", "<integer>1</integer>"}) {
        SCOPED_TRACE(stored);
        fs::remove_all(folders.config());
        fs::remove_all(folders.data());
        storeGlobally(stored);
        const auto named = play(std::string(kNameASpace) + "menu Quit Zelvana\n");
        ASSERT_EQ(named.status, 0) << named.errors;

        const auto next = lookAtThePanel();
        EXPECT_EQ(next.errors, "") << "nothing kept aside";
        EXPECT_NE(next.output.find(R"(2 "Mail")"), std::string::npos) << next.output;
    }
}

TEST_F(NextLaunchTest, ASavedDeskThatCannotBeReachedIsNamedSo) {
    fs::create_directories(folders.data());
    std::ofstream(folders.data() / "zelvana") << "a file where a folder should be";
    const auto ended = run({"--script", write("look.script", "wait 10\n").string()});
    EXPECT_EQ(ended.status, 3) << "the desk is not saved either";
    const auto said = ended.errorLines();
    ASSERT_FALSE(said.empty());
    EXPECT_TRUE(
        said[0].starts_with("zelvana: no desktop was given (--desktop FILE) and the saved "
                            "one cannot be reached ("))
        << said[0];
    EXPECT_EQ(ended.errors.find("nor saved"), std::string::npos) << ended.errors;
}

}  // namespace
}  // namespace zelvana::core::test
