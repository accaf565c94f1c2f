#pragma once

#include <string>
#include <string_view>

namespace zelvana::logging {

// Unicode-aware text rules of the log: lower-casing for filters and the white
// space that a line sheds at its end. Pure functions, any thread.
class UnicodeText {
public:
    UnicodeText() = delete;

    // Full Unicode lower-casing, the same in every locale: "É" gives "é",
    // while "STRASSE" gives "strasse", never "straße". Bytes that are not
    // UTF-8 are kept as they are.
    static std::string lowerCased(std::string_view text);
    // The text without its trailing white space: every character that "\s"
    // matches (the Unicode White_Space set), not only the ASCII ones.
    static std::string_view withoutTrailingWhitespace(std::string_view text);
    static std::string_view withoutSurroundingWhitespace(std::string_view text);
};

}  // namespace zelvana::logging
