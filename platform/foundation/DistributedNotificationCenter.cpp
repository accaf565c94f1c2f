/*
 * Lets processes on one machine post named notifications to each other over Unix datagram sockets
 * kept in a shared runtime folder. A center binds a socket named after its pid, plus any instance
 * suffix, when its first observer is added, and starts a receiver thread that decodes datagrams
 * and hands them to the main queue, where the subscriber list calls each matching observer.
 * Posting opens a short-lived sender socket and sends the encoded message to every socket file in
 * the folder, deleting files whose process has ended or whose socket refuses. The State is shared
 * by callers, the receiver thread and queued main-queue blocks: its mutex guards binding and
 * stopping, and a weak reference guards the queued blocks.
 */
#include "platform/foundation/DistributedNotificationCenter.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/Weak.hpp"
#include "platform/dispatch/Queue.hpp"
#include "platform/foundation/NotificationDatagram.hpp"
#include "platform/foundation/SystemFolders.hpp"

namespace zelvana::platform {

namespace fs = std::filesystem;

namespace {

// Generous for a name and a bundle identifier, and below every datagram limit.
constexpr std::size_t kLargestMessage = 60 * 1024;
// A receiver whose queue stays full this long loses the post.
constexpr int kSendTimeoutMilliseconds = 500;

// Absent when SystemFolders has no runtime folder; posting then does nothing and binding fails.
std::optional<fs::path> notificationsFolder() {
    auto runtime = SystemFolders::runtime();
    if (!runtime) return std::nullopt;
    return *runtime / "notifications";
}

bool fillAddress(const fs::path& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // sun_path must also hold the terminating NUL, so a path as long as the array is refused
    // rather than cut short.
    if (text.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// "<pid>.sock" or "<pid>-<instance>.sock"
std::optional<pid_t> ownerOf(const fs::path& socketFile) {
    if (socketFile.extension() != ".sock") return std::nullopt;
    const std::string stem = socketFile.stem().string();
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), pid);
    if (error != std::errc() || pid <= 0) return std::nullopt;
    // The pid may be followed only by an instance part: "1234-editor.sock" gives 1234, while
    // "1234x.sock", "abc.sock" and "0.sock" give nothing.
    if (end != stem.data() + stem.size() && *end != '-') return std::nullopt;
    return pid;
}

bool processExists(pid_t pid) {
    // Signal 0 only checks for the process; EPERM means it exists under another user, so its
    // socket counts as alive. A process that has taken over the pid also keeps the file.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Removes a socket file whose process is gone; whether it did.
bool removedAsEnded(const fs::path& socketFile) {
    const auto owner = ownerOf(socketFile);
    if (!owner || processExists(*owner)) return false;
    std::error_code ignored;
    fs::remove(socketFile, ignored);
    return true;
}

// Sends to one socket file; removes it when its process or socket is gone.
void sendTo(int sender, const fs::path& socketFile, const std::string& message) {
    // Files not named like a socket are left alone, and a socket whose owner has ended is removed
    // instead of being sent to.
    if (!ownerOf(socketFile) || removedAsEnded(socketFile)) return;
    std::error_code ignored;
    sockaddr_un address;
    if (!fillAddress(socketFile, address)) return;
    const auto sent = ::sendto(sender, message.data(), message.size(), MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // ECONNREFUSED means nothing is bound at that path any more; other errors, such as the timeout
    // on a full queue, keep the file.
    if (sent < 0 && errno == ECONNREFUSED) fs::remove(socketFile, ignored);
}

// Sockets of processes that were killed, which nothing else would remove.
void removeSocketsOfEndedProcesses(const fs::path& folder) {
    std::error_code failed;
    for (fs::directory_iterator entry(folder, failed), end; !failed && entry != end;
         entry.increment(failed)) {
        removedAsEnded(entry->path());
    }
}

int openSender() {
    const int sender = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sender < 0) return -1;
    // 500 ms becomes 500000 microseconds, so a blocking sendto to a full receiver gives up after
    // half a second for that socket.
    timeval timeout{0, kSendTimeoutMilliseconds * 1000};
    ::setsockopt(sender, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return sender;
}

}  // namespace

// Everything one center needs to receive; it stays put behind a pointer because the receiver
// thread and queued blocks refer to it.
struct DistributedNotificationCenter::State {
    std::string suffix;
    ConcurrentSubscriberList<const Notification&> observers;
    std::mutex mutex;
    std::optional<fs::path> path;
    // Lets a forked child that inherited this State leave the parent's socket file in place.
    pid_t boundBy = 0;
    int socket = -1;
    int wake = -1;
    std::thread receiver;
    // Taken by the receiver thread, used on the main queue.
    WeakFactory<State> weak{this};

    ~State() { stop(); }

    // Under `mutex`.
    bool ensureBound() {
        // Once bound, later observers share the same socket and thread.
        if (socket >= 0) return true;
        const auto folder = notificationsFolder();
        if (!folder) return false;
        std::error_code ignored;
        fs::create_directories(*folder, ignored);
        removeSocketsOfEndedProcesses(*folder);
        const fs::path file = *folder / (std::to_string(::getpid()) + suffix + ".sock");
        sockaddr_un address;
        if (!fillAddress(file, address)) return false;
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        ::unlink(file.c_str());  // left by an earlier process with our pid
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return false;
        }
        // Without a wake-up descriptor the receiver could never be stopped.
        wake = ::eventfd(0, EFD_CLOEXEC);
        if (wake < 0) {
            ::close(fd);
            ::unlink(file.c_str());
            return false;
        }
        socket = fd;
        path = file;
        boundBy = ::getpid();
        // The thread captures this, so stop() must join it before the State goes away, which the
        // destructor ensures.
        receiver = std::thread([this] { receive(); });
        return true;
    }

    void receive() {
        // One byte beyond the limit: a larger datagram is truncated to kLargestMessage + 1 bytes,
        // and the size check below drops it.
        std::string buffer(kLargestMessage + 1, '\0');
        for (;;) {
            pollfd watched[2] = {{socket, POLLIN, 0}, {wake, POLLIN, 0}};
            if (::poll(watched, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // The wake descriptor wins even when a datagram is waiting too, so stop() never waits
            // for the queue to drain.
            if (watched[1].revents != 0) return;
            // Non-blocking so a readiness that vanished cannot leave the thread stuck in recv,
            // deaf to the wake descriptor.
            const auto count = ::recv(socket, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (count <= 0 || static_cast<std::size_t>(count) > kLargestMessage) continue;
            auto notification =
                NotificationDatagram::decode(buffer.substr(0, static_cast<std::size_t>(count)));
            if (!notification) continue;
            // Observers run on the main queue, and only while self.get() still yields the State.
            mainQueue().async([self = weak.ref(), note = std::move(*notification)] {
                if (State* state = self.get()) state->observers.emit(note);
            });
        }
    }

    void removeSocketFile() const {
        if (path && boundBy == ::getpid()) ::unlink(path->c_str());
    }

    // The thread is woken and joined before the descriptors are closed, so it never polls a closed
    // or reused descriptor.
    void stop() {
        if (socket < 0) return;
        const std::uint64_t one = 1;
        if (::write(wake, &one, sizeof one) < 0) std::perror("zelvana: waking the receiver");
        if (receiver.joinable()) receiver.join();
        removeSocketFile();
        ::close(socket);
        ::close(wake);
        // Setting both back to -1 makes a second stop() do nothing and lets ensureBound bind
        // again.
        socket = wake = -1;
    }
};

DistributedNotificationCenter& DistributedNotificationCenter::defaultCenter() {
    // An empty suffix gives "<pid>.sock"; the center is never deleted.
    static auto* center = new DistributedNotificationCenter(std::string(), SocketAtExit::removed);
    return *center;
}

DistributedNotificationCenter::DistributedNotificationCenter(const std::string& instanceName)
    : DistributedNotificationCenter("-" + instanceName, SocketAtExit::kept) {}

DistributedNotificationCenter::DistributedNotificationCenter(std::string suffix,
                                                             SocketAtExit socketAtExit)
    : state_(std::make_unique<State>()) {
    state_->suffix = std::move(suffix);
    if (socketAtExit == SocketAtExit::kept) return;
    // The default centre outlives every destructor, so its socket goes at
    // exit; a forked child that never bound it leaves it alone.
    static State* defaultState = state_.get();
    std::atexit([] { defaultState->removeSocketFile(); });
}

DistributedNotificationCenter::~DistributedNotificationCenter() {
    // Cleared before stopping, so notifications already queued on the main queue find no
    // observers.
    state_->observers.clear();
    std::lock_guard lock(state_->mutex);
    state_->stop();
}

namespace {

// An empty name matches every name; a wanted object matches only a posted object holding an equal
// std::string.
bool matches(const std::string& name, const std::optional<std::string>& object,
             const Notification& notification) {
    if (!name.empty() && name != notification.name) return false;
    if (!object) return true;
    const auto* posted = std::any_cast<std::string>(&notification.object);
    return posted && *posted == *object;
}

}  // namespace

Subscription DistributedNotificationCenter::addObserver(std::string name,
                                                        std::optional<std::string> object,
                                                        Observer observer) {
    {
        std::lock_guard lock(state_->mutex);
        // Binding waits for the first observer, so a center that only posts never creates a
        // socket.
        if (!state_->ensureBound()) {
            std::fprintf(stderr, "zelvana: cannot receive distributed notifications\n");
            return {};
        }
    }
    // Every datagram reaches the whole list, and each wrapped observer filters for itself.
    return state_->observers.add(
        [name = std::move(name), object = std::move(object),
         observer = std::move(observer)](const Notification& notification) {
            if (matches(name, object, notification)) {
                callNotificationObserver(observer, notification);
            }
        });
}

void DistributedNotificationCenter::postNotificationName(const std::string& name,
                                                         const std::optional<std::string>& object) {
    const std::string message = NotificationDatagram::encode(name, object);
    // Refused here so that no receiver is sent a message it would drop.
    if (message.size() > kLargestMessage) {
        std::fprintf(stderr, "zelvana: distributed notification \"%s\" is too large\n",
                     name.c_str());
        return;
    }
    const auto folder = notificationsFolder();
    if (!folder) return;
    const int sender = openSender();
    if (sender < 0) return;
    std::error_code error;
    std::vector<fs::path> sockets;
    // Listed first because sendTo may delete files during the walk; if the folder cannot be read,
    // nothing is sent.
    for (const auto& item : fs::directory_iterator(*folder, error)) sockets.push_back(item.path());
    for (const auto& socketFile : sockets) sendTo(sender, socketFile, message);
    ::close(sender);
}

// The path is written under the same mutex when the socket is bound.
std::optional<fs::path> DistributedNotificationCenter::socketPath() const {
    std::lock_guard lock(state_->mutex);
    return state_->path;
}

}  // namespace zelvana::platform
