#pragma once
// Reading JSON text from outside the game (operator input) within the database's limits,
// checked while the tree is built, before a level too deep is added: nesting deeper than
// allowed would overflow the stack of the recursive copies and checks further on, and a
// whole number beyond 64 bits would be rounded on the way into the store.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace gm {

// Parses `text` into `out`; an error when it is not JSON, when objects and arrays nest
// deeper than `maxDepth` levels (a scalar is depth 0), or when it holds a whole number
// outside the signed 64-bit range.
// With `wide` given, a number outside that range ends nothing: the whole text is still
// checked and read (such numbers as floating), `*wide` is set and its error returned.
std::optional<std::string> readJsonText(std::string_view text, size_t maxDepth, nlohmann::json& out,
                                        bool* wide = nullptr);
// The same with nlohmann's reader alone, which readJsonText leaves only the texts that the
// quick reader does not read plainly (for checks that both read alike).
std::optional<std::string> readJsonTextCarefully(std::string_view text, size_t maxDepth, nlohmann::json& out,
                                                 bool* wide = nullptr);

}  // namespace gm
