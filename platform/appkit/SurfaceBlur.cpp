/*
 * Blurs a cairo ARGB32 image in place with a sliding box average, run three times over the rows
 * and then the columns, which comes close to a gaussian. boxPass averages one row or column,
 * working from a scratch copy, and blurSurface turns sigma into the box's reach.
 */
#include "platform/appkit/SurfaceBlur.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zelvana::platform {

namespace {

// One box, `2 * reach + 1` pixels wide, along `count` pixels `step` apart.
// Premultiplied channels average to premultiplied channels.
void boxPass(std::uint32_t* first, int count, std::ptrdiff_t step, int reach,
             std::vector<std::uint32_t>& line) {
    // Reads come from this copy, so averaged pixels written back never feed later averages.
    line.assign(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i) line[static_cast<std::size_t>(i)] = first[i * step];
    const auto at = [&](int i) {
        return line[static_cast<std::size_t>(std::clamp(i, 0, count - 1))];
    };
    std::array<int, 4> sum{};
    const auto add = [&](std::uint32_t pixel, int sign) {
        for (int c = 0; c < 4; ++c)
            sum[static_cast<std::size_t>(c)] += sign * static_cast<int>((pixel >> (8 * c)) & 0xff);
    };
    // Primes the sum for pixel 0's window; clamped indices repeat the edge pixel.
    for (int j = -reach; j <= reach; ++j) add(at(j), 1);
    const int width = 2 * reach + 1;
    for (int i = 0; i < count; ++i) {
        std::uint32_t mean = 0;
        for (int c = 0; c < 4; ++c) {
            // Adding half the width rounds to the nearest value instead of down.
            mean |=
                static_cast<std::uint32_t>((sum[static_cast<std::size_t>(c)] + width / 2) / width)
                << (8 * c);
        }
        first[i * step] = mean;
        // Slides the window: the pixel entering on the right is added and the one leaving on the
        // left is dropped.
        add(at(i + reach + 1), 1);
        add(at(i - reach), -1);
    }
}

}  // namespace

void blurSurface(cairo_surface_t* surface, double sigma) {
    if (!(sigma >= 0.5) || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return;
    // Pending drawing is flushed before the pixels are read, and the surface is marked dirty once
    // they are rewritten.
    cairo_surface_flush(surface);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    const int wide = cairo_image_surface_get_width(surface);
    const int high = cairo_image_surface_get_height(surface);
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(surface) / 4;
    if (!data || wide <= 0 || high <= 0) return;
    // Three boxes of width w spread as a gaussian of variance 3 (w² - 1) / 12.
    const int reach =
        std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    std::vector<std::uint32_t> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < high; ++y) boxPass(data + y * stride, wide, 1, reach, line);
        for (int x = 0; x < wide; ++x) boxPass(data + x, high, stride, reach, line);
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace zelvana::platform
