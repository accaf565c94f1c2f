/*
 * Notes each member of the desktop file's JSON objects that is not in the name table for its kind
 * of object. unknownMemberNotes checks the top-level object, then each object in the displays,
 * applications and windows lists, then the permissions object, then each object in
 * systemShortcuts. noteUnknown writes one line per unlisted member, saying where it was found. It
 * asks nearest, which ranks the table's names by distance, for a suggestion when one lies within a
 * few edits.
 */
#include "platform/simulator/DesktopFileMembers.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <string_view>

#include "platform/foundation/TerminalText.hpp"

namespace zelvana::platform {

namespace {

using Names = std::span<const std::string_view>;

// The members each object of the file may hold, as the README lists them.
constexpr std::string_view kTopLevel[] = {"displays",       "mainDisplay",    "applications",
                                          "windows",        "permissions",    "systemShortcuts",
                                          "keyboardLayout", "displayRegistry"};
constexpr std::string_view kDisplay[] = {"number", "frame",  "visibleFrame", "name",      "vendor",
                                         "model",  "serial", "spaces",       "shownSpace"};
constexpr std::string_view kApplication[] = {"pid", "name", "bundleIdentifier", "bundleURL",
                                             "icon"};
constexpr std::string_view kWindow[] = {"pid",   "bounds", "number",    "name",
                                        "layer", "space",  "allSpaces", "visible"};
constexpr std::string_view kPermissions[] = {"accessibility", "inputMonitoring"};
constexpr std::string_view kSystemShortcut[] = {"keyCode", "carbonModifiers", "enabled"};

// Each char goes through unsigned char because std::tolower is undefined for negative values other
// than EOF.
std::string lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Edits from one name to the other, ignoring case: a letter added, left out,
// changed, or two neighbours swapped ("spcaes" is one from "spaces").
std::size_t distance(std::string_view from, std::string_view to) {
    // d[i][j] holds the edits from the first i letters of a to the first j of b, with case already
    // folded on both.
    const std::string a = lowered(from), b = lowered(to);
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    // Turning a prefix into the empty string, or the reverse, costs one edit per letter.
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
            // A swap of two neighbours counts as one edit. For "spcaes" against "spaces", d[4][4]
            // ("spca" to "spac") becomes d[2][2] + 1 = 1, and the matching "es" keeps the total at
            // 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The named member a slip of the fingers could have made the name from: one
// edit away, two for names of six letters or more.
std::optional<std::string_view> nearest(std::string_view name, Names names) {
    // The allowed distance is a third of the name's length, held between 1 and 2: "nam" (3) allows
    // 1, "spcaes" (6) allows 2, and "bundleIdentifer" (15) still allows 2.
    const std::size_t close = std::clamp<std::size_t>(name.size() / 3, 1, 2);
    std::optional<std::string_view> best;
    // Starting one above the limit accepts only candidates within it. The strict comparison keeps
    // the first of equally close names, in table order.
    std::size_t bestDistance = close + 1;
    for (const auto candidate : names) {
        if (const auto edits = distance(name, candidate); edits < bestDistance) {
            best = candidate;
            bestDistance = edits;
        }
    }
    return best;
}

std::string inQuotes(std::string_view name) {
    return "\"" + terminalText(name, Quotes::escape) + "\"";
}

// Expects an object, as the header's precondition says. Members come in the order items() yields
// them, which for nlohmann::json's default object type is sorted by key. An empty `where` marks
// the top level, whose notes name no place.
void noteUnknown(const nlohmann::json& object, const std::string& where, Names names,
                 std::vector<std::string>& notes) {
    for (const auto& [name, value] : object.items()) {
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        std::string note = "unknown member " + inQuotes(name);
        if (!where.empty()) note += " in " + where;
        note += " ignored";
        if (const auto named = nearest(name, names)) {
            note += " (did you mean " + inQuotes(*named) + "?)";
        }
        notes.push_back(std::move(note));
    }
}

void noteUnknownInList(const nlohmann::json& root, const char* key, Names names,
                       std::vector<std::string>& notes) {
    // An absent list adds no notes. The index counts every element, so a note names its object as,
    // for example, "windows[2]".
    if (!root.contains(key)) return;
    std::size_t index = 0;
    for (const auto& object : root.at(key)) {
        noteUnknown(object, std::string(key) + "[" + std::to_string(index++) + "]", names, notes);
    }
}

}  // namespace

// Notes are appended in walk order: top level, displays, applications, windows, permissions, then
// shortcuts.
std::vector<std::string> unknownMemberNotes(const nlohmann::json& root) {
    std::vector<std::string> notes;
    noteUnknown(root, "", kTopLevel, notes);
    noteUnknownInList(root, "displays", kDisplay, notes);
    noteUnknownInList(root, "applications", kApplication, notes);
    noteUnknownInList(root, "windows", kWindow, notes);
    // "permissions" is a single object rather than a list, so it is checked once, under its own
    // name.
    if (root.contains("permissions")) {
        noteUnknown(root.at("permissions"), "permissions", kPermissions, notes);
    }
    noteUnknownInList(root, "systemShortcuts", kSystemShortcut, notes);
    return notes;
}

}  // namespace zelvana::platform
