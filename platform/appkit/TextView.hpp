#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/Color.hpp"
#include "platform/appkit/Font.hpp"
#include "platform/appkit/KeyEvent.hpp"
#include "platform/appkit/TextStorage.hpp"
#include "platform/appkit/View.hpp"

namespace zelvana::platform {

// A stretch of a text by byte offsets: from `location`, `length` long.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

// How the caret moves as the arrow keys ask, by whole characters.
enum class CaretStep { left, right, toStart, toEnd };
// Whether a move takes the selection along (Shift) or leaves a bare caret.
enum class Selecting { moves, extends };

// A text view inside its scroll view. The frame is the part on screen; the
// bounds cover the whole document, one line height per line (no wrapping), and
// never less than the frame. The visible rectangle is the frame's height of
// the document at the current scroll offset.
class TextView : public View {
public:
    TextView();
    explicit TextView(Rect frame);

    TextStorage* textStorage() { return storage_.get(); }
    const TextStorage* textStorage() const { return storage_.get(); }
    const std::string& string() const { return storage_->string(); }
    // Replacing the text leaves the caret at its end.
    void setString(const std::string& text);

    // The selection: the caret where it is empty. Typing replaces it.
    TextRange selectedRange() const;
    // Kept within the text; the caret stands at its end.
    void setSelectedRange(TextRange range);
    void selectAll() { setSelectedRange({0, string().size()}); }
    // The end of the selection that moves as it is extended.
    std::size_t caretIndex() const { return caret_; }
    // Editing as a person does it: typed text replaces the selection; Delete
    // takes the selection, or the character before the caret, and says
    // whether anything went.
    void insertText(const std::string& text);
    bool deleteBackward();
    void moveCaret(CaretStep step, Selecting selecting);

    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    // The caret's colour; clear hides it.
    const Color& insertionPointColor() const { return insertionPointColor_; }
    void setInsertionPointColor(Color color) { insertionPointColor_ = std::move(color); }
    // The font that sets the line height.
    const Font& font() const { return font_; }
    void setFont(const Font& font);

    Rect bounds() const override;
    Rect visibleRect() const;
    // What the layout manager uses of the text container: the widest line
    // in the view's font by the lines' height; empty for no text.
    Rect usedRect() const;
    std::size_t lineCount() const;
    void scrollToEndOfDocument();
    // Scrolls so the visible rectangle starts at `y`, kept within the document.
    void scrollTo(double y);

    // Base handling: an editable view inserts the typed characters; every
    // event that reaches it is counted as handled.
    void keyDown(const KeyEvent& event) override;
    int handledKeyDownCount() const { return handledKeyDowns_; }
    const std::optional<KeyEvent>& lastHandledKeyEvent() const { return lastHandledKey_; }

private:
    double maxScrollOffset() const;
    void clampScrollOffset();

    std::unique_ptr<TextStorage> storage_;
    bool editable_ = true;
    Font font_;
    double scrollOffset_ = 0;
    int handledKeyDowns_ = 0;
    // The selection runs from the anchor to the caret, either way round.
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
    std::optional<KeyEvent> lastHandledKey_;
    Color insertionPointColor_ = Color::labelColor();
};

}  // namespace zelvana::platform
