/*
 * Launches application bundles as detached processes, hands out icons drawn for files, and keeps
 * the workspace's shared state: a replaceable application opener, a replaceable icon-name lookup
 * and the list of URLs given to openURL, all guarded by mutex_. openApplication goes to the
 * installed opener, or else to launchApplication, which runs launch on the global queue. launch
 * resolves the bundle's program, and spawn forks twice so the program is left without a parent
 * here, reading its pid and any exec errno back through close-on-exec pipes. iconForFile turns a
 * path into a name and draws a hue-coded tile once per name. Power notifications are posted later
 * on the main queue.
 */
#include "platform/appkit/Workspace.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>
#include <string>
#include <utility>

#include "platform/appkit/Bundle.hpp"
#include "platform/appkit/CairoPixels.hpp"
#include "platform/dispatch/Queue.hpp"
#include "platform/foundation/SystemFolders.hpp"

#ifndef CLOSE_RANGE_CLOEXEC
// Flag for close_range that marks descriptors close-on-exec instead of closing them, for headers
// that do not define it.
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace zelvana::platform {

namespace fs = std::filesystem;

namespace {

// Exactly one of the two is set by failure, spawn and launch.
struct LaunchResult {
    std::optional<RunningApplication> application;
    std::optional<OpenError> error;
};

LaunchResult failure(std::string description) {
    return {std::nullopt, OpenError{std::move(description)}};
}

// Wraps the path in curly double quotes for the messages shown to the user.
std::string quoted(const fs::path& path) {
    return "\u201c" + path.string() + "\u201d";
}

// Reads exactly one value; false at end of file (no writer sent it).
template <typename Value>
bool readValue(int fd, Value& value) {
    // A read cut short by a signal is retried; a short or failed read returns false, so callers
    // overwrite the value with a default.
    ssize_t count;
    do {
        count = ::read(fd, &value, sizeof value);
    } while (count < 0 && errno == EINTR);
    return count == static_cast<ssize_t>(sizeof value);
}

template <typename Value>
void writeValue(int fd, const Value& value) {
    // The result is ignored; a failed write leaves the reader's pipe empty, which readValue
    // reports as false.
    [[maybe_unused]] const auto written = ::write(fd, &value, sizeof value);
}

// The program itself, in the grandchild: only async-signal-safe calls from
// here on. It gets no terminal: standard input is empty, and its output goes
// to its log file (nowhere when there is none).
[[noreturn]] void execProgram(const char* program, char* const* argv, const char* logFile,
                              int errorPipe) {
    // Clears the signal mask inherited through fork, since exec keeps the mask and the program
    // would otherwise start with our blocked signals still blocked.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A program starts with the signals' own handling, whatever ours ignores.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(SIGPIPE, &standard, nullptr);
    // Standard input becomes /dev/null, so the program's reads see end of file at once.
    const int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing > 0) {
        ::dup2(nothing, STDIN_FILENO);
        ::close(nothing);
    }
    // Appends, so each launch adds to the same log; 0600 makes a newly created log readable only
    // by its owner.
    int log = ::open(logFile, O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (log < 0) log = ::open("/dev/null", O_WRONLY);
    if (log >= 0) {
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        // When log already is descriptor 1 or 2, closing it would undo the dup just made.
        if (log > STDERR_FILENO) ::close(log);
    }
#ifdef SYS_close_range
    ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);  // no descriptor of ours leaks
#endif
    ::execv(program, argv);
    // Reached only if execv failed. The error pipe is still open here because close_range only
    // marks descriptors close-on-exec; on success exec closes it, and the parent reads an empty
    // pipe.
    writeValue(errorPipe, errno);
    ::_exit(127);
}

// The first child starts a session and the program, reports its pid and
// leaves; the program is then nobody's child here, so it never lingers as
// our zombie.
[[noreturn]] void startDetached(const char* program, char* const* argv, const char* logFile,
                                int pidPipe, int errorPipe) {
    ::setsid();
    // The grandchild becomes the program; this first child is its parent only until the _exit
    // below.
    const pid_t grandchild = ::fork();
    if (grandchild == 0) execProgram(program, argv, logFile, errorPipe);
    // On a failed fork the errno goes to the error pipe and -1 to the pid pipe, so the parent sees
    // both the bad pid and its cause.
    if (grandchild < 0) writeValue(errorPipe, errno);
    writeValue(pidPipe, grandchild);
    ::_exit(0);
}

// Reaps the first child, retrying when a signal interrupts the wait. That child writes the pid
// before exiting, so the pid pipe already holds it afterwards.
void waitForChild(pid_t child) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Forks and waits for the program's exec; the pipes close on exec, so an
// empty error pipe means the program runs.
LaunchResult spawn(const fs::path& program, const std::vector<std::string>& arguments,
                   const fs::path& logFile) {
    // argv[0] is the program path, followed by the configured arguments; the pointers point into
    // words, which must stay alive until the fork.
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int pidPipe[2];
    int errorPipe[2];
    // Close-on-exec on all four ends means only a failed exec can leave data in the error pipe.
    if (::pipe2(pidPipe, O_CLOEXEC) != 0) return failure(std::strerror(errno));
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        ::close(pidPipe[0]);
        ::close(pidPipe[1]);
        return failure(std::strerror(errno));
    }
    const pid_t child = ::fork();
    if (child == 0) startDetached(argv[0], argv.data(), logFile.c_str(), pidPipe[1], errorPipe[1]);
    // Saved at once, before the closes below can change errno.
    const int forkError = errno;
    ::close(pidPipe[1]);
    ::close(errorPipe[1]);
    // Our write ends were closed above before reading; otherwise the error pipe would never reach
    // end of file and the read would block even after a successful exec.
    pid_t pid = -1;
    int execError = 0;
    if (child > 0) {
        waitForChild(child);
        if (!readValue(pidPipe[0], pid)) pid = -1;
        // Blocks until every write end is closed: the grandchild's closes on exec or at _exit, so
        // this yields nothing (execError 0) after a successful exec or the errno after a failed
        // one.
        if (!readValue(errorPipe[0], execError)) execError = 0;
    }
    ::close(pidPipe[0]);
    ::close(errorPipe[0]);
    if (child < 0) return failure(std::strerror(forkError));
    // A pid of -1 with no errno means the first child never reported, and EAGAIN supplies the
    // message. Example: execv fails with ENOENT, so the pid is positive but execError is ENOENT
    // and the launch fails with that text.
    if (execError != 0 || pid <= 0) return failure(std::strerror(execError ? execError : EAGAIN));
    // Carries only the pid; launch adds the bundle identifier and path.
    return {RunningApplication(pid, std::nullopt, std::nullopt), std::nullopt};
}

// <Caches>/zelvana/Logs/<program>.log, where the system would keep what an
// application it started writes; /dev/null without a caches folder.
fs::path logFileOf(const fs::path& program) {
    // Example: a program /A/Mail.app/Contents/MacOS/Mail logs to <Caches>/zelvana/Logs/Mail.log.
    const auto caches = SystemFolders::caches();
    if (!caches) return "/dev/null";
    const auto folder = *caches / "zelvana" / "Logs";
    // A failure to create the folder is ignored: the open in execProgram then fails and output
    // goes to /dev/null.
    std::error_code error;
    fs::create_directories(folder, error);
    return folder / (program.filename().string() + ".log");
}

// Checks the bundle and its program before anything is forked, and puts the bundle's name before
// spawn's system error, giving for example "The application “Mail.app” could not be launched: No
// such file or directory".
LaunchResult launch(const fs::path& bundleURL, const OpenConfiguration& configuration) {
    const auto bundle = Bundle::open(bundleURL);
    if (bundleURL.empty() || !bundle) {
        return failure("The application at " + quoted(bundleURL) + " could not be found.");
    }
    const auto program = bundle->executablePath();
    if (!program) {
        return failure("The application " + quoted(bundle->bundlePath().filename()) +
                       " has no program to run.");
    }
    auto result = spawn(*program, configuration.arguments, logFileOf(*program));
    if (result.error) {
        result.error->localizedDescription =
            "The application " + quoted(bundle->bundlePath().filename()) +
            " could not be launched: " + result.error->localizedDescription;
        return result;
    }
    // Rebuilt from spawn's pid plus the bundle's identifier and path; spawn always sets
    // application when it sets no error, so the dereference holds.
    result.application = RunningApplication(result.application->processIdentifier(),
                                            bundle->bundleIdentifier(), bundle->bundlePath());
    return result;
}

// FNV-1a over the name's bytes, with the multiply wrapping modulo 2^32; equal names always give
// equal hashes and so equal colours.
std::uint32_t fnv1a(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char byte : text) hash = (hash ^ byte) * 16777619u;
    return hash;
}

// An opaque colour of the given hue (degrees); saturation fixed so icons stay readable.
Pixel pixelOfHue(double hue, double value) {
    // HSV-to-RGB steps with chroma fixed at 0.65 of value. Example hue 90, value 1: chroma 0.65,
    // segment 1.5, second 0.65 × (1 − |1.5 − 1|) = 0.325, row 1 gives (0.325, 0.65, 0), and adding
    // value − chroma = 0.35 yields Pixel{172, 255, 89, 255}.
    const double chroma = 0.65 * value;
    const double segment = std::fmod(hue / 60.0, 6.0);
    const double second = chroma * (1 - std::abs(std::fmod(segment, 2.0) - 1));
    const double rgb[6][3] = {{chroma, second, 0}, {second, chroma, 0}, {0, chroma, second},
                              {0, second, chroma}, {second, 0, chroma}, {chroma, 0, second}};
    // Callers pass hues in 0 to 359, so segment stays below 6 and the row index in 0 to 5.
    const auto& row = rgb[static_cast<int>(segment)];
    const auto channel = [&](double part) {
        return static_cast<std::uint8_t>(std::lround((part + value - chroma) * 255));
    };
    return Pixel{channel(row[0]), channel(row[1]), channel(row[2]), 255};
}

void setSource(cairo_t* cr, Pixel pixel) {
    cairo_set_source_rgb(cr, pixel.red / 255.0, pixel.green / 255.0, pixel.blue / 255.0);
}

// A rounded tile in one colour with a disc in another, both from the name.
Image drawnIcon(const std::string& name) {
    constexpr double side = 32;
    constexpr double corner = 7;
    constexpr double quarter = std::numbers::pi / 2;
    // The tile's hue is hash % 360 and the disc's (hash / 360) % 360; a hash of 1000 gives a tile
    // at 280° and a disc at 2°.
    const std::uint32_t hash = fnv1a(name);
    Image icon(Size{side, side});
    drawInto(icon, PixelRect::of(icon), [&](cairo_t* cr) {
        // Four quarter arcs of radius 7, one per corner starting at the top right, trace the
        // rounded square's outline inside the 32-point tile.
        cairo_new_sub_path(cr);
        cairo_arc(cr, side - corner, corner, corner, -quarter, 0);
        cairo_arc(cr, side - corner, side - corner, corner, 0, quarter);
        cairo_arc(cr, corner, side - corner, corner, quarter, 2 * quarter);
        cairo_arc(cr, corner, corner, corner, 2 * quarter, 3 * quarter);
        cairo_close_path(cr);
        setSource(cr, pixelOfHue(hash % 360, 0.85));
        cairo_fill(cr);
        // A full circle of radius 8 in the tile's centre, drawn at full value where the tile uses
        // 0.85.
        cairo_arc(cr, side / 2, side / 2, side / 4, 0, 4 * quarter);
        setSource(cr, pixelOfHue((hash / 360) % 360, 1.0));
        cairo_fill(cr);
    });
    return icon;
}

// Drawn once per name, as the system keeps the icons it has drawn: a copy
// shares the first one's content id.
Image generatedIcon(const std::string& name) {
    // The lock also covers the drawing, so two threads asking for a new name draw it only once;
    // the map is allocated on the heap and never deleted, so it outlives other statics.
    static std::mutex mutex;
    static auto* drawn = new std::map<std::string, Image>();
    std::lock_guard lock(mutex);
    const auto found = drawn->find(name);
    if (found != drawn->end()) return found->second;
    return drawn->emplace(name, drawnIcon(name)).first->second;
}

std::string iconNameOfBundle(const fs::path& path) {
    if (const auto bundle = Bundle::open(path)) {
        // A bundle's declared icon file wins; otherwise the path's stem, such as "Mail" for
        // /Applications/Mail.app, or the whole filename when the stem is empty.
        if (auto name = bundle->infoString("CFBundleIconFile")) return *name;
    }
    const auto stem = path.stem().string();
    return stem.empty() ? path.filename().string() : stem;
}

}  // namespace

Workspace& Workspace::shared() {
    static auto* workspace = new Workspace();  // posts may still be queued at exit
    return *workspace;
}

std::vector<RunningApplication> Workspace::runningApplications() const {
    // Real processes come first, with the simulated ones appended after them.
    auto applications = RunningApplication::runningApplications();
    for (auto& simulated : RunningApplication::simulatedApplications()) {
        applications.push_back(std::move(simulated));
    }
    return applications;
}

std::optional<fs::path> Workspace::urlForApplication(const std::string& bundleIdentifier) const {
    // A running copy's bundle path wins over any installed bundle.
    for (const auto& running : RunningApplication::runningApplications(bundleIdentifier)) {
        if (running.bundleURL()) return running.bundleURL();
    }
    std::vector<fs::path> folders;
    // ~/Applications is searched before /Applications, and only when HOME is set and non-empty;
    // the first bundle found with the identifier is returned.
    if (const char* home = std::getenv("HOME"); home && *home) {
        folders.push_back(fs::path(home) / "Applications");
    }
    folders.emplace_back("/Applications");
    for (const auto& folder : folders) {
        std::error_code error;
        // An unreadable folder sets error and yields no entries instead of throwing; only the
        // folder's top level is searched, for entries ending in .app.
        for (const auto& item : fs::directory_iterator(folder, error)) {
            if (item.path().extension() != ".app") continue;
            const auto bundle = Bundle::open(item.path());
            if (bundle && bundle->bundleIdentifier() == bundleIdentifier) return item.path();
        }
    }
    return std::nullopt;
}

void Workspace::openApplication(const fs::path& bundleURL, const OpenConfiguration& configuration,
                                OpenCompletion completion) {
    // The opener is copied under the lock and called after the lock is released, so it never runs
    // with mutex_ held.
    ApplicationOpener opener;
    {
        std::lock_guard lock(mutex_);
        opener = opener_;
    }
    if (opener) {
        opener(bundleURL, configuration, std::move(completion));
    } else {
        launchApplication(bundleURL, configuration, std::move(completion));
    }
}

// Returns the previous opener so a caller can put it back; an empty opener makes openApplication
// launch for real.
ApplicationOpener Workspace::setApplicationOpener(ApplicationOpener opener) {
    std::lock_guard lock(mutex_);
    return std::exchange(opener_, std::move(opener));
}

Image Workspace::iconForFile(const fs::path& path) const {
    IconNameLookup lookup;
    {
        std::lock_guard lock(mutex_);
        lookup = iconNameLookup_;
    }
    // No lookup, or a lookup that returns nothing, falls back to the bundle's own icon name.
    std::optional<std::string> name = lookup ? lookup(path) : std::nullopt;
    return generatedIcon(name ? *name : iconNameOfBundle(path));
}

// Returns the previous lookup, as setApplicationOpener does.
IconNameLookup Workspace::setIconNameLookup(IconNameLookup lookup) {
    std::lock_guard lock(mutex_);
    return std::exchange(iconNameLookup_, std::move(lookup));
}

void Workspace::launchApplication(const fs::path& bundleURL, const OpenConfiguration& configuration,
                                  OpenCompletion completion) {
    // bundleURL and configuration are copied into the task, which runs after this call returns;
    // the completion is called from that task with exactly one of application and error set.
    globalQueue().async([bundleURL, configuration, completion = std::move(completion)] {
        const auto result = launch(bundleURL, configuration);
        if (completion) completion(result.application, result.error);
    });
}

bool Workspace::openURL(const std::string& url) {
    // Accepts any string with a non-empty part before its first colon: "mailto:a" is recorded and
    // returns true, while ":a" and "a" return false and record nothing.
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::lock_guard lock(mutex_);
    openedURLs_.push_back(url);
    return true;
}

std::vector<std::string> Workspace::openedURLs() const {
    std::lock_guard lock(mutex_);
    return openedURLs_;
}

void Workspace::clearOpenedURLsForTesting() {
    std::lock_guard lock(mutex_);
    openedURLs_.clear();
}

void Workspace::postDidWakeNotification() {
    postOnMainQueue(didWakeNotification);
}

void Workspace::postWillPowerOffNotification() {
    postOnMainQueue(willPowerOffNotification);
}

void Workspace::postOnMainQueue(const char* name) {
    // The weak pointer lets the center go away before the task runs, in which case nothing is
    // posted; name is kept as a raw pointer and must stay valid until then.
    mainQueue().async([center = std::weak_ptr(notificationCenter_), name] {
        if (auto alive = center.lock()) alive->post(name);
    });
}

}  // namespace zelvana::platform
