/*
 * Sets up a see-through window at status-bar level whose title, buttons, shadow and background are
 * all hidden, and that cannot be moved, and fills it with a ScrollOverlayView that receives the
 * given scroll callback. Frame constraining is turned off, so a caller's frame is applied exactly
 * as given.
 */
#include "Tools/ScrollOverlayWindow.hpp"

#include <memory>

namespace zelvana::tools {

using platform::Window;

ScrollOverlayWindow::ScrollOverlayWindow(ScrollOverlayView::ScrollCallback scrollCallback)
    : Window(platform::Rect{}, Window::Style::titled, Window::BackingStore::buffered, false) {
    setTitle("Overlay");
    // Not released when closed: it is owned, as every window here is.
    setOpaque(false);
    setLevel(Window::Level::statusBar);
    setHasShadow(false);
    // Set explicitly, so that the clear window still takes the mouse and scroll events its view
    // exists for.
    setIgnoresMouseEvents(false);
    setStyleMask(styleMask() | Window::Style::fullSizeContentView);
    setMovable(false);
    setTitleVisibility(TitleVisibility::hidden);
    setTitlebarAppearsTransparent(true);
    setCollectionBehavior(collectionBehavior() | Window::CollectionBehavior::transient);
    for (const auto button :
         {ButtonType::close, ButtonType::miniaturize, ButtonType::zoom, ButtonType::toolbar}) {
        setStandardWindowButtonHidden(button, true);
    }
    setBackgroundColor(platform::Color::clear());
    setContentView(std::make_shared<ScrollOverlayView>(std::move(scrollCallback)));
}

// The screen argument is ignored and the frame comes back unchanged.
platform::Rect ScrollOverlayWindow::constrainFrameRect(
    platform::Rect frame, const std::optional<platform::Screen>& /*screen*/) const {
    return frame;
}

}  // namespace zelvana::tools
