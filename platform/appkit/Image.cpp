/*
 * Keeps an image's RGBA pixels behind a shared pointer that its copies share until one of them
 * changes, naming the content with an id that every change renews, and draws into those pixels
 * through cairo. An image drawn when needed instead holds a shared Drawing whose recipe runs once,
 * on the first read; a change first takes the drawing's pixels as the image's own. fill and draw
 * turn point rectangles (y up) into pixel rectangles (y down), call changed(), then paint through
 * drawInto. draw may first build a ShadowMask, a box-blurred alpha mask of the source that is
 * painted under it.
 */
#include "platform/appkit/Image.hpp"
#include "platform/appkit/CairoPixels.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

namespace zelvana::platform {

namespace {

// Ids start at 1 and only need to differ, so a relaxed increment is enough even when images are
// made on several threads.
std::uint64_t freshContentId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Negative, zero, NaN and infinite values all become 0, so sizes built from it are finite and
// never negative.
double nonNegative(double value) {
    return std::isfinite(value) && value > 0 ? value : 0;
}

// Rounds to the nearest whole pixel: 10.4 points give 10 pixels, and 10.5 give 11.
int pixelCount(double points) {
    return static_cast<int>(std::lround(nonNegative(points)));
}

// Written with negations so that a NaN width or height counts as empty.
bool isEmpty(Rect rect) {
    return !(rect.width() > 0) || !(rect.height() > 0);
}

// One box-blur pass along the lines of a row-major plane of whole numbers:
// line `l` starts at l * stride and its items lie `step` apart. Each item
// becomes the sum of the items within `radius` of it (none beyond the ends),
// kept in a running sum, so the pass costs the same whatever the radius.
void boxSum(std::vector<std::uint64_t>& plane, int length, int lines, int stride, int step,
            int radius) {
    // Beyond the line's length a wider window takes in nothing more.
    radius = std::min(radius, length);
    std::vector<std::uint64_t> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        const std::size_t base = static_cast<std::size_t>(l) * stride;
        // The line is copied out first, because the plane is overwritten as the pass goes while
        // later windows still need the old values.
        for (int i = 0; i < length; ++i) line[i] = plane[base + static_cast<std::size_t>(i) * step];
        std::uint64_t sum = 0;
        // Item 0's window covers items 0 to radius. Example with length 5, radius 1 and items a to
        // e: item 0 gets a+b, item 1 gets a+b+c, and item 4 gets d+e. At each step the item
        // entering on the right is added and the one leaving on the left is taken away.
        for (int k = 0; k <= std::min(length - 1, radius); ++k) sum += line[k];
        for (int i = 0; i < length; ++i) {
            plane[base + static_cast<std::size_t>(i) * step] = sum;
            if (i + radius + 1 < length) sum += line[i + radius + 1];
            if (i - radius >= 0) sum -= line[i - radius];
        }
    }
}

// A rectangle of an image's points (origin bottom-left) in its pixels (origin top-left).
Rect inPixels(const Image& image, Rect points) {
    // Callers here use it only after hasPixels, so neither point size is zero. Example: a 10 by 10
    // point image of 20 by 20 pixels maps the points (0, 0, 4, 2) to the pixels (0, 16, 8, 4),
    // which are its bottom rows.
    const double scaleX = image.pixelsWide() / image.size().width;
    const double scaleY = image.pixelsHigh() / image.size().height;
    return Rect{{points.minX() * scaleX, (image.size().height - points.maxY()) * scaleY},
                {points.width() * scaleX, points.height() * scaleY}};
}

// A drop shadow's blurred coverage: an alpha mask over `region`, a target's pixels.
class ShadowMask {
public:
    // The region is the target's pixel rectangle grown by the radius on each side, giving the blur
    // room to spread. The source is painted at `alpha` into an A8 surface, translated so that the
    // region's corner is its origin, which keeps only the source's coverage.
    ShadowMask(const ImagePart& source, Rect target, double alpha, int radius)
        : region_(PixelRect::covering(target).grown(radius)),
          mask_(cairo_image_surface_create(CAIRO_FORMAT_A8, region_.width, region_.height)) {
        // If the surface could not be made, the mask stays empty and paint draws nothing.
        if (cairo_surface_status(mask_) != CAIRO_STATUS_SUCCESS) return;
        cairo_t* cr = cairo_create(mask_);
        cairo_translate(cr, -region_.left, -region_.top);
        source.paint(cr, target, CAIRO_OPERATOR_OVER, alpha);
        cairo_destroy(cr);
        if (radius > 0) blur(radius);
    }
    ~ShadowMask() { cairo_surface_destroy(mask_); }
    ShadowMask(const ShadowMask&) = delete;
    ShadowMask& operator=(const ShadowMask&) = delete;

    PixelRect region() const { return region_; }
    // Tints the blurred coverage with the shadow colour and composites it over what the context
    // already holds, at the region's place.
    void paint(cairo_t* cr, const Color& color) const {
        if (cairo_surface_status(mask_) != CAIRO_STATUS_SUCCESS) return;
        cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_mask_surface(cr, mask_, region_.left, region_.top);
    }

private:
    // Cairo has no blur: a box blur across, then down, in whole numbers, so
    // the sums are exact.
    void blur(int radius) {
        // The bytes are flushed before direct access and marked dirty afterwards, as cairo
        // requires for direct access.
        cairo_surface_flush(mask_);
        unsigned char* data = cairo_image_surface_get_data(mask_);
        const int stride = cairo_image_surface_get_stride(mask_);
        // Rows lie `stride` bytes apart, which may be more than the width.
        const auto at = [&](int x, int y) -> unsigned char& {
            return data[static_cast<std::ptrdiff_t>(y) * stride + x];
        };
        const int wide = region_.width;
        const int high = region_.height;
        std::vector<std::uint64_t> sums(static_cast<std::size_t>(wide) * high);
        for (int y = 0; y < high; ++y) {
            for (int x = 0; x < wide; ++x) sums[static_cast<std::size_t>(y) * wide + x] = at(x, y);
        }
        // The rows are summed first and the columns second; together the two passes sum a square
        // whose side is 2 * radius + 1.
        boxSum(sums, wide, high, wide, 1, radius);
        boxSum(sums, high, wide, 1, wide, radius);
        // Every sum is divided by the full window, so whatever lies outside the region counts as
        // zero, and the result is rounded. Example with radius 1: a lone 255 spreads over nine
        // pixels as (255 + 4) / 9 = 28 each.
        const std::uint64_t window = static_cast<std::uint64_t>(2 * radius + 1) * (2 * radius + 1);
        for (int y = 0; y < high; ++y) {
            for (int x = 0; x < wide; ++x) {
                const auto sum = sums[static_cast<std::size_t>(y) * wide + x];
                at(x, y) = static_cast<unsigned char>((sum + window / 2) / window);
            }
        }
        cairo_surface_mark_dirty(mask_);
    }

    PixelRect region_;
    cairo_surface_t* mask_;
};

}  // namespace

// What the copies of an image drawn when needed share: the recipe, until
// one of them has run it, and then what it made.
struct Image::Drawing {
    // Lets exactly one reader run the recipe while any others wait for it.
    std::once_flag once;
    std::function<Image()> make;
    std::shared_ptr<std::vector<Pixel>> pixels;
    std::shared_ptr<const ImageRep> representation;
};

// One pixel a point: 10.4 by 3.6 points give 10 by 4 pixels.
Image::Image(Size size) : Image(size, pixelCount(size.width), pixelCount(size.height)) {}

Image Image::drawnWhenNeeded(Size size, std::function<Image()> make) {
    // Made empty, so no buffer of the full size is allocated. The size and pixel counts are set by
    // hand, and the pixels are left to the drawing.
    Image image(Size{}, 0, 0);
    image.size_ = Size{nonNegative(size.width), nonNegative(size.height)};
    image.pixelsWide_ = pixelCount(size.width);
    image.pixelsHigh_ = pixelCount(size.height);
    // Copies of the image share this pointer, so whichever copy reads first draws for them all.
    image.drawing_ = std::make_shared<Drawing>();
    image.drawing_->make = std::move(make);
    return image;
}

const Image::Drawing& Image::drawn() const {
    Drawing& drawing = *drawing_;
    // If `make` throws, call_once leaves the flag unset, so a later read runs the recipe again.
    std::call_once(drawing.once, [&] {
        Image made = drawing.make();
        // What it holds is no longer needed; kept until now should it throw,
        // for the next reader to try again.
        drawing.make = nullptr;
        // A result with other pixel dimensions is copied, scaled, into a clear image of ours. A
        // result without pixels leaves that image clear, since draw then does nothing.
        if (made.pixelsWide_ != pixelsWide_ || made.pixelsHigh_ != pixelsHigh_) {
            Image scaled(size_, pixelsWide_, pixelsHigh_);
            scaled.draw(made, Rect{{}, size_}, Rect{{}, made.size_}, CompositingOperation::copy);
            made = std::move(scaled);
        }
        // Resolves a result that is itself drawn when needed, so that its pixels can be moved out.
        made.takeDrawing();
        drawing.pixels = std::move(made.pixels_);
        drawing.representation = std::move(made.representation_);
    });
    return drawing;
}

const std::vector<Pixel>& Image::drawnPixels() const {
    return *drawn().pixels;
}

const std::shared_ptr<const ImageRep>& Image::representation() const {
    return drawing_ ? drawn().representation : representation_;
}

// Shares the drawing's pixels and representation rather than copying them; changed() makes its own
// copy while anything else still holds them.
void Image::takeDrawing() {
    if (!drawing_) return;
    const Drawing& drawing = drawn();
    pixels_ = drawing.pixels;
    representation_ = drawing.representation;
    drawing_.reset();
}

// Negative pixel counts become 0, and the buffer holds width times height value-initialised
// pixels.
Image::Image(Size size, int pixelsWide, int pixelsHigh)
    : size_{nonNegative(size.width), nonNegative(size.height)},
      pixelsWide_(std::max(0, pixelsWide)),
      pixelsHigh_(std::max(0, pixelsHigh)),
      pixels_(std::make_shared<std::vector<Pixel>>(static_cast<std::size_t>(pixelsWide_) *
                                                   static_cast<std::size_t>(pixelsHigh_))),
      contentId_(freshContentId()) {}

// Equal ids settle the question without reading any pixels. Otherwise the pixels are compared,
// which runs the drawing of an image drawn when needed. The accessibility description is not
// compared.
bool Image::operator==(const Image& other) const {
    return size_ == other.size_ && pixelsWide_ == other.pixelsWide_ &&
           pixelsHigh_ == other.pixelsHigh_ && isTemplate_ == other.isTemplate_ &&
           (contentId_ == other.contentId_ || pixels() == other.pixels());
}

// The pixels are not copied: the image still shares them with its copies.
void Image::setSize(Size size) {
    size_ = Size{nonNegative(size.width), nonNegative(size.height)};
    // The same pixels at another size are another image.
    contentId_ = freshContentId();
}

// The order matters. The drawing is taken first so that pixels_ holds the content. A buffer still
// shared with a copy or with the drawing is then duplicated, so those keep their pixels. Only
// after that are the id and the cached representation renewed.
void Image::changed() {
    takeDrawing();
    if (pixels_.use_count() > 1) pixels_ = std::make_shared<std::vector<Pixel>>(*pixels_);
    contentId_ = freshContentId();
    representation_.reset();
}

bool Image::hasPixels() const {
    // A non-zero point size is what lets inPixels divide by it.
    return pixelsWide_ > 0 && pixelsHigh_ > 0 && !isEmpty(Rect{{}, size_});
}

bool Image::contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < pixelsWide_ && y < pixelsHigh_;
}

Pixel Image::pixelAt(int x, int y) const {
    return contains(x, y) ? pixels()[static_cast<std::size_t>(y) * pixelsWide_ + x] : Pixel{};
}

// A buffer shared with other copies is duplicated before the write, so the copies keep their
// pixels.
void Image::setPixel(int x, int y, Pixel pixel) {
    changed();
    store(x, y, pixel);
}

// Writes without calling changed(), so callers must have called it first; points outside the image
// are dropped.
void Image::store(int x, int y, Pixel pixel) {
    if (contains(x, y)) (*pixels_)[static_cast<std::size_t>(y) * pixelsWide_ + x] = pixel;
}

void Image::fill(const Color& color, Rect rect, CompositingOperation operation) {
    // An empty rectangle or an image without pixels returns at once, and the id stays as it was.
    if (isEmpty(rect) || !hasPixels()) return;
    const Rect area = inPixels(*this, rect);
    changed();
    // The rectangle is filled at its fractional pixel edges, so cairo covers the border pixels
    // only in part.
    drawInto(*this, PixelRect::covering(area), [&](cairo_t* cr) {
        cairo_rectangle(cr, area.minX(), area.minY(), area.width(), area.height());
        cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
        cairo_set_operator(cr, cairoOperator(operation));
        cairo_fill(cr);
    });
}

void Image::draw(const Image& source, Rect into, Rect from, CompositingOperation operation,
                 double fraction, const std::optional<Shadow>& shadow,
                 ImageInterpolation interpolation) {
    // Any empty rectangle, or either image lacking pixels, leaves the image and its id untouched.
    if (isEmpty(into) || isEmpty(from) || !hasPixels() || !source.hasPixels()) return;
    const ImagePart part(source, inPixels(source, from));
    if (!part.isReady()) return;
    const Rect target = inPixels(*this, into);
    // A non-finite fraction counts as 1, and the rest is clamped to [0, 1]: 1.5 draws at full
    // opacity and -0.2 draws nothing.
    const double alpha = std::clamp(std::isfinite(fraction) ? fraction : 1.0, 0.0, 1.0);
    std::optional<ShadowMask> mask;
    PixelRect region = PixelRect::covering(target);
    if (shadow) {
        // The offset is in points with y up, so it moves the rectangle before the flip to pixels.
        Rect moved = into;
        moved.origin.x += shadow->offset.x;
        moved.origin.y += shadow->offset.y;
        // Far wider than any image: no cast overflows.
        const double radius =
            std::min(nonNegative(shadow->blurRadius) * pixelsWide_ / size_.width, 1e6);
        // The blur radius is scaled from points to pixels by the horizontal density: 3 points on
        // an image of two pixels a point blur 6 pixels.
        mask.emplace(part, inPixels(*this, moved), alpha, static_cast<int>(std::lround(radius)));
        // The redrawn region grows to hold the shadow's spread.
        region = region.united(mask->region());
    }
    changed();
    drawInto(*this, region, [&](cairo_t* cr) {
        // The shadow is painted first, so the image lands on top of it.
        if (mask) mask->paint(cr, shadow->color);
        part.paint(cr, target, cairoOperator(operation), alpha, interpolation);
    });
}

}  // namespace zelvana::platform
