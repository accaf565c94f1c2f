#pragma once

#include <functional>
#include <string>

namespace zelvana::platform::SaveQueue {

// The one writer of everything kept for the next launch (the preferences,
// the saved windows, the desktop): writes run one after another on a thread
// of their own, in the order they were queued, so files written in one order
// on the main thread reach the disk in that order, and nothing is written or
// synced on the caller's thread. Drained when the process exits.
//
// The files move together: after a write fails, the writes of other files
// that follow it wait, the newest of each file kept, until a write of the
// failing file succeeds. So a fault in one folder leaves on disk the last
// files that were saved whole together. Thread-safe.
using Write = std::function<bool()>;

// Queues `write`, which answers whether the file now holds what it was
// given. When the newest queued write is of the same `file` and has not
// begun, this one takes its place: a burst makes one write, and no write of
// another file is ever overtaken.
void write(const std::string& file, Write write);
// Waits until every write queued so far has run. Not from a write.
void drain();
// Drains, then forgets a failure and drops the writes it held.
void resetForTesting();

}  // namespace zelvana::platform::SaveQueue
