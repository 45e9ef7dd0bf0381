#pragma once
// Files of ours that are not the player's yet: a temporary being written, a recording that has
// no key. A run that ends at once, where no destructor runs (the stop's alarm, the display's
// connection lost), removes them. Their names are kept in a table of fixed size, which a signal
// handler reads without the allocator or a lock.

#include <string>

namespace zevra {

// One file's entry in the table. Made and ended while the stop's alarm is held
// (OverdueStopHeld), together with the call that makes the file, or puts it in place, so that
// the alarm never finds a file without its entry or an entry whose file is the player's.
class UnfinishedFile {
public:
    UnfinishedFile() = default;
    UnfinishedFile(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(const UnfinishedFile&) = delete;
    ~UnfinishedFile() { forget(); }

    // The file at path, made just now, is removed by an end at once from here on. A table
    // that is full (it holds more than any run of ours makes at once) leaves it out.
    void note(const std::string& path);
    // It is the player's now, or gone.
    void forget();

private:
    int slot_ = -1;
};

// Removes every unfinished file; safe in a signal handler.
void removeUnfinishedFiles();

} // namespace zevra
