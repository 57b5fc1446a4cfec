#include "platform/labeltext.h"

#include <algorithm>
#include <array>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace gm {

namespace {

constexpr std::array<std::string_view, 14> kTags = {"color", "b", "i", "u", "s", "size", "alpha", "mark",
                                                    "sup", "sub", "font", "align", "nobr", "noparse"};

constexpr std::string_view kOpen = "<noparse>", kClose = "</noparse>";

// The code point at `i` (advancing `i`), or a negative value for a broken sequence.
UChar32 next(std::string_view s, size_t& i) {
    int32_t at = static_cast<int32_t>(i);
    UChar32 c;
    U8_NEXT(s.data(), at, static_cast<int32_t>(s.size()), c);
    i = static_cast<size_t>(at);
    return c;
}

bool control(UChar32 c) { return c < 0 || u_charType(c) == U_CONTROL_CHAR; }

}  // namespace

size_t tagLength(std::string_view s) {
    if (s.size() < 3 || s[0] != '<') return 0;
    const size_t close = s.find('>');
    if (close == std::string_view::npos) return 0;
    std::string_view inner = s.substr(1, close - 1);
    if (inner == "br" || inner == "br/" || inner == "br /") return close + 1;
    if (!inner.empty() && inner[0] == '/') inner.remove_prefix(1);
    const std::string_view name = inner.substr(0, inner.find_first_of("= "));
    return std::find(kTags.begin(), kTags.end(), name) != kTags.end() ? close + 1 : 0;
}

// Printable ASCII, most of any text, is neither a control nor the start of a sequence.
static bool plainByte(char b) { return b >= 0x20 && b < 0x7f; }

bool hasControls(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        if (plainByte(s[i])) {
            ++i;
            continue;
        }
        if (control(next(s, i))) return true;
    }
    return false;
}

std::string withoutControls(std::string_view s, bool keepNewlines) {
    std::string out;
    out.reserve(s.size());
    size_t kept = 0;   // start of the bytes kept since the last dropped character
    for (size_t i = 0; i < s.size();) {
        if (plainByte(s[i])) {
            ++i;
            continue;
        }
        const size_t from = i;
        const UChar32 c = next(s, i);
        if (control(c) && !(keepNewlines && c == '\n')) {
            out.append(s.substr(kept, from - kept));
            kept = i;
        }
    }
    out.append(s.substr(kept));
    return out;
}

size_t cutPoint(std::string_view s, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size();) {
        if (chars == maxChars) return i;
        if (const size_t tag = tagLength(s.substr(i))) {
            // Whole or not at all.
            size_t n = 0;
            for (char c : s.substr(i, tag))
                if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
            if (chars + n > maxChars) return i;
            chars += n;
            i += tag;
            continue;
        }
        next(s, i);
        ++chars;
    }
    return s.size();
}

std::string literalRich(std::string_view text) {
    const std::string clean = withoutControls(text);
    if (clean.empty()) return clean;
    std::string out(kOpen);
    // A closing tag inside is split so that it reads as text: the '<' ends one literal run,
    // the rest starts the next.
    for (size_t i = 0;;) {
        const size_t at = clean.find(kClose, i);
        if (at == std::string::npos) {
            out.append(clean, i);
            break;
        }
        out.append(clean, i, at - i);
        out += "<";
        out += kClose;
        out += kOpen;
        out.append(kClose.substr(1));
        i = at + kClose.size();
    }
    out += kClose;
    return out;
}

}  // namespace gm
