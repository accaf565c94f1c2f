/*
 * Acts as the application's delegate. At launch it records whether this is a first launch or a
 * relaunch, creates the manager, updater and status item, and keeps observers on settings, wake
 * and power-off. A relaunch goes through a helper: relaunchApp opens it with a delay, waits for
 * its pong over the distributed center, and only then terminates. terminateApp picks the sender
 * that decides whether windows are kept. Menu actions arrive as selector strings through
 * performAction, and tearDown undoes launch, dropping the observers before the objects their
 * callbacks reach.
 */
#include "Zelvana/AppDelegate.hpp"

#include <algorithm>
#include <limits>
#include <source_location>

#include "GridPanel/GridPanelWindowController.hpp"
#include "Logging/Logging.hpp"
#include "Zelvana/GlobalDefaults.hpp"
#include "Zelvana/LaunchOnLogin.hpp"
#include "Zelvana/StatusItem.hpp"
#include "Zelvana/ViewController.hpp"
#include "Zelvana/ZelvanaManager.hpp"
#include "platform/appkit/Bundle.hpp"
#include "platform/appkit/ProcessInfo.hpp"
#include "platform/appkit/Storyboard.hpp"
#include "platform/appkit/Workspace.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/dispatch/Queue.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/foundation/WholeNumber.hpp"
#include "settings/Defaults.hpp"

namespace zelvana::core {

namespace {

using logging::Level;
using logging::Logging;

// The relaunch's lines carry the login part's file name.
void logRelaunch(const std::string& message, const char* function,
                 std::source_location here = std::source_location::current()) {
    // The default argument is evaluated at each call, so the line logged is the caller's, paired
    // with the function name the caller passes.
    Logging::custom(Level::info, message, "LaunchOnLogin", function, static_cast<int>(here.line()));
}

// Toward zero. NaN and negative delays mean at once; a delay past what the
// helper can add its retries to is capped there rather than overflowing.
std::int64_t wholeSeconds(double delay) {
    constexpr auto longest = std::numeric_limits<std::int64_t>::max() - 2;
    // Written as a negated comparison so that NaN, for which every comparison is false, lands here
    // too: -1 and NaN give 0, while 2.9 gives 2.
    if (!(delay > 0)) return 0;
    // The cast rounds longest up to 2^63, so any delay from there up returns longest, and every
    // delay below it fits the 64-bit conversion that follows.
    if (delay >= static_cast<double>(longest)) return longest;
    return static_cast<std::int64_t>(delay);
}

}  // namespace

// Uses the default distributed center; the second constructor takes any other center, and that
// center is where pong notifications are observed.
AppDelegate::AppDelegate()
    : AppDelegate(platform::DistributedNotificationCenter::defaultCenter()) {}

AppDelegate::AppDelegate(platform::DistributedNotificationCenter& notifications)
    : notifications_(notifications) {}

AppDelegate::~AppDelegate() = default;

// A launch counts as a first one when no version was stored or the stored text is not accepted by
// wholeNumber. No stored value gives true; a text wholeNumber accepts gives false.
bool AppDelegate::countsAsFirstLaunch(const std::optional<std::string>& lastVersion) {
    return !lastVersion || !platform::wholeNumber(*lastVersion);
}

// Order matters here. The first-launch check reads the stored version before recordVersion
// overwrites it. The manager and updater exist before the status item is set up, so a settings
// window opened from it gets both through settingsServices.
void AppDelegate::applicationDidFinishLaunching() {
    platform::assertMainThread();
    detectFirstLaunch();
    recordVersion();
    Logging::tzDefaults(Logging::FileLogging::off, std::nullopt);
    noteRelaunchArgument();
    createManager();
    terminateRunningHelper();
    createUpdater();
    setUpStatusItem();
    observeSettings();
    updateWakeObserver();
    observePowerOff();
}

// Writes out any saves still queued before the process ends; when there is no manager there is
// nothing to flush.
void AppDelegate::applicationWillTerminate() {
    platform::assertMainThread();
    if (manager_) manager_->saveQueue().flush();
}

// Closes the visible interface first. It then drops every observer, including the wake observer,
// whose callbacks capture this, before releasing the objects they reach. statusMenuActions_ points
// into manager_, so it is cleared before manager_ goes. The application's delegate is cleared only
// while it is still this one.
void AppDelegate::tearDown() {
    platform::assertMainThread();
    auto& application = platform::Application::shared();
    application.closeOpenInterface();
    if (manager_) manager_->gridPanel().close();
    if (prefsWindowController_) prefsWindowController_->close();
    StatusItem::releaseShared();
    observers_.clear();
    wakeObserver_.cancel();
    pongObservers_.clear();
    prefsWindowController_.reset();
    updaterController_.reset();
    statusMenuActions_ = nullptr;
    manager_.reset();
    if (application.delegate() == this) application.setDelegate(nullptr);
}

void AppDelegate::detectFirstLaunch() {
    // Only ever sets the flag; nothing here clears it back to false.
    if (countsAsFirstLaunch(settings::Defaults::lastVersion().value())) isFirstLaunch = true;
}

void AppDelegate::recordVersion() {
    // Absent when the bundle has no version text, so the next launch counts
    // as a first one again.
    settings::Defaults::lastVersion().setValue(
        platform::Bundle::main().infoString("CFBundleVersion"));
}

void AppDelegate::noteRelaunchArgument() {
    // A launch by the helper carries relaunchArgument among the process arguments.
    if (platform::ProcessInfo::shared().hasArgument(relaunchArgument)) wasRelaunched = true;
}

void AppDelegate::createManager() {
    manager_ = std::make_unique<ZelvanaManager>();
    // statusMenuActions_ borrows the manager and stays valid only while manager_ holds it.
    statusMenuActions_ = manager_.get();
}

void AppDelegate::terminateRunningHelper() {
    LaunchOnLogin::terminateRunningHelper();
}

void AppDelegate::createUpdater() {
    updaterController_ = std::make_unique<platform::StandardUpdaterController>(this, nullptr);
    // Automatic checks follow the value stored in the standard defaults under the updater's own
    // key.
    updaterController_->updater().setAutomaticallyChecksForUpdates(
        platform::UserDefaults::standard().boolForKey(platform::Updater::automaticChecksKey));
}

void AppDelegate::setUpStatusItem() {
    // The callbacks hold a weak reference, so once the delegate is gone, opening settings from the
    // status item does nothing instead of reaching a destroyed object.
    const auto weak = weak_.ref();
    auto openSettings = [weak] {
        if (AppDelegate* self = weak.get()) self->openPreferences(nullptr);
    };
    auto& statusItem = StatusItem::shared();
    statusItem.connect({weak, LoginRegistration::withSystem, std::move(openSettings)});
    statusItem.setupStatusItem();
}

void AppDelegate::observeSettings() {
    // A change to either setting re-runs updateWakeObserver, which adds or removes the wake
    // observer to match. The captured this goes away with observers_ in tearDown.
    const auto reevaluate = [this](const platform::Notification&) { updateWakeObserver(); };
    observers_.push_back(GlobalDefaults::gesture().observe(reevaluate));
    observers_.push_back(GlobalDefaults::autoRestartOnWake().observe(reevaluate));
}

void AppDelegate::observePowerOff() {
    auto& center = platform::Workspace::shared().notificationCenter();
    // Power-off goes through terminateApp, so it makes the same decision about keeping windows as
    // a normal quit.
    observers_.push_back(
        center.addObserver(platform::Workspace::willPowerOffNotification,
                           [this](const platform::Notification&) { terminateApp(); }));
}

void AppDelegate::updateWakeObserver() {
    // Removed first, so toggling the settings never leaves two observers.
    wakeObserver_.cancel();
    // The wake observer exists only when gesture is 1 or more and automatic restart is enabled by
    // the user. A gesture of 0, or restart turned off, leaves none.
    if (GlobalDefaults::gesture().value() < 1 ||
        !GlobalDefaults::autoRestartOnWake().isUserEnabled()) {
        return;
    }
    auto& center = platform::Workspace::shared().notificationCenter();
    wakeObserver_ =
        center.addObserver(platform::Workspace::didWakeNotification,
                           [this](const platform::Notification& note) { receiveWakeNote(note); });
}

void AppDelegate::receiveWakeNote(const platform::Notification& /*notification*/) {
    platform::assertMainThread();
    // The stored delay goes through relaunchApp, which truncates it to whole seconds.
    relaunchApp(static_cast<double>(GlobalDefaults::restartOnWakeDelay().value()));
}

void AppDelegate::relaunchApp(double delaySeconds) {
    // Before the new helper starts, so only an older one sees it.
    LaunchOnLogin::killLauncher();
    platform::OpenConfiguration configuration;
    configuration.arguments.push_back("relaunch");
    requestedDelay_ = wholeSeconds(delaySeconds);
    // The helper gets two arguments, "relaunch" and the delay in whole seconds: a delay of 2.7 is
    // sent as "2".
    configuration.arguments.push_back(std::to_string(requestedDelay_));
    // Only notifications whose object is this bundle's identifier are observed, and each one runs
    // receivePong.
    pongObservers_.push_back(notifications_.addObserver(
        LaunchOnLogin::pongNotification, platform::Bundle::main().bundleIdentifier(),
        [this](const platform::Notification&) { receivePong(); }));
    logRelaunch("Launching helper", "relaunchApp(afterDelay:)");
    // Set before the helper is opened, so a pong that arrives before the completion runs is
    // already accepted. A failed open clears it, so a later pong does not terminate the app.
    awaitingPong = true;
    // The completion may run on another thread and after we are gone.
    platform::Workspace::shared().openApplication(
        LaunchOnLogin::helperURL(), configuration, [](const auto&, const auto& error) {
            if (error) {
                logRelaunch("Unable to open helper: " + error->localizedDescription,
                            "relaunchApp(afterDelay:)");
                awaitingPong = false;
            } else {
                logRelaunch("Succesfully launched helper.", "relaunchApp(afterDelay:)");
            }
        });
}

void AppDelegate::receivePong() {
    platform::assertMainThread();
    // Pongs are ignored unless a relaunch is pending; otherwise the requested delay is kept in
    // relaunchingIn_ before terminating.
    if (!awaitingPong) return;
    logRelaunch("Received response from helper, terminating", "receivePong()");
    relaunchingIn_ = requestedDelay_;
    terminateApp();
}

bool AppDelegate::applicationShouldHandleReopen(bool /*hasVisibleWindows*/) {
    platform::assertMainThread();
    // Reopening the running app shows either the status menu or the settings window, chosen by
    // relaunchOpensMenu, and always reports the reopen as handled.
    if (GlobalDefaults::relaunchOpensMenu().value()) {
        openStatusMenu();
    } else {
        openPreferences(nullptr);
    }
    return true;
}

void AppDelegate::openStatusMenu() {
    StatusItem::shared().openStatusMenu();
}

void AppDelegate::openPreferences(const platform::ActionSender* /*sender*/) {
    platform::assertMainThread();
    // The controller is loaded on first use, and the app is activated even if loading failed. The
    // window is shown only when a controller exists, so a failed load is tried again at the next
    // call.
    if (!prefsWindowController_) loadPreferencesWindowController();
    platform::Application::shared().activate(true);
    if (!prefsWindowController_) return;
    prefsWindowController_->showWindow(nullptr);
}

void AppDelegate::loadPreferencesWindowController() {
    // Registered before the storyboard loads, so the view controllers it creates receive these
    // services.
    ViewController::registerStoryboardClass(settingsServices());
    std::string error;
    const auto storyboard =
        platform::Storyboard::load(preferencesStoryboard, platform::Bundle::main(), &error);
    if (!storyboard) {
        Logging::error("The settings window is unavailable: " + error);
        return;
    }
    prefsWindowController_ = std::dynamic_pointer_cast<platform::WindowController>(
        storyboard->instantiateController(preferencesControllerIdentifier, &error));
    // On either failure prefsWindowController_ stays empty and only the error is logged.
    if (!prefsWindowController_) {
        Logging::error("The settings window is unavailable: no window controller " +
                       std::string(preferencesControllerIdentifier) + " " + error);
        return;
    }
}

ViewController::Services AppDelegate::settingsServices() const {
    // These are non-owning pointers, empty when the updater or manager has not been created or has
    // already been released.
    return {LoginRegistration::withSystem, updaterController_.get(), manager_.get()};
}

void AppDelegate::showAbout(const platform::ActionSender* /*sender*/) {
    platform::assertMainThread();
    auto& application = platform::Application::shared();
    application.activate(true);
    application.orderFrontStandardAboutPanelWithOptions({});
}

void AppDelegate::showZelvana(const platform::ActionSender* /*sender*/) {
    platform::assertMainThread();
    // statusMenuActions_ is empty before createManager and after tearDown; the request is then
    // logged and dropped.
    if (!statusMenuActions_) return Logging::error("There is no hub yet to show the grid panel");
    statusMenuActions_->showKeyDown();
}

void AppDelegate::clearAllSpaces() {
    platform::assertMainThread();
    if (!statusMenuActions_) return Logging::error("There is no hub yet to clear the spaces");
    statusMenuActions_->clear();
}

bool AppDelegate::performAction(const std::string& action, const platform::ActionSender* sender) {
    platform::assertMainThread();
    // Dispatches by selector name, and the names ending in a colon pass the sender on. An unknown
    // name returns false, telling the caller it was not handled.
    if (action == "openPreferences:") {
        openPreferences(sender);
    } else if (action == "showAbout:") {
        showAbout(sender);
    } else if (action == "showZelvana:") {
        showZelvana(sender);
    } else if (action == "terminateWithSender:") {
        terminateWithSender(sender);
    } else if (action == "terminateApp") {
        terminateApp();
    } else if (action == "clearAllSpaces") {
        clearAllSpaces();
    } else {
        return false;
    }
    return true;
}

void AppDelegate::terminateWithSender(const platform::ActionSender* /*sender*/) {
    platform::assertMainThread();
    terminateApp();
}

void AppDelegate::terminateApp() {
    // Off the main thread, it runs itself synchronously on the main queue, so the caller blocks
    // until termination has been requested there.
    if (!platform::isMainThread()) {
        platform::mainQueue().sync([this] { terminateApp(); });
        return;
    }
    // Read as the system reads it when it decides which windows to keep: the
    // text "1" that `defaults write -g` stores is true too.
    const auto keepsWindows = GlobalDefaults::globalDomainValue(quitAlwaysKeepsWindowsKey);
    if (keepsWindows && platform::UserDefaults::boolFromValue(*keepsWindows)) {
        // When the global setting keeps windows, this delegate itself is the sender.
        return sendTerminate(*this);
    }
    // Otherwise the sender is a menu item carrying alternateQuitItemIdentifier, so terminate can
    // tell this quit apart from the one above.
    platform::MenuItem alternateQuit;
    alternateQuit.setIdentifier(alternateQuitItemIdentifier);
    sendTerminate(alternateQuit);
}

void AppDelegate::sendTerminate(const platform::ActionSender& sender) {
    platform::Application::shared().terminate(&sender);
}

bool AppDelegate::updaterShouldRelaunchApplication() {
    platform::assertMainThread();
    // The updater's relaunch is routed through the helper with no delay, and the false result
    // leaves relaunching to that helper.
    relaunchApp(0);
    return false;
}

}  // namespace zelvana::core
