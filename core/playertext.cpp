/*
 * Cuts and filters player text: chatline strips control characters and shortens through cut, while
 * guildnamechars only accepts or refuses.
 */
#include "core/playertext.h"

#include "platform/labeltext.h"
#include "platform/widgets.h"

namespace gm::playertext {

std::string cut(std::string_view s, size_t maxChars) { return std::string(s.substr(0, cutPoint(s, maxChars))); }

std::string chatline(std::string_view prefix, std::string_view typed, std::string_view suffix) {
    const std::string said = withoutControls(typed);
    if (said.empty()) return {};
    const std::string head = withoutControls(prefix), tail = withoutControls(suffix);
    const size_t around = utf8Length(head) + utf8Length(tail);
    if (around >= kChatLimit) return cut(head + said + tail, kChatLimit);
    // With 20 characters in head and 5 in tail, the typed part gets 275, so the tail stays whole.
    return head + cut(said, kChatLimit - around) + tail;
}

bool guildnamechars(std::string_view name) {
    if (hasControls(name)) return false;
    return name.find_first_of("/.#$[]<>") == std::string_view::npos;
}

}  // namespace gm::playertext
