#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/appkit/FontFiles.hpp"
#include "platform/appkit/GraphicsContext.hpp"
#include "platform/testing/TemporaryFolders.hpp"

namespace zelvana::platform {
namespace {

namespace fs = std::filesystem;

// The file of the installed Noto Sans face of that slant.
fs::path notoSansFile(int slant) {
    FcConfig* config = makeFontConfig();
    FcPattern* wanted =
        FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, "Noto Sans", FC_WEIGHT, FcTypeInteger,
                       FC_WEIGHT_REGULAR, FC_SLANT, FcTypeInteger, slant, nullptr);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, wanted, &result);
    FcChar8* file = nullptr;
    fs::path path;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        path = reinterpret_cast<const char*>(file);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(wanted);
    FcConfigDestroy(config);
    return path;
}

// A copy of the Noto folder where a release, or a person, named the files
// otherwise: regular text still finds its upright face. Where it is gone,
// the line says so and names the italic that draws in its place.
TEST(FontTest, FacesAreFoundWhateverTheirFilesAreCalled) {
    const testing::TemporaryFolders folders;
    const fs::path renamed = folders.path("renamed");
    const fs::path withoutRegular = folders.path("without-regular");
    for (const auto& folder : {renamed, withoutRegular}) {
        fs::create_directories(folder);
        fs::copy_file(notoSansFile(FC_SLANT_ITALIC), folder / "NotoSans-Italic.ttf");
    }
    fs::copy_file(notoSansFile(FC_SLANT_ROMAN), renamed / "Noto Sans (upright).font");
    const NamedFace regular[] = {{"Noto Sans", FC_WEIGHT_REGULAR}};
    const auto missing = [&](const fs::path& folder) {
        const std::string folderText = folder.string();
        FcConfig* config = makeFontConfig({&folderText, 1}, folders.cache().string());
        auto lines = missingFaces(config, regular);
        FcConfigDestroy(config);
        return lines;
    };
    EXPECT_EQ(missing(renamed), std::vector<std::string>{});
    EXPECT_EQ(missing(withoutRegular),
              std::vector<std::string>{
                  "Noto Sans Regular is missing; its text draws in Noto Sans Italic"});
}

// How dark a word draws: the sum of its pixels' coverage.
long ink(Font::Weight weight) {
    Image canvas(Size{120, 30});
    {
        GraphicsContext context(canvas);
        context.drawText("Hamburg", {2, 2}, Font::systemFont(20, weight), Color::black());
    }
    long sum = 0;
    for (const Pixel& pixel : canvas.pixels()) sum += pixel.alpha;
    return sum;
}

// The installed Noto Sans has no light face: light draws in the nearest,
// the regular one, and never in bold (or lighter, where a light face is
// installed).
TEST(FontTest, LightTextDrawsInTheNearestFaceTheFontsHave) {
    const long light = ink(Font::Weight::light);
    const long regular = ink(Font::Weight::regular);
    EXPECT_GT(light, 0);
    EXPECT_LE(light, regular);
    EXPECT_LT(regular, ink(Font::Weight::bold));
}

}  // namespace
}  // namespace zelvana::platform
