#pragma once
// Files written whole: each under a temporary name in its folder, then put in place by a
// rename (or, where no file may be replaced, a link), so that a reader finds the whole file or
// none and a failed write leaves nothing behind. A pair of files goes in whole or not at all.

#include "platform/program_exit.hpp"
#include "presenters/unfinished_files.hpp"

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

// When a file written whole reaches the disk: on its own, before it is put in place (a dump, a
// shot, the pauses), or with the other files of its folder, once, as the run ends (the frames,
// a FolderSync). A reader never sees a part of either: each is whole before it has its name.
enum class Sync { eachFile, withItsFolder };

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

// A fresh name of our own in the folder, for a file about to be made there ("" when none can be
// had).
std::string freshName(const std::string& folder);
#ifndef _WIN32
// Whether an error says the folder's file system has no hard links (exFAT and FAT on a memory
// card, many FUSE ones).
bool linksRefused(int error);
#endif

// A file being written under a temporary name beside its final one; removed unless it is
// put in place. Each failure throws the error that ends the program (cannotWrite).
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& path, Sync sync = Sync::eachFile);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    void write(const void* data, std::size_t size);
    // The whole file written and closed under its temporary name; on the disk too, unless it
    // waits for its folder's sync.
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
    Sync sync_;
    // The temporary, removed by a run that ends at once.
    UnfinishedFile unfinished_;
};

// The files a run puts in place in a folder with Sync::withItsFolder, put on the disk together
// by one sync of the folder's file system at the run's end (syncfs). The folder is held open
// from before the first of them, since the sync reports the writes the disk failed since then
// (Linux 5.8 and later; an older kernel's syncfs reports none).
// On Windows each file reaches the disk on its own, as no sync of a folder can be asked for.
class FolderSync {
public:
    // Ends the program when the folder cannot be opened.
    explicit FolderSync(const std::string& folder);
    FolderSync(const FolderSync&) = delete;
    FolderSync& operator=(const FolderSync&) = delete;
    ~FolderSync();

    // Every file put in the folder since, on the disk; a failure ends the program (cannotWrite).
    void sync();

private:
    std::string folder_;
    int fd_ = -1;
};

// Writes a whole file through a temporary in the same folder; a failure throws the error that
// ends the program, with no file left.
void writeFileWhole(const std::string& path, const std::string& contents,
                    ExistingFile existing = ExistingFile::replace);

} // namespace zevra
