/*
 * Builds, stores and looks up the records of displays. make captures a live screen's number,
 * frame, name and hardware numbers along with the current time. to_json and from_json write and
 * read a record in both JSON flavours, and the map is written as an array alternating number and
 * record. prune drops old records that no space points to, and displayName reaches the display
 * registry through infoForCGDisplay, which matches entries by vendor and product numbers.
 */
#include "Zelvana/CodableScreen.hpp"

#include <algorithm>
#include <set>

#include "Logging/Logging.hpp"
#include "Zelvana/CodableSpace.hpp"
#include "Zelvana/JSONCoding.hpp"
#include "platform/appkit/Screen.hpp"
#include "platform/desktop/DisplayServices.hpp"

namespace zelvana::core {

std::string CodableScreen::hardwareKey() const {
    // For example, vendor 1552, model 41006 and serial 0 give "1552:41006:0".
    return std::to_string(vendor) + ":" + std::to_string(model) + ":" + std::to_string(serial);
}

CodableScreen CodableScreen::make(const platform::Screen& screen) {
    // The three hardware numbers are queried by display number. The name is the screen's localised
    // name, not the registry name that displayName returns.
    const DisplayNumber number = displayNumber(screen);
    return CodableScreen{number,
                         screen.frame(),
                         screen.localizedName(),
                         platform::displayVendorNumber(number),
                         platform::displayModelNumber(number),
                         platform::displaySerialNumber(number),
                         platform::Date::now()};
}

namespace {

template <typename Json>
void encode(Json& json, const CodableScreen& screen) {
    // Shared by both flavours; the member order listed here is the order an ordered_json keeps.
    json = {{"id", screen.id},
            {"frame", coding::encodeRect(screen.frame)},
            {"name", screen.name},
            {"vendor", screen.vendor},
            {"model", screen.model},
            {"serial", screen.serial},
            {"lastEncountered", coding::encodeDate(screen.lastEncountered)}};
}

}  // namespace

void to_json(nlohmann::ordered_json& json, const CodableScreen& screen) {
    encode(json, screen);
}

void to_json(nlohmann::json& json, const CodableScreen& screen) {
    encode(json, screen);
}

void from_json(const nlohmann::json& json, CodableScreen& screen) {
    using coding::required;
    // The record is assembled from all seven members before screen is assigned.
    screen = CodableScreen{required(json, "id", coding::integer<DisplayNumber>),
                           required(json, "frame", coding::decodeRect),
                           required(json, "name", coding::text),
                           required(json, "vendor", coding::integer<std::uint32_t>),
                           required(json, "model", coding::integer<std::uint32_t>),
                           required(json, "serial", coding::integer<std::uint32_t>),
                           required(json, "lastEncountered", coding::decodeDate)};
}

void to_json(nlohmann::ordered_json& json, const CodableScreenMap& screens) {
    json = coding::encodeAlternating<nlohmann::ordered_json>(screens);
}

void to_json(nlohmann::json& json, const CodableScreenMap& screens) {
    json = coding::encodeAlternating<nlohmann::json>(screens);
}

void from_json(const nlohmann::json& json, CodableScreenMap& screens) {
    auto decoded = coding::decodeAlternating<CodableScreen>(json);
    // Should a display number appear twice, the map keeps the first record, since range
    // construction does not replace an existing key.
    screens = CodableScreenMap(decoded.begin(), decoded.end());
}

std::set<DisplayNumber> referencedDisplays(const std::vector<CodableSpace>& spaces) {
    // Thousands of spaces name a few displays, mostly the one before.
    std::set<DisplayNumber> referenced;
    std::optional<DisplayNumber> last;
    for (const auto& space : spaces) {
        for (const auto& [display, cell] : space.coordinates) {
            // last carries over between spaces, so a run of one display costs a single insert:
            // displays 5, 5, 7, 7 insert only 5 and 7. The set would discard duplicates anyway;
            // the check saves lookups.
            if (display != last) referenced.insert(display);
            last = display;
        }
    }
    return referenced;
}

bool CodableScreenMap::prune(const std::vector<CodableSpace>& spaces, platform::Date now) {
    return pruneKeeping(referencedDisplays(spaces), now);
}

bool CodableScreenMap::pruneKeeping(const std::set<DisplayNumber>& referenced, platform::Date now) {
    const auto removed = std::erase_if(*this, [&](const auto& entry) {
        const auto& [display, screen] = entry;
        // Both conditions must hold. A record last seen 31 days ago is kept while some space has a
        // cell on its display, and one seen exactly 30 days ago stays because the comparison is
        // strict.
        const bool stale = now.timeIntervalSince(screen.lastEncountered) > unreferencedLifetime;
        return stale && !referenced.contains(display);
    });
    // erase_if on a map returns how many entries it removed, so any removal reports true.
    return removed > 0;
}

DisplayNumber displayNumber(const platform::Screen& screen) {
    return screen.screenNumber();
}

std::string displayName(const platform::Screen& screen) {
    const auto info =
        infoForCGDisplay(displayNumber(screen), platform::DisplayInfoOption::onlyPreferredName);
    if (!info) return "Unknown screen";
    const auto names = info->find("DisplayProductName");
    // DisplayProductName being missing, not a dictionary or empty, or having a first value that is
    // not text, all fall to "Unnamed screen".
    const auto* byLocale = names == info->end() ? nullptr : names->second.dictionaryValue();
    // The registry gives one preferred name, under its locale.
    const auto* name =
        byLocale && !byLocale->empty() ? byLocale->begin()->second.stringValue() : nullptr;
    return name ? *name : "Unnamed screen";
}

std::optional<platform::PropertyDictionary> infoForCGDisplay(DisplayNumber display,
                                                             platform::DisplayInfoOptions options) {
    const auto screens = platform::Screen::screens();
    // Checked first, so a display that is not attached gives none without searching the registry.
    if (std::none_of(screens.begin(), screens.end(), [display](const platform::Screen& screen) {
            return displayNumber(screen) == display;
        })) {
        return std::nullopt;
    }
    const auto matches = [](const platform::PropertyDictionary& info, const char* key,
                            std::uint32_t wanted) {
        // Matches only an integer value equal to the wanted number; a missing key or a value of
        // another type fails the match.
        const auto found = info.find(key);
        const auto* number = found == info.end() ? nullptr : found->second.integerValue();
        return number && *number == std::int64_t{wanted};
    };
    auto search = platform::searchDisplayServices(options);
    if (search.result != 0) {
        // Named as the lines of this search have always been, wherever the code stands.
        logging::Logging::info(
            "Could not find services for IODisplayConnect: " + std::to_string(search.result), {},
            logging::CallSite(__FILE__, "infoForCGDisplay(_:options:)", 49));
        return std::nullopt;
    }
    // The first entry whose vendor and product numbers both match is returned; serial numbers are
    // not compared.
    for (auto& info : search.infos) {
        if (matches(info, "DisplayVendorID", platform::displayVendorNumber(display)) &&
            matches(info, "DisplayProductID", platform::displayModelNumber(display))) {
            // search is owned here, so the entry is moved out rather than copied.
            return std::move(info);
        }
    }
    return std::nullopt;
}

}  // namespace zelvana::core
