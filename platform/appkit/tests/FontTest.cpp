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

// The installed file of a face, such as "Noto Sans:style=Italic".
fs::path installedFile(const char* face) {
    FcConfig* config = makeFontConfig();
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(face));
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, wanted, &result);
    FcChar8* file = nullptr;
    const bool found = match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    const fs::path path = found ? reinterpret_cast<const char*>(file) : "";
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(wanted);
    FcConfigDestroy(config);
    return path;
}

// Regular text finds its upright face under any file name; where it is
// gone, the line names the italic that draws in its place.
TEST(FontTest, FacesAreFoundWhateverTheirFilesAreCalled) {
    const testing::TemporaryFolders folders;
    const NamedFace regular[] = {{"Noto Sans", FC_WEIGHT_REGULAR}};
    // A folder of the italic face and, when named, the upright one in a file
    // of that name.
    const auto missing = [&](const std::string& upright) {
        const std::string folder = folders.path(upright.empty() ? "italic" : "both").string();
        fs::create_directories(folder);
        fs::copy_file(installedFile("Noto Sans:style=Italic"), folder + "/NotoSans-Italic.ttf");
        if (!upright.empty()) {
            fs::copy_file(installedFile("Noto Sans:style=Regular"), folder + "/" + upright);
        }
        FcConfig* config = makeFontConfig({&folder, 1}, folders.cache().string());
        auto lines = missingFaces(config, regular);
        FcConfigDestroy(config);
        return lines;
    };
    EXPECT_EQ(missing("Noto Sans (upright).font"), std::vector<std::string>{});
    EXPECT_EQ(missing(""), std::vector<std::string>{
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
