/*
 * Answers display-service queries from the shared simulated Desktop, on the main thread only.
 * Vendor, model and serial numbers come from the attached Display of that number, and
 * reconfiguration callbacks join the desktop's list. A registry search returns one property
 * dictionary per attached display, unless the desktop file made the registry fail.
 */
#include "platform/desktop/DisplayServices.hpp"

#include "platform/core/MainThread.hpp"
#include "platform/simulator/Desktop.hpp"

namespace zelvana::platform {

namespace {

// Reads one numeric member through a member pointer, giving 0 for a number with no attached
// display.
template <class Number>
std::uint32_t numberOf(DisplayID display, Number Display::*member) {
    platform::assertMainThread();
    const auto found = Desktop::shared().display(display);
    return found ? (*found).*member : 0;
}

}  // namespace

Subscription registerDisplayReconfigurationCallback(DisplayReconfigurationCallback callback) {
    platform::assertMainThread();
    return Desktop::shared().reconfiguration_->add(std::move(callback));
}

std::uint32_t displayVendorNumber(DisplayID display) {
    return numberOf(display, &Display::vendor);
}

std::uint32_t displayModelNumber(DisplayID display) {
    return numberOf(display, &Display::model);
}

std::uint32_t displaySerialNumber(DisplayID display) {
    return numberOf(display, &Display::serial);
}

DisplayServicesSearch searchDisplayServices(DisplayInfoOptions /*options*/) {
    platform::assertMainThread();
    const Desktop& desktop = Desktop::shared();
    // A failing registry answers kIOReturnError with no entries; success answers 0.
    if (desktop.displayRegistry() == DisplayRegistry::failing) return {kIOReturnError, {}};
    std::vector<PropertyDictionary> infos;
    for (const auto& display : desktop.displays()) {
        infos.push_back(PropertyDictionary{
            {"DisplayVendorID", std::int64_t{display.vendor}},
            {"DisplayProductID", std::int64_t{display.model}},
            {"DisplaySerialNumber", std::int64_t{display.serial}},
            {"DisplayProductName", PropertyDictionary{{"en_US", display.name}}},
        });
    }
    return {0, std::move(infos)};
}

}  // namespace zelvana::platform
