#pragma once
// WebSocket text frames written straight to a socket, so that a burst of messages goes out
// framed in one buffer and one write instead of one write each.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gm::wsframe {

// The header of one unfragmented text frame of `n` bytes; `masked`: a client's frame, whose
// four key bytes follow the header.
void appendTextHead(std::string& to, size_t n, bool masked);
// `text` as one client frame, masked with `key`.
void appendMasked(std::string& to, std::string_view text, uint32_t key);

}  // namespace gm::wsframe
