/*
 * Recognizes a rest of the gesture's finger count, then a lift down to one finger, and then
 * reports each step of that finger as one of eight directions. Every frame goes through process,
 * where the RestDetector rest_ judges the stillness during the lift, the rest itself and whether
 * one finger remained in time. Once one has, initialOneTouch_ is the frame that steps are measured
 * from and cursorFreeze_ holds the pointer. resetRest clears all three together. A frame marked as
 * the end of the gesture calls end().
 */
#include "gestures/RestToOneDirectionRecognizer.hpp"

#include <cmath>

namespace zelvana::gestures {

RestToOneDirectionRecognizer::RestToOneDirectionRecognizer(Gesture gesture,
                                                           GestureDelegate* delegate)
    : delegate_(delegate), rest_(fingerCount(gesture)), report_(gesture) {}

void RestToOneDirectionRecognizer::process(const TouchEvent& event) {
    if (event.gestureEnded) {
        resetRest();
        end();
    }
    if (!rest_.liftKeepsStill(event)) {
        resetRest();
        return;
    }
    rest_.noteCrowd(event);
    // A frame counts as resting when its touch count equals phaseHex / 0x10 and also the
    // configured finger count; for three fingers that is phaseHex 0x30.
    if (event.touchCount == event.phaseHex / 0x10 && event.touchCount == rest_.fingers()) {
        rest_.noteRest(event);
        return;
    }
    // By the same division, phaseHex 0x10 means a single touch.
    if (event.phaseHex == 0x10) {
        checkOneLeft(event);
        return;
    }
    // Frames with no steering in progress change nothing, and so do empty frames that are not the
    // end.
    if (!initialOneTouch_ || (event.touchCount == 0 && !event.gestureEnded)) return;
    // Another layout drops the steering; the end waits for the last lift.
    resetRest();
}

void RestToOneDirectionRecognizer::checkOneLeft(const TouchEvent& event) {
    if (initialOneTouch_) {
        steer(event);
        return;
    }
    switch (rest_.oneLeft(event)) {
        case RestDetector::OneLeft::noRest:
            return;
        case RestDetector::OneLeft::tooLate:
            resetRest();
            return;
        case RestDetector::OneLeft::inTime:
            // Told first: the pointer is held where it is once the caller
            // has answered the start (and perhaps opened its panel).
            report(std::nullopt);
            cursorFreeze_.freeze();
            initialOneTouch_ = event;
            return;
    }
}

void RestToOneDirectionRecognizer::steer(const TouchEvent& event) {
    if (initialOneTouch_->touches.empty() || event.touches.empty()) return;
    const Touch& from = initialOneTouch_->touches.front();
    const Touch& to = event.touches.front();
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    // A step has to be strictly longer than stepLength, and the negated comparison also turns away
    // a NaN length.
    if (!(std::hypot(dx, dy) > stepLength)) return;
    // The next step is measured from here.
    initialOneTouch_ = event;
    report(direction(dx, dy));
}

Directional RestToOneDirectionRecognizer::direction(double dx, double dy) {
    // With dx zero, dy / dx is infinite and atan gives plus or minus pi/2, so (0, 40) reads as up.
    // The lower bounds are inclusive, so an angle that lies exactly on a bound goes to the flatter
    // direction.
    const double angle = std::atan(dy / dx);
    if (angle >= negLowBound && angle <= posLowBound) {
        return dx > 0 ? Directional::r : Directional::l;
    }
    if (angle > posLowBound && angle <= posHighBound) {
        return dx > 0 ? Directional::ur : Directional::dl;
    }
    if (angle >= negHighBound && angle < negLowBound) {
        return dx > 0 ? Directional::dr : Directional::ul;
    }
    // Anything steeper than both bounds is up or down, chosen by the sign of dy.
    return dy > 0 ? Directional::u : Directional::d;
}

void RestToOneDirectionRecognizer::resetRest() {
    cursorFreeze_.unfreeze();
    rest_.forgetRest();
    initialOneTouch_.reset();
}

}  // namespace zelvana::gestures
