/*
 * Converts images between the platform's drawable, bitmap and filtered forms, and builds tinted,
 * resized, greyscale and filtered copies. Filtering goes from image to bitmap to filtered image,
 * applies a named filter, and comes back through an image rep. Resizing defers the drawing until
 * the result is first drawn or read. Conversions that cannot get a bitmap or a filter result
 * return an empty optional.
 */
#include "Tools/ImageUtil.hpp"

#include <cmath>

#include "Logging/Logging.hpp"

namespace zelvana::tools {

namespace {

using platform::BitmapImage;
using platform::CompositingOperation;
using platform::FilteredImage;
using platform::Image;
using platform::Rect;
using platform::Size;

// The whole image in its own coordinates, with the origin at zero.
Rect bounds(const Image& image) {
    return Rect{{}, image.size()};
}

// Aspect kept, the longer side `side`.
Size fitted(Size size, double side) {
    // Example: 400 × 200 with side 100 gives 100 × 50; a square gives side × side.
    if (size.height < size.width) return Size{side, size.height * side / size.width};
    if (size.width < size.height) return Size{size.width * side / size.height, side};
    return Size{side, side};
}

// Larger pixel sizes are refused rather than filling memory.
constexpr double kMostPixels = 1 << 26;

// Sides are truncated just as the int casts in nsImage truncate them, and NaN or infinity fails
// isfinite. With the limit 1 << 26 = 67,108,864, 8192 × 8192 passes and 8193 × 8192 does not.
bool isValidPixelSize(Size size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 0 &&
           size.height >= 0 && std::trunc(size.width) * std::trunc(size.height) <= kMostPixels &&
           size.width <= kMostPixels && size.height <= kMostPixels;
}

}  // namespace

std::optional<FilteredImage> ImageUtil::ciImage(const Image& image) {
    const auto bitmap = cgImage(image);
    if (!bitmap) return std::nullopt;
    return FilteredImage(*bitmap);
}

std::optional<BitmapImage> ImageUtil::cgImage(const Image& image) {
    return image.cgImageForProposedRect(bounds(image));
}

std::optional<BitmapImage> ImageUtil::cgImage(const FilteredImage& image,
                                              const platform::FilterContext* context) {
    const platform::FilterContext fresh;
    // Without a caller's context, a fresh one serves this call alone.
    return (context ? *context : fresh).createCGImage(image, image.extent());
}

Image ImageUtil::nsImage(const FilteredImage& image, std::optional<Size> pixelSize,
                         std::optional<Size> size) {
    platform::ImageRep rep(image);
    // An invalid pixel size is logged and then ignored, leaving the rep's own pixel dimensions.
    if (pixelSize && !isValidPixelSize(*pixelSize)) {
        logging::Logging::error("Not drawing a filtered image at a pixel size of " +
                                std::to_string(pixelSize->width) + " x " +
                                std::to_string(pixelSize->height));
    } else if (pixelSize) {
        rep.setPixelsWide(static_cast<int>(pixelSize->width));
        rep.setPixelsHigh(static_cast<int>(pixelSize->height));
    }
    if (size) rep.setSize(*size);
    return Image(rep);
}

FilteredImage ImageUtil::ciImage(const BitmapImage& image) {
    return FilteredImage(image);
}

Image ImageUtil::nsImage(const BitmapImage& image) {
    return Image(image, Size{});
}

Image ImageUtil::tinted(const Image& image, const platform::Color& color) {
    Image copy = image;
    // Source-atop paints the colour only over the image's existing pixels, so its shape and
    // transparency stay.
    copy.fill(color, bounds(copy), CompositingOperation::sourceAtop);
    copy.setTemplate(false);
    return copy;
}

Image ImageUtil::resized(const Image& image, double maxSize) {
    const Size size = image.size();
    // Both sides must be below maxSize for the image to come back unchanged; a side equal to
    // maxSize still goes through the redraw.
    if (size.width < maxSize && size.height < maxSize) return image;
    // Drawn when first drawn or read: the panel fits a picture into every cell
    // it makes, most of which a large grid never shows.
    const Size target = fitted(size, maxSize);
    // The closure holds its own image and target for the later draw.
    return Image::drawnWhenNeeded(target, [image, target] {
        Image scaled(target);
        scaled.draw(image, bounds(scaled), bounds(image), CompositingOperation::sourceOver, 1.0,
                    std::nullopt, platform::ImageInterpolation::low);
        return scaled;
    });
}

Image ImageUtil::iconSized(const Image& image) {
    return resized(image, iconSide);
}

std::optional<Image> ImageUtil::grayscale(const Image& image) {
    const auto source = ciImage(image);
    const auto grey = source ? source->applyingFilter("CIPhotoEffectNoir") : std::nullopt;
    if (!grey) return std::nullopt;
    // Pixel and point size both follow the source, so the grey copy matches it.
    return nsImage(*grey, image.size(), image.size());
}

std::optional<Image> ImageUtil::applyFilter(const Image& image, const std::string& filterName) {
    const auto source = ciImage(image);
    const auto filtered = source ? source->applyingFilter(filterName) : std::nullopt;
    if (!filtered) return std::nullopt;
    // The filtered result is fitted so that its longer side is at most the source width. For
    // example, 300 × 150 from a 200-wide source becomes 200 × 100, while results smaller on both
    // sides stay as they are.
    return resized(Image(platform::ImageRep(*filtered)), image.size().width);
}

}  // namespace zelvana::tools
