// The window module's entries, found by name when the program loads it: its stamp, which the
// program checks first, and the presenter's maker.
#include "presenters/window_module.hpp"
#include "presenters/window_module_stamp.hpp"
#include "presenters/window_presenter.hpp"

#include <string>

extern "C" __attribute__((visibility("default"))) const char* zevraWindowModuleStamp() {
    static const std::string stamp = zevra::windowModuleStamp();
    return stamp.c_str();
}

extern "C" __attribute__((visibility("default"))) zevra::Presenter*
zevraMakeWindowPresenter(const zevra::WindowSettings* settings) {
    return new zevra::WindowPresenter(*settings);
}
