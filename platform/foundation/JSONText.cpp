#include "platform/foundation/JSONText.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace zelvana::platform::JSONText {

namespace {

std::nullopt_t refuse(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return std::nullopt;
}

// The deepest nesting of brackets outside strings; stops counting past `limit`.
std::size_t nestingDepth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Walks without recursion, as the value may come from anywhere.
template <typename Json>
bool hasNonFiniteNumber(const Json& root) {
    std::vector<const Json*> pending{&root};
    while (!pending.empty()) {
        const auto* value = pending.back();
        pending.pop_back();
        if (value->is_number_float() && !std::isfinite(value->template get<double>())) return true;
        if (value->is_structured()) {
            for (const auto& item : *value) pending.push_back(&item);
        }
    }
    return false;
}

template <typename Json>
std::optional<std::string> dumpChecked(const Json& value, int indent, std::string* error) {
    if (hasNonFiniteNumber(value)) return refuse(error, "a number is not finite");
    try {
        return value.dump(indent);
    } catch (const std::exception&) {
        return refuse(error, "a string is not UTF-8");
    }
}

// Where the byte at `offset` lies, as an editor counts: lines from 1, and
// characters (not bytes) from 1 along its line.
std::string place(std::string_view text, std::size_t offset) {
    const auto before = text.substr(0, std::min(offset, text.size()));
    const auto newline = before.rfind('\n');
    const auto line = before.substr(newline == std::string_view::npos ? 0 : newline + 1);
    const auto lines = std::count(before.begin(), before.end(), '\n') + 1;
    const auto characters = std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // no continuation byte
    });
    return "line " + std::to_string(lines) + ", column " + std::to_string(characters + 1);
}

std::string refusal(std::string_view text, std::size_t offset, std::string_view reason) {
    return "not valid JSON at " + place(text, offset) + ": " + std::string(reason);
}

// Reads the text again, once it failed, for what the parser says of the
// failure: the token it last read is quoted there, and that may hold anything.
class FailureReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    std::size_t offset = 0;
    std::string reason = "the parser stopped";

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& failure) override {
        // Counted from 1, and one past the end when the text ended too soon.
        offset = position == 0 ? 0 : position - 1;
        reason = withoutToken(failure.what(), lastToken);
        return false;
    }

private:
    // "[...] parse error at line 1, column 2: syntax error while parsing
    // value - invalid literal; last read: 'tru'; expected ..." as "invalid
    // literal; expected ...", and "[...] number overflow parsing '1e999'"
    // as "number overflow parsing '1e999'".
    static std::string withoutToken(std::string message, const std::string& lastToken) {
        if (const auto start = message.find(" - "); start != std::string::npos) {
            message.erase(0, start + 3);
        } else if (message.starts_with("[json.exception.") &&
                   message.find("] ") != std::string::npos) {
            message.erase(0, message.find("] ") + 2);
        } else {
            return "the parser stopped";
        }
        const std::string quoted = "; last read: '" + lastToken + "'";
        if (const auto token = message.find(quoted); token != std::string::npos) {
            message.erase(token, quoted.size());
        }
        return message;
    }
};

}  // namespace

bool isParsable(std::string_view text, std::string* error) {
    if (text.size() > maxSize) {
        refuse(error, "JSON text of " + std::to_string(text.size()) + " bytes is larger than " +
                          std::to_string(maxSize));
        return false;
    }
    if (nestingDepth(text, maxDepth) > maxDepth) {
        refuse(error, "JSON nested deeper than " + std::to_string(maxDepth) + " levels");
        return false;
    }
    // The parser takes a NUL byte for the end of the text and would ignore
    // what follows; JSON holds none, not even inside a string.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        refuse(error, refusal(text, nul, "a NUL byte, which JSON never holds"));
        return false;
    }
    return true;
}

std::optional<nlohmann::json> parse(std::string_view text, std::string* error) {
    if (!isParsable(text, error)) return std::nullopt;
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        // A syntax error, or a number too large for a double.
        FailureReader failure;
        nlohmann::json::sax_parse(text, &failure);
        return refuse(error, refusal(text, failure.offset, failure.reason));
    } catch (const std::exception&) {
        return refuse(error, "not valid JSON");
    }
}

std::optional<std::string> dump(const nlohmann::json& value, int indent, std::string* error) {
    return dumpChecked(value, indent, error);
}

std::optional<std::string> dump(const nlohmann::ordered_json& value, int indent,
                                std::string* error) {
    return dumpChecked(value, indent, error);
}

void Writer::beginItem() {
    if (std::exchange(afterKey_, false)) return;
    if (needsComma_) text_ += ',';
    if (indent_ >= 0 && depth_ > 0) {
        text_ += '\n';
        text_.append(static_cast<std::size_t>(indent_ * depth_), ' ');
    }
}

void Writer::open(char bracket) {
    beginItem();
    text_ += bracket;
    ++depth_;
    needsComma_ = false;
}

void Writer::close(char bracket) {
    --depth_;
    // An empty array or object stays on its line.
    if (indent_ >= 0 && needsComma_) {
        text_ += '\n';
        text_.append(static_cast<std::size_t>(indent_ * depth_), ' ');
    }
    text_ += bracket;
    needsComma_ = true;
}

void Writer::key(std::string_view name) {
    beginItem();
    quoted(name);
    text_ += indent_ >= 0 ? ": " : ":";
    afterKey_ = true;
}

void Writer::value(bool flag) {
    beginItem();
    text_ += flag ? "true" : "false";
    needsComma_ = true;
}

void Writer::value(double number) {
    beginItem();
    needsComma_ = true;
    if (!std::isfinite(number)) return null();
    // Whole numbers, the most common by far (frames), as dump() writes them:
    // "1200.0", and in exponent form only from 1e15 on.
    if (number == std::trunc(number) && std::abs(number) < 1e15 &&
        !(number == 0 && std::signbit(number))) {
        text_ += std::to_string(static_cast<std::int64_t>(number));
        text_ += ".0";
        return;
    }
    // The shortest text that reads back the same, as dump() writes it.
    text_ += nlohmann::json(number).dump();
}

void Writer::value(std::string_view text) {
    beginItem();
    needsComma_ = true;
    quoted(text);
}

void Writer::raw(std::string_view json) {
    beginItem();
    needsComma_ = true;
    text_ += json;
}

void Writer::quoted(std::string_view text) {
    const bool plain = std::ranges::all_of(
        text, [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
    if (plain) {
        text_ += '"';
        text_ += text;
        text_ += '"';
        return;
    }
    // Escapes and the UTF-8 check as dump() makes them.
    try {
        text_ += nlohmann::json(std::string(text)).dump();
    } catch (const std::exception&) {
        null();
    }
}

void Writer::null() {
    text_ += "null";
    failed_ = true;
}

std::string Writer::take() {
    depth_ = 0;
    needsComma_ = afterKey_ = failed_ = false;
    return std::exchange(text_, {});
}

}  // namespace zelvana::platform::JSONText
