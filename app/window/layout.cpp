/*
 * Turns the game's object tree into a flat list of boxes on one canvas, in drawing order, together
 * with the areas that scroll, so that drawing and touch can use the same list. compute() asks the
 * page stack what is shown, lays out either the plain panels with the dialogs over them or the
 * covering page and what stands above it, and puts the messages last. Placement recurses through
 * placeObject and flowChildren, which append to the frame; containers lay their contents out in a
 * very tall column, measure the result, then shift and clip it. Scroll offsets outlive the frame,
 * in offsets_ or in a scroll view's own position, so what scroll() and reveal() change shows in
 * the next compute().
 */
#include "app/window/layout.h"

#include <algorithm>
#include <cctype>
#include <typeinfo>

#include "app/console_screen.h"
#include "battle/hero.h"

namespace gm::window {

namespace {

constexpr float kPad = 16;          // between flowing items
constexpr float kMargin = 24;       // inside a panel
constexpr float kTabH = 150;        // the tab row
// The greatest height of a scroll view that has no height of its own: content 300 high gets a view
// of 300, content 2000 high a view of 640 that scrolls.
constexpr float kScrollMaxH = 640;

// The widgets an object holds, each the first component of its kind (as Object::get gives).
struct Parts {
    Button* button = nullptr;
    InputField* input = nullptr;
    Label* label = nullptr;
    Image* image = nullptr;
    ScrollView* scroll = nullptr;
    Renderer* renderer = nullptr;
    Animator* animator = nullptr;
    Particles* particles = nullptr;
};

// Bits rather than plain numbers, since one component type may derive from several widget classes
// and then carries several kinds at once.
enum Kind : unsigned {
    kButton = 1, kInput = 2, kLabel = 4, kImage = 8, kScroll = 16, kRenderer = 32, kAnimator = 64, kParticles = 128
};

// Which kinds a component is, found once for each dynamic type: every frame asks every object
// for several kinds, and each dynamic_cast walks the class tree comparing type names.
unsigned kindsOf(const Component& c) {
    // One cache for each thread, so a lookup needs no lock. The key is the address of the
    // type_info: if a type had two of them it would merely get two entries with the same value.
    thread_local std::unordered_map<const std::type_info*, unsigned> known;
    const std::type_info* type = &typeid(c);
    if (auto it = known.find(type); it != known.end()) return it->second;
    unsigned k = 0;
    if (dynamic_cast<const Button*>(&c)) k |= kButton;
    if (dynamic_cast<const InputField*>(&c)) k |= kInput;
    if (dynamic_cast<const Label*>(&c)) k |= kLabel;
    if (dynamic_cast<const Image*>(&c)) k |= kImage;
    if (dynamic_cast<const ScrollView*>(&c)) k |= kScroll;
    if (dynamic_cast<const Renderer*>(&c)) k |= kRenderer;
    if (dynamic_cast<const Animator*>(&c)) k |= kAnimator;
    if (dynamic_cast<const Particles*>(&c)) k |= kParticles;
    // A type that is none of the widgets is stored too, as 0; otherwise its components would go
    // through all the casts again in each frame.
    known.emplace(type, k);
    return k;
}

template <class T>
void take(T*& slot, Component* c, unsigned kinds, unsigned kind) {
    // The first component of a kind keeps the slot. The cast is unchecked, so the caller must pass
    // the bit that belongs to the slot's type: kButton with a Button slot and so on. A mixed-up
    // pair would compile and give a wrong pointer.
    if (!slot && (kinds & kind)) slot = static_cast<T*>(c);   // its dynamic type is a T
}

// Walks the components once and fills the slots for the several questions asked about an object.
// Disabled widgets are taken as well; shownLabel and shownImage test `enabled` afterwards, so a
// disabled first label is not replaced by a second one.
Parts partsOf(const Object& o) {
    Parts p;
    for (auto& up : o.components()) {
        Component* c = up.get();
        const unsigned k = kindsOf(*c);
        if (!k) continue;
        take(p.button, c, k, kButton);
        take(p.input, c, k, kInput);
        take(p.label, c, k, kLabel);
        take(p.image, c, k, kImage);
        take(p.scroll, c, k, kScroll);
        take(p.renderer, c, k, kRenderer);
        take(p.animator, c, k, kAnimator);
        take(p.particles, c, k, kParticles);
    }
    return p;
}

// visibleText(rich) is not empty.
bool showsText(const std::string& rich) {
    // Without a '<' there is no tag to strip, so the common plain text is answered without
    // building a new string. "<b></b>" is not empty but may show nothing, hence the longer way for
    // the rest.
    if (rich.find('<') == std::string::npos) return !rich.empty();
    return !visibleText(rich).empty();
}

bool isControl(const Parts& p) { return p.button || p.input; }
// A renderer alone is not enough: it must be skinned or stand beside an animator, else the object
// is treated as a plain group.
bool isModel(const Parts& p) { return p.renderer && (p.renderer->skinned || p.animator); }
const Label* shownLabel(const Parts& p) {
    const Label* l = p.label;
    return l && l->enabled && showsText(l->rich()) ? l : nullptr;
}
const Image* shownImage(const Parts& p) {
    const Image* i = p.image;
    return i && i->enabled ? i : nullptr;
}

// Something below (or on) the object takes room on the screen.
bool hasContent(const Object& o) {
    // An inactive object hides its whole subtree, so the walk ends here. A scroll view counts even
    // while empty, but playing particles alone do not: they take no room in the flow.
    if (!o.activeSelf()) return false;
    const Parts p = partsOf(o);
    if (isControl(p) || isModel(p) || shownLabel(p) || shownImage(p) || p.scroll) return true;
    for (auto& c : o.children())
        if (hasContent(*c)) return true;
    return false;
}
// Looks below the object and not at its own widgets. The placing code uses it to tell a label or
// image that stands alone from one that leads or backs a group.
bool childrenHaveContent(const Object& o) {
    for (auto& c : o.children())
        if (hasContent(*c)) return true;
    return false;
}

// Compares addresses. Null entries are harmless in the list: some callers add the result of
// child() without testing it, and the address of `o` is never null.
bool skipped(const Object& o, const std::vector<const Object*>& skip) {
    return std::find(skip.begin(), skip.end(), &o) != skip.end();
}

// A caption as rich text that shows it as it stands.
std::string escaped(const std::string& s) {
    // A '<' in a plain caption would be read as the start of a tag, so a similar three-byte UTF-8
    // character takes its place. "a<b" grows from 3 bytes to 5, so byte positions in the result do
    // not match those in the caption.
    if (s.find('<') == std::string::npos) return s;
    std::string out;
    for (char ch : s) out += ch == '<' ? std::string("\xE2\x80\xB9") : std::string(1, ch);
    return out;
}

// Goes by the name alone, in any case: "HealthBar" and "fill2" both count. A bar's image is
// stretched along the row and stays behind its text, where another image would become an icon
// beside the text. The cast to unsigned char is needed because tolower is undefined for negative
// values.
bool isBar(const std::string& name) {
    std::string n = name;
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n.find("fill") != std::string::npos || n.find("bar") != std::string::npos;
}

// The side of the icon drawn before a text of this size.
float iconSide(float textSize) { return std::round(textSize * 1.2f); }

// A control's own icon, drawn at its caption's left.
const Image* controlIcon(const Object& c) {
    // An "icon" child that is itself a button or field is not a picture here; it goes with the
    // nested controls instead.
    const Object* icon = c.child("icon");
    return icon && icon->activeSelf() && !isControl(partsOf(*icon)) ? shownImage(partsOf(*icon)) : nullptr;
}

// A priced item (what it gives and what pays for it): its face is its parts, not its caption.
bool hasFace(const Object& c) {
    const Object* pays = c.child("pays");
    return pays && pays->activeSelf() && shownImage(partsOf(*pays));
}

}  // namespace

// Rows filled from left to right, wrapping at the right edge. In a width of 1000, boxes 400 wide
// start at 0 and 416; a third would end at 1232 and opens a new row. The height of `inner` is not
// used: a flow grows down without limit and its owner measures it afterwards.
struct Layout::Flow {
    float left, right, x, y, rowH = 0;
    Flow(const Box& inner) : left(inner.x), right(inner.x + inner.w), x(inner.x), y(inner.y) {}
    float width() const { return right - left; }
    // The width is cut to the row first, and the first item of a row does not wrap. Without these
    // two rules a box wider than the row would run over the edge or leave an empty row before it.
    Box add(float w, float h) {
        w = std::min(w, width());
        if (x > left && x + w > right) newRow();
        Box b{x, y, w, h};
        x += w + kPad;
        rowH = std::max(rowH, h);
        return b;
    }
    // Does nothing at the start of a row, so callers may ask for a fresh row at any time without
    // doubling the gap.
    void newRow() {
        if (x > left) {
            y += rowH + kPad;
            x = left;
            rowH = 0;
        }
    }
    // While a row is open this is its lower edge; after newRow() it already includes the gap. One
    // row 100 high from y = 0 gives 100 before newRow() and 116 after it.
    float bottom() const { return x > left ? y + rowH : y; }
};

namespace {

// Children that take room.
int contentCount(const Object& o) {
    // Counts direct children, not the things inside them: a group holding five labels counts as
    // one.
    int n = 0;
    for (auto& c : o.children()) n += hasContent(*c) ? 1 : 0;
    return n;
}

// Placement appends, so everything from `from` to the end belongs to the container being finished.
// Callers note items.size() before they lay out the contents and call this before anything else is
// appended.
void moveItems(std::vector<Placed>& items, size_t from, float dy) {
    for (size_t i = from; i < items.size(); ++i) items[i].box.y += dy;
}

// The areas scrolling inside the one at `index` (those made after it) move with it by `dy`.
void moveInnerScrolls(std::vector<Scrollable>& scrolls, int index, float dy) {
    // Works by order alone: an area is entered in the list before its contents are placed, so the
    // areas inside it follow it. It must therefore run before the next neighbouring area is added,
    // or that one would move as well.
    for (size_t j = static_cast<size_t>(index) + 1; j < scrolls.size(); ++j) scrolls[j].box.y += dy;
}

// The bottom of the room an item takes in the flow scrolled as `scroll`: what scrolls inside
// an area of its own takes only what is seen of it.
float extentBottom(const Placed& p, int scroll) {
    // An item from y 700 to 1000 inside an inner view that ends at 740 counts down to 740. One
    // that is scrolled out of sight gives 0, which has no effect in the callers' std::max.
    if (p.scroll == scroll) return p.box.y + p.box.h;
    const Box seen = p.box.intersect(p.clip);
    return seen.empty() ? 0 : seen.y + seen.h;
}

}  // namespace

Box Box::intersect(const Box& o) const {
    // Boxes that do not overlap give a size of 0, not a negative one: x ranges 0 to 10 and 20 to
    // 30 give x0 = 20 and x1 = 10, so the width becomes 0. The position of such an empty box has
    // no meaning.
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Goes from the last drawn item to the first, so the topmost control wins. Buttons and fields are
// hit where their clip shows them, which keeps a scrolled-out part from taking touches. A control
// that is not usable is returned too; the caller has to look at `usable`.
const Placed* Frame::controlAt(float x, float y) const {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if ((it->look == Look::Button || it->look == Look::Input) && it->box.intersect(it->clip).contains(x, y))
            return &*it;
        // A dialog's backdrop and a page take the touches meant for what lies beneath.
        if (it->catches && it->box.contains(x, y)) return nullptr;
    }
    return nullptr;
}

// Inner areas stand after the ones that hold them, so the reverse walk finds the innermost first.
// The chain of parents ends at -1, and the point must lie in each of them.
const Scrollable* Frame::scrollAt(float x, float y) const {
    for (auto it = scrolls.rbegin(); it != scrolls.rend(); ++it) {
        // Seen only within the areas it scrolls in.
        bool in = it->box.contains(x, y);
        for (int p = it->parent; in && p >= 0; p = scrolls[static_cast<size_t>(p)].parent)
            in = scrolls[static_cast<size_t>(p)].box.contains(x, y);
        if (in) return &*it;
    }
    return nullptr;
}

// An object can have several items, such as its image and then its label; the first one is
// returned. Backdrops are left out because they carry the panel's object but cover the whole
// canvas, which would make any panel look fully in view to reveal().
const Placed* Frame::find(const Object* o) const {
    for (auto& p : items)
        if (p.object == o && p.look != Look::Backdrop) return &p;
    return nullptr;
}

// Drops an ending of "_form" and digits, then turns underscores into spaces and raises the first
// letter of each word: "fire_dragon_form2" becomes "Fire Dragon". "_form" with nothing or with
// other characters after it stays, so "free_form" becomes "Free Form".
std::string modelName(const std::string& objectName) {
    std::string n = objectName;
    if (const size_t f = n.rfind("_form"); f != std::string::npos && f + 5 < n.size() &&
                                           std::all_of(n.begin() + f + 5, n.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        n.resize(f);
    bool start = true;
    for (char& c : n) {
        if (c == '_') {
            c = ' ';
            start = true;
        } else if (start) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            start = false;
        }
    }
    return n;
}

namespace {

// Collects the shown labels of the object and its descendants in scene order, one line each. It
// reads the components directly instead of through partsOf, which would give the first label
// alone. The starting object is not tested for being a control, so caption() can be asked about
// one.
void addCaption(const Object& o, std::string& out) {
    if (!o.activeSelf()) return;
    for (auto& c : o.components())
        if (kindsOf(*c) & kLabel) {
            const Label* l = static_cast<const Label*>(c.get());
            if (l->enabled && showsText(l->rich())) {
                if (!out.empty()) out += "<br>";
                out += l->rich();
            }
        }
    for (auto& ch : o.children())
        if (!isControl(partsOf(*ch))) addCaption(*ch, out);   // a control inside speaks for itself
}

// The shown controls inside a control (a tile's own buttons), outermost first, in scene order.
void nestedControls(Object& o, std::vector<Object*>& out) {
    // Stops at the first control on each branch: what lies inside that one is found when it is
    // sized and placed itself. An object with overrideSorting is passed over with everything below
    // it.
    for (auto& ch : o.children()) {
        if (!ch->activeSelf() || ch->overrideSorting) continue;
        if (isControl(partsOf(*ch))) out.push_back(ch.get());
        else nestedControls(*ch, out);
    }
}

}  // namespace

std::string Layout::caption(const Object& control) {
    std::string out;
    addCaption(control, out);
    return out;
}

// What placement carries down the tree. A copy has its own lists but shares the frame, so a
// container can change clip, scroll index or headings for its contents alone. `scroll` is an index
// into frame.scrolls, and -1 stands for what is fixed to the canvas.
struct Layout::Ctx {
    Frame& frame;
    Box clip;
    int scroll = -1;
    std::vector<const Object*> tabs;   // shown tabs of the panel being laid out
    std::vector<const Object*> skip;   // placed already, or drawn on their own
    bool headings = false;             // a card page: a group's trailing label is its heading
    const Object* panel = nullptr;     // on the panel being placed
};

// An item of `look` for `o` in `box`, clipped and scrolled as its context is.
Placed Layout::placedIn(Look look, Object* o, const Box& box, const Ctx& ctx) {
    Placed p;
    p.look = look;
    p.object = o;
    p.box = box;
    p.clip = ctx.clip;
    p.scroll = ctx.scroll;
    return p;
}

// Without a caption table there is nothing to leave a control out by, so each one is listed.
bool Layout::listed(const Object& control) const { return !captions_ || controlListed(control, captions_); }

// `plain` tells the caller what kind of text comes back. True means the characters are meant as
// they stand and must go through escaped() before they are measured as rich text; false means they
// may hold tags.
std::string Layout::controlText(const Object& control, bool& plain, int* marks) const {
    plain = false;
    if (captions_) {
        // Its notices stand in a badge on it, not in its caption.
        int n = 0;
        std::string c = controlFace(control, captions_, n);
        // A control with notices but no caption would show a badge on an empty face, so its full
        // caption is used and the count is set to 0, which keeps the notice from standing there
        // twice.
        if (c.empty() && n > 0) c = controlCaption(control, captions_), n = 0;
        if (marks) *marks = n;
        plain = true;
        return c;
    }
    // A button with no shown text is given its object name, so it does not come out blank.
    std::string c = caption(control);
    return c.empty() ? control.name() : c;
}

// Sizes a control from its caption. A button has 48 added to the width and 32 to the height, with
// a least size of 200 by 96: a text of 300 by 80 gives 348 by 112, one of 100 by 40 gives 200 by
// 96. A field takes up to 720 in width and at least 120 in height. The least width can exceed a
// narrow `maxW`; Flow::add cuts it.
void Layout::controlSize(Object& c, float maxW, float& w, float& h) {
    bool plain = false;
    std::string cap = partsOf(c).button ? controlText(c, plain) : caption(c);
    if (plain) cap = escaped(cap);
    float tw = 0, th = 0;
    sizer_(cap, data_->sizeOf(c), maxW - 48, tw, th);
    // The face replaces the caption's size when it fits. The limit is stricter than the one in
    // placeFace, so a face accepted here still has room when the box is placed at this size.
    if (hasFace(c)) {
        float fw = 0, fh = 0;
        faceSize(c, fw, fh);
        if (fw <= maxW - 48) tw = fw, th = fh;
    }
    if (partsOf(c).button && !hasFace(c) && controlIcon(c)) {
        // Its icon takes room at the left.
        const float side = iconSide(data_->sizeOf(c)) + kPad / 2;
        // Measured again because the icon narrows the text, which may then wrap into more lines. A
        // text size of 40 gives an icon of 48 and a gap of 8, so 56 less for the text. The width
        // stays at least 1 so that it cannot reach zero or below.
        sizer_(cap, data_->sizeOf(c), std::max(1.0f, maxW - 48 - side), tw, th);
        tw += side;
    }
    if (!partsOf(c).button) {
        w = std::min(maxW, 720.0f);
        h = std::max(120.0f, th + 72);
    } else {
        w = std::max(200.0f, tw + 48);
        h = std::max(96.0f, th + 32);
    }
    std::vector<Object*> nested;
    nestedControls(c, nested);
    if (nested.empty()) return;
    // The controls inside flow in a strip below the caption; the caption keeps the middle,
    // where a pointer aimed at the control lands.
    float strip = 0;
    for (Object* n : nested) {
        float nw = 0, nh = 0;
        controlSize(*n, maxW - 2 * kPad, nw, nh);
        strip += nw + kPad;
    }
    // The strip's full width in one row is wanted, but not more than maxW; when it is cut,
    // nestedStrip wraps the controls into several rows.
    w = std::min(maxW, std::max(w, strip + kPad));
    const float rows = nestedStrip(c, w - 2 * kPad, nullptr);
    // The upper part is made at least 32 higher than the strip, so the control's centre falls in
    // it. With h = 96 and a strip of 100, the upper part is 132 and the whole 248: the strip
    // starts at 132 and the centre is at 124, on the caption.
    h = std::max(h, rows + 2 * kPad) + rows + kPad;
}

// Serves both measuring, with `out` null, and placing. Both callers pass the control's width less
// the two margins, so the rows wrap alike and the measured height holds. The boxes are relative to
// the strip's corner. It calls back into controlSize for each nested control, which ends because
// each call goes deeper in the tree.
float Layout::nestedStrip(Object& c, float width, std::vector<std::pair<Object*, Box>>* out) {
    std::vector<Object*> nested;
    nestedControls(c, nested);
    Flow flow({0, 0, width, 0});
    for (Object* n : nested) {
        float nw = 0, nh = 0;
        controlSize(*n, width, nw, nh);
        const Box b = flow.add(nw, nh);
        if (out) out->push_back({n, b});
    }
    return flow.bottom();
}

void Layout::placeNested(Object& c, const Box& box, Placed& parent, Ctx& ctx) {
    std::vector<std::pair<Object*, Box>> nested;
    const float rows = nestedStrip(c, box.w - 2 * kPad, &nested);
    if (nested.empty()) return;
    const float top = box.y + box.h - rows - kPad;
    // Written before the loop because `parent` refers to an element of frame.items: the
    // placeObject calls below append to that vector and may move it, after which the reference is
    // dead.
    parent.textH = top - box.y;
    for (auto& [n, b] : nested) {
        // A nested control with a box of its own stands where that box says, relative to the
        // control's corner; the others take their place in the strip.
        if (n->rect.w > 0 && n->rect.h > 0) placeObject(*n, {box.x + n->rect.x, box.y + n->rect.y, n->rect.w, n->rect.h}, ctx);
        else placeObject(*n, {box.x + kPad + b.x, top + b.y, b.w, b.h}, ctx);
    }
}

// Lists the direct children that make up a face and adds up their width, with 8 between two of
// them: an icon of 48 and a text 60 wide give 116. Children that are controls or have content
// below them are not part of it. A child with both a label and an image counts as a label.
void Layout::faceParts(Object& c, std::vector<FacePart>& out, float& w, float& h) const {
    const float size = data_->sizeOf(c);
    w = h = 0;
    for (auto& k : c.children()) {
        if (!k->activeSelf() || childrenHaveContent(*k)) continue;
        const Parts p = partsOf(*k);
        if (isControl(p)) continue;
        FacePart part{k.get(), shownLabel(p), shownImage(p), 0, 0};
        if (part.label) sizer_(part.label->rich(), size, 0, part.w, part.h);
        else if (part.image) part.w = part.h = iconSide(size);
        else continue;
        w += (out.empty() ? 0 : kPad / 2) + part.w;
        h = std::max(h, part.h);
        out.push_back(part);
    }
}

void Layout::faceSize(Object& c, float& w, float& h) const {
    std::vector<FacePart> parts;
    faceParts(c, parts, w, h);
}

// Adds nothing to the frame unless the whole face fits, so on false the caller can go on with the
// caption as if this had not been called. The parts stand in a row centred in the box.
bool Layout::placeFace(Object& c, const Box& box, Ctx& ctx) {
    std::vector<FacePart> parts;
    float w = 0, h = 0;
    faceParts(c, parts, w, h);
    const float room = box.w - 24;
    if (parts.empty() || w > room) return false;   // too wide: the caption, which wraps
    const float size = data_->sizeOf(c);
    float x = box.x + (box.w - w) / 2;
    const float mid = box.y + box.h / 2;
    for (const FacePart& part : parts) {
        Placed p = placedIn(part.label ? Look::Label : Look::Image, part.object, {x, mid - part.h / 2, part.w, part.h}, ctx);
        p.size = size;
        if (part.label) {
            p.label = part.label;
            p.text = part.label->rich();
        } else {
            p.image = part.image;
        }
        ctx.frame.items.push_back(std::move(p));
        x += part.w + kPad / 2;
    }
    return true;
}

Layout::Offset& Layout::offsetOf(Object& o) {
    Offset& off = offsets_[&o];
    // The map is keyed by address, and a new object may get the address of a destroyed one. The
    // weak pointer shows this, as it no longer locks to `o`, and the entry starts again at 0. It
    // works for objects owned by a shared_ptr; for another, weak_from_this() is empty and the
    // offset would be reset on each call.
    if (off.object.lock().get() != &o) off = {o.weak_from_this(), 0, 0};
    return off;
}

float& Layout::offsetRef(Object& o) { return offsetOf(o).y; }

// Places one object and what is below it in the given box. The first matching kind decides, in the
// order button, field, model, scroll view, then label, image or group. The items added from
// `first` on belong to this object, which the move and scale at the end depend on.
void Layout::placeObject(Object& o, const Box& box, Ctx& ctx) {
    auto& items = ctx.frame.items;
    const size_t first = items.size();
    const Parts parts = partsOf(o);
    // placeOnPanel calls back here for the same object with ctx.panel set to it; without that test
    // the two would call each other without end.
    if (ctx.panel != &o && !isControl(parts) && !parts.scroll && data_->panelOf(o)) return placeOnPanel(o, box, ctx);
    auto item = [&](Look look) -> Placed& {
        Placed p = placedIn(look, &o, box, ctx);
        p.size = data_->sizeOf(o);
        items.push_back(std::move(p));
        return items.back();
    };
    if (Button* b = parts.button) {
        Placed& p = item(Look::Button);
        p.button = b;
        p.image = shownImage(parts);
        p.text = controlText(o, p.plain, &p.marks);
        p.usable = b->usable() && !stack_.coveredBy(o);
        // From here on the button's item is reached through items[first], not `p`: placeFace and
        // placeNested append to the vector and may move it. The text is cleared once the face is
        // drawn, so the caption does not stand over its parts.
        if (hasFace(o) && placeFace(o, box, ctx)) items[first].text.clear();
        placeNested(o, box, items[first], ctx);
        if (const Image* icon = controlIcon(o); icon && !items[first].text.empty()) {
            // With a strip of nested controls the caption has the upper part alone, so the icon is
            // centred in textH; without one textH is 0 and the full box height counts. The caption
            // then starts to the right of the icon by way of textX.
            const float textH = items[first].textH > 0 ? items[first].textH : box.h;
            const float side = std::min(textH - 16, iconSide(data_->sizeOf(o)));
            Placed ip = placedIn(Look::Image, o.child("icon"), {box.x + 12, box.y + (textH - side) / 2, side, side}, ctx);
            ip.image = icon;
            items[first].textX = side + kPad / 2;
            items.push_back(std::move(ip));
        }
    } else if (InputField* f = parts.input) {
        Placed& p = item(Look::Input);
        p.input = f;
        if (captions_) {
            p.text = controlCaption(o, captions_);
            p.plain = true;
        } else {
            p.text = caption(o);
        }
        // Two separate conditions: the field's own state, and that no page or dialog lies over it.
        p.usable = fieldUsable(*f) && !stack_.coveredBy(o);
        placeNested(o, box, items[first], ctx);
    } else if (isModel(parts)) {
        Placed& p = item(Look::Model);
        p.animator = parts.animator;
        p.text = modelName(o.name());
    } else if (ScrollView* sv = parts.scroll) {
        placeScroll(o, *sv, box, ctx);
    } else {
        const Image* img = shownImage(parts);
        if (img) item(Look::Image).image = img;
        const Label* l = shownLabel(parts);
        if (l && !childrenHaveContent(o)) {
            Placed& p = item(Look::Label);
            p.label = l;
            p.text = l->rich();
            p.center = o.rect.w > 0;
            // The image was pushed just before the label, so items[first] and `p` are both valid
            // references here; nothing is appended between. A bar's image stays where it is,
            // behind its text.
            if (img && !isBar(o.name())) iconBeside(items[first], p, box, p.center);
        } else if (o.name() == "wallet" && !l) {
            placeWallet(o, {box.x + kPad, box.y + kPad, box.w - 2 * kPad, box.h - 2 * kPad}, ctx);
        } else {
            Box inner{box.x + kPad, box.y + kPad, box.w - 2 * kPad, box.h - 2 * kPad};
            if (l) {   // a label over a group: its first row
                float w = 0, h = 0;
                sizer_(l->rich(), data_->sizeOf(o), inner.w, w, h);
                Placed& p = item(Look::Label);
                p.label = l;
                p.text = l->rich();
                p.box = {inner.x, inner.y, w, h};
                // The label's box is as large as the measured text, while `wrap` keeps the width
                // it was measured with, so the line breaks match the room reserved below.
                p.wrap = inner.w;
                inner.y += h + kPad;
                inner.h -= h + kPad;
            }
            placeChildren(o, box, inner, ctx);
        }
    }
    // Goes after the object's other items, so the particles are drawn over them, and it exists
    // just while they play.
    if (Particles* ps = parts.particles; ps && ps->isPlaying()) item(Look::Particles).particles = ps;

    // The model's own move and scale: the drawing moves, the flow stays; a model that fills
    // an authored box keeps to it.
    float sx = std::abs(o.scale.x), sy = std::abs(o.scale.y);
    // A model's scale well below one is its size in the game's world, not a bump: the tile
    // it stands in gives its size here.
    if (isModel(parts) && sx < 0.5f && sy < 0.5f) sx = sy = 1;
    const bool fills = isModel(parts) && o.parent() && o.parent()->rect.w > 0 && contentCount(*o.parent()) == 1;
    if (!fills && (o.position.x != 0 || o.position.y != 0 || sx != 1 || sy != 1)) {
        const float cx = box.cx(), cy = box.cy();
        for (size_t i = first; i < items.size(); ++i) {
            Box& b = items[i].box;
            // Scales each item about the centre of the object's box, so that a group stays
            // together: at scale 1.5 a box 100 wide becomes 150 wide and starts 25 further left.
            // The y position is subtracted because the scene counts upwards and the canvas
            // downwards. The scale was taken as an absolute value, so a mirrored object does not
            // get a negative width.
            b = {cx + (b.x - cx) * sx + o.position.x, cy + (b.y - cy) * sy - o.position.y, b.w * sx, b.h * sy};
        }
    }
}

// An object with a panel of its own gets a sheet of fixed size, and its contents scroll inside
// when they are too tall. Without content no sheet is left on the screen.
void Layout::placeOnPanel(Object& o, const Box& box, Ctx& ctx) {
    auto& items = ctx.frame.items;
    if (!hasContent(o)) return;
    Placed sheet = placedIn(Look::Sheet, &o, box, ctx);
    sheet.catches = true;   // what it covers is not to be tapped through it
    items.push_back(sheet);
    const int index = static_cast<int>(ctx.frame.scrolls.size());
    // Entered before the contents are placed, so that areas inside it get higher indices and can
    // name this one as their parent. Its content and offset are filled in afterwards.
    ctx.frame.scrolls.push_back({&o, nullptr, box, 0, 0, ctx.scroll});
    Ctx in{ctx.frame, ctx.clip.intersect(box), index, ctx.tabs, ctx.skip};
    in.headings = ctx.headings;
    in.panel = &o;
    const size_t first = items.size();
    placeObject(o, {box.x, box.y, box.w, 100000}, in);
    float bottom = box.y;
    // Items of inner scroll areas are left out, as most of their length may be out of sight; such
    // an area counts through its own view item, which belongs to this one.
    for (size_t i = first; i < items.size(); ++i)
        if (items[i].scroll == index) bottom = std::max(bottom, items[i].box.y + items[i].box.h);
    const float content = bottom - box.y + kPad;
    // This reference must be taken after the contents are placed, since an inner area would append
    // to `scrolls` and could move the vector.
    Scrollable& s = ctx.frame.scrolls[static_cast<size_t>(index)];
    Offset& at = offsetOf(o);
    if (at.content != content) at = {o.weak_from_this(), 0, content};   // another text: read from its top
    float& off = at.y;
    if (content > box.h) {
        off = std::clamp(off, 0.0f, content - box.h);
        s.content = content;
        s.offset = off;
        moveItems(items, first, -off);
        moveInnerScrolls(ctx.frame.scrolls, index, -off);
    } else {
        off = 0;
        s.content = 0;   // nothing to scroll
    }
}

namespace {

// A group of controls whose one label comes last (a settings group's name): its heading.
Object* trailingHeading(Object& group) {
    // Accepts [button, button, label] and returns the label. [label, button] fails because
    // something follows the label, and a label by itself fails because there is no control for it
    // to head. A label with a box of its own is not taken, as it does not flow.
    Object* last = nullptr;
    int controls = 0;
    for (auto& c : group.children()) {
        if (!hasContent(*c)) continue;
        const Parts p = partsOf(*c);
        if (last) return nullptr;   // something after the label
        if (isControl(p)) {
            ++controls;
        } else if (shownLabel(p) && !childrenHaveContent(*c) && c->rect.w <= 0) {
            last = c.get();
        } else {
            return nullptr;
        }
    }
    return controls > 0 ? last : nullptr;
}

}  // namespace

void Layout::placeChildren(Object& parent, const Box& box, const Box& inner, Ctx& ctx) {
    Flow flow(inner);
    // Two passes over the same children and flow: the heading alone first, closed by a new row,
    // then the rest with the heading on the skip list.
    if (Object* heading = !ctx.headings || parent.rect.w > 0 ? nullptr : trailingHeading(parent)) {
        flowChildren(parent, box, inner, flow, ctx, heading);
        flow.newRow();
        ctx.skip.push_back(heading);
        flowChildren(parent, box, inner, flow, ctx);
        // The heading's own entry is removed, not the last one, because flowChildren may have
        // added entries after it. The search runs from the back to find the newest, and
        // std::next(it).base() is the forward iterator to that same element.
        if (auto it = std::find(ctx.skip.rbegin(), ctx.skip.rend(), heading); it != ctx.skip.rend())
            ctx.skip.erase(std::next(it).base());
        return;
    }
    flowChildren(parent, box, inner, flow, ctx);
}

// Places the children, or just `only`, and moves `flow` on so that several calls can continue one
// flow. Children with a box of their own are measured from `box`, the parent's outer corner; the
// others flow inside `inner`. It may add to ctx.skip the siblings it has already placed as part of
// a row.
void Layout::flowChildren(Object& parent, const Box& box, const Box& inner, Flow& flow, Ctx& ctx, const Object* only) {
    auto& items = ctx.frame.items;
    for (auto& sp : parent.children()) {
        Object& c = *sp;
        if (!c.activeSelf() || (only && &c != only)) continue;
        // Both sizes must be set for a box to count. Such a child leaves the flow untouched, so
        // flowing neighbours are laid out as if it were not there.
        if (c.rect.w > 0 && c.rect.h > 0) {
            placeObject(c, {box.x + c.rect.x, box.y + c.rect.y, c.rect.w, c.rect.h}, ctx);
            continue;
        }
        if (std::find(ctx.tabs.begin(), ctx.tabs.end(), &c) != ctx.tabs.end()) continue;
        if (std::find(ctx.skip.begin(), ctx.skip.end(), &c) != ctx.skip.end()) continue;
        const float size = data_->sizeOf(c);
        const Parts parts = partsOf(c);
        if (isControl(parts)) {
            if (!listed(c)) continue;
            float w = 0, h = 0;
            controlSize(c, flow.width(), w, h);
            placeObject(c, flow.add(w, h), ctx);
        } else if (isModel(parts)) {
            // A model alone in an authored box fills it (a summon's reveal).
            if (parent.rect.w > 0 && contentCount(parent) == 1) placeObject(c, inner, ctx);
            else placeObject(c, flow.add(200, 280), ctx);
        } else if (parts.scroll) {
            flow.newRow();
            // A height of 0 asks placeScroll to choose the height from the content. The loop below
            // then looks up the view's item from the back to learn what it chose, and the flow
            // moves on by that much.
            placeObject(c, {inner.x, flow.y, flow.width(), 0}, ctx);
            const Placed* view = nullptr;
            for (size_t i = items.size(); i-- > 0;)
                if (items[i].object == &c && items[i].look == Look::Scroll) {
                    view = &items[i];
                    break;
                }
            flow.y += (view ? view->box.h : 0) + kPad;
        } else if (!childrenHaveContent(c)) {
            Object* value = c.name().starts_with("title") ? parent.child(c.name().substr(5)) : nullptr;
            const Label* l = shownLabel(parts);
            if (l && value && value != &c && value->activeSelf() && shownLabel(partsOf(*value)) && !parent.rect.w) {
                // A named value ("title3" and "3"): a row of a table, the name left, the value right.
                flow.newRow();
                // Each half is the limit for its own text: in a row 1000 wide the name has 0 to
                // 500 and the value 500 to 1000. Both get the greater of the two heights, so they
                // stand level.
                const float half = flow.width() / 2;
                float w = 0, h = 0, vw = 0, vh = 0;
                sizer_(l->text(), size, half, w, h);
                sizer_(shownLabel(partsOf(*value))->text(), data_->sizeOf(*value), half, vw, vh);
                const float rowH = std::max(h, vh);
                placeObject(c, {flow.left, flow.y, half, rowH}, ctx);
                placeObject(*value, {flow.left + half, flow.y, half, rowH}, ctx);
                // The value is a sibling that this loop comes to later; without the entry it would
                // be placed a second time on a row of its own.
                ctx.skip.push_back(value);
                flow.y += rowH + kPad / 2;
                continue;
            }
            if (l) {
                // A text with its picture (a skill's icon): the picture at its left.
                std::vector<Object*> pics = data_->besideOf(c);
                // All pictures that belong to the text are kept out of the flow, also when none is
                // drawn: the first alone can appear at the text's side, and just while it is
                // active.
                ctx.skip.insert(ctx.skip.end(), pics.begin(), pics.end());
                const Image* pic = !pics.empty() && pics.front()->activeInHierarchy() ? shownImage(partsOf(*pics.front())) : nullptr;
                if (pic) {
                    constexpr float kIcon = 100;
                    flow.newRow();
                    const float textW = flow.width() - kIcon - kPad;
                    float w = 0, h = 0;
                    sizer_(l->rich(), size, textW, w, h);
                    const float rowH = std::max(kIcon, h);
                    Placed p = placedIn(Look::Image, pics.front(), {flow.left, flow.y, kIcon, kIcon}, ctx);
                    p.image = pic;
                    items.push_back(p);
                    const size_t at = items.size();
                    // A text lower than the picture is centred beside it: 40 high next to 100
                    // starts 30 further down. A higher text starts level with the picture, and the
                    // row takes the text's height.
                    placeObject(c, {flow.left + kIcon + kPad, flow.y + std::max(0.0f, (kIcon - h) / 2), textW, h}, ctx);
                    for (size_t i = at; i < items.size(); ++i)
                        if (items[i].object == &c && items[i].look == Look::Label) items[i].wrap = textW;
                    flow.y += rowH + kPad;
                    continue;
                }
                // A count with its icon (a reward, a price): the icon before the text.
                const float icon = shownImage(parts) && !isBar(c.name()) ? iconSide(size) + kPad / 2 : 0;
                float w = 0, h = 0;
                sizer_(l->rich(), size, flow.width() - icon, w, h);
                // In an authored box a label takes the row and stands in its middle.
                const bool middle = parent.rect.w > 0;
                const size_t at = items.size();
                placeObject(c, flow.add(middle ? flow.width() : w + icon, h), ctx);
                for (size_t i = at; i < items.size(); ++i)
                    if (items[i].object == &c && items[i].look == Look::Label) {
                        // An image right before the label and of the same object means placeObject
                        // has already set the two side by side. Outside an authored box nothing is
                        // left to do; inside one the pair is centred again over the full row. The
                        // `continue` keeps the wrap width that iconBeside chose.
                        if (icon > 0 && i > at && items[i - 1].object == &c && items[i - 1].look == Look::Image) {
                            if (middle) iconBeside(items[i - 1], items[i], {flow.left, items[i].box.y, flow.width(), h}, true);
                            continue;
                        }
                        items[i].wrap = flow.width();
                        items[i].center = middle;
                    }
            } else if (shownImage(parts)) {
                // An image has no measured size here, so fixed ones are used: a bar up to 600 by
                // 40, anything else 120 by 120.
                placeObject(c, isBar(c.name()) ? flow.add(std::min(flow.width(), 600.0f), 40) : flow.add(120, 120), ctx);
            } else if (Particles* ps = parts.particles; ps && ps->isPlaying()) {
                // Stands over the middle of the parent's box and does not move the flow on.
                placeObject(c, {box.cx() - 100, box.cy() - 100, 200, 200}, ctx);
            }
        } else if (!shownImage(parts) && !shownLabel(parts) && !parts.particles && contentCount(c) == 1 &&
                   c.position == Vec3{} && c.scale == Vec3{1, 1, 1}) {
            // A group around one thing: that thing flows in this row.
            flowChildren(c, box, inner, flow, ctx);
        } else {
            // A group: a row of its own, its children flowing inside it. A group whose image
            // marks the text that leads it (a step of a chain) has the mark at its left.
            const Object* lead = nullptr;
            for (auto& k : c.children())
                if (hasContent(*k)) {
                    lead = k.get();
                    break;
                }
            const bool marker = shownImage(parts) && !shownLabel(parts) && !isBar(c.name()) && lead &&
                                lead->rect.w <= 0 && !isControl(partsOf(*lead)) && shownLabel(partsOf(*lead)) &&
                                !childrenHaveContent(*lead);
            // The mark is as large as an icon for the leading text: a text size of 40 gives a side
            // of 48, and the group's contents move right by 56 to make room.
            const float side = marker ? iconSide(data_->sizeOf(*lead)) : 0;
            const float shift = marker ? side + kPad / 2 : 0;
            flow.newRow();
            const float y0 = flow.y;
            const size_t first = items.size();
            // The height is not known yet, so the group gets 100000 and is measured from the items
            // it leaves behind.
            placeObject(c, {inner.x + shift, y0, flow.width() - shift, 100000}, ctx);
            float bottom = y0;
            const Placed* leadText = nullptr;
            for (size_t i = first; i < items.size(); ++i) {
                // The group's own image must not count: it was given the full 100000, which would
                // become the height of the group. What sits inside a scroll area counts by its
                // visible part.
                if (items[i].object != &c || items[i].look != Look::Image) bottom = std::max(bottom, extentBottom(items[i], ctx.scroll));
                if (marker && !leadText && items[i].object == lead && items[i].look == Look::Label) leadText = &items[i];
            }
            // Stays 0 when the group put nothing below its top, and then the flow does not move
            // on, so an empty group leaves no gap.
            const float h = bottom > y0 ? bottom - y0 + kPad : 0;
            for (size_t i = first; i < items.size(); ++i) {
                if (items[i].object != &c) continue;
                if (marker && items[i].look == Look::Image) {
                    // The mark stands level with the leading text, not with the whole group: a
                    // text at y 100 that is 60 high gets a mark of 48 at y 106.
                    const float ty = leadText ? leadText->box.y : y0 + kPad, th = leadText ? leadText->box.h : side;
                    items[i].box = {inner.x + kPad, ty + (th - side) / 2, side, side};
                } else if (items[i].look == Look::Image || items[i].look == Look::Group) {
                    items[i].box.h = h;
                }
            }
            flow.y = y0 + h + (h > 0 ? kPad : 0);
        }
    }
}

namespace {

// A scroll view's position names what stands in the middle of its view, as a share of its
// content from the bottom (1 the top, 0 the bottom): the game scrolls a track to a tier's
// share of it and the tier stands in view, also near either end.
float viewOffset(float position, float content, float view) {
    // For a content of 2000 in a view of 600, position 0.5 gives 0.5 * 2000 - 300 = 700. Positions
    // 1 and 0 would give -300 and 1700 and are held to 0 and 1400, the ends of the range. Content
    // shorter than the view has a range of 0 and does not scroll.
    const float range = std::max(0.0f, content - view);
    return std::clamp((1 - std::clamp(position, 0.0f, 1.0f)) * content - view / 2, 0.0f, range);
}

// Its inverse; either end is 1 or 0 exactly.
float viewPosition(float offset, float content, float view) {
    // The same numbers back: an offset of 700 gives 1 - 1000 / 2000 = 0.5. Without the two tests
    // for the ends an offset of 0 would come out as 0.85, though the view stands at the top. The
    // first test also keeps an empty content out of the division.
    if (offset <= 0 || content <= 0) return 1;
    if (offset >= content - view) return 0;
    return std::clamp(1 - (offset + view / 2) / content, 0.0f, 1.0f);
}

}  // namespace

// Places a scroll view whose position belongs to the game: the offset is worked out from
// sv.position in each frame, and nothing is kept in offsets_. A box with a height keeps it; a box
// with none gets its height from the content.
void Layout::placeScroll(Object& o, ScrollView& sv, const Box& box, Ctx& ctx) {
    auto& items = ctx.frame.items;
    Placed view = placedIn(Look::Scroll, &o, box, ctx);
    view.image = shownImage(partsOf(o));
    // The view's item is completed by index after the contents are placed, since they are appended
    // to the same vector and may move it.
    const size_t at = items.size();
    items.push_back(view);

    const int index = static_cast<int>(ctx.frame.scrolls.size());
    ctx.frame.scrolls.push_back({&o, &sv, box, 0, 0, ctx.scroll});
    Ctx inner{ctx.frame, ctx.clip, index, ctx.tabs, ctx.skip};
    inner.headings = ctx.headings;
    const size_t first = items.size();
    const Box content{box.x + kPad, box.y + kPad, box.w - 2 * kPad, 100000};
    placeChildren(o, {box.x, box.y, box.w, 100000}, content, inner);
    float bottom = box.y;
    for (size_t i = first; i < items.size(); ++i) bottom = std::max(bottom, items[i].box.y + items[i].box.h);
    const float contentH = bottom - box.y + kPad;
    Box vb = box;
    if (vb.h <= 0) vb.h = std::min(contentH, kScrollMaxH);   // a flowing scroll view
    items[at].box = vb;
    Scrollable& s = ctx.frame.scrolls[static_cast<size_t>(index)];
    s.box = vb;
    s.content = contentH;
    s.offset = viewOffset(sv.position, contentH, vb.h);
    moveItems(items, first, -s.offset);
    const Box clip = ctx.clip.intersect(vb);
    // The clips are cut after the boxes have moved. The view stands still on the screen while its
    // contents slide beneath it, so the clip comes from `vb` and takes no part in the shift.
    for (size_t i = first; i < items.size(); ++i) items[i].clip = items[i].clip.intersect(clip);
}

namespace {

// A control counts as one thing and is not entered, so its own caption does not add to `labels`;
// texts outside controls do.
void controlsIn(const Object& o, std::vector<const Object*>& out, int& labels) {
    if (!o.activeSelf()) return;
    const Parts p = partsOf(o);
    if (isControl(p)) {
        out.push_back(&o);
        return;
    }
    if (shownLabel(p)) ++labels;
    for (auto& c : o.children()) controlsIn(*c, out, labels);
}

// The one control a group stands for (a feature's button with its marks), null when it
// holds several or shows texts of its own.
Object* loneControl(Object& o) {
    // The count of labels matters: a button beside a text of its own would lose that text if the
    // group were replaced by the button. The const_cast is sound because the search started from a
    // non-const object.
    std::vector<const Object*> controls;
    int labels = 0;
    controlsIn(o, controls, labels);
    return controls.size() == 1 && labels == 0 ? const_cast<Object*>(controls.front()) : nullptr;
}

}  // namespace

// Lays the hub out in three parts: the "herochoice" child as it flows, then the single-control
// features as tiles in five columns, then the groups holding more as rows of their own.
void Layout::placeHub(Object& hub, const Box& area, Ctx& ctx) {
    auto& items = ctx.frame.items;
    const Box inner{area.x + kMargin, area.y + kMargin, area.w - 2 * kMargin, 100000};
    const Box box{area.x, area.y, area.w, 100000};
    // The profile bar and the stage first, as they flow.
    Flow flow(inner);
    Object* first = hub.child("herochoice");
    const size_t top = items.size();
    if (first && first->activeSelf()) flowChildren(hub, box, inner, flow, ctx, first);
    // The flow's bottom does not include children that stand in a box of their own, so the items
    // are measured as well; the tiles start below whichever reaches further.
    float firstBottom = flow.bottom();
    for (size_t i = top; i < items.size(); ++i) firstBottom = std::max(firstBottom, extentBottom(items[i], ctx.scroll));
    // The features: a button each, five abreast; groups of several things after them.
    std::vector<Object*> tiles, rows;
    for (auto& sp : hub.children()) {
        Object& c = *sp;
        if (&c == first || !c.activeSelf() || skipped(c, ctx.skip) || skipped(c, ctx.tabs) || !hasContent(c)) continue;
        Object* lone = loneControl(c);
        // A feature still locked shows its lock mark in its tile's place.
        Object* lock = c.child("locked");
        if (!lone && lock && lock->activeSelf() && hasContent(*lock)) {
            std::vector<const Object*> controls;
            int labels = 0;
            controlsIn(c, controls, labels);
            if (controls.empty()) lone = lock;
        }
        // A lone control that is a tab, is on the skip list or has a box of its own gets no tile
        // and does not fall back to a row either.
        if (lone && (skipped(*lone, ctx.tabs) || skipped(*lone, ctx.skip) || lone->rect.w > 0)) continue;
        (lone ? tiles : rows).push_back(lone ? lone : &c);
    }
    float y = firstBottom + kPad;
    constexpr int kCols = 5;
    const float tileW = (inner.w - (kCols - 1) * kPad) / kCols;
    float tileH = 110;
    for (Object* t : tiles) {
        float w = 0, h = 0;
        controlSize(*t, tileW, w, h);
        // One height for all tiles, between 110 and 120, so that the rows stay even even when one
        // caption would need more.
        tileH = std::max(tileH, std::min(h, 120.0f));
    }
    // The eighth tile, i = 7, lands in column 2 of row 1. Dividing by the int kCols before the
    // cast to float is what gives whole rows. Further down the number of rows is rounded up: 7
    // tiles give (7 + 4) / 5 = 2.
    for (size_t i = 0; i < tiles.size(); ++i) {
        const float x = inner.x + static_cast<float>(i % kCols) * (tileW + kPad);
        const Box tile{x, y + static_cast<float>(i / kCols) * (tileH + kPad), tileW, tileH};
        if (tiles[i]->name() == "locked") placeLock(*tiles[i], tile, ctx);
        else placeObject(*tiles[i], tile, ctx);
    }
    // The rest begins below the first view (a sliver of it over the tab row reads as a fault).
    if (!tiles.empty()) y += static_cast<float>((tiles.size() + kCols - 1) / kCols) * (tileH + kPad) + 4 * kPad;
    Flow rest({inner.x, y, inner.w, 100000});
    for (Object* r : rows) flowChildren(hub, box, {inner.x, y, inner.w, 100000}, rest, ctx, r);
}

// A locked feature's tile: a dim sheet with the feature's name over its opening level, each
// shrunk to its share of the tile.
void Layout::placeLock(Object& lock, const Box& tile, Ctx& ctx) {
    ctx.frame.items.push_back(placedIn(Look::Sheet, &lock, tile, ctx));
    // The name has the larger share: in a tile 120 high it runs from 16 to 69.6 and the level from
    // 69.6 to 104.
    const float nameH = tile.h * 0.58f;
    const Box parts[] = {{tile.x + kPad, tile.y + kPad, tile.w - 2 * kPad, nameH - kPad},
                         {tile.x + kPad, tile.y + nameH, tile.w - 2 * kPad, tile.h - nameH - kPad}};
    size_t k = 0;
    for (auto& c : lock.children()) {
        // The first two shown labels are used. This test also keeps `k` within the two entries of
        // `parts`.
        if (k == 2 || !c->activeSelf()) continue;
        const Label* l = shownLabel(partsOf(*c));
        if (!l) continue;
        Placed p = placedIn(Look::Label, c.get(), parts[k], ctx);
        p.label = l;
        p.text = l->rich();
        p.size = data_->sizeOf(*c) * (k == 0 ? 0.8f : 0.7f);
        p.center = true;
        ctx.frame.items.push_back(std::move(p));
        ++k;
    }
}

void Layout::placePanel(Object& panel, Ctx& ctx) {
    auto& items = ctx.frame.items;
    const Box canvas{0, 0, kCanvasW, kCanvasH};
    const size_t first = items.size();
    // Asked before the new backdrop is pushed: it tells whether an earlier panel has drawn
    // anything below this one, which decides at the end if the backdrop stays.
    const bool over = std::any_of(items.begin(), items.end(), [](const Placed& p) { return p.look != Look::Backdrop; });
    Placed back;
    back.look = Look::Backdrop;
    back.object = &panel;
    back.box = back.clip = canvas;
    items.push_back(back);

    ctx.clip = canvas;
    ctx.scroll = -1;
    const float tabsH = ctx.tabs.empty() ? 0 : kTabH + kPad;
    const Box area{0, 0, kCanvasW, kCanvasH - tabsH};
    const int index = static_cast<int>(ctx.frame.scrolls.size());
    ctx.frame.scrolls.push_back({&panel, nullptr, area, 0, 0, -1});
    ctx.scroll = index;
    const size_t body = items.size();
    // placeObject does not choose a size, so a panel that is itself a button would fill the
    // canvas; it gets the size of its caption instead.
    if (isControl(partsOf(panel))) {
        // A control on its own at the top level stands in the canvas's flow.
        Flow flow({kMargin, kMargin, kCanvasW - 2 * kMargin, kCanvasH});
        float w = 0, h = 0;
        controlSize(panel, flow.width(), w, h);
        placeObject(panel, flow.add(w, h), ctx);
    } else if (!data_->hub.empty() && panel.path() == data_->hub) {
        placeHub(panel, area, ctx);
    } else {
        placeObject(panel, area, ctx);
    }
    // The panel's own picture stays put; what flows in it may scroll.
    auto own = [&](const Placed& p) { return p.object == &panel && p.look == Look::Image; };
    float bottom = 0;
    for (size_t i = body; i < items.size(); ++i)
        if (items[i].scroll == index && !own(items[i])) bottom = std::max(bottom, items[i].box.y + items[i].box.h);
    // The margin is added once the content is already too tall. If it were added before, a panel
    // that just fits would start to scroll by the margin alone.
    const float contentH = bottom > area.h ? bottom + kMargin : bottom;
    ctx.frame.scrolls[static_cast<size_t>(index)].content = contentH;
    if (contentH > area.h) {
        float& off = offsetRef(panel);
        // The kept offset may come from a frame with more content, so it is held to the present
        // range: 500 kept against a range of 300 becomes 300, and the stored value changes with
        // it.
        off = std::clamp(off, 0.0f, contentH - area.h);
        ctx.frame.scrolls[static_cast<size_t>(index)].offset = off;
        for (size_t i = body; i < items.size(); ++i) {
            if (own(items[i])) continue;
            items[i].box.y -= off;
            items[i].clip = items[i].clip.intersect(area);
        }
        moveInnerScrolls(ctx.frame.scrolls, index, -off);
    } else {
        offsetRef(panel) = 0;
        // Nothing scrolls, so the panel's items are made fixed. Those in inner areas keep their
        // own index.
        for (size_t i = body; i < items.size(); ++i)
            if (items[i].scroll == index) items[i].scroll = -1;
        ctx.frame.scrolls[static_cast<size_t>(index)].content = 0;   // nothing to scroll
    }

    // The tab row along the bottom, in the order the data gives.
    if (!ctx.tabs.empty()) {
        const float w = (kCanvasW - kPad * static_cast<float>(ctx.tabs.size() + 1)) / static_cast<float>(ctx.tabs.size());
        // A fresh context with no scroll index and the full canvas as clip, because the tab row
        // stays in place while the panel above it scrolls.
        Ctx tabCtx{ctx.frame, canvas, -1, {}, {}};
        for (size_t i = 0; i < ctx.tabs.size(); ++i)
            placeObject(*const_cast<Object*>(ctx.tabs[i]),
                        {kPad + static_cast<float>(i) * (w + kPad), kCanvasH - kTabH - kPad, w, kTabH}, tabCtx);
    }
    const bool content = items.size() > body;
    // Neither contents nor tabs came out, so the backdrop and the scroll entries are taken back;
    // left in place, the backdrop of an empty panel would cover the panels drawn before it.
    if (!content) {
        items.resize(first);
        ctx.frame.scrolls.resize(static_cast<size_t>(index));
    } else if (!over) {
        items.erase(items.begin() + static_cast<long>(first));   // the first panel needs no backdrop
    }
}

namespace {

// The page's back control: the shallowest shown control with a back name, outside the
// pages and dialogs inside it.
Object* backOf(Object& page, const std::vector<std::string>& names, const std::vector<const Object*>& skip) {
    // Searches level by level, so a back control near the page wins over one deep inside, and on
    // one level the first in scene order wins. Skipped objects are not entered, which keeps the
    // back control of an inner page or dialog out of it.
    std::vector<Object*> level{&page};
    while (!level.empty()) {
        std::vector<Object*> next;
        for (Object* o : level)
            for (auto& c : o->children()) {
                if (!c->activeSelf() || skipped(*c, skip)) continue;
                if (std::find(names.begin(), names.end(), c->name()) != names.end() && isControl(partsOf(*c))) return c.get();
                next.push_back(c.get());
            }
        level = std::move(next);
    }
    return nullptr;
}

// The page's title: a child "title" with a shown label, else its first child that is a
// label on its own.
Object* titleOf(Object& page, const std::vector<const Object*>& skip) {
    // Held until the loop ends, since a child called "title" may still follow and goes before any
    // other label.
    Object* first = nullptr;
    for (auto& c : page.children()) {
        if (!c->activeSelf() || skipped(*c, skip)) continue;
        const Parts p = partsOf(*c);
        if (isControl(p) || !shownLabel(p) || childrenHaveContent(*c)) continue;
        if (c->name() == "title") return c.get();
        if (!first) first = c.get();
    }
    if (first) return first;
    // A page whose body is one shown panel (a guild's menu) takes that panel's title.
    Object* inner = nullptr;
    for (auto& c : page.children()) {
        if (!c->activeSelf() || skipped(*c, skip) || isControl(partsOf(*c))) continue;
        Object* t = c->child("title");
        if (!t || !t->activeSelf() || !shownLabel(partsOf(*t)) || childrenHaveContent(*t)) continue;
        // Two inner titles leave no telling which one speaks for the page, so it gets none from
        // here.
        if (inner) return nullptr;
        inner = t;
    }
    return inner;
}

// The page's counters of what the player holds (the wallet bar).
Object* walletOf(Object& page, const std::vector<const Object*>& skip) {
    // The first child with one of the three names that has something to show is taken; the others
    // stay in the body of the page.
    for (auto& c : page.children())
        if (c->activeSelf() && !skipped(*c, skip) && (c->name() == "showres" || c->name() == "energy" || c->name() == "keys") &&
            hasContent(*c))
            return c.get();
    return nullptr;
}

}  // namespace

// Sets an icon and its text side by side in `area`. At text size 40, in an area 400 wide and 60
// high with a text 100 wide, the icon is 48 and the gap 8; centred, the icon starts at 122 and the
// text at 178. `text.text` is measured as rich text, so it must already be set.
void Layout::iconBeside(Placed& icon, Placed& text, const Box& area, bool center) {
    const float side = std::min(area.h, iconSide(text.size > 0 ? text.size : data_->textSize));
    const float gap = kPad / 2;
    float w = 0, h = 0;
    sizer_(text.text, text.size > 0 ? text.size : data_->textSize, std::max(1.0f, area.w - side - gap), w, h);
    w = std::min(w, std::max(0.0f, area.w - side - gap));
    const float x = center ? area.x + std::max(0.0f, (area.w - side - gap - w) / 2) : area.x;
    icon.box = {x, area.y + (area.h - side) / 2, side, side};
    text.box = {x + side + gap, area.y + std::max(0.0f, (area.h - h) / 2), w, std::min(h, area.h)};
    // The text's box is now exactly where the pair needs it, so centring is turned off and the
    // wrap width set to the measured one.
    text.center = false;
    text.wrap = w;
}

// Looks at the items that scroll with ctx.scroll and leaves out those inside inner areas. With no
// such item the result is 0, so callers compare it with the top of their area.
float Layout::bottomOf(size_t from, const Ctx& ctx) const {
    float bottom = 0;
    for (size_t i = from; i < ctx.frame.items.size(); ++i)
        if (ctx.frame.items[i].scroll == ctx.scroll) bottom = std::max(bottom, ctx.frame.items[i].box.y + ctx.frame.items[i].box.h);
    return bottom;
}

// Finishes a page's scroll area once its contents are placed: ctx.scroll must be the area's index
// and `body` its first item. Afterwards ctx.scroll is the parent's index, so nothing placed later
// with this context joins the area.
void Layout::scrollBody(Object& owner, size_t body, const Box& area, Ctx& ctx) {
    auto& items = ctx.frame.items;
    const int index = ctx.scroll;
    Scrollable& s = ctx.frame.scrolls[static_cast<size_t>(index)];
    const float bottom = bottomOf(body, ctx);
    const float content = bottom > area.y ? bottom - area.y + kMargin : 0;
    if (content > area.h) {
        float& off = offsetRef(owner);
        off = std::clamp(off, 0.0f, content - area.h);
        s.content = content;
        s.offset = off;
        // Boxes move first and clips are cut below, so the clip stays that of the fixed area. For
        // a content of 1500 in an area of 1200 the offset can reach 300.
        for (size_t i = body; i < items.size(); ++i) items[i].box.y -= off;
        moveInnerScrolls(ctx.frame.scrolls, index, -off);
    } else {
        offsetRef(owner) = 0;
        s.content = 0;   // nothing to scroll
    }
    for (size_t i = body; i < items.size(); ++i) items[i].clip = items[i].clip.intersect(area);
    ctx.scroll = s.parent;
}

void Layout::placeTabs(const std::vector<const Object*>& tabs, Ctx& ctx) {
    if (tabs.empty()) return;
    // At most 240 wide, so a few tabs stand at the left instead of being stretched over the canvas
    // as placePanel does.
    const float w = std::min(240.0f, (kCanvasW - kPad * static_cast<float>(tabs.size() + 1)) / static_cast<float>(tabs.size()));
    Ctx tabCtx{ctx.frame, {0, 0, kCanvasW, kCanvasH}, -1, {}, {}};
    for (size_t i = 0; i < tabs.size(); ++i)
        placeObject(*const_cast<Object*>(tabs[i]), {kPad + static_cast<float>(i) * (w + kPad), kCanvasH - kTabH - kPad, w, kTabH},
                    tabCtx);
}

namespace {

// Children that stand as tiles: controls, or groups holding something.
bool tileLike(const Object& c) {
    const Parts p = partsOf(c);
    return isControl(p) || (childrenHaveContent(c) && !p.scroll);
}

// A group whose children are mostly alike tiles (the cells of a bag, the positions of a lineup).
bool tileSet(const Object& o) {
    if (isControl(partsOf(o))) return false;
    int tiles = 0, content = 0;
    for (auto& c : o.children()) {
        if (!hasContent(*c)) continue;
        ++content;
        tiles += tileLike(*c) ? 1 : 0;
    }
    // At least three tiles, making up three quarters of the content or more: 3 tiles and a heading
    // pass with 12 against 12, 3 tiles and two notes fail with 12 against 15. The products keep
    // the test in whole numbers.
    return tiles >= 3 && tiles * 4 >= content * 3;
}

// Looks at any depth below the object, but not at the object itself; callers ask tileSet for that
// first.
bool holdsTileSet(const Object& o) {
    for (auto& c : o.children())
        if (c->activeSelf() && (tileSet(*c) || holdsTileSet(*c))) return true;
    return false;
}

}  // namespace

// Lays the children out in equal columns from `y` down and returns the y below the last row, with
// the gap included. Rows are as high as their highest tile. Sets inside the set are handed back to
// this method or to placeGrid, with the same `columns`.
float Layout::placeTiles(Object& set, const Box& inner, float y, Ctx& ctx, int columns) {
    auto& items = ctx.frame.items;
    int n = 0;
    for (auto& c : set.children()) n += c->activeSelf() && !skipped(*c, ctx.skip) && tileLike(*c) ? 1 : 0;
    // Up to nine tiles in a multiple of three stand in threes, other counts in fours: 6 tiles make
    // two rows of 3, 8 make two rows of 4. A given `columns` goes first; lists pass 1.
    const int cols = columns > 0 ? columns : n <= 9 && n % 3 == 0 ? 3 : 4;
    const float tileW = (inner.w - static_cast<float>(cols - 1) * kPad) / static_cast<float>(cols);
    // Control tiles all as high as the highest caption needs.
    float controlH = cols == 1 ? 96 : 150;
    for (auto& c : set.children()) {
        if (!c->activeSelf() || skipped(*c, ctx.skip)) continue;
        const Parts parts = partsOf(*c);
        if (!isControl(parts)) continue;
        // Its caption and the controls inside it, in the tile's width.
        float w = 0, h = 0;
        controlSize(*c, tileW, w, h);
        controlH = std::max(controlH, std::min(h + 8, 400.0f));
    }
    float x = inner.x, rowH = 0;
    int col = 0;
    // Closes a row that has begun and does nothing otherwise. So a last row that was already full
    // is not closed again by the call after the loop, which would add a second gap.
    auto newRow = [&] {
        if (col > 0) y += rowH + kPad, x = inner.x, rowH = 0, col = 0;
    };
    for (auto& sp : set.children()) {
        Object& c = *sp;
        if (!c.activeSelf() || skipped(c, ctx.skip) || !hasContent(c)) continue;
        const Parts parts = partsOf(c);
        if (!tileLike(c)) {
            // A heading or a note among the tiles takes a row.
            newRow();
            Flow f({inner.x, y, inner.w, 100000});
            flowChildren(set, {inner.x, y, inner.w, 100000}, {inner.x, y, inner.w, 100000}, f, ctx, &c);
            y = std::max(y, f.bottom()) + kPad;
            continue;
        }
        if (!isControl(parts) && (tileSet(c) || holdsTileSet(c))) {
            // A list inside the list: its own tiles, a row of them further down.
            newRow();
            y = (tileSet(c) ? placeTiles(c, inner, y, ctx, columns) : placeGrid(c, inner, y, ctx, columns)) + kPad;
            continue;
        }
        // Left out before a column is used up, so an unlisted control leaves no hole in the grid.
        if (isControl(parts) && !listed(c)) continue;
        // A mode still locked shows its lock mark as a dim tile in its control's place, as
        // the hub's features do.
        if (Object* lock = isControl(parts) ? nullptr : c.child("locked"); lock && lock->activeSelf() && hasContent(*lock)) {
            std::vector<const Object*> controls;
            int labels = 0;
            controlsIn(c, controls, labels);
            // A group that still offers a control is not treated as locked, even if its lock mark
            // shows; it goes on to be placed as a tile like the rest.
            if (controls.empty()) {
                placeLock(*lock, {x, y, tileW, controlH}, ctx);
                rowH = std::max(rowH, controlH);
                x += tileW + kPad;
                if (++col == cols) newRow();
                continue;
            }
        }
        const size_t at = items.size();
        float h = 0;
        if (isControl(parts)) {
            h = controlH;
            placeObject(c, {x, y, tileW, h}, ctx);
        } else {
            // A group's height comes from its contents, so it is placed in a very tall box first.
            // Its own items are left out of the measure and its picture is then cut to the result,
            // which is at least 120.
            placeObject(c, {x, y, tileW, 100000}, ctx);
            float b = y;
            for (size_t i = at; i < items.size(); ++i)
                if (items[i].object != &c) b = std::max(b, items[i].box.y + items[i].box.h);
            h = std::max(120.0f, b - y + kPad);
            for (size_t i = at; i < items.size(); ++i)
                if (items[i].object == &c && (items[i].look == Look::Image || items[i].look == Look::Group)) items[i].box.h = h;
        }
        rowH = std::max(rowH, h);
        x += tileW + kPad;
        if (++col == cols) newRow();
    }
    newRow();
    return y;
}

// Walks a page that mixes tile sets with other things: sets go to placeTiles, groups that hold
// sets are entered by calling this method again, and the rest flows in rows. Returns the bottom of
// what was placed.
float Layout::placeGrid(Object& parent, const Box& inner, float y, Ctx& ctx, int columns) {
    auto& items = ctx.frame.items;
    Flow flow({inner.x, y, inner.w, 100000});
    for (auto& sp : parent.children()) {
        Object& c = *sp;
        if (!c.activeSelf() || skipped(c, ctx.skip) || !hasContent(c)) continue;
        // A scroll view keeps its own view, whose position the game sets.
        if (!partsOf(c).scroll && (tileSet(c) || holdsTileSet(c))) {
            flow.newRow();
            const float top = flow.bottom();
            const size_t at = items.size();
            // The group's own picture and label stand behind and above its tiles.
            const Parts parts = partsOf(c);
            float from = top;
            if (const Label* l = shownLabel(parts)) {
                float w = 0, h = 0;
                sizer_(l->text(), data_->sizeOf(c), inner.w, w, h);
                Placed p;
                p.look = Look::Label;
                p.object = &c;
                p.label = l;
                p.text = l->text();
                p.size = data_->sizeOf(c);
                p.box = {inner.x, top, inner.w, h};
                p.clip = ctx.clip;
                p.scroll = ctx.scroll;
                items.push_back(p);
                from += h + kPad;
            }
            const float bottom = tileSet(c) ? placeTiles(c, inner, from, ctx, columns) : placeGrid(c, inner, from, ctx, columns);
            (void)at;
            // placeTiles and placeGrid do not know this flow, so a new one is started below what
            // they placed.
            flow = Flow({inner.x, bottom + kPad, inner.w, 100000});
            continue;
        }
        flowChildren(parent, {inner.x, flow.y, inner.w, 100000}, inner, flow, ctx, &c);
    }
    return flow.bottom();
}

float Layout::placeWallet(Object& wallet, const Box& inner, Ctx& ctx) {
    // Each counter: its icon, then its count beside it.
    auto& items = ctx.frame.items;
    const size_t at = items.size();
    Flow row(inner);
    for (auto& sp : wallet.children()) {
        Object& c = *sp;
        if (!c.activeSelf() || !hasContent(c)) continue;
        const Parts cp = partsOf(c);
        const Image* icon = shownImage(cp);
        const Label* count = shownLabel(cp);
        // A child that is not simply an icon with a count, or that holds more below, is laid out
        // by the common rules in the same row.
        if (!icon || !count || childrenHaveContent(c)) {
            flowChildren(wallet, {inner.x, inner.y, inner.w, 100000}, inner, row, ctx, &c);
            continue;
        }
        float w = 0, h = 0;
        sizer_(count->text(), data_->sizeOf(c), 400, w, h);
        // 72 for the icon, 8 between, then the text with 8 to spare: a count 60 wide takes 148.
        const Box b = row.add(72 + 8 + w + 8, 72);
        Placed pic;
        pic.look = Look::Image;
        pic.object = &c;
        pic.image = icon;
        pic.box = {b.x, b.y, 72, 72};
        pic.clip = ctx.clip;
        pic.scroll = ctx.scroll;
        items.push_back(pic);
        Placed text;
        text.look = Look::Label;
        text.object = &c;
        text.label = count;
        text.text = count->text();
        text.size = data_->sizeOf(c);
        text.box = {b.x + 80, b.y, w + 8, 72};
        text.clip = ctx.clip;
        text.scroll = ctx.scroll;
        text.center = true;
        items.push_back(text);
    }
    // Returning the starting y tells the caller that nothing was placed, so no gap is left for an
    // empty wallet.
    return items.size() > at ? row.bottom() : inner.y;
}

// Builds a page from the top: sheet, picture, bar with back control and title, wallet, tabs, then
// the scrolling body. Whatever gets a place in the bars goes on the skip list, which is how the
// body knows to leave it out of its flow.
void Layout::placePage(Object& page, const PageEntry& e, const Box& area, Ctx& ctx) {
    auto& items = ctx.frame.items;
    Placed sheet;
    sheet.look = Look::Sheet;
    sheet.object = &page;
    sheet.box = sheet.clip = area;
    sheet.catches = true;
    items.push_back(sheet);
    ctx.clip = area;
    ctx.scroll = -1;
    // A battlefield has its own arrangement without bar or scrolling body; the sheet pushed above
    // still stands beneath it and catches touches.
    if (e.look == "battlefield") return placeBattlefield(page, area, ctx);
    const Parts own = partsOf(page);
    if (const Image* img = shownImage(own)) {
        Placed p;
        p.look = Look::Image;
        p.object = &page;
        p.image = img;
        p.box = p.clip = area;
        items.push_back(p);
    }
    // Additions go to this copy and leave ctx.skip alone. placeDialog runs a page twice with one
    // context, and the second run must find the back control and the title again.
    std::vector<const Object*> skip = ctx.skip;
    constexpr float kBarH = 130;
    const Box bar{area.x, area.y, area.w, kBarH};
    if (Object* back = backOf(page, data_->backNames, skip)) {
        placeObject(*back, {bar.x + kPad, bar.y + 15, 220, 100}, ctx);
        skip.push_back(back);
    }
    // Keeps 252 free on both sides, though the back control is at the left alone: it ends at 236,
    // and the equal margins put the title in the middle of the page.
    const Box titleBox{bar.x + 252, bar.y + 15, bar.w - 504, 100};
    auto centre = [&](size_t from) {
        for (size_t i = from; i < items.size(); ++i)
            if (items[i].look == Look::Label) {
                // An icon and text of one object were set side by side for their own width; here
                // the pair is centred as a whole. Any other label simply gets the full title box.
                if (i > from && items[i - 1].object == items[i].object && items[i - 1].look == Look::Image &&
                    !isBar(items[i].object->name())) {
                    iconBeside(items[i - 1], items[i], titleBox, true);
                    continue;
                }
                items[i].center = true;
                items[i].box = titleBox;
                items[i].wrap = 0;
            }
    };
    // The page's title, centred in its bar, from its own label or one elsewhere.
    auto heading = [&](const Label& l, const std::string& text) {
        Placed p;
        p.look = Look::Label;
        p.object = &page;
        p.label = &l;
        p.text = text;
        p.size = data_->sizeOf(page);
        p.box = titleBox;
        p.clip = area;
        p.center = true;
        items.push_back(p);
    };
    Object* root = &page;
    while (root->parent()) root = root->parent();
    const Object* named = e.title.empty() ? nullptr : root->find(e.title);
    if (const Label* l = named ? named->get<Label>() : nullptr) {
        heading(*l, l->rich());   // the caption of what opens it
    } else if (Object* title = titleOf(page, skip)) {
        const size_t at = items.size();
        placeObject(*title, titleBox, ctx);
        centre(at);
        skip.push_back(title);
    } else if (const Label* l = shownLabel(own)) {
        heading(*l, l->text());
    }
    float top = bar.y + kBarH + kPad;
    // The body has its own context so that its scroll index and skip list do not reach the bars.
    // `skip` is copied in, so it has to be copied again after each later addition.
    Ctx body{ctx.frame, area, -1, ctx.tabs, skip};
    if (Object* wallet = walletOf(page, skip)) {
        const float bottom = placeWallet(*wallet, {area.x + kMargin, top, area.w - 2 * kMargin, 100000}, body);
        if (bottom > top) top = bottom + kPad * 2;
        skip.push_back(wallet);
        body.skip = skip;
    }
    // Its tabs (controls "tab0", "tab1"... or a group "tabs") in a row under the bars.
    std::vector<Object*> tabRow;
    for (auto& c : page.children()) {
        if (!c->activeSelf() || skipped(*c, skip) || !hasContent(*c)) continue;
        const std::string& n = c->name();
        const bool numbered = n.size() > 3 && n.starts_with("tab") &&
                              std::all_of(n.begin() + 3, n.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
        if (numbered && isControl(partsOf(*c))) tabRow.push_back(c.get());
        if (n == "tabs" && tabRow.empty())
            for (auto& t : c->children())
                if (t->activeSelf() && isControl(partsOf(*t))) tabRow.push_back(t.get());
    }
    if (!tabRow.empty()) {
        const float n = static_cast<float>(tabRow.size());
        // A row 1024 wide between the margins holds four tabs with 8 between them at (1024 - 24) /
        // 4 = 250 each.
        const float w = (area.w - 2 * kMargin - (n - 1) * 8) / n;
        for (size_t i = 0; i < tabRow.size(); ++i) {
            placeObject(*tabRow[i], {area.x + kMargin + static_cast<float>(i) * (w + 8), top, w, 110}, body);
            skip.push_back(tabRow[i]);
            // When the tabs come from a group, the group must be skipped as well, or the body
            // would lay it out again with the same tabs in it.
            if (Object* parent = tabRow[i]->parent(); parent != &page) skip.push_back(parent);
        }
        top += 110 + kPad * 2;
        body.skip = skip;
    }
    const Box view{area.x, top, area.w, area.y + area.h - top};
    const int index = static_cast<int>(ctx.frame.scrolls.size());
    ctx.frame.scrolls.push_back({&page, nullptr, view, 0, 0, -1});
    body.scroll = index;
    const size_t first = items.size();
    // Card pages have wider side margins than grids, lists and dialogs. Headings are moved to the
    // front of their groups on these pages alone.
    const float margin = e.look == "card" && !e.dialog ? 90 : kMargin;
    body.headings = e.look == "card" && !e.dialog;
    const Box inner{view.x + margin, view.y, view.w - 2 * margin, 100000};
    if (e.look == "grid") {
        if (tileSet(page)) placeTiles(page, inner, view.y, body);
        else placeGrid(page, inner, view.y, body);
    } else if (e.look == "list") {
        // Lists of alike controls as full rows, one under the other.
        if (tileSet(page)) placeTiles(page, inner, view.y, body, 1);
        else placeGrid(page, inner, view.y, body, 1);
    } else {
        placeChildren(page, {view.x, view.y, view.w, 100000}, inner, body);
    }
    // The panels that come with it: rows below its own.
    if (const PageStack::Shown* sh = stack_.holderOf(page); sh && sh->object == &page)
        for (Object* part : sh->parts) {
            // Each part starts below what the page and the earlier parts have filled. view.y is
            // the least value because bottomOf gives 0 for a page with an empty body.
            const float y0 = std::max(bottomOf(first, body), view.y) + kPad;
            if (e.look == "grid") {
                placeGrid(*part, inner, y0, body);
            } else {
                Flow f({inner.x, y0, inner.w, 100000});
                flowChildren(*part, {inner.x, y0, inner.w, 100000}, {inner.x, y0, inner.w, 100000}, f, body);
            }
        }
    // Has to come last: it measures, shifts and clips everything from `first` on, and a part added
    // later would stay unscrolled.
    scrollBody(page, first, view, body);
}

// A dialog is a card page on a dimmed canvas, as high as its contents need and centred. The
// dimming catches touches, so nothing beneath can be used while it is shown.
void Layout::placeDialog(Object& dialog, Ctx& ctx) {
    auto& items = ctx.frame.items;
    if (!hasContent(dialog)) return;
    const Box canvas{0, 0, kCanvasW, kCanvasH};
    Placed dim;
    dim.look = Look::Backdrop;
    dim.object = &dialog;
    dim.box = dim.clip = canvas;
    dim.catches = true;
    items.push_back(dim);
    PageEntry card;
    card.path = dialog.path();
    card.dialog = true;
    card.look = "card";
    constexpr float kW = 960, kMaxH = kCanvasH - 160;
    const float x = (kCanvasW - kW) / 2;
    // Laid out once to learn its height, then again where it stands.
    const size_t at = items.size();
    const size_t scrolls = ctx.frame.scrolls.size();
    const Box probe{x, 0, kW, 100000};
    // The trial run has a top of 0, so the lowest edge found is also the height needed. The
    // dialog's own sheet and picture are as tall as the trial box and are left out of the measure.
    placePage(dialog, card, probe, ctx);
    float bottom = 0;
    for (size_t i = at + 1; i < items.size(); ++i)
        if (items[i].object != &dialog || (items[i].look != Look::Image && items[i].look != Look::Sheet)) bottom = std::max(bottom, items[i].box.y + items[i].box.h);
    // Takes back the trial run's items and scroll entries; the dimming was pushed before `at` and
    // stays.
    items.resize(at);
    ctx.frame.scrolls.resize(scrolls);
    // Contents down to 500 give a height of 524. A small message still gets 300, and anything
    // above kMaxH scrolls inside the card.
    const float h = std::clamp(bottom + kMargin, 300.0f, kMaxH);
    placePage(dialog, card, {x, (kCanvasH - h) / 2, kW, h}, ctx);
}


void Layout::placeBattlefield(Object& page, const Box& area, Ctx& ctx) {
    auto& items = ctx.frame.items;
    const Box canvas = area;
    // The mode's background over the whole field.
    if (Object* bg = page.child("bg"); bg && bg->activeSelf())
        if (const Image* img = shownImage(partsOf(*bg))) {
            Placed p;
            p.look = Look::Image;
            p.object = bg;
            p.image = img;
            p.box = p.clip = canvas;
            items.push_back(p);
        }
    std::vector<const Object*> skip = ctx.skip;
    skip.push_back(page.child("bg"));
    // The units: the enemies' side above, the player's below, three rows of three, a lone
    // enemy (a boss) at the point between.
    Object* field = page.child("field");
    // Index 0 is the player's side, where extravalue is 0; the others go to index 1. The order in
    // a side does not matter, as ownindex gives the place.
    std::vector<hero*> sides[2];
    if (field && field->activeSelf())
        for (auto& c : field->children())
            if (c->activeSelf())
                if (hero* h = c->get<hero>()) sides[h->extravalue == 0 ? 0 : 1].push_back(h);
    constexpr float kUnitW = 300, kUnitH = 220;
    // Draws one unit in a box: the model above, then name, health and skill bar in the lowest 90.
    // In a box 220 high the model has 130, the name starts at 130, the health bar at 170 and the
    // skill bar at 196, ending at 208.
    auto stand = [&](hero& h, const Box& b) {
        Object& u = h.object();
        const float modelH = b.h - 90;
        // The shown look: the first shown model of the unit.
        Object* model = nullptr;
        for (auto& c : u.children())
            if (c->activeSelf() && isModel(partsOf(*c))) {
                model = c.get();
                break;
            }
        Placed m;
        // A unit without a shown model still gets a model item under its own object, so `object`
        // is not null.
        m.object = model ? model : &u;
        m.look = Look::Model;
        m.animator = h.ani.get();
        m.box = {b.x + 40, b.y, b.w - 80, modelH};
        m.clip = canvas;
        items.push_back(m);
        auto label = [&](const std::string& text, float y, float size) {
            Placed l;
            l.look = Look::Label;
            l.object = &u;
            l.plain = true;
            l.text = text;
            l.size = size;
            l.center = true;
            l.box = {b.x, y, b.w, size * 1.3f};
            l.clip = canvas;
            items.push_back(l);
        };
        std::string name = h.heroname;
        if (const Label* lv = h.showlevel.get(); lv && lv->enabled && showsText(lv->text())) name += "  " + visibleText(lv->text());
        label(name, b.y + modelH, 30);
        auto bar = [&](const Image* img, float y, float hgt, Placed::Bar kind) {
            // A unit that lacks one of its bars just has none drawn.
            if (!img) return;
            Placed p;
            p.bar = kind;
            p.look = Look::Image;
            p.object = &u;
            p.image = img;
            p.box = {b.x + 30, y, b.w - 60, hgt};
            p.clip = canvas;
            items.push_back(p);
        };
        bar(h.showhealth.get(), b.y + modelH + 40, 22, h.extravalue == 0 ? Placed::Bar::OwnHealth : Placed::Bar::FoeHealth);
        bar(h.showskillbar.get(), b.y + modelH + 66, 12, Placed::Bar::Skill);
        // Floating hit texts and marks over the unit.
        float y = b.y + modelH - 20;
        // Refers to itself by reference so that it can recurse. The model's subtree is passed
        // over, and the level label is left out because it already stands behind the name. Each
        // mark goes 44 above the one before, so several do not cover each other.
        std::function<void(Object&)> marks = [&](Object& o) {
            for (auto& c : o.children()) {
                if (!c->activeSelf() || c.get() == model) continue;
                const Parts cp = partsOf(*c);
                if (const Label* l = shownLabel(cp); l && l != h.showlevel.get()) {
                    Placed p;
                    p.look = Look::Label;
                    p.object = c.get();
                    p.label = l;
                    p.text = l->text();
                    p.size = 34;
                    p.center = true;
                    p.box = {b.x, y - 50, b.w, 50};
                    p.clip = canvas;
                    items.push_back(p);
                    y -= 44;
                }
                marks(*c);
            }
        };
        marks(u);
    };
    // Three rows of 220 make 660, so the enemies run from 210 to 870 below the top, and the
    // player's side starts at 890 after a gap of 20.
    const Box enemies{area.x, area.y + 210, area.w, 3 * kUnitH};
    const Box allies{area.x, enemies.y + enemies.h + 20, area.w, 3 * kUnitH};
    for (int side = 0; side < 2; ++side) {
        const Box& half = side == 0 ? allies : enemies;
        if (side == 1 && sides[1].size() == 1) {
            // Taking 0.7 of a unit from the centre with 1.4 as the size keeps the larger box
            // centred: 420 by 308 around the middle of the enemies' half.
            stand(*sides[1][0], {half.cx() - kUnitW * 0.7f, half.cy() - kUnitH * 0.7f, kUnitW * 1.4f, kUnitH * 1.4f});
            continue;
        }
        for (hero* h : sides[side]) {
            // The index is held to the nine places, since row and column come straight from it.
            // Index 4 is the middle of both sides. Index 0 is in the player's top row but in the
            // enemies' bottom row, which is how the two front rows meet.
            const int i = std::clamp(h->ownindex, 0, 8);
            // The front rows face each other.
            const int row = side == 0 ? i / 3 : 2 - i / 3;
            const float x = half.x + (half.w - 3 * kUnitW) / 2 + static_cast<float>(i % 3) * kUnitW;
            stand(*h, {x, half.y + static_cast<float>(row) * kUnitH, kUnitW, kUnitH});
        }
    }
    skip.push_back(field);
    // Some of these may be absent, in which case child() adds a null that matches nothing.
    for (const char* n : {"templates", "posally", "posally2", "posenemy", "posenemy2", "center"}) skip.push_back(page.child(n));
    // The hits' floating texts, in the band between the two sides, the newest last.
    if (Object* layers = page.child("layers"); layers && layers->activeSelf()) {
        std::vector<std::pair<Object*, const Label*>> texts;
        std::function<void(Object&)> find = [&](Object& o) {
            for (auto& c : o.children()) {
                if (!c->activeSelf()) continue;
                if (const Label* l = shownLabel(partsOf(*c))) texts.emplace_back(c.get(), l);
                find(*c);
            }
        };
        find(*layers);
        constexpr size_t kShown = 5;
        // Of 8 texts, those from index 3 to 7 are shown. With fewer than five the start is 0, and
        // the test avoids a subtraction below zero, which would wrap round in an unsigned type.
        const size_t from = texts.size() > kShown ? texts.size() - kShown : 0;
        const float w = area.w / static_cast<float>(kShown);
        // The few there are stand in the middle.
        const float left = area.x + (area.w - w * static_cast<float>(texts.size() - from)) / 2;
        for (size_t i = from; i < texts.size(); ++i) {
            Placed p;
            p.look = Look::Label;
            p.object = texts[i].first;
            p.label = texts[i].second;
            p.text = texts[i].second->text();
            p.size = 44;
            p.center = true;
            p.box = {left + static_cast<float>(i - from) * w, enemies.y + enemies.h - 30, w, 60};
            p.clip = canvas;
            items.push_back(p);
        }
        skip.push_back(layers);
    }
    // The round and the switches along the top, the rest along the bottom.
    Ctx bar{ctx.frame, canvas, -1, {}, skip};
    Flow top({area.x + kPad, area.y + kPad, area.w - 2 * kPad, 180});
    for (const char* n : {"round", "wave", "autoswitch", "speed0", "speed1", "speed2", "quit"}) {
        Object* c = page.child(n);
        if (!c || !c->activeSelf() || !hasContent(*c)) continue;
        // Marked as placed before placeChildren runs over the page at the end, which would
        // otherwise flow it once more under the field.
        bar.skip.push_back(c);
        const Parts cp = partsOf(*c);
        float w = 0, h = 0;
        if (isControl(cp)) {
            bool plain = false;
            const std::string cap = controlText(*c, plain);
            // A plain caption is escaped for measuring, as in controlSize; the text itself is
            // handed over unescaped and marked plain by placeObject.
            sizer_(plain ? escaped(cap) : cap, data_->sizeOf(*c), 600, w, h);
            placeObject(*c, top.add(std::max(180.0f, w + 48), 96), bar);
        } else if (const Label* l = shownLabel(cp)) {
            sizer_(l->text(), data_->sizeOf(*c), 600, w, h);
            const size_t at = items.size();
            placeObject(*c, top.add(w + 8, 96), bar);
            for (size_t i = at; i < items.size(); ++i)
                if (items[i].look == Look::Label) items[i].center = true;   // level with the switches
        }
    }
    // The units' skill portraits in one row under the field.
    float below = allies.y + allies.h + kPad;
    if (Object* row = page.child("portraits"); row && row->activeSelf()) {
        std::vector<Object*> shown;
        for (auto& c : row->children())
            if (c->activeSelf() && hasContent(*c) && !skipped(*c, bar.skip)) shown.push_back(c.get());
        if (!shown.empty()) {
            const float n = static_cast<float>(shown.size());
            // The portraits share the width with gaps of 8, but none gets wider than 300, so one
            // or two are not stretched over the row.
            const float w = std::min(300.0f, (area.w - 2 * kPad - (n - 1) * 8) / n);
            for (size_t i = 0; i < shown.size(); ++i)
                placeObject(*shown[i], {area.x + kPad + static_cast<float>(i) * (w + 8), below, w, 100}, bar);
            below += 100 + kPad;
        }
        bar.skip.push_back(row);
    }
    const size_t rest = items.size();
    placeChildren(page, {area.x, below, area.w, 100000}, {area.x + kPad, below, area.w - 2 * kPad, 100000}, bar);
    for (size_t i = rest; i < items.size(); ++i) items[i].clip = items[i].clip.intersect(canvas);
}

// Builds a whole frame from nothing but the scene, the page stack and the kept offsets. Later
// items lie over earlier ones, so the order of the steps is the order of the layers: panels, pages
// and dialogs, panels above the cover, messages.
Frame Layout::compute(Scene& scene) {
    Frame frame;
    const auto& shown = stack_.update(scene);
    // An index into `shown` of the page that hides what is beneath; negative when no page does.
    // Entries before it are not laid out at all.
    const int cover = stack_.coverIndex();
    std::vector<const Object*> entries;
    for (auto& s : shown) {
        // Pages, their parts and the messages are each drawn on their own, so they go on the skip
        // list for the flows of the others.
        entries.push_back(s.object);
        entries.insert(entries.end(), s.parts.begin(), s.parts.end());
    }
    // Passing messages stand over everything, in no page's layout.
    const std::vector<Object*> messages = data_->messageObjects();
    entries.insert(entries.end(), messages.begin(), messages.end());
    std::vector<Object*> drawn = scene.panels();
    // Pieces drawn on their own inside a page or dialog stand in its layout.
    std::erase_if(drawn, [&](Object* p) { return stack_.holderOf(*p) != nullptr; });
    std::vector<Object*> panels;
    for (Object* p : drawn)
        if (p->parent() == &scene.root()) panels.push_back(p);
    // Shown tabs, by their panel.
    std::unordered_map<const Object*, std::vector<const Object*>> tabs;
    std::vector<const Object*> allTabs;
    for (const std::string& path : data_->tabs) {
        const Object* t = scene.find(path);
        // A tab that is missing, hidden or has a box of its own is not put in the tab row.
        if (!t || t == &scene.root() || !t->activeInHierarchy() || (t->rect.w > 0 && t->rect.h > 0)) continue;
        // Climbs to the ancestor that is a direct child of the root, which is the panel the tab
        // belongs to: from root/menu/row/tab0 to menu.
        const Object* top = t;
        while (top->parent() && top->parent()->parent()) top = top->parent();
        tabs[top].push_back(t);
        allTabs.push_back(t);
    }
    if (cover < 0) {
        for (Object* p : panels) {
            Ctx ctx{frame, {0, 0, kCanvasW, kCanvasH}, -1, {}, entries};
            if (auto it = tabs.find(p); it != tabs.end()) ctx.tabs = it->second;
            placePanel(*p, ctx);
        }
        // An object drawn on its own keeps its place in its panel's layout but is drawn in its turn.
        if (drawn.size() > panels.size()) {
            std::unordered_map<const Object*, size_t> rank;
            for (size_t i = 0; i < drawn.size(); ++i) rank[drawn[i]] = i;
            // Sorts by the panel each item belongs to. A stable sort is needed so that items of
            // one panel keep their drawing order. Reordering does no harm to scrolling, since
            // items name their area by an index into `scrolls`, not the reverse. It runs before
            // the dialogs are added, so they stay on top.
            std::stable_sort(frame.items.begin(), frame.items.end(), [&](const Placed& a, const Placed& b) {
                return rank[&Scene::panelOf(*a.object)] < rank[&Scene::panelOf(*b.object)];
            });
        }
    }
    for (size_t i = static_cast<size_t>(std::max(cover, 0)); i < shown.size(); ++i) {
        const PageStack::Shown& s = shown[i];
        Ctx ctx{frame, {0, 0, kCanvasW, kCanvasH}, -1, {}, entries};
        // A page must not skip itself or its own parts; the other pages stay on its list.
        std::erase(ctx.skip, s.object);
        for (const Object* part : s.parts) std::erase(ctx.skip, part);
        if (s.entry->dialog) {
            placeDialog(*s.object, ctx);
            continue;
        }
        // Room for the tab row is kept if the page asks for it and at least one tab can be used. A
        // tab without a Button counts as usable. The page then ends 182 above the bottom, the
        // row's 150 and a gap on each side.
        bool keepsTabs = s.entry->tabs && !allTabs.empty();
        if (keepsTabs)
            keepsTabs = std::any_of(allTabs.begin(), allTabs.end(), [](const Object* t) {
                const Button* b = t->get<Button>();
                return !b || b->usable();
            });
        placePage(*s.object, *s.entry, {0, 0, kCanvasW, keepsTabs ? kCanvasH - kTabH - 2 * kPad : kCanvasH}, ctx);
        // The tab row over it, or those of its tabs drawn over it.
        std::vector<const Object*> over;
        for (const Object* t : allTabs)
            if (keepsTabs || !stack_.coveredBy(*t)) over.push_back(t);
        // A page that holds the screen leaves no tab to use: the row goes with them.
        const bool any = std::any_of(over.begin(), over.end(), [](const Object* t) {
            const Button* b = t->get<Button>();
            return !b || b->usable();
        });
        if (any) placeTabs(over, ctx);
    }
    // Panels of their own drawn above the covering page (a payment sheet).
    if (cover >= 0)
        for (Object* p : panels)
            if (!stack_.coveredBy(*p) && !stack_.holderOf(*p)) {
                // They get the form of a dialog, with a dimming that catches touches, so the page
                // beneath cannot be used through them.
                Ctx ctx{frame, {0, 0, kCanvasW, kCanvasH}, -1, {}, entries};
                placeDialog(*p, ctx);
            }
    placeMessages(messages, frame);
    // Drop the scroll entries that have nothing to scroll.
    std::vector<int> remap(frame.scrolls.size(), -1);
    std::vector<Scrollable> kept;
    for (size_t i = 0; i < frame.scrolls.size(); ++i) {
        Scrollable s = frame.scrolls[i];
        // A scroll view is kept even when its content fits; an area of the layout's own is kept
        // when it has something to scroll.
        if (!s.view && s.content <= 0) continue;
        // Parents stand before their children, so their new index is already known. If A is
        // dropped and B inside it and C inside B are kept, B becomes 0 with parent -1 and C
        // becomes 1 with parent 0. Items in dropped areas get -1 below, the same as fixed ones.
        s.parent = s.parent >= 0 ? remap[static_cast<size_t>(s.parent)] : -1;
        remap[i] = static_cast<int>(kept.size());
        kept.push_back(s);
    }
    for (auto& it : frame.items) it.scroll = it.scroll >= 0 ? remap[static_cast<size_t>(it.scroll)] : -1;
    frame.scrolls = std::move(kept);
    return frame;
}

void Layout::placeMessages(const std::vector<Object*>& messages, Frame& frame) {
    const Rect& r = data_->messageRect;
    float y = r.y;
    for (Object* m : messages) {
        // A hidden or empty message takes no room, so those shown stay together from the top of
        // the message box down.
        if (!m->activeInHierarchy() || !hasContent(*m)) continue;
        Ctx ctx{frame, {0, 0, kCanvasW, kCanvasH}, -1, {}, {}};
        const Box box{r.x, y, r.w, r.h};
        frame.items.push_back(placedIn(Look::Sheet, m, box, ctx));   // it takes no touch: it passes
        // The sheet was made with the whole canvas as its clip; from here on the clip is the
        // message's own box, so a long text cannot run into the next message.
        ctx.clip = box;
        placeObject(*m, box, ctx);
        y += r.h + kPad;
    }
}

// Moves an area by `dy`, where positive shows what is further down. A scroll view gets a new
// position, which the game sees too; other areas keep their offset in offsets_. The given frame is
// not changed, so a new compute() is needed to see the result.
void Layout::scroll(const Scrollable& s, float dy) {
    const float range = std::max(0.0f, s.content - s.box.h);
    if (range <= 0) return;
    if (s.view) {
        // Goes through the offset and back because the position is not linear near the ends.
        // Content 2000 in a view of 600 at position 1, moved by 100, gives the position 0.8, which
        // viewOffset turns into 100 again.
        const float off = std::clamp(viewOffset(s.view->position, s.content, s.box.h) + dy, 0.0f, range);
        s.view->position = viewPosition(off, s.content, s.box.h);
    } else {
        float& off = offsetRef(*s.object);
        off = std::clamp(off + dy, 0.0f, range);
    }
}

// Scrolls the areas around an object until it is in view and tells whether any was moved. If so,
// the boxes in `f` are out of date and the caller has to compute again before using them. An
// object with no item in the frame gives false.
bool Layout::reveal(const Frame& f, const Object& o) {
    const Placed* p = f.find(&o);
    if (!p) return false;
    bool moved = false;
    Box b = p->box;
    for (int i = p->scroll; i >= 0; i = f.scrolls[static_cast<size_t>(i)].parent) {
        const Scrollable& s = f.scrolls[static_cast<size_t>(i)];
        float dy = 0;
        // Moves no further than needed. In a view from 0 to 600 an item at 500 that is 200 high
        // hangs over by 100, so dy is 100. An item 900 high at 100 hangs over by 400, but the
        // smaller distance to its top, 100, is taken, so that its beginning shows.
        if (b.y < s.box.y) dy = b.y - s.box.y;
        else if (b.y + b.h > s.box.y + s.box.h) dy = std::min(b.y - s.box.y, b.y + b.h - (s.box.y + s.box.h));
        if (dy != 0) {
            scroll(s, dy);
            moved = true;
        }
        // The walk goes from the inner area to the outer ones, and each outer area has to judge
        // the item by where it stands after the inner move.
        b.y -= dy;
    }
    return moved;
}

}  // namespace gm::window
