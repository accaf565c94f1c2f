/*
 * Builds, for the U.S. and German layouts, a table from key code to the text each key gives at
 * four levels: plain, shifted, Option and Option-Shift. levelOf picks the level from the modifier
 * bits, and characterAt reads that level's text. The four-argument translate adds dead keys on top
 * of the three-argument one. A dead key stores a numbered accent in the caller's deadKeyState. The
 * next key down or auto-key spends that accent on a composed letter. One process-wide LayoutState
 * holds the current layout, the key-layout data flag and an injected failure status, and these
 * affect every layout at once.
 */
#include "platform/input/KeyboardLayout.hpp"
#include "platform/core/MainThread.hpp"

#include <initializer_list>
#include <map>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvana::platform {

namespace {

// What one key gives without and with Shift, and with Option alone and
// Option-Shift (empty when Option changes nothing); letters follow caps lock
// too.
struct KeyCharacters {
    std::string plain;
    std::string shifted;
    bool letter = false;
    // An empty option string makes levelOf ignore Option for this key. Option-Shift then gives the
    // shifted text, and Option alone gives the plain or caps-locked text.
    std::string option{};
    std::string optionShifted{};
};
using KeyTable = std::map<std::uint16_t, KeyCharacters>;

// These are modifier bits in the form translate receives them, already shifted right by 8. levelOf
// never reads control's 0x10, so control changes no result.
constexpr std::uint32_t kShiftState = 0x02;
constexpr std::uint32_t kCapsLockState = 0x04;
constexpr std::uint32_t kOptionState = 0x08;

// Which of a key's characters the modifier state picks.
enum class Level { plain, shifted, option, optionShifted };

// Option wins only when the key has an Option character. Shift comes next, and caps lock counts
// only for letter keys. For example, caps lock with Option on U.S. key 0 gives Level::option
// ("å"). Caps lock on U.S. key 18 gives Level::plain ("1"). Caps lock with Shift stays
// Level::shifted, because caps lock does not undo Shift.
Level levelOf(const KeyCharacters& key, std::uint32_t modifierKeyState) {
    const bool shift = (modifierKeyState & kShiftState) != 0;
    if ((modifierKeyState & kOptionState) != 0 && !key.option.empty()) {
        return shift ? Level::optionShifted : Level::option;
    }
    if (shift) return Level::shifted;
    if (key.letter && (modifierKeyState & kCapsLockState) != 0) return Level::shifted;
    return Level::plain;
}

// Level::plain falls through to default, so any level without its own case reads the plain text.
const std::string& characterAt(const KeyCharacters& key, Level level) {
    switch (level) {
        case Level::shifted:
            return key.shifted;
        case Level::option:
            return key.option;
        case Level::optionShifted:
            return key.optionShifted;
        default:
            return key.plain;
    }
}

void addLetters(KeyTable& table, const std::map<std::uint16_t, char>& letters) {
    for (const auto& [code, letter] : letters) {
        // The capital letter comes from an ASCII offset, so only lowercase a–z work here: 'q' -
        // 'a' + 'A' gives 'Q'. The Option fields start empty until setOptionKeys runs.
        table[code] = {std::string(1, letter), std::string(1, char(letter - 'a' + 'A')), true};
    }
}

// Keys that give the same text on both layouts: control characters of the
// editing and navigation keys, the keypad, space, return and tab.
void addCommonKeys(KeyTable& table) {
    const std::map<std::uint16_t, std::string> control = {
        {36, "\r"},    {48, "\t"},    {49, " "},     {51, "\x08"},  {53, "\x1b"},  {117, "\x7f"},
        {115, "\x01"}, {119, "\x04"}, {116, "\x0b"}, {121, "\x0c"}, {114, "\x05"}, {123, "\x1c"},
        {124, "\x1d"}, {126, "\x1e"}, {125, "\x1f"}, {76, "\x03"},  {71, "\x1b"},  {65, "."},
        {75, "/"},     {67, "*"},     {69, "+"},     {78, "-"},     {81, "="},
    };
    // The two-field braces leave letter false and both Option strings empty. Caps lock and Option
    // therefore never change these keys.
    for (const auto& [code, text] : control) table[code] = {text, text};
    // The codes are listed in digit order, so keypadDigits[5] = 87 types "5".
    const std::uint16_t keypadDigits[] = {82, 83, 84, 85, 86, 87, 88, 89, 91, 92};
    for (int digit = 0; digit < 10; ++digit) {
        const std::string text(1, char('0' + digit));
        table[keypadDigits[digit]] = {text, text};
    }
    // Function keys give the function-key character.
    for (std::uint16_t code : {122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                               103, 111, 105, 107, 113, 106, 64, 79,  80,  90}) {
        table[code] = {"\x10", "\x10"};
    }
}

// shiftedDigits is indexed by digit, not by key position: index 0 is Shift-0 and index 1 is
// Shift-1. Each call replaces the whole digit-row entries, including their Option characters, so
// setOptionKeys has to run afterwards.
void addDigitRow(KeyTable& table, const char* shiftedDigits[10]) {
    // codes[d] is the key for digit d. codes[0] = 29 is the 0 key, and codes[1] = 18 is the 1 key.
    const std::uint16_t codes[] = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
    for (int digit = 0; digit < 10; ++digit) {
        table[codes[digit]] = {std::string(1, char('0' + digit)), shiftedDigits[digit]};
    }
}

// What a key types with Option and with Option-Shift.
struct OptionKey {
    std::uint16_t code;
    const char* option;
    const char* optionShifted;
};

// The U.S. layout's Option and Option-Shift characters, row by row as the
// keys lie; Option's ´, `, ˆ, ¨ and ˜ are dead keys, Option-Shift's the same
// accents typed at once. Option-Shift-K is the Apple logo, U+F8FF.
// clang-format off
constexpr OptionKey kUSOptionKeys[] = {
    {50, "`", "`"}, {18, "¡", "⁄"}, {19, "™", "€"}, {20, "£", "‹"}, {21, "¢", "›"},
    {23, "∞", "ﬁ"}, {22, "§", "ﬂ"}, {26, "¶", "‡"}, {28, "•", "°"}, {25, "ª", "·"},
    {29, "º", "‚"}, {27, "–", "—"}, {24, "≠", "±"},
    {12, "œ", "Œ"}, {13, "∑", "„"}, {14, "´", "´"}, {15, "®", "‰"}, {17, "†", "ˇ"},
    {16, "¥", "Á"}, {32, "¨", "¨"}, {34, "ˆ", "ˆ"}, {31, "ø", "Ø"}, {35, "π", "∏"},
    {33, "“", "”"}, {30, "‘", "’"}, {42, "«", "»"},
    {0, "å", "Å"}, {1, "ß", "Í"}, {2, "∂", "Î"}, {3, "ƒ", "Ï"}, {5, "©", "˝"},
    {4, "˙", "Ó"}, {38, "∆", "Ô"}, {40, "˚", "\uF8FF"}, {37, "¬", "Ò"}, {41, "…", "Ú"},
    {39, "æ", "Æ"},
    {6, "Ω", "¸"}, {7, "≈", "˛"}, {8, "ç", "Ç"}, {9, "√", "◊"}, {11, "∫", "ı"},
    {45, "˜", "˜"}, {46, "µ", "Â"}, {43, "≤", "¯"}, {47, "≥", "˘"}, {44, "÷", "¿"},
    {49, "\u00A0", "\u00A0"},  // a no-break space
};
// clang-format on

// Option gives the listed keys these characters, and no other key any.
void setOptionKeys(KeyTable& table, std::span<const OptionKey> keys) {
    // The Option layer is cleared first because germanTable starts from the U.S. table. Without
    // this step, U.S. Option characters would stay on keys that the German list leaves out.
    for (auto& [code, key] : table) {
        key.option.clear();
        key.optionShifted.clear();
    }
    for (const auto& key : keys) {
        // operator[] creates a default entry for a code that is missing from the table. Such a key
        // then types nothing without Option.
        table[key.code].option = key.option;
        table[key.code].optionShifted = key.optionShifted;
    }
}

// Each assignment replaces an entry whole, so the order matters. Common keys come first, then
// letters, digits and punctuation. The Option layer comes last so that nothing wipes it out
// afterwards.
KeyTable usTable() {
    KeyTable table;
    addCommonKeys(table);
    addLetters(table, {{0, 'a'},  {11, 'b'}, {8, 'c'},  {2, 'd'},  {14, 'e'}, {3, 'f'},  {5, 'g'},
                       {4, 'h'},  {34, 'i'}, {38, 'j'}, {40, 'k'}, {37, 'l'}, {46, 'm'}, {45, 'n'},
                       {31, 'o'}, {35, 'p'}, {12, 'q'}, {15, 'r'}, {1, 's'},  {17, 't'}, {32, 'u'},
                       {9, 'v'},  {13, 'w'}, {7, 'x'},  {16, 'y'}, {6, 'z'}});
    const char* shifted[10] = {")", "!", "@", "#", "$", "%", "^", "&", "*", "("};
    addDigitRow(table, shifted);
    table[27] = {"-", "_"};
    table[24] = {"=", "+"};
    table[33] = {"[", "{"};
    table[30] = {"]", "}"};
    table[42] = {"\\", "|"};
    table[41] = {";", ":"};
    table[39] = {"'", "\""};
    table[43] = {",", "<"};
    table[47] = {".", ">"};
    table[44] = {"/", "?"};
    table[50] = {"`", "~"};
    table[10] = {"§", "±"};
    setOptionKeys(table, kUSOptionKeys);
    return table;
}

// The German layout's Option and Option-Shift characters, row by row as the
// keys lie; Option's ¨ and ~ are dead keys. An empty Option-Shift types
// nothing here.
// clang-format off
constexpr OptionKey kGermanOptionKeys[] = {
    {18, "¡", "¬"}, {19, "“", "”"}, {21, "¢", ""}, {23, "[", ""}, {22, "]", ""},
    {26, "|", "\\"}, {28, "{", ""}, {25, "}", ""}, {29, "≠", ""}, {27, "¿", ""},
    {12, "«", "»"}, {13, "∑", "„"}, {14, "€", "‰"}, {15, "®", ""}, {17, "†", ""},
    {16, "Ω", ""}, {32, "¨", ""}, {31, "ø", "Ø"}, {35, "π", "∏"}, {33, "•", ""},
    {30, "±", ""},
    {0, "å", "Å"}, {1, "‚", ""}, {2, "∂", "™"}, {3, "ƒ", ""}, {5, "©", ""},
    {4, "ª", ""}, {38, "º", ""}, {40, "∆", ""}, {37, "@", ""}, {41, "œ", "Œ"},
    {39, "æ", "Æ"}, {42, "‘", "’"},
    {50, "≤", "≥"}, {6, "¥", ""}, {7, "≈", ""}, {8, "ç", "Ç"}, {9, "√", "◊"},
    {11, "∫", "‹"}, {45, "~", "›"}, {46, "µ", ""}, {43, "∞", ""}, {47, "…", "÷"},
    {44, "–", "—"},
    {49, "\u00A0", "\u00A0"},  // a no-break space
};
// clang-format on

KeyTable germanTable() {
    // Every key not reassigned here keeps its U.S. plain and shifted text. The reassigned letters
    // pass true, so caps lock still capitalizes them: caps lock on 39 gives "Ä".
    KeyTable table = usTable();
    // QWERTZ: the Y and Z keys trade places.
    table[16] = {"z", "Z", true};
    table[6] = {"y", "Y", true};
    table[41] = {"ö", "Ö", true};
    table[39] = {"ä", "Ä", true};
    table[33] = {"ü", "Ü", true};
    const char* shifted[10] = {"=", "!", "\"", "§", "$", "%", "&", "/", "(", ")"};
    addDigitRow(table, shifted);
    table[27] = {"ß", "?"};
    table[24] = {"´", "`"};
    table[30] = {"+", "*"};
    table[42] = {"#", "'"};
    table[43] = {",", ";"};
    table[47] = {".", ":"};
    table[44] = {"-", "_"};
    table[50] = {"<", ">"};
    table[10] = {"^", "°"};
    setOptionKeys(table, kGermanOptionKeys);
    return table;
}

// A dead key's accent: the text it gives alone and the letters it makes.
struct Accent {
    std::string text;
    std::map<std::string, std::string> composed;
};

// Each base letter of `bases` with the accented letter at the same place.
std::map<std::string, std::string> composing(std::string_view bases,
                                             std::initializer_list<const char*> accented) {
    // Pairs bases[i] with the i-th accented string. Bases are read one char at a time, so each
    // base is a single byte. For example, composing("anoANO", …)["n"] is "ñ".
    std::map<std::string, std::string> letters;
    auto letter = accented.begin();
    for (const char base : bases) letters[std::string(1, base)] = *letter++;
    return letters;
}

// By the dead-key state each leaves, counted from 1.
const std::vector<Accent>& accents() {
    // Function-local statics are built once, on the first call. The circumflex and tilde maps are
    // each shared by two accents.
    static const auto acute =
        composing("aeiouyAEIOUY", {"á", "é", "í", "ó", "ú", "ý", "Á", "É", "Í", "Ó", "Ú", "Ý"});
    static const auto circumflex =
        composing("aeiouAEIOU", {"â", "ê", "î", "ô", "û", "Â", "Ê", "Î", "Ô", "Û"});
    static const auto tilde = composing("anoANO", {"ã", "ñ", "õ", "Ã", "Ñ", "Õ"});
    // Vector position fixes the state numbers: ´ 1, ` 2, ^ 3, ˆ 4, ¨ 5, ˜ 6, ~ 7. translate
    // indexes this vector with state - 1, so reordering it changes the accent that every stored
    // state refers to.
    static const std::vector<Accent> all{
        {"´", acute},
        {"`", composing("aeiouAEIOU", {"à", "è", "ì", "ò", "ù", "À", "È", "Ì", "Ò", "Ù"})},
        {"^", circumflex},
        {"ˆ", circumflex},
        {"¨",
         composing("aeiouyAEIOUY", {"ä", "ë", "ï", "ö", "ü", "ÿ", "Ä", "Ë", "Ï", "Ö", "Ü", "Ÿ"})},
        {"˜", tilde},
        {"~", tilde},
    };
    return all;
}

// A linear search returns the position plus one. Unknown text gives 0, which translate treats as
// no pending accent.
std::uint32_t stateOf(std::string_view accentText) {
    const auto& all = accents();
    for (std::size_t index = 0; index < all.size(); ++index) {
        if (all[index].text == accentText) return static_cast<std::uint32_t>(index + 1);
    }
    return 0;
}

// The keys that wait for the next one, at the level that makes them dead.
using DeadKeys = std::map<std::pair<std::uint16_t, Level>, std::uint32_t>;

// The German key 24 is dead at both the plain and shifted levels, with different accents. Every
// U.S. dead key is dead at the Option level only, so plain key 50 types "`" directly.
const DeadKeys& deadKeysOf(KeyboardLayout::Kind kind) {
    static const DeadKeys german{{{24, Level::plain}, stateOf("´")},
                                 {{24, Level::shifted}, stateOf("`")},
                                 {{10, Level::plain}, stateOf("^")},
                                 {{32, Level::option}, stateOf("¨")},
                                 {{45, Level::option}, stateOf("~")}};
    static const DeadKeys us{{{14, Level::option}, stateOf("´")},
                             {{50, Level::option}, stateOf("`")},
                             {{34, Level::option}, stateOf("ˆ")},
                             {{32, Level::option}, stateOf("¨")},
                             {{45, Level::option}, stateOf("˜")}};
    // Any kind other than german gets the U.S. dead keys.
    return kind == KeyboardLayout::Kind::german ? german : us;
}

// Both tables are built once, on first use, and are only read after that.
const KeyTable& tableFor(KeyboardLayout::Kind kind) {
    static const KeyTable us = usTable();
    static const KeyTable german = germanTable();
    return kind == KeyboardLayout::Kind::german ? german : us;
}

// A single instance is shared by both layouts. Its default member values are exactly what
// resetForTesting restores.
struct LayoutState {
    const KeyboardLayout* current = &KeyboardLayout::us();
    bool dataAvailable = true;
    // When set, the three-argument translate returns this status with empty text before any table
    // lookup.
    std::optional<OSStatus> translationFailure;
};

LayoutState& layoutState() {
    static LayoutState state;
    return state;
}

}  // namespace

const KeyboardLayout& KeyboardLayout::us() {
    platform::assertMainThread();
    static const KeyboardLayout layout(Kind::us, "com.apple.keylayout.US", "U.S.");
    return layout;
}

const KeyboardLayout& KeyboardLayout::german() {
    platform::assertMainThread();
    static const KeyboardLayout layout(Kind::german, "com.apple.keylayout.German", "German");
    return layout;
}

const KeyboardLayout* KeyboardLayout::currentASCIICapable() {
    platform::assertMainThread();
    return layoutState().current;
}

void KeyboardLayout::setCurrent(const KeyboardLayout* layout) {
    platform::assertMainThread();
    layoutState().current = layout;
}

bool KeyboardLayout::hasUnicodeKeyLayoutData() {
    platform::assertMainThread();
    return layoutState().dataAvailable;
}

void KeyboardLayout::setUnicodeKeyLayoutDataAvailable(bool available) {
    platform::assertMainThread();
    layoutState().dataAvailable = available;
}

KeyTranslation KeyboardLayout::translate(std::uint16_t keyCode, KeyAction action,
                                         std::uint32_t modifierKeyState,
                                         std::uint32_t& deadKeyState) const {
    // Only key down and auto-key compose. Up and display return the plain translation and leave
    // deadKeyState untouched, which is why a waiting accent survives its own key's release.
    const bool composes = action == KeyAction::down || action == KeyAction::autoKey;
    KeyTranslation plain = translate(keyCode, action, modifierKeyState);
    // A failed translation returns early, so a pending accent stays pending through the failure.
    if (!composes || plain.status != noErr) return plain;
    // The state is cleared before anything else. Every composing key therefore spends a pending
    // accent, whether or not a letter results.
    const std::uint32_t pending = std::exchange(deadKeyState, 0);
    // States above the number of accents are treated like no pending accent, so they cannot index
    // past the vector.
    if (pending == 0 || pending > accents().size()) {
        const auto& table = tableFor(kind_);
        const auto key = table.find(keyCode);
        if (key == table.end()) return plain;
        const auto& deadKeys = deadKeysOf(kind_);
        // The level is computed from the same modifiers as the text. U.S. key 14 is dead only at
        // the Option level, and with plain modifiers it types "e".
        const auto dead = deadKeys.find({keyCode, levelOf(key->second, modifierKeyState)});
        if (dead == deadKeys.end()) return plain;
        deadKeyState = dead->second;
        // A dead key succeeds with empty text. The accent waits in deadKeyState.
        return {noErr, ""};
    }
    // With an accent pending, the current key is not checked for being dead. A second dead key
    // gives the accent followed by its own text: German 24 twice gives "´´".
    const Accent& accent = accents()[pending - 1];
    // Only an exact " " gives the accent alone. Option-space gives a no-break space, so it falls
    // through to the accent followed by that space.
    if (plain.characters == " ") return {noErr, accent.text};
    // The lookup uses the key's translated text, so Shift picks the capital entry: U.S. Option-E,
    // then Shift-E, gives "É".
    if (const auto letter = accent.composed.find(plain.characters);
        letter != accent.composed.end()) {
        return {noErr, letter->second};
    }
    // Without a composed letter, the accent precedes the key's text: ¨ then x gives "¨x". A key
    // with empty text gives the accent alone.
    return {noErr, accent.text + plain.characters};
}

KeyTranslation KeyboardLayout::translate(std::uint16_t keyCode, KeyAction /*action*/,
                                         std::uint32_t modifierKeyState) const {
    // The failure is checked first and is shared by every layout. It also reaches the
    // four-argument translate, which calls this one first.
    if (const auto failure = layoutState().translationFailure) return {*failure, ""};
    const auto& table = tableFor(kind_);
    const auto found = table.find(keyCode);
    // Unknown codes, such as 200 or the modifier key 56, succeed with empty text.
    if (found == table.end()) return {noErr, ""};
    return {noErr, characterAt(found->second, levelOf(found->second, modifierKeyState))};
}

void KeyboardLayout::setTranslationFailure(std::optional<OSStatus> status) {
    platform::assertMainThread();
    layoutState().translationFailure = status;
}

void KeyboardLayout::resetForTesting() {
    platform::assertMainThread();
    // Assigning a fresh LayoutState resets the current layout, the data flag and the failure
    // status in one step.
    layoutState() = LayoutState{};
}

}  // namespace zelvana::platform
