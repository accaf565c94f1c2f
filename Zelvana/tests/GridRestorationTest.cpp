/*
 * Tests restoreGrid, which matches the grid records saved in the defaults against the anchors
 * restored by the space switcher and builds a SpaceGrid from them. A record with no anchor is
 * dropped and logged. An anchor with no record is adopted at row 0, col 0 and logged. Cells stored
 * under a display's former number move to its current number. Spaces left unvisited for 30 days
 * while the program ran are closed. Each test adds anchors first and then calls the fixture's
 * restore, which saves the records before restoring.
 */
#include "Zelvana/GridRestoration.hpp"

#include <gtest/gtest.h>

#include "Tools/WindowUtil.hpp"
#include "Zelvana/ScreenManager.hpp"
#include "Zelvana/tests/SpaceFixture.hpp"

namespace zelvana::core::test {
namespace {

using restoration::guaranteedWindowList;
using restoration::restoreGrid;

// Seconds in a day, used to turn each case's age in days into a date.
constexpr double kDay = 86400;

class GridRestorationTest : public SpaceFixture {
protected:
    // A restored anchor on the screen, and a stored record naming it.
    CodableSpace storedFor(const platform::Screen& screen, Space::CoordinateMap cells = {}) {
        // Adds an anchor through the shared switcher and returns a record holding only its id and
        // the given cells, so restoration finds a match for it.
        const auto anchor = switcher::SpaceSwitcher::shared().addAnchor(screen);
        return CodableSpace{.id = anchor->id(), .coordinates = std::move(cells)};
    }
    std::unique_ptr<SpaceGrid> restore(std::vector<CodableSpace> stored,
                                       StoredStaleness staleness = StoredStaleness::drop) {
        // The records are saved as the grid setting first, because restoreGrid reads them from
        // there.
        GlobalDefaults::grid().setTypedValue(std::move(stored));
        return restoreGrid(switcher::SpaceSwitcher::shared(), *screens, staleness);
    }
    std::unique_ptr<ScreenManager> screens = std::make_unique<ScreenManager>();
};

TEST_F(GridRestorationTest, MatchesStoredSpacesWithRestoredAnchors) {
    const auto screen = addDisplay(1);
    auto kept = storedFor(screen, {{1, Coordinates{0, 1}}});
    kept.title = "Mail";
    kept.isActive = false;
    const CodableSpace orphan{.id = "F00D"};
    // "F00D" names no anchor, so only kept becomes a space.
    const auto grid = restore({orphan, kept});

    ASSERT_EQ(grid->spaces().size(), 1u);
    const auto& space = grid->spaces().front();
    EXPECT_EQ(space->title(), "Mail");
    EXPECT_EQ(space->anchor(), switcher::SpaceSwitcher::shared().idAnchors().at(*kept.id));
    EXPECT_FALSE(space->anchor()->isActive()) << "the anchor takes the stored isActive";
    EXPECT_TRUE(space->isStale()) << "an ordinary start";
    EXPECT_TRUE(logged("codable space without matching anchor F00D"));
    // A second restore with keep leaves the stored staleness, which is absent here, so the space
    // is not stale.
    EXPECT_FALSE(restore({kept}, StoredStaleness::keep)->spaces().front()->isStale())
        << "a relaunch";
}

// One stored space: days since it was last active (none: undated), whether
// the display shows it at launch, and whether the launch keeps it.
struct Stored {
    std::optional<double> age;
    bool shown;
    bool kept;
};
struct IdleCase {
    const char* name;
    std::vector<Stored> spaces;
};
// Named flags so that each row of the case table reads as words.
constexpr bool onScreen = true, hidden = false, kept = true, closed = false;
// Gives each parameterised case its name in test output.
void PrintTo(const IdleCase& idle, std::ostream* out) {
    *out << idle.name;
}

class IdleSpaces : public GridRestorationTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleSpaces, CloseOnlyWhatStayedUnvisitedForAMonthWhileTheProgramRan) {
    const auto screen = addDisplay(1);
    const auto shownSpace = desktop.display(1)->spaces.front();
    const auto hiddenSpace = *desktop.addSpace(1);
    const auto now = platform::Date::now();
    std::vector<CodableSpace> stored;
    std::vector<Stored> wanted;
    // Hidden records are made while the hidden space is current and shown records while the shown
    // space is current, with 400 seconds passing at each switch. Dates count back from a now taken
    // before both switches. wanted[i] stays paired with stored[i].
    for (const auto shows : {hiddenSpace, shownSpace}) {
        desktop.switchToSpace(shows);
        clock.advance(400);
        for (const auto& space : GetParam().spaces) {
            if (space.shown != (shows == shownSpace)) continue;
            auto& record = stored.emplace_back(storedFor(screen));
            if (space.age)
                record.lastActive = platform::Date{now.sinceReferenceDate - *space.age * kDay};
            wanted.push_back(space);
        }
    }
    // The anchors are captured before restoring and looked up by id afterwards to check whether
    // each one was closed.
    const auto anchors = switcher::SpaceSwitcher::shared().idAnchors();

    const auto grid = restore(stored);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto& id = *stored[i].id;
        SCOPED_TRACE(id);
        const bool kept = wanted[i].kept;
        // A kept space is in the grid, its anchor is open and no closing is logged. A closed one
        // is missing, its anchor is closed and the closing is logged.
        EXPECT_EQ(grid->space(id) != nullptr, kept);
        EXPECT_EQ(anchors.at(id)->isClosed(), !kept);
        EXPECT_EQ(logged("inactive for 30 days, closing " + id), !kept);
        if (kept && wanted[i].age) {
            EXPECT_EQ(anchors.at(id)->lastActive(), stored[i].lastActive) << "the stored date";
        }
    }
}

// In ASpaceUnvisitedWhileItRan, a space dated now stands beside a hidden one 31 days old, which is
// closed, while 29 days and undated stay. When every space is older than 30 days, all stay. A
// shown space stays at 31 days, and a date 10 days ahead stays.
INSTANTIATE_TEST_SUITE_P(
    Launch, IdleSpaces,
    ::testing::Values(
        IdleCase{"AMonthWithTheProgramQuit",
                 {{31, onScreen, kept}, {31, hidden, kept}, {33, hidden, kept}}},
        IdleCase{
            "ASpaceUnvisitedWhileItRan",
            {{0, onScreen, kept}, {31, hidden, closed}, {29, hidden, kept}, {{}, hidden, kept}}},
        IdleCase{"TheSpaceOnScreen", {{0, hidden, kept}, {31, onScreen, kept}}},
        IdleCase{"ADateAheadOfTheClock", {{-10, hidden, kept}, {25, hidden, kept}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridRestorationTest, AdoptsRestoredAnchorsThatNoStoredSpaceNames) {
    const auto screen = addDisplay(1);
    const auto stranger = switcher::SpaceSwitcher::shared().addAnchor(screen);
    const auto grid = restore({});
    ASSERT_TRUE(grid->space(stranger->id()));
    // The adopted anchor's space is placed at row 0, col 0 on display 1.
    EXPECT_EQ(grid->space(stranger->id())->coordinates().at(1), (Coordinates{0, 0}));
    EXPECT_TRUE(logged("restored anchor without matching codable space <SpaceAnchor " +
                       stranger->id() + ">"));
}

TEST_F(GridRestorationTest, CellsStoredUnderTheDisplaysFormerNumberMoveToItsCurrentOne) {
    const auto screen = addDisplay(1);
    // The display was number 7 when the cells were stored.
    auto former = CodableScreen::make(screen);
    former.id = 7;
    CodableScreenMap known{{7, former}};
    GlobalDefaults::screens().setTypedValue(known);
    screens = std::make_unique<ScreenManager>();
    const auto stored = storedFor(screen, {{7, Coordinates{1, 2}}});
    const auto grid = restore({stored});
    EXPECT_EQ(grid->space(*stored.id)->coordinates(),
              (Space::CoordinateMap{{1, Coordinates{1, 2}}}));
}

TEST_F(GridRestorationTest, AWindowListWithTwoActiveAnchorsOnOneDisplayIsNotTrusted) {
    const auto screen = addDisplay(1);
    auto& switcher = switcher::SpaceSwitcher::shared();
    const auto first = switcher.addAnchor(screen);
    ASSERT_TRUE(guaranteedWindowList(switcher)) << "one active anchor per display";
    const auto second = switcher.addAnchor(screen);
    first->setIsActive(true);
    second->setIsActive(true);
    // Caches are reset so the second check looks at the two active anchors rather than at earlier
    // results.
    tools::WindowUtil::resetCachesForTesting();
    EXPECT_FALSE(guaranteedWindowList(switcher));
    EXPECT_TRUE(logged("multiple active anchors found, window list is being ignored"));
}

}  // namespace
}  // namespace zelvana::core::test
