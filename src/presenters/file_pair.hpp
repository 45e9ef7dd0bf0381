#pragma once
// A pair of files (a dump's picture and text) put in place whole or not at all: the folder's
// lock held meanwhile, and the file the first replaces kept until the second is in place.

#include "presenters/file_writer.hpp"

#include <string>

namespace zevra {

// Held while a pair is put in place: a second run of ours that writes into the same folder
// waits, so that the pairs of two runs are put in place one after the other. A folder that
// cannot be opened for the lock is written without it. A wait of more than a second is told on
// the standard error, once, in a line that names the folder and what waits ("write
// shot.png and shot.txt"); a stop signal ends the wait.
class FolderLock {
public:
    FolderLock(const std::string& folder, const std::string& waitingTo);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    int fd_ = -1;
};

// The file a pair's first file replaces, kept under a second name of its own until the pair
// is whole, so that when the second cannot be put in place the first is put back as it was.
class EarlierFile {
public:
    explicit EarlierFile(const std::string& path);
    EarlierFile(const EarlierFile&) = delete;
    EarlierFile& operator=(const EarlierFile&) = delete;
    ~EarlierFile();

    // The earlier file back in its place, or the name free again when there was none. Where it
    // cannot be put back, the kept copy stays under its own name, never removed.
    void putBack();
    // Whether it could be put back: there was none, or it is kept; else why it could not be
    // kept (an error number).
    bool canPutBack() const { return absent_ || !kept_.empty(); }
    int whyNotKept() const { return whyNotKept_; }

private:
    std::string path_;
    std::string kept_;
    bool absent_ = false;
    int whyNotKept_ = 0;
};

// Two finished files put in place as one: neither where a folder stands in the way, the
// folder's lock held meanwhile, and, when the second cannot go in, the first taken back out
// (with keep) or the file it replaced put back as it was.
void putPairInPlace(TemporaryFile& first, TemporaryFile& second, ExistingFile existing);

} // namespace zevra
