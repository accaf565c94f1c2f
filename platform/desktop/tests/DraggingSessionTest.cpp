/*
 * Tests a drag session that carries pasteboard items from a source view, sends entered, updated
 * and exited calls to a registered destination under the pointer, and reports the final operation
 * back to the source. The fixture builds one window whose content view is a DropView registered
 * for one type, and gives the dragged item a string of that type; begin() starts a session from
 * the Source. DropView appends each callback's name to a shared Heard list, so tests compare the
 * exact sequence, while Source collects the operation reported at the end of each drag.
 * resetForTesting runs in both constructor and destructor because a second begin fails while a
 * session is current, so a leftover session would block the next test.
 */
#include "platform/appkit/DraggingSession.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/GraphicsContext.hpp"
#include "platform/appkit/View.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/desktop/tests/DesktopFixture.hpp"

namespace zelvana::platform {
namespace {

using Heard = std::vector<std::string>;

// A destination view that records what it hears, with the points in its window.
class DropView : public View, public DraggingDestination {
public:
    // heard is held by reference, so the list must outlive the view; the fixture declares heard
    // before view, so it is built first and destroyed last.
    explicit DropView(Rect frame, Heard& heard) : View(frame), heard_(heard) {}
    // Entered and updated both return answer, so setting answer to none makes this destination
    // refuse and the drop fail.
    DragOperations draggingEntered(const DraggingInfo& info) override {
        note("entered", info);
        return answer;
    }
    DragOperations draggingUpdated(const DraggingInfo& info) override {
        note("updated", info);
        return answer;
    }
    void draggingExited(const DraggingInfo*) override { heard_.push_back("exited"); }
    bool prepareForDragOperation(const DraggingInfo&) override {
        heard_.push_back("prepare");
        return true;
    }
    bool performDragOperation(const DraggingInfo& info) override {
        note("perform", info);
        return true;
    }
    void concludeDragOperation(const DraggingInfo&) override { heard_.push_back("conclude"); }
    void draggingEnded(const DraggingInfo&) override { heard_.push_back("ended"); }

    // The first test expects move to reach the source as the drag's result, although the source
    // offers only generic.
    DragOperations answer = DragOperation::move;
    // Location from the latest entered, updated or perform call, in window coordinates: at(30, 40)
    // arrives as (30, 40).
    Point last;

private:
    void note(const char* what, const DraggingInfo& info) {
        heard_.push_back(what);
        last = info.draggingLocation;
    }
    Heard& heard_;
};

// A source that allows a generic drag and records how the drag ended.
class Source : public View, public DraggingSource {
public:
    // Only drags within the application get generic; any other context gets none.
    DragOperations sourceOperationMask(DraggingSession&, DraggingContext context) override {
        return context == DraggingContext::withinApplication ? DragOperation::generic
                                                             : DragOperation::none;
    }
    void draggingSessionEnded(DraggingSession&, Point, DragOperations operation) override {
        ended.push_back(operation);
    }
    std::vector<DragOperations> ended;
};

class DraggingSessionTest : public DesktopFixture {
protected:
    DraggingSessionTest() {
        DraggingSession::resetForTesting();
        window.setContentView(view);
        view->registerForDraggedTypes({"com.example.cell"});
        window.orderFront(nullptr);
        item.item.setString("move", "com.example.cell");
    }
    ~DraggingSessionTest() override { DraggingSession::resetForTesting(); }

    // The default point lies outside the window's 100 to 300 span, so no destination hears
    // anything until the first move.
    DraggingSession* begin(Point at = {5, 5}) {
        Event event;
        event.location = at;
        return source->beginDraggingSession({item}, event, source);
    }
    // From the top-left corner of the window's content on the desktop (y down).
    Point at(double x, double y) {
        // The window's frame starts at x 100, so at(10, 20) has x 110; y depends on where the
        // content lies, hence the conversion through boundsFromFrame.
        const Rect bounds = desktop.boundsFromFrame(window.contentRectForFrameRect(window.frame()));
        return {bounds.minX() + x, bounds.minY() + y};
    }

    Heard heard;
    Window window{Rect::make(100, 100, 200, 200)};
    std::shared_ptr<DropView> view = std::make_shared<DropView>(Rect::make(0, 0, 200, 200), heard);
    std::shared_ptr<Source> source = std::make_shared<Source>();
    DraggingItem item;
};

TEST_F(DraggingSessionTest, FollowsThePointerInAndOutAndDropsOnTheViewUnderIt) {
    DraggingSession* session = begin();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(begin(), nullptr) << "one drag at a time";
    EXPECT_TRUE(session->draggingPasteboard().hasAnyType({"com.example.cell"}));

    session->moveTo(at(10, 20));
    session->moveTo(at(30, 40));
    EXPECT_EQ(view->last, (Point{30, 40}));
    session->moveTo({5000, 5000});  // off every window
    // Coming back over the view after leaving it sends entered and an update again.
    session->moveTo(at(50, 60));
    EXPECT_TRUE(session->drop());
    EXPECT_EQ(heard, (Heard{"entered", "updated", "updated", "exited", "entered", "updated",
                            "prepare", "perform", "conclude", "ended"}))
        << "each entry is followed by an update at once";
    // The source learns the destination's answer, move, not its own generic mask.
    EXPECT_EQ(source->ended, (std::vector<DragOperations>{DragOperation::move}));
    // After a drop no session is current, so the next begin can succeed.
    EXPECT_EQ(DraggingSession::current(), nullptr);
}

TEST_F(DraggingSessionTest, CancelledRefusedOrOutsideDropsEndWithNoOperation) {
    begin()->moveTo(at(10, 10));
    DraggingSession::current()->cancel();  // Escape
    // A cancel still sends exited, then ended, to the destination under the pointer.
    EXPECT_EQ(heard, (Heard{"entered", "updated", "exited", "ended"}));

    heard.clear();
    begin()->moveTo(at(10, 10));
    DraggingSession::current()->moveTo({5000, 5000});
    // Dropping over no window returns false; the view last entered gets exited and ended.
    EXPECT_FALSE(DraggingSession::current()->drop());
    EXPECT_EQ(heard, (Heard{"entered", "updated", "exited", "ended"}))
        << "the last one entered hears the end";

    heard.clear();
    view->answer = DragOperation::none;
    begin()->moveTo(at(10, 10));
    EXPECT_FALSE(DraggingSession::current()->drop());
    EXPECT_EQ(heard, (Heard{"entered", "updated", "exited", "ended"}));
    // ended accumulates over all three drags, each reported as an empty operation set.
    EXPECT_EQ(source->ended, (std::vector<DragOperations>(3, DragOperations{})));
}

TEST_F(DraggingSessionTest, ADragBegunOverADestinationIsOverItFromTheStart) {
    begin(at(10, 20));
    EXPECT_EQ(heard, (Heard{"entered", "updated"}));
    EXPECT_EQ(view->last, (Point{10, 20}));
    EXPECT_TRUE(DraggingSession::current()->drop()) << "a release without a move drops there";
}

TEST_F(DraggingSessionTest, ViewsWithoutTheDraggedTypeHearNothing) {
    // Registering again replaces the earlier type, so the view no longer accepts the cell and
    // hears nothing.
    view->registerForDraggedTypes({"public.image"});
    begin()->moveTo(at(10, 10));
    EXPECT_FALSE(DraggingSession::current()->drop());
    EXPECT_TRUE(heard.empty());
    // An empty item list starts no session.
    EXPECT_EQ(source->beginDraggingSession({}, Event{}, source), nullptr) << "nothing to drag";
}

TEST_F(DraggingSessionTest, TheImageFollowsThePointerFromTheItemsFrameAndShowsWhatLiesBeneath) {
    source->setFrame(Rect::make(20, 30, 40, 10));
    view->addSubview(source);
    // draggingFrame is in the source's own coordinates, (0, 0, 40, 10).
    item.draggingFrame = source->bounds();
    item.image = Image(Size{40, 10}, 40, 10);
    GraphicsContext(*item.image).fillRect(source->bounds());  // black
    // The press lands 5 across and 5 down inside the source's frame at (20, 30), and that offset
    // is kept: after moving to at(125, 85) the image's corner sits at at(120, 80).
    begin(at(25, 35))->moveTo(at(125, 85));
    const Point corner = at(120, 80);
    ASSERT_EQ(DraggingSession::current()->draggingImages().size(), 1u);
    EXPECT_EQ(DraggingSession::current()->draggingImages()[0].frame, (Rect{corner, {40, 10}}));

    Image screen(Size{200, 200}, 200, 200);
    {
        GraphicsContext context(screen);
        context.setFillColor(Color::white());
        context.fillRect(Rect::make(0, 0, 200, 200));
        // The screen image stands for the desktop from corner minus 100, so the drag image lands
        // at x 100 to 140 in it.
        DraggingSession::current()->drawImages(context, {corner.x - 100, corner.y - 100});
    }
    EXPECT_NEAR(screen.pixelAt(120, 105).red, 64, 2) << "a quarter of the white beneath";
    // Column 99 is just left of the image's edge at 100, so it stays white.
    EXPECT_EQ(screen.pixelAt(99, 105).red, 255);
}

}  // namespace
}  // namespace zelvana::platform
