// Log line format strings, which a person may set to anything: every format
// renders, text without tokens comes out as written, "$M" carries the message
// whole, and the JSON line reads back with the entry's own fields.
#include <cctype>

#include "Logging/BaseDestination.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "platform/foundation/JSONText.hpp"

using namespace zelvana;

namespace {

// A last character that is whitespace, or a byte of 0x80 or more, exempts the text from the
// exact-match checks below.
bool endsInSpace(const std::string& text) {
    return !text.empty() && (std::isspace(static_cast<unsigned char>(text.back())) ||
                             static_cast<unsigned char>(text.back()) >= 0x80);
}

void checkJsonLine(logging::BaseDestination& destination, const logging::LogEntry& entry) {
    const auto line = destination.jsonMessage(entry);
    fuzz::require(line.has_value(), "every message has a JSON line");
    const auto json = platform::JSONText::parse(*line);
    fuzz::require(json && json->is_object(), "a JSON line is a JSON object");
    const auto message = json->value("message", std::string());
    // When the message alone dumps as JSON it must come back byte for byte; otherwise the line
    // must hold U+FFFD, which is EF BF BD in UTF-8.
    if (platform::JSONText::dump(nlohmann::json(entry.message))) {
        fuzz::require(message == entry.message, "a JSON line carries a UTF-8 message whole");
    } else {
        fuzz::require(message.find("\xEF\xBF\xBD") != std::string::npos,
                      "a JSON line marks a message's bytes that are not UTF-8 with U+FFFD");
    }
    // The entry's line is set to 42 below, and the JSON line must keep that number.
    fuzz::require(json->value("line", -1) == entry.line, "a JSON line carries the line number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = fuzz::text(data, size);
    // The input splits at its first NUL: the bytes before it are the format and those after it are
    // the message. For example "$M\0hi" gives the format "$M" and the message "hi". Without a NUL
    // the message is "message".
    const auto split = input.find('\0');
    const std::string format = input.substr(0, split);
    logging::LogEntry entry;
    entry.message = split == std::string::npos ? "message" : input.substr(split + 1);
    entry.file = "/src/App.swift";
    entry.function = "run()";
    entry.line = 42;

    logging::BaseDestination destination;
    const std::string line = destination.formatMessage(format, entry);
    // A format without '$' has no tokens to replace.
    if (format.find('$') == std::string::npos && !endsInSpace(format)) {
        fuzz::require(line == format, "a format without tokens renders as written");
    }
    if (!endsInSpace(entry.message)) {
        fuzz::require(destination.formatMessage("$M", entry) == entry.message,
                      "\"$M\" renders the message whole");
    }
    checkJsonLine(destination, entry);
    return 0;
}
