#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/Date.hpp"

namespace zelvana::platform {

class PropertyValue;
using PropertyArray = std::vector<PropertyValue>;
using PropertyDictionary = std::map<std::string, PropertyValue>;
using Data = std::vector<std::uint8_t>;

// One property-list value: bool, integer, real, string, data, date, array or
// dictionary. A value type whose texts, data and containers never change once
// made: copies share them, so copying a large text or a whole domain costs a
// pointer, and copies may be read and let go of on any threads at once. An
// integer is signed 64-bit, except that one from 2^63 to 2^64 - 1 is held
// unsigned, as the system's property lists carry it.
class PropertyValue {
    template <typename T>
    using Shared = std::shared_ptr<const T>;

public:
    // A text and whether it is UTF-8, found once as it is made: checking a
    // large text then costs the thread that made it, not each that stores it.
    struct Text {
        explicit Text(std::string text);
        std::string text;
        bool isUtf8;
    };
    // As held: the alternatives of `visit`, with the large ones shared.
    using Storage = std::variant<bool, std::int64_t, double, Shared<Text>, Shared<Data>, Date,
                                 Shared<PropertyArray>, Shared<PropertyDictionary>, std::uint64_t>;

    // An empty dictionary.
    PropertyValue() : storage_(Shared<PropertyDictionary>()) {}
    PropertyValue(bool v) : storage_(v) {}
    PropertyValue(int v) : storage_(std::int64_t{v}) {}
    PropertyValue(std::int64_t v) : storage_(v) {}
    PropertyValue(std::uint64_t v) : storage_(v) {
        if (std::in_range<std::int64_t>(v)) storage_ = static_cast<std::int64_t>(v);
    }
    PropertyValue(double v) : storage_(v) {}
    PropertyValue(const char* v) : storage_(share(Text(v))) {}
    PropertyValue(std::string v) : storage_(share(Text(std::move(v)))) {}
    PropertyValue(Data v) : storage_(share(std::move(v))) {}
    PropertyValue(Date v) : storage_(v) {}
    PropertyValue(PropertyArray v) : storage_(share(std::move(v))) {}
    PropertyValue(PropertyDictionary v) : storage_(share(std::move(v))) {}
    // No moves: a moved-from value would share nothing, and a copy is as cheap.
    PropertyValue(const PropertyValue&) = default;
    PropertyValue& operator=(const PropertyValue&) = default;

    const Storage& storage() const { return storage_; }

    // Calls `visitor` with what the value holds: a bool, std::int64_t,
    // double, std::string, Data, Date, PropertyArray, PropertyDictionary or
    // std::uint64_t.
    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit(
            [&visitor](const auto& held) -> decltype(auto) { return visitor(contents(held)); },
            storage_);
    }

    bool isBool() const { return std::holds_alternative<bool>(storage_); }
    bool isInteger() const {
        return std::holds_alternative<std::int64_t>(storage_) ||
               std::holds_alternative<std::uint64_t>(storage_);
    }
    bool isReal() const { return std::holds_alternative<double>(storage_); }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return std::holds_alternative<Shared<Text>>(storage_); }
    // A string whose text is UTF-8.
    bool isUtf8String() const {
        const auto* text = shared<Text>();
        return text && text->isUtf8;
    }
    bool isData() const { return std::holds_alternative<Shared<Data>>(storage_); }
    bool isDate() const { return std::holds_alternative<Date>(storage_); }
    bool isArray() const { return std::holds_alternative<Shared<PropertyArray>>(storage_); }
    bool isDictionary() const {
        return std::holds_alternative<Shared<PropertyDictionary>>(storage_);
    }

    // Exact-type reads: absent when the value holds another type.
    const bool* boolValue() const { return std::get_if<bool>(&storage_); }
    const std::int64_t* integerValue() const { return std::get_if<std::int64_t>(&storage_); }
    // An integer from 2^63 to 2^64 - 1; every smaller one is an integerValue.
    const std::uint64_t* largeUnsignedValue() const {
        return std::get_if<std::uint64_t>(&storage_);
    }
    const double* realValue() const { return std::get_if<double>(&storage_); }
    const std::string* stringValue() const {
        const auto* text = shared<Text>();
        return text ? &text->text : nullptr;
    }
    const Data* dataValue() const { return shared<Data>(); }
    const Date* dateValue() const { return std::get_if<Date>(&storage_); }
    const PropertyArray* arrayValue() const { return shared<PropertyArray>(); }
    const PropertyDictionary* dictionaryValue() const { return shared<PropertyDictionary>(); }

    // Numeric reads that convert between bool, integer and real, as the
    // defaults' typed getters do; absent for other types. An integer from
    // 2^63 up reads as the signed integer of the same 64 bits, as the
    // system's numbers give it.
    std::optional<double> asDouble() const;
    std::optional<std::int64_t> asInteger() const;

    // Member of a dictionary value; null when absent or not a dictionary.
    const PropertyValue* find(const std::string& key) const;

    // Equal contents; a shared one is equal to itself without a look.
    bool operator==(const PropertyValue& other) const;

private:
    template <typename T>
    static Shared<T> share(T value) {
        return std::make_shared<T>(std::move(value));
    }
    // A default value holds no dictionary of its own: it reads as this one.
    static const PropertyDictionary& emptyDictionary();
    template <typename T>
    static const T* pointee(const Shared<T>& held) {
        if constexpr (std::is_same_v<T, PropertyDictionary>) {
            if (!held) return &emptyDictionary();
        }
        return held.get();
    }
    template <typename T>
    static const T& contents(const T& held) {
        return held;
    }
    template <typename T>
    static const T& contents(const Shared<T>& held) {
        return *pointee(held);
    }
    static const std::string& contents(const Shared<Text>& held) { return held->text; }
    template <typename T>
    const T* shared() const {
        const auto* held = std::get_if<Shared<T>>(&storage_);
        return held ? pointee(*held) : nullptr;
    }

    Storage storage_;
};

}  // namespace zelvana::platform
