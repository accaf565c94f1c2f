/*
 * Finds the number of the on-screen window under a point given in screen coordinates, optionally
 * only among windows listed below another one; 0 means there is no screen, no list, or no window
 * there.
 */
#include "platform/appkit/Screen.hpp"
#include "platform/desktop/WindowList.hpp"

namespace zelvana::platform {

WindowNumber WindowList::windowNumberAt(Point location, WindowNumber belowWindow) {
    if (Screen::screens().empty()) return 0;
    // The list is in the window server's coordinates, y down from the first
    // display's top.
    const Point point = Screen::flipped(location);
    const auto options = kOnScreenWithoutDesktopElements;
    const auto list =
        belowWindow == 0
            ? copyWindowInfo(options, 0)
            : copyWindowInfo(options | WindowListOption::onScreenBelowWindow, belowWindow);
    // The first listed entry whose bounds contain the point wins; an entry without bounds or
    // without a whole-number window number is passed over.
    if (!list) return 0;
    for (const auto& description : *list) {
        const auto* bounds = description.find(windowBoundsKey);
        const auto* number = description.find(windowNumberKey);
        if (!bounds || !number || !number->integerValue()) continue;
        const auto rect = rectFromDictionaryRepresentation(*bounds);
        if (rect && rect->contains(point)) {
            return static_cast<WindowNumber>(*number->integerValue());
        }
    }
    return 0;
}

}  // namespace zelvana::platform
