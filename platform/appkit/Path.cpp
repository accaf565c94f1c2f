/*
 * Appends elements to the path, each with its points in the slots that Element lays out, and
 * bounds them through boundsOfElements.
 */
#include "platform/appkit/Path.hpp"

#include "platform/appkit/PathSegments.hpp"

namespace zelvana::platform {

void Path::moveTo(Point point) {
    elements_.push_back({ElementType::moveToPoint, {point, {}, {}}});
}

void Path::addLineTo(Point point) {
    elements_.push_back({ElementType::addLineToPoint, {point, {}, {}}});
}

void Path::addCurveTo(Point end, Point control1, Point control2) {
    // Stored with the controls first and the end last, even though the end comes first as an
    // argument.
    elements_.push_back({ElementType::addCurveToPoint, {control1, control2, end}});
}

void Path::closeSubpath() {
    elements_.push_back({ElementType::closeSubpath, {}});
}

Rect Path::boundingBox() const {
    return boundsOfElements(elements_);
}

}  // namespace zelvana::platform
