#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace zelvana::platform::SavedFiles {

// What the system keeps for the next launch (the saved windows, the desktop)
// is made into text and written by the save queue, in the order saved among
// every kept file, so that a quit never waits on the disk. Each write is
// atomic and synced. `what` begins the error logged when the file cannot be
// written, once until a write of that file succeeds again; every failure
// counts in SaveFailures.
using Text = std::function<std::string()>;
// A save made while the application runs may skip a text that is the very
// one this process last wrote to the file.
enum class Unchanged { write, skip };
void write(std::filesystem::path file, Text text, std::string what,
           Unchanged unchanged = Unchanged::write);
// Removes the file in its turn among the writes.
void remove(std::filesystem::path file, std::string what);
// The file could not be reached when this run began, so what it may hold was
// not read: no write or removal of this run replaces it while it is there,
// and the writes queued from now on wait with it (see SaveQueue). The caller
// says so.
void leaveUnread(std::filesystem::path file);
// Waits for the writes queued so far; reading a saved file begins with it.
void waitForWrites();

}  // namespace zelvana::platform::SavedFiles
