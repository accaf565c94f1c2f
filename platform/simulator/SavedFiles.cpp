#include "platform/simulator/SavedFiles.hpp"

#include <map>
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

// A file where one of its folders should be hides the file without removing
// it: it is back once the folder is.
bool folderReachable(const std::filesystem::path& file) {
    std::error_code ec;
    for (auto folder = file.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (std::filesystem::exists(folder, ec)) return std::filesystem::is_directory(folder, ec);
        if (folder == folder.root_path()) break;
    }
    return true;
}

}  // namespace

void write(std::filesystem::path file, Text text, std::string what, Unchanged unchanged) {
    const auto key = file.string();
    SaveQueue::write(
        key, [file = std::move(file), text = std::move(text), what = std::move(what), unchanged] {
            auto& record = written();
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
        auto& files = FileManager::defaultManager();
        std::string error;
        if (files.fileExists(file) && !files.removeItem(file, &error)) {
            return record.failed(file, what + ": " + error);
        }
        if (!folderReachable(file)) {
            return record.failed(
                file, what + ": a file stands where a folder of '" + file.string() + "' should be");
        }
        return record.succeeded(file);
    });
}

void waitForWrites() {
    SaveQueue::drain();
}

}  // namespace zelvana::platform::SavedFiles
