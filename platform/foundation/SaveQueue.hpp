#pragma once

#include <functional>
#include <string>

namespace zelvana::platform::SaveQueue {

// The one writer of everything kept for the next launch (the preferences,
// the saved windows, the desktop): writes run one after another on a thread
// of their own, in the order they were queued, so files written in one order
// on the main thread reach the disk in that order, and nothing is written or
// synced on the caller's thread. Thread-safe.
//
// The files move together: the files on disk are always ones that were on
// disk together in a run without faults, that is what some first part of the
// queued writes leaves. Three rules keep it so:
// - A write takes the place of an older one of its file only when that one
//   is the newest queued (or held) and has not begun: a burst makes one
//   write. Taking the place of an older one with another file's write
//   between them would land the one before the other, or the other without
//   the one it came after (the saved windows before the grid that names
//   them), whichever order they then ran in. A failing write counts as
//   held: with nothing held behind it, a newer write of its file takes its
//   place and is tried at once.
// - A write that fails holds every write queued after it, of any file, in
//   their order. It is tried again on its own, 0.25 s after the failure and
//   then at twice the wait, up to a second, so a fault costs a try a second
//   and, once it is gone, what is held lands within a second or so. When it
//   lands, the held writes run in order, and the first that fails holds the
//   rest in its turn.
// - A fault that lasts while many saves are made would hold them all: past
//   256 held writes, each file keeps only its newest, in the place of its
//   first. Memory stays bounded; a kill while those land may then find
//   files from different saves.
// What is queued or held at exit is written first, the failing write tried
// once more.
using Write = std::function<bool()>;

// Queues `write`, which answers whether the file now holds what it was given.
void write(const std::string& file, Write write);
// Waits until every write queued so far has run or is held. Not from a write.
void drain();
// As drain, but first tries a failing write again at once.
void flush();
// Drains, then forgets a failure and drops the writes it held.
void resetForTesting();

}  // namespace zelvana::platform::SaveQueue
