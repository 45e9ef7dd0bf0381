#pragma once
// Files written whole: each under a temporary name in its folder, then put in place by a
// rename (or, where no file may be replaced, a link), so that a reader finds the whole file or
// none and a failed write leaves nothing behind. A pair of files goes in whole or not at all.

#include "platform/program_exit.hpp"

#include <cstddef>
#include <filesystem>
#include <string>

namespace zevra {

// The program's names are UTF-8 (on Windows its manifest makes that the code page). Every name
// given to the file system goes through these: on Windows they turn it into UTF-16 and back,
// never through the narrow strings that std::filesystem there reads in another code page.
std::filesystem::path fileSystemPath(const std::string& name);
std::string nameOf(const std::filesystem::path& path);
#ifdef _WIN32
std::wstring wide(const std::string& name);
#endif
// open() of a name of ours (the flags and mode as open's).
int openFile(const std::string& name, int flags, int mode = 0);
// Whether the name is a folder (through links).
bool isFolder(const std::string& name);

// What becomes of a file already at the path: a dump replaces it; a screenshot never does.
enum class ExistingFile { replace, keep };

// The name a file was to take without replacing one is taken (ExistingFile::keep): another
// program, or another run of ours, put a file there first.
class FileNameTaken : public ProgramExit {
public:
    using ProgramExit::ProgramExit;
};

[[noreturn]] void cannotWrite(const std::string& path, const std::string& why);

// The folder part of a path, its separator included: "" for a name in the working folder.
std::string folderPart(const std::string& path);

// Removes a file of ours; gives whether it is gone.
bool removeFile(const std::string& path);

// A file being written under a temporary name beside its final one; removed unless it is
// put in place. Each failure throws the error that ends the program (cannotWrite).
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& path);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    void write(const void* data, std::size_t size);
    // The whole file on the disk, under its temporary name.
    void finish();
    // Under its final name; with keep, FileNameTaken where a file is already.
    void putInPlace(ExistingFile existing);

    const std::string& path() const { return path_; }
    // Another name in the same folder to put the file in place under.
    void retarget(const std::string& path) { path_ = path; }

private:
    std::string path_;
    std::string temporary_;
    int fd_ = -1;
};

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

    // The earlier file back in its place, or the name free again when there was none.
    void putBack();

private:
    std::string path_;
    std::string kept_;
    bool absent_ = false;
};

// Writes a whole file through a temporary in the same folder; a failure throws the error that
// ends the program, with no file left.
void writeFileWhole(const std::string& path, const std::string& contents,
                    ExistingFile existing = ExistingFile::replace);

} // namespace zevra
