/*
 * Converts a colour record to and from its JSON form. Both to_json overloads share one encoder.
 * from_json requires numeric components, and the text helpers add a finiteness check on the way
 * out and catch conversion errors on the way in. readCodableColor reads the same members straight
 * from a cursor without building a tree, while encodeColor and decodeColor move between the record
 * and the platform colour.
 */
#include "settings/CodableColor.hpp"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONCursor.hpp"
#include "platform/foundation/JSONText.hpp"

namespace zelvana::settings {

namespace {

// One body serves both JSON kinds so their member sets cannot drift apart; an ordered_json keeps
// red, green, blue, then alpha.
template <typename Json>
void encode(Json& json, const CodableColor& color) {
    json = {{"red", color.red}, {"green", color.green}, {"blue", color.blue}};
    if (color.alpha) json["alpha"] = *color.alpha;
}

}  // namespace

void to_json(nlohmann::ordered_json& json, const CodableColor& color) {
    encode(json, color);
}

void to_json(nlohmann::json& json, const CodableColor& color) {
    encode(json, color);
}

void from_json(const nlohmann::json& json, CodableColor& color) {
    const auto component = [&](const char* name) {
        const auto& value = json.at(name);
        // A boolean or a string such as "1" is refused here rather than converted.
        if (!value.is_number()) throw std::invalid_argument(std::string(name) + " is not a number");
        return value.get<double>();
    };
    color.red = component("red");
    color.green = component("green");
    color.blue = component("blue");
    // Reset first so a reused record keeps no earlier alpha; a null alpha reads as absent, which
    // means opaque.
    color.alpha.reset();
    if (json.contains("alpha") && !json.at("alpha").is_null()) color.alpha = component("alpha");
}

std::optional<std::string> CodableColor::jsonText() const {
    // JSON has no form for NaN or infinity.
    for (double part : {red, green, blue, alpha.value_or(1.0)}) {
        if (!std::isfinite(part)) return std::nullopt;
    }
    return nlohmann::ordered_json(*this).dump();
}

std::optional<CodableColor> CodableColor::fromJSONText(const std::string& text) {
    const auto json = platform::JSONText::parse(text);
    if (!json) return std::nullopt;
    try {
        return json->get<CodableColor>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<CodableColor> readCodableColor(platform::JSONCursor& in) {
    static constexpr std::string_view members[] = {"red", "green", "blue", "alpha"};
    if (!in.beginObject()) return std::nullopt;
    // Slots follow the positions in members; a repeated member overwrites the earlier value, and a
    // missing alpha stays none.
    std::optional<double> components[4];
    while (const auto member = in.nextMember(members)) components[*member] = in.real();
    if (in.failed() || !components[0] || !components[1] || !components[2]) return in.fail();
    return CodableColor{*components[0], *components[1], *components[2], components[3]};
}

CodableColor encodeColor(const platform::Color& color) {
    return CodableColor{color.red(), color.green(), color.blue(), color.alpha()};
}

platform::Color decodeColor(const CodableColor& color) {
    // For example, {0.1, 0.2, 0.3, none} becomes rgb(0.1, 0.2, 0.3, 1).
    return platform::Color::rgb(color.red, color.green, color.blue, color.alpha.value_or(1.0));
}

}  // namespace zelvana::settings
