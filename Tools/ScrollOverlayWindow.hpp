#pragma once

#include "Tools/ScrollOverlayView.hpp"
#include "platform/appkit/Window.hpp"

namespace zelvana::tools {

// An invisible window over a whole display, menu bar included, that catches
// scroll events for a ScrollOverlayView: titled, so that it takes them, with
// its title bar and buttons hidden. Main thread only.
class ScrollOverlayWindow : public platform::Window {
public:
    explicit ScrollOverlayWindow(ScrollOverlayView::ScrollCallback scrollCallback);

    // Any frame, unconstrained, so that the window may cover the menu bar.
    platform::Rect constrainFrameRect(platform::Rect frame,
                                      const std::optional<platform::Screen>& screen) const override;
};

}  // namespace zelvana::tools
