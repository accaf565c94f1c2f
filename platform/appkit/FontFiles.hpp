#pragma once

// Inside the platform only: the fonts that text is laid out in.

#include <fontconfig/fontconfig.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvana::platform {

// A face that text asks for by its family's name: upright, at a fontconfig
// weight (FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD).
struct NamedFace {
    std::string_view family;
    int weight;
};

// A fontconfig configuration that holds every face in the folders that the
// font packages scripts/setup installs fill, whatever their files are called,
// and no other folder's, so a picture depends on those packages and not on
// the machine's own choice of fonts; emoji come in colour. The caller owns
// the result.
FcConfig* makeFontConfig();
// The same of other folders, their caches read from and written to
// `cacheFolder` only.
FcConfig* makeFontConfig(std::span<const std::string> folders, const std::string& cacheFolder);

// The faces `config` lacks, each as a sentence that names the face drawn in
// its place ("Noto Sans Regular is missing; its text draws in Noto Sans
// Italic"): fontconfig would switch to it without a word.
std::vector<std::string> missingFaces(FcConfig* config, std::span<const NamedFace> faces);

}  // namespace zelvana::platform
