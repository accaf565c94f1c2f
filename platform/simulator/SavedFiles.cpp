#include "platform/simulator/SavedFiles.hpp"

#include <map>
#include <mutex>
#include <set>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/SaveFailures.hpp"
#include "platform/foundation/SaveQueue.hpp"
#include "platform/system/UnifiedLog.hpp"

namespace zelvana::platform::SavedFiles {

namespace {

// Only the writer's thread touches these.
struct Written {
    // What this process last wrote to each file.
    std::map<std::filesystem::path, std::string> texts;
    // Files whose last write failed: their failure is said once.
    std::set<std::filesystem::path> failing;

    bool succeeded(const std::filesystem::path& file) {
        failing.erase(file);
        return true;
    }
    bool failed(const std::filesystem::path& file, const std::string& message) {
        texts.erase(file);
        SaveFailures::record();
        if (failing.insert(file).second) UnifiedLog::write(LogType::Error, message);
        return false;
    }
};

Written& written() {
    static auto* record = new Written();
    return *record;
}

// Files this run could not read when it began.
struct Unread {
    std::mutex lock;
    std::set<std::filesystem::path> files;
};

Unread& unread() {
    static auto* files = new Unread();
    return *files;
}

// A file this run did not read is replaced only once it is not there.
bool mayReplace(const std::filesystem::path& file) {
    auto& record = unread();
    std::lock_guard guard(record.lock);
    if (!record.files.contains(file)) return true;
    if (!FileManager::defaultManager().isVacant(file)) return false;
    record.files.erase(file);
    return true;
}

std::string notReplaced(const std::string& what, const std::filesystem::path& file) {
    return what + ": '" + file.string() +
           "' could not be read when this run began, so it is kept as it is";
}

}  // namespace

void write(std::filesystem::path file, Text text, std::string what, Unchanged unchanged) {
    const auto key = file.string();
    SaveQueue::write(
        key, [file = std::move(file), text = std::move(text), what = std::move(what), unchanged] {
            auto& record = written();
            if (!mayReplace(file)) return record.failed(file, notReplaced(what, file));
            auto contents = text();
            const auto last = record.texts.find(file);
            // Skipped only while the file is still there to hold it: a folder
            // gone or turned into a file since makes this write fail as well.
            std::error_code ec;
            if (unchanged == Unchanged::skip && last != record.texts.end() &&
                last->second == contents && std::filesystem::is_regular_file(file, ec)) {
                return true;
            }
            std::string error;
            auto& files = FileManager::defaultManager();
            if (!files.createDirectory(file.parent_path(), true, &error) ||
                !files.writeAtomically(file, contents, &error)) {
                return record.failed(file, what + ": " + error);
            }
            record.texts[file] = std::move(contents);
            return record.succeeded(file);
        });
}

void remove(std::filesystem::path file, std::string what) {
    const auto key = file.string();
    SaveQueue::write(key, [file = std::move(file), what = std::move(what)] {
        auto& record = written();
        record.texts.erase(file);
        if (!mayReplace(file)) return record.failed(file, notReplaced(what, file));
        auto& files = FileManager::defaultManager();
        std::string error;
        // A folder that cannot be searched, or a file where one should be,
        // hides the file without removing it: it is back once the folder is.
        if (!files.isReachable(file, &error) ||
            (files.fileExists(file) && !files.removeItem(file, &error))) {
            return record.failed(file, what + ": " + error);
        }
        return record.succeeded(file);
    });
}

void leaveUnread(std::filesystem::path file) {
    {
        auto& record = unread();
        std::lock_guard guard(record.lock);
        record.files.insert(file);
    }
    // Queued now, so that what is saved after it waits with it. The launch
    // says why; a save of the file says it again.
    const auto key = file.string();
    SaveQueue::write(key, [file = std::move(file)] {
        if (mayReplace(file)) return true;
        SaveFailures::record();
        return false;
    });
}

void waitForWrites() {
    SaveQueue::drain();
}

}  // namespace zelvana::platform::SavedFiles
