/*
 * Tests ColorSlider from its raw colour-type values and gradient maths through knob geometry,
 * drawing, pointer tracking and focus. The plain tests build a slider in code. ColorSliderTracking
 * puts a slider in a window and counts the actions it sends to a target. ColorSliderFocus places a
 * text field above a slider in a key window on the simulated desktop and drives both with the
 * simulated keyboard and mouse. Drawing is checked through pixels of ViewRenderer images,
 * including an image of a storyboard-loaded slider compared with one of a slider made in code.
 */
#include "GridPanel/ColorSlider.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/Application.hpp"
#include "platform/appkit/GraphicsContext.hpp"
#include "platform/appkit/Storyboard.hpp"
#include "platform/appkit/TextField.hpp"
#include "platform/appkit/ViewController.hpp"
#include "platform/appkit/ViewRenderer.hpp"
#include "platform/appkit/VirtualKeyCodes.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/simulator/Keyboard.hpp"
#include "platform/simulator/Mouse.hpp"
#include "platform/testing/FocusRingPixels.hpp"
#include "platform/testing/SimulatedInput.hpp"
#include "platform/testing/TemporaryFolders.hpp"
#include "platform/testing/TwoDisplayTest.hpp"

namespace zelvana::gridpanel {
namespace {

using platform::Color;
using platform::Rect;

// Colour channels are doubles that come out of conversions, so they are compared within this
// margin rather than exactly.
constexpr double kTolerance = 1e-6;

void expectColor(const std::optional<Color>& color, double r, double g, double b, double a) {
    // An ASSERT here ends only this helper, so a missing colour stops it before the channels are
    // read through it.
    ASSERT_TRUE(color);
    EXPECT_NEAR(color->red(), r, kTolerance);
    EXPECT_NEAR(color->green(), g, kTolerance);
    EXPECT_NEAR(color->blue(), b, kTolerance);
    EXPECT_NEAR(color->alpha(), a, kTolerance);
}

TEST(ColorSliderTest, OnlyZeroThreeAndFourNameAColorType) {
    EXPECT_EQ(colorTypeFromRawValue(0), ColorType::unknown);
    EXPECT_EQ(colorTypeFromRawValue(3), ColorType::color);
    EXPECT_EQ(colorTypeFromRawValue(4), ColorType::temperature);
    // Values on either side of the named ones, and between them, give no type at all.
    for (std::int64_t raw : {-1, 1, 2, 5}) EXPECT_FALSE(colorTypeFromRawValue(raw)) << raw;
}

TEST(ColorSliderTest, StartsAsAFullySaturatedHueSliderOverWarmingTemperatures) {
    const ColorSlider slider;
    EXPECT_EQ(slider.colorType(), ColorType::color);
    EXPECT_EQ(slider.saturation(), 1.0f);
    EXPECT_EQ(slider.colorTemperatureMin(), 6500);
    // The minimum is the higher temperature, so the range runs from cool to warm.
    EXPECT_EQ(slider.colorTemperatureMax(), 2200);
    EXPECT_TRUE(slider.useAnimation());
    EXPECT_TRUE(slider.isEnabled());
    EXPECT_FALSE(slider.isTracking());
    EXPECT_FALSE(slider.isDragging());
}

struct TemperatureCase {
    const char* name;
    std::int64_t min;
    std::int64_t max;
    std::vector<std::int64_t> expected;
};

class GradientTemperatures : public ::testing::TestWithParam<TemperatureCase> {};

TEST_P(GradientTemperatures, StepTowardTheEndWithoutReachingIt) {
    const auto& c = GetParam();
    EXPECT_EQ(ColorSlider::gradientTemperatures(c.min, c.max), c.expected);
}

// Each case lists the temperatures in order: steps of one fixed size from min that stop short of
// max, as 2243 stays above 2200 and 3099 below 3100. A span of 5 is too narrow to make a step, so
// only the start comes back, as it does for an equal min and max.
INSTANTIATE_TEST_SUITE_P(
    Ranges, GradientTemperatures,
    ::testing::Values(
        TemperatureCase{
            "Defaults", 6500, 2200, {6500, 6027, 5554, 5081, 4608, 4135, 3662, 3189, 2716, 2243}},
        TemperatureCase{
            "Upward", 3000, 3100, {3000, 3011, 3022, 3033, 3044, 3055, 3066, 3077, 3088, 3099}},
        TemperatureCase{"TooNarrowToStep", 3000, 3005, {3000}},
        TemperatureCase{"Equal", 4000, 4000, {4000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColorSliderTest, ExtremeTemperatureRangesStayBounded) {
    const auto limits = std::numeric_limits<std::int64_t>();
    // The span from the smallest to the largest 64-bit value does not fit in a 64-bit difference,
    // yet the result must still be a short, non-empty list.
    const auto temperatures = ColorSlider::gradientTemperatures(limits.min(), limits.max());
    EXPECT_LE(temperatures.size(), 11u);
    EXPECT_FALSE(temperatures.empty());
}

TEST(ColorSliderTest, TemperatureGradientShiftsEachStepBy500Kelvin) {
    ColorSlider slider;
    slider.setColorTemperatureMin(6100);
    slider.setColorTemperatureMax(6105);
    slider.setColorType(ColorType::temperature);
    const auto colors = slider.gradientColors();
    // 6100 to 6105 is too narrow to step, so one temperature comes back, and shifted by 500 it is
    // the 6600 K below.
    ASSERT_EQ(colors.size(), 1u) << "a zero step gives one colour, not an endless loop";
    expectColor(colors[0], 1, 1, 1, 1);  // 6600 K: every channel at 255
}

TEST(ColorSliderTest, HueGradientRunsRoundTheWheel) {
    ColorSlider slider;
    auto colors = slider.gradientColors();
    ASSERT_EQ(colors.size(), 11u);
    // Indexes 0, 5 and 10 of the eleven stops are hues 0, 0.5 and 1, so the wheel starts and ends
    // on red with cyan halfway.
    expectColor(colors[0], 1, 0, 0, 1);
    expectColor(colors[5], 0, 1, 1, 1);
    expectColor(colors[10], 1, 0, 0, 1);
    slider.setColorType(ColorType::unknown);
    // An unknown type gives a single black stop.
    EXPECT_EQ(slider.gradientColors(), std::vector<Color>{Color::black()});
}

TEST(ColorSliderTest, DisabledGradientIsGreyWithinRange) {
    ColorSlider slider;
    slider.setSaturation(0);  // white: the channels add up to 1.5
    slider.setEnabled(false);
    for (const auto& color : slider.gradientColors()) expectColor(color, 1, 1, 1, 1);
    slider.setSaturation(1);
    // Fully saturated red greys to 0.5 while white greys to 1, so the disabled greys stay within 0
    // to 1.
    expectColor(slider.gradientColors()[0], 0.5, 0.5, 0.5, 1);  // red
    expectColor(slider.knobColor(), 251 / 255.0, 251 / 255.0, 251 / 255.0, 1);
    // A disabled slider also refuses keyboard focus.
    EXPECT_FALSE(slider.acceptsFirstResponder());
}

TEST(ColorSliderTest, KnobRunsAlongTheTrackFromMinimumToMaximum) {
    ColorSlider slider(Rect::make(0, 0, 120, 20));  // track from x 10, 100 wide
    // A value of 0 with a minimum of 0 puts the knob at the track's start.
    EXPECT_DOUBLE_EQ(slider.knobPosition(), 10);
    slider.setDoubleValue(1);
    EXPECT_DOUBLE_EQ(slider.knobPosition(), 110);
    // The 16-point knob centres on x 110 and on the middle of the 20-tall frame: 110 - 8 = 102 and
    // 10 - 8 = 2.
    EXPECT_EQ(slider.knobRect(), Rect::make(102, 2, 16, 16));

    slider.setMinValue(0.5);
    slider.setDoubleValue(0.75);
    // (0.75 - 0.5) / (1 - 0.5) is 0.5 of the 100-point track, so 10 + 50 = 60, where 0.75 / 1
    // would have given 85.
    EXPECT_DOUBLE_EQ(slider.knobPosition(), 60) << "divides by the range, not the maximum";

    slider.setMaxValue(0.5);  // no range: the track's start, never NaN
    EXPECT_DOUBLE_EQ(slider.knobPosition(), 10);
}

TEST(ColorSliderTest, ValueZeroIsNoColourAndEveryOtherValueAHue) {
    ColorSlider slider;
    EXPECT_FALSE(slider.selectedColor());
    // Value 0, the default, has no colour, and the knob takes the secondary label colour.
    EXPECT_EQ(slider.knobColor(), Color::secondaryLabelColor());

    slider.setDoubleValue(0.5);
    expectColor(slider.selectedColor(), 0, 1, 1, 1);
    // With a colour, the knob shows the hue at alpha 0.6.
    expectColor(slider.knobColor(), 0, 1, 1, 0.6);
    slider.setDoubleValue(1);
    expectColor(slider.selectedColor(), 1, 0, 0, 1);
}

TEST(ColorSliderTest, SettingAColourMovesTheKnobToItsHue) {
    ColorSlider slider;
    slider.setMaxValue(360);
    slider.setSelectedColor(Color::hsb(0.25, 1, 1));
    // Hue 0.25 of a 360 maximum is 90.
    EXPECT_NEAR(slider.doubleValue(), 90, 1e-9);
    slider.setSelectedColor(std::nullopt);
    EXPECT_NEAR(slider.doubleValue(), 90, 1e-9) << "no colour leaves the slider";

    slider.setSelectedColor(Color::rgb(1, 0, 0));
    // Hue 0 maps to the maximum, 360, rather than to 0.
    EXPECT_EQ(slider.doubleValue(), 360) << "red is a colour, so not the 0 of no colour";
    expectColor(slider.selectedColor(), 1, 0, 0, 1);
}

TEST(ColorSliderTest, TrackShapesFollowTheBoundsAndNeverComeFromZeroBounds) {
    ColorSlider slider;
    slider.setUpLayers();
    // Layers set up on zero bounds give an empty track path.
    EXPECT_TRUE(slider.track().path.isEmpty());

    slider.setFrame(Rect::make(0, 0, 120, 12));
    // Rendering lays the layers out, and the track is rebuilt from the current bounds each time.
    platform::ViewRenderer::imageOf(slider);
    // The bar at rest is 3 tall and centred in 12: (12 - 3) / 2 = 4.5.
    EXPECT_EQ(slider.track().path.boundingBox(), Rect::make(0, 4.5, 120, 3));
    slider.setFrame(Rect::make(0, 0, 200, 12));
    platform::ViewRenderer::imageOf(slider);
    EXPECT_EQ(slider.track().path.boundingBox(), Rect::make(0, 4.5, 200, 3));
}

// A slider in a window, its actions counted.
class ColorSliderTracking : public ::testing::Test {
protected:
    // Serves as the action target and counts every call, whatever the action or sender.
    struct Target : platform::StoryboardObject {
        int actions = 0;
        bool performAction(const std::string& /*action*/,
                           const platform::ActionSender* /*sender*/) override {
            ++actions;
            return true;
        }
    };

    ColorSliderTracking() {
        window.setContentView(slider);
        slider->setTarget(target->actionTarget());
        slider->setAction("colorDidChange:");
        slider->setUpLayers();
    }
    void mouse(platform::EventType type, double x) {
        // y 6 is the middle of the 12-tall slider, so every event lands on its track.
        window.sendEvent(platform::Event::mouseEvent(type, {x, 6}, &window));
    }

    platform::Window window{Rect::make(0, 0, 120, 12)};
    std::shared_ptr<ColorSlider> slider = std::make_shared<ColorSlider>(Rect::make(0, 0, 120, 12));
    std::shared_ptr<Target> target = std::make_shared<Target>();
};

TEST_F(ColorSliderTracking, TrackGrowsWhileDraggedAndShrinksAfter) {
    mouse(platform::EventType::leftMouseDown, 30);
    EXPECT_TRUE(slider->isTracking());
    // While tracking, the track fills the whole 120 by 12 bounds.
    EXPECT_EQ(slider->track().path.boundingBox(), Rect::make(0, 0, 120, 12));
    ASSERT_TRUE(slider->lastAnimation());
    EXPECT_TRUE(slider->lastAnimation()->toFullTrack);
    // Growing takes 0.05 s; shrinking back, checked below, takes 1 s.
    EXPECT_EQ(slider->lastAnimation()->duration, 0.05);

    mouse(platform::EventType::leftMouseDragged, 60);
    EXPECT_TRUE(slider->isDragging());
    mouse(platform::EventType::leftMouseUp, 60);
    EXPECT_FALSE(slider->isTracking());
    EXPECT_EQ(slider->track().path.boundingBox(), Rect::make(0, 4.5, 120, 3));
    EXPECT_FALSE(slider->lastAnimation()->toFullTrack);
    EXPECT_EQ(slider->lastAnimation()->duration, 1.0);
    // x 60 is the middle of the 120-wide slider, so the value ends at half of the default maximum
    // of 1.
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 0.5);
    EXPECT_GT(target->actions, 0);
}

TEST_F(ColorSliderTracking, WithoutAnimationTheTrackKeepsItsShape) {
    slider->setUseAnimation(false);
    mouse(platform::EventType::leftMouseDown, 30);
    EXPECT_EQ(slider->track().path.boundingBox(), Rect::make(0, 4.5, 120, 3));
    EXPECT_FALSE(slider->lastAnimation());
}

TEST_F(ColorSliderTracking, DisabledSliderIgnoresThePointer) {
    slider->setEnabled(false);
    mouse(platform::EventType::leftMouseDown, 30);
    mouse(platform::EventType::leftMouseDragged, 60);
    mouse(platform::EventType::leftMouseUp, 60);
    EXPECT_FALSE(slider->isTracking());
    // The value stays 0 and no action reaches the target.
    EXPECT_EQ(slider->doubleValue(), 0);
    EXPECT_EQ(target->actions, 0);
}

TEST(ColorSliderDrawingTest, DrawsTheHueBarAndTheKnob) {
    ColorSlider slider(Rect::make(0, 0, 120, 12));
    EXPECT_EQ(platform::ViewRenderer::imageOf(slider).pixelAt(60, 6).alpha, 0)
        << "nothing before its layers are set up";
    slider.setUpLayers();
    slider.setDoubleValue(1);
    const auto image = platform::ViewRenderer::imageOf(slider);
    // x 2 is the start of the hue bar, where the hue is red: high red, low blue.
    const auto bar = image.pixelAt(2, 6);
    EXPECT_GT(bar.red, 200);
    EXPECT_LT(bar.blue, 60);
    EXPECT_EQ(image.pixelAt(40, 1).alpha, 0) << "above the thin bar at rest";
    // Value 1 puts the knob at the right end, so x 114 is opaque.
    EXPECT_GT(image.pixelAt(114, 6).alpha, 0) << "the knob at the right end";
}

TEST(ColorSliderDrawingTest, FromAStoryboardItDrawsAsOneMadeInCode) {
    platform::testing::TemporaryFolders folders;
    const auto file = folders.root() / "Rename.storyboard";
    // Writes a one-scene storyboard whose view is a 120 by 12 ColorSlider; the stream is a
    // temporary, so it is flushed and closed at the end of this statement.
    std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>scenes</key><dict>
  <key>Rename</key><dict><key>class</key><string>ViewController</string>
    <key>view</key><dict><key>class</key><string>ColorSlider</string>
      <key>frame</key><array><real>0</real><real>0</real><real>120</real><real>12</real></array>
    </dict></dict>
</dict></dict></plist>)";
    // Lets the storyboard create a ColorSlider from its class name.
    platform::Storyboard::registerClass("ColorSlider",
                                        [] { return std::make_unique<ColorSlider>(); });
    const auto storyboard = platform::Storyboard::loadFile(file);
    ASSERT_TRUE(storyboard);
    const auto controller = std::dynamic_pointer_cast<platform::ViewController>(
        storyboard->instantiateController("Rename"));
    ASSERT_TRUE(controller);
    auto* loaded = dynamic_cast<ColorSlider*>(controller->view().get());
    ASSERT_TRUE(loaded);
    ColorSlider inCode(Rect::make(0, 0, 120, 12));
    inCode.setUpLayers();
    // Both get the same value; the loaded slider gets no setUpLayers call here, so equal images
    // show that loading sets its layers up, as code must do by hand.
    for (auto* slider : {loaded, &inCode}) slider->setDoubleValue(0.3 * slider->maxValue());

    const auto picture = platform::ViewRenderer::imageOf(*loaded);
    EXPECT_GT(picture.pixelAt(60, 6).alpha, 0) << "the bar";
    EXPECT_EQ(picture, platform::ViewRenderer::imageOf(inCode));
}

// Stroked, so that a lost move or close shows as well as a bent curve.
TEST(ColorSliderDrawingTest, ABezierPathConvertedForALayerDrawsTheSameShape) {
    platform::BezierPath path;
    path.moveTo({4, 4});
    path.lineTo({30, 6});
    path.curveTo({36, 36}, {60, 4}, {4, 20});  // end, then two unlike control points
    path.closePath();
    // A second subpath after the close, so a conversion that lost the move or the close would draw
    // a joining line.
    path.moveTo({44, 30});
    path.lineTo({60, 38});
    const auto stroked = [](const auto& shape) {
        platform::Image image(platform::Size{64, 40});
        {
            // The context writes back into the image when it ends.
            platform::GraphicsContext context(image);
            context.stroke(shape, 2);
        }
        return image;
    };
    const auto expected = stroked(path);
    const auto converted = stroked(bezierPathToCGPath(path));
    // The strokes of the original and the converted path must match pixel for pixel.
    EXPECT_EQ(converted, expected);
}

// A field above a slider in a key window on the simulated desktop.
class ColorSliderFocus : public platform::testing::TwoDisplayTest {
protected:
    ColorSliderFocus() {
        // Cleared before and after each test, so no pressed key or button carries over.
        platform::testing::resetSimulatedInput();
        auto content = std::make_shared<platform::View>(Rect::make(0, 0, 240, 80));
        content->addSubview(field);
        content->addSubview(slider);
        window.setContentView(content);
        window.makeKeyAndOrderFront(nullptr);
        // With the window key and the application active, Tab and clicks reach the window.
        platform::Application::shared().activate(true);
        slider->setUpLayers();
    }
    ~ColorSliderFocus() override { platform::testing::resetSimulatedInput(); }

    // The knob's middle, in the window.
    double knobX() const {
        const Rect knob = slider->convertRectToView(slider->knobRect(), nullptr);
        return knob.minX() + knob.width() / 2;
    }
    // Whether the ring shows at `x` (the window's) a point and a half above
    // the knob, clear of the track.
    bool ringAbove(double x) const {
        const Rect knob = slider->convertRectToView(slider->knobRect(), nullptr);
        return platform::testing::showsFocusRingAt(window, {x, knob.minY() - 1.5});
    }
    // The pointer's place for a point of the slider.
    platform::Point onScreen(double x) const {
        // A zero-size rect at y 6, the slider's middle, is taken to the window, then to the
        // screen, then through the desktop's boundsFromFrame to give the point the simulated mouse
        // moves to.
        const Rect inWindow = slider->convertRectToView(Rect::make(x, 6, 0, 0), nullptr);
        return platform::Desktop::shared()
            .boundsFromFrame(window.convertRectToScreen(inWindow))
            .origin;
    }

    std::shared_ptr<platform::TextField> field = [] {
        auto field = std::make_shared<platform::TextField>();
        field->setFrame(Rect::make(20, 10, 200, 22));
        return field;
    }();
    std::shared_ptr<ColorSlider> slider =
        std::make_shared<ColorSlider>(Rect::make(20, 50, 200, 12));
    platform::Window window{Rect::make(100, 100, 240, 108)};
};

TEST_F(ColorSliderFocus, TheRingCirclesTheKnobTabbedToAndFollowsItsDrag) {
    // Clicking gives the field the focus, so Tab moves it on to the slider, as the assert checks.
    platform::testing::clickMiddleOf(*field);
    platform::Keyboard::shared().press(platform::kVK_Tab);
    ASSERT_EQ(window.firstResponder(), slider.get());
    const double start = knobX();
    EXPECT_TRUE(ringAbove(start));

    auto& mouse = platform::Mouse::shared();
    mouse.moveTo(onScreen(6));
    mouse.press(platform::EventType::leftMouseDown);
    // Dragging from x 6 to x 150 of the 200-wide slider moves the knob more than 100 points to the
    // right.
    mouse.dragTo(onScreen(150));
    mouse.press(platform::EventType::leftMouseUp);
    const double moved = knobX();
    ASSERT_GT(moved, start + 100);
    EXPECT_TRUE(ringAbove(moved));
    // The ring moved with the knob and left its old place.
    EXPECT_FALSE(ringAbove(start));

    slider->setEnabled(false);
    EXPECT_FALSE(ringAbove(moved)) << "a disabled slider takes no focus";
}

TEST_F(ColorSliderFocus, ASliderThatRefusesTheFocusShowsNoRing) {
    slider->setRefusesFirstResponder(true);
    platform::testing::clickMiddleOf(*slider);
    // The click still makes the slider first responder, yet no ring is drawn.
    ASSERT_EQ(window.firstResponder(), slider.get());
    EXPECT_FALSE(ringAbove(knobX()));
}

}  // namespace
}  // namespace zelvana::gridpanel
