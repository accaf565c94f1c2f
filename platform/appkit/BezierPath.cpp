/*
 * Builds Bézier paths as an ordered list of move, line, curve and close elements. Rectangles,
 * rounded rectangles and ovals are made by appending those elements. Bounds are computed from the
 * stored elements.
 */
#include "platform/appkit/BezierPath.hpp"

#include <algorithm>
#include <cmath>

#include "platform/appkit/PathSegments.hpp"

namespace zelvana::platform {

namespace {

// The control-point distance that makes a cubic curve follow a quarter circle.
constexpr double kKappa = 0.5522847498;

// NaN or infinite radii count as 0; std::clamp would pass NaN straight through.
double sane(double value) {
    return std::isfinite(value) ? value : 0;
}

}  // namespace

BezierPath BezierPath::rect(Rect rect) {
    BezierPath path;
    path.appendRect(rect);
    return path;
}

BezierPath BezierPath::roundedRect(Rect rect, double xRadius, double yRadius) {
    // Each radius is clamped to half its side, and a negative side gives an upper bound of 0:
    // width 10 with xRadius 8 gives rx 5.
    const double rx = std::clamp(sane(xRadius), 0.0, std::max(0.0, rect.width() / 2));
    const double ry = std::clamp(sane(yRadius), 0.0, std::max(0.0, rect.height() / 2));
    // With either radius 0 the corners are square, so the plain rectangle is returned.
    if (rx == 0 || ry == 0) return BezierPath::rect(rect);
    const double l = rect.minX(), r = rect.maxX(), t = rect.minY(), b = rect.maxY();
    const double kx = rx * kKappa, ky = ry * kKappa;
    BezierPath path;
    path.moveTo({l + rx, t});
    path.lineTo({r - rx, t});
    // Each corner curve starts where the previous edge ended. Its controls lie kappa times the
    // radius past the two tangent points toward the corner: rx 10 puts the first control 5.52 past
    // r - rx.
    path.curveTo({r, t + ry}, {r - rx + kx, t}, {r, t + ry - ky});
    path.lineTo({r, b - ry});
    path.curveTo({r - rx, b}, {r, b - ry + ky}, {r - rx + kx, b});
    path.lineTo({l + rx, b});
    path.curveTo({l, b - ry}, {l + rx - kx, b}, {l, b - ry + ky});
    path.lineTo({l, t + ry});
    path.curveTo({l + rx, t}, {l, t + ry - ky}, {l + rx - kx, t});
    path.closePath();
    return path;
}

BezierPath BezierPath::oval(Rect rect) {
    // Radii of half each side leave the straight edges with zero length.
    return roundedRect(rect, rect.width() / 2, rect.height() / 2);
}

void BezierPath::moveTo(Point point) {
    elements_.push_back({ElementType::moveTo, {point, {}, {}}});
}

void BezierPath::lineTo(Point point) {
    elements_.push_back({ElementType::lineTo, {point, {}, {}}});
}

void BezierPath::curveTo(Point end, Point control1, Point control2) {
    // Stored as control1, control2, end, although the arguments give the end first.
    elements_.push_back({ElementType::curveTo, {control1, control2, end}});
}

void BezierPath::closePath() {
    elements_.push_back({ElementType::closePath, {}});
}

void BezierPath::appendRect(Rect rect) {
    moveTo(rect.origin);
    lineTo({rect.maxX(), rect.minY()});
    lineTo({rect.maxX(), rect.maxY()});
    lineTo({rect.minX(), rect.maxY()});
    closePath();
}

Rect BezierPath::bounds() const {
    return boundsOfElements(elements_);
}

}  // namespace zelvana::platform
