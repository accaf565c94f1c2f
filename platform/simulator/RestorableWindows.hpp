#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/appkit/Window.hpp"
#include "platform/appkit/WindowServer.hpp"
#include "platform/simulator/RunningSave.hpp"
#include "platform/simulator/SavedFiles.hpp"
#include "platform/simulator/SavedWindow.hpp"
#include "platform/simulator/WindowStack.hpp"

namespace zelvana::platform {

// Window restoration between runs: the application's restorable windows that
// are not closed (identifier, frame, space, visibility, restoration class and
// their coder state), saved soon after one of them is made, moved, shown,
// hidden or closed while the application runs, and at termination; at the
// next launch each is handed to its restorer. The saved state stays on disk
// until it is saved anew, so a process that is killed, even during its
// launch, leaves it to the next. Main thread only.
class RestorableWindows {
public:
    // Puts a restored window back where it was saved.
    using Place = std::function<void(Window& window, const SavedWindow& saved)>;

    explicit RestorableWindows(const WindowStack& windows);

    // <Application Support>/Saved Application State/<bundle id>.savedState/windows.json
    static std::optional<std::filesystem::path> savedStateFile();
    // At launch, once: hands each saved window to its class's restorer and
    // the result to `place`; from then on, changes are saved. A saved state
    // that cannot be read is kept aside beside it (windows.corrupt-<seconds
    // since 1970>.json) and said on standard error; one that cannot be
    // reached is said so and left as it is, not written over by this run.
    void restore(const Place& place);
    // Something saved of one of our windows changed.
    void changed(const Window& window);
    // Our windows changed space.
    void spacesChanged() { running_.changed(); }
    // At termination: windows that are kept are saved now; windows that
    // close take the saved state with them. Nothing is saved after.
    void terminate(WindowsAtQuit windows);
    // As before a launch, with no save on its way.
    void reset() { running_.stop(); }

private:
    void save(SavedFiles::Unchanged unchanged) const;

    const WindowStack& windows_;
    RunningSave running_;
};

}  // namespace zelvana::platform
