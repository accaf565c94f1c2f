/*
 * Holds the out-of-line parts of PropertyValue: how a text learns once whether it is UTF-8, the
 * shared empty dictionary that a default value reads as, equality, numeric conversion and
 * dictionary lookup. Each works on the variant in storage_ through the exact-type readers declared
 * with the class.
 */
#include "platform/foundation/PropertyList.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/foundation/Utf8.hpp"

namespace zelvana::platform {

PropertyValue::Text::Text(std::string text)
    : text(std::move(text)), isUtf8(utf8::isValid(this->text)) {}

const PropertyDictionary& PropertyValue::emptyDictionary() {
    // Never let go of, so that values in statics may outlive it.
    static const auto* empty = new PropertyDictionary();
    return *empty;
}

bool PropertyValue::operator==(const PropertyValue& other) const {
    if (storage_.index() != other.storage_.index()) return false;
    return std::visit(
        [&other](const auto& held) {
            const auto& theirs = std::get<std::decay_t<decltype(held)>>(other.storage_);
            // For shared alternatives `held == theirs` compares pointers, so two copies of one
            // value are equal without a look inside; otherwise the contents are compared. Two NaN
            // reals are never equal, as both tests fail.
            return held == theirs || contents(held) == contents(theirs);
        },
        storage_);
}

std::optional<double> PropertyValue::asDouble() const {
    if (const bool* b = boolValue()) return *b ? 1.0 : 0.0;
    if (const std::int64_t* i = integerValue()) return static_cast<double>(*i);
    // Values above 2^53 round to the nearest double.
    if (const std::uint64_t* u = largeUnsignedValue()) return static_cast<double>(*u);
    if (const double* d = realValue()) return *d;
    return std::nullopt;
}

std::optional<std::int64_t> PropertyValue::asInteger() const {
    if (const bool* b = boolValue()) return *b ? 1 : 0;
    if (const std::int64_t* i = integerValue()) return *i;
    // Keeps the same 64 bits, so 2^64 - 1 reads as -1.
    if (const std::uint64_t* u = largeUnsignedValue()) return static_cast<std::int64_t>(*u);
    const double* d = realValue();
    if (!d || std::isnan(*d)) return std::nullopt;
    // Truncates toward zero like a C cast, but saturates instead of overflowing.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // For example 1e19 gives the largest int64 rather than an undefined cast.
    if (*d >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (*d < -kLimit) return std::numeric_limits<std::int64_t>::min();
    // A value such as -2.7 truncates to -2.
    return static_cast<std::int64_t>(*d);
}

const PropertyValue* PropertyValue::find(const std::string& key) const {
    const PropertyDictionary* dictionary = dictionaryValue();
    // A default value reads as the empty dictionary, so every key is absent and the result is
    // null.
    if (!dictionary) return nullptr;
    auto found = dictionary->find(key);
    return found == dictionary->end() ? nullptr : &found->second;
}

}  // namespace zelvana::platform
