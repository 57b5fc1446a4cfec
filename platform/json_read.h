#pragma once
// JSON read into a document faster than nlohmann's own parser reads it: the game parses
// every data file (comments allowed) at each start, and the server and clients every message.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace gm {

// The document of `text`, the same as nlohmann::json::parse(text, nullptr, true, true)
// makes; empty for a text that it does not read at once, which that parser then reads
// (or refuses, saying why).
std::optional<nlohmann::json> readJsonQuickly(const std::string& text);

// The same for text from outside (messages, operator input): no comments, and empty also
// for a text that nests deeper than `maxDepth` levels or holds a whole number past 64
// bits, which the careful reader (json_text.h) then refuses or reports, saying why.
std::optional<nlohmann::json> readJsonStrictlyQuickly(std::string_view text, size_t maxDepth);

}  // namespace gm
