/*
 * Keeps the application's single current appearance, built only from the six known names and
 * starting as light Aqua, and sorts names into dark and light families through two fixed tables.
 * setCurrent stores the appearance and also an atomic dark flag, so isCurrentDark can be read on
 * any thread while the other entry points assert the main thread.
 */
#include "platform/appkit/Appearance.hpp"
#include "platform/core/MainThread.hpp"

#include <algorithm>
#include <array>
#include <atomic>

namespace zelvana::platform {
namespace {

constexpr std::array kDarkNames{Appearance::darkAqua, Appearance::vibrantDark,
                                Appearance::highContrastDarkAqua};
constexpr std::array kLightNames{Appearance::aqua, Appearance::vibrantLight,
                                 Appearance::highContrastAqua};

bool isIn(const auto& names, const std::string& name) {
    return std::ranges::find(names, name) != names.end();
}

Appearance& currentAppearance() {
    static Appearance appearance = *Appearance::named(Appearance::aqua);
    return appearance;
}

std::atomic<bool> gCurrentIsDark{false};

}  // namespace

std::optional<Appearance> Appearance::named(const std::string& name) {
    platform::assertMainThread();
    if (!isIn(kDarkNames, name) && !isIn(kLightNames, name)) return std::nullopt;
    return Appearance(name);
}

Appearance Appearance::current() {
    platform::assertMainThread();
    return currentAppearance();
}

void Appearance::setCurrent(const Appearance& appearance) {
    platform::assertMainThread();
    currentAppearance() = appearance;
    gCurrentIsDark = appearance.isDark();
}

bool Appearance::isCurrentDark() {
    return gCurrentIsDark;
}

bool Appearance::isDark() const {
    return isIn(kDarkNames, name_);
}

// An exact name wins even when a same-family name comes earlier in the list. Otherwise the first
// name in this appearance's family table is taken, so names in neither table never match.
std::optional<std::string> Appearance::bestMatch(const std::vector<std::string>& names) const {
    if (std::ranges::find(names, name_) != names.end()) return name_;
    for (const auto& name : names) {
        if (isDark() ? isIn(kDarkNames, name) : isIn(kLightNames, name)) return name;
    }
    return std::nullopt;
}

}  // namespace zelvana::platform
