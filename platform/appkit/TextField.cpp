/*
 * Draws a text field, measures it, and edits it through its window's shared field editor while it
 * is first responder. becomeFirstResponder loads the editor with the field's font, text and caret
 * colour and selects everything. keyDown and mouseDown then act on that editor; after each change
 * editorTextChanged copies the editor's string back into stringValue_, moves the scroll, and tells
 * the delegate. scrollOffset_ is written by scrollCaretIntoView and read by editedTextX, so clicks
 * and drawing use the same horizontal shift. Sizes and static drawing go through textLayout, which
 * takes the insets off the width first.
 */
#include "platform/appkit/TextField.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "platform/appkit/GraphicsContext.hpp"
#include "platform/appkit/TextView.hpp"
#include "platform/appkit/VirtualKeyCodes.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/core/MainThread.hpp"

namespace zelvana::platform {

namespace {

// Added once to the whole height of a bezeled field's intrinsic size.
constexpr double kBezelRoom = 6;
// Also kept free at the right edge when scrolling, so a caret after the last character still
// shows.
constexpr double kCaretWidth = 1;

// Rejects control bytes below 0x20 and DEL, so Return and Tab go on to View::keyDown. UTF-8 lead
// bytes are 0x80 or above, so accented and other non-ASCII text passes.
bool typesText(const Event& event) {
    return !event.characters.empty() &&
           static_cast<unsigned char>(event.characters.front()) >= 0x20 &&
           event.characters.front() != 0x7f;
}

// One line: up and down go to its ends.
std::optional<CaretStep> arrowStep(std::uint16_t keyCode) {
    // Any other key gives nullopt, so edit goes on to test for Delete and typed text.
    switch (keyCode) {
        case kVK_LeftArrow:
            return CaretStep::left;
        case kVK_RightArrow:
            return CaretStep::right;
        case kVK_UpArrow:
            return CaretStep::toStart;
        case kVK_DownArrow:
            return CaretStep::toEnd;
        default:
            return std::nullopt;
    }
}

}  // namespace

void TextField::setStringValue(std::string text) {
    platform::assertMainThread();
    stringValue_ = std::move(text);
    // While editing, the editor gets the same text, so the field and its editor agree.
    if (TextView* editor = currentEditor()) editor->setString(stringValue_);
}

void TextField::setPreferredMaxLayoutWidth(double width) {
    platform::assertMainThread();
    // NaN, infinities and values of 0 or less all become 0, which intrinsicContentSize reads as no
    // limit.
    preferredMaxWidth_ = std::isfinite(width) && width > 0 ? width : 0;
}

TextView* TextField::currentEditor() const {
    Window* window = this->window();
    // A field taken out of its window has no editor even with editing_ set, so its keys and clicks
    // go to View.
    return editing_ && window ? &window->fieldEditor() : nullptr;
}

bool TextField::wraps() const {
    return lineBreakMode_ == LineBreakMode::byWordWrapping ||
           lineBreakMode_ == LineBreakMode::byCharWrapping;
}

TextLayout TextField::textLayout(const std::string& text, double width) const {
    // For example, a bezeled field 100 wide lays out in 100 - 2*4 = 92; one 5 wide would give -3
    // and gets 1. A width of 0 or infinity sets no limit.
    const bool limited = width > 0 && std::isfinite(width);
    return TextLayout(text, font_, lineBreakMode_,
                      limited ? std::max(1.0, width - 2 * textInset()) : 0);
}

std::vector<std::string> TextField::lines(double width) const {
    return textLayout(stringValue_, width).lines();
}

TextLayout TextField::layoutInBounds() const {
    return textLayout(stringValue_.empty() ? placeholder_ : stringValue_, bounds().width());
}

Size TextField::cellSizeForBounds(Rect bounds) const {
    // Truncation only shortens what is drawn; the cell holds the whole text.
    const Size text = textLayout(stringValue_, wraps() ? bounds.width() : 0).size();
    return Size{text.width + 2 * textInset(), text.height};
}

Size TextField::intrinsicContentSize() const {
    const double width =
        preferredMaxWidth_ > 0 ? preferredMaxWidth_ : std::numeric_limits<double>::infinity();
    // The infinity becomes 0 in textLayout. For example, with no preferred width, a bezeled field
    // whose text is 50 wide reports 58 wide and its lines' height plus 6.
    Size size = cellSizeForBounds(Rect{{}, {width, 0}});
    // The bezel keeps room above and below the text.
    if (bezeled_) size.height += kBezelRoom;
    return size;
}

bool TextField::becomeFirstResponder() {
    platform::assertMainThread();
    Window* window = this->window();
    // A field that is only selectable still takes the focus but gets no editor.
    if (!editable_ || !window) return true;
    editing_ = true;
    // The one editor of the window measures and shows the text as the field does.
    TextView& editor = window->fieldEditor();
    editor.setFont(font_);
    editor.setString(stringValue_);
    editor.setInsertionPointColor(textColor_);
    editor.selectAll();
    // The whole text is selected, so the scroll starts again from the left.
    scrollOffset_ = 0;
    return true;
}

bool TextField::resignFirstResponder() {
    platform::assertMainThread();
    if (editing_) {
        editing_ = false;
        // Reset so the next focus sends begin again on its first change. End is sent even when
        // nothing was typed.
        changed_ = false;
        textDidEndEditing();
    }
    return true;
}

void TextField::mouseDown(const Event& event) {
    platform::assertMainThread();
    TextView* editor = currentEditor();
    if (!editor) {
        View::mouseDown(event);
        return;
    }
    // Also the press that brought the focus: the field editor puts the caret
    // where the person pointed, over the whole selection focusing made.
    const TextLayout whole(editor->string(), font_);
    const Point local = convertPointFromView(event.locationInWindow, nullptr);
    // Taking off editedTextX undoes the alignment and the scroll before finding the nearest caret
    // position.
    const std::size_t at = whole.caretPositionNear(local.x - editedTextX(whole));
    editor->setSelectedRange({at, 0});
}

void TextField::keyDown(const Event& event) {
    platform::assertMainThread();
    TextView* editor = currentEditor();
    // Keys edit leaves unhandled, or any key when not editing, go on to View.
    if (!editor || !edit(*editor, event)) View::keyDown(event);
}

bool TextField::edit(TextView& editor, const Event& event) {
    const bool command = event.has(Event::command);
    if (command && !event.has(Event::control) && event.charactersIgnoringModifiers == "a") {
        editor.selectAll();
        return true;
    }
    // Other Command or Control combinations are left to the responders above.
    if (command || event.has(Event::control)) return false;
    if (const auto step = arrowStep(event.keyCode)) {
        // Option with an arrow is not handled here.
        if (event.has(Event::option)) return false;
        editor.moveCaret(*step, event.has(Event::shift) ? Selecting::extends : Selecting::moves);
        scrollCaretIntoView(editor);
        return true;
    }
    if (event.keyCode == kVK_Delete) {
        if (editor.deleteBackward()) editorTextChanged(editor);
        // Returns true even when nothing was deleted, so the key does not go on.
        return true;
    }
    if (!typesText(event)) return false;
    editor.insertText(event.characters);
    editorTextChanged(editor);
    return true;
}

void TextField::editorTextChanged(TextView& editor) {
    // Editing begins with the first change, not with the focus.
    if (!std::exchange(changed_, true)) textDidBeginEditing();
    // Synced before textDidChange, so a delegate reading stringValue() sees the new text.
    stringValue_ = editor.string();
    scrollCaretIntoView(editor);
    textDidChange();
}

void TextField::textDidBeginEditing() {
    if (delegate_) delegate_->controlTextDidBeginEditing(*this);
}

void TextField::textDidChange() {
    if (delegate_) delegate_->controlTextDidChange(*this);
}

void TextField::textDidEndEditing() {
    if (delegate_) delegate_->controlTextDidEndEditing(*this);
}

void TextField::drawFocusRingMask(GraphicsContext& context) const {
    const double radius = bezelCornerRadius();
    context.fill(BezierPath::roundedRect(bounds(), radius, radius));
}

double TextField::textTop() const {
    // A bezeled field centres its line, as the bezel's inset does.
    const double spare = bounds().height() - font_.lineHeight();
    // For example, a bounds height of 22 with a 16-point line leaves 6, so the line starts at 3.
    // Wrapping or unbezeled fields, or a line taller than the bounds, start at 0.
    return bezeled_ && !wraps() && spare > 0 ? spare / 2 : 0;
}

Rect TextField::textFrame() const {
    const Size size = layoutInBounds().size();
    const double room = bounds().width() - 2 * textInset();
    double x = textInset();
    // For example, room 92 and text 40 wide put a centred line at 4 + 26 = 30.
    if (alignment_ == TextAlignment::center) x += (room - size.width) / 2;
    if (alignment_ == TextAlignment::right) x += room - size.width;
    return Rect{{x, textTop()}, size};
}

double TextField::editedTextX(const TextLayout& whole) const {
    const double room = bounds().width() - 2 * textInset();
    const double width = whole.size().width;
    // Text wider than the room starts at the left inset whatever the alignment, shifted left by
    // the scroll.
    if (width > room) return textInset() - scrollOffset_;
    if (alignment_ == TextAlignment::center) return textInset() + (room - width) / 2;
    if (alignment_ == TextAlignment::right) return textInset() + room - width;
    return textInset();
}

void TextField::scrollCaretIntoView(const TextView& editor) {
    const TextLayout whole(editor.string(), font_);
    const double room = std::max(0.0, bounds().width() - 2 * textInset() - kCaretWidth);
    const double caret = whole.caretOffset(editor.caretIndex());
    const double widest = std::max(0.0, whole.size().width + kCaretWidth - room);
    // Keeps the caret between the scroll and the scroll plus room. With room 90, caret at 120 and
    // scroll 0, the scroll becomes 30.
    scrollOffset_ = std::clamp(scrollOffset_, std::max(0.0, caret - room), caret);
    // Never scrolls past where the end plus caret just fits: text 100 wide and room 90 allow at
    // most 11.
    scrollOffset_ = std::min(scrollOffset_, widest);
}

void TextField::drawEditedText(GraphicsContext& context, const TextView& editor) {
    const Rect bounds = this->bounds();
    const TextLayout whole(editor.string(), font_);
    const double x = editedTextX(whole);
    const double top = textTop();
    const double lineHeight = font_.lineHeight();
    context.saveGraphicsState();
    // Clipped at the insets so scrolled text stays off the bezel's sides.
    context.clip(BezierPath::rect(bounds.insetBy(textInset(), 0)));
    const TextRange selected = editor.selectedRange();
    const bool key = window() && window()->isKeyWindow();
    context.setFillColor(key ? Color::selectedTextBackgroundColor()
                             : Color::unemphasizedSelectedTextBackgroundColor());
    // Pango gives the selection's x ranges on the first line; x places them in the field.
    for (const auto& stretch : whole.stretchesOf(selected.location, selected.end())) {
        context.fillRect(Rect::make(x + stretch.from, top, stretch.to - stretch.from, lineHeight));
    }
    if (editor.string().empty()) {
        // An empty editor shows the placeholder, since stringValue_ is then empty, in the field's
        // alignment.
        context.drawText(layoutInBounds(), Point{textInset(), top},
                         bounds.width() - 2 * textInset(), alignment_,
                         Color::secondaryLabelColor());
    } else {
        // Left-aligned: x already carries the alignment and the scroll.
        context.drawText(whole, Point{x, top}, whole.size().width, TextAlignment::left, textColor_);
    }
    // The caret shows only for an empty selection in the key window.
    if (selected.length == 0 && key) {
        // On a whole point, so the line stays sharp.
        const double caret = std::round(x + whole.caretOffset(selected.location));
        context.setFillColor(editor.insertionPointColor());
        context.fillRect(Rect::make(caret, top, kCaretWidth, lineHeight));
    }
    context.restoreGraphicsState();
}

void TextField::drawRect(GraphicsContext& context, Rect /*dirtyRect*/) {
    platform::assertMainThread();
    const Rect bounds = this->bounds();
    const double radius = bezelCornerRadius();
    if (drawsBackground_) {
        context.setFillColor(Color::textBackgroundColor());
        context.fill(BezierPath::roundedRect(bounds, radius, radius));
    }
    if (bezeled_) {
        context.setStrokeColor(Color::white(0.75, 1));
        // Inset by half a point so the one-point line falls on whole pixels.
        context.stroke(BezierPath::roundedRect(bounds.insetBy(0.5, 0.5), radius, radius), 1);
    }
    if (const TextView* editor = currentEditor()) {
        drawEditedText(context, *editor);
        return;
    }
    // An empty field draws its placeholder in the secondary colour.
    const Color color = stringValue_.empty() ? Color::secondaryLabelColor() : textColor_;
    context.drawText(layoutInBounds(), Point{textInset(), textTop()},
                     bounds.width() - 2 * textInset(), alignment_, color);
}

}  // namespace zelvana::platform
