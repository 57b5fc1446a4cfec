#pragma once
// Where each shown object of the scene stands on the 1080x1920 canvas, in drawing order.
//
// An object with an authored rectangle (Object::rect, from data/layout.json) stands there,
// relative to its parent's box. Any other object gets its place from the fallback layout:
//   - a top-level object (a panel) fills the canvas;
//   - the children of a box flow in rows in scene order, left to right, a new row when the
//     next one does not fit: a control (button or input field, captioned as the terminal
//     captions it, else by the labels below it) as wide as its caption, a label as its
//     text, an image as a tile (a bar when its name holds "fill" or "bar"), a hero model as
//     a tall silhouette; a label "titleN" with a label "N" beside it is a row of a table;
//   - an object that only groups others starts a row of its own, its children flowing in it
//     (an image on it is the group's background, or the mark at its left when the group
//     leads with a text: a step of a chain); objects with nothing to show take no room;
//   - a label with a picture of its own (a count and what it counts) has it at its left;
//   - a control inside a control stands in its parent's box, in a strip below the caption;
//   - a control with an "icon" picture has it at its caption's left;
//   - a priced item (a control with a "pays" picture) shows its parts in one line, each
//     picture beside its text, where they fit; else its caption;
//   - a scroll view is a row at most 640 high whose content scrolls inside it;
//   - an object authored as a panel stands on a panel that takes the touches on it, its
//     content scrolling inside it when it passes the panel's bottom;
//   - a panel whose rows pass its bottom scrolls (wheel or drag);
//   - the hub's tab menu (`tabs` in layout.json) stands in one row along the panel's bottom;
//   - the hub (`hub`): its first group (profile bar, stage) flows, then each feature's
//     button is a tile, five abreast, then the rest flows.
// Pages and dialogs (app/pages.h) stand over that: the topmost page covers the canvas (above
// the tab row when it keeps it), nothing beneath it is drawn; a page has a title bar with
// its back control and title, a wallet bar for its counters (each beside its icon), its
// own tabs in a row, and its body as a list (lists of alike controls one under the other),
// a grid (such lists as tiles, three or four abreast) or a card; a battlefield stands each
// side's units three by three with their bars, the hits' texts between the sides.
// Each dialog over it is a card centred over a dimmed backdrop, which takes every touch.
// A shown passing message (`messages` in layout.json) stands over all of them on a panel
// of its own, which takes no touch.
// Texts too wide or too tall for their box are drawn smaller (painter.h).
// The model's position (x right, y up) moves an object's drawing and its scale sizes it
// about its centre; neither moves the flow. Top-level panels draw in sorting order, the
// objects below them in scene order.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/console_captions.h"
#include "app/pages.h"
#include "app/window/layoutdata.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm::window {

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    Box intersect(const Box& o) const;
    bool empty() const { return w <= 0 || h <= 0; }
    float cx() const { return x + w / 2; }
    float cy() const { return y + h / 2; }
};

enum class Look { Backdrop, Sheet, Group, Button, Input, Label, Image, Model, Particles, Scroll };

struct Placed {
    Look look = Look::Group;
    Object* object = nullptr;
    Box box, clip;
    const Label* label = nullptr;
    const Image* image = nullptr;      // a group's background, a control's picture
    Button* button = nullptr;
    InputField* input = nullptr;
    const Particles* particles = nullptr;
    const Animator* animator = nullptr;
    std::string text;                  // rich caption, label text or model name
    float size = 0;                    // text size
    bool usable = false;               // controls
    bool plain = false;                // `text` is shown as it is (a caption), not as rich text
    bool catches = false;              // a page or a dialog's backdrop: touches stop at it
    enum class Bar { None, OwnHealth, FoeHealth, Skill } bar = Bar::None;   // a unit's bar on the battlefield
    bool center = false;               // a label centred in its box
    float wrap = 0;                    // the width its text wraps at (0: the box's)
    float textH = 0;                   // a control's caption stands in this top part of its box (0: all)
    float textX = 0;                   // and this far from its left (its icon stands there)
    int scroll = -1;                   // the innermost scrollable it moves with
    int marks = 0;                     // a control's notices, drawn as a badge on it
};

// A box whose content can scroll: a panel whose rows pass its bottom, or a scroll view.
struct Scrollable {
    Object* object = nullptr;
    ScrollView* view = nullptr;        // null for a panel
    Box box;
    float content = 0;                 // height of what scrolls
    float offset = 0;                  // how far it is scrolled
    int parent = -1;                   // the scrollable this one moves with
};

struct Frame {
    std::vector<Placed> items;          // in drawing order
    std::vector<Scrollable> scrolls;    // outer ones first
    // The control under a canvas point: the one drawn last whose visible area holds it.
    const Placed* controlAt(float x, float y) const;
    const Scrollable* scrollAt(float x, float y) const;
    const Placed* find(const Object* o) const;
};

// Width and height of a rich text at a size, wrapped at `maxWidth` (0: one line per <br>).
using TextSizer = std::function<void(const std::string& rich, float size, float maxWidth, float& w, float& h)>;

class Layout {
public:
    Layout(const LayoutData& data, TextSizer sizer) : data_(&data), sizer_(std::move(sizer)), stack_(data.pages) {}
    // Captions of controls as the terminal shows them (kept by the caller); without, a
    // control reads its labels.
    void setCaptions(const Captions* c) { captions_ = c; }
    PageStack& pages() { return stack_; }

    Frame compute(Scene& scene);
    // Scrolls by `dy` canvas units (above 0: the content moves up), within its bounds.
    void scroll(const Scrollable& s, float dy);
    // Scrolls the areas holding `o` so that its box is in view; true when it moved.
    bool reveal(const Frame& f, const Object& o);

    // The caption of a control: the visible texts of its shown labels, a line each.
    static std::string caption(const Object& control);
    // What a control reads in the window: its terminal caption, else its labels (rich),
    // else its name. `plain`: the text is to be shown as it stands.
    // `marks`: the notices on it, left out of the text (a badge).
    std::string controlText(const Object& control, bool& plain, int* marks = nullptr) const;
    // The terminal lists it (the empty rows of a list are left out of both).
    bool listed(const Object& control) const;

private:
    struct Ctx;
    static Placed placedIn(Look look, Object* o, const Box& box, const Ctx& ctx);
    struct Flow;
    void placeChildren(Object& parent, const Box& box, const Box& inner, Ctx& ctx);
    // `only`: that child alone.
    void flowChildren(Object& parent, const Box& box, const Box& inner, Flow& flow, Ctx& ctx, const Object* only = nullptr);
    // A grid page's body from `y` on: tile sets as tiles, the rest in rows; the bottom.
    // `columns`: tiles abreast (0: three for up to nine, else four).
    float placeGrid(Object& parent, const Box& inner, float y, Ctx& ctx, int columns = 0);
    float placeTiles(Object& set, const Box& inner, float y, Ctx& ctx, int columns = 0);
    void placeObject(Object& o, const Box& box, Ctx& ctx);
    // An object on a panel of its own (LayoutData::panelOf): the panel, then the object in
    // it, scrolled inside it when it passes its bottom.
    void placeOnPanel(Object& o, const Box& box, Ctx& ctx);
    void placeScroll(Object& o, ScrollView& sv, const Box& box, Ctx& ctx);
    void placePanel(Object& panel, Ctx& ctx);
    // The hub: its profile bar and stage, its features as tiles, the rest in rows.
    void placeLock(Object& lock, const Box& tile, Ctx& ctx);
    void placeHub(Object& hub, const Box& area, Ctx& ctx);
    // A wallet row: each counter's icon with its count beside it; returns its bottom.
    float placeWallet(Object& wallet, const Box& inner, Ctx& ctx);
    void placePage(Object& page, const PageEntry& e, const Box& area, Ctx& ctx);
    void placeDialog(Object& dialog, Ctx& ctx);
    void placeBattlefield(Object& page, const Box& area, Ctx& ctx);
    void placeTabs(const std::vector<const Object*>& tabs, Ctx& ctx);
    // The shown passing messages over everything (LayoutData::messages).
    void placeMessages(const std::vector<Object*>& messages, Frame& frame);
    // Scrolls what was placed from `body` on when it passes `area`'s bottom.
    void scrollBody(Object& owner, size_t body, const Box& area, Ctx& ctx);
    float bottomOf(size_t from, const Ctx& ctx) const;
    // A text with its icon on one object (a count and what it counts): the icon at the
    // text's left, both in `area` (centred in it when `center`).
    void iconBeside(Placed& icon, Placed& text, const Box& area, bool center);
    // The size a control takes in a flow at most `maxW` wide, with the controls inside it.
    void controlSize(Object& c, float maxW, float& w, float& h);
    // The controls inside `c` flowed in `width` from (0, 0); returns their height.
    float nestedStrip(Object& c, float width, std::vector<std::pair<Object*, Box>>* out);
    void placeNested(Object& c, const Box& box, Placed& parent, Ctx& ctx);
    // A priced item's face: its pictures and texts in one line, centred in its box; false
    // (nothing placed) when they do not fit.
    struct FacePart {
        Object* object;
        const Label* label;
        const Image* image;
        float w, h;
    };
    void faceParts(Object& c, std::vector<FacePart>& out, float& w, float& h) const;
    void faceSize(Object& c, float& w, float& h) const;
    bool placeFace(Object& c, const Box& box, Ctx& ctx);
    float& offsetRef(Object& o);
    struct Offset;
    Offset& offsetOf(Object& o);

    const LayoutData* data_;
    TextSizer sizer_;
    PageStack stack_;
    const Captions* captions_ = nullptr;
    struct Offset {
        std::weak_ptr<Object> object;
        float y = 0;
        float content = 0;   // the height it was scrolled in (a panel's)
    };
    std::unordered_map<const Object*, Offset> offsets_;
};

// An input field the player can type into now (not hidden, disabled or covered).
template <class Field>
bool fieldUsable(const Field& f) {
    if constexpr (requires(const Field& x) { x.usable(); }) return f.usable();
    else return f.activeAndEnabled();
}

// The name of a hero kind from its model object's name ("light_fairy_form1": "Light Fairy").
std::string modelName(const std::string& objectName);

}  // namespace gm::window
