/*
 * Implements one grid cell as a stack view. configure reads the element into a Content record,
 * builds the picture, the background or translucent layer and the title button, and sizes and
 * orients the stack. On a reload, showsAsConfigured compares that record against a unit so the
 * host can keep the cell and call reuseFor rather than rebuild it. layout skips any size it has
 * already placed. Mouse handlers share dragOrigin_ and startedDrag_ to tell a click, which
 * selects, from a drag, which goes through the host's draggedCell and a dragging session. The
 * drop-target methods, the title button's rename popover and drawRect all read isReceivingDrag_,
 * the tint and the element's state.
 */
#include "GridPanel/GridUnitStackView.hpp"

#include <algorithm>
#include <cmath>

#include "GridPanel/BoundedImageView.hpp"
#include "GridPanel/DarkAppearance.hpp"
#include "GridPanel/ImageFitting.hpp"
#include "GridPanel/TranslucentView.hpp"
#include "GridPanel/ViewHelpers.hpp"
#include "platform/appkit/Appearance.hpp"
#include "platform/appkit/GraphicsContext.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/dispatch/Queue.hpp"

namespace zelvana::gridpanel {

using platform::Color;
using platform::Image;
using platform::Rect;
using platform::Size;

// The function-local static is built once, on first use, and every caller gets a reference to that
// same string.
const std::string& gridActionType() {
    static const std::string type = "com.quorrim.GridPanel.GridAction";
    return type;
}

namespace {

// These constants place the title button in the cell's bottom-right corner. In a 200×200 cell, the
// top edge of its frame sits at 200 − 6 − 16 = 178.
constexpr double kTitleHeight = 16;
constexpr double kTitleMinWidth = 22;
constexpr double kTitleInset = 6;
// This is the width the picture leaves free: a 200-wide cell lets its picture be at most 180 wide.
constexpr double kImageMargin = 20;

// An element's preferred size (the default for none or one no cell can
// have), at the scale the cells are drawn.
Size cellSize(const std::optional<Size>& size, double scale) {
    // Negative, NaN or infinite sides fall back to the 200×200 default. For example, {-1, 50}
    // gives 200×200 at scale 1, while {100, 50} at scale 0.5 gives 50×25.
    const bool usable = size && std::isfinite(size->width) && std::isfinite(size->height) &&
                        size->width >= 0 && size->height >= 0;
    const Size natural =
        usable ? *size : Size{GridUnitStackView::defaultSide, GridUnitStackView::defaultSide};
    return {natural.width * scale, natural.height * scale};
}

// The appearance is read on each call, so outline colours follow an appearance change at the next
// draw.
bool isDark() {
    return isDarkAppearance(platform::Appearance::current());
}

}  // namespace

// The pencil symbol is made once per cell and reused whenever the title is empty.
GridUnitStackView::GridUnitStackView() : emptyEditImage_(Image::systemSymbol("pencil", "Edit")) {
    platform::assertMainThread();
}

// The host is read on each call, so a change in the host's scale takes effect at the next
// configure or check.
double GridUnitStackView::scale() const {
    const GridCellHost* host = host_.get();
    return host ? host->cellScale() : 1;
}

GridUnitStackView::~GridUnitStackView() = default;

void GridUnitStackView::clearContent() {
    // Each view is held by a copy of its pointer before it is removed, and both calls are made so
    // it leaves the stack's arrangement as well as its superview.
    while (!arrangedSubviews().empty()) {
        const auto view = arrangedSubviews().front();
        removeArrangedSubview(view.get());
        view->removeFromSuperview();
    }
    // These three were added as plain subviews, not arranged ones, so the loop above does not
    // reach them.
    for (platform::View* view : std::initializer_list<platform::View*>{
             titleButton_.get(), backgroundImageView_.get(), translucentView_.get()}) {
        if (view) view->removeFromSuperview();
    }
    imageView_.reset();
    backgroundImageView_.reset();
    translucentView_.reset();
    titleButton_.reset();
}

namespace {

// Images are compared by their content id, so two image objects with the same content count as
// alike.
std::optional<std::uint64_t> contentIdOf(const std::optional<Image>& image) {
    return image ? std::optional(image->contentId()) : std::nullopt;
}

}  // namespace

GridUnitStackView::Content GridUnitStackView::contentOf(const CellUnit& unit, bool showTitles,
                                                        double scale) {
    // configured = true is what separates a built record from the default Content that configure
    // starts with.
    const GridElement& element = *unit.element();
    // Fill cells show nothing of their element: any two of one size are alike.
    return Content{.configured = true,
                   .showTitles = showTitles,
                   .type = unit.type(),
                   .element = unit.type() == GridUnitType::fill ? nullptr : &element,
                   .size = cellSize(element.size(), scale),
                   .revision = element.appearanceRevision(),
                   .image = contentIdOf(element.image()),
                   .backgroundImage = contentIdOf(element.backgroundImage()),
                   .title = element.title(),
                   .color = element.color(),
                   .borderColor = element.borderColor()};
}

// Compared in place: thousands of cells are checked on every reload.
bool GridUnitStackView::showsAsConfigured(const CellUnit& unit, bool showTitles) const {
    platform::assertMainThread();
    // A cell that was never configured, or was configured with no unit, matches nothing.
    if (!content_.configured) return false;
    const Content& shown = content_;
    const GridElement& element = *unit.element();
    // For fill cells the element pointer is not compared, so any fill unit matches any fill cell.
    const bool sameElement =
        unit.type() == GridUnitType::fill ? shown.element == nullptr : shown.element == &element;
    if (!sameElement || shown.type != unit.type() || shown.showTitles != showTitles ||
        shown.size != cellSize(element.size(), scale()) || !looksAsShown(shown, element)) {
        return false;
    }
    // The title shown is the element's: its button is hidden unless hovered or renamed.
    const auto untitled = [&] { return !shown.title || shown.title->empty(); };
    // A drag, a drop, an open rename popover or a tint each force a rebuild. So does an empty
    // title whose button was left visible by hovering.
    return !dragOrigin_ && !startedDrag_ && !isReceivingDrag_ && !dialogPopover_ && !tint &&
           (!titleButton_ || titleButton_->isHidden() == untitled());
}

bool GridUnitStackView::looksAsShown(const Content& shown, const GridElement& element) {
    const auto revision = element.appearanceRevision();
    // A matching revision ends the check. A missing revision always falls through to comparing the
    // fields: for example, shown 7 against element 7 returns true, but nullopt against nullopt
    // compares everything.
    if (revision && revision == shown.revision) return true;
    return shown.title == element.title() && shown.color == element.color() &&
           shown.borderColor == element.borderColor() &&
           shown.image == contentIdOf(element.image()) &&
           shown.backgroundImage == contentIdOf(element.backgroundImage());
}

void GridUnitStackView::reuseFor(CellUnitRef unit, GridLoc place) {
    platform::assertMainThread();
    // Found alike by comparing: the next check may take the count's word.
    if (content_.configured && unit->type() != GridUnitType::fill)
        content_.revision = unit->element()->appearanceRevision();
    // The views are kept as built; only the unit, the place and the drag image change.
    unit_ = std::move(unit);
    loc = place;
    // A drag image shows the outline of its moment: taken afresh when needed.
    snapshotCache_.reset();
    setNeedsDisplay(true);
}

void GridUnitStackView::configure(CellUnitRef unit, bool showTitles,
                                  platform::WeakRef<GridCellHost> host) {
    platform::assertMainThread();
    // The host must be set before scale() is read in contentOf below.
    host_ = std::move(host);
    clearContent();
    unit_ = std::move(unit);
    showTitles_ = showTitles;
    // The record is cleared first, so a null unit leaves the cell unconfigured and no later check
    // will match it.
    content_ = {};
    setHuggingPriority(1000, Orientation::horizontal);
    if (!unit_) return;
    content_ = contentOf(*unit_, showTitles_, scale());
    const GridElement& element = *unit_->element();
    // The size the content was read with: asking the element again costs a screen lookup.
    if (const auto size = content_.size; size != size_) {
        size_ = size;
        invalidateIntrinsicContentSize();
    }
    setFrameSize(size_);
    setDistribution(Distribution::equalCentering);
    // A square cell counts as tall: a 200×200 cell stacks vertically, centred on x.
    const bool wide = size_.height < size_.width;
    setOrientation(wide ? Orientation::horizontal : Orientation::vertical);
    setAlignment(wide ? Alignment::centerY : Alignment::centerX);
    // The picture is added before the background, because the translucent view is inserted below
    // imageView_.
    if (element.image()) addImageView(*element.image());
    addBackground();
    if (showTitles_) addTitleButton();
    // The wash starts at alpha 0.2; drawRect re-applies it at 0.3 whenever an outline is drawn.
    if (element.color()) setWash(element.color(), 0.2);
    trackingArea_ =
        addTrackingArea(Rect{{}, size_}, platform::TrackingOption::mouseEnteredAndExited |
                                             platform::TrackingOption::activeInKeyWindow);
    // In a window, the picture joining the stack laid the cell out already,
    // before the title button and the background were there.
    laidOutSize_.reset();
    // The reset guarantees that this layout runs in full rather than being skipped by the size
    // check.
    layout();
}

void GridUnitStackView::addImageView(const Image& image) {
    // A shrunk cell shrinks its picture alike, so the icons keep their share of it.
    const double shrink = scale();
    // For a 200×200 cell, a 300×100 image and scale 1, room is min(180, 300) × min(200, 100) =
    // 180×100, and the image is fitted to a longest side of 180.
    const Size room{
        std::min(std::max(0.0, size_.width - kImageMargin), image.size().width * shrink),
        std::min(size_.height, image.size().height * shrink)};
    // Kept no larger than the cell can show.
    imageView_ = std::make_shared<BoundedImageView>(
        fittedImage(image, std::max(room.width, room.height)), room);
    // The image view's dragged types are unregistered so drags are left to the cell's own handlers
    // rather than the image view.
    imageView_->unregisterDraggedTypes();
    imageView_->setEnabled(true);
    addArrangedSubview(imageView_);
}

void GridUnitStackView::addBackground() {
    const GridElement& element = *unit_->element();
    // The background image is fitted to the cell's width and added as a plain subview; layout
    // stretches it to the whole cell.
    if (element.backgroundImage()) {
        backgroundImageView_ = std::make_shared<platform::ImageView>(
            fittedImage(*element.backgroundImage(), size_.width));
        backgroundImageView_->unregisterDraggedTypes();
        backgroundImageView_->setEnabled(true);
        addSubview(backgroundImageView_);
    } else if (outlineColor()) {
        translucentView_ = std::make_shared<TranslucentView>(Rect{{}, size_});
        addSubviewBelow(translucentView_, imageView_.get());
    }
}

void GridUnitStackView::addTitleButton() {
    const std::string title = unit_->element()->title().value_or("");
    titleButton_ = std::make_shared<platform::Button>(title, "rename:");
    // The callback holds only a weak reference, so a button outliving its cell does nothing when
    // pressed.
    titleButton_->setCallback([weak = weak_.ref()](platform::Button& sender) {
        if (GridUnitStackView* cell = weak.get()) cell->openRenameDialog(sender);
    });
    titleButton_->setBezelStyle(platform::Button::BezelStyle::inline_);
    titleButton_->setControlSize(platform::Button::ControlSize::mini);
    titleButton_->setRefusesFirstResponder(true);
    // An empty title shows the pencil instead, and the button stays hidden until hovered.
    if (title.empty()) titleButton_->setImage(emptyEditImage_);
    // label_ is kept as the text for the label popover shown while a drag is over the cell.
    label_ = title;
    addSubview(titleButton_);
    titleButton_->setHidden(title.empty());
}

void GridUnitStackView::placeTitleButton() {
    if (!titleButton_) return;
    // At least 22 wide, within the cell, 6 inside its bottom-right corner.
    const double room = std::max(0.0, size_.width - 2 * kTitleInset);
    const double width =
        std::min(std::max(titleButton_->fittingSize().width, kTitleMinWidth), room);
    titleButton_->setFrame(
        Rect{{size_.width - kTitleInset - width, size_.height - kTitleInset - kTitleHeight},
             {width, kTitleHeight}});
}

void GridUnitStackView::layout() {
    platform::assertMainThread();
    // Every layout of the panel reaches thousands of cells: one placed for
    // this size already stays as it is.
    if (laidOutSize_ == bounds().size) return;
    laidOutSize_ = bounds().size;
    StackView::layout();
    for (platform::View* view : std::initializer_list<platform::View*>{backgroundImageView_.get(),
                                                                       translucentView_.get()}) {
        // Views that are not arranged get no frame from the stack, so they are sized here to cover
        // the whole cell.
        if (view) view->setFrame(Rect{{}, size_});
    }
    placeTitleButton();
}

bool GridUnitStackView::hasTitle() const {
    // Callers must have a unit_; mouseExited checks for one before calling this.
    const auto& title = unit_->element()->title();
    return title && !title->empty();
}

void GridUnitStackView::setWash(const std::optional<Color>& color, double alpha) {
    setWantsLayer(true);
    // Passing no colour clears the layer's background colour instead of washing it.
    layer()->backgroundColor = color ? std::optional<Color>(color->withAlpha(alpha)) : std::nullopt;
}

double GridUnitStackView::outlineWidth() const {
    if (!unit_) return 2;
    const GridElement& element = *unit_->element();
    // Current wins over new selection: an element that is both gets width 5.
    return element.isCurrent() ? 5 : element.isNewSelection() ? 3 : 2;
}

std::optional<Color> GridUnitStackView::outlineColor() const {
    if (!unit_) return std::nullopt;
    const GridElement& element = *unit_->element();
    // Non-basic units use only the element's border colour. Having none means no outline is drawn
    // and no translucent layer is built.
    if (unit_->type() != GridUnitType::basic) return element.borderColor();
    // For colour, new selection wins over current, the reverse of the order outlineWidth uses for
    // width.
    if (element.isNewSelection()) return Color::controlAccentColor().withAlpha(0.9);
    if (element.isCurrent()) return isDark() ? Color::lightGrayColor() : Color::white();
    if (isReceivingDrag_) return Color::selectedControlColor();
    return isDark() ? Color::controlColor() : Color::lightGrayColor();
}

void GridUnitStackView::drawRect(platform::GraphicsContext& context, Rect dirtyRect) {
    platform::assertMainThread();
    StackView::drawRect(context, dirtyRect);
    const auto color = outlineColor();
    if (!color) return;
    context.setStrokeColor(*color);
    context.stroke(platform::BezierPath::rect(bounds()), outlineWidth());
    // This line is reached only when outlineColor found a unit, so unit_ is non-null here.
    setWash(unit_->element()->color(), 0.3);
}

void GridUnitStackView::refreshSnapshot() {
    platform::assertMainThread();
    if (!unit_ || unit_->type() == GridUnitType::fill) return;
    // The snapshot is deferred to a later turn of the main queue so it catches the changes of the
    // current pass, such as a new title. A cell freed before then is skipped.
    platform::mainQueue().async([weak = weak_.ref()] {
        if (GridUnitStackView* cell = weak.get()) cell->snapshotCache_ = snapshot(*cell);
    });
}

void GridUnitStackView::mouseEntered(const platform::Event& /*event*/) {
    platform::assertMainThread();
    GridCellHost* host = host_.get();
    if (!unit_ || !host || unit_->type() == GridUnitType::fill) return;
    // Hovering reveals the pencil button on an untitled cell, and mouseExited hides it again.
    if (!hasTitle() && titleButton_) titleButton_->setHidden(false);
    host->pointerMoved(CellUnitAndLoc{unit_, loc});
    refreshSnapshot();
}

void GridUnitStackView::mouseExited(const platform::Event& /*event*/) {
    platform::assertMainThread();
    GridCellHost* host = host_.get();
    if (!unit_ || !host) return;
    if (!hasTitle() && titleButton_) titleButton_->setHidden(true);
    // The pointer leaving a cell means no pick, even of a cell the keys moved to.
    host->pointerMoved(std::nullopt);
}

// The drag's threshold is measured from the press: a person's first move
// may already take the cell beyond it.
void GridUnitStackView::mouseDown(const platform::Event& event) {
    platform::assertMainThread();
    // Without a window no origin is kept; mouseDragged then records the origin from its first
    // event instead.
    if (platform::Window* window = this->window())
        dragOrigin_ = window->convertPointToScreen(event.locationInWindow);
}

void GridUnitStackView::mouseDragged(const platform::Event& event) {
    platform::assertMainThread();
    GridCellHost* host = host_.get();
    // Only a basic cell starts a drag, and only while the host is alive and no other cell is being
    // dragged.
    if (!host || host->draggedCell() || !unit_ || unit_->type() != GridUnitType::basic) return;
    platform::Window* window = this->window();
    if (!window) return;
    const platform::Point location = window->convertPointToScreen(event.locationInWindow);
    if (!dragOrigin_) {
        dragOrigin_ = location;
        return;
    }
    const float dx = static_cast<float>(location.x - dragOrigin_->x);
    const float dy = static_cast<float>(location.y - dragOrigin_->y);
    // With the origin at (100,100), a move to (106,108) measures exactly 10 and does not start a
    // drag, while (106,109) measures about 10.8 and does. The negated test also keeps a NaN
    // distance from starting one.
    if (!(std::sqrt(dx * dx + dy * dy) > static_cast<float>(dragThreshold))) return;
    host->setDraggedCell(CellUnitAndLoc{unit_, loc});
    // startedDrag_ tells mouseUp that this gesture was a drag, so it must not select.
    startedDrag_ = true;
    if (!snapshotCache_) snapshotCache_ = snapshot(*this);
    platform::PasteboardItem item;
    item.setString("move", gridActionType());
    auto self = std::dynamic_pointer_cast<GridUnitStackView>(sharedView());
    // If no session could begin, the host's dragged cell and the flag are undone so later clicks
    // select again.
    if (!self || !beginDraggingSession({{item, bounds(), snapshotCache_}}, event, self)) {
        if (GridCellHost* stillThere = host_.get()) stillThere->setDraggedCell(std::nullopt);
        startedDrag_ = false;
    }
}

platform::DragOperations GridUnitStackView::sourceOperationMask(
    platform::DraggingSession& /*session*/, platform::DraggingContext context) {
    platform::assertMainThread();
    // A drag of a cell can be dropped only within the application, never into other applications.
    return context == platform::DraggingContext::withinApplication
               ? platform::DragOperation::generic
               : platform::DragOperation::none;
}

void GridUnitStackView::draggingSessionEnded(platform::DraggingSession& /*session*/,
                                             platform::Point /*screenPoint*/,
                                             platform::DragOperations /*operation*/) {
    platform::assertMainThread();
    // The session took the button's release: this gesture is over.
    if (GridCellHost* host = host_.get()) host->setDraggedCell(std::nullopt);
    dragOrigin_.reset();
    startedDrag_ = false;
}

void GridUnitStackView::mouseUp(const platform::Event& /*event*/) {
    platform::assertMainThread();
    // Held: selecting may rebuild the grid and drop this cell.
    const auto self = sharedView();
    dragOrigin_.reset();
    GridCellHost* host = host_.get();
    if (std::exchange(startedDrag_, false)) {
        // No drop took the drag: it ends here, and later clicks select again.
        if (host) host->setDraggedCell(std::nullopt);
        return;
    }
    // No element is selected while any cell is being dragged.
    if (!(host && host->draggedCell()) && unit_) unit_->element()->select();
}

void GridUnitStackView::openRenameDialog(platform::View& anchor) {
    platform::assertMainThread();
    GridCellHost* host = host_.get();
    if (!unit_ || !host) return;
    const GridElement& element = *unit_->element();
    // The unit is captured by value, so the edit still reaches its element even if this cell is
    // reused for another unit meanwhile.
    auto callback = [hostRef = host_, unit = unit_,
                     cellRef = weak_.ref()](const std::optional<DialogInput>& input) {
        // The host ends the rename: this cell may have been replaced.
        GridCellHost* host = hostRef.get();
        if (host) host->renameWillEnd();
        if (input) {
            // The title changes only when the dialog returned text, but the colour is always set,
            // so an empty colour clears it.
            if (input->text) unit->element()->setTitle(input->text);
            unit->element()->setColor(input->color);
            if (GridUnitStackView* cell = cellRef.get()) cell->showRenamed(*input);
        }
        if (host) {
            host->renameDidEnd(input ? GridCellHost::RenameEnd::confirmed
                                     : GridCellHost::RenameEnd::cancelled);
        }
    };
    dialogPopover_ =
        DialogPopover::make(std::nullopt, DialogInput{element.title(), element.color()}, "OK",
                            "Cancel", std::move(callback));
    // The host is told before the popover shows; the callback pairs this with renameWillEnd and
    // renameDidEnd.
    host->renameWillBegin();
    dialogPopover_->show(std::nullopt, std::nullopt, std::nullopt, nullptr, anchor,
                         platform::RectEdge::maxX);
}

void GridUnitStackView::showRenamed(const DialogInput& input) {
    if (input.text && titleButton_) {
        // An emptied title leaves the button's visibility as it is, and only its pencil image
        // returns.
        if (!input.text->empty()) titleButton_->setHidden(false);
        titleButton_->setImage(input.text->empty() ? emptyEditImage_ : std::nullopt);
        titleButton_->setTitle(*input.text);
        // The button is placed again because its fitting width follows the new title.
        placeTitleButton();
    }
    setWash(input.color, 0.2);
    refreshSnapshot();
}

tools::LabelPopover& GridUnitStackView::labelPopover() {
    // The popover is made once, on first use, with label_ as it is at that moment.
    if (!labelPopover_) labelPopover_ = std::make_unique<tools::LabelPopover>(label_);
    return *labelPopover_;
}

void GridUnitStackView::setIsReceivingDrag(bool receiving) {
    platform::assertMainThread();
    if (receiving == isReceivingDrag_) return;
    isReceivingDrag_ = receiving;
    // Without a tint the cell redraws so outlineColor can show the drop colour. With a tint, only
    // the picture is swapped to its tinted form and no redraw is asked for.
    if (!tint) {
        setNeedsDisplay(true);
    } else if (imageView_) {
        imageView_->setImage(receiving && initialImage ? std::optional(tinted(*initialImage, *tint))
                                                       : initialImage);
    }
}

platform::DragOperations GridUnitStackView::draggingEntered() {
    platform::assertMainThread();
    setIsReceivingDrag(true);
    // The image view is disabled for the whole time a drag is over the cell, and draggingExited
    // enables it again.
    if (imageView_) imageView_->setEnabled(false);
    if (showTitles_) labelPopover().show(*this);
    if (titleView_) titleView_->setTextColor(Color::labelColor());
    return platform::DragOperation::copy;
}

void GridUnitStackView::draggingExited() {
    platform::assertMainThread();
    setIsReceivingDrag(false);
    if (imageView_) imageView_->setEnabled(true);
    // Shown on entering, closed on leaving.
    if (labelPopover_) labelPopover_->close();
    if (titleView_) titleView_->setTextColor(Color::secondaryLabelColor());
}

bool GridUnitStackView::performDragOperation() {
    platform::assertMainThread();
    // Only a cell still marked as receiving undoes its highlight; the drop is always accepted.
    if (std::exchange(isReceivingDrag_, false)) {
        if (tint && imageView_) {
            imageView_->setImage(initialImage);
        } else {
            setNeedsDisplay(true);
        }
    }
    return true;
}

}  // namespace zelvana::gridpanel
