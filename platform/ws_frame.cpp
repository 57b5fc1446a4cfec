/*
 * Appends WebSocket text frames to the end of a caller's string, so several can wait in one
 * buffer. A client frame is built by appendMasked, which has appendTextHead write the header, then
 * adds the four key bytes and the masked text.
 */
#include "platform/ws_frame.h"

#include <cstring>

namespace gm::wsframe {

void appendTextHead(std::string& to, size_t n, bool masked) {
    const char maskBit = masked ? static_cast<char>(0x80) : 0;
    to.push_back(static_cast<char>(0x81));
    // Up to 125 the length fits beside the mask bit; 126 and 127 announce two or eight length
    // bytes, highest first. 300 bytes give 126, 1, 44.
    if (n < 126) {
        to.push_back(static_cast<char>(maskBit | static_cast<char>(n)));
    } else if (n <= 0xFFFF) {
        to.push_back(static_cast<char>(maskBit | 126));
        to.push_back(static_cast<char>((n >> 8) & 0xFF));
        to.push_back(static_cast<char>(n & 0xFF));
    } else {
        to.push_back(static_cast<char>(maskBit | 127));
        for (int i = 7; i >= 0; --i) to.push_back(static_cast<char>((static_cast<uint64_t>(n) >> (8 * i)) & 0xFF));
    }
}

void appendMasked(std::string& to, std::string_view text, uint32_t key) {
    appendTextHead(to, text.size(), true);
    unsigned char k[4];
    std::memcpy(k, &key, 4);
    to.append(reinterpret_cast<const char*>(k), 4);
    const size_t at = to.size();
    to.append(text);
    // Eight bytes at a time: a large message is masked in a few microseconds.
    unsigned char* p = reinterpret_cast<unsigned char*>(to.data() + at);
    const size_t n = text.size();
    uint64_t wide = 0;
    for (int i = 0; i < 8; ++i) reinterpret_cast<unsigned char*>(&wide)[i] = k[i % 4];
    size_t i = 0;
    // The key repeats every four bytes, so one wide word holds it twice. With 13 bytes this loop
    // masks 8 and the next masks 5, still in step because i is a multiple of 4.
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        w ^= wide;
        std::memcpy(p + i, &w, 8);
    }
    for (; i < n; ++i) p[i] ^= k[i % 4];
}

}  // namespace gm::wsframe
