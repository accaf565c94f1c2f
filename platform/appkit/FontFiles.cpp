#include "platform/appkit/FontFiles.hpp"

#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace zelvana::platform {

namespace {

// The font packages scripts/setup installs, with every face file of each as
// Debian 12 lays them out (`dpkg -L <package>`).
struct FontPackage {
    std::string_view name;
    std::string_view folder;
    std::string_view extension;
    std::string_view files;  // the file names without their extension, blank-separated
};

constexpr FontPackage kPackages[] = {
    {"fonts-dejavu-core", "/usr/share/fonts/truetype/dejavu", ".ttf",
     R"(DejaVuSans-Bold DejaVuSans DejaVuSansMono-Bold DejaVuSansMono DejaVuSerif-Bold
DejaVuSerif
)"},
    {"fonts-symbola", "/usr/share/fonts/truetype/ancient-scripts", ".ttf", "Symbola_hint"},
    {"fonts-noto-core", "/usr/share/fonts/truetype/noto", ".ttf",
     R"(NotoKufiArabic-Bold NotoKufiArabic-Regular NotoLoopedLao-Bold NotoLoopedLao-Regular
NotoLoopedThai-Bold NotoLoopedThai-Regular NotoMusic-Regular NotoNaskhArabic-Bold
NotoNaskhArabic-Regular NotoNastaliqUrdu-Bold NotoNastaliqUrdu-Regular
NotoRashiHebrew-Bold NotoRashiHebrew-Regular NotoSans-Bold NotoSans-BoldItalic
NotoSans-Italic NotoSans-Regular NotoSansAdlam-Bold NotoSansAdlam-Regular
NotoSansAdlamUnjoined-Bold NotoSansAdlamUnjoined-Regular
NotoSansAnatolianHieroglyphs-Regular NotoSansArabic-Bold NotoSansArabic-Regular
NotoSansArmenian-Bold NotoSansArmenian-Regular NotoSansAvestan-Regular
NotoSansBalinese-Bold NotoSansBalinese-Regular NotoSansBamum-Bold NotoSansBamum-Regular
NotoSansBassaVah-Regular NotoSansBatak-Regular NotoSansBengali-Bold
NotoSansBengali-Regular NotoSansBhaiksuki-Regular NotoSansBrahmi-Regular
NotoSansBuginese-Regular NotoSansBuhid-Regular NotoSansCanadianAboriginal-Bold
NotoSansCanadianAboriginal-Regular NotoSansCarian-Regular
NotoSansCaucasianAlbanian-Regular NotoSansChakma-Regular NotoSansCham-Bold
NotoSansCham-Regular NotoSansCherokee-Bold NotoSansCherokee-Regular
NotoSansCoptic-Regular NotoSansCuneiform-Regular NotoSansCypriot-Regular
NotoSansDeseret-Regular NotoSansDevanagari-Bold NotoSansDevanagari-Regular
NotoSansDisplay-Bold NotoSansDisplay-BoldItalic NotoSansDisplay-Italic
NotoSansDisplay-Regular NotoSansDuployan-Regular NotoSansEgyptianHieroglyphs-Regular
NotoSansElbasan-Regular NotoSansElymaic-Regular NotoSansEthiopic-Bold
NotoSansEthiopic-Regular NotoSansGeorgian-Bold NotoSansGeorgian-Regular
NotoSansGlagolitic-Regular NotoSansGothic-Regular NotoSansGrantha-Regular
NotoSansGujarati-Bold NotoSansGujarati-Regular NotoSansGunjalaGondi-Regular
NotoSansGurmukhi-Bold NotoSansGurmukhi-Regular NotoSansHanifiRohingya-Bold
NotoSansHanifiRohingya-Regular NotoSansHanunoo-Regular NotoSansHatran-Regular
NotoSansHebrew-Bold NotoSansHebrew-Regular NotoSansImperialAramaic-Regular
NotoSansIndicSiyaqNumbers-Regular NotoSansInscriptionalPahlavi-Regular
NotoSansInscriptionalParthian-Regular NotoSansJavanese-Bold NotoSansJavanese-Regular
NotoSansKaithi-Regular NotoSansKannada-Bold NotoSansKannada-Regular NotoSansKayahLi-Bold
NotoSansKayahLi-Regular NotoSansKharoshthi-Regular NotoSansKhmer-Bold
NotoSansKhmer-Regular NotoSansKhojki-Regular NotoSansKhudawadi-Regular NotoSansLao-Bold
NotoSansLao-Regular NotoSansLepcha-Regular NotoSansLimbu-Regular NotoSansLinearA-Regular
NotoSansLinearB-Regular NotoSansLisu-Bold NotoSansLisu-Regular NotoSansLycian-Regular
NotoSansLydian-Regular NotoSansMahajani-Regular NotoSansMalayalam-Bold
NotoSansMalayalam-Regular NotoSansMandaic-Regular NotoSansManichaean-Regular
NotoSansMarchen-Regular NotoSansMasaramGondi-Regular NotoSansMath-Regular
NotoSansMayanNumerals-Regular NotoSansMedefaidrin-Bold NotoSansMedefaidrin-Regular
NotoSansMeeteiMayek-Bold NotoSansMeeteiMayek-Regular NotoSansMendeKikakui-Regular
NotoSansMeroitic-Regular NotoSansMiao-Regular NotoSansModi-Regular
NotoSansMongolian-Regular NotoSansMro-Regular NotoSansMultani-Regular
NotoSansMyanmar-Bold NotoSansMyanmar-Regular NotoSansNKo-Regular
NotoSansNabataean-Regular NotoSansNewTaiLue-Regular NotoSansNewa-Regular
NotoSansNushu-Regular NotoSansOgham-Regular NotoSansOlChiki-Bold NotoSansOlChiki-Regular
NotoSansOldHungarian-Regular NotoSansOldItalic-Regular NotoSansOldNorthArabian-Regular
NotoSansOldPermic-Regular NotoSansOldPersian-Regular NotoSansOldSogdian-Regular
NotoSansOldSouthArabian-Regular NotoSansOldTurkic-Regular NotoSansOriya-Bold
NotoSansOriya-Regular NotoSansOsage-Regular NotoSansOsmanya-Regular
NotoSansPahawhHmong-Regular NotoSansPalmyrene-Regular NotoSansPauCinHau-Regular
NotoSansPhagsPa-Regular NotoSansPhoenician-Regular NotoSansPsalterPahlavi-Regular
NotoSansRejang-Regular NotoSansRunic-Regular NotoSansSamaritan-Regular
NotoSansSaurashtra-Regular NotoSansSharada-Regular NotoSansShavian-Regular
NotoSansSiddham-Regular NotoSansSignWriting-Regular NotoSansSinhala-Bold
NotoSansSinhala-Regular NotoSansSogdian-Regular NotoSansSoraSompeng-Bold
NotoSansSoraSompeng-Regular NotoSansSoyombo-Regular NotoSansSundanese-Bold
NotoSansSundanese-Regular NotoSansSylotiNagri-Regular NotoSansSymbols-Bold
NotoSansSymbols-Regular NotoSansSymbols2-Regular NotoSansSyriac-Regular
NotoSansTagalog-Regular NotoSansTagbanwa-Regular NotoSansTaiLe-Regular
NotoSansTaiTham-Bold NotoSansTaiTham-Regular NotoSansTaiViet-Regular
NotoSansTakri-Regular NotoSansTamil-Bold NotoSansTamil-Regular
NotoSansTamilSupplement-Regular NotoSansTelugu-Bold NotoSansTelugu-Regular
NotoSansThaana-Bold NotoSansThaana-Regular NotoSansThai-Bold NotoSansThai-Regular
NotoSansTifinagh-Regular NotoSansTifinaghAPT-Regular NotoSansTifinaghAdrar-Regular
NotoSansTifinaghAgrawImazighen-Regular NotoSansTifinaghAhaggar-Regular
NotoSansTifinaghAir-Regular NotoSansTifinaghAzawagh-Regular NotoSansTifinaghGhat-Regular
NotoSansTifinaghHawad-Regular NotoSansTifinaghRhissaIxa-Regular
NotoSansTifinaghSIL-Regular NotoSansTifinaghTawellemmet-Regular NotoSansTirhuta-Regular
NotoSansUgaritic-Regular NotoSansVai-Regular NotoSansWancho-Regular
NotoSansWarangCiti-Regular NotoSansYi-Regular NotoSansZanabazarSquare-Regular
NotoSerif-Bold NotoSerif-BoldItalic NotoSerif-Italic NotoSerif-Regular
NotoSerifAhom-Regular NotoSerifArmenian-Bold NotoSerifArmenian-Regular
NotoSerifBalinese-Regular NotoSerifBengali-Bold NotoSerifBengali-Regular
NotoSerifDevanagari-Bold NotoSerifDevanagari-Regular NotoSerifDisplay-Bold
NotoSerifDisplay-BoldItalic NotoSerifDisplay-Italic NotoSerifDisplay-Regular
NotoSerifDogra-Regular NotoSerifEthiopic-Bold NotoSerifEthiopic-Regular
NotoSerifGeorgian-Bold NotoSerifGeorgian-Regular NotoSerifGrantha-Regular
NotoSerifGujarati-Bold NotoSerifGujarati-Regular NotoSerifGurmukhi-Bold
NotoSerifGurmukhi-Regular NotoSerifHebrew-Bold NotoSerifHebrew-Regular
NotoSerifKannada-Bold NotoSerifKannada-Regular NotoSerifKhmer-Bold
NotoSerifKhmer-Regular NotoSerifKhojki-Bold NotoSerifKhojki-Regular NotoSerifLao-Bold
NotoSerifLao-Regular NotoSerifMalayalam-Bold NotoSerifMalayalam-Regular
NotoSerifMyanmar-Bold NotoSerifMyanmar-Regular NotoSerifNyiakengPuachueHmong-Bold
NotoSerifNyiakengPuachueHmong-Regular NotoSerifSinhala-Bold NotoSerifSinhala-Regular
NotoSerifTamil-Bold NotoSerifTamil-Regular NotoSerifTamilSlanted-Bold
NotoSerifTamilSlanted-Regular NotoSerifTangut-Regular NotoSerifTelugu-Bold
NotoSerifTelugu-Regular NotoSerifThai-Bold NotoSerifThai-Regular NotoSerifTibetan-Bold
NotoSerifTibetan-Regular NotoSerifYezidi-Bold NotoSerifYezidi-Regular
NotoTraditionalNushu-Regular
)"},
    {"fonts-noto-cjk", "/usr/share/fonts/opentype/noto", ".ttc",
     "NotoSansCJK-Bold NotoSansCJK-Regular NotoSerifCJK-Bold NotoSerifCJK-Regular"},
    {"fonts-noto-color-emoji", "/usr/share/fonts/truetype/noto", ".ttf", "NotoColorEmoji"},
};

// Fontconfig's system cache, written when a font package is installed: it
// spares reading each file at launch; without it the folders are read anew.
constexpr const char* kCacheFolder = "/var/cache/fontconfig";

// Every other file of these folders is refused; the packages' own are taken.
std::string selection() {
    std::string rules = "<selectfont><rejectfont>";
    for (const auto& package : kPackages) {
        rules += "<glob>" + std::string(package.folder) + "/*</glob>";
    }
    rules += "</rejectfont><acceptfont>";
    for (const auto& package : kPackages) {
        std::istringstream names{std::string(package.files)};
        for (std::string name; names >> name;) {
            rules += "<glob>" + std::string(package.folder) + "/" + name +
                     std::string(package.extension) + "</glob>";
        }
    }
    return rules + "</acceptfont></selectfont>";
}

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

}  // namespace

FcConfig* makeFontConfig() {
    FcConfig* config = FcConfigCreate();
    const std::string rules = std::string("<fontconfig><cachedir>") + kCacheFolder + "</cachedir>" +
                              selection() + kEmojiRules + "</fontconfig>";
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcTrue);
    // A folder's faces are taken in the order of their names, and where two
    // cover a script alike the first wins: Noto Sans before Noto Serif.
    std::set<std::string_view> added;
    for (const auto& package : kPackages) {
        if (!added.insert(package.folder).second) continue;
        const std::string folder(package.folder);
        FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.c_str()));
    }
    return config;
}

}  // namespace zelvana::platform
