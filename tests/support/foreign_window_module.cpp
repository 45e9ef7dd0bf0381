// A window module of another build, for the loader to refuse before it loads it: its stamp is
// another build's, or, built with FOREIGN_WITHOUT_STAMP, it has none (a module from before
// stamps); with FOREIGN_EMPTY_STAMP its stamp is empty; with FOREIGN_OTHER_FLAVOUR it is this
// build's own stamp, made as the module is compiled, with the sanitizer flags the other way
// round. Loading it says so, and its presenter's maker ends the run at once, so a run that
// loads or calls it cannot pass for a refusal.
#include <cstdio>
#include <cstdlib>

#if defined(FOREIGN_OTHER_FLAVOUR)
#include "presenters/window/window_module_stamp.hpp"
__attribute__((section(".zevra_stamp"), used)) constexpr auto stamp =
    zevra::windowModuleStampText.text;
#elif defined(FOREIGN_EMPTY_STAMP)
__attribute__((section(".zevra_stamp"), used)) const char stamp[] = "";
#elif !defined(FOREIGN_WITHOUT_STAMP)
__attribute__((section(".zevra_stamp"), used)) const char stamp[] =
    "zevra 0.0.0; another compiler; settings of 2 fields in 8 bytes";
#endif

__attribute__((constructor)) void loaded() {
    std::fputs("the foreign module was loaded\n", stderr);
}

extern "C" __attribute__((visibility("default"))) void* zevraMakeWindowPresenter(const void*) {
    std::fputs("the foreign module was called\n", stderr);
    std::abort();
}
