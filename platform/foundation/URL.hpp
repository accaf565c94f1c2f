#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace zelvana::platform {

// URLs as Foundation writes and reads their text. Pure functions, any thread.
class URL {
public:
    URL() = delete;

    // The text of an absolute path's file URL, as the system writes it: "file://"
    // and the path, each byte but a letter, a digit or one of -._~!$&'()*+,;=:@/
    // percent-escaped ("/tmp/a b" gives "file:///tmp/a%20b").
    static std::string fileURLString(const std::filesystem::path& path);

    // The URL that the bytes of a data representation stand for, relative ones
    // too; none when they are empty or are not a URL's text: a character a URL
    // never holds (a space, a control character, a byte past ASCII), a "%" not
    // followed by two hex digits, a scheme that does not begin with a letter or
    // holds other than letters, digits and +-., a second "#", or a bracket
    // outside the host.
    static std::optional<std::string> fromDataRepresentation(std::span<const std::uint8_t> bytes);
};

}  // namespace zelvana::platform
