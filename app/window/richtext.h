#pragma once
// Label texts as the window draws them: <br> and line breaks split lines, <color>, <b> and
// <size> style runs, other known tags are dropped, and lines wrap at word boundaries.
// A <noparse> run (player text) is drawn as it stands; control characters never are.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace gm::window {

struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    float size = 0;     // canvas units
};

// One line of runs, before wrapping.
using RichLine = std::vector<TextRun>;

// `base` and `size` are the label's own colour and text size; tags change them per run.
std::vector<RichLine> parseRich(std::string_view rich, Color base, float size);

// A colour from a tag value: #RRGGBB, #RRGGBBAA or a name (red, white, ...); false if unknown.
bool parseColor(std::string_view value, Color& out);

// A run placed on a wrapped line, relative to the text's top left, in canvas units.
struct PlacedRun {
    TextRun run;
    float x = 0, y = 0, w = 0, h = 0;
};

struct TextBlock {
    std::vector<PlacedRun> runs;
    std::vector<float> lineWidths;   // for centring each line
    std::vector<float> lineTops;
    float w = 0, h = 0;
};

// Width and height of a text in canvas units at a size (bold or not).
using Measure = std::function<void(const std::string& text, float size, bool bold, float& w, float& h)>;

// Lays the lines out, wrapping words that would pass `maxWidth` (0: no wrapping).
TextBlock layoutText(const std::vector<RichLine>& lines, float maxWidth, const Measure& measure);

}  // namespace gm::window
