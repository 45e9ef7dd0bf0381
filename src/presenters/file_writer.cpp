#include "presenters/file_writer.hpp"

#include "platform/program_exit.hpp"
#include "presenters/stop_signals.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#ifndef _WIN32
#include <system_error>
#endif
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace zevra {

namespace {

#ifdef _WIN32
constexpr const char* folderSeparators = "/\\";
#else
constexpr const char* folderSeparators = "/";
#endif

#ifdef _WIN32
std::string utf8(const std::wstring& name) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), converted.data(),
                        size, nullptr, nullptr);
    return converted;
}

// Windows' own words for its error, as it tells them to its users.
std::string windowsErrorText(DWORD error) {
    wchar_t* words = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::string text;
    if (length != 0 && words != nullptr) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, words, static_cast<int>(length), nullptr,
                                             0, nullptr, nullptr);
        text.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, words, static_cast<int>(length), text.data(), size, nullptr,
                            nullptr);
    }
    LocalFree(words);
    // One line, without the sentence's full stop, as the C library's texts are.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '.')) {
        text.pop_back();
    }
    return text.empty() ? "Windows error " + std::to_string(error) : text;
}
#else
// Puts the finished temporary in place under path only where no file is there: by a hard link
// where the file system has them, else by a rename that replaces nothing, else by claiming the
// name with O_EXCL and renaming the file over the claim (a reader may see it empty a moment).
// Gives 0, or the error; EEXIST when the name is taken.
int putInPlaceReplacingNothing(const std::string& temporary, const std::string& path) {
    if (::link(temporary.c_str(), path.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return 0;
    }
    if (!linksRefused(errno)) {
        return errno;
    }
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // The flag unknown to the kernel or to the file system.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return errno;
    }
    const int claim =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (claim < 0) {
        return errno;
    }
    ::close(claim);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        return error;
    }
    return 0;
}
#endif

// A file of a fresh name of our own in the folder, made for its owner alone, open for writing:
// gives its descriptor (-1 with errno when none could be made) and puts its name in name.
int makeFreshFile(const std::string& folder, std::string& name) {
#ifdef _WIN32
    // mkstemp's narrow name would go through the code page: a name of our own, tried afresh
    // while another file has it.
    static std::atomic<unsigned> counter = 0;
    constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int tries = 0; tries < 100; ++tries) {
        unsigned long long seed = GetTickCount64() * 2654435761ULL ^
                                  (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^
                                  ++counter * 40503ULL;
        name = folder + ".zevra-";
        for (int letter = 0; letter < 6; ++letter) {
            name += letters[seed % 36];
            seed /= 36;
        }
        const int fd =
            ::_wopen(wide(name).c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
#else
    name = folder + ".zevra-XXXXXX";
    return ::mkstemp(name.data());
#endif
}

[[noreturn]] void nameTaken(const std::string& path) {
    throw FileNameTaken(exitStatus::error, "cannot write " + path + ": a file of that name exists");
}

} // namespace

std::string freshName(const std::string& folder) {
    std::string name;
    const int fd = makeFreshFile(folder, name);
    if (fd < 0) {
        return "";
    }
    ::close(fd);
    removeFile(name);
    return name;
}

#ifndef _WIN32
bool linksRefused(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS ||
           error == EMLINK;
}
#endif

#ifdef _WIN32
std::wstring wide(const std::string& name) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), converted.data(),
                        length);
    return converted;
}

std::filesystem::path fileSystemPath(const std::string& name) {
    return {wide(name)};
}

std::string nameOf(const std::filesystem::path& path) {
    return utf8(path.wstring());
}

int openFile(const std::string& name, int flags, int mode) {
    return ::_wopen(wide(name).c_str(), flags, mode);
}

bool isFolder(const std::string& name) {
    const DWORD attributes = GetFileAttributesW(wide(name).c_str());
    return !name.empty() && attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
#else
std::filesystem::path fileSystemPath(const std::string& name) {
    return {name};
}

std::string nameOf(const std::filesystem::path& path) {
    return path.string();
}

int openFile(const std::string& name, int flags, int mode) {
    return ::open(name.c_str(), flags, mode);
}

bool isFolder(const std::string& name) {
    struct stat status {};
    return !name.empty() && ::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
#endif

[[noreturn]] void cannotWrite(const std::string& path, const std::string& why) {
    throw ProgramExit(exitStatus::error, "cannot write " + path + ": " + why);
}

bool removeFile(const std::string& path) {
#ifdef _WIN32
    return DeleteFileW(wide(path).c_str()) != 0;
#else
    return ::unlink(path.c_str()) == 0;
#endif
}

std::string folderPart(const std::string& path) {
    const std::size_t slash = path.find_last_of(folderSeparators);
    return path.substr(0, slash == std::string::npos ? 0 : slash + 1);
}

TemporaryFile::TemporaryFile(const std::string& path, Sync sync) : path_(path), sync_(sync) {
    // A short name of its own, so that any name the folder takes can be written.
    std::string name;
    {
        const OverdueStopHeld held;
        fd_ = makeFreshFile(folderPart(path), name);
        if (fd_ >= 0) {
            unfinished_.note(name);
        }
    }
    if (fd_ < 0) {
        cannotWrite(path, std::strerror(errno));
    }
    temporary_ = name;
#ifndef _WIN32
    // mkstemp makes the file for its owner alone; a dump is an ordinary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
#endif
}

TemporaryFile::~TemporaryFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    const OverdueStopHeld held;
    if (!temporary_.empty()) {
        removeFile(temporary_);
    }
    unfinished_.forget();
}

void TemporaryFile::write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            cannotWrite(path_, std::strerror(written < 0 ? errno : ENOSPC));
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

void TemporaryFile::finish() {
    if (fd_ < 0) {
        return;
    }
#ifdef _WIN32
    const bool kept = ::_commit(fd_) == 0;
#else
    const bool kept = sync_ == Sync::withItsFolder || ::fsync(fd_) == 0 || errno == EINVAL;
#endif
    if (!kept) {
        cannotWrite(path_, std::strerror(errno));
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        cannotWrite(path_, std::strerror(errno));
    }
}

void TemporaryFile::putInPlace(ExistingFile existing) {
    finish();
    const OverdueStopHeld held;
#ifdef _WIN32
    // Without MOVEFILE_REPLACE_EXISTING the move fails where a file is already.
    const DWORD flags = existing == ExistingFile::replace ? MOVEFILE_REPLACE_EXISTING : 0;
    if (MoveFileExW(wide(temporary_).c_str(), wide(path_).c_str(), flags) == 0) {
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
            nameTaken(path_);
        }
        cannotWrite(path_, windowsErrorText(error));
    }
#else
    if (existing == ExistingFile::replace) {
        if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
            cannotWrite(path_, std::strerror(errno));
        }
    } else if (const int error = putInPlaceReplacingNothing(temporary_, path_); error != 0) {
        if (error == EEXIST) {
            nameTaken(path_);
        }
        cannotWrite(path_, std::strerror(error));
    }
#endif
    temporary_.clear();
    unfinished_.forget();
}

FolderSync::FolderSync(const std::string& folder) : folder_(folder) {
#ifndef _WIN32
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        cannotWrite(folder, std::strerror(errno));
    }
#endif
}

FolderSync::~FolderSync() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void FolderSync::sync() {
#ifndef _WIN32
    // The file system's data and names, the folder's entry in its parent among them.
    if (::syncfs(fd_) != 0) {
        cannotWrite(folder_, std::strerror(errno));
    }
#endif
}

void writeFileWhole(const std::string& path, const std::string& contents, ExistingFile existing) {
    TemporaryFile file(path);
    file.write(contents.data(), contents.size());
    file.putInPlace(existing);
}

} // namespace zevra
