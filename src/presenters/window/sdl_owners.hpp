#pragma once
// Owners of SDL's objects: each is freed once, by its owner, however the code that made it ends.

#include <SDL.h>
#include <memory>

namespace zevra {

template <auto destroy>
struct SdlDestroyer {
    template <typename Thing>
    void operator()(Thing* thing) const {
        destroy(thing);
    }
};

using SdlWindowOwner = std::unique_ptr<SDL_Window, SdlDestroyer<SDL_DestroyWindow>>;
using SdlRendererOwner = std::unique_ptr<SDL_Renderer, SdlDestroyer<SDL_DestroyRenderer>>;
using SdlTextureOwner = std::unique_ptr<SDL_Texture, SdlDestroyer<SDL_DestroyTexture>>;
using SdlSurfaceOwner = std::unique_ptr<SDL_Surface, SdlDestroyer<SDL_FreeSurface>>;

// SDL's video and events, started for the object's life: made first and ended last, after
// every window and texture.
class SdlVideo {
public:
    // Ends the program (status 2) when SDL cannot start.
    SdlVideo();
    ~SdlVideo() { SDL_Quit(); }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

} // namespace zevra
