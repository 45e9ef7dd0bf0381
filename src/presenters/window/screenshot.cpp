#include "presenters/window/screenshot.hpp"

#include "platform/program_exit.hpp"
#include "presenters/file_writer.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

namespace zevra {

namespace {

#ifdef _WIN32
constexpr char pathSeparator = '\\';
#else
constexpr char pathSeparator = '/';
#endif

} // namespace

std::string screenshotStamp(std::time_t when) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "zevra-%Y%m%d-%H%M%S", &local);
    return stamp;
}

std::string freeScreenshotName(const std::string& folder, const std::string& stamp) {
    std::string name = stamp + ".png";
    for (int suffix = 2;; ++suffix) {
        // A folder that cannot be searched, a loop of links or a name too long is an error
        // to tell, not a name that is free; a link, even to nothing, takes its name.
        std::error_code error;
        const auto status = std::filesystem::symlink_status(fileSystemPath(folder + name), error);
        if (std::filesystem::status_known(status)) {
            error.clear();
        }
        if (error) {
            throw ProgramExit(exitStatus::error,
                              "zevra: cannot look at " + folder + name + ": " + error.message());
        }
        const bool taken = std::filesystem::exists(status);
        if (!taken) {
            return name;
        }
        name = stamp + "-" + std::to_string(suffix) + ".png";
    }
}

std::string saveScreenshot(const std::string& askedFolder,
                           const std::function<RgbPicture()>& pictureAsSeen) {
    auto failed = [](std::string why) {
        if (why.starts_with("zevra: ")) {
            why = why.substr(7);
        }
        return "No screenshot: " + why;
    };
    try {
        std::string folder = screenshotFolder(askedFolder);
        // The working folder is named too: the notice says where the shot went.
        if (folder.empty()) {
            folder = nameOf(std::filesystem::current_path());
        }
        // A folder asked for that is not there yet is made, with its parents.
        if (std::error_code error;
            !askedFolder.empty() &&
            !std::filesystem::create_directories(fileSystemPath(folder), error) && error) {
            return failed("cannot make the folder " + folder + ": " + error.message());
        }
        if (!folder.ends_with('/') && !folder.ends_with('\\')) {
            folder += pathSeparator;
        }
        const RgbPicture picture = pictureAsSeen();
        const std::string stamp = screenshotStamp(std::time(nullptr));
        // Looked for again when another window took the name while this one encoded.
        const std::string path = writeRgbPngUnderFreeName(
            picture, [&] { return folder + freeScreenshotName(folder, stamp); });
        return "Screenshot saved: " + path;
    } catch (const std::bad_alloc&) {
        return failed("out of memory");
    } catch (const std::exception& error) {
        return failed(error.what());
    }
}

std::string screenshotFolder(const std::string& asked) {
    if (!asked.empty()) {
        return asked;
    }
#ifdef _WIN32
    // The user's Pictures folder, else the working folder. The profile's name is read in
    // UTF-16: a user's name need not be in any code page.
    const wchar_t* profile = ::_wgetenv(L"USERPROFILE");
    if (profile != nullptr && *profile != L'\0') {
        const std::string pictures = nameOf(std::filesystem::path(profile)) + "\\Pictures";
        if (isFolder(pictures)) {
            return pictures;
        }
    }
    return "";
#else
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

} // namespace zevra
