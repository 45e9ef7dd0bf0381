#include "presenters/window/window_module.hpp"

#include "platform/program_exit.hpp"
#include "presenters/start_failure.hpp"

#ifdef _WIN32
// On Windows the window is linked into the program: there is no module to load.
#include "presenters/window/window_presenter.hpp"

namespace zevra {

std::unique_ptr<Presenter> loadWindowPresenter(const WindowSettings& settings) {
    return std::make_unique<WindowPresenter>(settings);
}

} // namespace zevra
#else

#include "presenters/window/window_module_stamp.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <link.h>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The program's own ELF header, which the linker names and maps with the program: the module
// must be of its kind (its class, byte order and machine). Read in memory, not from the
// program's file: a start short of descriptors is told as that by the module's own open.
extern "C" const ElfW(Ehdr) __ehdr_start; // NOLINT(bugprone-reserved-identifier): the linker's

namespace zevra {

namespace {

constexpr const char* moduleName = "zevra-window.so";

const ElfW(Ehdr) & programHeader() {
    return __ehdr_start;
}

// What the loader would map from the module's file: its headers, segments and sections, each
// asked to lie within the file. A file cut short (a copy that stopped, a full disk) is mapped
// past its end, and the loader dies of SIGBUS as it touches the missing pages.
class ModuleFile {
public:
    // Opened without waiting: a FIFO under the module's name is refused, not waited on.
    explicit ModuleFile(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
          openError_(fd_ < 0 ? errno : 0) {}
    ~ModuleFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ModuleFile(const ModuleFile&) = delete;
    ModuleFile& operator=(const ModuleFile&) = delete;

    int openError() const { return openError_; }

    // The stamp the file's section holds; none for a file that is no module of ours (an ELF
    // file of another kind, a text, a FIFO, a directory) or is cut short, which shortBy tells.
    std::optional<std::string> stamp() {
        struct stat status {};
        if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
            return std::nullopt;
        }
        size_ = static_cast<std::uint64_t>(status.st_size);
        ElfW(Ehdr) header{};
        if (!read(0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
            header.e_ident[EI_CLASS] != programHeader().e_ident[EI_CLASS] ||
            header.e_ident[EI_DATA] != programHeader().e_ident[EI_DATA] ||
            header.e_machine != programHeader().e_machine || header.e_type != ET_DYN ||
            header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_shentsize != sizeof(ElfW(Shdr)) ||
            header.e_shnum == 0 || header.e_shstrndx >= header.e_shnum) {
            return std::nullopt;
        }
        std::vector<ElfW(Phdr)> segments(header.e_phnum);
        std::vector<ElfW(Shdr)> sections(header.e_shnum);
        const bool segmentsRead = table(header.e_phoff, segments);
        if (!table(header.e_shoff, sections) || !segmentsRead) {
            return std::nullopt;
        }
        for (const ElfW(Phdr) & segment : segments) {
            reaches(segment.p_offset, segment.p_filesz);
        }
        for (const ElfW(Shdr) & section : sections) {
            if (section.sh_type != SHT_NOBITS) {
                reaches(section.sh_offset, section.sh_size);
            }
        }
        if (shortBy() != 0) {
            return std::nullopt;
        }
        const std::string names = contents(sections[header.e_shstrndx]);
        const std::string_view wanted = windowModuleStampSection;
        for (const ElfW(Shdr) & section : sections) {
            if (section.sh_name < names.size() &&
                std::string_view(names.c_str() + section.sh_name) == wanted) {
                std::string stamp = contents(section);
                stamp.resize(std::strlen(stamp.c_str()));
                return stamp.empty() ? std::nullopt : std::optional(stamp);
            }
        }
        return std::nullopt;
    }

    std::uint64_t size() const { return size_; }
    // How many bytes the file lacks of what its headers say it holds.
    std::uint64_t shortBy() const { return needed_ > size_ ? needed_ - size_ : 0; }

private:
    // A part of the file that a header names: the file must hold it whole.
    void reaches(std::uint64_t offset, std::uint64_t length) {
        const std::uint64_t end = offset + length < offset ? UINT64_MAX : offset + length;
        needed_ = std::max(needed_, end);
    }
    bool read(std::uint64_t offset, void* into, std::size_t length) {
        if (offset > size_ || length > size_ - offset) {
            return false;
        }
        auto* bytes = static_cast<char*>(into);
        while (length > 0) {
            const ssize_t got = ::pread(fd_, bytes, length, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            bytes += got;
            length -= static_cast<std::size_t>(got);
            offset += static_cast<std::uint64_t>(got);
        }
        return true;
    }
    template <typename Entry>
    bool table(std::uint64_t offset, std::vector<Entry>& entries) {
        reaches(offset, entries.size() * sizeof(Entry));
        return entries.empty() || read(offset, entries.data(), entries.size() * sizeof(Entry));
    }
    // A section's bytes, as many as a name table or a stamp can be.
    std::string contents(const ElfW(Shdr) & section) {
        constexpr std::uint64_t largest = 1 << 16;
        std::string bytes(
            static_cast<std::size_t>(std::min<std::uint64_t>(section.sh_size, largest)), '\0');
        if (section.sh_type == SHT_NOBITS || !read(section.sh_offset, bytes.data(), bytes.size())) {
            return "";
        }
        return bytes;
    }

    int fd_;
    int openError_;
    std::uint64_t size_ = 0;
    std::uint64_t needed_ = 0;
};

} // namespace

std::unique_ptr<Presenter> loadWindowPresenter(const WindowSettings& settings) {
    auto cannot = [](const std::string& why) {
        return ProgramExit(exitStatus::usage,
                           "zevra: cannot open the window (" + why + "); try --headless");
    };
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error) {
        throw cannot("cannot find the program's folder: " + error.message());
    }
    const auto notAModule = [&](const std::filesystem::path& path) {
        return cannot(path.string() + " is not a window module of this build");
    };
    // Beside the program in a build tree, in its install folder otherwise. Whatever stands
    // beside the program under the module's name is taken for it: a link that leads nowhere,
    // or round in a loop, is refused by its name, not passed over for the installed module.
    const std::filesystem::path beside = folder / moduleName;
    const std::filesystem::path installed =
        (folder / ZEVRA_WINDOW_MODULE_DIR / moduleName).lexically_normal();
    const bool somethingBeside = std::filesystem::symlink_status(beside, error).type() !=
                                 std::filesystem::file_type::not_found;
    const std::filesystem::path module = somethingBeside && !error ? beside : installed;
    error.clear();
    const bool there = std::filesystem::exists(module, error);
    if (error || (!there && module == beside)) {
        throw notAModule(module);
    }
    if (!there) {
        throw cannot("no " + installed.string());
    }
    // A module of another build (an older one installed, one built with a sanitizer beside a
    // program built without), or one cut short, is refused before anything of it is loaded:
    // the loader itself may die of such a module, with no word said.
    {
        ModuleFile file(module);
        if (const int openError = file.openError(); openError != 0) {
            const std::string why = module.string() + ": " + std::strerror(openError);
            endStart(why, openError, cannot(why).what());
        }
        const std::optional<std::string> stamp = file.stamp();
        if (file.shortBy() != 0) {
            throw cannot(module.string() + " is cut short: " + std::to_string(file.size()) +
                         " bytes, " + std::to_string(file.shortBy()) + " missing");
        }
        if (!stamp) {
            throw notAModule(module);
        }
        if (*stamp != windowModuleStamp()) {
            throw cannot(module.string() + " is from another build: " + *stamp + ", not " +
                         windowModuleStamp());
        }
    }
    // Kept loaded for the rest of the run: the presenter's code is in it.
    errno = 0;
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // No room to map the module or SDL's libraries (the loader says so in its own words):
        // out of memory, not a window that cannot open.
        const int loadError = errno;
        const std::string why = ::dlerror();
        endStart(why, loadError, cannot(why).what());
    }
    auto* make = reinterpret_cast<MakeWindowPresenter>(::dlsym(handle, windowModuleEntry));
    if (make == nullptr) {
        throw notAModule(module);
    }
    return std::unique_ptr<Presenter>(make(&settings));
}

} // namespace zevra
#endif
