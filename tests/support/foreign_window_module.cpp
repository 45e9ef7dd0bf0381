// A window module of another build, for the loader to refuse: its stamp is another build's
// (or, built with FOREIGN_WITHOUT_STAMP, it has none, as a module from before stamps; built with
// FOREIGN_NULL_STAMP, its stamp is a null pointer). Its
// presenter's maker ends the run at once, so a run that calls it cannot pass for a refusal.
#include <cstdio>
#include <cstdlib>

#if defined(FOREIGN_NULL_STAMP)
extern "C" __attribute__((visibility("default"))) const char* zevraWindowModuleStamp() {
    return nullptr;
}
#elif !defined(FOREIGN_WITHOUT_STAMP)
extern "C" __attribute__((visibility("default"))) const char* zevraWindowModuleStamp() {
    return "zevra 0.0.0; another compiler; settings of 2 fields in 8 bytes";
}
#endif

extern "C" __attribute__((visibility("default"))) void* zevraMakeWindowPresenter(const void*) {
    std::fputs("the foreign module was called\n", stderr);
    std::abort();
}
