#include "platform/simulator/RunningSave.hpp"

namespace zelvana::platform {

void RunningSave::stop() {
    assertMainThread();
    running_ = false;
    pending_ = false;
}

void RunningSave::changed() {
    assertMainThread();
    if (!running_ || pending_) return;
    pending_ = true;
    // Queued as work ready now, not as a timer: a save that another thread
    // hands to the main queue after this change (the grid's) comes after it.
    mainQueue().async([weak = weak_.ref()] {
        RunningSave* self = weak.get();
        if (!self || !std::exchange(self->pending_, false)) return;
        if (self->running_) self->save_();
    });
}

}  // namespace zelvana::platform
