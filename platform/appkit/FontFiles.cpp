#include "platform/appkit/FontFiles.hpp"

#include <string>

namespace zelvana::platform {

namespace {

// The folders the font packages scripts/setup installs fill: fonts-dejavu-core,
// fonts-symbola, fonts-noto-core with fonts-noto-color-emoji, and fonts-noto-cjk.
// Their faces are taken whatever a release calls their files.
const std::vector<std::string> kFolders{
    "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/truetype/ancient-scripts",
    "/usr/share/fonts/truetype/noto",
    "/usr/share/fonts/opentype/noto",
};

// Fontconfig's system cache, written when a font package is installed: it
// spares reading each file at launch; without it the folders are read anew.
constexpr const char* kCacheFolder = "/var/cache/fontconfig";

// Pango asks for the family "emoji" for a run that shows as emoji (emoji by
// default, or asked for with U+FE0F, flags, skin tones); other symbols keep
// the faces the caller names. The colour face is a bitmap of one size, scaled
// to the size asked for.
constexpr const char* kEmojiRules =
    "<alias binding=\"same\"><family>emoji</family>"
    "<prefer><family>Noto Color Emoji</family></prefer></alias>"
    "<match target=\"font\"><test name=\"outline\"><bool>false</bool></test>"
    "<edit name=\"matrix\" mode=\"assign\"><times><name>matrix</name><matrix>"
    "<divide><name target=\"pattern\">pixelsize</name><name "
    "target=\"font\">pixelsize</name></divide>"
    "<double>0</double><double>0</double>"
    "<divide><name target=\"pattern\">pixelsize</name><name "
    "target=\"font\">pixelsize</name></divide>"
    "</matrix></times></edit></match>";

std::string text(const FcChar8* value) {
    return reinterpret_cast<const char*>(value);
}

std::string nameOf(NamedFace face) {
    return std::string(face.family) + (face.weight == FC_WEIGHT_BOLD ? " Bold" : " Regular");
}

bool hasFamily(FcPattern* font, std::string_view family) {
    FcChar8* name = nullptr;
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
        if (family == text(name)) return true;
    }
    return false;
}

bool offers(FcFontSet* fonts, NamedFace face) {
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        int slant = -1;
        double weight = -1;
        if (FcPatternGetInteger(font, FC_SLANT, 0, &slant) == FcResultMatch &&
            slant == FC_SLANT_ROMAN &&
            FcPatternGetDouble(font, FC_WEIGHT, 0, &weight) == FcResultMatch &&
            weight == face.weight && hasFamily(font, face.family)) {
            return true;
        }
    }
    return false;
}

// The face fontconfig gives for one it lacks; empty when it gives none.
std::string standIn(FcConfig* config, NamedFace face) {
    FcPattern* wanted = FcPatternCreate();
    const std::string family(face.family);
    FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(wanted, FC_WEIGHT, face.weight);
    FcPatternAddInteger(wanted, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(config, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, wanted, &result);
    FcPatternDestroy(wanted);
    if (!match) return {};
    FcChar8* name = nullptr;
    FcChar8* style = nullptr;
    std::string found;
    if (FcPatternGetString(match, FC_FULLNAME, 0, &name) == FcResultMatch) {
        found = text(name);
    } else if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch &&
               FcPatternGetString(match, FC_STYLE, 0, &style) == FcResultMatch) {
        found = text(name) + " " + text(style);
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

FcConfig* makeFontConfig() {
    return makeFontConfig(kFolders, kCacheFolder);
}

FcConfig* makeFontConfig(std::span<const std::string> folders, const std::string& cacheFolder) {
    FcConfig* config = FcConfigCreate();
    const std::string rules =
        "<fontconfig><cachedir>" + cacheFolder + "</cachedir>" + kEmojiRules + "</fontconfig>";
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcTrue);
    // A folder's faces are taken in the order of their names, and where two
    // cover a script alike the first wins: Noto Sans before Noto Serif.
    for (const auto& folder : folders) {
        FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.c_str()));
    }
    return config;
}

std::vector<std::string> missingFaces(FcConfig* config, std::span<const NamedFace> faces) {
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
    std::vector<std::string> missing;
    for (const NamedFace face : faces) {
        if (offers(fonts, face)) continue;
        const std::string instead = standIn(config, face);
        missing.push_back(nameOf(face) + " is missing" +
                          (instead.empty() ? "" : "; its text draws in " + instead));
    }
    return missing;
}

}  // namespace zelvana::platform
