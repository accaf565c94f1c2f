/*
 * Base log destination: holds the minimum level, filters, level texts, colours and a serial queue
 * of its own, and turns a LogEntry into one output line. send picks JSON when the format starts
 * with "$J"; otherwise the format is split once into phrases by LineFormat, and each phrase's
 * token value, padded to its width, then its literal text go into a reused LineBuffer.
 * shouldLevelBeLogged decides by the minimum level alone when there are no filters, else from
 * FilterValidator's excluded, required and non-required results. Changing the level or filters
 * calls Logging::acceptanceChanged.
 */
#include "Logging/BaseDestination.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <thread>

#include "Logging/ContextValue.hpp"
#include "Logging/Diagnostics.hpp"
#include "Logging/FilterValidator.hpp"
#include "Logging/LineFormat.hpp"
#include "Logging/Logging.hpp"
#include "Logging/UnicodeText.hpp"
#include "platform/foundation/UUID.hpp"

namespace zelvana::logging {

namespace {

// Characters, not bytes: UTF-8 continuation bytes don't count.
std::int64_t characterCount(std::string_view text) {
    // A byte whose top two bits are 10 is a continuation byte, so "é" encoded as C3 A9 counts
    // once.
    return std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; });
}

void appendPadded(LineBuffer& line, std::string_view text, std::int64_t width) {
    if (width == 0) [[likely]]
        return line.append(text);
    // A positive width pads on the left and a negative one on the right, up to |width| characters;
    // longer text gets no blanks and is never cut. "ab" at width -5 becomes "ab" followed by three
    // blanks.
    const std::int64_t missing = std::abs(width) - characterCount(text);
    const auto blanks = static_cast<std::size_t>(std::max<std::int64_t>(missing, 0));
    if (width > 0) line.appendBlanks(blanks);
    line.append(text);
    if (width < 0) line.appendBlanks(blanks);
}

std::string_view fileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view fileNameWithoutExtension(std::string_view path) {
    const std::string_view name = fileName(path);
    // Everything from the first dot on is dropped, so "a/b/View.test.cpp" gives "View".
    return name.substr(0, name.find('.'));
}

std::string uptimeText(double seconds) {
    // Each part comes from truncated whole units: for 3725.5 seconds, hours = 1, minutes = 62 - 60
    // = 2, seconds = 3725 - 3720 = 5 and millis = 500, printed as "01:02:05.500".
    const auto whole = static_cast<std::int64_t>(seconds);
    const auto wholeMinutes = static_cast<std::int64_t>(seconds / 60);
    const std::int64_t hours = whole / 3600;
    const std::int64_t minutes = wholeMinutes - 60 * hours;
    const std::int64_t secs = whole - 60 * wholeMinutes;
    const auto millis = static_cast<std::int64_t>((seconds - std::trunc(seconds)) * 1000);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.2lld:%.2lld:%.2lld.%03lld",
                  static_cast<long long>(hours), static_cast<long long>(minutes),
                  static_cast<long long>(secs), static_cast<long long>(millis));
    return buffer;
}

void debugPrintLine(bool enabled, std::string_view text) {
    if (enabled) printLine(text);
}

}  // namespace

const std::string& LevelTexts::operator[](Level level) const {
    switch (level) {
        case Level::verbose:
            return verbose;
        case Level::debug:
            return debug;
        case Level::info:
            return info;
        case Level::warning:
            return warning;
        case Level::error:
            return error;
    }
    // Reached only for a value outside the listed enumerators, which then gets the verbose text.
    return verbose;
}

BaseDestination::BaseDestination()
    : formatter_(std::make_unique<platform::DateFormatter>()),
      startDate_(platform::Date::now()),
      queue_(std::make_unique<platform::SerialQueue>("Logging-queue-" +
                                                     platform::UUID().uuidString())) {}

BaseDestination::~BaseDestination() {
    // The last owner can be a task on our own queue; a queue cannot join its
    // own worker, so another thread finishes it once that task has returned.
    if (queue_ && queue_->isCurrent()) {
        // The queue is released from the unique_ptr and deleted on a detached thread, so this
        // destructor returns without waiting on the worker it is running on.
        std::thread([queue = queue_.release()] { delete queue; }).detach();
    }
}

std::size_t BaseDestination::hashValue() const {
    return std::hash<int>{}(defaultHashValue());
}

void BaseDestination::setMinLevel(Level level) {
    minLevel_.store(level, std::memory_order_relaxed);
    Logging::acceptanceChanged();
}

void BaseDestination::setFilters(std::vector<std::shared_ptr<FilterType>> filters) {
    filters_ = std::move(filters);
    // The flag is recomputed from the whole new list; null entries are skipped.
    hasMessageFilter_ = std::ranges::any_of(filters_, [](const auto& filter) {
        return filter && filter->targetKind() == FilterTarget::Kind::Message;
    });
    Logging::acceptanceChanged();
}

void BaseDestination::addFilter(std::shared_ptr<FilterType> filter) {
    // Works on a copy and goes through setFilters so the message-filter flag and the acceptance
    // notice are updated too; a filter already present is appended again.
    auto filters = filters_;
    filters.push_back(std::move(filter));
    setFilters(std::move(filters));
}

void BaseDestination::removeFilter(const std::shared_ptr<FilterType>& filter) {
    auto filters = filters_;
    // Only the first entry equal to the given pointer is removed, and nothing is notified when
    // none is found.
    if (auto found = std::ranges::find(filters, filter); found != filters.end()) {
        filters.erase(found);
        setFilters(std::move(filters));
    }
}

std::optional<std::string> BaseDestination::send(const LogEntry& entry) {
    // Only the "$J" prefix is checked; the rest of the format is not read for JSON output.
    if (format_.starts_with("$J")) return jsonMessage(entry);
    return formatMessage(format_, entry);
}

platform::SerialQueue& BaseDestination::requireQueue() const {
    // A missing queue ends in fatalError instead of a null dereference.
    if (!queue_) fatalError("Queue not set");
    return *queue_;
}

void BaseDestination::execute(Execution execution, platform::Task block) {
    if (execution == Execution::sync) {
        requireQueue().sync(block);
    } else {
        requireQueue().async(std::move(block));
    }
}

std::string BaseDestination::formatMessage(std::string_view format, const LogEntry& entry) {
    LineFormat& lineFormat = lineFormatFor(format);
    // Room for the whole line at once; dates and numbers fit in the slack.
    line_.start(lineFormat.fixedBytes() + entry.message.size() + entry.file.size() +
                entry.function.size() + entry.thread.size() + 64);
    for (const auto& phrase : lineFormat.phrases()) {
        // A token's value goes in before its phrase's literal text, so each phrase keeps that
        // order in the line.
        appendToken(phrase, entry);
        if (!phrase.text.empty()) line_.append(phrase.text);
    }
    // Only the bytes up to the last non-whitespace character are kept, so blanks from padding or
    // the format never end a line.
    return line_.take(UnicodeText::withoutTrailingWhitespace(line_.view()).size());
}

LineFormat& BaseDestination::lineFormatFor(std::string_view format) {
    // Our own format, unchanged since it was split, needs no comparing.
    const bool own = format.data() == format_.data() && format.size() == format_.size();
    if (own && ownFormatSplit_) return *lineFormat_;
    if (!lineFormat_ || lineFormat_->format() != format) {
        lineFormat_ = std::make_unique<LineFormat>(format);
    }
    // A call with any other format clears the flag, so the next call with format_ compares the
    // text again before trusting the cached split.
    ownFormatSplit_ = own;
    return *lineFormat_;
}

inline void BaseDestination::appendToken(const LineFormat::Phrase& phrase, const LogEntry& entry) {
    const auto padded = [&](std::string_view text) { appendPadded(line_, text, phrase.width); };
    switch (phrase.token) {
        case 'L':
            return padded(levelString_[entry.level]);
        case 'M':
            return padded(entry.message);
        case 'T':
            return padded(entry.thread);
        case 'N':
            return padded(fileNameWithoutExtension(entry.file));
        case 'n':
            return padded(fileName(entry.file));
        case 'F':
            return padded(entry.function);
        case 'l': {
            char digits[20];
            // to_chars writes no terminator, so the view ends at the returned pointer.
            const auto end = std::to_chars(digits, std::end(digits), entry.line).ptr;
            return padded(std::string_view(digits, static_cast<std::size_t>(end - digits)));
        }
        case 'D':
        case 'Z':
            // Dates do their own padding in appendDate.
            return appendDate(phrase);
        case 'U':
            return padded(uptime());
        case 'C': {
            // Mostly empty: nothing to copy.
            if (!escape_.empty()) line_.append(escape_);
            const std::string& color = colorForLevel(entry.level);
            if (!color.empty()) line_.append(color);
            return;
        }
        case 'c':
            if (!reset_.empty()) line_.append(reset_);
            return;
        case 'X':
            return padded(entry.context ? UnicodeText::withoutSurroundingWhitespace(
                                              contextDescription(*entry.context))
                                        : "");
        // Any other token adds nothing here; formatMessage still appends the phrase's literal
        // text.
        default:
            return;
    }
}

void BaseDestination::appendDate(const LineFormat::Phrase& phrase) {
    // A phrase with its own zone switches the shared formatter, and that zone stays set for later
    // phrases and calls.
    if (phrase.zone) switchZone(*phrase.zone);
    if (phrase.width == 0) {
        return phrase.date->append(line_, *formatter_, zoneVersion_, platform::Date::now());
    }
    // A padded date is formatted into a separate buffer first so its character count is known
    // before padding.
    LineBuffer date(32);
    phrase.date->append(date, *formatter_, zoneVersion_, platform::Date::now());
    appendPadded(line_, date.view(), phrase.width);
}

void BaseDestination::switchZone(const platform::TimeZone& zone) {
    if (zone == formatter_->timeZone()) return;
    formatter_->setTimeZone(zone);
    // The version rises only when the zone actually differs, and is passed to every date phrase's
    // append.
    ++zoneVersion_;
}

std::string BaseDestination::formatDate(const std::string& pattern, const std::string& timeZone) {
    if (!timeZone.empty()) {
        // An unrecognised abbreviation falls back to the default zone; an empty one leaves the
        // current zone in place.
        switchZone(platform::TimeZone::fromAbbreviation(timeZone).value_or(
            platform::TimeZone::defaultZone()));
    }
    formatter_->setDateFormat(pattern);
    // The pattern stays set on the shared formatter after this call.
    return formatter_->string(platform::Date::now());
}

std::string BaseDestination::uptime() const {
    return uptimeText(platform::Date::now().timeIntervalSince(startDate_));
}

std::optional<std::string> BaseDestination::jsonMessage(const LogEntry& entry) const {
    try {
        nlohmann::json dict = {
            {"timestamp", platform::Date::now().timeIntervalSince1970()},
            {"level", rawValue(entry.level)},
            {"message", entry.message},
            {"thread", entry.thread},
            {"file", entry.file},
            {"function", entry.function},
            {"line", entry.line},
        };
        if (entry.context) {
            auto context = contextJson(*entry.context);
            // Throwing sends an unconvertible context to the catch below, so the whole entry
            // yields nullopt and one printed line.
            if (!context) throw std::invalid_argument("context is not a JSON value");
            dict["context"] = std::move(*context);
        }
        // A message is bytes here, not always UTF-8: each bad sequence
        // becomes U+FFFD rather than costing the whole line.
        return dict.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception&) {
        printLine("Logging could not create JSON from dict.");
        return std::nullopt;
    }
}

bool BaseDestination::shouldLevelBeLogged(Level level, std::string_view path,
                                          std::string_view function,
                                          std::optional<std::string_view> message) const {
    if (filters_.empty()) return acceptedByLevel(level);
    return acceptedByFilters(level, path, function, message);
}

bool BaseDestination::acceptedByLevel(Level level) const {
    const bool accepted = isAtLeast(level, minLevel());
    // The debug line prints only when there are no filters, so the fallback call from
    // acceptedByFilters prints nothing.
    if (filters_.empty()) {
        debugPrintLine(debugPrint_, accepted ? "filters are empty and level >= minLevel"
                                             : "filters are empty and level < minLevel");
    }
    return accepted;
}

bool BaseDestination::acceptedByFilters(Level level, std::string_view path,
                                        std::string_view function,
                                        std::optional<std::string_view> message) const {
    using Type = FilterValidator::ValidationType;
    using Kind = FilterValidator::Result::Kind;
    const FilterValidator::Input input{filters_, level, path, function, message};
    auto results =
        FilterValidator::validate(input, {std::begin(FilterValidator::allValidationTypes),
                                          std::end(FilterValidator::allValidationTypes)});
    // Any matching exclusion rejects at once, before required filters are consulted.
    if (results[Type::excluded].kind == Kind::someFiltersMatch) {
        debugPrintLine(debugPrint_, "filters are not empty and message was excluded");
        return false;
    }
    const auto& required = results[Type::required];
    // Required filters decide when they give a result: all matching accepts, only some matching
    // rejects.
    if (required.kind == Kind::allFiltersMatch) return true;
    if (required.kind == Kind::someFiltersMatch) return false;
    const auto& nonRequired = results[Type::nonRequired];
    if (nonRequired.kind == Kind::allFiltersMatch) return true;
    // With only some non-required filters matching, one full match accepts; otherwise a condition
    // match without a full match rejects, and neither falls through.
    if (nonRequired.kind == Kind::someFiltersMatch) {
        if (nonRequired.partialMatch.fullMatchCount > 0) return true;
        if (nonRequired.partialMatch.conditionMatchCount > 0) return false;
    }
    // When no kind of filter decided, the minimum level does.
    return acceptedByLevel(level);
}

}  // namespace zelvana::logging
