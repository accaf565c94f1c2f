/*
 * Reads and writes the desktop file, the JSON text that describes the simulated desktop's
 * displays, other applications, their windows, permissions, keyboard layout and system shortcuts.
 * Writing streams each member through a JSONText writer in key order. Reading parses the text,
 * then converts each list with helpers that throw FileError, whose message names where in the file
 * the bad value sits, such as "displays[1].frame". Once every list is read, checks across the
 * lists follow: display frames apart, numbers used once, the main display, window owners and
 * spaces, and the size once saved. fromJsonText catches what is thrown and returns no file, so a
 * failed read never yields part of one.
 */
#include "platform/simulator/DesktopFile.hpp"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/foundation/JSONText.hpp"
#include "platform/simulator/DesktopFileMembers.hpp"
#include "platform/simulator/Displays.hpp"

namespace zelvana::platform {

namespace {

using nlohmann::json;

// A shape error while reading; caught before it leaves this file.
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where a value sits in the file, named as a person finds it there:
// "displays[1].spaces[2]", lists counted from 0.
std::string item(const std::string& list, std::size_t index) {
    // Lists count from 0: item("displays", 1) gives "displays[1]".
    return list + "[" + std::to_string(index) + "]";
}

std::string member(const std::string& object, const char* key) {
    // An empty object names a member of the file's root: member("", "mainDisplay") is
    // "mainDisplay", while member("displays[0]", "frame") is "displays[0].frame".
    return object.empty() ? key : object + "." + key;
}

// Members come in key order, as a JSON object keeps them, so that the text
// reads as it always has.
using JSONText::Writer;

void writeRect(Writer& out, Rect rect) {
    out.beginArray();
    // The order x, y, width, height is the order rectFrom reads, so a written rectangle reads back
    // the same.
    for (const double side : {rect.minX(), rect.minY(), rect.width(), rect.height()}) {
        out.value(side);
    }
    out.endArray();
}

Rect rectFrom(const json& value, const std::string& where) {
    // Any count other than four, or any element that is not a JSON number (a quoted "10"
    // included), is refused before get<double> is asked for it.
    if (!value.is_array() || value.size() != 4 ||
        !std::all_of(value.begin(), value.end(), [](const json& n) { return n.is_number(); })) {
        throw FileError(where + " is not [x, y, width, height]");
    }
    // No size is checked here; displayFrameFrom and windowBoundsFrom each set their own limits on
    // top.
    return Rect::make(value[0].get<double>(), value[1].get<double>(), value[2].get<double>(),
                      value[3].get<double>());
}

// A whole number from `lowest` to `highest`; anything else is refused rather
// than cast into a number the desktop would then trust.
template <std::integral T>
T integerFrom(const json& value, const std::string& where, T lowest = std::numeric_limits<T>::min(),
              T highest = std::numeric_limits<T>::max()) {
    const auto number = JSONText::integer<T>(value);
    // A value JSONText::integer does not give as a T, and one outside the bounds, get the same
    // message: integerFrom<SpaceID>(0, "x", 1) throws "x is not a whole number from 1 to …".
    if (!number || *number < lowest || *number > highest) {
        throw FileError(where + " is not a whole number from " + std::to_string(lowest) + " to " +
                        std::to_string(highest));
    }
    return *number;
}

// Space numbers start at 1: 0 stands for no space.
SpaceID spaceFrom(const json& value, const std::string& where) {
    return integerFrom<SpaceID>(value, where, 1);
}

template <typename Value>
Value valueFrom(const json& value, const std::string& where) {
    // bool is tested before the integral case because bool is itself an integral type and would
    // otherwise be read as a number.
    if constexpr (std::is_same_v<Value, bool>) {
        if (!value.is_boolean()) throw FileError(where + " is not true or false");
        return value.get<bool>();
    } else if constexpr (std::is_integral_v<Value>) {
        return integerFrom<Value>(value, where);
    } else if constexpr (std::is_same_v<Value, std::string>) {
        if (!value.is_string()) throw FileError(where + " is not text");
        return value.get<std::string>();
    } else {
        // Any other Value type fails to compile rather than being read some other way.
        static_assert(std::is_same_v<Value, std::vector<SpaceID>>);
        if (!value.is_array()) throw FileError(where + " is not a list");
        std::vector<SpaceID> items;
        for (const auto& space : value)
            items.push_back(spaceFrom(space, item(where, items.size())));
        return items;
    }
}

const json& requiredMember(const json& object, const char* key, const std::string& where) {
    // Checking first gives a message naming the missing member rather than the library's own
    // out-of-range text.
    if (!object.contains(key)) throw FileError(member(where, key) + " is missing");
    return object.at(key);
}

template <typename Value>
Value required(const json& object, const char* key, const std::string& where) {
    return valueFrom<Value>(requiredMember(object, key, where), member(where, key));
}

template <typename Value>
Value optional(const json& object, const char* key, const std::string& where, Value fallback) {
    // Only an absent member takes the fallback; one that is present but null or of the wrong type
    // is refused.
    if (!object.contains(key)) return fallback;
    return valueFrom<Value>(object.at(key), member(where, key));
}

void writeDisplay(Writer& out, const Display& display) {
    out.beginObject();
    out.key("frame");
    writeRect(out, display.frame);
    // Members are written in alphabetical order, matching the order a JSON object keeps.
    out.member("model", display.model);
    out.member("name", display.name);
    out.member("number", display.number);
    out.member("serial", display.serial);
    // 0 only before the desktop gave the display its first space.
    if (display.shownSpace != 0) out.member("shownSpace", display.shownSpace);
    // Left out as read: an empty list would be refused.
    if (!display.spaces.empty()) {
        out.key("spaces");
        out.beginArray();
        for (const SpaceID space : display.spaces) out.value(space);
        out.endArray();
    }
    out.member("vendor", display.vendor);
    // Only one of its own: reading makes the usual one from the frame.
    if (display.visibleFrame != Display::make(display.number, display.frame, "").visibleFrame) {
        out.key("visibleFrame");
        writeRect(out, display.visibleFrame);
    }
    out.endObject();
}

constexpr double kLargestDisplayCoordinate = Display::largestCoordinate;

bool sensibleCoordinate(double value, double largest) {
    return std::isfinite(value) && std::abs(value) <= largest;
}

bool sensibleRect(const Rect& rect, double largest) {
    return sensibleCoordinate(rect.minX(), largest) && sensibleCoordinate(rect.minY(), largest) &&
           sensibleCoordinate(rect.width(), largest) && sensibleCoordinate(rect.height(), largest);
}

Rect displayFrameFrom(const json& value, const std::string& where) {
    const Rect frame = rectFrom(value, where);
    // Written as a negated conjunction so that a NaN width or height, for which every comparison
    // is false, is refused as well; sensibleRect then refuses infinities and coordinates beyond
    // the largest.
    if (!(frame.width() > 0 && frame.height() > 0) ||
        !sensibleRect(frame, kLargestDisplayCoordinate)) {
        throw FileError(where + " is not a sensible display rectangle");
    }
    return frame;
}

Display displayFrom(const json& object, const std::string& where) {
    const std::string frameEntry = member(where, "frame");
    // Display::make computes the usual visible frame; a visibleFrame member given in the file
    // replaces it below.
    auto display =
        Display::make(required<DisplayID>(object, "number", where),
                      displayFrameFrom(requiredMember(object, "frame", where), frameEntry),
                      optional<std::string>(object, "name", where, ""),
                      optional<std::uint32_t>(object, "vendor", where, 0),
                      optional<std::uint32_t>(object, "model", where, 0),
                      optional<std::uint32_t>(object, "serial", where, 0));
    // A frame exactly as tall as the menu bar is refused too, leaving no room below it.
    if (display.frame.height() <= Display::menuBarHeight) {
        throw FileError(frameEntry + " is no taller than the menu bar (" +
                        std::to_string(static_cast<int>(Display::menuBarHeight)) + " points)");
    }
    if (object.contains("visibleFrame")) {
        display.visibleFrame =
            displayFrameFrom(object.at("visibleFrame"), member(where, "visibleFrame"));
    }
    // An absent list reads as empty, and the desktop gives such a display a new space.
    display.spaces = optional<std::vector<SpaceID>>(object, "spaces", where, {});
    // Left out, the desktop gives the display a new space; an empty list
    // is a mistake in the file, not a display without spaces.
    if (object.contains("spaces") && display.spaces.empty()) {
        throw FileError(member(where, "spaces") + " is empty; a display has at least one space");
    }
    if (object.contains("shownSpace")) {
        // When spaces is absent the list is empty, so any shownSpace is refused as not one of
        // them.
        display.shownSpace = spaceFrom(object.at("shownSpace"), member(where, "shownSpace"));
        if (std::find(display.spaces.begin(), display.spaces.end(), display.shownSpace) ==
            display.spaces.end()) {
            throw FileError(member(where, "shownSpace") + " is not one of " +
                            member(where, "spaces"));
        }
    }
    return display;
}

void writeApplication(Writer& out, const DesktopApplication& application) {
    out.beginObject();
    out.member("bundleIdentifier", application.bundleIdentifier);
    out.member("bundleURL", application.bundleURL.string());
    out.member("icon", application.iconName);
    out.member("name", application.name);
    out.member("pid", application.processIdentifier);
    out.endObject();
}

DesktopApplication applicationFrom(const json& object, const std::string& where) {
    DesktopApplication application;
    // Only pid and name are required; the other members have fallbacks.
    application.processIdentifier = required<int>(object, "pid", where);
    application.name = required<std::string>(object, "name", where);
    application.bundleIdentifier = optional<std::string>(object, "bundleIdentifier", where, "");
    // The default comes from the name: a name "Editor" with no bundleURL gives
    // "/Applications/Editor.app".
    application.bundleURL = optional<std::string>(object, "bundleURL", where,
                                                  "/Applications/" + application.name + ".app");
    application.iconName = optional<std::string>(object, "icon", where, "");
    return application;
}

void writeWindow(Writer& out, const DesktopWindow& window) {
    out.beginObject();
    out.member("allSpaces", window.allSpaces);
    out.key("bounds");
    writeRect(out, window.bounds);
    out.member("layer", window.layer);
    out.member("name", window.name);
    out.member("number", window.number);
    out.member("pid", window.ownerPID);
    // The space is written even when it is 0, and windowFrom reads 0 back as no space.
    out.member("space", window.space);
    out.member("visible", window.visible);
    out.endObject();
}

// Numbers the file gives its windows stay in the lower half, so the numbers
// the desktop hands out after them can never wrap onto one in use.
constexpr WindowNumber kLargestFileWindowNumber = std::numeric_limits<std::int32_t>::max();

// Far beyond any arrangement of displays, yet small enough that sums of
// window edges stay exact.
constexpr double kLargestWindowCoordinate = 1e7;

Rect windowBoundsFrom(const json& value, const std::string& where) {
    const Rect bounds = rectFrom(value, where);
    if (!sensibleRect(bounds, kLargestWindowCoordinate)) {
        // The message's bound is kLargestWindowCoordinate written out.
        throw FileError(where + " holds a number beyond ±10000000");
    }
    // A zero width or height is allowed for a window, unlike a display frame, which must be larger
    // than zero both ways.
    if (bounds.width() < 0 || bounds.height() < 0) {
        throw FileError(where + " has a negative width or height");
    }
    return bounds;
}

DesktopWindow windowFrom(const json& object, const std::string& where) {
    DesktopWindow window;
    if (object.contains("number")) {
        // Without a number, the window keeps DesktopWindow's default number. With one, it must lie
        // from 0 to the largest 32-bit signed value.
        window.number = integerFrom<WindowNumber>(object.at("number"), member(where, "number"), 0,
                                                  kLargestFileWindowNumber);
    }
    window.ownerPID = required<int>(object, "pid", where);
    window.name = optional<std::string>(object, "name", where, "");
    window.layer = optional<int>(object, "layer", where, 0);
    window.bounds =
        windowBoundsFrom(requiredMember(object, "bounds", where), member(where, "bounds"));
    // Read through the integral case with no lower bound beyond the type's, so 0 passes here,
    // unlike spaceFrom; 0 stands for no known space.
    window.space = optional<SpaceID>(object, "space", where, 0);
    window.allSpaces = optional<bool>(object, "allSpaces", where, false);
    // A window left without visible is ordered in.
    window.visible = optional<bool>(object, "visible", where, true);
    return window;
}

template <typename Item, typename Convert>
std::vector<Item> listFrom(const json& root, const char* key, Convert convert) {
    std::vector<Item> items;
    // An absent list is empty; a present one must be an array of objects.
    if (!root.contains(key)) return items;
    if (!root.at(key).is_array()) throw FileError(std::string(key) + " is not a list");
    for (const auto& object : root.at(key)) {
        // items.size() is the index of the element being read, since each pass pushes exactly one
        // item.
        const std::string where = item(key, items.size());
        if (!object.is_object()) throw FileError(where + " is not a JSON object");
        items.push_back(convert(object, where));
    }
    return items;
}

bool overlap(const Rect& a, const Rect& b) {
    // Strict comparisons let displays share an edge: [0,0,100,100] and [100,0,100,100] give 100 <
    // 100 false, so no overlap.
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

std::string displayEntry(std::size_t index) {
    return item("displays", index);
}

// Displays lie side by side; no real arrangement puts one over another.
void checkFramesApart(const std::vector<Display>& displays) {
    // Each pair is compared once; checkDisplays has already capped the count at
    // Displays::mostDisplays.
    for (std::size_t i = 0; i < displays.size(); ++i) {
        for (std::size_t j = i + 1; j < displays.size(); ++j) {
            if (overlap(displays[i].frame, displays[j].frame)) {
                throw FileError(member(displayEntry(j), "frame") + " overlaps " +
                                member(displayEntry(i), "frame"));
            }
        }
    }
}

// Display numbers and space numbers each name one thing on the desktop.
void checkNumbersOnce(const std::vector<Display>& displays) {
    std::map<DisplayID, std::size_t> numbers;
    std::map<SpaceID, std::size_t> spaces;
    for (std::size_t index = 0; index < displays.size(); ++index) {
        const auto& display = displays[index];
        // The map keeps the first index each number appeared at, so the message names both entries
        // that share it.
        const auto [number, newNumber] = numbers.emplace(display.number, index);
        if (!newNumber) {
            throw FileError(member(displayEntry(index), "number") + " is " +
                            std::to_string(display.number) + ", as is " +
                            member(displayEntry(number->second), "number"));
        }
        for (std::size_t position = 0; position < display.spaces.size(); ++position) {
            // Spaces are gathered across all displays, so a space listed twice on one display or
            // on two displays is refused.
            const auto [space, newSpace] = spaces.emplace(display.spaces[position], index);
            if (newSpace) continue;
            const auto entry = item(member(displayEntry(index), "spaces"), position);
            throw FileError(entry + " is space " + std::to_string(display.spaces[position]) +
                            ", which " + displayEntry(space->second) + " holds already");
        }
    }
}

void checkDisplays(const DesktopFile& file) {
    // requiredMember has already made sure the member exists; this catches a present but empty
    // list.
    if (file.displays.empty()) {
        throw FileError("displays is empty; a desktop has at least one display");
    }
    if (file.displays.size() > Displays::mostDisplays) {
        throw FileError("displays holds " + std::to_string(file.displays.size()) +
                        " displays; a machine drives " + std::to_string(Displays::mostDisplays) +
                        " at most");
    }
    checkFramesApart(file.displays);
    checkNumbersOnce(file.displays);
    const auto main = file.mainDisplay;
    // Only a mainDisplay that was given is checked; absent, it stays empty.
    if (main && std::none_of(file.displays.begin(), file.displays.end(),
                             [&](const Display& display) { return display.number == *main; })) {
        throw FileError("mainDisplay is " + std::to_string(*main) + ", which no display has");
    }
}

void checkWindows(const DesktopFile& file) {
    // Every space any display holds, for checking the windows' space members.
    std::set<SpaceID> spaces;
    for (const auto& display : file.displays)
        spaces.insert(display.spaces.begin(), display.spaces.end());
    for (std::size_t index = 0; index < file.windows.size(); ++index) {
        const auto& window = file.windows[index];
        const std::string where = item("windows", index);
        const bool known = std::any_of(file.applications.begin(), file.applications.end(),
                                       [&](const auto& application) {
                                           return application.processIdentifier == window.ownerPID;
                                       });
        if (!known) {
            throw FileError(member(where, "pid") + " is " + std::to_string(window.ownerPID) +
                            ", which no application has");
        }
        // Space 0 means the window has no known space, so it needs no display.
        if (window.space != 0 && !spaces.count(window.space)) {
            throw FileError(member(where, "space") + " is " + std::to_string(window.space) +
                            ", which no display has");
        }
    }
}

// What is read can be saved and read back: a file of few members each may
// grow several times over once saved with all of them.
void checkSavedSize(const DesktopFile& file) {
    // The whole file is written once just to measure it with the same writer a save uses, trailing
    // newline included.
    const auto size = file.toJsonText().size();
    if (size <= JSONText::maxSize) return;
    throw FileError("once saved, the desktop would hold " + std::to_string(size) +
                    " bytes, more than the " + std::to_string(JSONText::maxSize) +
                    " (16 MiB) it may");
}

void readPermissions(const json& object, DesktopFile& file) {
    const std::string where = "permissions";
    // A present permissions member must be an object; each permission it leaves out is granted.
    if (!object.is_object()) throw FileError(where + " is not a JSON object");
    file.accessibility = optional<bool>(object, "accessibility", where, true);
    file.inputMonitoring = optional<bool>(object, "inputMonitoring", where, true);
}

void writeSystemShortcut(Writer& out, const DesktopFile::SystemShortcut& shortcut) {
    out.beginObject();
    out.member("carbonModifiers", shortcut.carbonModifiers);
    out.member("enabled", shortcut.enabled);
    out.member("keyCode", shortcut.keyCode);
    out.endObject();
}

template <typename Item>
void writeList(Writer& out, const char* key, const std::vector<Item>& items,
               void (*write)(Writer&, const Item&)) {
    out.key(key);
    out.beginArray();
    for (const auto& item : items) write(out, item);
    out.endArray();
}

// The layouts by the names the system's input menu gives them.
constexpr std::pair<const char*, KeyboardLayout::Kind> kLayoutNames[] = {
    {"U.S.", KeyboardLayout::Kind::us},
    {"German", KeyboardLayout::Kind::german},
};

const char* layoutName(KeyboardLayout::Kind kind) {
    for (const auto& [name, layout] : kLayoutNames) {
        if (layout == kind) return name;
    }
    // A kind missing from the table is written under the first name, "U.S.".
    return kLayoutNames[0].first;
}

KeyboardLayout::Kind layoutFrom(const json& value) {
    const std::string where = "keyboardLayout";
    const auto name = valueFrom<std::string>(value, where);
    for (const auto& [known, layout] : kLayoutNames) {
        if (name == known) return layout;
    }
    // The name must match exactly, case included.
    throw FileError(where + " is \"" + name + "\", not \"U.S.\" or \"German\"");
}

DesktopFile::SystemShortcut systemShortcutFrom(const json& object, const std::string& where) {
    // keyCode and carbonModifiers must each fit in 16 bits; a shortcut with no enabled member is
    // on.
    return {required<std::uint16_t>(object, "keyCode", where),
            required<std::uint16_t>(object, "carbonModifiers", where),
            optional<bool>(object, "enabled", where, true)};
}

}  // namespace

// Written as it goes: a desktop of thousands of windows is saved at every quit.
// Compact, so that what the loader took stays within what the reader takes.
std::string DesktopFile::toJsonText() const {
    Writer out;
    out.beginObject();
    writeList(out, "applications", applications, writeApplication);
    // Only a failing registry is written; reading treats an absent member as true, i.e.
    // searchable.
    if (displayRegistry == DisplayRegistry::failing) out.member("displayRegistry", false);
    writeList(out, "displays", displays, writeDisplay);
    out.member("keyboardLayout", std::string(layoutName(keyboardLayout)));
    if (mainDisplay) {
        out.member("mainDisplay", *mainDisplay);
    }
    out.key("permissions");
    out.beginObject();
    out.member("accessibility", accessibility);
    out.member("inputMonitoring", inputMonitoring);
    out.endObject();
    // Without a list none is written, so a read gives no list again, which differs from an empty
    // one.
    if (systemShortcuts) writeList(out, "systemShortcuts", *systemShortcuts, writeSystemShortcut);
    writeList(out, "windows", windows, writeWindow);
    out.endObject();
    return out.take() + "\n";
}

std::optional<DesktopFile> DesktopFile::fromJsonText(const std::string& text, std::string* error) {
    std::string refusal;
    // A text JSONText refuses is reported with its refusal, before any member is looked at.
    const auto parsed = JSONText::parse(text, &refusal);
    if (!parsed) {
        if (error) *error = refusal;
        return std::nullopt;
    }
    const json& root = *parsed;
    try {
        if (!root.is_object()) throw FileError("the file is not a JSON object");
        DesktopFile file;
        // Called only for its throw: without it, a missing list would read as empty and be
        // reported as "displays is empty" rather than missing.
        requiredMember(root, "displays", "");
        file.displays = listFrom<Display>(root, "displays", displayFrom);
        if (root.contains("mainDisplay")) {
            // Read over the whole DisplayID range here; checkDisplays later requires a display
            // with that number.
            file.mainDisplay = integerFrom<DisplayID>(root.at("mainDisplay"), "mainDisplay");
        }
        file.applications = listFrom<DesktopApplication>(root, "applications", applicationFrom);
        file.windows = listFrom<DesktopWindow>(root, "windows", windowFrom);
        if (root.contains("permissions")) readPermissions(root.at("permissions"), file);
        if (root.contains("keyboardLayout")) {
            file.keyboardLayout = layoutFrom(root.at("keyboardLayout"));
        }
        // Only an explicit false makes the registry fail.
        if (!optional<bool>(root, "displayRegistry", "", true)) {
            file.displayRegistry = DisplayRegistry::failing;
        }
        if (root.contains("systemShortcuts")) {
            file.systemShortcuts =
                listFrom<SystemShortcut>(root, "systemShortcuts", systemShortcutFrom);
        }
        // The checks run after every list is read, since windows refer to applications' pids and
        // to the spaces displays hold.
        checkDisplays(file);
        checkWindows(file);
        checkSavedSize(file);
        // Unknown members are noted only for a file that passed every check.
        file.unknownMembers = unknownMemberNotes(root);
        return file;
    } catch (const std::exception& failure) {
        if (error) *error = failure.what();
        return std::nullopt;
    }
}

}  // namespace zelvana::platform
