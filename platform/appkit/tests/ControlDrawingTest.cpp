// What the controls and windows look like, as the system draws them: read back
// from their pictures at a few telling pixels.

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "platform/appkit/Appearance.hpp"
#include "platform/appkit/Application.hpp"
#include "platform/appkit/Button.hpp"
#include "platform/appkit/GraphicsContext.hpp"
#include "platform/appkit/Label.hpp"
#include "platform/appkit/PopUpButton.hpp"
#include "platform/appkit/ViewRenderer.hpp"
#include "platform/appkit/VisualEffectView.hpp"
#include "platform/appkit/Window.hpp"

namespace zelvana::platform {
namespace {

// At least half opaque and below 128 in every channel; the tests take such a pixel as ink.
bool isDark(Pixel p) {
    return p.alpha > 128 && p.red < 128 && p.green < 128 && p.blue < 128;
}

// Whether some pixel of the rectangle is dark, as drawn text is.
bool hasText(const Image& image, Rect rect) {
    // Scans rows minY up to maxY and columns minX up to maxX, each excluding its upper end; an
    // empty rectangle finds nothing.
    for (int y = static_cast<int>(rect.minY()); y < rect.maxY(); ++y) {
        for (int x = static_cast<int>(rect.minX()); x < rect.maxX(); ++x) {
            if (isDark(image.pixelAt(x, y))) return true;
        }
    }
    return false;
}

TEST(ControlDrawingTest, ABorderedButtonHasABezelAndABorderlessOneOnlyItsTitle) {
    // On an 80 by 22 button, (10, 11) lies on the bezel, (40, 0) on its top edge, and the title is
    // looked for in the 30 points around the centre.
    Button bordered("OK", "ok:");
    bordered.setFrame(Rect::make(0, 0, 80, 22));
    const Image withBezel = ViewRenderer::imageOf(bordered);
    EXPECT_EQ(withBezel.pixelAt(10, 11), (Pixel{255, 255, 255, 255})) << "the white bezel";
    EXPECT_GT(withBezel.pixelAt(40, 0).alpha, 0) << "its edge";
    EXPECT_TRUE(hasText(withBezel, Rect::make(25, 0, 30, 22))) << "the title, centred";

    // Without a border the circled i leaves its left edge and top edge fully transparent but still
    // draws the glyph.
    Button info("\u24D8", "info:");
    info.setBordered(false);
    info.setFrame(Rect::make(0, 0, 22, 22));
    const Image bare = ViewRenderer::imageOf(info);
    EXPECT_EQ(bare.pixelAt(1, 11).alpha, 0);
    EXPECT_EQ(bare.pixelAt(11, 0).alpha, 0);
    EXPECT_TRUE(hasText(bare, Rect::make(0, 0, 22, 22)));
}

TEST(ControlDrawingTest, ASymbolButtonIsAFilledCircleInTheTextColourWithACutOutCross) {
    // A misspelt name gives no image, and a second lookup of the same symbol shares the first's
    // content id whatever its description.
    EXPECT_EQ(Image::systemSymbol("x.circle.filled", "Close"), std::nullopt) << "no such symbol";
    auto symbol = Image::systemSymbol("x.circle.fill", "Close");
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->accessibilityDescription(), "Close");
    EXPECT_EQ(Image::systemSymbol("x.circle.fill", "")->contentId(), symbol->contentId())
        << "drawn once, for every anchor alike";
    const auto button = Button::buttonWithImage(*symbol, {}, "close");
    button->setBordered(false);
    // A borderless symbol button's intrinsic size equals the symbol's own size.
    button->setFrameSize(button->intrinsicContentSize());
    EXPECT_EQ(button->frame().size, symbol->size()) << "a borderless symbol needs no padding";

    // Drawn at scale 4, so at() multiplies point coordinates by 4 before reading a pixel.
    const Image drawn = ViewRenderer::imageOf(*button, 4);
    const auto at = [&](double x, double y) {
        return drawn.pixelAt(static_cast<int>(x * 4), static_cast<int>(y * 4));
    };
    const Size size = symbol->size();
    const Point centre{size.width / 2, size.height / 2};
    EXPECT_EQ(at(centre.x, centre.y).alpha, 0) << "the cross is cut out";
    // A third of the height above and a third of the width left of the centre both lie on the
    // filled circle.
    EXPECT_TRUE(isDark(at(centre.x, centre.y - size.height / 3))) << "the circle, tinted";
    EXPECT_TRUE(isDark(at(centre.x - size.width / 3, centre.y)));
    // 0.2 points becomes pixel (0, 0), the corner outside the circle.
    EXPECT_EQ(at(0.2, 0.2).alpha, 0) << "round, not square";
}

enum class Look { light, dark };

// Restores the light appearance after each case so later tests draw with it.
class SymbolLookTest : public ::testing::TestWithParam<std::tuple<const char*, Look>> {
protected:
    ~SymbolLookTest() override { Appearance::setCurrent(*Appearance::named(Appearance::aqua)); }
};

TEST_P(SymbolLookTest, ATemplateSymbolIsInkedInTheTextColourOfTheAppearance) {
    // Each case pairs a symbol name with light or dark; the instantiation below makes the four
    // combinations.
    const auto [name, look] = GetParam();
    Appearance::setCurrent(
        *Appearance::named(look == Look::dark ? Appearance::darkAqua : Appearance::aqua));
    const auto image = Image::systemSymbol(name, "");
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isTemplate());
    const auto button = Button::buttonWithImage(*image, {}, "act");
    button->setBordered(false);
    button->setFrameSize(image->size());
    const Image drawn = ViewRenderer::imageOf(*button, 4);
    // Every pixel at least half opaque must have a mean channel level above 200 in dark or below
    // 55 in light, and more than 100 such pixels must exist, so a blank image fails.
    int inked = 0;
    for (const Pixel& pixel : drawn.pixels()) {
        if (pixel.alpha < 128) continue;
        ++inked;
        const int level = (pixel.red + pixel.green + pixel.blue) / 3;
        ASSERT_TRUE(look == Look::dark ? level > 200 : level < 55) << "inked at " << level;
    }
    EXPECT_GT(inked, 100);
}

INSTANTIATE_TEST_SUITE_P(Symbols, SymbolLookTest,
                         ::testing::Combine(::testing::Values("x.circle.fill", "pencil"),
                                            ::testing::Values(Look::light, Look::dark)));

TEST(ControlDrawingTest, ThePencilLiesAtFortyFiveDegreesItsTipDownLeft) {
    const auto pencil = Image::systemSymbol("pencil", "Edit");
    ASSERT_TRUE(pencil);
    // The inked pixels in the corner square a quarter of the side wide, left
    // or right (0, 1), top or bottom (0, 1).
    const int wide = pencil->pixelsWide(), high = pencil->pixelsHigh();
    // Counts pixels above half opacity in one corner square. With a 16-pixel side, right = 0 spans
    // x 0 to 3 and right = 1 spans x 12 to 15; bottom picks rows the same way, with rows growing
    // downwards.
    const auto inkAt = [&](int right, int bottom) {
        int ink = 0;
        for (int y = bottom * high * 3 / 4; y < (1 + bottom * 3) * high / 4; ++y) {
            for (int x = right * wide * 3 / 4; x < (1 + right * 3) * wide / 4; ++x) {
                ink += pencil->pixelAt(x, y).alpha > 128;
            }
        }
        return ink;
    };
    const int tip = inkAt(0, 1), end = inkAt(1, 0);
    EXPECT_GT(tip, 0) << "bottom left";
    EXPECT_GT(end, tip) << "the blunt end at the top right, wider than the tip";
    EXPECT_EQ(inkAt(0, 0), 0) << "nothing at the top left";
    EXPECT_EQ(inkAt(1, 1), 0) << "nor at the bottom right";
}

TEST(ControlDrawingTest, APopUpShowsTheSelectedItemsTitleAndItsArrows) {
    PopUpButton popUp;
    popUp.setFrame(Rect::make(0, 0, 200, 22));
    // An empty pop-up draws no title in its left 170 points.
    const Image empty = ViewRenderer::imageOf(popUp);
    EXPECT_FALSE(hasText(empty, Rect::make(0, 0, 170, 22))) << "no item, no title";
    // x 183 lies past the 170 points searched for a title, in the arrows at the right end.
    const Pixel arrows = empty.pixelAt(200 - 3 - 14, 11);
    EXPECT_GT(arrows.blue, arrows.red) << "the arrows sit on the accent colour";

    // The item added to the empty pop-up is the one whose title now shows.
    popUp.addItem("Four-finger swipe", 2);
    EXPECT_TRUE(hasText(ViewRenderer::imageOf(popUp), Rect::make(0, 0, 170, 22)));
}

TEST(ControlDrawingTest, ALabelIsPlainTextWhereAFieldHasABorderAndBackground) {
    Label label("Grid width:");
    label.setFrame(Rect::make(0, 0, 100, 17));
    const Image plain = ViewRenderer::imageOf(label);
    // The label's bottom-right corner stays transparent: nothing but text is drawn.
    EXPECT_EQ(plain.pixelAt(99, 16).alpha, 0);
    EXPECT_TRUE(hasText(plain, Rect::make(0, 0, 100, 17)));

    TextField field("Grid width:");
    field.setFrame(Rect::make(0, 0, 100, 22));
    const Image boxed = ViewRenderer::imageOf(field);
    EXPECT_EQ(boxed.pixelAt(50, 20).alpha, 255) << "the background";
    EXPECT_LT(boxed.pixelAt(50, 0).red, 255) << "the border";
}

TEST(ControlDrawingTest, ATitledWindowHasItsTitleBarAboveItsContent) {
    Window window(Rect::make(0, 0, 300, 100), Window::Style::titled | Window::Style::closable,
                  Window::BackingStore::buffered, false);
    window.setTitle("Zelvana Settings");
    window.setContentView(std::make_shared<View>(Rect::make(0, 0, 300, 100)));
    window.makeKeyWindow();
    const auto image = ViewRenderer::imageOf(window);
    ASSERT_TRUE(image);
    // 128 pixels for a 100-point content view leaves 28 rows of title bar, the band the title text
    // is looked for in.
    EXPECT_EQ(image->pixelsHigh(), 128) << "the bar above the content";
    const Pixel close = image->pixelAt(14, 14);
    EXPECT_GT(close.red, 200) << "the key window's close button is red";
    EXPECT_LT(close.green, 150);
    const Pixel zoom = image->pixelAt(54, 14);
    EXPECT_NEAR(zoom.red, zoom.green, 8) << "a window that cannot zoom shows its button grey";
    EXPECT_TRUE(hasText(*image, Rect::make(100, 0, 100, 28))) << "the title in the middle";
    EXPECT_EQ(image->pixelAt(0, 0).alpha, 0) << "rounded corners";

    // A popover takes the keys: the window stays main, and looks active while
    // its application is.
    Application::shared().activate(true);
    // The window is main but not key while the borderless window holds the keys; the check below
    // relies on the application being active.
    window.makeMainWindow();
    Window popover(Rect::make(0, 0, 10, 10), Window::Style::borderless,
                   Window::BackingStore::buffered, false);
    popover.makeKeyWindow();
    ASSERT_FALSE(window.isKeyWindow());
    EXPECT_LT(ViewRenderer::imageOf(window)->pixelAt(14, 14).green, 150) << "still red";
    Application::shared().deactivate();
    EXPECT_GT(ViewRenderer::imageOf(window)->pixelAt(14, 14).green, 180) << "grey";
    // Returns the application to its default state before the window is made key again.
    Application::shared().resetForTesting();

    window.makeKeyWindow();

    // With the title hidden and the close button hidden, the title band stays empty and (14, 14)
    // is no longer red.
    window.setTitleVisibility(Window::TitleVisibility::hidden);
    window.setStandardWindowButtonHidden(Window::ButtonType::close, true);
    const auto bare = ViewRenderer::imageOf(window);
    EXPECT_FALSE(hasText(*bare, Rect::make(100, 0, 100, 28)));
    EXPECT_LT(bare->pixelAt(14, 14).red, 240);
}

TEST(ControlDrawingTest, TheMaterialIsATintedRoundedBackdrop) {
    // 100 by 60 with 10-point corners: (0, 0) lies outside the curve and (50, 30) in the middle.
    VisualEffectView backdrop(Rect::make(0, 0, 100, 60));
    backdrop.setWantsLayer(true);
    backdrop.layer()->cornerRadius = 10;
    const Image image = ViewRenderer::imageOf(backdrop);
    EXPECT_EQ(image.pixelAt(0, 0).alpha, 0) << "outside the rounded corner";
    EXPECT_GT(image.pixelAt(50, 30).alpha, 128) << "tinted inside";
    EXPECT_LT(image.pixelAt(50, 30).alpha, 255) << "yet translucent";
}

TEST(ControlDrawingTest, WhatLiesBehindAMaterialIsBlurredSoNoEdgeReadsAsALine) {
    Window window(Rect::make(100, 100, 200, 120), Window::Style::borderless,
                  Window::BackingStore::buffered, false);
    auto content = std::make_shared<View>(Rect::make(0, 0, 200, 120));
    auto material = std::make_shared<VisualEffectView>(Rect::make(20, 10, 160, 100));
    material->setWantsLayer(true);
    material->layer()->cornerRadius = 10;
    content->addSubview(material);
    window.setContentView(content);
    // The material is the window's only backdrop, reported in the window's coordinates with its
    // corner radius.
    const auto backdrops = ViewRenderer::backdropsOf(window);
    ASSERT_EQ(backdrops.size(), 1u);
    EXPECT_EQ(backdrops[0].rect, Rect::make(20, 10, 160, 100));

    // A window's edge beneath: one black line across white.
    Image screen(Size{200, 120});
    {
        // The context lives only in this block, so it is gone before the pixels of screen are read
        // back.
        GraphicsContext context(screen);
        context.setFillColor(Color::white());
        context.fillRect(Rect::make(0, 0, 200, 120));
        context.setFillColor(Color::black());
        context.fillRect(Rect::make(0, 60, 200, 1));
        const auto& area = backdrops[0];
        // Blurs only inside the backdrop's rounded rectangle, with radius 12, so the row at y 60
        // spreads to y 64 within x 20 to 180 while at x 5 it stays black.
        context.blur(BezierPath::roundedRect(area.rect, area.cornerRadius, area.cornerRadius), 12);
    }
    EXPECT_GT(screen.pixelAt(100, 60).red, 200) << "the line is spread thin";
    EXPECT_LT(screen.pixelAt(100, 64).red, 255) << "over its neighbours";
    EXPECT_EQ(screen.pixelAt(5, 60).red, 0) << "outside the material it stays sharp";
}

}  // namespace
}  // namespace zelvana::platform
