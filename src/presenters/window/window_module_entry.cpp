// The window module's stamp, in a section of its file that the program reads before it loads
// the module, and its entry, found by name once it is loaded: the presenter's maker.
#include "presenters/window/window_module.hpp"
#include "presenters/window/window_module_stamp.hpp"
#include "presenters/window/window_presenter.hpp"

// The section's name is windowModuleStampSection's.
__attribute__((section(".zevra_stamp"), used)) constexpr auto zevraWindowModuleStamp =
    zevra::windowModuleStampText.text;

extern "C" __attribute__((visibility("default"))) zevra::Presenter*
zevraMakeWindowPresenter(const zevra::WindowSettings* settings) {
    return new zevra::WindowPresenter(*settings);
}
