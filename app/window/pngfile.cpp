/*
 * Writes an RGBA picture through libpng, whose errors arrive as long jumps: onError stores the
 * reason and jumps, encode lands the jump and answers false, and writePng owns and releases
 * everything on both paths.
 */
#include "app/window/pngfile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace gm::window {

namespace {

struct Failure {
    std::string why;
};

// libpng must not get control back from an error handler, so this jumps; the reason is stored
// first, as nothing after the jump runs.
void onError(png_structp png, png_const_charp message) {
    static_cast<Failure*>(png_get_error_ptr(png))->why = message ? message : "PNG error";
    png_longjmp(png, 1);
}

// Without this handler libpng would print its warnings to stderr.
void onWarning(png_structp, png_const_charp) {}

// Apart from its caller's locals: an error long-jumps back into this frame.
bool encode(png_structp png, png_infop info, FILE* f, png_bytepp rows, int width, int height) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::string writePng(const std::string& file, const uint8_t* rgba, int width, int height, int pitch) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return "cannot write " + file + ": " + std::strerror(errno);
    Failure failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // The pitch is in bytes and may exceed width * 4: at pitch 512, row 2 starts at byte 1024.
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(rgba + static_cast<ptrdiff_t>(y) * pitch);
    const bool ok = png && info && encode(png, info, f, rows.data(), width, height);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Buffered bytes may reach the disk only here, so closing can fail after a good encode.
    if (std::fclose(f) != 0 && ok) return "cannot write " + file + ": " + std::strerror(errno);
    if (!ok) return "cannot write " + file + ": " + (failure.why.empty() ? "out of memory" : failure.why);
    return {};
}

}  // namespace gm::window
