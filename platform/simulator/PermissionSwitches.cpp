/*
 * Turns the simulated privacy switches. Each setter updates Permissions, disables event taps once
 * a permission is withdrawn, and then calls the one registered change handler.
 */
#include "platform/simulator/PermissionSwitches.hpp"

#include <mutex>

#include "platform/input/EventTap.hpp"

namespace zelvana::platform {

namespace {

std::mutex handlerMutex;

std::function<void()>& changeHandler() {
    // Allocated once and never freed, so it stays usable during static destruction.
    static auto* handler = new std::function<void()>();
    return *handler;
}

void switched() {
    std::function<void()> handler;
    {
        std::lock_guard lock(handlerMutex);
        // Copied under the lock and called outside it, so a handler that sets a new handler or
        // turns a switch does not deadlock on the non-recursive mutex.
        handler = changeHandler();
    }
    if (handler) handler();
}

}  // namespace

void PermissionSwitches::setAccessibilityTrusted(bool trusted) {
    Permissions::setAccessibilityTrusted(trusted);
    if (!trusted) EventTap::disableTapsNoLongerAllowed();
    switched();
}

void PermissionSwitches::setInputMonitoringAccess(Access access) {
    Permissions::setInputMonitoringAccess(access);
    if (access != Access::granted) EventTap::disableTapsNoLongerAllowed();
    switched();
}

void PermissionSwitches::setChangeHandler(std::function<void()> handler) {
    std::lock_guard lock(handlerMutex);
    changeHandler() = std::move(handler);
}

// Sets both without touching event taps or calling the handler.
void PermissionSwitches::resetForTesting() {
    Permissions::setAccessibilityTrusted(true);
    Permissions::setInputMonitoringAccess(Access::granted);
}

}  // namespace zelvana::platform
