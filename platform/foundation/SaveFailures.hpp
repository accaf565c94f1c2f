#pragma once

namespace zelvana::platform::SaveFailures {

// Whether something kept for the person (the preferences, the saved desktop
// and windows) could not be written during this run, so that the run can end
// saying so. Each failure is also said where it happens. Thread-safe.
void record();
bool any();

}  // namespace zelvana::platform::SaveFailures
