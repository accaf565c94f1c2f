/*
 * Walks a view tree and reports each visible text field whose text would draw outside the area its
 * ancestors leave visible, unless the field already shows truncation. Each report gives the text
 * with the size it needs and the size it has.
 */
#include "platform/testing/ClippedText.hpp"

#include "platform/appkit/TextField.hpp"

namespace zelvana::platform::testing {

namespace {

// Half a point of slack for fractional frames.
constexpr double kSlack = 0.5;

// With the half-point slack, a right edge at 100.4 against 100 passes, while one at 100.6 is
// reported.
bool reachesPast(Rect inner, Rect outer) {
    return inner.minX() < outer.minX() - kSlack || inner.minY() < outer.minY() - kSlack ||
           inner.maxX() > outer.maxX() + kSlack || inner.maxY() > outer.maxY() + kSlack;
}

// `visible`: the part of the view's bounds its ancestors let through, in the
// view's own coordinates.
void collect(const View& view, Rect visible, std::vector<std::string>& clipped) {
    // A hidden view hides its whole subtree, so nothing below it is checked.
    if (view.isHidden()) return;
    if (const auto* field = dynamic_cast<const TextField*>(&view)) {
        const std::string shown =
            field->stringValue().empty() ? field->placeholderString() : field->stringValue();
        const Rect lines = field->textFrame();
        if (!shown.empty() && !field->layoutInBounds().isTruncated() &&
            reachesPast(lines, visible)) {
            clipped.push_back("\"" + shown + "\" needs " + std::to_string(lines.width()) + " x " +
                              std::to_string(lines.height()) + " in " +
                              std::to_string(visible.width()) + " x " +
                              std::to_string(visible.height()));
        }
    }
    for (const auto& subview : view.subviews()) {
        const Rect frame = subview->frame();
        // Subtracting the frame's origin moves the visible area into the subview's coordinates: a
        // frame at x 30 turns a visible minX of 0 into -30, before the subview's bounds cut it
        // down.
        const Rect inSubview{{visible.minX() - frame.minX(), visible.minY() - frame.minY()},
                             visible.size};
        collect(*subview, inSubview.intersection(subview->bounds()), clipped);
    }
}

}  // namespace

std::vector<std::string> textsClippedWithoutEllipsis(const View& root) {
    std::vector<std::string> clipped;
    collect(root, root.bounds(), clipped);
    return clipped;
}

}  // namespace zelvana::platform::testing
