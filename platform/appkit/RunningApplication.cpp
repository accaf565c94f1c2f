/*
 * Keeps a registry of running processes under the runtime folder's "running" subfolder, with one
 * folder per bundle identifier and one file per process id. Each file holds the process's start
 * time and its bundle path. registerProcess writes an entry atomically. The lookups list those
 * folders, parse each entry, and delete entries whose process has ended or whose pid now belongs
 * to a different process, caught by a start time that no longer matches. Liveness combines a
 * signal-0 probe with the state in /proc. An optional simulated lookup, stored under a mutex,
 * answers for simulated applications and is asked first by withProcessIdentifier.
 */
#include "platform/appkit/RunningApplication.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/appkit/Bundle.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/SystemFolders.hpp"

namespace zelvana::platform {

namespace fs = std::filesystem;

namespace {

// The state letter and start time as /proc reports them.
struct ProcessStatus {
    char state;
    std::uint64_t startTime;
};

// /proc/<pid>/stat: the state is the first field after the parenthesised
// name, the start time the twentieth.
std::optional<ProcessStatus> readStatus(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The last ')' is taken because the name itself may hold parentheses or spaces; an empty read
    // (no such process) has none and gives nullopt.
    const auto nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(nameEnd + 1));
    ProcessStatus status{};
    fields >> status.state;
    std::string skipped;
    // Eighteen fields lie between the state and the start time; a line cut short makes the
    // start-time read below fail.
    for (int field = 0; field < 18; ++field) fields >> skipped;
    if (!(fields >> status.startTime)) return std::nullopt;
    return status;
}

// Without `startTime`, any live process with this pid counts; with it, a reused pid (different
// start time) counts as ended.
bool isAlive(int pid, const std::optional<std::uint64_t>& startTime) {
    if (pid <= 0) return false;
    // Signal 0 only probes; EPERM means the process exists but belongs to another user, so it
    // still counts as alive.
    if (::kill(pid, 0) != 0 && errno != EPERM) return false;
    const auto status = readStatus(pid);
    if (!status) return true;  // no /proc to ask; the signal test stands
    if (status->state == 'Z' || status->state == 'X') return false;
    return !startTime || *startTime == status->startTime;
}

// None when there is no runtime folder; every lookup then finds nothing and registration fails.
std::optional<fs::path> registryFolder() {
    auto runtime = SystemFolders::runtime();
    if (!runtime) return std::nullopt;
    return *runtime / "running";
}

// An identifier names a folder, so it must not climb out of the registry.
bool isUsableIdentifier(const std::string& identifier) {
    return !identifier.empty() && identifier != "." && identifier != ".." &&
           identifier.find('/') == std::string::npos && identifier.find('\0') == std::string::npos;
}

// The whole name must be a positive decimal, so names like "123.tmp" or "abc" give nullopt.
std::optional<int> pidFromFileName(const std::string& name) {
    int pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
    return pid;
}

// Errors end the listing quietly and non-folders are skipped; sorting fixes the order in which
// runningApplications() concatenates.
std::vector<std::string> registeredIdentifiers(const fs::path& folder) {
    std::vector<std::string> identifiers;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder, error)) {
        if (item.is_directory(error)) identifiers.push_back(item.path().filename().string());
    }
    std::sort(identifiers.begin(), identifiers.end());
    return identifiers;
}

std::mutex lookupMutex;

// Allocated and never destroyed, so it is still usable from exit handlers and other statics during
// shutdown.
RunningApplication::SimulatedLookup& simulatedLookup() {
    static auto* lookup = new RunningApplication::SimulatedLookup();
    return *lookup;
}

// Copied under the lock and called outside it, so a lookup that calls setSimulatedLookup does not
// deadlock on the non-recursive mutex.
std::optional<RunningApplication> findSimulated(int pid) {
    RunningApplication::SimulatedLookup lookup;
    {
        std::lock_guard lock(lookupMutex);
        lookup = simulatedLookup();
    }
    return lookup ? lookup(pid) : std::nullopt;
}

}  // namespace

RunningApplication::RunningApplication(int processIdentifier,
                                       std::optional<std::string> bundleIdentifier,
                                       std::optional<fs::path> bundleURL)
    : processIdentifier_(processIdentifier),
      bundleIdentifier_(std::move(bundleIdentifier)),
      bundleURL_(std::move(bundleURL)) {}

RunningApplication RunningApplication::simulated(int processIdentifier,
                                                 std::optional<std::string> bundleIdentifier,
                                                 std::optional<fs::path> bundleURL) {
    RunningApplication application(processIdentifier, std::move(bundleIdentifier),
                                   std::move(bundleURL));
    application.simulated_ = true;
    return application;
}

bool RunningApplication::isTerminated() const {
    // A simulated application has ended once the lookup no longer knows its pid.
    if (simulated_) return !findSimulated(processIdentifier_);
    return !isAlive(processIdentifier_, startTime_);
}

bool RunningApplication::terminate() const {
    // A simulated pid may belong to some real process; never signal it.
    if (simulated_) return false;
    // Never 0 or -1: those would signal a whole process group or everyone.
    if (processIdentifier_ <= 0 || isTerminated()) return false;
    // True only means the signal was sent, not that the process has ended.
    return ::kill(processIdentifier_, SIGTERM) == 0;
}

// Line one is the start time and line two the bundle path; a start line that is not wholly a
// number leaves startTime_ empty, so liveness is checked by pid alone.
std::optional<RunningApplication> RunningApplication::readEntry(
    const fs::path& file, const std::string& bundleIdentifier) {
    const auto pid = pidFromFileName(file.filename().string());
    if (!pid) return std::nullopt;  // a temporary file being written
    std::ifstream in(file);
    std::string startLine;
    std::string bundlePath;
    std::getline(in, startLine);
    std::getline(in, bundlePath);
    RunningApplication application(
        *pid, bundleIdentifier,
        bundlePath.empty() ? std::nullopt : std::optional<fs::path>(bundlePath));
    std::uint64_t startTime = 0;
    const auto [end, error] =
        std::from_chars(startLine.data(), startLine.data() + startLine.size(), startTime);
    if (error == std::errc() && end == startLine.data() + startLine.size()) {
        application.startTime_ = startTime;
    }
    std::error_code ignored;
    // Stale entries are deleted as they are read; a failed removal is ignored.
    if (application.isTerminated()) {
        fs::remove(file, ignored);
        return std::nullopt;
    }
    return application;
}

std::vector<RunningApplication> RunningApplication::runningApplications(
    const std::string& bundleIdentifier) {
    std::vector<RunningApplication> found;
    const auto folder = registryFolder();
    // An unusable identifier returns empty before any path is built from it.
    if (!folder || !isUsableIdentifier(bundleIdentifier)) return found;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(*folder / bundleIdentifier, error)) {
        if (auto application = readEntry(item.path(), bundleIdentifier)) {
            found.push_back(std::move(*application));
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& left, const auto& right) {
        return left.processIdentifier() < right.processIdentifier();
    });
    return found;
}

// Identifiers in name order, each one's processes by pid.
std::vector<RunningApplication> RunningApplication::runningApplications() {
    std::vector<RunningApplication> all;
    const auto folder = registryFolder();
    if (!folder) return all;
    for (const auto& identifier : registeredIdentifiers(*folder)) {
        auto some = runningApplications(identifier);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

std::optional<RunningApplication> RunningApplication::withProcessIdentifier(int processIdentifier) {
    if (processIdentifier <= 0) return std::nullopt;
    // Simulated entries come first, so they shadow real processes with the same pid.
    if (auto application = findSimulated(processIdentifier)) return application;
    // The current process is answered from the main bundle even when it never registered.
    if (processIdentifier == static_cast<int>(::getpid())) {
        const auto& bundle = Bundle::main();
        return RunningApplication(processIdentifier, bundle.bundleIdentifier(),
                                  bundle.bundlePath());
    }
    for (auto& application : runningApplications()) {
        if (application.processIdentifier() == processIdentifier) return application;
    }
    return std::nullopt;
}

// Returns the previous lookup so a caller can put it back; an empty lookup turns simulation off.
RunningApplication::SimulatedLookup RunningApplication::setSimulatedLookup(SimulatedLookup lookup) {
    std::lock_guard lock(lookupMutex);
    return std::exchange(simulatedLookup(), std::move(lookup));
}

bool RunningApplication::registerProcess(const std::string& bundleIdentifier, int processIdentifier,
                                         const fs::path& bundlePath) {
    const auto folder = registryFolder();
    if (!folder || !isUsableIdentifier(bundleIdentifier) || processIdentifier <= 0) return false;
    // Fails without /proc or for a zombie; the start time is kept so later reuse of the pid is
    // detected.
    const auto status = readStatus(processIdentifier);
    if (!status || status->state == 'Z') return false;
    std::error_code error;
    // A failure here is ignored; the write below then fails and returns false.
    fs::create_directories(*folder / bundleIdentifier, error);
    // Each entry is a file of its own, so no later write of it would clean up
    // after a launch killed while writing one.
    FileManager::defaultManager().removeTemporariesOfEndedWriters(*folder / bundleIdentifier);
    const std::string contents =
        std::to_string(status->startTime) + "\n" + bundlePath.string() + "\n";
    // Written beside it and renamed, so readers never see half an entry, and
    // a failed write (a full disk) leaves nothing behind.
    return FileManager::defaultManager().writeAtomically(
        *folder / bundleIdentifier / std::to_string(processIdentifier), contents);
}

void RunningApplication::unregisterProcess(const std::string& bundleIdentifier,
                                           int processIdentifier) {
    const auto folder = registryFolder();
    if (!folder || !isUsableIdentifier(bundleIdentifier)) return;
    std::error_code ignored;
    fs::remove(*folder / bundleIdentifier / std::to_string(processIdentifier), ignored);
}

bool RunningApplication::registerCurrentProcess() {
    const auto& bundle = Bundle::main();
    const auto identifier = bundle.bundleIdentifier();
    if (!identifier) return false;
    const int pid = static_cast<int>(::getpid());
    if (!registerProcess(*identifier, pid, bundle.bundlePath())) return false;
    // Not from a forked child: the entry is its parent's.
    static std::string* registered = new std::string(*identifier);
    // Later calls overwrite the identifier and pid, so the most recent registration is the one
    // removed at exit.
    static int registeredPid = pid;
    *registered = *identifier;
    registeredPid = pid;
    // Static initialisation registers the exit handler only once per process.
    [[maybe_unused]] static const int removal = std::atexit([] {
        if (::getpid() == registeredPid) unregisterProcess(*registered, registeredPid);
    });
    return true;
}

}  // namespace zelvana::platform
