#pragma once
// Text a player types, as the game stores it: no control characters, cut at whole
// characters and never inside a tag. The labels that show it use Label::setPlayerText.
#include <string>
#include <string_view>

namespace gm::playertext {

// The longest chat line stored, in characters: the speaker's name and its other parts included.
constexpr size_t kChatLimit = 300;

// The refusals: a name or description with control characters; a guild name with a
// character a guild's key cannot hold.
constexpr const char* kControlsRefused = "Control characters are not allowed";
constexpr const char* kGuildNameRefused = "Guild name cannot contain / . # $ [ ] < >";

// `s` cut to at most `maxChars` characters, at a whole character and outside any tag.
std::string cut(std::string_view s, size_t maxChars);

// A chat line: `prefix`, the typed text without control characters, then `suffix`, the typed
// part cut so that the line stays within kChatLimit. Empty when nothing was typed.
std::string chatline(std::string_view prefix, std::string_view typed, std::string_view suffix = {});

// A guild name holds none of / . # $ [ ] < > nor a control character: the first is a key
// of the database, the last two would read as a tag where the name is joined to game texts.
bool guildnamechars(std::string_view name);

}  // namespace gm::playertext
