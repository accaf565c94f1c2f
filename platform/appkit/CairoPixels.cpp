/*
 * Moves image pixels between straight-alpha Pixel values and cairo's premultiplied ARGB32 image
 * surfaces. It also provides integer pixel rectangles, operator and filter mappings, and ImagePart
 * painting. CairoPixels copies a region of an image into a new surface when it is built, and keeps
 * those copied values when the pixels are for drawing into. writeBack compares each surface pixel
 * with that copy and converts back only the ones that differ. ImagePart holds a drawWith copy of
 * the whole pixels under a rectangle and paints it scaled into a target.
 */
#include "platform/appkit/CairoPixels.hpp"

#include <algorithm>
#include <cmath>

namespace zelvana::platform {

namespace {

// Most pixels are opaque or clear, and need no arithmetic.
std::uint32_t premultiplied(Pixel pixel) {
    // A clear pixel premultiplies to all zeros, whatever its colour.
    if (pixel.alpha == 0) return 0;
    // Rounds to nearest: channel 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    const auto scaled = [alpha = pixel.alpha](std::uint8_t channel) {
        return alpha == 255 ? std::uint32_t{channel}
                            : static_cast<std::uint32_t>((channel * alpha + 127) / 255);
    };
    // Alpha sits in the high byte, then red, green and blue, which is the layout of a native
    // 32-bit word in cairo's ARGB32.
    return (std::uint32_t{pixel.alpha} << 24) | (scaled(pixel.red) << 16) |
           (scaled(pixel.green) << 8) | scaled(pixel.blue);
}

Pixel straight(std::uint32_t value) {
    const std::uint32_t alpha = value >> 24;
    const auto unscaled = [alpha](std::uint32_t channel) {
        if (alpha == 255) return static_cast<std::uint8_t>(channel);
        // Undoes the premultiplication with rounding, capped at 255 in case a channel exceeds its
        // alpha: 100 at alpha 128 gives (25500 + 64) / 128 = 199.
        return static_cast<std::uint8_t>(
            alpha == 0 ? 0 : std::min(255u, (channel * 255 + alpha / 2) / alpha));
    };
    return Pixel{unscaled((value >> 16) & 0xff), unscaled((value >> 8) & 0xff),
                 unscaled(value & 0xff), static_cast<std::uint8_t>(alpha)};
}

// Rows are stride bytes apart, which can exceed four times the width. The product is taken in
// ptrdiff_t so that y times stride cannot overflow int.
std::uint32_t* rowOf(cairo_surface_t* surface, int y) {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                            static_cast<std::ptrdiff_t>(y) *
                                                cairo_image_surface_get_stride(surface));
}

}  // namespace

// sourceOver, and any value outside the listed cases, maps to cairo's OVER.
cairo_operator_t cairoOperator(CompositingOperation operation) {
    switch (operation) {
        case CompositingOperation::copy:
            return CAIRO_OPERATOR_SOURCE;
        case CompositingOperation::sourceAtop:
            return CAIRO_OPERATOR_ATOP;
        case CompositingOperation::sourceOver:
            break;
    }
    return CAIRO_OPERATOR_OVER;
}

PixelRect PixelRect::covering(Rect pixels) {
    // Clamped before the casts, which would overflow for far-away rectangles.
    const auto whole = [](double value) { return static_cast<int>(std::clamp(value, -1e6, 1e6)); };
    // Flooring the low edges and ceiling the high ones takes in partly covered pixels: 1.5 to 3.2
    // gives left 1 and width 3.
    const int left = whole(std::floor(pixels.minX()));
    const int top = whole(std::floor(pixels.minY()));
    return PixelRect{left, top, whole(std::ceil(pixels.maxX())) - left,
                     whole(std::ceil(pixels.maxY())) - top};
}

// Spans from the smaller left and top edges to the larger right and bottom edges of the two.
PixelRect PixelRect::united(const PixelRect& other) const {
    const int l = std::min(left, other.left);
    const int t = std::min(top, other.top);
    return PixelRect{l, t, std::max(left + width, other.left + other.width) - l,
                     std::max(top + height, other.top + other.height) - t};
}

PixelRect PixelRect::intersection(const PixelRect& other) const {
    const int l = std::max(left, other.left);
    const int t = std::max(top, other.top);
    const int r = std::min(left + width, other.left + other.width);
    const int b = std::min(top + height, other.top + other.height);
    // Rectangles that do not overlap, or only touch, give the all-zero rectangle.
    return r > l && b > t ? PixelRect{l, t, r - l, b - t} : PixelRect{};
}

// The region is cut to the image first, so every index computed below lies within the image's
// pixels.
CairoPixels::CairoPixels(const Image& image, PixelRect region, Use use)
    : region_(region.intersection(PixelRect::of(image))) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, region_.width, region_.height);
    // On failure cairo still returns an error surface, which must be destroyed; a null surface_ is
    // what callers test.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        return;
    }
    // Cairo requires a flush before its data is written directly and mark_dirty afterwards.
    cairo_surface_flush(surface_);
    const auto& pixels = image.pixels();
    for (int y = 0; y < region_.height; ++y) {
        auto* row = rowOf(surface_, y);
        // The image is row-major, with pixelsWide pixels in each row.
        const auto first = static_cast<std::size_t>(region_.top + y) * image.pixelsWide() +
                           static_cast<std::size_t>(region_.left);
        for (int x = 0; x < region_.width; ++x) {
            row[x] = premultiplied(pixels[first + static_cast<std::size_t>(x)]);
        }
        // Only drawInto copies keep the premultiplied values, row by row, in the order writeBack
        // reads them.
        if (use == Use::drawInto) original_.insert(original_.end(), row, row + region_.width);
    }
    cairo_surface_mark_dirty(surface_);
}

CairoPixels::~CairoPixels() {
    if (surface_) cairo_surface_destroy(surface_);
}

void CairoPixels::writeBack(Image& image) const {
    // drawWith copies kept no originals, and neither does an empty region, so there is nothing to
    // compare.
    if (!surface_ || original_.empty()) return;
    cairo_surface_flush(surface_);
    auto& pixels = image.pixels();
    auto unchanged = original_.begin();
    for (int y = 0; y < region_.height; ++y) {
        const auto* row = rowOf(surface_, y);
        const auto first = static_cast<std::size_t>(region_.top + y) * image.pixelsWide() +
                           static_cast<std::size_t>(region_.left);
        for (int x = 0; x < region_.width; ++x, ++unchanged) {
            // A pixel counts as touched only when its premultiplied value changed.
            if (row[x] != *unchanged)
                pixels[first + static_cast<std::size_t>(x)] = straight(row[x]);
        }
    }
}

namespace {

// Cairo's good filter averages when reducing and is bilinear when enlarging;
// its bilinear one takes the four nearest pixels at any scale.
cairo_filter_t filterFor(ImageInterpolation interpolation) {
    switch (interpolation) {
        case ImageInterpolation::none:
            return CAIRO_FILTER_NEAREST;
        case ImageInterpolation::low:
            return CAIRO_FILTER_BILINEAR;
        case ImageInterpolation::high:
            return CAIRO_FILTER_BEST;
        case ImageInterpolation::defaultInterpolation:
        case ImageInterpolation::medium:
            break;
    }
    // Default and medium both use the good filter.
    return CAIRO_FILTER_GOOD;
}

}  // namespace

ImagePart::ImagePart(const Image& image, Rect part)
    : pixels_(image, PixelRect::covering(part), CairoPixels::Use::drawWith), part_(part) {
    // Relative to the pixels kept.
    part_.origin.x -= pixels_.region().left;
    part_.origin.y -= pixels_.region().top;
}

void ImagePart::paint(cairo_t* cr, Rect target, cairo_operator_t op, double alpha,
                      ImageInterpolation interpolation) const {
    // Nothing is painted when the surface could not be made.
    if (!isReady()) return;
    cairo_save(cr);
    cairo_rectangle(cr, target.minX(), target.minY(), target.width(), target.height());
    // The padded source extends without end, so without this clip cairo_paint would cover the
    // whole clip area.
    cairo_clip(cr);
    cairo_translate(cr, target.minX(), target.minY());
    // Maps part_ onto the target: a part 10 pixels wide painted 30 wide scales by 3.
    cairo_scale(cr, target.width() / part_.width(), target.height() / part_.height());
    // Shifts the surface so that part_'s origin lands on the target's origin. part_ can start
    // inside a pixel, because covering rounded outward.
    cairo_set_source_surface(cr, pixels_.surface(), -part_.minX(), -part_.minY());
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), filterFor(interpolation));
    cairo_set_operator(cr, op);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace zelvana::platform
