#include "presenters/file_pair.hpp"

#include "platform/program_exit.hpp"
#include "presenters/file_writer.hpp"
#include "presenters/stop_signals.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#ifndef _WIN32
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#else
#include <io.h>
#include <windows.h>
#endif

namespace zevra {

namespace {

#ifndef _WIN32
// Says once, after a second of waiting, what a wait is for, from a thread of its own while the
// caller blocks; nothing is said when the wait ends sooner.
class WaitNotice {
public:
    explicit WaitNotice(std::string line) : line_(std::move(line)) {
        // The stop signals go to the waiting thread, whose wait they end.
        sigset_t all;
        sigset_t before;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &before);
        try {
            teller_ = std::thread([this] {
                std::unique_lock<std::mutex> held(mutex_);
                if (!ended_.wait_for(held, std::chrono::seconds(1), [this] { return over_; })) {
                    [[maybe_unused]] const ssize_t told =
                        ::write(STDERR_FILENO, line_.data(), line_.size());
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: the wait goes on without its notice.
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;
    ~WaitNotice() {
        {
            const std::lock_guard<std::mutex> held(mutex_);
            over_ = true;
        }
        ended_.notify_one();
        if (teller_.joinable()) {
            teller_.join();
        }
    }

private:
    std::string line_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool over_ = false;
    std::thread teller_;
};
#endif

} // namespace

FolderLock::FolderLock(const std::string& folder, const std::string& waitingTo) {
#ifndef _WIN32
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
        return;
    }
    std::string named = folder.empty() ? "." : folder;
    if (named.size() > 1 && named.back() == '/') {
        named.pop_back();
    }
    const WaitNotice notice(messageLine("the folder " + named +
                                        " is locked by another program; waiting to " + waitingTo));
    // A stop signal ends the wait: the run's last dump goes in without the lock rather than
    // never, behind another run that holds it and does not go on.
    static_cast<void>(lockUnlessStopped(fd_));
#else
    (void)folder;
    (void)waitingTo;
#endif
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

namespace {

#ifndef _WIN32
// A copy of the file under a fresh name of its own in the folder, with its mode and times,
// where the file system has no hard links: gives its name, or "" when it was not made.
std::string keptCopy(const std::string& path) {
    const int from = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (from < 0 || ::fstat(from, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (from >= 0) {
            ::close(from);
        }
        return "";
    }
    std::string copy = folderPart(path) + ".zevra-XXXXXX";
    const int to = ::mkstemp(copy.data());
    bool whole = to >= 0;
    char buffer[65536];
    while (whole) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            whole = got == 0;
            break;
        }
        for (ssize_t done = 0; whole && done < got;) {
            const ssize_t written =
                ::write(to, buffer + done, static_cast<std::size_t>(got - done));
            whole = written > 0 || (written < 0 && errno == EINTR);
            done += written > 0 ? written : 0;
        }
    }
    ::close(from);
    if (to >= 0) {
        const struct timespec times[2] = {status.st_atim, status.st_mtim};
        whole = whole && ::fchmod(to, status.st_mode & 07777) == 0 && ::futimens(to, times) == 0;
        // On the disk before it may be put back in the earlier file's place.
        whole = whole && (::fsync(to) == 0 || errno == EINVAL);
        whole = ::close(to) == 0 && whole;
    }
    if (!whole) {
        if (to >= 0) {
            ::unlink(copy.c_str());
        }
        return "";
    }
    return copy;
}
#endif

} // namespace

EarlierFile::EarlierFile(const std::string& path) : path_(path) {
    std::string kept = freshName(folderPart(path));
#ifdef _WIN32
    bool linked = !kept.empty() && CreateHardLinkW(wide(kept).c_str(), wide(path).c_str(), nullptr);
    absent_ = !linked && GetLastError() == ERROR_FILE_NOT_FOUND;
    // A file system without hard links (FAT, exFAT): a copy, which keeps the file's times.
    if (!linked && !absent_ && !kept.empty()) {
        linked = CopyFileW(wide(path).c_str(), wide(kept).c_str(), TRUE) != 0;
    }
#else
    errno = 0;
    bool linked = !kept.empty() && ::link(path.c_str(), kept.c_str()) == 0;
    absent_ = !linked && errno == ENOENT;
    whyNotKept_ = errno;
    if (!linked && !absent_ && !kept.empty() && linksRefused(errno)) {
        kept = keptCopy(path);
        linked = !kept.empty();
        whyNotKept_ = errno;
    }
#endif
    if (linked) {
        kept_ = std::move(kept);
    } else if (whyNotKept_ == 0) {
        whyNotKept_ = EIO;
    }
}

EarlierFile::~EarlierFile() {
    if (!kept_.empty()) {
        removeFile(kept_);
    }
}

void EarlierFile::putBack() {
    if (absent_) {
        removeFile(path_);
    } else if (!kept_.empty()) {
#ifdef _WIN32
        const bool back =
            MoveFileExW(wide(kept_).c_str(), wide(path_).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
        const bool back = ::rename(kept_.c_str(), path_.c_str()) == 0;
#endif
        // Not put back, the copy is the earlier file's only one: it stays where it is.
        static_cast<void>(back);
        kept_.clear();
    }
}

namespace {

// A folder where a file of the pair is to go: refused before either is put in place, so that
// it cannot fail the second alone.
void refuseFolderAt(const std::string& path) {
#ifdef _WIN32
    const bool folder = isFolder(path);
#else
    struct stat status {};
    const bool folder = ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
#endif
    if (folder) {
        cannotWrite(path, std::strerror(EISDIR));
    }
}

} // namespace

void putPairInPlace(TemporaryFile& first, TemporaryFile& second, ExistingFile existing) {
    refuseFolderAt(first.path());
    refuseFolderAt(second.path());
    const FolderLock lock(folderPart(first.path()),
                          "write " + first.path() + " and " + second.path());
    if (existing == ExistingFile::keep) {
        first.putInPlace(existing);
        try {
            second.putInPlace(existing);
        } catch (const ProgramExit&) {
            removeFile(first.path());
            throw;
        }
        return;
    }
    EarlierFile earlier(first.path());
    // With no way to put the earlier file back, the pair is not begun: the player's pair stays
    // as it was, and the failure is told.
    if (!earlier.canPutBack()) {
        cannotWrite(first.path(), std::strerror(earlier.whyNotKept()));
    }
    first.putInPlace(existing);
    try {
        second.putInPlace(existing);
    } catch (const ProgramExit&) {
        earlier.putBack();
        throw;
    }
}

} // namespace zevra
