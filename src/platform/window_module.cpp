/*
 * Loads the window presenter from a shared library at run time, looking beside the running program
 * and then in a configured folder relative to it. The first candidate that exists decides the
 * outcome: it yields the presenter or its failure becomes the reason reported.
 */
#include "platform/window_module.hpp"

#include "platform/program_exit.hpp"

#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace zevra {

namespace {

constexpr const char* moduleName = "zevra-window.so";

} // namespace

std::unique_ptr<Presenter> loadWindowPresenter(const WindowSettings& settings) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path folder = program.parent_path();
    std::string why = "cannot find the program's folder";
    for (const std::filesystem::path& candidate :
         {folder / moduleName, folder / ZEVRA_WINDOW_MODULE_DIR / moduleName}) {
        // A failed read of the program's link skips both candidates and leaves the initial reason
        // standing.
        if (error || !std::filesystem::exists(candidate)) {
            continue;
        }
        // Kept loaded for the rest of the run: the presenter's code is in it.
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            why = ::dlerror();
            break;
        }
        auto* make = reinterpret_cast<MakeWindowPresenter>(::dlsym(module, windowModuleEntry));
        if (make == nullptr) {
            why = candidate.string() + " is not the window module";
            break;
        }
        return std::unique_ptr<Presenter>(make(&settings));
    }
    // An unchanged reason without an error means that neither candidate existed, so the message
    // names both places searched.
    if (!error && why == "cannot find the program's folder") {
        why = std::string("no ") + moduleName + " beside " + program.string() + " or in " +
              (folder / ZEVRA_WINDOW_MODULE_DIR).lexically_normal().string();
    }
    throw ProgramExit(exitStatus::usage,
                      "zevra: cannot open the window (" + why + "); try --headless");
}

} // namespace zevra
