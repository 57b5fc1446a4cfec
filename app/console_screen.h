#pragma once
// What a player sees, as text: each shown top-level panel with its labels and controls.
// Controls that can be used are numbered in screen order; others (disabled, or covered by
// a blocking panel) show "[-]".
#include <string>
#include <string_view>
#include <vector>

#include "app/console_captions.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

struct Control {
    int number = 0;                 // 0: shown but cannot be used
    Object* object = nullptr;
    Button* button = nullptr;       // one of button and input is set
    InputField* input = nullptr;
    // What the screen shows for it, on one line: its data caption, then its labels and
    // captioned pictures in scene order (or its empty-state caption, or else its path).
    std::string caption;
};

struct Screen {
    std::string text;                     // as printed
    std::vector<Control> controls;        // in screen order
    // Visible text of every shown label and captioned picture, and each control's caption.
    std::vector<std::string> labels;
    const Control* numbered(int n) const;
    bool showsText(std::string_view needle) const;   // some label contains it
};

Screen readScreen(const Scene& scene, const Captions* captions = nullptr);

// A label's text as the player sees it: colour, size and style tags removed, <br> a line break,
// a <noparse> run (player text) as it stands, control characters other than '\n' left out.
std::string visibleText(std::string_view rich);

}  // namespace gm
