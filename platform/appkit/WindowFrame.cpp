// How a window draws its own parts around its content (the background and,
// for a titled window, the rounded corners, the title bar, its buttons and
// its title, as the system draws them in the light appearance), and where
// the system lets a titled window's frame lie.

#include "platform/appkit/Application.hpp"
#include "platform/appkit/GraphicsContext.hpp"
#include "platform/appkit/TitleBar.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/appkit/WindowServer.hpp"
#include "platform/core/MainThread.hpp"

namespace zelvana::platform {

namespace {

constexpr double kButtonDiameter = 12;
// The close button's centre from the left edge, and the next ones' step.
constexpr double kFirstButtonCentre = 14;
// With the first centre at 14 and a step of 20, the buttons sit at 14, 34 and 54. A hidden button
// takes no step, so the buttons after it move left.
constexpr double kButtonStep = 20;
// Room the title leaves for the buttons on either side.
constexpr double kTitleMargin = 76;

// Fill colours for the close, miniaturize and zoom buttons, indexed by their position in
// TitleBar::buttons. They are built once, on the first call.
const std::array<Color, 3>& buttonColors() {
    static const std::array<Color, 3> colors{Color::rgb(1.0, 0.373, 0.341),
                                             Color::rgb(0.996, 0.737, 0.180),
                                             Color::rgb(0.157, 0.784, 0.251)};
    return colors;
}

// A hidden button stays hidden. Otherwise the button is enabled only when the style mask holds the
// style given with it; drawTitleBar pairs zoom with resizable.
TitleBar::Button buttonLook(const Window& window, Window::ButtonType type, Window::Style style) {
    if (window.isStandardWindowButtonHidden(type)) return TitleBar::Button::hidden;
    return window.styleMask().contains(style) ? TitleBar::Button::enabled
                                              : TitleBar::Button::disabled;
}

}  // namespace

void TitleBar::draw(GraphicsContext& context, Rect bounds) const {
    const auto shape = BezierPath::roundedRect(bounds, cornerRadius, cornerRadius);
    // The bar is clipped to the rounded shape, so its fill keeps the window's rounded corners. The
    // one-point line at height - 1 parts the bar from the content below it.
    if (bar == Bar::opaque) {
        context.saveGraphicsState();
        context.clip(shape);
        context.setFillColor(Color::white(0.91, 1));
        context.fillRect(Rect::make(0, 0, bounds.width(), height));
        context.setFillColor(Color::white(0, 0.1));
        context.fillRect(Rect::make(0, height - 1, bounds.width(), 1));
        context.restoreGraphicsState();
    }
    double centre = kFirstButtonCentre;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == Button::hidden) continue;
        // A button shows its colour only when the bar is active and the button is enabled; every
        // other shown button is light grey.
        const bool lit = state == State::active && buttons[i] == Button::enabled;
        const auto circle = BezierPath::oval(Rect::make(centre - kButtonDiameter / 2,
                                                        (height - kButtonDiameter) / 2,
                                                        kButtonDiameter, kButtonDiameter));
        context.setFillColor(lit ? buttonColors()[i] : Color::white(0.82, 1));
        context.fill(circle);
        context.setStrokeColor(Color::white(0, 0.12));
        context.stroke(circle, 0.5);
        centre += kButtonStep;
    }
    if (!title.empty()) {
        const Font font = Font::boldSystemFont(13);
        // The title box leaves 76 on either side. With bounds 500 wide this gives 348; the title
        // is centred in that box and cut at its tail when it is too long.
        const double room = bounds.width() - 2 * kTitleMargin;
        const TextLayout text(title, font, LineBreakMode::byTruncatingTail, room);
        context.drawText(
            text, Point{kTitleMargin, (height - font.lineHeight()) / 2}, room,
            TextAlignment::center,
            state == State::active ? Color::labelColor() : Color::secondaryLabelColor());
    }
    if (edge == Edge::none) return;
    context.setStrokeColor(Color::white(0, 0.2));
    // The 0.25 inset keeps the half-point stroke inside the bounds.
    context.stroke(BezierPath::roundedRect(bounds.insetBy(0.25, 0.25), cornerRadius, cornerRadius),
                   0.5);
}

Rect Window::constrainFrameRect(Rect frame, const std::optional<Screen>& screen) const {
    // Without a screen, or for an untitled window, the frame comes back unchanged.
    if (!screen || !styleMask_.contains(Style::titled)) return frame;
    const Rect visible = screen->visibleFrame();
    // A resizable window taller than the visible area shrinks to that height and keeps its top.
    // Only a top above the visible area is then pulled down. For a visible area with maxY 875 and
    // height 850, a frame at y 100 and 900 tall becomes 850 tall at y 150, then moves to y 25.
    if (styleMask_.contains(Style::resizable) && frame.height() > visible.height()) {
        frame = Rect::make(frame.minX(), frame.maxY() - visible.height(), frame.width(),
                           visible.height());
    }
    if (frame.maxY() > visible.maxY()) frame.origin.y -= frame.maxY() - visible.maxY();
    return frame;
}

Rect Window::constrained(Rect frame) const {
    const WindowServer* server = WindowServer::current();
    return constrainFrameRect(frame, server ? server->screenForFrame(frame) : std::nullopt);
}

void Window::drawBackground(GraphicsContext& context, Rect bounds) const {
    platform::assertMainThread();
    if (!backgroundColor_) return;
    // Titled windows fill their background with the title bar's corner radius; other windows fill
    // with square corners.
    const double radius = styleMask_.contains(Style::titled) ? TitleBar::cornerRadius : 0;
    context.setFillColor(*backgroundColor_);
    context.fill(BezierPath::roundedRect(bounds, radius, radius));
}

void Window::drawTitleBar(GraphicsContext& context, Rect bounds) const {
    platform::assertMainThread();
    if (!styleMask_.contains(Style::titled)) return;
    TitleBar bar;
    bar.title = titleVisibility_ == TitleVisibility::visible ? title_ : "";
    // A panel or popover may hold the keys while this stays the main window.
    const bool looksActive = key_ || (main_ && Application::shared().isActive());
    bar.state = looksActive ? TitleBar::State::active : TitleBar::State::inactive;
    bar.bar = titlebarTransparent_ ? TitleBar::Bar::transparent : TitleBar::Bar::opaque;
    bar.edge = hasShadow_ ? TitleBar::Edge::outlined : TitleBar::Edge::none;
    // This order matches the colour order in buttonColors.
    bar.buttons = {buttonLook(*this, ButtonType::close, Style::closable),
                   buttonLook(*this, ButtonType::miniaturize, Style::miniaturizable),
                   buttonLook(*this, ButtonType::zoom, Style::resizable)};
    bar.draw(context, bounds);
}

}  // namespace zelvana::platform
