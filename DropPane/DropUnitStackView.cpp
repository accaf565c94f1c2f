/*
 * Builds one drop target for the pane: an image and, when titles are shown, a title label, set up
 * from a DropUnit and taking file drags only when the unit has a receive callback. The drag
 * callbacks share one highlight state. draggingEntered turns it on, and draggingExited and
 * performDragOperation both end it through endDrag. setReceivingDrag shows it either as a border
 * drawn by drawRect or, when a tint is set, by swapping in a tinted copy of the unit's image. A
 * drop hands the dragged items' file URLs to the unit, and the configuring and drag methods assert
 * the main thread.
 */
#include "DropPane/DropUnitStackView.hpp"

#include "platform/appkit/BezierPath.hpp"
#include "platform/appkit/Font.hpp"
#include "platform/appkit/GraphicsContext.hpp"
#include "platform/appkit/Pasteboard.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/input/Cursor.hpp"

namespace zelvana::droppane {

using platform::Color;
using platform::DraggingInfo;
using platform::DragOperation;
using platform::DragOperations;
using platform::Rect;

namespace {

// Used as the horizontal hugging priority, so the stack view keeps to its content's width instead
// of stretching.
constexpr float kRequiredPriority = 1000;

std::shared_ptr<platform::Label> titleLabel(const std::string& title) {
    auto label = platform::Label::labelWithString(title);
    label->setFont(platform::Font::named("System", 10).value_or(platform::Font::systemFont(10)));
    label->setTextColor(Color::secondaryLabelColor());
    return label;
}

// The file URLs of the items; items without one, or whose one is no URL, are skipped.
std::vector<std::string> fileURLs(const std::vector<platform::PasteboardItem>& items) {
    std::vector<std::string> urls;
    for (const auto& item : items) {
        const auto data = item.dataForType(platform::kPasteboardTypeFileURL);
        if (!data) continue;
        if (auto url = platform::URL::fromDataRepresentation(*data))
            urls.push_back(std::move(*url));
    }
    return urls;
}

}  // namespace

// Fills the whole image with the colour using source-atop, so only pixels the image already covers
// take the colour and its transparent parts stay clear. Template mode is turned off on the result,
// so the fill colour is drawn as it is rather than as a template.
platform::Image tinted(const platform::Image& image, const Color& color) {
    platform::Image copy = image;
    platform::GraphicsContext context(copy);
    context.setFillColor(color);
    context.setCompositingOperation(platform::CompositingOperation::sourceAtop);
    context.fillRect(Rect{{}, copy.size()});
    copy.setTemplate(false);
    return copy;
}

void DropUnitStackView::configure(DropUnit unit, bool showTitles, std::optional<Color> tint,
                                  platform::Size size, double padding) {
    platform::assertMainThread();
    // Before anything keeps the image, so the tinted one is drawn at that size too.
    unit.image.setSize(size);
    showTitles_ = showTitles;
    tint_ = std::move(tint);
    // Only a tinted unit keeps its untinted image, which setReceivingDrag puts back when the drag
    // ends.
    if (tint_) initialImage_ = unit.image;
    setHuggingPriority(kRequiredPriority, Orientation::horizontal);
    // With padding, the unit is fixed wider than its image: a 40-point image with padding 8 gives
    // a 48-point unit. Without padding, the width follows the content.
    if (padding > 0) constrainWidth(SizeRelation::equal, size.width + padding);

    imageView_ = std::make_shared<platform::ImageView>(unit.image);
    imageView_->setFrameSize(size);
    imageView_->constrainWidth(SizeRelation::equal, size.width);
    imageView_->constrainHeight(SizeRelation::equal, size.height);
    imageView_->unregisterDraggedTypes();
    imageView_->setEnabled(true);
    if (showTitles) {
        addView(imageView_, Gravity::leading);
        titleView_ = titleLabel(unit.title);
        addView(titleView_, Gravity::leading);
    } else {
        addView(imageView_, Gravity::center);
    }
    label_ = unit.title;
    // A view configured again without a receiver unregisters, so it stops taking file drags.
    if (unit.receive) {
        registerForDraggedTypes({platform::kPasteboardTypeFileURL});
    } else {
        unregisterDraggedTypes();
    }
    dropUnit_ = std::move(unit);
}

tools::LabelPopover& DropUnitStackView::labelPopover() {
    platform::assertMainThread();
    // Made on first use with the title of that moment, so a later configure does not change the
    // text of an existing popover.
    if (!labelPopover_) labelPopover_ = std::make_unique<tools::LabelPopover>(label_);
    return *labelPopover_;
}

void DropUnitStackView::setReceivingDrag(bool receiving) {
    platform::assertMainThread();
    if (receiving == receivingDrag_) return;
    receivingDrag_ = receiving;
    // An untinted unit is only marked for redraw, so drawRect adds or removes the border. A tinted
    // unit instead swaps the image view's image between a fresh tinted copy and the kept original.
    if (!tint_) {
        setNeedsDisplay(true);
    } else if (initialImage_ && imageView_) {
        imageView_->setImage(receiving ? tinted(*initialImage_, *tint_) : *initialImage_);
    }
}

bool DropUnitStackView::containsPointer() const {
    const platform::Window* owner = window();
    if (!owner) return false;
    const auto inWindow = owner->convertPointFromScreen(platform::mouseLocation());
    return bounds().contains(convertPointFromView(inWindow, nullptr));
}

void DropUnitStackView::drawRect(platform::GraphicsContext& context, Rect dirtyRect) {
    StackView::drawRect(context, dirtyRect);
    if (!receivingDrag_) return;
    context.setStrokeColor(Color::selectedControlColor());
    context.stroke(platform::BezierPath::rect(bounds()), 2);
}

// Any drag that reaches the view is accepted as a copy; the pasteboard is read only on drop. The
// popover stands in for the title when no title label is shown.
DragOperations DropUnitStackView::draggingEntered(const DraggingInfo& /*info*/) {
    platform::assertMainThread();
    setReceivingDrag(true);
    if (imageView_) imageView_->setEnabled(false);
    if (titleView_) titleView_->setTextColor(Color::labelColor());
    if (!showTitles_) labelPopover().show(*this);
    return DragOperation::copy;
}

DragOperations DropUnitStackView::draggingUpdated(const DraggingInfo& /*info*/) {
    platform::assertMainThread();
    return DragOperation::copy;
}

void DropUnitStackView::draggingExited(const DraggingInfo* /*info*/) {
    platform::assertMainThread();
    endDrag();
}

bool DropUnitStackView::prepareForDragOperation(const DraggingInfo& /*info*/) {
    platform::assertMainThread();
    return true;
}

bool DropUnitStackView::performDragOperation(const DraggingInfo& info) {
    platform::assertMainThread();
    // The highlight ends before the pasteboard is read, so it is cleared even when the drop is
    // refused for lacking items. The receiver may be handed an empty list when no item carries a
    // file URL, and the drop still reports success.
    endDrag();
    const auto& items = info.draggingPasteboard().pasteboardItems();
    if (!items) return false;
    if (dropUnit_ && dropUnit_->receive) dropUnit_->receive(fileURLs(*items));
    return true;
}

void DropUnitStackView::endDrag() {
    setReceivingDrag(false);
    if (imageView_) imageView_->setEnabled(true);
    if (!showTitles_ && labelPopover_) labelPopover_->close();
    if (titleView_) titleView_->setTextColor(Color::secondaryLabelColor());
}

}  // namespace zelvana::droppane
