#pragma once
// A data file's JSON (comments allowed) read into a document faster than nlohmann's own
// parser reads it: the game parses every table at each start.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace gm {

// The document of `text`, the same as nlohmann::json::parse(text, nullptr, true, true)
// makes; empty for a text that it does not read at once, which that parser then reads
// (or refuses, saying why).
std::optional<nlohmann::json> readJsonQuickly(const std::string& text);

}  // namespace gm
