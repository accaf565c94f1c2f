#pragma once

// Inside the platform only: the fonts that text is laid out in.

#include <fontconfig/fontconfig.h>

namespace zelvana::platform {

// A fontconfig configuration that holds every face of the font packages
// scripts/setup installs and nothing else the machine has, so a picture
// depends only on them; emoji come in colour. The caller owns the result.
FcConfig* makeFontConfig();

}  // namespace zelvana::platform
