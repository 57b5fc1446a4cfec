#pragma once
// How the front ends read a label's text: the tags they know, and player text that they must
// show as it stands. Only the game's own texts carry live tags; a name or chat line a player
// typed (or another client stored) is wrapped so that no tag in it is read and no control
// character reaches the screen.
#include <string>
#include <string_view>

namespace gm {

// Length of the tag the front ends read at the start of `s` ("<color=#FF0000>", "</b>",
// "<br>", "<noparse>"), 0 if `s` does not start with one.
size_t tagLength(std::string_view s);

// Control characters (C0, DEL and C1) and broken UTF-8 in a text.
bool hasControls(std::string_view s);
// The text without them; with `keepNewlines` a '\n' stays.
std::string withoutControls(std::string_view s, bool keepNewlines = false);

// Byte length of the longest start of `s` with at most `maxChars` characters that ends
// neither inside a character nor inside a tag.
size_t cutPoint(std::string_view s, size_t maxChars);

// Rich text that the front ends show as the plain `text` reads: "<noparse>"..."</noparse>",
// control characters dropped. Game texts may join such pieces with their own tags.
std::string literalRich(std::string_view text);

}  // namespace gm
