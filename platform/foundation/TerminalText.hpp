#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvana::platform {

// Whether " and \ are escaped too, as inside a JSON string.
enum class Quotes { keep, escape };

// Text as one line of a terminal shows it, whatever it holds: control
// characters (U+0000 to U+001F, U+007F, U+0080 to U+009F) written as a JSON
// string writes them (\n, \t, \u001b, ...) and bytes that are not UTF-8 as
// U+FFFD, so that no text ends its line early, moves the cursor or recolours
// what follows. Any thread.
std::string terminalText(std::string_view text, Quotes quotes = Quotes::keep);
// The first control character of the text, as terminalText counts them; none
// when it holds none (bytes that are not UTF-8 are none). Any thread.
std::optional<char32_t> firstControlCharacter(std::string_view text);

}  // namespace zelvana::platform
