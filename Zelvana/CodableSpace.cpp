/*
 * Converts space records to and from JSON in two ways. to_json and from_json go through an
 * nlohmann tree for both flavours, writing the optional members only when present.
 * StoredGridReading::read instead walks the stored text with a JSONCursor, member by member,
 * through readSpace and readCoordinateList. Where the form or content differs, it gives up with
 * none and leaves the tree path to decide.
 */
#include "Zelvana/CodableSpace.hpp"

#include "Zelvana/JSONCoding.hpp"
#include "platform/foundation/JSONCursor.hpp"

namespace zelvana::core {

namespace {

std::vector<tools::WindowInfo> readWindowList(const nlohmann::json& value) {
    // The type is checked first, so a value that is not an array raises invalid_argument naming
    // the JSON type actually found.
    if (!value.is_array()) {
        throw std::invalid_argument(std::string("expected an array, found ") + value.type_name());
    }
    return value.get<std::vector<tools::WindowInfo>>();
}

settings::CodableColor readColor(const nlohmann::json& value) {
    return value.get<settings::CodableColor>();
}

template <typename Json>
void encode(Json& json, const CodableSpace& space) {
    // Starts from an empty object so that no member of a previous value survives.
    json = Json::object();
    if (space.id) json["id"] = *space.id;
    if (space.title) json["title"] = *space.title;
    json["windowList"] = space.windowList;
    json["coordinates"] = coding::encodeAlternating<Json>(space.coordinates);
    if (space.lastDisplayID) json["lastDisplayID"] = *space.lastDisplayID;
    if (space.lastActive) json["lastActive"] = coding::encodeDate(*space.lastActive);
    // These test presence, not value: isStale or isActive set to false is still written, as false.
    if (space.isStale) json["isStale"] = *space.isStale;
    if (space.color) json["color"] = *space.color;
    if (space.isActive) json["isActive"] = *space.isActive;
}

}  // namespace

void to_json(nlohmann::ordered_json& json, const CodableSpace& space) {
    encode(json, space);
}

void to_json(nlohmann::json& json, const CodableSpace& space) {
    encode(json, space);
}

void from_json(const nlohmann::json& json, CodableSpace& space) {
    // Filled into a separate record and moved into space only after every member has been read.
    CodableSpace read;
    read.windowList = coding::required(json, "windowList", readWindowList);
    read.coordinates =
        coding::required(json, "coordinates", coding::decodeAlternating<Coordinates>);
    coding::optional(json, "id", read.id, coding::text);
    coding::optional(json, "title", read.title, coding::text);
    coding::optional(json, "lastDisplayID", read.lastDisplayID, coding::integer<DisplayNumber>);
    coding::optional(json, "lastActive", read.lastActive, coding::decodeDate);
    coding::optional(json, "isStale", read.isStale, coding::boolean);
    coding::optional(json, "color", read.color, readColor);
    coding::optional(json, "isActive", read.isActive, coding::boolean);
    space = std::move(read);
}

namespace {

using platform::JSONCursor;

// A flat array alternating display number and cell; a later cell of a
// display replaces an earlier one, as the tree's reading does.
std::optional<std::map<DisplayNumber, Coordinates>> readCoordinateList(JSONCursor& in) {
    std::map<DisplayNumber, Coordinates> cells;
    if (!in.beginArray()) return std::nullopt;
    while (in.nextItem()) {
        const auto display = in.integer<DisplayNumber>();
        // Items come in pairs. A display number without a following cell, or either half of the
        // wrong kind, fails the cursor: [5, {"row":0,"col":1}] reads, but [5] does not.
        const auto cell = in.nextItem() ? readCoordinates(in) : std::nullopt;
        if (!display || !cell) return in.fail();
        // Assignment rather than insert, so a display listed twice keeps its later cell.
        cells[*display] = *cell;
    }
    // The loop also ends when the cursor has failed, and this check separates that case from a
    // clean end.
    if (in.failed()) return std::nullopt;
    return cells;
}

std::optional<std::string> readText(JSONCursor& in) {
    const auto text = in.string();
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<CodableSpace> readSpace(JSONCursor& in) {
    // The index nextMember returns is a position in this list, and the switch below handles the
    // positions in the same order; the last, isActive, falls to default.
    static constexpr std::string_view members[] = {"windowList", "coordinates",   "id",
                                                   "title",      "lastDisplayID", "lastActive",
                                                   "isStale",    "color",         "isActive"};
    if (!in.beginObject()) return std::nullopt;
    CodableSpace read;
    std::optional<std::vector<tools::WindowInfo>> windows;
    std::optional<std::map<DisplayNumber, Coordinates>> cells;
    while (const auto member = in.nextMember(members)) {
        switch (*member) {
            case 0:
                windows = platform::readArray(in, tools::readWindowInfo);
                break;
            case 1:
                cells = readCoordinateList(in);
                break;
            case 2:
                read.id = readText(in);
                break;
            case 3:
                read.title = readText(in);
                break;
            case 4:
                read.lastDisplayID = in.integer<DisplayNumber>();
                break;
            case 5:
                // lastActive is read as real seconds, the same count the tree path's decodeDate
                // reads.
                if (const auto seconds = in.real()) read.lastActive = platform::Date{*seconds};
                break;
            case 6:
                read.isStale = in.boolean();
                break;
            case 7:
                read.color = settings::readCodableColor(in);
                break;
            default:
                read.isActive = in.boolean();
        }
    }
    // windowList and coordinates are required, as in from_json. Without either, or after any
    // failure, the whole reading fails.
    if (in.failed() || !windows || !cells) return in.fail();
    read.windowList = std::move(*windows);
    read.coordinates = std::move(*cells);
    return read;
}

}  // namespace

std::optional<std::vector<CodableSpace>> StoredGridReading::read(std::string_view text) {
    return platform::readWholeArray(text, readSpace);
}

}  // namespace zelvana::core
