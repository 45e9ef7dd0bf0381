#include "presenters/unfinished_files.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#ifdef _WIN32
#include "presenters/file_writer.hpp"
#else
#include <unistd.h>
#endif

namespace zevra {

namespace {

// A temporary or two of a picture being saved, and a recording.
constexpr std::size_t tableSize = 8;
// The longest name the system takes (PATH_MAX), its ending zero included.
constexpr std::size_t longestName = 4096;

// An entry is empty, being named by note(), or named.
enum EntryState : int { empty, beingNamed, named };
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the states");

struct Entry {
    std::atomic<int> state{empty};
    char name[longestName];
};
std::array<Entry, tableSize> table;

} // namespace

void UnfinishedFile::note(const std::string& path) {
    forget();
    if (path.size() >= longestName) {
        return;
    }
    for (std::size_t slot = 0; slot < table.size(); ++slot) {
        int expected = empty;
        if (table[slot].state.compare_exchange_strong(expected, beingNamed)) {
            std::memcpy(table[slot].name, path.c_str(), path.size() + 1);
            table[slot].state.store(named);
            slot_ = static_cast<int>(slot);
            return;
        }
    }
}

void UnfinishedFile::forget() {
    if (slot_ >= 0) {
        table[static_cast<std::size_t>(slot_)].state.store(empty);
        slot_ = -1;
    }
}

void removeUnfinishedFiles() {
    for (Entry& entry : table) {
        if (entry.state.load() == named) {
#ifdef _WIN32
            // No signal handler runs this on Windows, only the end of a lost display.
            removeFile(entry.name);
#else
            ::unlink(entry.name);
#endif
        }
    }
}

} // namespace zevra
