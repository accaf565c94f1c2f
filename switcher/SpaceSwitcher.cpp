/*
 * Keeps the shared switcher's anchors twice: anchors_ in registration order and idAnchors_ by id,
 * with each anchor's registrar_ pointing back at the switcher that holds it under its id. A space
 * change reaches spaceDidChange 50 ms later and a new display reaches handleDisplayAdded a second
 * later, both on the main queue through weak references. Each refresh reconciles every screen's
 * active anchor, adds anchors where none shows, and reports the additions to the delegate.
 * addAnchor trims before registering, and trimming closes an anchor, whose close comes back
 * through removeAnchor.
 */
#include "switcher/SpaceSwitcher.hpp"

#include <algorithm>
#include <utility>

#include "Logging/Logging.hpp"
#include "platform/appkit/Application.hpp"
#include "platform/appkit/Workspace.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/desktop/DisplayServices.hpp"
#include "platform/dispatch/Queue.hpp"
#include "switcher/SpaceAnchorViewController.hpp"

namespace zelvana::switcher {

using logging::Logging;
using platform::Screen;

namespace {

// Never destroyed: anchors and observers must not outlive the services they
// report to at exit.
std::unique_ptr<SpaceSwitcher>& sharedInstance() {
    // This slot is what shared() fills and resetSharedForTesting empties; only the reset ever
    // destroys a switcher.
    static auto* instance = new std::unique_ptr<SpaceSwitcher>();
    return *instance;
}

// Like a class that registers itself when its code is loaded.
[[maybe_unused]] const bool kRestorationClassRegistered =
    (SpaceSwitcher::registerRestorationClass(), true);

// An anchor on a hidden space of the same screen does not count as on it.
bool isOn(const SpaceAnchor& anchor, const Screen& screen) {
    return anchor.isOnActiveSpace() && anchor.screen() == screen;
}

SpaceAnchorViewController* viewControllerOf(const SpaceAnchor& anchor) {
    // Yields null for any other content controller, and updateAnchorViews then skips that anchor.
    return dynamic_cast<SpaceAnchorViewController*>(anchor.contentViewController().get());
}

// Inactive anchors go before active ones; then the one active longest ago, an
// anchor without a date first; ties keep list order.
bool trimsBefore(const SpaceAnchor& anchor, const SpaceAnchor& pick) {
    // An inactive anchor always trims before an active one, whatever the dates.
    if (anchor.isActive() != pick.isActive()) return !anchor.isActive();
    const auto date = anchor.lastActive();
    const auto pickDate = pick.lastActive();
    // With a date missing on either side, only a dateless anchor against a dated pick goes first;
    // two dateless anchors keep the earlier one in the list as the pick.
    if (!date || !pickDate) return !date && pickDate.has_value();
    return *date < *pickDate;
}

}  // namespace

// Token is private, so only members such as shared() can build a switcher.
SpaceSwitcher::SpaceSwitcher(Token) {}

SpaceSwitcher::~SpaceSwitcher() {
    // An anchor may outlive its switcher; a later one must not seem to hold it.
    for (const auto& [id, anchor] : idAnchors_) anchor->registrar_ = nullptr;
}

SpaceSwitcher& SpaceSwitcher::shared() {
    platform::assertMainThread();
    auto& instance = sharedInstance();
    if (!instance) {
        // Registration happens once, when the instance is made; the callbacks hold weak references
        // and do nothing once it is gone.
        instance = std::make_unique<SpaceSwitcher>(Token{});
        instance->observeSpaceChanges();
        instance->observeDisplays();
    }
    return *instance;
}

void SpaceSwitcher::resetSharedForTesting() {
    platform::assertMainThread();
    // Gone only after the slot is empty, so its anchors cannot reach it.
    const auto previous = std::exchange(sharedInstance(), nullptr);
}

void SpaceSwitcher::registerRestorationClass() {
    platform::assertMainThread();
    // The registry calls restoreWindow for every saved window naming this class.
    platform::WindowRestoration::registerClass(restorationClassName, &SpaceSwitcher::restoreWindow);
}

void SpaceSwitcher::restoreWindow(const std::string& identifier, const platform::Coder& state,
                                  const platform::WindowRestoration::Completion& completion) {
    platform::assertMainThread();
    // May create the switcher, and so register its space and display observers, during
    // restoration.
    auto& switcher = shared();
    // A second anchor of one identifier would share its space's identity, and
    // closing either would drop both from the switcher.
    if (switcher.idAnchors().contains(identifier)) {
        Logging::warning("Not restoring anchor " + identifier + " twice");
        completion(nullptr, "an anchor with this identifier exists");
        return;
    }
    auto anchor = SpaceAnchor::restoreAnchor(identifier, state);
    // Registered before the completion runs, so isRegistered already holds; reported last as a
    // one-anchor list noticed now.
    switcher.registerAnchor(anchor);
    Logging::info("Restored anchor " + identifier);
    completion(anchor.get(), std::nullopt);
    switcher.reportAdded({anchor}, platform::Date::now());
}

void SpaceSwitcher::setOptions(std::shared_ptr<SpaceSwitcherOptions> options) {
    platform::assertMainThread();
    // A null options pointer is ignored, so options_ is never null for effectiveCap and
    // setVisibility.
    if (options) options_ = std::move(options);
}

SpaceSwitcher::AnchorList SpaceSwitcher::activeAnchors() const {
    AnchorList active;
    std::ranges::copy_if(anchors_, std::back_inserter(active), [](const auto& anchor) {
        // An anchor marked active but sitting on a hidden space is left out.
        return anchor->isActive() && anchor->isOnActiveSpace();
    });
    return active;
}

std::shared_ptr<SpaceAnchor> SpaceSwitcher::activeAnchor() const {
    const auto mainScreen = Screen::main();
    for (const auto& anchor : anchors_) {
        // Returns the first match in list order; null when the main screen's shown space has no
        // active anchor.
        if (anchor->isActive() && anchor->isOnActiveSpace() && anchor->screen() == mainScreen) {
            return anchor;
        }
    }
    return nullptr;
}

void SpaceSwitcher::setDelegate(platform::WeakRef<SpaceSwitcherDelegate> delegate) {
    platform::assertMainThread();
    delegate_ = std::move(delegate);
    // The refresh reports to the new delegate at once, or to nobody when it was cleared.
    refreshAnchors();
}

// --- Reconciliation ---

SpaceSwitcher::AnchorList SpaceSwitcher::anchorsOn(const Screen& screen) const {
    AnchorList on;
    std::ranges::copy_if(anchors_, std::back_inserter(on),
                         [&](const auto& anchor) { return isOn(*anchor, screen); });
    return on;
}

std::shared_ptr<SpaceAnchor> SpaceSwitcher::reconcileActiveAnchor(const Screen& screen) {
    platform::assertMainThread();
    const AnchorList onScreen = anchorsOn(screen);
    AnchorList active;
    std::ranges::copy_if(onScreen, std::back_inserter(active),
                         [](const auto& anchor) { return anchor->isActive(); });
    // With none active, the first anchor on the shown space, in list order, is made active; for X
    // and Y both inactive, X becomes active and is returned.
    if (active.empty()) {
        if (onScreen.empty()) return nullptr;
        onScreen.front()->setIsActive(true);
        return onScreen.front();
    }
    // With several active, the first keeps the flag: for active X, Y and Z, Y and Z become
    // inactive and X is returned.
    for (auto extra = std::next(active.begin()); extra != active.end(); ++extra) {
        (*extra)->setIsActive(false);
    }
    return active.front();
}

void SpaceSwitcher::refreshAnchors() {
    refreshAnchors(platform::Date::now());
}

void SpaceSwitcher::refreshAnchors(platform::Date noticed) {
    platform::assertMainThread();
    AnchorList added;
    for (const auto& screen : Screen::screens()) {
        // Null means the screen's shown space has no anchor at all, so it gets a new one.
        if (reconcileActiveAnchor(screen)) continue;
        added.push_back(addAnchor(screen));
    }
    // An anchor trimmed on the way was reported removed: never add it after.
    std::erase_if(added, [this](const auto& anchor) { return !isRegistered(*anchor); });
    // Reported even when nothing was added, as the delegate expects after every refresh.
    reportAdded(added, noticed);
}

void SpaceSwitcher::reportAdded(const AnchorList& added, platform::Date noticed) {
    // A delegate already gone hears nothing.
    if (auto* delegate = delegate_.get()) delegate->anchorsAdded(added, noticed);
}

// --- Anchors coming and going ---

std::shared_ptr<SpaceAnchor> SpaceSwitcher::addAnchor(const Screen& screen) {
    platform::assertMainThread();
    auto anchor = SpaceAnchor::makeAnchor(screen);
    observeScreen(anchor);
    anchor->setIsVisible(true);
    // The size is taken before the new anchor is registered, so the list may reach cap plus one:
    // with cap 50 and 50 anchors nothing is trimmed and the list grows to 51; with 51, one is
    // trimmed first. Trimming before registering keeps the new anchor from being picked.
    if (static_cast<std::int64_t>(anchors_.size()) > effectiveCap()) trimAnchors();
    registerAnchor(anchor);
    platform::Application::shared().activate(true);
    Logging::info("Added anchor " + anchor->id() + " on display " +
                  std::to_string(screen.screenNumber()));
    return anchor;
}

void SpaceSwitcher::observeScreen(const std::shared_ptr<SpaceAnchor>& anchor) {
    std::weak_ptr<SpaceAnchor> weakAnchor = anchor;
    // Keyed by id, so a later observation under the same id replaces the earlier one.
    observers_[anchor->id()] =
        anchor->observeScreen([weak = weak_.ref(), weakAnchor](auto&, auto&) {
            SpaceSwitcher* self = weak.get();
            auto observed = weakAnchor.lock();
            if (self && observed) self->handleAnchorScreenChange(observed);
        });
}

void SpaceSwitcher::registerAnchor(const std::shared_ptr<SpaceAnchor>& anchor) {
    // The list takes every registration, while the map keeps only the latest anchor per id; the
    // one it replaces loses its registrar so isRegistered turns false for it.
    anchors_.push_back(anchor);
    auto& held = idAnchors_[anchor->id()];
    if (held) held->registrar_ = nullptr;
    held = anchor;
    anchor->registrar_ = this;
}

// The active anchor of a shown space is never a candidate: it is the only
// identity that display's space has.
std::shared_ptr<SpaceAnchor> SpaceSwitcher::trimCandidate() const {
    std::shared_ptr<SpaceAnchor> pick;
    for (const auto& anchor : anchors_) {
        // When every anchor is active on a shown space, no candidate exists and null is returned.
        if (anchor->isActive() && anchor->isOnActiveSpace()) continue;
        if (!pick || trimsBefore(*anchor, *pick)) pick = anchor;
    }
    return pick;
}

std::int64_t SpaceSwitcher::effectiveCap() const {
    // Below one anchor per display, a display would lose its shown space.
    const auto displays = static_cast<std::int64_t>(Screen::screens().size());
    // With a cap of 2 and three displays the cap becomes 3.
    return std::max(options_->anchorCountCap, displays);
}

void SpaceSwitcher::trimAnchors() {
    platform::assertMainThread();
    auto pick = trimCandidate();
    // Nothing to trim leaves the list above the cap.
    if (!pick) return;
    Logging::info("Trimming anchor " + pick->id());
    // Closing calls back into removeAnchor, so the anchor is already forgotten when the delegate
    // hears of it.
    pick->close();
    // The hub must not keep a space whose anchor is gone.
    if (auto* delegate = delegate_.get()) delegate->anchorRemoved(pick);
}

void SpaceSwitcher::removeAnchor(const SpaceAnchor& anchor) {
    platform::assertMainThread();
    const std::string id = anchor.id();
    // Every list entry with that id goes, including duplicates; the map's holder under the id,
    // which may be a different anchor, loses its registrar.
    std::erase_if(anchors_, [&](const auto& entry) { return entry->identifier() == id; });
    if (const auto found = idAnchors_.find(id); found != idAnchors_.end()) {
        found->second->registrar_ = nullptr;
        idAnchors_.erase(found);
    }
    // A closed anchor reports no more screen changes.
    observers_.erase(id);
}

void SpaceSwitcher::closeAllAnchors() {
    platform::assertMainThread();
    // A copy, since each close removes its anchor from anchors_ during the loop.
    const AnchorList all = anchors_;
    for (const auto& anchor : all) anchor->close();
}

// --- Views ---

void SpaceSwitcher::setVisibility(SpaceAnchorVisibility visibility) {
    platform::assertMainThread();
    options_->visibility = visibility;
    // Unlike refreshAnchorViews, this updates views even when the new visibility is hidden.
    updateAnchorViews();
}

void SpaceSwitcher::refreshAnchorViews() {
    platform::assertMainThread();
    if (options_->visibility == SpaceAnchorVisibility::hidden) return;
    updateAnchorViews();
}

// Every anchor's place in its display's stack is counted in the same pass.
void SpaceSwitcher::updateAnchorViews() {
    const AnchorList all = anchors_;
    std::vector<std::pair<std::optional<Screen>, std::size_t>> shownOn;
    for (const auto& anchor : all) {
        std::size_t position = 0;
        if (anchor->isOnActiveSpace()) {
            const auto screen = anchor->screen();
            auto counted =
                std::ranges::find(shownOn, screen, &decltype(shownOn)::value_type::first);
            if (counted == shownOn.end()) counted = shownOn.insert(shownOn.end(), {screen, 0});
            // For A and B on display 1's shown space, C on display 2's and D on a hidden space,
            // positions are 0, 1, 0 and 0; an anchor off a shown space always gets 0.
            position = counted->second++;
        }
        if (auto* controller = viewControllerOf(*anchor)) controller->updateAppearance(position);
    }
}

// --- System changes ---

void SpaceSwitcher::handleAnchorScreenChange(const std::shared_ptr<SpaceAnchor>& anchor) {
    platform::assertMainThread();
    if (anchor->isOnActiveSpace()) {
        const auto screen = anchor->screen();
        // Compared by id, so the anchor never counts as sharing with itself.
        const bool shared = std::ranges::any_of(anchors_, [&](const auto& other) {
            return other->id() != anchor->id() && other->isOnActiveSpace() &&
                   other->screen() == screen;
        });
        // An anchor on a hidden space keeps its flag unchanged, yet the delegate still hears of
        // the move.
        anchor->setIsActive(!shared);
    }
    if (auto* delegate = delegate_.get()) delegate->anchorChangedScreen(anchor);
}

void SpaceSwitcher::observeSpaceChanges() {
    platform::assertMainThread();
    auto& center = platform::Workspace::shared().notificationCenter();
    spaceObserver_ =
        center.addObserver(platform::Workspace::activeSpaceDidChangeNotification,
                           [weak = weak_.ref()](const platform::Notification&) {
                               // Taken when the notification comes, not after the delay, so
                               // reports carry the time of the change itself.
                               const auto noticed = platform::Date::now();
                               platform::mainQueue().asyncAfter(spaceChangeDelay, [weak, noticed] {
                                   if (auto* self = weak.get()) self->spaceDidChange(noticed);
                               });
                           });
}

void SpaceSwitcher::spaceDidChange(platform::Date noticed) {
    platform::assertMainThread();
    refreshAnchors(noticed);
}

void SpaceSwitcher::observeDisplays() {
    displayObserver_ = platform::registerDisplayReconfigurationCallback(
        [weak = weak_.ref()](platform::DisplayID display, platform::DisplayChangeFlags flags) {
            // Static, so the callback needs only the weak reference; it does no work beyond
            // scheduling.
            displayReconfigured(weak, display, flags);
        });
}

void SpaceSwitcher::displayReconfigured(const platform::WeakRef<SpaceSwitcher>& weak,
                                        std::uint32_t display, platform::DisplayChangeFlags flags) {
    if (flags.contains(platform::DisplayChange::added)) {
        const auto noticed = platform::Date::now();
        // The time noticed is taken now, a second before the display is handled.
        platform::mainQueue().asyncAfter(displayChangeDelay, [weak, display, noticed] {
            if (auto* self = weak.get()) self->handleDisplayAdded(display, noticed);
        });
    }
    if (flags.contains(platform::DisplayChange::removed)) {
        // Its anchors stay registered; their screen observations tell the hub.
        platform::mainQueue().asyncAfter(displayChangeDelay, [display] {
            Logging::info("Display " + std::to_string(display) + " removed");
        });
    }
}

void SpaceSwitcher::handleDisplayAdded(std::uint32_t displayNumber, platform::Date noticed) {
    platform::assertMainThread();
    const auto screens = Screen::screens();
    const auto screen = std::ranges::find_if(screens, [&](const Screen& candidate) {
        return candidate.screenNumber() == displayNumber;
    });
    // A display no longer listed by the time this runs is ignored and nothing is reported.
    if (screen == screens.end()) return;
    AnchorList added;
    if (const auto onScreen = anchorsOn(*screen); !onScreen.empty()) {
        // The first anchor on the shown space, in list order, is set active; other anchors there
        // are left as they are.
        onScreen.front()->setIsActive(true);
    } else {
        added.push_back(addAnchor(*screen));
    }
    // Reported even when the display already had an anchor and the list is empty.
    reportAdded(added, noticed);
}

}  // namespace zelvana::switcher
