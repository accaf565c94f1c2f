#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zelvana::platform {

// The members of a desktop file's objects that no rule of the file names,
// which reading ignores: each said in one line, with the named member nearest
// to it when one is close, as in `unknown member "spcaes" in displays[0]
// ignored (did you mean "spaces"?)`. Takes a file that reads: its lists hold
// objects.
std::vector<std::string> unknownMemberNotes(const nlohmann::json& root);

}  // namespace zelvana::platform
