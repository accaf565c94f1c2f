/*
 * Tests ImageUtil's resizing, tinting and filtering, and its conversions among Image, BitmapImage
 * and FilteredImage. Two helpers build the inputs: solid makes a one-colour image at a chosen
 * pixel scale, and pattern makes a bitmap whose pixels differ by position. A parameterised suite
 * repeats the round trips over three sizes, and further cases cover empty inputs and images backed
 * by a filtered representation.
 */
#include "Tools/ImageUtil.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ranges>

#include "platform/appkit/GraphicsContext.hpp"

namespace zelvana::tools {
namespace {

using platform::BitmapImage;
using platform::Color;
using platform::FilteredImage;
using platform::Image;
using platform::Pixel;
using platform::Size;

// The size is in points, and the pixel grid is size times scale, so Size{4, 4} at scale 2 gives 8
// by 8 pixels.
Image solid(Size size, Pixel pixel, int scale = 1) {
    Image image(size, static_cast<int>(size.width) * scale, static_cast<int>(size.height) * scale);
    for (int y = 0; y < image.pixelsHigh(); ++y) {
        for (int x = 0; x < image.pixelsWide(); ++x) image.setPixel(x, y, pixel);
    }
    return image;
}

constexpr Pixel kRed{255, 0, 0, 255};

TEST(ImageUtilTest, ResizingFitsTheLongerSideOnlyWhenNeeded) {
    const Image small = solid(Size{20, 10}, kRed);
    // 20 by 10 already fits within 32 and comes back equal. The larger images are halved on the
    // longer side, 64 by 32 to 32 by 16 and 40 by 80 to 16 by 32.
    EXPECT_EQ(ImageUtil::resized(small, 32), small);
    EXPECT_EQ(ImageUtil::resized(solid(Size{64, 32}, kRed), 32).size(), (Size{32, 16}));
    EXPECT_EQ(ImageUtil::resized(solid(Size{40, 80}, kRed), 32).size(), (Size{16, 32}));

    // 32 by 32 points backed by 64 by 64 pixels, so the icon must be redrawn at one pixel per
    // point.
    const Image exact = solid(Size{32, 32}, kRed, 2);
    const Image redrawn = ImageUtil::iconSized(exact);
    EXPECT_EQ(redrawn.size(), (Size{32, 32}));
    EXPECT_EQ(redrawn.pixelsWide(), 32) << "drawn anew, not returned";
    EXPECT_EQ(redrawn.pixelAt(31, 31), kRed);
}

// Stripes a pixel wide shrunk to an icon: the low filter takes the nearest
// pixels of each place, so the stripes beat; the default averages them to
// an even grey.
TEST(ImageUtilTest, ResizingSamplesWithTheLowFilterWhereTheDefaultAverages) {
    Image stripes(Size{200, 100});
    // With i = y * 200 + x and an even width, the parity of i equals the parity of x, so each
    // column is one solid colour and the colours alternate column by column.
    for (std::size_t i = 0; i < stripes.pixels().size(); ++i) {
        stripes.pixels()[i] = i % 2 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255};
    }
    const auto drawnWith = [&](platform::ImageInterpolation interpolation) {
        Image icon(Size{32, 16});
        {
            platform::GraphicsContext context(icon);  // drawn into the icon as it ends
            context.setImageInterpolation(interpolation);
            context.drawImage(stripes, platform::Rect{{}, icon.size()},
                              platform::Rect{{}, stripes.size()},
                              platform::CompositingOperation::sourceOver, 1);
        }
        return icon;
    };
    // How far the reds of the middle row range.
    const auto spread = [](const Image& icon) {
        // Row 8 is the middle of the 16 rows, and only the red channel is compared.
        const auto [least, most] =
            std::ranges::minmax(std::views::iota(0, 32) | std::views::transform([&](int x) {
                                    return icon.pixelAt(x, 8).red;
                                }));
        return most - least;
    };
    const Image resized = ImageUtil::resized(stripes, 32);
    ASSERT_EQ(resized.size(), (Size{32, 16}));
    EXPECT_GT(spread(resized), 128);
    EXPECT_LT(spread(drawnWith(platform::ImageInterpolation::defaultInterpolation)), 32);
    // ImageUtil::resized must match a draw with low interpolation pixel for pixel.
    EXPECT_EQ(resized, drawnWith(platform::ImageInterpolation::low));
}

TEST(ImageUtilTest, TintingColoursTheOpaquePartOfACopy) {
    Image image(Size{2, 1});
    image.setPixel(0, 0, Pixel{10, 20, 30, 200});
    image.setTemplate(true);
    const Image tinted = ImageUtil::tinted(image, Color::rgb(0, 0, 1));
    // The tint replaces the colour and keeps alpha 200. The untouched pixel stays the default
    // Pixel{}.
    EXPECT_EQ(tinted.pixelAt(0, 0), (Pixel{0, 0, 255, 200}));
    EXPECT_EQ(tinted.pixelAt(1, 0), Pixel{});
    // The copy loses the template flag, while the original keeps it.
    EXPECT_FALSE(tinted.isTemplate());
    EXPECT_TRUE(image.isTemplate());
    EXPECT_EQ(image.pixelAt(0, 0), (Pixel{10, 20, 30, 200})) << "the original stays";
}

TEST(ImageUtilTest, FiltersKeepTheImageSizeInPoints) {
    // 4 by 4 points over 8 by 8 pixels.
    const Image retina = solid(Size{4, 4}, kRed, 2);
    const auto sepia = ImageUtil::applyFilter(retina, "CISepiaTone");
    ASSERT_TRUE(sepia);
    EXPECT_EQ(sepia->size(), (Size{4, 4}));
    EXPECT_EQ(sepia->pixelAt(2, 2), (Pixel{100, 89, 69, 255}));

    const auto wide = ImageUtil::applyFilter(solid(Size{6, 3}, kRed), "CISepiaTone");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size(), (Size{6, 3})) << "fits a square as wide as the image";
    // An unknown filter name gives none.
    EXPECT_FALSE(ImageUtil::applyFilter(retina, "CINoSuchFilter"));

    const auto grey = ImageUtil::grayscale(retina);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->size(), (Size{4, 4}));
    // From 8 source pixels per row down to 4.
    EXPECT_EQ(grey->pixelsWide(), 4) << "one pixel per point";
    EXPECT_EQ(grey->pixelAt(1, 1), (Pixel{30, 30, 30, 255}));
}

// Every pixel different, with partial alpha, so a swapped row, a flipped
// axis or a premultiplied round trip shows.
BitmapImage pattern(int width, int height) {
    // For example, pixel (1, 2) is {47, 63, 13, 195}. Each channel is cast to uint8_t, so it wraps
    // modulo 256 at larger coordinates.
    std::vector<Pixel> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(Pixel{static_cast<std::uint8_t>(40 * x + 7),
                                   static_cast<std::uint8_t>(30 * y + 3),
                                   static_cast<std::uint8_t>(x * y + 11),
                                   static_cast<std::uint8_t>(255 - 20 * (x + y))});
        }
    }
    // The optional is dereferenced without a check; every caller here passes at least 1 by 1.
    return *BitmapImage::make(width, height, std::move(pixels));
}

struct Dimensions {
    int width;
    int height;
};

class ImageRoundTrip : public ::testing::TestWithParam<Dimensions> {};

TEST_P(ImageRoundTrip, BitmapsComeBackUnchangedThroughEveryKind) {
    const BitmapImage bitmap = pattern(GetParam().width, GetParam().height);
    // The size in points equals the bitmap's pixel size.
    const Image image = ImageUtil::nsImage(bitmap);
    EXPECT_EQ(image.size(),
              (Size{static_cast<double>(bitmap.width()), static_cast<double>(bitmap.height())}));
    // Each path must come back to the same bitmap: from an image, from the filtered form, from an
    // image's filtered form, and from an image built on the filtered form.
    EXPECT_EQ(ImageUtil::cgImage(image), bitmap);
    EXPECT_EQ(ImageUtil::cgImage(ImageUtil::ciImage(bitmap)), bitmap);
    EXPECT_EQ(ImageUtil::cgImage(*ImageUtil::ciImage(image)), bitmap);
    EXPECT_EQ(ImageUtil::cgImage(ImageUtil::nsImage(ImageUtil::ciImage(bitmap))), bitmap);
}

TEST_P(ImageRoundTrip, ImagesAtEitherScaleKeepTheirSizeAndPixels) {
    for (const int scale : {1, 2}) {
        const int wide = GetParam().width * scale;
        const int high = GetParam().height * scale;
        const Size points{static_cast<double>(GetParam().width),
                          static_cast<double>(GetParam().height)};
        // The same points backed by one or two pixels per point.
        const Image image(pattern(wide, high), points);
        EXPECT_EQ(image.pixelsWide(), wide);

        const auto bitmap = ImageUtil::cgImage(image);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(*bitmap, pattern(wide, high)) << "scale " << scale;
        // Passing the pixel size and the points rebuilds the same scale, so the result can equal
        // the original image.
        const Image back =
            ImageUtil::nsImage(*ImageUtil::ciImage(image),
                               Size{static_cast<double>(wide), static_cast<double>(high)}, points);
        EXPECT_EQ(back, image) << "scale " << scale;
    }
}

// The third argument names each case by its size, such as "3x5".
INSTANTIATE_TEST_SUITE_P(Sizes, ImageRoundTrip,
                         ::testing::Values(Dimensions{1, 1}, Dimensions{3, 5}, Dimensions{7, 2}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(ImageUtilTest, EmptyImagesConvertToNothing) {
    const Image empty(Size{0, 0});
    EXPECT_FALSE(ImageUtil::cgImage(empty));
    EXPECT_FALSE(ImageUtil::ciImage(empty));
    EXPECT_FALSE(BitmapImage::make(0, 0, {}));

    // Wrapping an empty filtered image still gives one representation, but nothing that converts
    // to a bitmap.
    const Image wrapped = ImageUtil::nsImage(FilteredImage::empty());
    EXPECT_EQ(wrapped.size(), (Size{0, 0}));
    EXPECT_EQ(wrapped.representations().size(), 1u);
    EXPECT_FALSE(ImageUtil::cgImage(wrapped));
    EXPECT_FALSE(ImageUtil::cgImage(FilteredImage::empty()));
}

TEST(ImageUtilTest, AnImageOfAFilteredImageHoldsItAsItsOneRepresentation) {
    // A filtered image of a 4 by 2 bitmap, with an extent of 4 by 2.
    const FilteredImage sepia = *ImageUtil::ciImage(pattern(4, 2)).applyingFilter("CISepiaTone");
    const Image natural = ImageUtil::nsImage(sepia);
    ASSERT_EQ(natural.representations().size(), 1u);
    EXPECT_NE(natural.representations()[0].filteredImage(), nullptr);
    EXPECT_EQ(natural.size(), (Size{4, 2})) << "the extent's size";

    // The pixel size is truncated to 8 by 4, and the points given become the image's size.
    const Image sized = ImageUtil::nsImage(sepia, Size{8.9, 4.2}, Size{2, 1});
    const auto rep = sized.representations().at(0);
    EXPECT_EQ(rep.pixelsWide(), 8) << "fractions dropped";
    EXPECT_EQ(rep.pixelsHigh(), 4);
    EXPECT_EQ(sized.size(), (Size{2, 1})) << "the representation's size";
    EXPECT_EQ(sized.pixelsWide(), 8);

    // A copy, so only drawnInto gets the drawn pixel.
    Image drawnInto = natural;
    drawnInto.setPixel(0, 0, kRed);
    EXPECT_EQ(drawnInto.representations().at(0).bitmap()->pixelAt(0, 0), kRed)
        << "drawing into it leaves a bitmap of what it now shows";

    // The infinite pixel size is refused, and no point size is passed.
    const Image refused =
        ImageUtil::nsImage(sepia, Size{std::numeric_limits<double>::infinity(), 2});
    EXPECT_EQ(refused.pixelsWide(), 4) << "refused: drawn at the extent's pixels";
}

}  // namespace
}  // namespace zelvana::tools
