#pragma once
// What a player sees, as text: each shown top-level panel with its labels and controls,
// then the pages and dialogs over them (app/pages.h), the one on top last. Controls that
// can be used are numbered in screen order; others (disabled, or covered by a blocking
// panel or a page) show "[-]". A control inside another is listed after it, on its own,
// named after it ("Igraine Lv. 150: Mark for break").
#include <string>
#include <string_view>
#include <vector>

#include "app/console_captions.h"
#include "app/pages.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class hero;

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
    // The battle units it shows, as read: their names, sides and the widgets they show are
    // plain members, which the scene's shown revision does not follow.
    struct Unit {
        const hero* unit = nullptr;
        std::string name;
        int side = 0;
        const Label* level = nullptr;
        const Image* health = nullptr;
        const Image* skill = nullptr;
        explicit Unit(const hero& h);
        bool operator==(const Unit&) const = default;
    };
    std::vector<Unit> units;
    // Whether the units read still stand as read; only while nothing else changed (the
    // units are still there).
    bool unitsAsRead() const;
    const Control* numbered(int n) const;
    bool showsText(std::string_view needle) const;   // some label contains it
};

// With `pages`, the pages and dialogs shown come after the panels beneath them, and the
// controls they cover show "[-]".
Screen readScreen(const Scene& scene, const Captions* captions = nullptr, PageStack* pages = nullptr);

// A control's caption as the screen shows it, on one line; empty when it is left off the
// screen (or says nothing: the screen shows its path).
std::string controlCaption(const Object& control, const Captions* captions);
// The same without its notice marks (objects "notf..." telling that something waits inside),
// which it counts in `marks`: the window shows them as a badge.
std::string controlFace(const Object& control, const Captions* captions, int& marks);
// False for a control the screen leaves out (an empty row of a list).
bool controlListed(const Object& control, const Captions* captions);
// Whether readScreen (without pages) lists `control`, worked out from its own branch of
// the scene only: a player's every tap asks, and reading the whole screen costs far more.
bool controlOnScreen(const Object& control, const Captions* captions);

// A label's text as the player sees it: colour, size and style tags removed, <br> a line break,
// a <noparse> run (player text) as it stands, control characters other than '\n' left out.
std::string visibleText(std::string_view rich);

}  // namespace gm
