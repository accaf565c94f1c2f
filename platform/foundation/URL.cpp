#include "platform/foundation/URL.hpp"

#include <algorithm>
#include <string_view>

namespace zelvana::platform {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || std::string_view("-._~").find(c) != std::string_view::npos;
}

// What a path keeps as it is: the unreserved characters, the sub-delimiters, ":", "@" and "/".
bool staysInPath(char c) {
    return isUnreserved(c) || std::string_view("!$&'()*+,;=:@/").find(c) != std::string_view::npos;
}

bool mayStandInURL(char c) {
    return staysInPath(c) || std::string_view("?#[]%").find(c) != std::string_view::npos;
}

bool isValidScheme(std::string_view scheme) {
    if (scheme.empty() || !isAlpha(scheme.front())) return false;
    for (char c : scheme) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// What comes before the first ":", when no path, query or fragment comes first.
std::optional<std::string_view> schemeOf(std::string_view text) {
    const auto colon = text.find(':');
    // With no /, ? or #, find_first_of gives npos, so any colon counts. For example, "a/b:c" has
    // no scheme, while "mailto:x" gives "mailto".
    if (colon == std::string_view::npos || colon > text.find_first_of("/?#")) return std::nullopt;
    return text.substr(0, colon);
}

// The host and port after "//", up to the path, query or fragment; empty without one.
std::string_view authorityOf(std::string_view text) {
    const auto scheme = schemeOf(text);
    // With no scheme, the check for "//" starts at offset 0, so "//host/p" yields "host".
    const auto schemeEnd = scheme ? scheme->size() + 1 : 0;
    if (text.substr(schemeEnd, 2) != "//") return {};
    const auto start = schemeEnd + 2;
    // When nothing follows the host, the subtraction wraps to a huge count, and substr clamps it
    // to the rest of the text.
    return text.substr(start, text.find_first_of("/?#", start) - start);
}

}  // namespace

std::string URL::fileURLString(const std::filesystem::path& path) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "file://";
    for (char c : path.string()) {
        if (staysInPath(c)) {
            text += c;
            continue;
        }
        // Bytes at or above 0x80 are encoded as well, so 0xC3 becomes %C3 and a space becomes %20.
        const auto byte = static_cast<unsigned char>(c);
        text += '%';
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

std::optional<std::string> URL::fromDataRepresentation(std::span<const std::uint8_t> bytes) {
    // Any byte outside the URL set, including every non-ASCII byte, rejects the whole input.
    const std::string text(bytes.begin(), bytes.end());
    if (text.empty()) return std::nullopt;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!mayStandInURL(text[at])) return std::nullopt;
        if (text[at] == '%' &&
            (at + 2 >= text.size() || !isHex(text[at + 1]) || !isHex(text[at + 2]))) {
            return std::nullopt;
        }
    }
    // Text without a scheme, such as a relative path, passes; a malformed scheme such as "1a" in
    // "1a:b" rejects the input.
    if (const auto scheme = schemeOf(text); scheme && !isValidScheme(*scheme)) return std::nullopt;
    const auto fragment = text.find('#');
    if (fragment != std::string::npos && text.find('#', fragment + 1) != std::string::npos) {
        return std::nullopt;
    }
    const auto authority = authorityOf(text);
    const auto brackets =
        std::count(text.begin(), text.end(), '[') + std::count(text.begin(), text.end(), ']');
    const auto bracketsInHost = std::count(authority.begin(), authority.end(), '[') +
                                std::count(authority.begin(), authority.end(), ']');
    if (brackets != bracketsInHost) return std::nullopt;
    // Percent escapes are kept as written, not decoded.
    return text;
}

}  // namespace zelvana::platform
