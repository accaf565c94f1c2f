/*
 * Builds colours from RGB, HSB, a white level, a colour temperature or a fixed table of named
 * system colours, and derives HSB values back from RGB. A named colour keeps its light components
 * and, for some names, a pointer to dark components inside the static table. Every component read
 * goes through shown(), which picks the dark set when there is one and the current appearance is
 * dark. The per-name makers look their names up in that same table.
 */
#include "platform/appkit/Color.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/appkit/Appearance.hpp"

namespace zelvana::platform {

namespace {

// One table entry: a name, light components, and dark components only for the colours that follow
// the appearance.
struct NamedComponents {
    const char* name;
    Color::Components light;
    std::optional<Color::Components> dark = std::nullopt;
};

// Static storage, so the dark pointer a Color keeps into an entry stays valid for the life of the
// program.
const std::array kNamed{
    NamedComponents{"textColor", {0, 0, 0, 1}, Color::Components{1, 1, 1, 1}},
    NamedComponents{"textBackgroundColor", {1, 1, 1, 1}, Color::Components{0.118, 0.118, 0.118, 1}},
    NamedComponents{"labelColor", {0, 0, 0, 0.85}, Color::Components{1, 1, 1, 0.85}},
    NamedComponents{"secondaryLabelColor", {0, 0, 0, 0.5}, Color::Components{1, 1, 1, 0.55}},
    NamedComponents{"windowBackgroundColor",
                    {0.925, 0.925, 0.925, 1},
                    Color::Components{0.196, 0.196, 0.196, 1}},
    NamedComponents{"controlAccentColor", {0, 0.478, 1, 1}},
    NamedComponents{"black", {0, 0, 0, 1}},
    NamedComponents{"white", {1, 1, 1, 1}},
    NamedComponents{"clear", {0, 0, 0, 0}},
    NamedComponents{"systemIndigoColor", {0.345, 0.337, 0.839, 1}},
    NamedComponents{"darkGrayColor", {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}},
    NamedComponents{"lightGrayColor", {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}},
    NamedComponents{"grayColor", {0.5, 0.5, 0.5, 1}},
    NamedComponents{"controlColor", {1, 1, 1, 1}},
    NamedComponents{"selectedControlColor", {0.702, 0.843, 1, 1}},
    NamedComponents{"selectedTextBackgroundColor",
                    {0.702, 0.843, 1, 1},
                    Color::Components{0.247, 0.388, 0.545, 1}},
    NamedComponents{"unemphasizedSelectedTextBackgroundColor",
                    {0.863, 0.863, 0.863, 1},
                    Color::Components{0.275, 0.275, 0.275, 1}},
    NamedComponents{"shadowColor", {0, 0, 0, 1}},
    NamedComponents{"keyboardFocusIndicatorColor", {0, 0.478, 1, 0.5}},
};

// Clamps to 0...1 and turns NaN into 0, since std::clamp would return NaN unchanged.
double unit(double value) {
    return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
}

// One channel of the black-body fit, truncated and clamped to 0...255.
double channel(float value) {
    // An infinite channel reads 1 or 0 by its sign, and NaN reads 0.
    if (!std::isfinite(value)) return value > 0 ? 1 : 0;
    // Truncates rather than rounds: 254.9 gives 254/255.
    return std::clamp(std::trunc(value), 0.0f, 255.0f) / 255.0;
}

Color mustBeNamed(const char* name) {
    // Callers pass only names that are in kNamed.
    return *Color::named(name);
}

}  // namespace

Color Color::rgb(double red, double green, double blue, double alpha) {
    // The empty name marks a component colour, so equal components compare equal whatever built
    // them.
    return Color("", Components{red, green, blue, alpha});
}

const Color::Components& Color::shown() const {
    // The appearance is consulted on every read, and only entries that have dark components follow
    // it.
    return dark_ && Appearance::isCurrentDark() ? *dark_ : light_;
}

Color Color::hsb(double hue, double saturation, double brightness, double alpha) {
    // Hue is scaled to sixths of the circle, and a hue of exactly 1 folds to 0 so the sector stays
    // within 0...5. For example, hue 0.5 gives h 3, sector 3 and f 0, so q = v and the result is
    // rgb(v(1 - s), v, v).
    const double h = unit(hue) == 1 ? 0 : unit(hue) * 6;
    const double s = unit(saturation);
    const double v = unit(brightness);
    const int sector = static_cast<int>(h);
    const double f = h - sector;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    const double a = unit(alpha);
    // In each sector one channel is v, one is p, and the third ramps through q or t.
    switch (sector) {
        case 0:
            return rgb(v, t, p, a);
        case 1:
            return rgb(q, v, p, a);
        case 2:
            return rgb(p, v, t, a);
        case 3:
            return rgb(p, q, v, a);
        case 4:
            return rgb(t, p, v, a);
        default:
            return rgb(v, p, q, a);
    }
}

Color Color::white(double level, double alpha) {
    return rgb(unit(level), unit(level), unit(level), unit(alpha));
}

Color Color::colorTemperature(double kelvin) {
    // Zero, negative and NaN kelvin all fail this test.
    if (!(kelvin > 0)) return clear();
    // The fit works in hundreds of kelvin and breaks at 6600 K. At 6500 K, x is 65, so red is 255,
    // green is 99.4708 × ln 65 − 161.11957 ≈ 254.1, and blue is 138.51773 × ln 55 − 305.0448 ≈
    // 250.04.
    const float x = static_cast<float>(kelvin) / 100.0f;
    const float red = x <= 66 ? 255.0f : 329.69873f * std::pow(x - 60, -0.13320476f);
    const float green = x <= 66 ? 99.4708f * std::log(x) - 161.11957f
                                : 288.12216f * std::pow(x - 60, -0.075514846f);
    const float blue = x >= 66   ? 255.0f
                       : x <= 19 ? 0.0f
                                 : 138.51773f * std::log(x - 10) - 305.0448f;
    return rgb(channel(red), channel(green), channel(blue), 1);
}

double Color::brightness() const {
    // The largest channel of the components shown now, which is HSB brightness.
    return std::max({red(), green(), blue()});
}

double Color::saturation() const {
    const double max = brightness();
    // Black has saturation 0 instead of dividing by zero.
    return max == 0 ? 0 : (max - std::min({red(), green(), blue()})) / max;
}

double Color::hue() const {
    // The largest channel chooses the third of the circle. For example, (1, 0.5, 0) has red as its
    // maximum, delta 1 and sixths 0.5, which gives hue 1/12.
    const Components& c = shown();
    const double max = brightness();
    const double delta = max - std::min({c.red, c.green, c.blue});
    // Greys have no hue, so 0 is returned.
    if (delta == 0) return 0;
    double sixths = 0;
    if (max == c.red) {
        sixths = (c.green - c.blue) / delta;
    } else if (max == c.green) {
        sixths = 2 + (c.blue - c.red) / delta;
    } else {
        sixths = 4 + (c.red - c.green) / delta;
    }
    const double hue = sixths / 6;
    // Sixths go negative when red is largest and blue exceeds green; adding 1 wraps them into
    // 0...1.
    return hue < 0 ? hue + 1 : hue;
}

Color Color::withAlpha(double alpha) const {
    // The result carries the channels of the current appearance and no dark set, so it stops
    // following the appearance.
    return rgb(red(), green(), blue(), unit(alpha));
}

std::optional<Color> Color::named(const std::string& name) {
    // Linear search of the table by exact, case-sensitive name.
    auto it = std::ranges::find_if(kNamed, [&](const auto& c) { return name == c.name; });
    if (it == kNamed.end()) return std::nullopt;
    // Points into the static table's dark components.
    return Color(it->name, it->light, it->dark ? &*it->dark : nullptr);
}

Color Color::textColor() {
    return mustBeNamed("textColor");
}
Color Color::textBackgroundColor() {
    return mustBeNamed("textBackgroundColor");
}
Color Color::labelColor() {
    return mustBeNamed("labelColor");
}
Color Color::secondaryLabelColor() {
    return mustBeNamed("secondaryLabelColor");
}
Color Color::windowBackgroundColor() {
    return mustBeNamed("windowBackgroundColor");
}
Color Color::controlAccentColor() {
    return mustBeNamed("controlAccentColor");
}
Color Color::black() {
    return mustBeNamed("black");
}
Color Color::white() {
    return mustBeNamed("white");
}
Color Color::clear() {
    return mustBeNamed("clear");
}
Color Color::systemIndigoColor() {
    return mustBeNamed("systemIndigoColor");
}
Color Color::darkGrayColor() {
    return mustBeNamed("darkGrayColor");
}
Color Color::lightGrayColor() {
    return mustBeNamed("lightGrayColor");
}
Color Color::grayColor() {
    return mustBeNamed("grayColor");
}
Color Color::controlColor() {
    return mustBeNamed("controlColor");
}
Color Color::selectedControlColor() {
    return mustBeNamed("selectedControlColor");
}
Color Color::keyboardFocusIndicatorColor() {
    return mustBeNamed("keyboardFocusIndicatorColor");
}
Color Color::selectedTextBackgroundColor() {
    return mustBeNamed("selectedTextBackgroundColor");
}
Color Color::unemphasizedSelectedTextBackgroundColor() {
    return mustBeNamed("unemphasizedSelectedTextBackgroundColor");
}
Color Color::shadowColor() {
    return mustBeNamed("shadowColor");
}

}  // namespace zelvana::platform
