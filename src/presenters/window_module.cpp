#include "presenters/window_module.hpp"

#include "platform/program_exit.hpp"
#include "presenters/start_failure.hpp"

#ifdef _WIN32
// On Windows the window is linked into the program: there is no module to load.
#include "presenters/window_presenter.hpp"

namespace zevra {

std::unique_ptr<Presenter> loadWindowPresenter(const WindowSettings& settings) {
    return std::make_unique<WindowPresenter>(settings);
}

} // namespace zevra
#else

#include "presenters/window_module_stamp.hpp"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <new>
#include <string>

namespace zevra {

namespace {

constexpr const char* moduleName = "zevra-window.so";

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
    // A module of another build (an older one installed, say) is refused before anything of it
    // is called but its stamp.
    auto* stampOf =
        reinterpret_cast<WindowModuleStampEntry>(::dlsym(handle, windowModuleStampEntry));
    auto* make = reinterpret_cast<MakeWindowPresenter>(::dlsym(handle, windowModuleEntry));
    if (stampOf == nullptr || make == nullptr) {
        throw notAModule(module);
    }
    const char* stamped = stampOf();
    if (stamped == nullptr) {
        throw notAModule(module);
    }
    if (const std::string stamp = stamped; stamp != windowModuleStamp()) {
        throw cannot(module.string() + " is from another build: " + stamp + ", not " +
                     windowModuleStamp());
    }
    return std::unique_ptr<Presenter>(make(&settings));
}

} // namespace zevra
#endif
