/*
 * Drives one TriggerSession per test through a sequence of calls and checks each returned outcome
 * or the state it reports afterwards. The session keeps state between calls, so order matters: a
 * release is measured only against an earlier press, a release after closing() is ignored, and
 * opening by gesture changes how flag changes and highlights are read. at() turns second counts
 * into dates, and keys() builds the triggers that the calls consult.
 */
#include <gtest/gtest.h>

#include "Zelvana/TriggerSession.hpp"

namespace zelvana::core::test {
namespace {

using platform::Modifier;
using platform::ModifierFlags;
using State = gridpanel::GridPanelState;
using enum FlagsOutcome;

// Seconds since 1970, so at(10) to at(10.31) is a hold of 0.31 s.
platform::Date at(double seconds) {
    return platform::Date::fromTimeIntervalSince1970(seconds);
}

// An empty optional means no show trigger at all, whereas ModifierFlags{} is a show key with no
// modifiers; the arrows default to Option.
TriggerKeys keys(std::optional<ModifierFlags> show, ModifierFlags arrows = Modifier::option) {
    return {[show] { return show; }, [arrows] { return arrows; }};
}

TEST(TriggerSession, ABareShowCommitsWhenHeldPastThreeTenthsAndStaysOpenWhenTapped) {
    TriggerSession session;
    const auto bare = keys(ModifierFlags{});
    session.opened();
    session.showPressed(at(5));
    // Held a whole second yet ignored: a release is timed only for a bare show key.
    EXPECT_EQ(session.showReleased(at(6), keys(Modifier::command)), ShowRelease::ignored)
        << "a combination commits when its modifiers go up";
    session.showPressed(at(10));
    EXPECT_EQ(session.showReleased(at(10.31), bare), ShowRelease::commits);
    session.showPressed(at(20));
    EXPECT_EQ(session.showReleased(at(20.29), bare), ShowRelease::keepsOpen);
    // Exactly 0.3 s, whichever way the difference of the two dates rounds.
    for (const double pressed : {20.0, 20.4}) {
        session.showPressed(at(pressed));
        // Both starts must keep the panel open, so a hold of exactly 0.3 s never commits; only one
        // strictly longer does.
        EXPECT_EQ(session.showReleased(at(pressed + 0.3), bare), ShowRelease::keepsOpen) << pressed;
    }
    EXPECT_TRUE(session.isOpenLikeMissionControl());
    EXPECT_EQ(session.showReleased(at(30), bare), ShowRelease::ignored) << "no press to measure";
    session.closing();
    EXPECT_FALSE(session.isOpenLikeMissionControl());
    session.showPressed(at(40));
    EXPECT_EQ(session.showReleased(at(41), bare), ShowRelease::ignored) << "the panel is closed";
}

TEST(TriggerSession, ReleasingTheLastHeldModifierCommitsOnceEvenWithCapsLockOn) {
    TriggerSession session;
    const auto show = keys(Modifier::command | Modifier::option);
    session.showPressed(at(1));
    EXPECT_EQ(session.flagsChanged(Modifier::command, show, LoneShift::stepsBack), none);
    // Caps Lock alone counts as nothing held, so this is the last trigger modifier going up.
    EXPECT_EQ(session.flagsChanged(Modifier::capsLock, show, LoneShift::stepsBack), commits);
    EXPECT_FALSE(session.source());
    // A second all-up after the commit returns none, so the commit happens once.
    EXPECT_EQ(session.flagsChanged({}, show, LoneShift::stepsBack), none);
    session.openedByGesture();
    EXPECT_EQ(session.flagsChanged({}, show, LoneShift::stepsBack), none);
}

TEST(TriggerSession, ShiftLetGoAloneStepsBackOnlyWhenTheTriggerLacksShift) {
    // Holds Shift beside Command, then lets Shift go alone, and returns what that release yields.
    const auto shiftUp = [](TriggerSession& session, const TriggerKeys& keys, LoneShift lone) {
        session.flagsChanged(Modifier::command | Modifier::shift, keys, lone);
        return session.flagsChanged(Modifier::command, keys, lone);
    };
    TriggerSession session;
    session.reversePressed();
    EXPECT_EQ(shiftUp(session, keys(Modifier::command), LoneShift::stepsBack), stepsBack);
    EXPECT_EQ(shiftUp(session, keys(Modifier::command), LoneShift::ignored), none);
    // Shift is part of this trigger, so its release is not a lone Shift.
    EXPECT_EQ(shiftUp(session, keys(Modifier::command | Modifier::shift), LoneShift::stepsBack),
              none);
    // From here the arrows are the source, and their modifiers hold Shift, so again there is no
    // step back.
    session.arrowPressed();
    EXPECT_EQ(shiftUp(session, keys({}, Modifier::command | Modifier::shift), LoneShift::stepsBack),
              none);
    session.flagsChanged(Modifier::shift, keys({}), LoneShift::stepsBack);
    EXPECT_EQ(session.flagsChanged({}, keys({}), LoneShift::stepsBack), commits)
        << "Shift as the last key up commits";
}

TEST(TriggerSession, AReleaseWithoutAPickHoldsThePanelAgainstLaterHighlightsUntilItCloses) {
    TriggerSession session;
    session.opened();
    session.selectionChanged();
    EXPECT_EQ(session.gridState(), State::selectable);
    EXPECT_TRUE(session.keepOpenForPick());
    session.selectionChanged();
    EXPECT_EQ(session.gridState(), State::openNoAutoSelect);
    session.openedByGesture();
    session.selectionChanged();
    EXPECT_FALSE(session.keepOpenForPick());
    EXPECT_EQ(session.gridState(), State::gesture);
    session.closed();
    EXPECT_EQ(session.gridState(), State::closed);
    EXPECT_FALSE(session.source());
}

TEST(TriggerSession, AReloadBlockedByARenameAsksForOneRetryUntilItIsDone) {
    TriggerSession session;
    // The first deferral asks for one retry; later ones do not until reloaded() rearms it.
    EXPECT_TRUE(session.reloadDeferred());
    EXPECT_FALSE(session.reloadDeferred());
    session.reloaded();
    EXPECT_TRUE(session.reloadDeferred());
}

}  // namespace
}  // namespace zelvana::core::test
