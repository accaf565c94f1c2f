// Desktop: an unplugged display plugged back in.
#include <algorithm>

#include "platform/simulator/Desktop.hpp"

namespace zelvana::platform {

// Returns a copy of the display as it was stored at unplugging. It is absent for a number never
// unplugged, or one already plugged back in, since plugBackIn erases the entry.
std::optional<Display> Desktop::unpluggedDisplay(DisplayID number) const {
    const auto found = unplugged_.find(number);
    return found == unplugged_.end() ? std::nullopt : std::optional(found->second.display);
}

// Another application's window gives its stored space. One of ours gives none when it joins all
// spaces, so plugBackIn never moves it.
std::optional<SpaceID> Desktop::spaceOfWindow(WindowNumber number) const {
    if (const DesktopWindow* other = windows_.findOther(number)) return other->space;
    // One of ours on every space stays where it is.
    const auto* own = windows_.findOwn(number);
    return own && !own->joinsAllSpaces ? own->space : std::nullopt;
}

// Pairs each window now on the unplugged display's former spaces with the display frame its
// position is measured against. That is the frame it had when unplugged, if one was remembered.
// Otherwise it is the current frame, against the display holding most of it. A window on no
// display is left out.
std::vector<Desktop::ReturningWindow> Desktop::returningWindows(
    const UnpluggedDisplay& unplugged) const {
    std::vector<ReturningWindow> returning;
    for (const auto& window : framesOnSpaces(unplugged.display.spaces)) {
        const auto remembered = std::ranges::find_if(
            unplugged.windows,
            [&](const WindowFrame& then) { return then.number == window.number; });
        if (remembered != unplugged.windows.end()) {
            returning.push_back({*remembered, unplugged.display.frame});
        } else if (const Display* holder = displays_.displayAt(window.frame)) {
            returning.push_back({window, holder->frame});
        }
    }
    return returning;
}

bool Desktop::plugBackIn(DisplayID number) {
    const auto found = unplugged_.find(number);
    // Fails for a number never unplugged or one that is attached again.
    if (found == unplugged_.end() || displays_.find(number)) return false;
    // Copied because erasing the entry further down would leave `found` dangling.
    const UnpluggedDisplay unplugged = found->second;
    Display display = unplugged.display;
    // The place it had, unless another display took it meanwhile.
    if (displays_.overlapping(display.frame)) {
        const auto place = displays_.freePlace(display.frame.size);
        if (place) display.frame = *place;
        // Clearing visibleFrame lets Displays::add derive it from the new frame. When no free
        // place exists, the frame stays as it was and mayAttach decides.
        display.visibleFrame = {};
    }
    if (!mayAttach(number, display.frame)) return false;
    notifyReconfiguration(number, DisplayChange::beginConfiguration);
    // These are captured before takeSpaces and add change which display holds and shows each
    // space.
    const auto shownBefore = shownSpaces();
    const auto focusedShown = mainDisplay() ? displays_.shownSpace(*mainDisplay()) : std::nullopt;
    const auto returning = returningWindows(unplugged);
    const auto focused = displays_.focused();
    // Only spaces still held by a display that has another left come back. If none do, add gives
    // the display one new space.
    display.spaces = displays_.takeSpaces(unplugged.display.spaces);
    displays_.add(display);
    unplugged_.erase(number);
    // The display that took its spaces shows again what it showed before, if
    // it gave back the one it shows.
    const auto heir = displays_.displayOfSpace(unplugged.heirShown);
    // The heir only gets its former space back when taking the spaces changed what it shows.
    // Showing it also moves focus to the heir, so focus is restored afterwards.
    if (heir && heir != number && shownBefore.at(*heir) != displays_.shownSpace(*heir)) {
        displays_.show(*heir, unplugged.heirShown);
        if (focused) displays_.focus(*focused);
    }
    for (const auto& [window, from] : returning) {
        // Only windows whose space is now on this display move, from the frame they were measured
        // against to the display's new frame. Windows with no space map to 0, which no display
        // holds.
        if (displays_.displayOfSpace(spaceOfWindow(window.number).value_or(0)) == number) {
            moveWindows({window}, from, display.frame);
        }
    }
    if (focusedShown && displays_.displayOfSpace(*focusedShown) == number) {
        displays_.focus(number);
    }
    displaysRearranged(number, DisplayChange::added, shownBefore);
    return true;
}

}  // namespace zelvana::platform
