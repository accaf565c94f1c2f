/*
 * Reads and writes PropertyValue trees as XML property lists and as JSON, and picks a form when
 * writing a file. XML text is first screened for NUL characters, parsed into a DOM, then walked by
 * XmlReader, which rebuilds values depth-first and stops at the first failure with its reason in
 * `error`. XmlWriter walks a value with visit and appends tab-indented elements, escaping text and
 * encoding data as base64 and dates as ISO-8601. JSON is read through SAX events into
 * PropertyBuilder's stack of open containers and written through JSONText::Writer by JsonWriting.
 * File functions pass bytes between these and FileManager.
 */
#include "platform/foundation/PropertyListSerialization.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/JSONText.hpp"
#include "platform/foundation/Utf8.hpp"

namespace zelvana::platform {
namespace {

// Deeper nesting than this is refused rather than risking the stack.
constexpr int kMaxDepth = 512;

// Returns nullopt_t so that one call can end a function returning any optional; `error` may be
// null and then stays untouched.
std::nullopt_t refuse(std::string* error, const std::string& text) {
    if (error) *error = text;
    return std::nullopt;
}

// ---- base64 ----

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each three bytes become a 24-bit group written as four 6-bit digits; a short last group is
// padded with '='. One byte 0x4D gives the group 0x4D0000, digits 19 and 16, so the text "TQ==".
std::string base64Encode(const Data& data) {
    std::string text;
    // Four characters for each started group of three bytes: 4 bytes reserve 8.
    text.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::size_t left = data.size() - i;
        std::uint32_t group = data[i] << 16;
        if (left > 1) group |= data[i + 1] << 8;
        if (left > 2) group |= data[i + 2];
        text.push_back(kBase64Digits[(group >> 18) & 63]);
        text.push_back(kBase64Digits[(group >> 12) & 63]);
        // With one byte left only twelve bits are meaningful, so the last two digits are padding;
        // with two, only the last.
        text.push_back(left > 1 ? kBase64Digits[(group >> 6) & 63] : '=');
        text.push_back(left > 2 ? kBase64Digits[group & 63] : '=');
    }
    return text;
}

// The digit's 6-bit value, or -1 for any character outside the alphabet, which the decoder
// refuses.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Whitespace is ignored, as line-wrapped data is common in property lists.
std::optional<Data> base64Decode(const std::string& text) {
    Data data;
    std::uint32_t bits = 0;
    int count = 0;
    bool padded = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        // Padding is not counted; it only marks that no further digit may follow.
        if (c == '=') {
            padded = true;
            continue;
        }
        const int value = base64Value(c);
        // A digit after any '=' is refused, as is any character outside the alphabet and
        // whitespace.
        if (value < 0 || padded) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        // Four digits carry 24 bits, exactly three bytes.
        if (++count == 4) {
            data.push_back(static_cast<std::uint8_t>(bits >> 16));
            data.push_back(static_cast<std::uint8_t>(bits >> 8));
            data.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // A single leftover digit holds six bits, too few for a byte.
    if (count == 1) return std::nullopt;
    // Two leftover digits hold 12 bits (one byte plus 4 spare), three hold 18 (two bytes plus 2
    // spare). "TQ" gives bits 19 << 6 | 16 = 0x4D0, and 0x4D0 >> 4 = 0x4D.
    if (count >= 2) data.push_back(static_cast<std::uint8_t>(bits >> (count == 2 ? 4 : 10)));
    if (count == 3) data.push_back(static_cast<std::uint8_t>(bits >> 2));
    return data;
}

// ---- ISO-8601 dates (UTC, whole seconds) ----

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so a leap day falls at the year's end; January and February belong
    // to the year before. For 2000-03-01: era 5, yoe 0, doy 0, doe 0, and 5 * 146097 - 719468 =
    // 11017 days.
    y -= m <= 2;
    // Floor division by 400 for negative years too, so yoe stays in 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The inverse of daysFromCivil. Day 0: z = 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, day
// 1, month 1, year 369 + 1600 + 1 = 1970.
CivilDate civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // The March-based year is one behind for January and February, hence the added 1.
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// Dates this far from 1970 either way (about 31 million years) are written
// with as many year digits as they need; beyond them, or not finite, a date
// has no text that would read back.
constexpr double kWritableDateSeconds = 1e15;

// NaN compares false, so a date that is not a number is never writable.
bool isWritableDate(Date date) {
    return std::abs(date.timeIntervalSince1970()) < kWritableDateSeconds;
}

// "YYYY-MM-DDTHH:MM:SSZ"; years past 9999 get more digits and years before 0
// a minus sign, as the reader accepts.
std::string isoDate(Date date) {
    // Floors the seconds and the days, so time before 1970 still gives a time of day from 0 to
    // 86399: -1 second gives day -1 and rest 86399, written as 23:59:59 on 1969-12-31.
    const auto seconds = static_cast<std::int64_t>(std::floor(date.timeIntervalSince1970()));
    const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    const std::int64_t rest = seconds - days * 86400;
    const CivilDate civil = civilFromDays(days);
    char text[64];
    // The year is printed as its magnitude after an explicit sign, with at least four digits, so
    // year 0 is "0000".
    std::snprintf(text, sizeof text, "%s%04lld-%02u-%02uT%02d:%02d:%02dZ",
                  civil.year < 0 ? "-" : "", static_cast<long long>(std::abs(civil.year)),
                  civil.month, civil.day, static_cast<int>(rest / 3600),
                  static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
    return text;
}

// Reads exactly `count` decimal digits from `at`; absent when the text ends first or any of them
// is not a digit. Nine digits, the most asked for, still fit an unsigned.
std::optional<unsigned> digits(const std::string& text, std::size_t at, std::size_t count) {
    unsigned value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return value;
}

// "[-]YYYY-MM-DDTHH:MM:SSZ" with four to nine year digits.
std::optional<Date> parseIsoDate(const std::string& text) {
    const std::size_t sign = text.starts_with('-') ? 1 : 0;
    // With no '-' after the year, find gives npos and this difference is huge, so the length test
    // below refuses the text.
    const std::size_t yearDigits = text.find('-', sign) - sign;
    // The part after the year is always 16 characters, "-MM-DDTHH:MM:SSZ", so a four-digit year
    // without sign makes a 20-character text; this also makes every index into `rest` below valid.
    if (yearDigits < 4 || yearDigits > 9 || text.size() != sign + yearDigits + 16) {
        return std::nullopt;
    }
    const std::string rest = text.substr(sign + yearDigits);  // "-MM-DDTHH:MM:SSZ"
    if (rest[0] != '-' || rest[3] != '-' || rest[6] != 'T' || rest[9] != ':' || rest[12] != ':' ||
        rest[15] != 'Z')
        return std::nullopt;
    auto year = digits(text, sign, yearDigits), month = digits(rest, 1, 2),
         day = digits(rest, 4, 2);
    auto hour = digits(rest, 7, 2), minute = digits(rest, 10, 2), second = digits(rest, 13, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    // Only fixed ranges are checked: month 1 to 12, day 1 to 31, hour to 23, minute to 59, and
    // second to 60 so that a leap second is taken.
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 ||
        *second > 60)
        return std::nullopt;
    const std::int64_t signedYear = sign ? -std::int64_t{*year} : std::int64_t{*year};
    const std::int64_t days = daysFromCivil(signedYear, *month, *day);
    const double seconds =
        static_cast<double>(days * 86400 + *hour * 3600 + *minute * 60 + *second);
    // The date is built from whole seconds since 1970; no fraction or time zone other than Z is
    // accepted.
    return Date::fromTimeIntervalSince1970(seconds);
}

// ---- numbers ----

std::string trimmed(const std::string& text) {
    // Only space, tab, carriage return and newline count as surrounding whitespace.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A whole number the system's property lists hold: signed 64-bit, or
// unsigned up to 2^64 - 1.
std::optional<PropertyValue> parseInteger(const std::string& raw) {
    std::string text = trimmed(raw);
    bool negative = false;
    std::size_t at = 0;
    // A sign is consumed before the hex prefix, so "-0x10" reads as -16.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) negative = text[at++] == '-';
    int base = 10;
    if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
        base = 16;
        at += 2;
    }
    std::uint64_t magnitude = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data() + at, end, magnitude, base);
    // from_chars takes no sign of its own, so a second sign fails; `at == text.size()` refuses a
    // text with no digits, such as "" or "0x".
    if (ec != std::errc() || ptr != end || at == text.size()) return std::nullopt;
    constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();
    // Non-negative values up to 2^64 - 1 are taken; the constructor keeps those below 2^63 signed.
    if (!negative) return PropertyValue(magnitude);
    // 2^63 is allowed for a negative value: -9223372036854775808 is the lowest int64.
    if (magnitude > kMaxPositive + 1) return std::nullopt;
    // Negation in unsigned arithmetic, then conversion back: 2^63 becomes the lowest int64 and 5
    // becomes -5.
    return PropertyValue(static_cast<std::int64_t>(0 - magnitude));
}

std::optional<double> parseReal(const std::string& raw) {
    std::string text = trimmed(raw);
    std::string lower;
    for (char c : text)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // The names realText writes ("nan", "+infinity", "-infinity") and short forms are matched
    // without regard to case.
    if (lower == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (lower == "inf" || lower == "+inf" || lower == "infinity" || lower == "+infinity")
        return std::numeric_limits<double>::infinity();
    if (lower == "-inf" || lower == "-infinity") return -std::numeric_limits<double>::infinity();
    // A leading '+' is skipped here because from_chars does not accept one.
    const std::size_t at = !text.empty() && text[0] == '+' ? 1 : 0;
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data() + at, end, value);
    if (ec != std::errc() || ptr != end || at == text.size()) return std::nullopt;
    return value;
}

std::string realText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "+infinity" : "-infinity";
    char buffer[64];
    // The shortest text that reads back as the same double.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ptr);
}

// ---- text ----

bool isUtf8(std::string_view text) {
    return utf8::isValid(text);
}

// The characters an XML 1.0 document may hold, raw or as a reference.
bool isXmlCharacter(char32_t c) {
    // Controls other than tab, newline and carriage return, and the noncharacters U+FFFE and
    // U+FFFF, are excluded; surrogates are left to utf8::decode.
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

// True only when every character passes isXmlCharacter.
bool xmlCarries(std::string_view text) {
    return utf8::allCharacters(text, isXmlCharacter);
}

// ---- XML writing ----

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// The text as XML character data: what markup would read escaped, a carriage
// return as a reference (a raw one would be lost to line-end normalisation),
// and a character XML 1.0 cannot carry, or a byte that is not UTF-8, as U+FFFD.
void appendEscaped(std::string& out, std::string_view text) {
    // Runs that need no escaping are copied whole: a stored grid is hundreds
    // of kilobytes with hardly anything to escape.
    std::size_t plain = 0;
    // `plain` marks where the pending unescaped run began; it is flushed only when a character
    // must be replaced or escaped.
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // Most bytes take this path without decoding: printable ASCII, tab and newline, but not
        // the three markup characters or a carriage return.
        const bool plainAscii = byte < 0x80 && (byte >= 0x20 || byte == '\t' || byte == '\n') &&
                                byte != '&' && byte != '<' && byte != '>';
        if (plainAscii) {
            ++at;
            continue;
        }
        const auto point = utf8::decode(text, at);
        // A valid multi-byte character that XML carries stays in the run; single-byte ones that
        // reach here always need escaping or replacing.
        if (point && point->length > 1 && isXmlCharacter(point->value)) {
            at += point->length;
            continue;
        }
        // Flushes the run before the character being handled, then skips past it: one byte when
        // decoding gives nothing, so a bad byte is replaced on its own.
        out.append(text.substr(plain, at - plain));
        at += point ? point->length : 1;
        plain = at;
        // A stray byte, a control character or a noncharacter becomes U+FFFD.
        if (!point || !isXmlCharacter(point->value)) {
            out += kReplacementCharacter;
        } else if (point->value == '&') {
            out += "&amp;";
        } else if (point->value == '<') {
            out += "&lt;";
        } else if (point->value == '>') {
            out += "&gt;";
        } else {
            // The only XML character left at this point is the carriage return.
            out += "&#13;";
        }
    }
    out.append(text.substr(plain));
}

class XmlWriter {
public:
    // Replaces whatever a previous call left in out_, so one writer may build several documents.
    std::string document(const PropertyValue& value) {
        out_ =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n";
        write(value, 0);
        out_ += "</plist>\n";
        // Moving out leaves out_ for the next document to overwrite.
        return std::move(out_);
    }

private:
    // `escapedText` goes in as given, so callers pass text already escaped or made only of
    // characters needing none, such as digits or base64.
    void element(int depth, const char* tag, const std::string& escapedText) {
        out_.append(depth, '\t');
        out_ += '<';
        out_ += tag;
        out_ += '>';
        out_ += escapedText;
        out_ += "</";
        out_ += tag;
        out_ += ">\n";
    }

    void textElement(int depth, const char* tag, const std::string& text) {
        std::string escaped;
        appendEscaped(escaped, text);
        element(depth, tag, escaped);
    }

    void emptyElement(int depth, const char* tag) {
        out_.append(depth, '\t');
        out_ += '<';
        out_ += tag;
        out_ += "/>\n";
    }

    // An empty container becomes one self-closing element, as "<array/>", and its caller then
    // writes no close tag.
    void container(int depth, const char* tag, bool empty) {
        if (empty) return emptyElement(depth, tag);
        out_.append(depth, '\t');
        out_ += '<';
        out_ += tag;
        out_ += ">\n";
    }

    void close(int depth, const char* tag) {
        out_.append(depth, '\t');
        out_ += "</";
        out_ += tag;
        out_ += ">\n";
    }

    void write(const PropertyValue& value, int depth) {
        // visit hands each alternative to the writeValue overload for its type, unwrapping shared
        // texts, data and containers.
        value.visit([&](const auto& v) { writeValue(v, depth); });
    }

    void writeValue(bool v, int depth) { emptyElement(depth, v ? "true" : "false"); }
    void writeValue(std::int64_t v, int depth) { element(depth, "integer", std::to_string(v)); }
    void writeValue(std::uint64_t v, int depth) { element(depth, "integer", std::to_string(v)); }
    void writeValue(double v, int depth) { element(depth, "real", realText(v)); }
    void writeValue(const std::string& v, int depth) { textElement(depth, "string", v); }
    void writeValue(const Data& v, int depth) { element(depth, "data", base64Encode(v)); }
    // Each date is clamped first so the arithmetic in isoDate stays defined.
    void writeValue(Date v, int depth) { element(depth, "date", isoDate(writable(v))); }

    // Callers check isWritable first; this only keeps the arithmetic defined.
    static Date writable(Date date) {
        // A NaN date becomes a default Date, as clamping cannot handle NaN.
        if (std::isnan(date.sinceReferenceDate)) return Date{};
        // One day inside the writable limit, so flooring the seconds and days cannot step past it.
        const double limit = kWritableDateSeconds - 86400;
        return Date::fromTimeIntervalSince1970(
            std::clamp(date.timeIntervalSince1970(), -limit, limit));
    }

    // Items sit one tab deeper than the array's own tags.
    void writeValue(const PropertyArray& array, int depth) {
        container(depth, "array", array.empty());
        if (array.empty()) return;
        for (const auto& item : array) write(item, depth + 1);
        close(depth, "array");
    }

    void writeValue(const PropertyDictionary& dictionary, int depth) {
        container(depth, "dict", dictionary.empty());
        if (dictionary.empty()) return;
        for (const auto& [key, item] : dictionary) {
            // Keys are escaped like any other text; the dictionary is an ordered map, so members
            // come out sorted by key.
            textElement(depth + 1, "key", key);
            write(item, depth + 1);
        }
        close(depth, "dict");
    }

    std::string out_;
};

// Whether every date can be written, and every text holds only what XML carries.
struct XmlWritabilityCheck {
    // A date outside the writable span, or NaN, makes the whole value unwritable as XML.
    bool operator()(Date v) const { return isWritableDate(v); }
    // A text with a control character or a noncharacter fails here, though appendEscaped would
    // have replaced it.
    bool operator()(const std::string& v) const { return xmlCarries(v); }
    bool operator()(const PropertyArray& array) const {
        return std::all_of(array.begin(), array.end(),
                           [this](const auto& item) { return item.visit(*this); });
    }
    bool operator()(const PropertyDictionary& dictionary) const {
        return std::all_of(dictionary.begin(), dictionary.end(), [this](const auto& member) {
            // Keys are checked as well as values.
            return xmlCarries(member.first) && member.second.visit(*this);
        });
    }
    // Booleans, numbers and data always have an XML form; a real that is not finite is written as
    // "nan" or "+infinity", which parseReal reads back.
    template <typename Scalar>
    bool operator()(const Scalar&) const {
        return true;
    }
};

// ---- XML reading ----

std::string textOf(const pugi::xml_node& node) {
    // Joins all text and CDATA children, so "<string>a<![CDATA[b]]></string>" reads as "ab";
    // comments and instructions between them are dropped.
    std::string text;
    for (const auto& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    }
    return text;
}

// A scalar element holding an element is refused rather than having the inner one dropped.
bool hasElementChildren(const pugi::xml_node& node) {
    for (const auto& child : node.children())
        if (child.type() == pugi::node_element) return true;
    return false;
}

class XmlReader {
public:
    explicit XmlReader(std::string* error) : error_(error) {}

    // Reads one element and what it holds; `depth` counts containers from the root, so a hostile
    // document cannot recurse without bound.
    std::optional<PropertyValue> value(const pugi::xml_node& node, int depth) {
        if (depth > kMaxDepth) return failed("property list nested too deeply");
        const std::string tag = node.name();
        if (tag == "dict") return dictionary(node, depth);
        if (tag == "array") return array(node, depth);
        // A <dict> or <array> may hold elements; anything else holding one is refused.
        if (hasElementChildren(node)) return failed("unexpected element inside <" + tag + ">");
        return scalar(tag, textOf(node));
    }

private:
    std::optional<PropertyValue> failed(const std::string& text) { return refuse(error_, text); }

    std::optional<PropertyValue> scalar(const std::string& tag, const std::string& text) {
        if (tag == "true") return PropertyValue(true);
        if (tag == "false") return PropertyValue(false);
        if (tag == "string") {
            PropertyValue string(text);
            // Text entities are already decoded by pugixml; a string must still be UTF-8 once
            // decoded.
            if (!string.isUtf8String()) return failed("a <string> is not UTF-8");
            return string;
        }
        // Integer, real and data texts are trimmed or skip whitespace inside their parsers; a date
        // is trimmed here.
        if (tag == "integer") return converted(parseInteger(text), tag, text);
        if (tag == "real") return converted(parseReal(text), tag, text);
        if (tag == "data") return converted(base64Decode(text), tag, text);
        if (tag == "date") return converted(parseIsoDate(trimmed(text)), tag, text);
        // A <key> outside a dictionary also ends here and is refused.
        return failed("unknown property-list element <" + tag + ">");
    }

    template <typename T>
    std::optional<PropertyValue> converted(const std::optional<T>& parsed, const std::string& tag,
                                           const std::string& text) {
        // The reason quotes the offending text so the bad element can be found.
        if (!parsed) return failed("invalid <" + tag + "> value '" + text + "'");
        return PropertyValue(*parsed);
    }

    std::optional<PropertyValue> array(const pugi::xml_node& node, int depth) {
        PropertyArray items;
        for (const auto& child : node.children()) {
            // Whitespace text and comments between items are skipped.
            if (child.type() != pugi::node_element) continue;
            auto item = value(child, depth + 1);
            // The failing child has already written its reason to `error`.
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
        }
        return PropertyValue(std::move(items));
    }

    // Elements must alternate key, value, key, value; `key` holds the name waiting for its value.
    std::optional<PropertyValue> dictionary(const pugi::xml_node& node, int depth) {
        PropertyDictionary members;
        std::optional<std::string> key;
        for (const auto& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (!key) {
                // A value element where a key is expected is refused, so a dictionary can never
                // start with a value.
                if (std::string(child.name()) != "key")
                    return failed("<dict> holds <" + std::string(child.name()) +
                                  "> where a <key> belongs");
                key = textOf(child);
                // A key is checked for UTF-8 like a <string>, since keys are texts too.
                if (!isUtf8(*key)) return failed("a <key> is not UTF-8");
                continue;
            }
            auto member = value(child, depth + 1);
            if (!member) return std::nullopt;
            // A repeated key keeps its last value.
            members.insert_or_assign(std::move(*key), std::move(*member));
            key.reset();
        }
        // A dictionary ending on a key, as "<dict><key>a</key></dict>", is refused.
        if (key) return failed("<dict> key '" + *key + "' has no value");
        return PropertyValue(std::move(members));
    }

    std::string* error_;
};

// Returns the one value element a document holds.
std::optional<pugi::xml_node> rootValue(const pugi::xml_document& document, std::string* error) {
    std::vector<pugi::xml_node> roots;
    for (const auto& child : document.children())
        if (child.type() == pugi::node_element) roots.push_back(child);
    // Exactly one element is allowed at top level; the declaration, doctype and comments are not
    // elements.
    if (roots.size() != 1) return refuse(error, "a property list needs exactly one root element");
    // A document whose root is not <plist> is read as a bare value, so "<integer>5</integer>"
    // alone reads as 5.
    if (std::string(roots[0].name()) != "plist") return roots[0];
    std::vector<pugi::xml_node> values;
    for (const auto& child : roots[0].children())
        if (child.type() == pugi::node_element) values.push_back(child);
    // An empty <plist/> is refused, as is one holding two values.
    if (values.size() != 1) return refuse(error, "<plist> must hold exactly one value");
    return values[0];
}

// The parser ends a text at U+0000, so a document holding one would read as
// less than it says: such a document is no XML, and is refused. A document
// in UTF-16 or UTF-32 (a NUL among its first four bytes, or a byte-order
// mark) is left to the parser.
std::optional<std::string> unreadableCharacter(std::string_view text) {
    // A NUL among the first four bytes or a UTF-16 byte-order mark suggests a wider encoding,
    // whose own zero bytes are not NUL characters, so no check is made.
    const auto head = text.substr(0, 4);
    if (head.find('\0') != std::string_view::npos || head.starts_with("\xFE\xFF") ||
        head.starts_with("\xFF\xFE")) {
        return std::nullopt;
    }
    // The offset lets the caller find the byte without the text being quoted.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        return "a NUL byte at offset " + std::to_string(nul);
    }
    // "&#0;", "&#x00;" and the like.
    for (auto at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
        auto digits = at + 2;
        if (digits < text.size() && (text[digits] == 'x' || text[digits] == 'X')) ++digits;
        const auto end = text.find_first_not_of('0', digits);
        // Matches "&#", an optional 'x', one or more zeros and ';', so "&#0;" and "&#x00;" are
        // refused while "&#10;" is not, as its first digit is not zero, and "&#;" has no zero to
        // match.
        if (end != digits && end != std::string_view::npos && text[end] == ';') {
            return "a reference to U+0000 at offset " + std::to_string(at);
        }
    }
    return std::nullopt;
}

// ---- JSON ----

bool isWholeInRange(double value) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    return std::isfinite(value) && value == std::trunc(value) && value >= -kLimit && value < kLimit;
}

// Builds the values as the parser meets them, with no JSON tree in between:
// a stored window list or grid holds thousands of them.
class PropertyBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    // Absent with the stored reason after any failure, even if a root was built before it.
    std::optional<PropertyValue> take(std::string* error) {
        if (failure_) return refuse(error, *failure_);
        return std::move(root_);
    }

    // Property lists have no null, so the first null ends the parse.
    bool null() override { return fail("JSON null has no property-list form"); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(std::int64_t{value}); }
    // The constructor stores values below 2^63 as signed, so only larger ones stay unsigned.
    bool number_unsigned(number_unsigned_t value) override {
        return add(PropertyValue(std::uint64_t{value}));
    }
    bool number_float(number_float_t value, const string_t&) override {
        // A whole float such as 3.0 becomes the integer 3, so JSON from other writers reads back
        // with integer types.
        if (isWholeInRange(value)) return add(static_cast<std::int64_t>(value));
        return add(value);
    }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t&) override { return fail("unsupported JSON value"); }
    bool start_object(std::size_t) override { return open(PropertyDictionary{}); }
    // Keys only arrive inside an object, so open_ has a top entry; the name waits there for the
    // value that follows.
    bool key(string_t& name) override {
        open_.back().key = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(PropertyArray{}); }
    bool end_array() override { return close(); }
    // The parser's own message is not used, so no part of the text reaches `error`; only the byte
    // offset is given when the exception carries one.
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& failure) override {
        const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&failure);
        return fail(parse ? "not valid JSON (at byte " + std::to_string(parse->byte) + ")"
                          : "not valid JSON");
    }

private:
    struct Open {
        std::variant<PropertyArray, PropertyDictionary> items;
        std::string key;
    };

    // Returning false makes the parser stop at once.
    bool fail(std::string reason) {
        failure_ = std::move(reason);
        return false;
    }
    // Each open array or object is one entry on the stack; a new one is refused once kMaxDepth are
    // open.
    bool open(std::variant<PropertyArray, PropertyDictionary> items) {
        if (open_.size() >= static_cast<std::size_t>(kMaxDepth))
            return fail("JSON nested too deeply");
        open_.push_back({std::move(items), {}});
        return true;
    }
    bool close() {
        // The finished container is taken off the stack before it is added, so it goes into its
        // parent or becomes the root.
        auto items = std::move(open_.back().items);
        open_.pop_back();
        return add(std::visit([](auto& made) { return PropertyValue(std::move(made)); }, items));
    }
    // A repeated member name keeps its last value.
    bool add(PropertyValue value) {
        // With nothing open the value is the whole document.
        if (open_.empty()) {
            root_ = std::move(value);
        } else if (auto* array = std::get_if<PropertyArray>(&open_.back().items)) {
            array->push_back(std::move(value));
        } else {
            // The pending key is moved out, leaving the entry ready for the next key.
            std::get<PropertyDictionary>(open_.back().items)
                .insert_or_assign(std::move(open_.back().key), std::move(value));
        }
        return true;
    }

    std::vector<Open> open_;
    std::optional<PropertyValue> root_;
    std::optional<std::string> failure_;
};

// False when the value holds data or a date, which have no JSON form.
struct JsonWriting {
    // The writer shared by every level of the walk; visit passes this functor down by copy, each
    // copy naming the same writer.
    JSONText::Writer& out;

    template <typename Scalar>
    requires std::same_as<Scalar, bool> || std::same_as<Scalar, std::int64_t> ||
        std::same_as<Scalar, std::uint64_t> || std::same_as<Scalar, double> ||
        std::same_as<Scalar, std::string>
    bool operator()(const Scalar& v) const {
        // JSONText::Writer marks itself failed for a real that is not finite or a text that is not
        // UTF-8, which serialize checks afterwards.
        out.value(v);
        return true;
    }
    // Data and dates stop the walk; the partial text already written is discarded by the caller.
    bool operator()(const Data&) const { return false; }
    bool operator()(Date) const { return false; }
    bool operator()(const PropertyArray& array) const {
        out.beginArray();
        for (const auto& item : array) {
            // The first item with no JSON form ends the walk without closing the array.
            if (!item.visit(*this)) return false;
        }
        out.endArray();
        return true;
    }
    bool operator()(const PropertyDictionary& dictionary) const {
        out.beginObject();
        for (const auto& [key, item] : dictionary) {
            out.key(key);
            if (!item.visit(*this)) return false;
        }
        out.endObject();
        return true;
    }
};

using Parser = std::optional<PropertyValue> (*)(const std::string&, std::string*);

// Reads the whole file, then parses it; `parse` is one of the text readers below, as fromXml or
// fromData.
std::optional<PropertyValue> readParsed(const std::filesystem::path& path, Parser parse,
                                        std::string* error) {
    // A read failure returns absent with `error` as contentsAtPath left it.
    auto bytes = FileManager::defaultManager().contentsAtPath(path, error);
    if (!bytes) return std::nullopt;
    std::string parseError;
    auto value = parse(*bytes, &parseError);
    // Parse reasons are prefixed with the path so the caller can tell which file failed.
    if (!value) return refuse(error, path.string() + ": " + parseError);
    return value;
}

}  // namespace

namespace PropertyListSerialization {

std::optional<PropertyValue> fromXml(const std::string& text, std::string* error) {
    // The NUL screen runs before pugixml, which would otherwise end the text at the first NUL and
    // read only its start.
    if (const auto reason = unreadableCharacter(text)) return refuse(error, *reason);
    pugi::xml_document document;
    // parse_ws_pcdata keeps text made only of whitespace, so "<string> </string>" reads as a space
    // rather than as empty.
    const auto result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result) {
        return refuse(error, "malformed XML at offset " + std::to_string(result.offset) + ": " +
                                 result.description());
    }
    // `error` is already set when no single root value is found.
    auto root = rootValue(document, error);
    if (!root) return std::nullopt;
    // Depth starts at 0 at the value, not at the <plist> element.
    return XmlReader(error).value(*root, 0);
}

// Writes whatever it is given, clamping dates and replacing characters XML cannot hold; check
// isXmlWritable first to refuse such values instead.
std::string toXml(const PropertyValue& value) {
    return XmlWriter().document(value);
}

std::optional<PropertyValue> readXmlFile(const std::filesystem::path& path, std::string* error) {
    return readParsed(path, fromXml, error);
}

// Texts and keys must be UTF-8 and dates within the writable span; numbers, booleans and data
// always pass.
bool isWritable(const PropertyValue& value) {
    // Each text found whether it is UTF-8 as it was made: a large one is not
    // read again here.
    if (value.isString()) return value.isUtf8String();
    // Arrays and dictionaries pass only when every item does, checked recursively.
    if (const auto* array = value.arrayValue()) return std::ranges::all_of(*array, isWritable);
    if (const auto* dictionary = value.dictionaryValue()) {
        return std::ranges::all_of(*dictionary, [](const auto& member) {
            return isUtf8(member.first) && isWritable(member.second);
        });
    }
    // Reached only for scalars; only a date can fail here.
    return !value.isDate() || isWritableDate(*value.dateValue());
}

// Stricter than isWritable: texts and keys must also hold only XML characters.
bool isXmlWritable(const PropertyValue& value) {
    return value.visit(XmlWritabilityCheck{});
}

bool writeXmlFile(const std::filesystem::path& path, const PropertyValue& value,
                  std::string* error) {
    // Refused before any file is touched, so a failed write leaves an existing file as it was.
    if (!isXmlWritable(value)) {
        if (error) *error = "a date or a text lies beyond what an XML property list can hold";
        return false;
    }
    return FileManager::defaultManager().writeAtomically(path, toXml(value), error);
}

// Reads through fromData rather than fromXml.
std::optional<PropertyValue> readFile(const std::filesystem::path& path, std::string* error) {
    return readParsed(path, fromData, error);
}

bool writeFile(const std::filesystem::path& path, const PropertyValue& value, std::string* error) {
    // What XML carries is writable anyway: one pass over the text decides both
    // for the usual value.
    const bool asXml = isXmlWritable(value);
    // A value that XML cannot carry but that is otherwise writable, for example a text holding a
    // control character, is written in the binary form instead.
    if (!asXml && !isWritable(value)) {
        if (error) *error = "a date or a text lies beyond what a property list can hold";
        return false;
    }
    // The file is replaced in one step by writeAtomically.
    const auto bytes = asXml ? toXml(value) : toBinary(value);
    return FileManager::defaultManager().writeAtomically(path, bytes, error);
}

}  // namespace PropertyListSerialization

namespace JSONSerialization {

std::optional<PropertyValue> parse(const std::string& text, std::string* error) {
    // Size, nesting and NUL checks run before any parsing; `error` is already set when they fail.
    if (!JSONText::isParsable(text, error)) return std::nullopt;
    PropertyBuilder builder;
    try {
        nlohmann::json::sax_parse(text, &builder);
    } catch (const std::exception&) {
        // Exceptions get a generic reason; parse errors reported through the builder keep their
        // byte offset.
        return refuse(error, "not valid JSON");
    }
    // Absent, with the builder's reason, when any SAX handler refused a value.
    return builder.take(error);
}

// Dictionaries are ordered maps, so keys always come out sorted.
std::optional<std::string> serialize(const PropertyValue& value, WritingOptions /*options*/) {
    // Always compact: `options` is not consulted.
    JSONText::Writer out;
    // Fails both for data and dates, found during the walk, and for values the writer marks
    // failed.
    if (!value.visit(JsonWriting{out}) || out.failed()) return std::nullopt;
    return out.take();
}

}  // namespace JSONSerialization

}  // namespace zelvana::platform
