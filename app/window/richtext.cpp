/*
 * Turns marked-up label text into positioned runs in two passes. parseRich strips the markup and
 * gives lines of runs, each carrying its full style, so layoutText needs no knowledge of tags.
 * layoutText then cuts the runs into words, wraps them and places them, asking the caller's
 * Measure for every size. No font or renderer is touched here, which leaves the result only as
 * exact as that callback.
 */
#include "app/window/richtext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "platform/labeltext.h"

namespace gm::window {

namespace {

// Tags that vanish from the text. Only color, b and size change a style; the others are swallowed
// without effect, and a name not listed here stays visible as text.
constexpr std::array<std::string_view, 13> kTags = {"color", "b", "i", "u", "s", "size", "alpha", "mark",
                                                    "sup", "sub", "font", "align", "nobr"};

struct Named {
    std::string_view name;
    uint32_t rgb;
};
constexpr std::array<Named, 12> kNamed = {{{"white", 0xFFFFFF},
                                           {"black", 0x000000},
                                           {"red", 0xFF0000},
                                           {"green", 0x00FF00},
                                           {"blue", 0x0000FF},
                                           {"yellow", 0xFFFF00},
                                           {"orange", 0xFFA500},
                                           {"purple", 0xA020F0},
                                           {"cyan", 0x00FFFF},
                                           {"magenta", 0xFF00FF},
                                           {"grey", 0x808080},
                                           {"gray", 0x808080}}};

constexpr std::string_view kOpen = "<noparse>", kClose = "</noparse>";

bool hexByte(std::string_view s, int& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + 2, v, 16);
    return ec == std::errc() && p == s.data() + 2;
}

}  // namespace

// Accepts the value bare or in matching quotes. `out` is written only on success; \"#FF000080\"
// gives 255, 0, 0 and alpha 128, while six digits keep alpha 255. Names must match in lower case.
bool parseColor(std::string_view value, Color& out) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#') {
        value.remove_prefix(1);
        if (value.size() != 6 && value.size() != 8) return false;
        int c[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < value.size() / 2; ++i)
            if (!hexByte(value.substr(i * 2, 2), c[i])) return false;
        out = Color::rgba8(c[0], c[1], c[2], c[3]);
        return true;
    }
    for (const Named& n : kNamed)
        if (n.name == value) {
            out = Color::rgba8(n.rgb >> 16, (n.rgb >> 8) & 0xFF, n.rgb & 0xFF);
            return true;
        }
    return false;
}

// Colours and sizes are stacks whose bottom entry is the label's own style and is never popped, so
// back() is valid even after stray closing tags. There is always at least one line, empty for an
// empty text.
std::vector<RichLine> parseRich(std::string_view source, Color base, float size) {
    // No control character is drawn, whoever wrote the text.
    const std::string clean = withoutControls(source, true);
    const std::string_view rich = clean;
    std::vector<RichLine> lines(1);
    std::vector<Color> colors{base};
    std::vector<float> sizes{size};
    int bold = 0;
    std::string text;
    // Ends the current run in the style now in force. It has to come before any style change or
    // new line, or the text gathered so far would take the later style or land on the wrong line.
    auto flush = [&] {
        if (text.empty()) return;
        lines.back().push_back({std::move(text), colors.back(), bold > 0, sizes.back()});
        text.clear();
    };
    for (size_t i = 0; i < rich.size();) {
        const char c = rich[i];
        if (c == '\n') {
            flush();
            lines.emplace_back();
            ++i;
            continue;
        }
        if (c == '\r') {
            ++i;
            continue;
        }
        if (c == '<' && rich.substr(i).starts_with(kOpen)) {
            // Player text: shown as it stands up to the closing tag.
            const std::string_view rest = rich.substr(i + kOpen.size());
            // Without a closing tag `end` is npos: substr then takes the whole rest, and the index
            // moves to the end of the text.
            const size_t end = rest.find(kClose);
            for (const char ch : rest.substr(0, end)) {
                if (ch == '\n') {
                    flush();
                    lines.emplace_back();
                } else {
                    text += ch;
                }
            }
            i += kOpen.size() + (end == std::string_view::npos ? rest.size() : end + kClose.size());
            continue;
        }
        if (c == '<') {
            const std::string_view rest = rich.substr(i);
            const size_t close = rest.find('>');
            if (close != std::string_view::npos) {
                std::string_view inner = rest.substr(1, close - 1);
                if (inner == "br" || inner == "br/" || inner == "br /") {
                    flush();
                    lines.emplace_back();
                    i += close + 1;
                    continue;
                }
                const bool ending = !inner.empty() && inner[0] == '/';
                if (ending) inner.remove_prefix(1);
                const size_t eq = inner.find_first_of("= ");
                const std::string_view name = inner.substr(0, eq);
                const std::string_view value =
                    eq == std::string_view::npos ? std::string_view() : inner.substr(eq + 1);
                // An unknown name falls through, so only its \"<\" is added below and scanning
                // goes on with the next character. A text like \"<3 and >\" therefore shows
                // unchanged.
                if (std::find(kTags.begin(), kTags.end(), name) != kTags.end()) {
                    flush();
                    if (name == "color") {
                        Color col;
                        // An opening tag pushes even when its colour is unknown, repeating the
                        // current one, so that its closing tag pops its own entry and not an outer
                        // one. The tag's alpha is multiplied by the label's: 0.5 in a label at 0.5
                        // gives 0.25.
                        if (ending && colors.size() > 1) colors.pop_back();
                        if (!ending) colors.push_back(parseColor(value, col) ? Color{col.r, col.g, col.b, col.a * base.a}
                                                                             : colors.back());
                    } else if (name == "b") {
                        // A depth rather than a flag: in nested <b> the inner closing tag leaves
                        // the text bold. It never goes below zero.
                        bold += ending ? (bold > 0 ? -1 : 0) : 1;
                    } else if (name == "size") {
                        if (ending && sizes.size() > 1) sizes.pop_back();
                        if (!ending) {
                            float v = 0;
                            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
                            // A size that is unreadable or not between 0 and 400 repeats the
                            // current one, again to keep the closing tags paired.
                            sizes.push_back(ec == std::errc() && v > 0 && v < 400 ? v : sizes.back());
                        }
                    }
                    i += close + 1;
                    continue;
                }
            }
        }
        text += c;
        ++i;
    }
    flush();
    return lines;
}

TextBlock layoutText(const std::vector<RichLine>& lines, float maxWidth, const Measure& measure) {
    TextBlock out;
    float y = 0;
    for (const RichLine& line : lines) {
        float x = 0, lineH = 0;
        size_t first = out.runs.size();
        // Closes the line holding the runs from `first` on. Their y waits until now because the
        // line's height is known only after its last piece; shorter runs are pushed down to share
        // the bottom edge, so a run 20 high in a line of 30 starts 10 lower.
        auto endLine = [&](float width) {
            if (lineH == 0) {   // an empty line is as tall as its text would be
                float w = 0, h = 0;
                measure(" ", line.empty() ? 0 : line.front().size, false, w, h);
                lineH = h;
            }
            for (size_t k = first; k < out.runs.size(); ++k) out.runs[k].y = y + (lineH - out.runs[k].h);
            out.lineWidths.push_back(width);
            out.lineTops.push_back(y);
            out.w = std::max(out.w, width);
            y += lineH;
            lineH = 0;
            first = out.runs.size();
        };
        for (const TextRun& run : line) {
            // Words keep their following space; a run is cut only where it would pass the edge.
            size_t pos = 0;
            while (pos < run.text.size()) {
                size_t end = run.text.find(' ', pos);
                end = end == std::string::npos ? run.text.size() : end + 1;
                TextRun piece = run;
                piece.text = run.text.substr(pos, end - pos);
                float w = 0, h = 0;
                measure(piece.text, piece.size, piece.bold, w, h);
                // With maxWidth 100, x 80 and a piece 30 wide the line breaks, as 110 passes the
                // edge. The test x > 0 keeps a word wider than the whole line from breaking before
                // itself; it stays uncut and sticks out.
                if (maxWidth > 0 && x > 0 && x + w > maxWidth) {
                    // Trailing spaces do not count toward the line's width.
                    float width = x;
                    if (!out.runs.empty() && out.runs.back().run.text.ends_with(' ')) {
                        float sw = 0, sh = 0;
                        measure(" ", out.runs.back().run.size, out.runs.back().run.bold, sw, sh);
                        width -= sw;
                    }
                    endLine(width);
                    x = 0;
                }
                // Join with the previous piece of the same style on this line: fewer draws.
                if (out.runs.size() > first && out.runs.back().run.color == piece.color &&
                    out.runs.back().run.bold == piece.bold && out.runs.back().run.size == piece.size) {
                    PlacedRun& last = out.runs.back();
                    last.run.text += piece.text;
                    measure(last.run.text, last.run.size, last.run.bold, last.w, last.h);
                    x = last.x + last.w;
                } else {
                    out.runs.push_back({piece, x, 0, w, h});
                    x += w;
                }
                lineH = std::max(lineH, h);
                pos = end;
            }
        }
        // Also runs for a line without runs, so blank lines still take a place in lineWidths and
        // lineTops.
        endLine(x);
    }
    out.h = y;
    return out;
}

}  // namespace gm::window
