/*
 * Keeps the attached displays in order, with two indexes. positions_ maps each display number to
 * its index; displaysChanged rebuilds it and bumps generation_ on every add, remove and clear.
 * displayOfSpace_ maps each space to the display holding it and is edited alongside each change to
 * a display's spaces. Removing a display hands its spaces to the first remaining display, and
 * takeSpaces takes them back. Placement goes by overlap area.
 */
#include "platform/simulator/Displays.hpp"
#include "platform/core/MainThread.hpp"

#include <algorithm>

namespace zelvana::platform {

namespace {

// Edges that only touch give 0, so side-by-side displays do not overlap. For (0,0,100,100) and
// (50,50,100,100), the overlap is 50 × 50 = 2500.
double overlapArea(Rect a, Rect b) {
    const double width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return width > 0 && height > 0 ? width * height : 0;
}

bool holds(const std::vector<SpaceID>& spaces, SpaceID space) {
    return std::find(spaces.begin(), spaces.end(), space) != spaces.end();
}

}  // namespace

// The pointer stays valid only until displays_ next changes.
Display* Displays::findMutable(DisplayID number) {
    platform::assertMainThread();
    const auto found = positions_.find(number);
    return found == positions_.end() ? nullptr : &displays_[found->second];
}

// Indexes shift when a display is erased, so every position is rebuilt.
void Displays::displaysChanged() {
    positions_.clear();
    for (std::size_t position = 0; position < displays_.size(); ++position) {
        positions_.emplace(displays_[position].number, position);
    }
    ++generation_;
}

const Display* Displays::find(DisplayID number) const {
    return const_cast<Displays*>(this)->findMutable(number);
}

bool Displays::canAdd(const Display& display) const {
    // A display can be added only with an unused number and with no space that is 0 or already
    // held.
    if (find(display.number)) return false;
    return std::none_of(display.spaces.begin(), display.spaces.end(),
                        [this](SpaceID space) { return space == 0 || displayOfSpace(space); });
}

const Display* Displays::overlapping(Rect frame) const {
    auto found = std::find_if(displays_.begin(), displays_.end(), [frame](const Display& display) {
        return overlapArea(frame, display.frame) > 0;
    });
    return found == displays_.end() ? nullptr : &*found;
}

bool Displays::add(Display display) {
    platform::assertMainThread();
    // Adding also fails when the display's frame overlaps any attached display.
    if (isFull() || !canAdd(display) || overlapping(display.frame)) return false;
    // lastSpaceID_ is raised to the highest given space id before any new space is made.
    for (SpaceID space : display.spaces) lastSpaceID_ = std::max(lastSpaceID_, space);
    if (display.spaces.empty()) display.spaces.push_back(newSpaceID());
    // A shown space the display does not hold is replaced by its first space.
    if (!holds(display.spaces, display.shownSpace)) display.shownSpace = display.spaces.front();
    if (display.visibleFrame == Rect{}) {
        // Only the visibleFrame of a display made from the same frame is used.
        display.visibleFrame = Display::make(0, display.frame, "").visibleFrame;
    }
    for (SpaceID space : display.spaces) displayOfSpace_.emplace(space, display.number);
    displays_.push_back(std::move(display));
    displaysChanged();
    return true;
}

std::optional<Display> Displays::remove(DisplayID number) {
    platform::assertMainThread();
    const Display* found = find(number);
    if (!found) return std::nullopt;
    // Copied because the erase below invalidates `found`.
    Display removed = *found;
    std::erase_if(displays_, [number](const Display& display) { return display.number == number; });
    displaysChanged();
    for (SpaceID space : removed.spaces) displayOfSpace_.erase(space);
    const bool hadFocus = focused_ == number;
    if (hadFocus) focused_.reset();
    if (!displays_.empty()) {
        // The first remaining display inherits the removed spaces. If the removed display had
        // focus, the heir shows its shown space, and show also focuses the heir. With no display
        // left, the spaces belong to none.
        auto& heir = displays_.front();
        heir.spaces.insert(heir.spaces.end(), removed.spaces.begin(), removed.spaces.end());
        for (SpaceID space : removed.spaces) displayOfSpace_.emplace(space, heir.number);
        // The person's work stays in front of them.
        if (hadFocus) show(heir.number, removed.shownSpace);
    }
    return removed;
}

std::vector<SpaceID> Displays::takeSpaces(const std::vector<SpaceID>& spaces) {
    platform::assertMainThread();
    std::vector<SpaceID> taken;
    for (SpaceID space : spaces) {
        const auto number = displayOfSpace(space);
        // A display keeps its last space.
        if (!number || !removeSpace(space)) continue;
        taken.push_back(space);
    }
    return taken;
}

void Displays::clear() {
    platform::assertMainThread();
    displays_.clear();
    displaysChanged();
    displayOfSpace_.clear();
    focused_.reset();
    // Space ids start again from the beginning after clearing.
    lastSpaceID_ = 0;
}

std::optional<SpaceID> Displays::addSpace(DisplayID number) {
    platform::assertMainThread();
    Display* display = findMutable(number);
    if (!display) return std::nullopt;
    const SpaceID space = newSpaceID();
    display->spaces.push_back(space);
    displayOfSpace_.emplace(space, number);
    return space;
}

bool Displays::removeSpace(SpaceID space) {
    platform::assertMainThread();
    const auto number = displayOfSpace(space);
    if (!number) return false;
    Display& display = *findMutable(*number);
    if (display.spaces.size() < 2) return false;
    auto position =
        display.spaces.erase(std::find(display.spaces.begin(), display.spaces.end(), space));
    // A list may name a space twice; it stays on the display while it does.
    if (!holds(display.spaces, space)) displayOfSpace_.erase(space);
    if (display.shownSpace == space) {
        display.shownSpace = position == display.spaces.end() ? display.spaces.back() : *position;
    }
    return true;
}

std::optional<DisplayID> Displays::displayOfSpace(SpaceID space) const {
    const auto found = displayOfSpace_.find(space);
    return found == displayOfSpace_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<SpaceID> Displays::shownSpace(DisplayID number) const {
    const Display* display = find(number);
    return display ? std::optional(display->shownSpace) : std::nullopt;
}

bool Displays::isSpaceShown(SpaceID space) const {
    const auto number = displayOfSpace(space);
    const Display* display = number ? find(*number) : nullptr;
    return display && display->shownSpace == space;
}

void Displays::show(DisplayID number, SpaceID space) {
    platform::assertMainThread();
    Display* display = findMutable(number);
    // A space is shown only on the display that holds it, and that display also takes focus.
    if (!display || displayOfSpace(space) != number) return;
    display->shownSpace = space;
    focused_ = number;
}

std::optional<DisplayID> Displays::focused() const {
    // The focused number is reported only while that display is attached.
    return focused_ && find(*focused_) ? focused_ : std::nullopt;
}

bool Displays::focus(DisplayID number) {
    platform::assertMainThread();
    if (!find(number)) return false;
    focused_ = number;
    return true;
}

// Picks the display with the largest overlap; on a tie the earlier one wins. A frame overlapping
// no display gives null.
const Display* Displays::displayAt(Rect frame) const {
    const Display* best = nullptr;
    double bestArea = 0;
    for (const auto& display : displays_) {
        const double area = overlapArea(frame, display.frame);
        if (area > bestArea) {
            best = &display;
            bestArea = area;
        }
    }
    return best;
}

// The first place tried is right of the rightmost edge at y 0. Then comes a grid: each row is 0 or
// some display's maxY, each column is 0 or some maxX, both ascending. The first origin within
// ±largestCoordinate that overlaps nothing is chosen.
std::optional<Rect> Displays::freePlace(Size size) const {
    const double largest = Display::largestCoordinate;
    const auto fits = [&](Point origin) {
        const Rect frame{origin, size};
        return origin.x >= -largest && origin.x <= largest && origin.y >= -largest &&
               origin.y <= largest && !overlapping(frame);
    };
    // Starting at 0 makes the origin the first place tried when no display is attached.
    double right = 0;
    for (const auto& display : displays_) right = std::max(right, display.frame.maxX());
    if (fits({right, 0})) return Rect{{right, 0}, size};
    // Rows start at the top of a display, places right of one or at the left.
    std::vector<double> rows{0};
    std::vector<double> columns{0};
    for (const auto& display : displays_) {
        rows.push_back(display.frame.maxY());
        columns.push_back(display.frame.maxX());
    }
    std::sort(rows.begin(), rows.end());
    std::sort(columns.begin(), columns.end());
    for (const double y : rows) {
        for (const double x : columns) {
            if (fits({x, y})) return Rect{{x, y}, size};
        }
    }
    return std::nullopt;
}

Rect Displays::flipped(Rect rect) const {
    // y is measured down from the top of the first display. With that display's maxY at 1080, a
    // rect at y 0 with height 100 maps to minY 980.
    const double top = displays_.empty() ? 0 : displays_.front().frame.maxY();
    return Rect::make(rect.minX(), top - rect.maxY(), rect.width(), rect.height());
}

}  // namespace zelvana::platform
