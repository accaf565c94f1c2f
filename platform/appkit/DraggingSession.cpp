/*
 * Runs a drag within the application, with at most one DraggingSession at a time, owned by a
 * function-local static. begin creates the session, writes its items to the drag pasteboard and
 * moves it to the start point. Each move finds the innermost view under the pointer that takes the
 * pasteboard's types, sends exit, entry and update calls as that view changes, and records what
 * the destination accepts. drop and cancel call end, which first gives up ownership and then tells
 * the last destination entered and the source that the drag is over. View::beginDraggingSession
 * turns item frames into flipped screen coordinates before starting.
 */
#include "platform/appkit/DraggingSession.hpp"

#include <algorithm>

#include "platform/appkit/GraphicsContext.hpp"
#include "platform/appkit/Screen.hpp"
#include "platform/appkit/View.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/appkit/WindowServer.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/system/UnifiedLog.hpp"

namespace zelvana::platform {

namespace {

// Owns the current session; end moves it into a local, so the session object is deleted as end
// returns.
std::unique_ptr<DraggingSession>& currentSession() {
    static std::unique_ptr<DraggingSession> session;
    return session;
}

// A view takes the drag only if it registered some types, is a DraggingDestination, and the
// pasteboard holds one of those types.
bool takes(const Pasteboard& pasteboard, const View& view) {
    const auto& types = view.registeredDraggedTypes();
    return !types.empty() && dynamic_cast<const DraggingDestination*>(&view) &&
           pasteboard.hasAnyType(types);
}

Pasteboard& dragPasteboard() {
    return Pasteboard::withName(kPasteboardNameDrag);
}

// See-through enough to show the landing place beneath.
constexpr double kImageAlpha = 0.75;

}  // namespace

std::shared_ptr<View> draggingDestinationAt(const Pasteboard& pasteboard, Point location) {
    const WindowServer* server = WindowServer::current();
    const auto hit = server ? server->windowAt(location) : std::nullopt;
    if (!hit || !hit->window || !hit->window->contentView()) return nullptr;
    // Walks from the deepest view under the point up through its superviews, so the innermost view
    // that takes the drag wins.
    for (View* view = hit->window->contentView()->hitTest(hit->locationInWindow); view;
         view = view->superview()) {
        if (takes(pasteboard, *view)) return view->sharedView();
    }
    return nullptr;
}

DraggingInfo draggingInfoAt(const Pasteboard& pasteboard, Point location) {
    DraggingInfo info(pasteboard, Screen::flipped(location));
    const WindowServer* server = WindowServer::current();
    if (const auto hit = server ? server->windowAt(location) : std::nullopt) {
        // Only when a window lies under the point does draggingLocation become a point in that
        // window's coordinates.
        info.draggingLocation = hit->locationInWindow;
    }
    return info;
}

DraggingSession* DraggingSession::current() {
    return currentSession().get();
}

DraggingSession::DraggingSession(std::vector<DraggingItem> items, std::vector<Rect> frames,
                                 std::shared_ptr<DraggingSource> source, Point location)
    : items_(std::move(items)),
      startFrames_(std::move(frames)),
      source_(std::move(source)),
      startLocation_(location),
      location_(location) {
    std::vector<PasteboardItem> written;
    for (const auto& item : items_) written.push_back(item.item);
    // The drag pasteboard is shared by name, so it is cleared before this drag's items are
    // written.
    dragPasteboard().clearContents();
    dragPasteboard().writeObjects(std::move(written));
}

const Pasteboard& DraggingSession::draggingPasteboard() const {
    return dragPasteboard();
}

std::vector<DraggingImage> DraggingSession::draggingImages() const {
    std::vector<DraggingImage> images;
    // Images move by the pointer's travel since the start: started at (10, 10) and now at (25, 4),
    // each frame shifts by (15, -6).
    const double dx = location_.x - startLocation_.x;
    const double dy = location_.y - startLocation_.y;
    // Items past the shorter of the two lists, and items without an image, are left out.
    for (std::size_t i = 0; i < items_.size() && i < startFrames_.size(); ++i) {
        if (items_[i].image) images.push_back({*items_[i].image, startFrames_[i].offsetBy(dx, dy)});
    }
    return images;
}

void DraggingSession::drawImages(GraphicsContext& context, Point origin) const {
    assertMainThread();
    for (const auto& [image, frame] : draggingImages()) {
        // Frames are shifted into coordinates whose origin is `origin`, and each whole image is
        // drawn at kImageAlpha.
        context.drawImage(image, frame.offsetBy(-origin.x, -origin.y), Rect{{}, image.size()},
                          CompositingOperation::sourceOver, kImageAlpha);
    }
}

DraggingSession* DraggingSession::begin(std::vector<DraggingItem> items, std::vector<Rect> frames,
                                        std::shared_ptr<DraggingSource> source, Point location) {
    assertMainThread();
    // Only one drag at a time: a second begin returns null and leaves the first one running.
    if (currentSession()) {
        UnifiedLog::write(LogType::Error, "Refused to begin a drag while another is under way");
        return nullptr;
    }
    if (items.empty() || !source) {
        UnifiedLog::write(LogType::Error, "Refused to begin a drag without items or source");
        return nullptr;
    }
    // Stored before the source is told, so current() finds the session inside
    // draggingSessionWillBegin.
    currentSession().reset(
        new DraggingSession(std::move(items), std::move(frames), std::move(source), location));
    DraggingSession* session = currentSession().get();
    session->source_->draggingSessionWillBegin(*session, location);
    // The image is over whatever lies under the pointer from the start.
    session->moveTo(location);
    // Returns current() rather than session, so a drag ended by a callback during the first move
    // gives whatever session is current then.
    return current();
}

DraggingInfo DraggingSession::infoAt(Point location) const {
    DraggingInfo info = draggingInfoAt(dragPasteboard(), location);
    // Every destination here is one of ours.
    info.sourceOperationMask = source_->sourceOperationMask(const_cast<DraggingSession&>(*this),
                                                            DraggingContext::withinApplication);
    return info;
}

void DraggingSession::leave(const DraggingInfo& info) {
    // destination_ is cleared before draggingExited runs; accepted_ is reset even when nothing had
    // been entered.
    if (auto old = destination_.lock()) {
        destination_.reset();
        dynamic_cast<DraggingDestination&>(*old).draggingExited(&info);
    }
    accepted_ = {};
}

void DraggingSession::moveTo(Point location) {
    assertMainThread();
    location_ = location;
    const auto source = source_;  // held: a callback may end the session
    const DraggingInfo info = infoAt(location);
    const auto found = draggingDestinationAt(dragPasteboard(), location);
    const auto old = destination_.lock();
    // A different view under the pointer gets the old one exited and then the new one entered; the
    // same view only gets an update.
    if (found != old) {
        leave(info);
        if (found) {
            destination_ = found;
            // lastEntered_ survives leave, so end can still tell a view that was already exited
            // that the drag has ended.
            lastEntered_ = found;
            auto& destination = dynamic_cast<DraggingDestination&>(*found);
            accepted_ = destination.draggingEntered(info);
            // The system updates a destination from its entry on, also while
            // the pointer rests: the first update follows at once.
            if (destination_.lock() == found) accepted_ = destination.draggingUpdated(info);
        }
    } else if (found) {
        accepted_ = dynamic_cast<DraggingDestination&>(*found).draggingUpdated(info);
    }
    source->draggingSessionMoved(*this, location);
}

bool DraggingSession::drop() {
    assertMainThread();
    const auto source = source_;
    const DraggingInfo info = infoAt(location_);
    const auto target = destination_.lock();
    bool performed = false;
    // A drop needs a destination that accepted some operation. prepare must succeed before perform
    // runs, and conclude follows only a successful perform.
    if (target && !accepted_.isEmpty()) {
        auto& destination = dynamic_cast<DraggingDestination&>(*target);
        performed =
            destination.prepareForDragOperation(info) && destination.performDragOperation(info);
        if (performed) destination.concludeDragOperation(info);
    } else {
        // With no accepting destination, the drop acts as an exit.
        leave(info);
    }
    // The source hears the accepted operations only for a performed drop, and none otherwise.
    end(performed ? accepted_ : DragOperations{});
    return performed;
}

void DraggingSession::cancel() {
    assertMainThread();
    const DraggingInfo info = infoAt(location_);
    // Cancel always exits the current destination and ends with no operation.
    leave(info);
    end({});
}

void DraggingSession::end(DragOperations operation) {
    // Off the books first: the callbacks may start the next drag.
    const std::unique_ptr<DraggingSession> self = std::move(currentSession());
    // `self` keeps this object alive through the callbacks below.
    const DraggingInfo info = infoAt(location_);
    if (auto last = lastEntered_.lock()) {
        dynamic_cast<DraggingDestination&>(*last).draggingEnded(info);
    }
    source_->draggingSessionEnded(*this, location_, operation);
}

void DraggingSession::resetForTesting() {
    // Drops any session without calling its destinations or source.
    currentSession().reset();
}

DraggingSession* View::beginDraggingSession(std::vector<DraggingItem> items, const Event& event,
                                            std::shared_ptr<DraggingSource> source) {
    std::vector<Rect> frames;
    const Window* window = this->window();
    for (const auto& item : items) {
        // Frames go from this view to window coordinates, then to the screen, then flipped;
        // without a window they are kept as given.
        const Rect inWindow = convertRectToView(item.draggingFrame, nullptr);
        frames.push_back(window ? Screen::flipped(window->convertRectToScreen(inWindow))
                                : item.draggingFrame);
    }
    return DraggingSession::begin(std::move(items), std::move(frames), std::move(source),
                                  event.location);
}

}  // namespace zelvana::platform
