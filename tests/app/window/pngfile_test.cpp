/*
 * Writes a small picture through writePng, reads it back with SDL_image and compares it pixel by
 * pixel. It then provokes failures with a missing folder and a full device. An empty string means
 * success, and any other result is the message being checked.
 */
#include "app/window/pngfile.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <tuple>
#include <vector>

#include "tempdir.h"

namespace gm::window {
namespace {

namespace fs = std::filesystem;

TEST(PngFile, ReadsBackTheSamePixelsAndSaysWhyAWriteFailed) {
    test::TempDir dir("gm_png");
    // Rows wider than the picture, as a window's read-back gives them.
    constexpr int w = 37, h = 21, pitch = w * 4 + 12;
    // A row holds 148 bytes of pixels and 12 of padding, 160 in all. A writer that ignored the
    // pitch would start row 1 inside the 0xEE padding, and the comparison would show it.
    std::vector<uint8_t> pixels(static_cast<size_t>(pitch * h), 0xEE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[static_cast<size_t>(y * pitch + x * 4)];
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 11);
            p[2] = static_cast<uint8_t>((x ^ y) * 5);
            // The half-clear diagonal shows that alpha survives the round trip.
            p[3] = static_cast<uint8_t>(x == y ? 128 : 255);
        }
    const fs::path file = dir.path / "p.png";
    ASSERT_EQ(writePng(file.string(), pixels.data(), w, h, pitch), "");
    SDL_Surface* read = IMG_Load(file.c_str());
    ASSERT_NE(read, nullptr) << IMG_GetError();
    // On a little-endian machine this format lies in memory as R, G, B, A, the order of the source
    // bytes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(read);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(rgba->w, w);
    ASSERT_EQ(rgba->h, h);
    int differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differ += std::memcmp(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4,
                                  &pixels[static_cast<size_t>(y * pitch + x * 4)], 4) != 0;
    SDL_FreeSurface(rgba);
    EXPECT_EQ(differ, 0);

    const std::string why = writePng((dir.path / "no/such/folder.png").string(), pixels.data(), w, h, pitch);
    EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(dir.path / "no"));

    // A disk that fills: within the picture (the library's own error) and at its close.
    std::vector<uint8_t> big(static_cast<size_t>(1024 * 1024 * 4));
    // Scattered bytes compress poorly, which keeps the large file large.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    for (const auto& [what, data, side, rows] :
         {std::tuple{"large", big.data(), 1024, 4096}, std::tuple{"small", pixels.data(), 4, pitch}}) {
        // Writes to this Linux device fail for lack of space. The small case passes a 4 by 4
        // corner of the first picture, with that picture's pitch.
        const std::string full = writePng("/dev/full", data, side, side, rows);
        EXPECT_NE(full.find("cannot write /dev/full"), std::string::npos) << what << ": " << full;
    }
}

}  // namespace
}  // namespace gm::window
