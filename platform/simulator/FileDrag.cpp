/*
 * Simulates a drag that another application runs. The constructor puts the items on the drag
 * pasteboard. Each moveTo becomes a global left-mouse-dragged event, and the destination view
 * under the pointer hears that the drag entered, was updated or exited. drop asks that view to
 * take the items, then sends the left-mouse-up. The current destination is held weakly, so a view
 * that is gone mid-drag counts as no destination.
 */
#include "platform/simulator/FileDrag.hpp"

#include "platform/appkit/Application.hpp"
#include "platform/appkit/DraggingSession.hpp"
#include "platform/appkit/EventMonitors.hpp"
#include "platform/appkit/View.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/dispatch/Clock.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/simulator/Mouse.hpp"

namespace zelvana::platform {

namespace {

Pasteboard& dragPasteboard() {
    return Pasteboard::withName(kPasteboardNameDrag);
}

// A dynamic_cast to a reference throws std::bad_cast when the view is not a DraggingDestination.
DraggingDestination& asDestination(View& view) {
    return dynamic_cast<DraggingDestination&>(view);
}

// Built afresh for each callback, so each one sees the location and pasteboard as they are now.
DraggingInfo infoAt(Point location) {
    return draggingInfoAt(dragPasteboard(), location);
}

}  // namespace

PasteboardItem FileDrag::fileItem(const std::filesystem::path& path) {
    PasteboardItem item;
    item.setString(URL::fileURLString(path), kPasteboardTypeFileURL);
    return item;
}

PasteboardItem FileDrag::textItem(const std::string& text) {
    PasteboardItem item;
    item.setString(text, kPasteboardTypeString);
    return item;
}

FileDrag::FileDrag(std::vector<PasteboardItem> items, ModifierFlags modifiers)
    : modifiers_(modifiers), location_(Mouse::shared().location()) {
    platform::assertMainThread();
    // Clearing first drops an earlier drag's items, so the pasteboard holds only these.
    dragPasteboard().clearContents();
    dragPasteboard().writeObjects(std::move(items));
}

Event FileDrag::event(EventType type) const {
    Event event;
    event.type = type;
    event.modifierFlags = modifiers_;
    event.location = location_;
    event.timestamp = clock().uptime();
    return event;
}

std::shared_ptr<View> FileDrag::destinationAt(Point location) const {
    return draggingDestinationAt(dragPasteboard(), location);
}

void FileDrag::leaveDestination() {
    // Only a destination still alive hears draggingExited. It is forgotten either way, so the next
    // view the drag reaches starts with draggingEntered.
    if (auto left = destination_.lock()) asDestination(*left).draggingExited(nullptr);
    destination_.reset();
}

void FileDrag::moveTo(Point location) {
    platform::assertMainThread();
    location_ = location;
    Mouse::shared().followDrag(location);
    // Global monitors see every move, whatever lies under the pointer, since the drag belongs to
    // another application.
    EventMonitors::dispatchGlobal(event(EventType::leftMouseDragged));
    const auto destination = destinationAt(location);
    const auto info = infoAt(location);
    // Still over the same view, or over none as before (an expired view also locks to null): an
    // update at most, no new entry.
    if (destination == destination_.lock()) {
        if (destination) asDestination(*destination).draggingUpdated(info);
        return;
    }
    leaveDestination();
    if (!destination) return;
    destination_ = destination;
    asDestination(*destination).draggingEntered(info);
}

void FileDrag::setModifiers(ModifierFlags modifiers) {
    platform::assertMainThread();
    modifiers_ = modifiers;
    const Event changed = event(EventType::flagsChanged);
    if (Application::shared().isActive()) {
        EventMonitors::dispatchLocal(changed);
    } else {
        EventMonitors::dispatchGlobal(changed);
    }
}

bool FileDrag::drop() {
    platform::assertMainThread();
    bool dropped = false;
    if (auto destination = destination_.lock()) {
        auto& target = asDestination(*destination);
        const auto info = infoAt(location_);
        // The operation is performed only if prepare accepted it, and concluded only when both
        // succeeded.
        dropped = target.prepareForDragOperation(info) && target.performDragOperation(info);
        if (dropped) target.concludeDragOperation(info);
    }
    // Forgotten even when the drop failed or there was no destination. The release reaches
    // monitors after the destination is done.
    destination_.reset();
    EventMonitors::dispatchGlobal(event(EventType::leftMouseUp));
    return dropped;
}

}  // namespace zelvana::platform
