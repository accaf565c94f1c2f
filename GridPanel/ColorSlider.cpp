/*
 * Draws a slider whose track is a gradient of black, hues or colour temperatures, clipped to a
 * thin bar that grows to the full rounded bounds while the slider is tracked. The knob is round,
 * shadowed and filled with the chosen colour. Setters store their value and rebuild the cached
 * track and knob records through updateLayers, which ends in updateLayer and refreshKnob. drawRect
 * paints from those records, rebuilding them first if the bounds have changed, and draws nothing
 * until setUpLayers has run. The tracking overrides set isTracking and isDragging, which reshape
 * the track and send the action.
 */
#include "GridPanel/ColorSlider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/appkit/GraphicsContext.hpp"
#include "platform/core/MainThread.hpp"

namespace zelvana::gridpanel {

using platform::BezierPath;
using platform::Color;
using platform::Point;
using platform::Rect;

namespace {

// The shown temperature is 500 K warmer than the step it stands for.
constexpr std::int64_t kTemperatureShift = 500;
// The gap between the knob and the bounds on every side: a slider 20 points high gets a 16-point
// knob.
constexpr double kKnobInset = 2;
constexpr double kBarHeight = 3;
constexpr double kExpandDuration = 0.05;
constexpr double kCollapseDuration = 1.0;

Color hueColor(double hue, float saturation) {
    return Color::hsb(hue, saturation, 1.0, 1.0);
}

// A grey as light as the colour's channels together, kept within 0...1.
Color greyed(const Color& color) {
    // For example, (0.8, 0.6, 0.4) gives 0.9, while white sums to 1.5 and is clamped to 1.
    const double level = std::clamp(0.5 * (color.red() + color.green() + color.blue()), 0.0, 1.0);
    return Color::white(level, color.alpha());
}

bool isEmpty(Rect rect) {
    // Written with negated comparisons, so a NaN width or height also counts as empty.
    return !(rect.width() > 0) || !(rect.height() > 0);
}

// Integer division truncating toward zero, in doubles so that extreme
// kelvin values cannot overflow.
double tenth(double span) {
    return std::trunc(span / 10);
}

}  // namespace

platform::Path bezierPathToCGPath(const BezierPath& path) {
    platform::Path converted;
    for (const auto& element : path.elements()) {
        const Point* p = element.points;
        switch (element.type) {
            case BezierPath::ElementType::moveTo:
                converted.moveTo(p[0]);
                break;
            case BezierPath::ElementType::lineTo:
                converted.addLineTo(p[0]);
                break;
            case BezierPath::ElementType::curveTo:
                // A curve element holds its two control points and then its end point. The end
                // point, p[2], is passed first, followed by the two controls.
                converted.addCurveTo(p[2], p[0], p[1]);
                break;
            case BezierPath::ElementType::closePath:
                converted.closeSubpath();
                break;
        }
    }
    return converted;
}

ColorSlider::ColorSlider(Rect frame) : Slider(frame) {}

void ColorSlider::awakeFromNib() {
    platform::assertMainThread();
    Slider::awakeFromNib();
    setUpLayers();
}

void ColorSlider::setColorType(ColorType type) {
    colorType_ = type;
    updateLayers();
}

void ColorSlider::setSaturation(float saturation) {
    saturation_ = saturation;
    updateLayers();
}

void ColorSlider::setColorTemperatureMin(std::int64_t kelvin) {
    temperatureMin_ = kelvin;
    updateLayers();
}

void ColorSlider::setColorTemperatureMax(std::int64_t kelvin) {
    temperatureMax_ = kelvin;
    updateLayers();
}

void ColorSlider::setEnabled(bool enabled) {
    isEnabled_ = enabled;
    updateLayers();
}

// std::exchange keeps the old value, so the action is sent only when the slider was already
// tracking before this call, as when stopTracking ends a gesture.
void ColorSlider::setIsTracking(bool tracking) {
    const bool wasTracking = std::exchange(isTracking_, tracking);
    updateLayer();
    animateBackgroundHeight();
    if (wasTracking) sendAction();
}

void ColorSlider::setIsDragging(bool dragging) {
    isDragging_ = dragging;
    updateLayer();
    if (isContinuous()) sendAction();
}

std::optional<Color> ColorSlider::selectedColor() const {
    // A value of 0 means no colour, and a zero maximum would leave nothing to divide by. A value
    // of 25 with a maximum of 100 gives hue 0.25.
    if (doubleValue() == 0 || maxValue() == 0) return std::nullopt;
    const auto hue = static_cast<float>(doubleValue()) / static_cast<float>(maxValue());
    return hueColor(hue, saturation_);
}

void ColorSlider::setSelectedColor(const std::optional<Color>& color) {
    if (!color) return;
    const double hue = color->hue();
    // Hue 0 goes to the maximum, so red never lands on 0, the no-colour value. With a maximum of
    // 360, hue 0.25 gives 90.
    setDoubleValue((hue == 0 ? 1.0 : hue) * maxValue());
    updateLayer();
}

std::vector<std::int64_t> ColorSlider::gradientTemperatures(std::int64_t min, std::int64_t max) {
    const double first = static_cast<double>(min);
    // The range is stretched a tenth past max and walked in tenths of the stretched span, in
    // whichever direction it runs. With the defaults 6500 and 2200, end is 2200 − 430 = 1770 and
    // step is −473, giving ten values from 6500 down to 2243.
    const double end = static_cast<double>(max) + tenth(static_cast<double>(max) - first);
    const double step = tenth(end - first);
    // A range too narrow to step through shows its first temperature alone.
    if (step == 0) return {min};
    std::vector<std::int64_t> temperatures;
    for (double t = first; step > 0 ? t < end : t > end; t += step) {
        temperatures.push_back(static_cast<std::int64_t>(t));
    }
    return temperatures;
}

std::vector<Color> ColorSlider::gradientColors() const {
    std::vector<Color> colors;
    switch (colorType_) {
        // Returned before the greying step, so the track stays black even while disabled.
        case ColorType::unknown:
            return {Color::black()};
        case ColorType::color:
            // Eleven hues from 0 to 1, so red appears at both ends of the track.
            for (int i = 0; i <= 10; ++i) colors.push_back(hueColor(i / 10.0, saturation_));
            break;
        case ColorType::temperature:
            for (auto kelvin : gradientTemperatures(temperatureMin_, temperatureMax_)) {
                colors.push_back(
                    Color::colorTemperature(static_cast<double>(kelvin + kTemperatureShift)));
            }
            break;
    }
    if (!isEnabled()) std::ranges::transform(colors, colors.begin(), greyed);
    return colors;
}

double ColorSlider::knobPosition() const {
    const Rect b = bounds();
    // Half the height is kept clear at each end, so the round knob stays inside the bounds. With
    // width 200, height 20, range 0 to 100 and value 25, this gives 10 + 0.25 × 180 = 55. A zero
    // range puts the knob at the left end.
    const double inset = b.height() / 2;
    const double trackMinX = b.minX() + inset;
    const double trackWidth = std::max(b.width() - 2 * inset, 0.0);
    const double range = maxValue() - minValue();
    if (range == 0) return trackMinX;
    return trackMinX + ((doubleValue() - minValue()) / range) * trackWidth;
}

Rect ColorSlider::knobRect() const {
    const double side = bounds().height();
    const double inner = std::max(side - 2 * kKnobInset, 0.0);
    // Centred on knobPosition: for position 55 and height 20, the knob is a 16-point square at x
    // 47.
    return Rect::make(knobPosition() - side / 2 + kKnobInset, bounds().minY() + kKnobInset, inner,
                      inner);
}

Color ColorSlider::knobColor() const {
    if (!isEnabled()) return Color::rgb(251 / 255.0, 251 / 255.0, 251 / 255.0, 1.0);
    if (auto color = selectedColor()) return color->withAlpha(0.6);
    return Color::secondaryLabelColor();
}

BezierPath ColorSlider::backgroundLinedRect() const {
    const Rect b = bounds();
    if (isEmpty(b)) return {};
    const double radius = kBarHeight / 2;
    return BezierPath::roundedRect(
        Rect::make(b.minX(), b.minY() + b.height() / 2 - radius, b.width(), kBarHeight), radius,
        radius);
}

BezierPath ColorSlider::backgroundFilledRect() const {
    const Rect b = bounds();
    if (isEmpty(b)) return {};
    return BezierPath::roundedRect(b, b.height() / 2, b.height() / 2);
}

void ColorSlider::setUpLayers() {
    platform::assertMainThread();
    setWantsLayer(true);
    hasLayers_ = true;
    updateLayers();
}

void ColorSlider::updateLayers() {
    noteFocusRingMaskChanged();
    // drawRect compares this frame with the bounds to notice a resize.
    track_.frame = bounds();
    track_.path = bezierPathToCGPath(backgroundLinedRect());
    track_.gradient = platform::Gradient{gradientColors(), {}};
    knob_.frame = bounds();
    knob_.strokeColor = Color::white(isEnabled() ? 0.3 : 0.6, 0.3);
    knob_.lineWidth = 0.5;
    knob_.shadowColor = Color::shadowColor();
    knob_.shadowOpacity = isEnabled() ? 0.35 : 0.1;
    knob_.shadowOffset = Point{0, 0.5};
    knob_.shadowRadius = 1.0;
    updateLayer();
}

void ColorSlider::updateLayer() {
    noteFocusRingMaskChanged();
    refreshKnob();
    setNeedsDisplay(true);
}

void ColorSlider::refreshKnob() {
    knob_.path = bezierPathToCGPath(BezierPath::oval(knobRect()));
    knob_.fillColor = knobColor();
}

void ColorSlider::drawFocusRingMask(platform::GraphicsContext& context) const {
    if (refusesFirstResponder()) return;
    context.fill(BezierPath::oval(knobRect()));
}

Rect ColorSlider::focusRingMaskBounds() const {
    return bounds().insetBy(1, 1);
}

// The platform does not animate shapes: the track takes its end shape at
// once, and the change is noted.
void ColorSlider::animateBackgroundHeight() {
    // Without animation nothing changes here, so the track stays a thin bar throughout a gesture.
    if (!useAnimation_) return;
    lastAnimation_ = TrackAnimation{isTracking_, isTracking_ ? kExpandDuration : kCollapseDuration};
    track_.path = bezierPathToCGPath(isTracking_ ? backgroundFilledRect() : backgroundLinedRect());
}

bool ColorSlider::startTracking(Point point) {
    if (!isEnabled()) return false;
    // Marked as tracking before the base call, so the track is already full when tracking starts.
    setIsTracking(true);
    return Slider::startTracking(point);
}

bool ColorSlider::continueTracking(Point last, Point current) {
    if (!isEnabled()) return false;
    setIsDragging(true);
    return Slider::continueTracking(last, current);
}

void ColorSlider::stopTracking(Point last, Point current) {
    // The base ends tracking first; setIsTracking(false) then sends the action.
    Slider::stopTracking(last, current);
    setIsTracking(false);
}

void ColorSlider::drawRect(platform::GraphicsContext& context, Rect /*dirtyRect*/) {
    if (!hasLayers_) return;
    // Shapes follow the bounds: a resize since the last refresh redoes them.
    if (track_.frame != bounds()) updateLayers();
    // The value may have moved by tracking since the knob was last set.
    refreshKnob();
    if (!track_.path.isEmpty()) {
        context.saveGraphicsState();
        context.clip(track_.path);
        context.drawGradient(track_.gradient, track_.frame, 0);
        context.restoreGraphicsState();
    }
    // A knob with no area, as when the bounds are 4 points high or less, is skipped.
    if (isEmpty(knobRect())) return;
    context.saveGraphicsState();
    // The shadow is the knob's shape filled once, shifted by the offset at the shadow opacity,
    // under the knob itself.
    context.translate(knob_.shadowOffset.x, knob_.shadowOffset.y);
    context.setFillColor(knob_.shadowColor.withAlpha(knob_.shadowOpacity));
    context.fill(knob_.path);
    context.restoreGraphicsState();
    context.setFillColor(knob_.fillColor);
    context.fill(knob_.path);
    context.setStrokeColor(knob_.strokeColor);
    context.stroke(knob_.path, knob_.lineWidth);
}

}  // namespace zelvana::gridpanel
