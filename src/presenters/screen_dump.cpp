#include "presenters/screen_dump.hpp"

#include "platform/program_exit.hpp"
#include "presenters/stop_signals.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <new>
#include <png.h>
#ifndef _WIN32
#include <sys/file.h>
#endif
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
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

[[noreturn]] void cannotWrite(const std::string& path, const std::string& why) {
    throw ProgramExit(exitStatus::error, "cannot write " + path + ": " + why);
}

#ifdef _WIN32
// The program's names are UTF-8 (its manifest makes that the code page); Windows' own calls
// take them in UTF-16, which, unlike the code page's calls, take a name of any length that
// Windows can make.
std::wstring wide(const std::string& name) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), converted.data(),
                        length);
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
#endif

// Removes a file of ours; gives whether it is gone.
bool removeFile(const std::string& path) {
#ifdef _WIN32
    return DeleteFileW(wide(path).c_str()) != 0;
#else
    return ::unlink(path.c_str()) == 0;
#endif
}

[[noreturn]] void nameTaken(const std::string& path) {
    throw FileNameTaken(exitStatus::error, "cannot write " + path + ": a file of that name exists");
}

// The folder part of a path, its separator included: "" for a name in the working folder.
std::string folderPart(const std::string& path) {
    const std::size_t slash = path.find_last_of(folderSeparators);
    return path.substr(0, slash == std::string::npos ? 0 : slash + 1);
}

// A fresh name of our own in the folder, for a file about to be made there.
std::string freshName(const std::string& folder) {
    std::string pattern = folder + ".zevra-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return "";
    }
    ::close(fd);
    removeFile(pattern);
    return pattern;
}

// A file being written under a temporary name beside its final one; removed unless it is
// put in place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& path) : path_(path) {
        // A short name of its own, so that any name the folder takes can be written.
        std::string pattern = folderPart(path) + ".zevra-XXXXXX";
        fd_ = ::mkstemp(pattern.data());
        if (fd_ < 0) {
            cannotWrite(path, std::strerror(errno));
        }
        temporary_ = pattern;
#ifndef _WIN32
        // mkstemp makes the file for its owner alone; a dump is an ordinary file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
#endif
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!temporary_.empty()) {
            removeFile(temporary_);
        }
    }

    void write(const void* data, std::size_t size) {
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

    // The whole file on the disk, under its temporary name.
    void finish() {
        if (fd_ < 0) {
            return;
        }
#ifdef _WIN32
        const bool kept = ::_commit(fd_) == 0;
#else
        const bool kept = ::fsync(fd_) == 0 || errno == EINVAL;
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

    void putInPlace(ExistingFile existing) {
        finish();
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
        } else {
            // A hard link is made only where no file is: an existing one stays as it was.
            if (::link(temporary_.c_str(), path_.c_str()) != 0) {
                if (errno == EEXIST) {
                    nameTaken(path_);
                }
                cannotWrite(path_, std::strerror(errno));
            }
            ::unlink(temporary_.c_str());
        }
#endif
        temporary_.clear();
    }

    const std::string& path() const {
        return path_;
    }
    // Another name in the same folder to put the file in place under.
    void retarget(const std::string& path) {
        path_ = path;
    }

private:
    std::string path_;
    std::string temporary_;
    int fd_ = -1;
};

// libpng reports through these: its errors come back to us to be told once, in our words,
// and it prints nothing of its own.
struct PngFailure {
    TemporaryFile* file = nullptr;
    std::string why;
    bool outOfMemory = false; // an allocation of libpng's or zlib's failed
};

extern "C" void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* failure = static_cast<PngFailure*>(png_get_io_ptr(png));
    try {
        failure->file->write(data, length);
        return;
    } catch (const ProgramExit& exit) {
        failure->why = exit.what();
    }
    // Outside the handler: libpng leaves by a long jump, which no C++ exception may cross.
    png_error(png, "write");
}
extern "C" void pngFlush(png_structp) {}
extern "C" png_voidp pngAllocate(png_structp png, png_alloc_size_t size) {
    void* memory = std::malloc(size);
    if (memory == nullptr) {
        static_cast<PngFailure*>(png_get_mem_ptr(png))->outOfMemory = true;
    }
    return memory;
}
extern "C" void pngFree(png_structp, png_voidp memory) {
    std::free(memory);
}
extern "C" void pngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
extern "C" void pngWarning(png_structp, png_const_charp) {}

} // namespace

void writeFileWhole(const std::string& path, const std::string& contents, ExistingFile existing) {
    TemporaryFile file(path);
    file.write(contents.data(), contents.size());
    file.putInPlace(existing);
}

namespace {

// The screen's 640 x 350 pixels fill a 4:3 picture: each is 48 units wide to 35 high.
constexpr png_uint_32 screenPixelsPerUnitX = 48;
constexpr png_uint_32 screenPixelsPerUnitY = 35;

struct PngImage {
    int width = 0;
    int height = 0;
    int colourType = PNG_COLOR_TYPE_RGB;
    std::vector<png_color> palette;
    std::vector<png_bytep> rows;
    png_uint_32 pixelsPerUnitX = 0;
    png_uint_32 pixelsPerUnitY = 0;
};

// Encodes the picture into the file, which stays under its temporary name.
void encodePng(TemporaryFile& file, const PngImage& image) {
    const std::string& path = file.path();
    PngFailure failure{&file, {}};
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &failure, pngError,
                                                pngWarning, &failure, pngAllocate, pngFree);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw std::bad_alloc();
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        if (failure.outOfMemory) {
            throw std::bad_alloc();
        }
        if (!failure.why.empty()) {
            throw ProgramExit(exitStatus::error, failure.why);
        }
        cannotWrite(path, "the picture could not be encoded");
    }
    png_set_write_fn(png, &failure, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, image.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!image.palette.empty()) {
        png_set_PLTE(png, info, image.palette.data(), static_cast<int>(image.palette.size()));
    }
    if (image.pixelsPerUnitX != 0) {
        png_set_pHYs(png, info, image.pixelsPerUnitX, image.pixelsPerUnitY, PNG_RESOLUTION_UNKNOWN);
    }
    png_write_info(png, info);
    // libpng only reads the rows; its interface is not const-correct.
    png_write_image(png, const_cast<png_bytepp>(image.rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

void writePng(const std::string& path, const PngImage& image, ExistingFile existing) {
    TemporaryFile file(path);
    encodePng(file, image);
    file.putInPlace(existing);
}

// The screen as a picture; the rows point into the screen, which must outlive it.
PngImage screenImage(const Screen& screen) {
    PngImage image{screenWidth, screenHeight,         PNG_COLOR_TYPE_PALETTE, {},
                   {},          screenPixelsPerUnitX, screenPixelsPerUnitY};
    for (const Rgb& colour : screen.displayPalette()) {
        image.palette.push_back(png_color{colour.r, colour.g, colour.b});
    }
    const std::vector<std::uint8_t>& pixels = screen.pixels();
    for (int y = 0; y < screenHeight; ++y) {
        image.rows.push_back(
            const_cast<png_bytep>(pixels.data() + static_cast<std::ptrdiff_t>(y) * screenWidth));
    }
    return image;
}

// The picture's rows point into it, which must outlive the image.
PngImage rgbImage(const RgbPicture& picture) {
    PngImage image{picture.width, picture.height, PNG_COLOR_TYPE_RGB, {}, {}, 0, 0};
    for (int y = 0; y < picture.height; ++y) {
        image.rows.push_back(const_cast<png_bytep>(
            picture.rgb.data() + static_cast<std::ptrdiff_t>(y) * 3 * picture.width));
    }
    return image;
}

} // namespace

void writeScreenPng(const std::string& path, const Screen& screen, ExistingFile existing) {
    writePng(path, screenImage(screen), existing);
}

std::string screenshotFolder(const std::string& asked) {
    if (!asked.empty()) {
        return asked;
    }
#ifdef _WIN32
    // The user's Pictures folder, else the working folder.
    const char* profile = std::getenv("USERPROFILE");
    if (profile != nullptr && *profile != '\0') {
        const std::string pictures = std::string(profile) + "\\Pictures";
        struct stat status {};
        if (::stat(pictures.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            return pictures;
        }
    }
    return "";
#else
    auto isFolder = [](const std::string& path) {
        struct stat status {};
        return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    };
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    if (pictures != nullptr && isFolder(pictures)) {
        return pictures;
    }
    const char* homeVariable = std::getenv("HOME");
    const std::string home = homeVariable != nullptr ? homeVariable : "";
    if (!home.empty()) {
        // user-dirs.dirs holds lines such as XDG_PICTURES_DIR="$HOME/Pictures".
        const char* configVariable = std::getenv("XDG_CONFIG_HOME");
        const std::string config = configVariable != nullptr && *configVariable != '\0'
                                       ? configVariable
                                       : home + "/.config";
        std::ifstream dirs(config + "/user-dirs.dirs");
        std::string line;
        const std::string key = "XDG_PICTURES_DIR=\"";
        while (std::getline(dirs, line)) {
            if (line.starts_with(key) && line.ends_with('"')) {
                std::string folder = line.substr(key.size(), line.size() - key.size() - 1);
                if (folder.starts_with("$HOME")) {
                    folder = home + folder.substr(5);
                }
                if (isFolder(folder)) {
                    return folder;
                }
            }
        }
        if (isFolder(home + "/Pictures")) {
            return home + "/Pictures";
        }
    }
    return "";
#endif
}

std::string screenText(const Screen& screen) {
    std::string text;
    text.reserve(static_cast<std::size_t>(textRows) * (textColumns + 1));
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            text += screen.cellText(row, column);
        }
        text += '\n';
    }
    return text;
}

void writeScreenText(const std::string& path, const Screen& screen) {
    writeFileWhole(path, screenText(screen));
}

namespace {

// Held while a pair is put in place: a second run of ours that writes into the same folder
// waits, so that the pairs of two runs are put in place one after the other. A folder that
// cannot be opened for the lock is written without it.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder) {
#ifndef _WIN32
        fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A stop signal ends the wait: the run's last dump goes in without the lock rather than
        // never, behind another run that holds it and does not go on.
        while (fd_ >= 0 && stopSignal() == 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
#else
        (void)folder;
#endif
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

private:
    int fd_ = -1;
};

// The file a pair's first file replaces, kept under a second name of its own until the pair
// is whole, so that when the second cannot be put in place the first is put back as it was.
class EarlierFile {
public:
    explicit EarlierFile(const std::string& path) : path_(path) {
        std::string kept = freshName(folderPart(path));
#ifdef _WIN32
        const bool linked =
            !kept.empty() && CreateHardLinkW(wide(kept).c_str(), wide(path).c_str(), nullptr);
        absent_ = !linked && GetLastError() == ERROR_FILE_NOT_FOUND;
#else
        const bool linked = !kept.empty() && ::link(path.c_str(), kept.c_str()) == 0;
        absent_ = !linked && errno == ENOENT;
#endif
        if (linked) {
            kept_ = std::move(kept);
        }
    }
    EarlierFile(const EarlierFile&) = delete;
    EarlierFile& operator=(const EarlierFile&) = delete;
    ~EarlierFile() {
        if (!kept_.empty()) {
            removeFile(kept_);
        }
    }

    // The earlier file back in its place, or the name free again when there was none.
    void putBack() {
        if (absent_) {
            removeFile(path_);
        } else if (!kept_.empty()) {
#ifdef _WIN32
            const bool back = MoveFileExW(wide(kept_).c_str(), wide(path_).c_str(),
                                          MOVEFILE_REPLACE_EXISTING) != 0;
#else
            const bool back = ::rename(kept_.c_str(), path_.c_str()) == 0;
#endif
            if (back) {
                kept_.clear();
            }
        }
    }

private:
    std::string path_;
    std::string kept_;
    bool absent_ = false;
};

// A folder where a file of the pair is to go: refused before either is put in place, so that
// it cannot fail the second alone.
void refuseFolderAt(const std::string& path) {
    struct stat status {};
#ifdef _WIN32
    const int looked = ::stat(path.c_str(), &status);
#else
    const int looked = ::lstat(path.c_str(), &status);
#endif
    if (looked == 0 && S_ISDIR(status.st_mode)) {
        cannotWrite(path, std::strerror(EISDIR));
    }
}

} // namespace

void writeScreenDump(const std::string& path, const Screen& screen, ExistingFile existing) {
    // Both whole before either is put in place: a failure leaves the pair of an earlier run
    // as it was, never a new picture beside an old text.
    TemporaryFile picture(path + ".png");
    encodePng(picture, screenImage(screen));
    TemporaryFile text(path + ".txt");
    const std::string cells = screenText(screen);
    text.write(cells.data(), cells.size());
    picture.finish();
    text.finish();
    refuseFolderAt(picture.path());
    refuseFolderAt(text.path());
    const FolderLock lock(folderPart(path));
    if (existing == ExistingFile::keep) {
        picture.putInPlace(existing);
        try {
            text.putInPlace(existing);
        } catch (const ProgramExit&) {
            removeFile(picture.path());
            throw;
        }
        return;
    }
    EarlierFile earlier(picture.path());
    picture.putInPlace(existing);
    try {
        text.putInPlace(existing);
    } catch (const ProgramExit&) {
        earlier.putBack();
        throw;
    }
}

std::string writeRgbPngUnderFreeName(const RgbPicture& picture,
                                     const std::function<std::string()>& freeName) {
    TemporaryFile file(freeName());
    encodePng(file, rgbImage(picture));
    for (;;) {
        try {
            file.putInPlace(ExistingFile::keep);
            return file.path();
        } catch (const FileNameTaken&) {
            // Taken while the picture was encoded (another window's shot of the same second).
            file.retarget(freeName());
        }
    }
}

} // namespace zevra
