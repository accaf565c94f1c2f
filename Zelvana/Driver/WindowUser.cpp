/*
 * Acts on Zelvana's windows as a person would: it lists the frontmost window's controls, answers
 * the frontmost alert by one of its buttons and closes the frontmost window. Each action returns a
 * Refusal, which is empty on success and otherwise holds the reason in words. Clicks are not sent
 * to the control directly. They are turned into a rectangle on screen and handed to mouse_, which
 * clicks its middle.
 */
#include "Zelvana/Driver/WindowUser.hpp"

#include <algorithm>

#include "Zelvana/Driver/Controls.hpp"
#include "Zelvana/Driver/DesktopReport.hpp"
#include "Zelvana/Driver/MouseUser.hpp"
#include "platform/appkit/AlertPanel.hpp"
#include "platform/appkit/View.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/core/MainThread.hpp"

namespace zelvana::driver {

Refusal WindowUser::printControls(const Print& print) const {
    platform::assertMainThread();
    auto* window = frontmostWindow();
    if (!window) return "no window of Zelvana's is open";
    for (const auto& control : controlsOf(*window)) print(describeControl(control));
    return std::nullopt;
}

Refusal WindowUser::answer(const std::string& title) {
    platform::assertMainThread();
    auto* alert = frontmostAlert();
    if (!alert) return "there is no alert to answer";
    const auto& buttons = alert->buttons();
    // The first button whose title titleReads accepts against the asked title is chosen.
    const auto button = std::ranges::find_if(
        buttons, [&](const auto& candidate) { return titleReads(candidate->title(), title); });
    if (button == buttons.end()) return "the alert has no button \"" + title + "\"";
    return click(**button);
}

Refusal WindowUser::close() {
    platform::assertMainThread();
    auto* window = frontmostWindow();
    if (!window) return "no window of Zelvana's is open";
    // An alert is refused before performClose is tried, so the reason tells the user to answer it
    // instead.
    if (dynamic_cast<platform::AlertPanel*>(window)) {
        return "an alert has no close button: answer it";
    }
    if (!window->performClose(nullptr)) return "the window has no close button";
    return std::nullopt;
}

Refusal WindowUser::click(const platform::View& view) {
    platform::Window* window = view.window();
    if (!window || !window->isVisible() || view.isHiddenOrHasHiddenAncestor()) {
        return "the control is not on screen";
    }
    // The view's bounds go first into its window's coordinates (a null target view) and then onto
    // the screen.
    return clickOnScreen(
        window->convertRectToScreen(view.convertRectToView(view.bounds(), nullptr)));
}

Refusal WindowUser::clickOnScreen(platform::Rect rect) {
    return mouse_.clickMiddleOf(rect);
}

}  // namespace zelvana::driver
