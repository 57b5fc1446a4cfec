#pragma once
#include <cstdint>
#include <string>

namespace gm::window {

// Writes 8-bit RGBA rows as a PNG file; an empty answer is success, else why it failed.
// Screenshots are flat colours and text: the fastest compression with one row filter makes
// them several times faster than the library's defaults, at a few more bytes.
std::string writePng(const std::string& file, const uint8_t* rgba, int width, int height, int pitch);

}  // namespace gm::window
