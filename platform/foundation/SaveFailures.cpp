/*
 * Keeps one process-wide atomic flag that record sets and any reads; nothing clears it.
 */
#include "platform/foundation/SaveFailures.hpp"

#include <atomic>

namespace zelvana::platform::SaveFailures {

namespace {

std::atomic<bool> failed{false};

}  // namespace

void record() {
    failed = true;
}

bool any() {
    return failed;
}

}  // namespace zelvana::platform::SaveFailures
