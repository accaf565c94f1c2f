#pragma once

#include <optional>
#include <string>

namespace zelvana::platform {

// A colour: either one of the system's named (semantic) colours, or plain
// components. Named colours compare by name and resolve to their light
// appearance, except the text colours and the backgrounds they go on
// (textColor, textBackgroundColor, labelColor, secondaryLabelColor,
// windowBackgroundColor, and the two selected-text backgrounds): like the
// system's dynamic colours, these read the components of the appearance
// current when they are read, which is when they are drawn. Components are kept as given; the HSB, white and alpha
// makers clamp theirs to 0...1 (NaN reads 0).
class Color {
public:
    static Color rgb(double red, double green, double blue, double alpha = 1.0);
    // Hue, saturation and brightness; a hue of 1 is red again, as 0 is.
    static Color hsb(double hue, double saturation, double brightness, double alpha = 1.0);
    // A grey of that white level.
    static Color white(double level, double alpha);
    // The colour of a black body at `kelvin` (the usual fit of measured data,
    // channels truncated to whole steps of 1/255); clear for kelvin <= 0 or NaN.
    static Color colorTemperature(double kelvin);
    // A system colour by name ("textColor", "labelColor", ...); absent when unknown.
    static std::optional<Color> named(const std::string& name);

    static Color textColor();
    static Color textBackgroundColor();
    static Color labelColor();
    static Color secondaryLabelColor();
    static Color windowBackgroundColor();
    static Color controlAccentColor();
    static Color black();
    static Color white();
    static Color clear();
    static Color systemIndigoColor();
    static Color darkGrayColor();
    static Color lightGrayColor();
    static Color grayColor();
    static Color controlColor();
    static Color selectedControlColor();
    // Behind selected text: in the key window, and paler in any other.
    static Color selectedTextBackgroundColor();
    static Color unemphasizedSelectedTextBackgroundColor();
    // The focus ring's: the accent colour, half see-through.
    static Color keyboardFocusIndicatorColor();
    static Color shadowColor();

    // Empty for component colours.
    const std::string& name() const { return name_; }
    double red() const { return shown().red; }
    double green() const { return shown().green; }
    double blue() const { return shown().blue; }
    double alpha() const { return shown().alpha; }
    // HSB components of the RGB ones; grey has hue and saturation 0.
    double hue() const;
    double saturation() const;
    double brightness() const;
    // The components now shown at another alpha; no longer a named colour.
    Color withAlpha(double alpha) const;

    bool operator==(const Color&) const = default;

    struct Components {
        double red;
        double green;
        double blue;
        double alpha;
        bool operator==(const Components&) const = default;
    };

private:
    Color(std::string name, Components light, const Components* dark = nullptr)
        : name_(std::move(name)), light_(light), dark_(dark) {}
    const Components& shown() const;

    std::string name_;
    Components light_;
    // A named colour's components in a dark appearance; null when it has none.
    const Components* dark_;
};

}  // namespace zelvana::platform
