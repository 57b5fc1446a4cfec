// The game in the terminal needs no window, yet SDL and the sixty-odd libraries it loads
// (video, sound, fonts, image formats) took most of each start of the program. The SDL
// functions the window calls are defined here and open the libraries at their first call;
// the program is linked as needed, which then leaves them off its start.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "app/main/ondemand.h"

namespace {

constexpr const char* kWhat = "the window's libraries";

void* sdl() {
    static void* const h = gm::ondemand::open("libSDL2-2.0.so.0", kWhat);
    return h;
}
void* ttf() {
    static void* const h = gm::ondemand::open("libSDL2_ttf-2.0.so.0", kWhat);
    return h;
}
void* img() {
    static void* const h = gm::ondemand::open("libSDL2_image-2.0.so.0", kWhat);
    return h;
}

}  // namespace

// Each call goes to the library's function of the same name, looked up once.
#define GM_SDL(lib, ret, name, params, args)                                                  \
    extern "C" ret SDLCALL name params {                                                      \
        static auto* const real = gm::ondemand::resolve<decltype(name)>(lib(), #name, kWhat); \
        return real args;                                                                     \
    }

GM_SDL(sdl, char*, SDL_getenv, (const char* name), (name))
GM_SDL(sdl, const char*, SDL_GetError, (void), ())
GM_SDL(sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
GM_SDL(sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
GM_SDL(sdl, const char*, SDL_GetCurrentVideoDriver, (void), ())
GM_SDL(sdl, int, SDL_GetCurrentDisplayMode, (int displayIndex, SDL_DisplayMode* mode), (displayIndex, mode))

GM_SDL(sdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
       (title, x, y, w, h, flags))
GM_SDL(sdl, void, SDL_DestroyWindow, (SDL_Window * window), (window))
GM_SDL(sdl, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
GM_SDL(sdl, void, SDL_SetWindowMinimumSize, (SDL_Window * window, int min_w, int min_h), (window, min_w, min_h))
GM_SDL(sdl, Uint32, SDL_GetWindowID, (SDL_Window * window), (window))
GM_SDL(sdl, int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))

GM_SDL(sdl, int, SDL_PollEvent, (SDL_Event * event), (event))
GM_SDL(sdl, int, SDL_PushEvent, (SDL_Event * event), (event))
GM_SDL(sdl, void, SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType))
GM_SDL(sdl, void, SDL_StartTextInput, (void), ())
GM_SDL(sdl, void, SDL_StopTextInput, (void), ())
GM_SDL(sdl, SDL_Scancode, SDL_GetScancodeFromKey, (SDL_Keycode key), (key))

GM_SDL(sdl, SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags), (window, index, flags))
GM_SDL(sdl, void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
GM_SDL(sdl, int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo* info), (renderer, info))
GM_SDL(sdl, int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h))
GM_SDL(sdl, int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
       (renderer, r, g, b, a))
GM_SDL(sdl, int, SDL_SetRenderDrawBlendMode, (SDL_Renderer * renderer, SDL_BlendMode blendMode), (renderer, blendMode))
GM_SDL(sdl, int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))
GM_SDL(sdl, int, SDL_RenderCopy,
       (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect),
       (renderer, texture, srcrect, dstrect))
GM_SDL(sdl, int, SDL_RenderCopyEx,
       (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect,
        const double angle, const SDL_Point* center, const SDL_RendererFlip flip),
       (renderer, texture, srcrect, dstrect, angle, center, flip))
GM_SDL(sdl, int, SDL_RenderGeometry,
       (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int num_vertices,
        const int* indices, int num_indices),
       (renderer, texture, vertices, num_vertices, indices, num_indices))
GM_SDL(sdl, int, SDL_RenderFillRect, (SDL_Renderer * renderer, const SDL_Rect* rect), (renderer, rect))
GM_SDL(sdl, int, SDL_RenderFillRects, (SDL_Renderer * renderer, const SDL_Rect* rects, int count),
       (renderer, rects, count))
GM_SDL(sdl, int, SDL_RenderDrawRect, (SDL_Renderer * renderer, const SDL_Rect* rect), (renderer, rect))
GM_SDL(sdl, int, SDL_RenderSetClipRect, (SDL_Renderer * renderer, const SDL_Rect* rect), (renderer, rect))
GM_SDL(sdl, void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
GM_SDL(sdl, int, SDL_RenderReadPixels,
       (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),
       (renderer, rect, format, pixels, pitch))

GM_SDL(sdl, SDL_Texture*, SDL_CreateTextureFromSurface, (SDL_Renderer * renderer, SDL_Surface* surface),
       (renderer, surface))
GM_SDL(sdl, void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))
GM_SDL(sdl, int, SDL_QueryTexture, (SDL_Texture * texture, Uint32* format, int* access, int* w, int* h),
       (texture, format, access, w, h))
GM_SDL(sdl, int, SDL_SetTextureAlphaMod, (SDL_Texture * texture, Uint8 alpha), (texture, alpha))
GM_SDL(sdl, int, SDL_SetTextureColorMod, (SDL_Texture * texture, Uint8 r, Uint8 g, Uint8 b), (texture, r, g, b))
GM_SDL(sdl, int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode), (texture, blendMode))

GM_SDL(sdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat, (Uint32 flags, int width, int height, int depth, Uint32 format),
       (flags, width, height, depth, format))
GM_SDL(sdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,
       (void* pixels, int width, int height, int depth, int pitch, Uint32 format),
       (pixels, width, height, depth, pitch, format))
GM_SDL(sdl, SDL_Surface*, SDL_ConvertSurfaceFormat, (SDL_Surface * src, Uint32 pixel_format, Uint32 flags),
       (src, pixel_format, flags))
GM_SDL(sdl, void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
GM_SDL(sdl, SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size))
GM_SDL(sdl, int, SDL_RWclose, (SDL_RWops * context), (context))

GM_SDL(ttf, int, TTF_Init, (void), ())
GM_SDL(ttf, TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize))
GM_SDL(ttf, void, TTF_CloseFont, (TTF_Font * font), (font))
GM_SDL(ttf, int, TTF_FontLineSkip, (const TTF_Font* font), (font))
GM_SDL(ttf, int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h), (font, text, w, h))
GM_SDL(ttf, SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font * font, const char* text, SDL_Color fg), (font, text, fg))

GM_SDL(img, int, IMG_Init, (int flags), (flags))
GM_SDL(img, SDL_Surface*, IMG_Load, (const char* file), (file))
GM_SDL(img, SDL_Surface*, IMG_LoadSizedSVG_RW, (SDL_RWops * src, int width, int height), (src, width, height))
GM_SDL(img, int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file))
