#include "platform/simulator/RunningSave.hpp"

namespace zelvana::platform {

void RunningSave::stop() {
    assertMainThread();
    running_ = false;
    if (auto pending = std::exchange(pending_, nullptr)) pending->cancel();
}

void RunningSave::changed() {
    assertMainThread();
    if (!running_ || pending_) return;
    pending_ = mainQueue().asyncAfter(0, [weak = weak_.ref()] {
        RunningSave* self = weak.get();
        if (!self) return;
        self->pending_.reset();
        if (self->running_) self->save_();
    });
}

}  // namespace zelvana::platform
