// The game in the terminal needs no window, yet SDL and the sixty-odd libraries it loads
// (video, sound, fonts, image formats) took most of each start of the program. The SDL
// functions the window calls are defined here and open the libraries at their first call;
// the program is linked as needed, which then leaves them off its start.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <png.h>

#include "app/main/ondemand.h"

namespace {

// Names all four libraries in the messages of open and resolve. A failed load reads "cannot load
// the window's libraries: " followed by the loader's own text, which is where to look for the file
// concerned; a missing function is reported by its name.
constexpr const char* kWhat = "the window's libraries";

// The four functions below work alike. The handle is a local static, so the library is opened when
// the function is first called, and the language makes that initialisation happen once even if
// several threads arrive together. Later calls return the stored handle. A null handle never comes
// back, because open ends the process when loading fails. Nothing closes the handles: the function
// pointers kept by the shims point into these libraries and must stay valid until the program
// ends.
void* sdl() {
    // The versioned name is the one the runtime library is installed under; the plain libSDL2.so
    // usually comes only with the development files. It also fixes the binary interface, which has
    // to match the headers included above, since the shims take their function types from those.
    static void* const h = gm::ondemand::open("libSDL2-2.0.so.0", kWhat);
    return h;
}
// A handle of its own, so that fonts are loaded at the first TTF_ call and not with the first SDL_
// call. A function has to be listed with the handle of the library that defines it or one of that
// library's dependencies, as dlsym searches just those.
void* ttf() {
    static void* const h = gm::ondemand::open("libSDL2_ttf-2.0.so.0", kWhat);
    return h;
}
// Opened by the first IMG_ call, so a window that has loaded no image yet does not pay for the
// image formats.
void* img() {
    static void* const h = gm::ondemand::open("libSDL2_image-2.0.so.0", kWhat);
    return h;
}
// The window's own use of libpng, apart from whatever SDL_image does with it. The number in the
// name stands for the 1.6 interface, and png.h has to be of that same series: libpng compares the
// version text given to png_create_write_struct with its own and refuses a mismatch.
void* png() {
    static void* const h = gm::ondemand::open("libpng16.so.16", kWhat);
    return h;
}

}  // namespace

// Each call goes to the library's function of the same name, looked up once.
#define GM_SDL(lib, ret, name, params, args)                                                  \
    extern "C" ret SDLCALL name params {                                                      \
        static auto* const real = gm::ondemand::resolve<decltype(name)>(lib(), #name, kWhat); \
        return real args;                                                                     \
    }

// This line defines SDL_getenv itself: the first call runs sdl(), looks up "SDL_getenv" and keeps
// the pointer, and later calls go straight to real(name). Parameters and arguments stand in
// parentheses so that their commas do not split the macro's own arguments. A signature that
// differs from the header's declaration does not compile. A function the window starts to use
// needs a line here too; without one the linker takes it from the library, which then loads at
// every start again.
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

// Screenshots (app/window/pngfile.cpp).
#define GM_PNG(ret, name, params, args) GM_SDL(png, ret, name, params, args)
GM_PNG(png_structp, png_create_write_struct,
       (png_const_charp ver, png_voidp error_ptr, png_error_ptr error_fn, png_error_ptr warn_fn),
       (ver, error_ptr, error_fn, warn_fn))
GM_PNG(png_infop, png_create_info_struct, (png_const_structrp png_ptr), (png_ptr))
GM_PNG(jmp_buf*, png_set_longjmp_fn, (png_structrp png_ptr, png_longjmp_ptr longjmp_fn, size_t jmp_buf_size),
       (png_ptr, longjmp_fn, jmp_buf_size))
GM_PNG(png_voidp, png_get_error_ptr, (png_const_structrp png_ptr), (png_ptr))
GM_PNG(void, png_init_io, (png_structrp png_ptr, png_FILE_p fp), (png_ptr, fp))
GM_PNG(void, png_set_IHDR,
       (png_const_structrp png_ptr, png_inforp info_ptr, png_uint_32 width, png_uint_32 height, int bit_depth,
        int color_type, int interlace_method, int compression_method, int filter_method),
       (png_ptr, info_ptr, width, height, bit_depth, color_type, interlace_method, compression_method, filter_method))
GM_PNG(void, png_set_compression_level, (png_structrp png_ptr, int level), (png_ptr, level))
GM_PNG(void, png_set_filter, (png_structrp png_ptr, int method, int filters), (png_ptr, method, filters))
GM_PNG(void, png_write_info, (png_structrp png_ptr, png_const_inforp info_ptr), (png_ptr, info_ptr))
GM_PNG(void, png_write_image, (png_structrp png_ptr, png_bytepp image), (png_ptr, image))
GM_PNG(void, png_write_end, (png_structrp png_ptr, png_inforp info_ptr), (png_ptr, info_ptr))
GM_PNG(void, png_destroy_write_struct, (png_structpp png_ptr_ptr, png_infopp info_ptr_ptr), (png_ptr_ptr, info_ptr_ptr))
extern "C" void png_longjmp(png_const_structrp png_ptr, int val) {
    // Written out by hand because png_longjmp is declared as never returning, which the macro's
    // "return real args" does not fit. The lookup is finished before the jump is made, so the
    // static is fully set when control leaves. Keep this function free of locals with destructors:
    // a longjmp across such a frame is undefined behaviour in C++.
    static auto* const real = gm::ondemand::resolve<decltype(png_longjmp)>(png(), "png_longjmp", kWhat);
    // Control leaves here for the setjmp point registered through png_set_longjmp_fn; with none
    // registered libpng aborts. Neither way comes back.
    real(png_ptr, val);
    // The type taken by decltype does not carry the no-return attribute, so the compiler has to be
    // told that the call through the pointer does not come back. This holds only as long as the
    // call above really never returns.
    __builtin_unreachable();
}
