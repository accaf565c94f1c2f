#pragma once

#include <algorithm>
#include <vector>

#include "platform/appkit/BezierPath.hpp"
#include "platform/appkit/Path.hpp"

namespace zelvana::platform {

// What the elements of both path types are, in the order both list them.
enum class Segment { move, line, curve, close };

template <class ElementType>
constexpr Segment segmentOf(ElementType type) {
    return static_cast<Segment>(type);
}
static_assert(segmentOf(BezierPath::ElementType::lineTo) == Segment::line &&
              segmentOf(BezierPath::ElementType::closePath) == Segment::close);
static_assert(segmentOf(Path::ElementType::addLineToPoint) == Segment::line &&
              segmentOf(Path::ElementType::closeSubpath) == Segment::close);

// The points an element uses, from its first.
constexpr int pointCount(Segment segment) {
    return segment == Segment::curve ? 3 : segment == Segment::close ? 0 : 1;
}

// The smallest rectangle holding every point, control points included; empty
// at the origin for none.
template <class Element>
Rect boundsOfElements(const std::vector<Element>& elements) {
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const auto& element : elements) {
        for (int i = 0; i < pointCount(segmentOf(element.type)); ++i) {
            const Point p = element.points[i];
            minX = any ? std::min(minX, p.x) : p.x;
            minY = any ? std::min(minY, p.y) : p.y;
            maxX = any ? std::max(maxX, p.x) : p.x;
            maxY = any ? std::max(maxY, p.y) : p.y;
            any = true;
        }
    }
    return Rect{{minX, minY}, {maxX - minX, maxY - minY}};
}

}  // namespace zelvana::platform
