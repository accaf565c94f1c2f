/*
 * Builds WindowInfo records from window-list property descriptions and moves them to and from JSON
 * in two ways: nlohmann's to_json/from_json hooks, and a streaming read through JSONCursor. Both
 * writing and reading use the frame form [[x, y], [width, height]]. Numbers pass the helpers only
 * when they are exact, so an integer must fit its target type and a real must be a whole number.
 * The nlohmann readers throw std::invalid_argument, and the cursor readers return none with the
 * cursor failed.
 */
#include "Tools/WindowInfo.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "Tools/ScreenDetection.hpp"
#include "platform/desktop/WindowList.hpp"
#include "platform/foundation/JSONCursor.hpp"
#include "platform/foundation/JSONText.hpp"

namespace zelvana::tools {

namespace {

using platform::PropertyValue;
using platform::WindowList;
using Json = nlohmann::json;

// A real that is a whole number within T's range.
template <typename T>
std::optional<T> wholeNumber(double real) {
    // The limit is 2^digits, exact in a double. For int32_t that is 2^31, so 2147483647.0 passes
    // and 2147483648.0 does not. For uint32_t, 3.0 gives 3 while 3.5 and -1.0 give none.
    const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double lowest = std::is_signed_v<T> ? -limit : 0.0;
    if (std::trunc(real) != real || real < lowest || real >= limit) return std::nullopt;
    return static_cast<T>(real);
}

// A whole number that fits T; an integral real counts, a bool does not.
template <typename T>
std::optional<T> exactInteger(const PropertyValue* value) {
    if (!value) return std::nullopt;
    if (const auto* integer = value->integerValue()) {
        // std::in_range guards the narrowing: an integer 5000000000 read as uint32_t gives none
        // rather than a wrapped value.
        if (std::in_range<T>(*integer)) return static_cast<T>(*integer);
        return std::nullopt;
    }
    const auto* real = value->realValue();
    return real ? wholeNumber<T>(*real) : std::nullopt;
}

// A frame with a coordinate that is not finite could never be stored.
std::optional<platform::Rect> rectFromDictionary(const PropertyValue* value) {
    const auto rect = value ? platform::rectFromDictionaryRepresentation(*value) : std::nullopt;
    if (!rect) return std::nullopt;
    // NaN or an infinity in any of the four sides rejects the whole rect.
    for (double side : {rect->minX(), rect->minY(), rect->width(), rect->height()}) {
        if (!std::isfinite(side)) return std::nullopt;
    }
    return rect;
}

bool isLargeEnough(const platform::Rect& bounds) {
    constexpr double minimumSide = 40;
    // Strictly greater: a 40 by 100 window is refused, while 41 by 41 passes.
    return bounds.width() > minimumSide && bounds.height() > minimumSide;
}

template <std::integral T>
T jsonInteger(const Json& value) {
    // Checked before JSONText::integer, so that a string or array gets an error naming its type
    // rather than the range message.
    if (!value.is_number()) {
        throw std::invalid_argument(std::string("expected a whole number, found ") +
                                    value.type_name());
    }
    const auto result = platform::JSONText::integer<T>(value);
    if (!result) throw std::invalid_argument("a whole number out of range");
    return *result;
}

const Json& member(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) throw std::invalid_argument(std::string("no member ") + key);
    return *found;
}

// Null reads as absent.
const Json* optionalMember(const Json& object, const char* key) {
    const auto found = object.find(key);
    // A stored null therefore neither throws for an optional member nor sets it.
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// Whole values are written without a fraction, as [[-1920, 0], [1920, 1080]].
Json jsonNumber(double value) {
    // Below 2^53 the int64_t cast cannot overflow. For example -1920.0 is written as -1920, 0.5
    // stays a real, and 1e20 stays a real.
    const double limit = std::ldexp(1.0, 53);
    if (std::trunc(value) == value && std::abs(value) < limit) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

Json jsonRect(const platform::Rect& rect) {
    return Json::array({Json::array({jsonNumber(rect.minX()), jsonNumber(rect.minY())}),
                        Json::array({jsonNumber(rect.width()), jsonNumber(rect.height())})});
}

std::pair<double, double> jsonPair(const Json& value) {
    // Each half of the frame must be a two-element array of numbers, and integers are read as
    // doubles.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        throw std::invalid_argument("expected a pair of numbers");
    }
    return {value[0].get<double>(), value[1].get<double>()};
}

platform::Rect rectFromJson(const Json& value) {
    if (!value.is_array() || value.size() != 2) {
        throw std::invalid_argument("expected [[x, y], [width, height]]");
    }
    const auto [x, y] = jsonPair(value[0]);
    const auto [width, height] = jsonPair(value[1]);
    return platform::Rect::make(x, y, width, height);
}

}  // namespace

std::optional<WindowInfo> WindowInfo::fromFilteredDescription(const PropertyValue& description) {
    // All values are read first and checked together. A layer that is absent or not a whole number
    // gives an empty optional, which compares unequal to 0, so such a window is refused; a window
    // at layer 25 is refused too.
    const auto pid = exactInteger<std::int32_t>(description.find(WindowList::windowOwnerPIDKey));
    const auto id = exactInteger<std::uint32_t>(description.find(WindowList::windowNumberKey));
    const auto layer = exactInteger<std::int64_t>(description.find(WindowList::windowLayerKey));
    const auto* owner = description.find(WindowList::windowOwnerNameKey);
    const auto bounds = rectFromDictionary(description.find(WindowList::windowBoundsKey));
    if (!pid || !id || layer != 0 || !owner || !owner->isString() || !bounds) return std::nullopt;
    if (!isLargeEnough(*bounds)) return std::nullopt;
    // The aggregate order is id, layer, frame, pid, processName. The layer stays empty even though
    // it was checked to be 0.
    return WindowInfo{*id, std::nullopt, *bounds, *pid, *owner->stringValue()};
}

std::optional<WindowInfo> WindowInfo::fromDescription(const PropertyValue& description) {
    const auto id = exactInteger<std::uint32_t>(description.find(WindowList::windowNumberKey));
    const auto pid = exactInteger<std::int32_t>(description.find(WindowList::windowOwnerPIDKey));
    const auto bounds = rectFromDictionary(description.find(WindowList::windowBoundsKey));
    if (!id || !pid || !bounds) return std::nullopt;
    const auto* owner = description.find(WindowList::windowOwnerNameKey);
    // An owner name that is missing or not a string becomes an empty string, so processName is
    // always present here.
    const auto* ownerName = owner ? owner->stringValue() : nullptr;
    // The layer is kept when it is a whole number that fits, and it is left empty otherwise,
    // without refusing the window.
    return WindowInfo{*id, exactInteger<std::int64_t>(description.find(WindowList::windowLayerKey)),
                      *bounds, *pid, ownerName ? *ownerName : std::string()};
}

std::optional<platform::RunningApplication> WindowInfo::runningApplication() const {
    // A fresh lookup by pid on each call, so it gives none once the process has gone.
    return platform::RunningApplication::withProcessIdentifier(pid);
}

std::optional<std::string> WindowInfo::runningApplicationBundleIdentifier() const {
    const auto application = runningApplication();
    return application ? application->bundleIdentifier() : std::nullopt;
}

std::optional<std::filesystem::path> WindowInfo::runningApplicationBundleURL() const {
    const auto application = runningApplication();
    return application ? application->bundleURL() : std::nullopt;
}

std::optional<platform::Screen> WindowInfo::windowScreen() const {
    // Passes every current screen together with the window-server frame.
    return ScreenDetection::screenForRect(platform::Screen::screens(), frame);
}

namespace {

template <typename AnyJson>
void encode(AnyJson& json, const WindowInfo& window) {
    // Replacing the target with a new object drops any earlier content. Members are inserted as
    // id, layer, frame, pid, processName, and the two optional ones are written only when present.
    json = AnyJson::object();
    json["id"] = window.id;
    if (window.layer) json["layer"] = *window.layer;
    json["frame"] = jsonRect(window.frame);
    json["pid"] = window.pid;
    if (window.processName) json["processName"] = *window.processName;
}

}  // namespace

void to_json(nlohmann::ordered_json& json, const WindowInfo& window) {
    encode(json, window);
}

void to_json(Json& json, const WindowInfo& window) {
    encode(json, window);
}

void from_json(const Json& json, WindowInfo& window) {
    if (!json.is_object()) {
        throw std::invalid_argument(std::string("expected an object, found ") + json.type_name());
    }
    // Reading goes into a local that is moved in only at the end, so a throw partway through
    // leaves the caller's window untouched.
    WindowInfo read;
    // id, frame and pid are required, and member() throws when one is absent.
    read.id = jsonInteger<std::uint32_t>(member(json, "id"));
    read.frame = rectFromJson(member(json, "frame"));
    read.pid = jsonInteger<std::int32_t>(member(json, "pid"));
    if (const auto* layer = optionalMember(json, "layer")) {
        read.layer = jsonInteger<std::int64_t>(*layer);
    }
    if (const auto* name = optionalMember(json, "processName")) {
        // A present, non-null processName of any other kind throws instead of being skipped.
        if (!name->is_string()) throw std::invalid_argument("processName is not text");
        read.processName = name->get<std::string>();
    }
    window = std::move(read);
}

namespace {

std::optional<std::pair<double, double>> readPair(platform::JSONCursor& in) {
    // Exactly two numbers are accepted. A missing item, a non-number, or a third item fails the
    // cursor, and returning in.fail() gives none.
    if (!in.beginArray()) return std::nullopt;
    std::optional<double> first;
    std::optional<double> second;
    if (in.nextItem()) first = in.real();
    if (in.nextItem()) second = in.real();
    if (!first || !second || in.nextItem() || in.failed()) return in.fail();
    return std::pair{*first, *second};
}

}  // namespace

std::optional<platform::Rect> readRect(platform::JSONCursor& in) {
    if (!in.beginArray()) return std::nullopt;
    std::optional<std::pair<double, double>> origin;
    std::optional<std::pair<double, double>> size;
    if (in.nextItem()) origin = readPair(in);
    if (in.nextItem()) size = readPair(in);
    // Both pairs must read cleanly and nothing may follow them, so [[0, 0]] and [[0, 0], [1, 1],
    // [2, 2]] both fail.
    if (!origin || !size || in.nextItem() || in.failed()) return in.fail();
    return platform::Rect::make(origin->first, origin->second, size->first, size->second);
}

std::optional<WindowInfo> readWindowInfo(platform::JSONCursor& in) {
    // Positions in this table match the case labels below, with index 4, processName, handled by
    // the default branch.
    static constexpr std::string_view members[] = {"id", "frame", "pid", "layer", "processName"};
    if (!in.beginObject()) return std::nullopt;
    WindowInfo read;
    std::optional<std::uint32_t> id;
    std::optional<platform::Rect> frame;
    std::optional<std::int32_t> pid;
    // A repeated member overwrites the earlier value, since every branch assigns.
    while (const auto member = in.nextMember(members)) {
        switch (*member) {
            case 0:
                id = in.integer<std::uint32_t>();
                break;
            case 1:
                frame = readRect(in);
                break;
            case 2:
                pid = in.integer<std::int32_t>();
                break;
            case 3:
                read.layer = in.integer<std::int64_t>();
                break;
            default:
                // When the string cannot be read, processName keeps whatever it held, and the
                // failure shows up in in.failed() below.
                if (const auto name = in.string()) read.processName.emplace(*name);
        }
    }
    // Required members are checked only after the object ends, so they may appear in any order.
    if (in.failed() || !id || !frame || !pid) return in.fail();
    read.id = *id;
    read.frame = *frame;
    read.pid = *pid;
    return read;
}

}  // namespace zelvana::tools
