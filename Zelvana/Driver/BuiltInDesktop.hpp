#pragma once

#include <string_view>

namespace zelvana::driver {

// The desk a machine starts on when no desktop is given and none was saved:
// the example desktop (examples/desktop.json), built into the program.
std::string_view builtInDesktopText();

}  // namespace zelvana::driver
