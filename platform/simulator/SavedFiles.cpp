#include "platform/simulator/SavedFiles.hpp"

#include <map>
#include <set>

#include "platform/dispatch/Queue.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/SaveFailures.hpp"
#include "platform/system/UnifiedLog.hpp"

namespace zelvana::platform::SavedFiles {

namespace {

// Ends with the process, after running what was queued.
SerialQueue& queue() {
    static SerialQueue writes("SavedFiles");
    return writes;
}

// Only the writer's thread touches these.
struct Written {
    // What this process last wrote to each file.
    std::map<std::filesystem::path, std::string> texts;
    // Files whose last write failed: their failure is said once.
    std::set<std::filesystem::path> failing;

    void succeeded(const std::filesystem::path& file) { failing.erase(file); }
    void failed(const std::filesystem::path& file, const std::string& message) {
        texts.erase(file);
        SaveFailures::record();
        if (failing.insert(file).second) UnifiedLog::write(LogType::Error, message);
    }
};

Written& written() {
    static auto* record = new Written();
    return *record;
}

}  // namespace

void write(std::filesystem::path file, Text text, std::string what, Unchanged unchanged) {
    queue().async(
        [file = std::move(file), text = std::move(text), what = std::move(what), unchanged] {
            auto& record = written();
            auto contents = text();
            const auto last = record.texts.find(file);
            if (unchanged == Unchanged::skip && last != record.texts.end() &&
                last->second == contents) {
                return;
            }
            std::string error;
            auto& files = FileManager::defaultManager();
            if (!files.createDirectory(file.parent_path(), true, &error) ||
                !files.writeAtomically(file, contents, &error)) {
                return record.failed(file, what + ": " + error);
            }
            record.succeeded(file);
            record.texts[file] = std::move(contents);
        });
}

void remove(std::filesystem::path file, std::string what) {
    queue().async([file = std::move(file), what = std::move(what)] {
        auto& record = written();
        record.texts.erase(file);
        auto& files = FileManager::defaultManager();
        std::string error;
        if (files.fileExists(file) && !files.removeItem(file, &error)) {
            return record.failed(file, what + ": " + error);
        }
        record.succeeded(file);
    });
}

void waitForWrites() {
    queue().drain();
}

}  // namespace zelvana::platform::SavedFiles
