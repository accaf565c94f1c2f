/*
 * Builds fonts from a fixed table of faces, where each face's line height and average advance are
 * its point size times two factors stored under its name. Font::named looks a name up in that
 * table, then refuses a non-positive size or a name that a test override has left out of the
 * installed set. The system font is always the table's first entry and never passes through the
 * installed check. A mutex guards the override, which every call to named reads.
 */
#include "platform/appkit/Font.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

namespace zelvana::platform {

namespace {

struct Metrics {
    const char* name;
    double lineFactor;
    double widthFactor;
};

// Line height and average advance per point of size, close to the real faces.
constexpr std::array kInstalled{
    Metrics{".AppleSystemUIFont", 1.193, 0.52},
    Metrics{"Monaco", 1.333, 0.6},
    Metrics{"Menlo", 1.164, 0.602},
    Metrics{"Courier", 1.133, 0.6},
    Metrics{"Helvetica", 1.149, 0.52},
    Metrics{"Helvetica Neue", 1.193, 0.52},
    Metrics{"Lucida Grande", 1.221, 0.55},
};

std::mutex gMutex;
// Empty counts every table face as installed; once set, only the listed names do, so an empty list
// makes named fail for all of them.
std::optional<std::vector<std::string>> gInstalledOverride;

bool isInstalled(const std::string& name) {
    std::lock_guard lock(gMutex);
    if (!gInstalledOverride) return true;
    return std::ranges::find(*gInstalledOverride, name) != gInstalledOverride->end();
}

const Metrics* findMetrics(const std::string& name) {
    auto it = std::ranges::find_if(kInstalled, [&](const Metrics& m) { return name == m.name; });
    return it == kInstalled.end() ? nullptr : &*it;
}

}  // namespace

std::optional<Font> Font::named(const std::string& name, double pointSize) {
    const Metrics* metrics = findMetrics(name);
    // A name missing from the table fails before the lock is taken; `pointSize <= 0` is false for
    // NaN, so a NaN size is not refused here.
    if (!metrics || pointSize <= 0 || !isInstalled(name)) return std::nullopt;
    return Font(name, pointSize, metrics->lineFactor, metrics->widthFactor);
}

Font Font::systemFont(double pointSize, Weight weight) {
    const Metrics& metrics = kInstalled.front();
    Font font(metrics.name, pointSize, metrics.lineFactor, metrics.widthFactor);
    font.weight_ = weight;
    return font;
}

Font Font::boldSystemFont(double pointSize) {
    return systemFont(pointSize, Weight::bold);
}

const std::string& Font::systemFontName() {
    static const std::string name = kInstalled.front().name;
    return name;
}

void Font::setInstalledFontsForTesting(std::optional<std::vector<std::string>> names) {
    std::lock_guard lock(gMutex);
    gInstalledOverride = std::move(names);
}

double Font::lineHeight() const {
    // Rounded up so that baselines fall whole points apart: 13 pt in the system face gives 13 ×
    // 1.193 = 15.509, which becomes 16.
    return std::ceil(pointSize_ * lineFactor_);
}

}  // namespace zelvana::platform
