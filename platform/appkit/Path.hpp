#pragma once

#include <vector>

#include "platform/appkit/Rect.hpp"

namespace zelvana::platform {

// A mutable path as shape layers hold it (CGMutablePath): straight and cubic
// segments in the drawer's coordinates. A value type; a graphics context
// fills, strokes or clips to it.
class Path {
public:
    enum class ElementType { moveToPoint, addLineToPoint, addCurveToPoint, closeSubpath };
    // For addCurveToPoint: points[0] and points[1] are the control points and
    // points[2] the end point; moves and lines use points[0] only.
    struct Element {
        ElementType type;
        Point points[3];
    };

    void moveTo(Point point);
    void addLineTo(Point point);
    void addCurveTo(Point end, Point control1, Point control2);
    void closeSubpath();

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    // The smallest rectangle holding every point, control points included.
    Rect boundingBox() const;

private:
    std::vector<Element> elements_;
};

}  // namespace zelvana::platform
