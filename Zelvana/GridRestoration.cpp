/*
 * Rebuilds the space grid at launch by pairing each stored space record with the anchor the
 * switcher restored under the same id. It also picks the on-screen windows a new space may trust.
 * Matched anchors are erased from a copy of the switcher's id map, so each anchor is adopted at
 * most once. Records whose anchor is gone are skipped, long-idle ones are closed instead of
 * adopted, and leftover anchors become empty spaces appended after the stored ones. Idleness is
 * measured against the newest stored date, not against now.
 */
#include "Zelvana/GridRestoration.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "Logging/Logging.hpp"
#include "Tools/WindowUtil.hpp"
#include "Zelvana/CodableScreen.hpp"
#include "Zelvana/GlobalDefaults.hpp"
#include "Zelvana/ScreenManager.hpp"
#include "Zelvana/UnreadableSetting.hpp"
#include "switcher/SpaceSwitcher.hpp"

namespace zelvana::core::restoration {

namespace {

using logging::Logging;
using switcher::SpaceAnchor;
using AnchorMap = switcher::SpaceSwitcher::AnchorMap;

// Windows owned by this process name are dropped whatever their size.
constexpr const char* kSystemWindowOwner = "WindowManager";
constexpr UnreadableWording kGridWording{
    .subject = "the stored grid",
    .possessive = "its",
    .ifNotKept = "no grid is saved until the spaces are cleared"};
// A window counts as large only when both sides exceed this; exactly 40 is small.
constexpr double kMinimumWindowSide = 40;

// The last time the program saw the spaces: the newest date among them, and
// never later than now. A month with the program quit idles no space.
std::optional<platform::Date> lastSeen(const std::vector<CodableSpace>& stored) {
    // Undated records are skipped. If none has a date the result is empty, and isIdleTooLong then
    // returns false for every record.
    std::optional<platform::Date> newest;
    for (const auto& record : stored) {
        if (record.lastActive && (!newest || *record.lastActive > *newest)) {
            newest = record.lastActive;
        }
    }
    return newest ? std::optional(std::min(*newest, platform::Date::now())) : std::nullopt;
}

// The space a display shows is in use, whatever its date says.
bool isIdleTooLong(const CodableSpace& stored, const SpaceAnchor& anchor,
                   std::optional<platform::Date> seen) {
    // The gap is measured from the newest stored date, strictly greater than 30 days. With the
    // newest at day 100, a record from day 75 (25 days) is kept, while one from day 69 (31 days)
    // is closed.
    return stored.lastActive && seen && !anchor.isOnActiveSpace() &&
           seen->timeIntervalSince(*stored.lastActive) > kInactivityLimit;
}

// Cells stored under the display's former number move to its current one.
void moveCellsToCurrentDisplay(Space& space, ScreenManager& screenManager) {
    const auto screen = space.screen();
    // Nothing moves when the space has no screen, or when it already has cells under the current
    // number, so those cells are never overwritten.
    if (!screen) return;
    const auto display = displayNumber(*screen);
    if (space.coordinates().contains(display)) return;
    // With no former number found among the space's cell displays, the cells stay where they are.
    if (const auto former = screenManager.storedId(*screen, space.cellDisplays())) {
        space.moveCell(*former, display);
    }
}

std::shared_ptr<Space> adopt(const CodableSpace& stored, const std::shared_ptr<SpaceAnchor>& anchor,
                             ScreenManager& screenManager, StoredStaleness staleness) {
    auto space = stored.makeSpace(staleness);
    space->setAnchor(anchor);
    anchor->setIsActive(space->isActiveOnLoad());
    // Marking the anchor active dates it now; the stored date is the truth,
    // or a month away from the program would close every space.
    if (stored.lastActive) anchor->setLastActive(stored.lastActive);
    moveCellsToCurrentDisplay(*space, screenManager);
    return space;
}

}  // namespace

bool keepUnreadableGridAside() {
    const auto& grid = GlobalDefaults::grid();
    // A grid that reads as spaces needs nothing kept, so saving may go on.
    if (grid.typedValue()) return true;
    return keepUnreadableAside(grid, kGridWording);
}

bool keepUnmatchedGridAside(const switcher::SpaceSwitcher& switcher) {
    const auto& grid = GlobalDefaults::grid();
    const auto& stored = grid.typedValue();
    // An unset or empty grid has nothing to lose. A single record whose id has a restored anchor
    // is enough to skip keeping it aside.
    if (!stored || stored->empty()) return true;
    const auto& anchors = switcher.idAnchors();
    const bool anyMatched = std::ranges::any_of(*stored, [&](const CodableSpace& space) {
        return space.id && anchors.contains(*space.id);
    });
    if (anyMatched) return true;
    return keepUnmatchedAside(grid, kGridWording);
}

std::shared_ptr<Space> spaceForAnchor(const std::shared_ptr<SpaceAnchor>& anchor) {
    // Only the anchor is set; every other field keeps its default.
    return std::make_shared<Space>(Space::Fields{.anchor = anchor});
}

std::unique_ptr<SpaceGrid> restoreGrid(switcher::SpaceSwitcher& switcher,
                                       ScreenManager& screenManager, StoredStaleness staleness) {
    const std::vector<CodableSpace> none;
    const auto& typed = GlobalDefaults::grid().typedValue();
    // An unset or unreadable grid reads as no records, so every restored anchor becomes an empty
    // space.
    const auto& stored = typed ? *typed : none;
    // A copy: erasing each matched anchor makes a later record with the same id find nothing and
    // be skipped.
    AnchorMap unmatched = switcher.idAnchors();
    const auto seen = lastSeen(stored);
    SpaceGrid::SpaceList spaces;
    for (const auto& record : stored) {
        const auto id = record.id.value_or("");
        const auto found = unmatched.find(id);
        if (found == unmatched.end()) {
            Logging::info("codable space without matching anchor " + id);
            continue;
        }
        const auto anchor = found->second;
        unmatched.erase(found);
        // The closed anchor is already out of `unmatched`, so it is not added back as an empty
        // space below.
        if (isIdleTooLong(record, *anchor, seen)) {
            Logging::info("inactive for 30 days, closing " + id);
            anchor->close();
            continue;
        }
        spaces.push_back(adopt(record, anchor, screenManager, staleness));
    }
    auto grid = std::make_unique<SpaceGrid>(std::move(spaces));
    // Leftover anchors follow the stored spaces, in the map's iteration order.
    for (const auto& [id, anchor] : unmatched) {
        Logging::info("restored anchor without matching codable space <SpaceAnchor " +
                      anchor->id() + ">");
        grid->add(spaceForAnchor(anchor));
    }
    return grid;
}

std::optional<std::vector<tools::WindowInfo>> guaranteedWindowList(
    const switcher::SpaceSwitcher& switcher) {
    const auto ownPid = static_cast<std::int32_t>(::getpid());
    std::set<DisplayNumber> screensWithAnchor;
    std::vector<tools::WindowInfo> result;
    for (const auto& window : tools::WindowUtil::windowList()) {
        // Only layer 0 counts, and the window manager's windows never do.
        if (window.layer != 0 || window.processName == kSystemWindowOwner) continue;
        const bool large = window.frame.size.width > kMinimumWindowSide &&
                           window.frame.size.height > kMinimumWindowSide;
        // Our own windows (the panel over every space, the settings) are no
        // windows of a space; only small ones can be anchors.
        if (window.pid != ownPid) {
            if (large) result.push_back(window);
            continue;
        }
        // Large windows of our own are left out. Small ones are checked against the active
        // anchors.
        if (large) continue;
        for (const auto& anchor : switcher.anchors()) {
            if (anchor->windowNumber() != window.id || !anchor->isActive()) continue;
            const auto screen = anchor->screen();
            if (!screen) continue;
            // A second active anchor on the same display number fails the insert. The windows
            // gathered so far are then discarded and no list is returned.
            if (!screensWithAnchor.insert(displayNumber(*screen)).second) {
                Logging::info("multiple active anchors found, window list is being ignored");
                return std::nullopt;
            }
        }
    }
    return result;
}

}  // namespace zelvana::core::restoration
