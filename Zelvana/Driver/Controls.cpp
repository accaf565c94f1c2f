/*
 * Lists the controls a person could click in this process's shown windows, with their kind, name
 * and global bounds, and writes them as output lines. shownWorkWindows reads the window server's
 * on-screen list, keeps the entries owned by this process, and maps each one to an application
 * window by its number. controlsOf walks that window's view tree through collect, then renames the
 * value-holding kinds after the label beside them. frontmostWindow and frontmostAlert both pick
 * from shownWorkWindows, so the panel, the anchors and the status item's window are never chosen.
 */
#include "Zelvana/Driver/Controls.hpp"

#include <unistd.h>

#include <cmath>
#include <functional>
#include <optional>

#include "GridPanel/GridPanelWindow.hpp"
#include "KeyboardShortcuts/RecorderField.hpp"
#include "Zelvana/Driver/DesktopReport.hpp"
#include "platform/appkit/AlertPanel.hpp"
#include "platform/appkit/PopUpButton.hpp"
#include "platform/appkit/Slider.hpp"
#include "platform/appkit/StatusItem.hpp"
#include "platform/appkit/TextField.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/desktop/WindowList.hpp"
#include "platform/simulator/Desktop.hpp"
#include "switcher/SpaceAnchor.hpp"

namespace zelvana::driver {

namespace {

using Kind = Control::Kind;

// The order of the casts decides the kind of a view that more than one cast accepts: the earlier
// test wins.
std::optional<Kind> kindOf(const platform::View& view) {
    if (dynamic_cast<const keyboardshortcuts::RecorderField*>(&view)) return Kind::recorder;
    if (dynamic_cast<const platform::PopUpButton*>(&view)) return Kind::popup;
    if (const auto* button = dynamic_cast<const platform::Button*>(&view)) {
        using Type = platform::Button::ButtonType;
        const auto type = button->buttonType();
        // Radio buttons share the checkbox kind.
        return type == Type::checkbox || type == Type::radio ? Kind::checkbox : Kind::button;
    }
    if (dynamic_cast<const platform::Slider*>(&view)) return Kind::slider;
    if (const auto* field = dynamic_cast<const platform::TextField*>(&view)) {
        return field->isEditable() ? Kind::field : Kind::label;
    }
    return std::nullopt;
}

// These kinds show a value rather than a title of their own, so the label beside them names them
// instead.
bool goesByRowLabel(Kind kind) {
    return kind == Kind::popup || kind == Kind::recorder || kind == Kind::field ||
           kind == Kind::slider;
}

std::string ownName(const platform::View& view) {
    if (const auto* button = dynamic_cast<const platform::Button*>(&view)) return button->title();
    if (const auto* field = dynamic_cast<const platform::TextField*>(&view)) {
        return field->stringValue();
    }
    return "";
}

// The label nearest to the left of the control whose height spans its middle.
std::string rowLabel(const Control& control, const std::vector<Control>& all) {
    // Example: a control at minY 100 with height 20 has its middle at 110, so a label spanning y
    // 102 to 118 qualifies.
    const double middle = control.bounds.minY() + control.bounds.height() / 2;
    const Control* nearest = nullptr;
    for (const auto& other : all) {
        const auto& b = other.bounds;
        // The 1-point slack keeps a label whose right edge touches the control's left edge, or
        // overlaps it by a rounding error.
        if (other.kind != Kind::label || b.maxX() > control.bounds.minX() + 1 ||
            middle < b.minY() || middle > b.maxY()) {
            continue;
        }
        // Of the qualifying labels, the one whose right edge lies furthest right sits nearest the
        // control.
        if (!nearest || b.maxX() > nearest->bounds.maxX()) nearest = &other;
    }
    return nearest ? nearest->name : "";
}

void collect(platform::View& view, platform::Window& window, std::vector<Control>& into) {
    // A hidden view hides its whole subtree, so nothing under it is collected.
    if (view.isHidden()) return;
    if (const auto kind = kindOf(view)) {
        // A nullptr target converts to window coordinates. Those go to screen coordinates (y up),
        // then to the desktop's global bounds.
        const auto inWindow = view.convertRectToView(view.bounds(), nullptr);
        const auto bounds =
            platform::Desktop::shared().boundsFromFrame(window.convertRectToScreen(inWindow));
        into.push_back({*kind, ownName(view), &view, bounds});
        // A classified view ends the descent, so controls nested inside a control are not listed
        // separately.
        return;
    }
    for (const auto& subview : view.subviews()) collect(*subview, window, into);
}

// Windows that are no place for a person's clicks: the panel, the anchors
// and the status item's.
bool isWorkWindow(platform::Window& window) {
    if (dynamic_cast<gridpanel::GridPanelWindow*>(&window)) return false;
    if (dynamic_cast<switcher::SpaceAnchor*>(&window)) return false;
    const auto* item = ourStatusItem();
    return !(item && item->window() == &window);
}

platform::Window* ourWindowNumbered(std::int64_t number) {
    for (auto* window : platform::Desktop::shared().applicationWindows()) {
        if (static_cast<std::int64_t>(window->windowNumber()) == number) return window;
    }
    return nullptr;
}

// Our shown work windows, front to back.
std::vector<platform::Window*> shownWorkWindows() {
    using platform::WindowList;
    std::vector<platform::Window*> windows;
    const auto list = WindowList::copyWindowInfo(platform::WindowListOption::onScreenOnly, 0);
    for (const auto& value : list.value_or(platform::PropertyArray{})) {
        const auto* description = value.dictionaryValue();
        if (!description) continue;
        const auto owner = description->find(WindowList::windowOwnerPIDKey);
        const auto number = description->find(WindowList::windowNumberKey);
        if (owner == description->end() || number == description->end() ||
            owner->second.asInteger() != ::getpid()) {
            continue;
        }
        // A number that is not an integer becomes 0, which is expected to match no window.
        auto* window = ourWindowNumbered(number->second.asInteger().value_or(0));
        if (window && window->isVisible() && isWorkWindow(*window)) windows.push_back(window);
    }
    return windows;
}

}  // namespace

platform::Point Control::centre() const {
    return {bounds.midX(), bounds.midY()};
}

std::vector<Control> controlsOf(platform::Window& window) {
    std::vector<Control> controls;
    // Row labels are assigned only after the walk, because rowLabel must see every label collected
    // from the window.
    if (auto* content = window.contentView()) collect(*content, window, controls);
    for (auto& control : controls) {
        if (goesByRowLabel(control.kind)) control.name = rowLabel(control, controls);
    }
    return controls;
}

std::string describeControl(const Control& control) {
    // Indexed by the Kind value, so this order must follow Control::Kind's enumerators from zero.
    static constexpr const char* kNames[] = {"button", "checkbox", "popup", "recorder",
                                             "field",  "slider",   "label"};
    // Rounds to the nearest whole point, e.g. 10.5 becomes "11" and 10.4 becomes "10".
    const auto whole = [](double value) { return std::to_string(std::lround(value)); };
    const auto& b = control.bounds;
    return std::string("control: ") + kNames[static_cast<int>(control.kind)] + " \"" +
           lineText(control.name) + "\" " + whole(b.minX()) + " " + whole(b.minY()) + " " +
           whole(b.width()) + " " + whole(b.height());
}

platform::Window* frontmostWindow() {
    for (auto* window : shownWorkWindows()) {
        // A window without a single control, such as an empty one, is passed over for the next one
        // back.
        if (!controlsOf(*window).empty()) return window;
    }
    return nullptr;
}

platform::AlertPanel* frontmostAlert() {
    for (auto* window : shownWorkWindows()) {
        if (auto* alert = dynamic_cast<platform::AlertPanel*>(window)) return alert;
    }
    return nullptr;
}

std::vector<std::string> describeAlert(const platform::AlertPanel& alert) {
    std::vector<std::string> lines{"alert: " + lineText(alert.messageText())};
    for (const auto& button : alert.buttons()) {
        lines.push_back("alert button: " + lineText(button->title()));
    }
    return lines;
}

}  // namespace zelvana::driver
