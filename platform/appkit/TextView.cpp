/*
 * Keeps the text in a TextStorage and the selection as two byte offsets, an anchor and a caret.
 * These offsets can fall behind the storage, so they are clamped each time they are read. Each
 * edit builds the whole new string and hands it to the storage, whose change handler keeps the
 * scroll offset within the document. Caret steps and backward deletion ask a fresh TextLayout for
 * the caret positions, so they move by whole characters rather than bytes.
 */
#include "platform/appkit/TextView.hpp"

#include <algorithm>
#include <utility>

#include "platform/appkit/TextLayout.hpp"

namespace zelvana::platform {

namespace {
constexpr double kDefaultFontSize = 12;
}

TextView::TextView() : TextView(Rect{}) {}

TextView::TextView(Rect frame)
    : View(frame),
      storage_(std::make_unique<TextStorage>()),
      font_(Font::systemFont(kDefaultFontSize)) {
    // Any change the storage reports re-clamps the scroll offset, so a shorter text never leaves
    // the view scrolled past its end.
    storage_->setChangeHandler([this] { clampScrollOffset(); });
}

void TextView::setFont(const Font& font) {
    font_ = font;
    // The line height, and with it the document height that bounds the offset, follows the font.
    clampScrollOffset();
}

std::size_t TextView::lineCount() const {
    const std::string& text = string();
    // A trailing newline ends a line without opening another: "a\nb" counts 1 break plus an open
    // last line, giving 2; "a\n" gives 1; empty text gives 0.
    const auto breaks = static_cast<std::size_t>(std::ranges::count(text, '\n'));
    const bool openLastLine = !text.empty() && text.back() != '\n';
    return breaks + (openLastLine ? 1 : 0);
}

Rect TextView::bounds() const {
    const double documentHeight = static_cast<double>(lineCount()) * font_.lineHeight();
    // Never shorter than the frame, so maxScrollOffset is never negative.
    return Rect::make(0, 0, frame().width(), std::max(documentHeight, frame().height()));
}

Rect TextView::usedRect() const {
    if (string().empty()) return {};
    return Rect{{}, TextLayout(string(), font_).size()};
}

Rect TextView::visibleRect() const {
    return Rect::make(0, scrollOffset_, frame().width(), frame().height());
}

double TextView::maxScrollOffset() const {
    // For example, 10 lines of 15 points in a 100-point frame give 150 - 100 = 50.
    return bounds().height() - frame().height();
}

void TextView::clampScrollOffset() {
    scrollOffset_ = std::clamp(scrollOffset_, 0.0, maxScrollOffset());
}

void TextView::scrollToEndOfDocument() {
    scrollOffset_ = maxScrollOffset();
}

void TextView::scrollTo(double y) {
    scrollOffset_ = y;
    clampScrollOffset();
}

void TextView::setString(const std::string& text) {
    storage_->setString(text);
    anchor_ = caret_ = text.size();
}

TextRange TextView::selectedRange() const {
    // The storage may have changed beneath the selection.
    const std::size_t size = string().size();
    // Anchor 8 and caret 3 over a text cut to 5 bytes give from 3 and length min(8, 5) - 3 = 2.
    const std::size_t from = std::min({anchor_, caret_, size});
    return TextRange{from, std::min(std::max(anchor_, caret_), size) - from};
}

void TextView::setSelectedRange(TextRange range) {
    const std::size_t size = string().size();
    // The caret always takes the range's far end, so a later extend grows it rightward.
    anchor_ = std::min(range.location, size);
    caret_ = std::min(range.end(), size);
}

void TextView::insertText(const std::string& text) {
    const TextRange selected = selectedRange();
    std::string edited = string();
    edited.replace(selected.location, selected.length, text);
    storage_->setString(edited);
    // The caret lands just after the inserted text, with nothing selected.
    anchor_ = caret_ = selected.location + text.size();
}

bool TextView::deleteBackward() {
    TextRange doomed = selectedRange();
    if (doomed.length == 0) {
        // An empty selection widens back to the previous caret position, so a character of several
        // bytes goes whole; with positions {0, 1, 3} and the caret at 3 it deletes {1, 2}, and at
        // 0 nothing goes.
        const auto positions = TextLayout(string(), font_).caretPositions();
        const auto before = std::ranges::lower_bound(positions, doomed.location);
        if (before == positions.begin()) return false;
        doomed = TextRange{*(before - 1), doomed.location - *(before - 1)};
    }
    setSelectedRange(doomed);
    insertText("");
    return true;
}

void TextView::moveCaret(CaretStep step, Selecting selecting) {
    const TextRange selected = selectedRange();
    const bool collapses = selecting == Selecting::moves && selected.length > 0;
    std::size_t to = caret_;
    if (step == CaretStep::toStart) {
        to = 0;
    } else if (step == CaretStep::toEnd) {
        to = string().size();
    } else if (collapses) {
        // A bare arrow ends a selection at its own side.
        to = step == CaretStep::left ? selected.location : selected.end();
    } else {
        const auto positions = TextLayout(string(), font_).caretPositions();
        // The caret may stand past a text that has since shrunk.
        const std::size_t from = std::min(caret_, string().size());
        if (step == CaretStep::left) {
            // lower_bound and upper_bound find the nearest position strictly before or after: with
            // positions {0, 1, 3} and the caret at 2, left gives 1 and right gives 3; at either
            // end the caret stays.
            const auto before = std::ranges::lower_bound(positions, from);
            if (before != positions.begin()) to = *(before - 1);
        } else {
            const auto after = std::ranges::upper_bound(positions, from);
            if (after != positions.end()) to = *after;
        }
    }
    caret_ = to;
    // When extending, the anchor stays put, so the selection grows from it.
    if (selecting == Selecting::moves) anchor_ = to;
}

void TextView::keyDown(const KeyEvent& event) {
    ++handledKeyDowns_;
    lastHandledKey_ = event;
    // The event is counted even when the view is not editable or a command key is held.
    const bool typesText = !event.has(KeyEvent::command) && !event.has(KeyEvent::control);
    if (editable_ && typesText) insertText(event.characters);
}

}  // namespace zelvana::platform
