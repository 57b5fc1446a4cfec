#include "app/window/layout.h"

#include <algorithm>
#include <cctype>
#include <typeinfo>

#include "app/console_screen.h"

namespace gm::window {

namespace {

constexpr float kPad = 16;          // between flowing items
constexpr float kMargin = 24;       // inside a panel
constexpr float kTabH = 150;        // the tab row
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

enum Kind : unsigned {
    kButton = 1, kInput = 2, kLabel = 4, kImage = 8, kScroll = 16, kRenderer = 32, kAnimator = 64, kParticles = 128
};

// Which kinds a component is, found once for each dynamic type: every frame asks every object
// for several kinds, and each dynamic_cast walks the class tree comparing type names.
unsigned kindsOf(const Component& c) {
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
    known.emplace(type, k);
    return k;
}

template <class T>
void take(T*& slot, Component* c, unsigned kinds, unsigned kind) {
    if (!slot && (kinds & kind)) slot = static_cast<T*>(c);   // its dynamic type is a T
}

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
    if (rich.find('<') == std::string::npos) return !rich.empty();
    return !visibleText(rich).empty();
}

bool isControl(const Parts& p) { return p.button || p.input; }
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
    if (!o.activeSelf()) return false;
    const Parts p = partsOf(o);
    if (isControl(p) || isModel(p) || shownLabel(p) || shownImage(p) || p.scroll) return true;
    for (auto& c : o.children())
        if (hasContent(*c)) return true;
    return false;
}
bool childrenHaveContent(const Object& o) {
    for (auto& c : o.children())
        if (hasContent(*c)) return true;
    return false;
}

bool isBar(const std::string& name) {
    std::string n = name;
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n.find("fill") != std::string::npos || n.find("bar") != std::string::npos;
}

}  // namespace

struct Layout::Flow {
    float left, right, x, y, rowH = 0;
    Flow(const Box& inner) : left(inner.x), right(inner.x + inner.w), x(inner.x), y(inner.y) {}
    float width() const { return right - left; }
    Box add(float w, float h) {
        w = std::min(w, width());
        if (x > left && x + w > right) newRow();
        Box b{x, y, w, h};
        x += w + kPad;
        rowH = std::max(rowH, h);
        return b;
    }
    void newRow() {
        if (x > left) {
            y += rowH + kPad;
            x = left;
            rowH = 0;
        }
    }
    float bottom() const { return x > left ? y + rowH : y; }
};

namespace {

// Children that take room.
int contentCount(const Object& o) {
    int n = 0;
    for (auto& c : o.children()) n += hasContent(*c) ? 1 : 0;
    return n;
}

void moveItems(std::vector<Placed>& items, size_t from, float dy) {
    for (size_t i = from; i < items.size(); ++i) items[i].box.y += dy;
}

}  // namespace

Box Box::intersect(const Box& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

const Placed* Frame::controlAt(float x, float y) const {
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if ((it->look == Look::Button || it->look == Look::Input) && it->box.intersect(it->clip).contains(x, y))
            return &*it;
    return nullptr;
}

const Scrollable* Frame::scrollAt(float x, float y) const {
    for (auto it = scrolls.rbegin(); it != scrolls.rend(); ++it)
        if (it->box.contains(x, y)) return &*it;
    return nullptr;
}

const Placed* Frame::find(const Object* o) const {
    for (auto& p : items)
        if (p.object == o && p.look != Look::Backdrop) return &p;
    return nullptr;
}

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

struct Layout::Ctx {
    Frame& frame;
    Box clip;
    int scroll = -1;
    std::vector<const Object*> tabs;   // shown tabs of the panel being laid out
};

void Layout::controlSize(Object& c, float maxW, float& w, float& h) {
    std::string cap = caption(c);
    if (cap.empty()) cap = c.name();
    float tw = 0, th = 0;
    sizer_(cap, data_->sizeOf(c), maxW - 48, tw, th);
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
    w = std::min(maxW, std::max(w, strip + kPad));
    const float rows = nestedStrip(c, w - 2 * kPad, nullptr);
    h = std::max(h, rows + kPad) + rows + kPad;
}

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
    parent.textH = top - box.y;
    for (auto& [n, b] : nested) {
        if (n->rect.w > 0 && n->rect.h > 0) placeObject(*n, {box.x + n->rect.x, box.y + n->rect.y, n->rect.w, n->rect.h}, ctx);
        else placeObject(*n, {box.x + kPad + b.x, top + b.y, b.w, b.h}, ctx);
    }
}

float& Layout::offsetRef(Object& o) {
    Offset& off = offsets_[&o];
    if (off.object.lock().get() != &o) off = {o.weak_from_this(), 0};
    return off.y;
}

void Layout::placeObject(Object& o, const Box& box, Ctx& ctx) {
    auto& items = ctx.frame.items;
    const size_t first = items.size();
    const Parts parts = partsOf(o);
    auto item = [&](Look look) -> Placed& {
        Placed p;
        p.look = look;
        p.object = &o;
        p.box = box;
        p.clip = ctx.clip;
        p.scroll = ctx.scroll;
        p.size = data_->sizeOf(o);
        items.push_back(std::move(p));
        return items.back();
    };
    if (Button* b = parts.button) {
        Placed& p = item(Look::Button);
        p.button = b;
        p.image = shownImage(parts);
        p.text = caption(o);
        if (p.text.empty()) p.text = o.name();
        p.usable = b->usable();
        placeNested(o, box, items[first], ctx);
    } else if (InputField* f = parts.input) {
        Placed& p = item(Look::Input);
        p.input = f;
        p.text = caption(o);
        p.usable = fieldUsable(*f);
        placeNested(o, box, items[first], ctx);
    } else if (isModel(parts)) {
        Placed& p = item(Look::Model);
        p.animator = parts.animator;
        p.text = modelName(o.name());
    } else if (ScrollView* sv = parts.scroll) {
        placeScroll(o, *sv, box, ctx);
    } else {
        if (const Image* img = shownImage(parts)) item(Look::Image).image = img;
        const Label* l = shownLabel(parts);
        if (l && !childrenHaveContent(o)) {
            Placed& p = item(Look::Label);
            p.label = l;
            p.text = l->rich();
            p.center = o.rect.w > 0;
        } else {
            Box inner{box.x + kPad, box.y + kPad, box.w - 2 * kPad, box.h - 2 * kPad};
            if (l) {   // a label over a group: its first row
                float w = 0, h = 0;
                sizer_(l->rich(), data_->sizeOf(o), inner.w, w, h);
                Placed& p = item(Look::Label);
                p.label = l;
                p.text = l->rich();
                p.box = {inner.x, inner.y, w, h};
                p.wrap = inner.w;
                inner.y += h + kPad;
                inner.h -= h + kPad;
            }
            placeChildren(o, box, inner, ctx);
        }
    }
    if (Particles* ps = parts.particles; ps && ps->isPlaying()) item(Look::Particles).particles = ps;

    // The model's own move and scale: the drawing moves, the flow stays.
    const float sx = std::abs(o.scale.x), sy = std::abs(o.scale.y);
    if (o.position.x != 0 || o.position.y != 0 || sx != 1 || sy != 1) {
        const float cx = box.cx(), cy = box.cy();
        for (size_t i = first; i < items.size(); ++i) {
            Box& b = items[i].box;
            b = {cx + (b.x - cx) * sx + o.position.x, cy + (b.y - cy) * sy - o.position.y, b.w * sx, b.h * sy};
        }
    }
}

void Layout::placeChildren(Object& parent, const Box& box, const Box& inner, Ctx& ctx) {
    Flow flow(inner);
    flowChildren(parent, box, inner, flow, ctx);
}

void Layout::flowChildren(Object& parent, const Box& box, const Box& inner, Flow& flow, Ctx& ctx) {
    auto& items = ctx.frame.items;
    for (auto& sp : parent.children()) {
        Object& c = *sp;
        if (!c.activeSelf()) continue;
        if (c.rect.w > 0 && c.rect.h > 0) {
            placeObject(c, {box.x + c.rect.x, box.y + c.rect.y, c.rect.w, c.rect.h}, ctx);
            continue;
        }
        if (std::find(ctx.tabs.begin(), ctx.tabs.end(), &c) != ctx.tabs.end()) continue;
        const float size = data_->sizeOf(c);
        const Parts parts = partsOf(c);
        if (isControl(parts)) {
            float w = 0, h = 0;
            controlSize(c, flow.width(), w, h);
            placeObject(c, flow.add(w, h), ctx);
        } else if (isModel(parts)) {
            placeObject(c, flow.add(200, 280), ctx);
        } else if (parts.scroll) {
            flow.newRow();
            placeObject(c, {inner.x, flow.y, flow.width(), 0}, ctx);
            const Placed* view = nullptr;
            for (size_t i = items.size(); i-- > 0;)
                if (items[i].object == &c && items[i].look == Look::Scroll) {
                    view = &items[i];
                    break;
                }
            flow.y += (view ? view->box.h : 0) + kPad;
        } else if (!childrenHaveContent(c)) {
            if (const Label* l = shownLabel(parts)) {
                float w = 0, h = 0;
                sizer_(l->rich(), size, flow.width(), w, h);
                // In an authored box a label takes the row and stands in its middle.
                const bool middle = parent.rect.w > 0;
                const size_t at = items.size();
                placeObject(c, flow.add(middle ? flow.width() : w, h), ctx);
                for (size_t i = at; i < items.size(); ++i)
                    if (items[i].object == &c && items[i].look == Look::Label) {
                        items[i].wrap = flow.width();
                        items[i].center = middle;
                    }
            } else if (shownImage(parts)) {
                placeObject(c, isBar(c.name()) ? flow.add(std::min(flow.width(), 600.0f), 40) : flow.add(120, 120), ctx);
            } else if (Particles* ps = parts.particles; ps && ps->isPlaying()) {
                placeObject(c, {box.cx() - 100, box.cy() - 100, 200, 200}, ctx);
            }
        } else if (!shownImage(parts) && !shownLabel(parts) && !parts.particles && contentCount(c) == 1 &&
                   c.position == Vec3{} && c.scale == Vec3{1, 1, 1}) {
            // A group around one thing: that thing flows in this row.
            flowChildren(c, box, inner, flow, ctx);
        } else {
            // A group: a row of its own, its children flowing inside it.
            flow.newRow();
            const float y0 = flow.y;
            const size_t first = items.size();
            placeObject(c, {inner.x, y0, flow.width(), 100000}, ctx);
            float bottom = y0;
            for (size_t i = first; i < items.size(); ++i)
                if (items[i].object != &c || items[i].look != Look::Image)
                    bottom = std::max(bottom, items[i].box.y + items[i].box.h);
            const float h = bottom > y0 ? bottom - y0 + kPad : 0;
            for (size_t i = first; i < items.size(); ++i)
                if (items[i].object == &c && (items[i].look == Look::Image || items[i].look == Look::Group))
                    items[i].box.h = h;
            flow.y = y0 + h + (h > 0 ? kPad : 0);
        }
    }
}

void Layout::placeScroll(Object& o, ScrollView& sv, const Box& box, Ctx& ctx) {
    auto& items = ctx.frame.items;
    Placed view;
    view.look = Look::Scroll;
    view.object = &o;
    view.box = box;
    view.clip = ctx.clip;
    view.scroll = ctx.scroll;
    view.image = shownImage(partsOf(o));
    const size_t at = items.size();
    items.push_back(view);

    const int index = static_cast<int>(ctx.frame.scrolls.size());
    ctx.frame.scrolls.push_back({&o, &sv, box, 0, 0, ctx.scroll});
    Ctx inner{ctx.frame, ctx.clip, index, ctx.tabs};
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
    const float range = std::max(0.0f, contentH - vb.h);
    const float pos = std::clamp(sv.position, 0.0f, 1.0f);
    s.offset = (1 - pos) * range;
    moveItems(items, first, -s.offset);
    const Box clip = ctx.clip.intersect(vb);
    for (size_t i = first; i < items.size(); ++i) items[i].clip = items[i].clip.intersect(clip);
}

void Layout::placePanel(Object& panel, Ctx& ctx) {
    auto& items = ctx.frame.items;
    const Box canvas{0, 0, kCanvasW, kCanvasH};
    const size_t first = items.size();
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
    if (isControl(partsOf(panel))) {
        // A control on its own at the top level stands in the canvas's flow.
        Flow flow({kMargin, kMargin, kCanvasW - 2 * kMargin, kCanvasH});
        float w = 0, h = 0;
        controlSize(panel, flow.width(), w, h);
        placeObject(panel, flow.add(w, h), ctx);
    } else {
        placeObject(panel, area, ctx);
    }
    // The panel's own picture stays put; what flows in it may scroll.
    auto own = [&](const Placed& p) { return p.object == &panel && p.look == Look::Image; };
    float bottom = 0;
    for (size_t i = body; i < items.size(); ++i)
        if (items[i].scroll == index && !own(items[i])) bottom = std::max(bottom, items[i].box.y + items[i].box.h);
    const float contentH = bottom > area.h ? bottom + kMargin : bottom;
    ctx.frame.scrolls[static_cast<size_t>(index)].content = contentH;
    if (contentH > area.h) {
        float& off = offsetRef(panel);
        off = std::clamp(off, 0.0f, contentH - area.h);
        ctx.frame.scrolls[static_cast<size_t>(index)].offset = off;
        for (size_t i = body; i < items.size(); ++i) {
            if (own(items[i])) continue;
            items[i].box.y -= off;
            items[i].clip = items[i].clip.intersect(area);
        }
    } else {
        offsetRef(panel) = 0;
        for (size_t i = body; i < items.size(); ++i)
            if (items[i].scroll == index) items[i].scroll = -1;
        ctx.frame.scrolls[static_cast<size_t>(index)].content = 0;   // nothing to scroll
    }

    // The tab row along the bottom, in the order the data gives.
    if (!ctx.tabs.empty()) {
        const float w = (kCanvasW - kPad * static_cast<float>(ctx.tabs.size() + 1)) / static_cast<float>(ctx.tabs.size());
        Ctx tabCtx{ctx.frame, canvas, -1, {}};
        for (size_t i = 0; i < ctx.tabs.size(); ++i)
            placeObject(*const_cast<Object*>(ctx.tabs[i]),
                        {kPad + static_cast<float>(i) * (w + kPad), kCanvasH - kTabH - kPad, w, kTabH}, tabCtx);
    }
    const bool content = items.size() > body;
    if (!content) {
        items.resize(first);
        ctx.frame.scrolls.resize(static_cast<size_t>(index));
    } else if (!over) {
        items.erase(items.begin() + static_cast<long>(first));   // the first panel needs no backdrop
    }
}

Frame Layout::compute(Scene& scene) {
    Frame frame;
    const std::vector<Object*> drawn = scene.panels();
    std::vector<Object*> panels;
    for (Object* p : drawn)
        if (p->parent() == &scene.root()) panels.push_back(p);
    // Shown tabs, by their panel.
    std::unordered_map<const Object*, std::vector<const Object*>> tabs;
    for (const std::string& path : data_->tabs) {
        const Object* t = scene.find(path);
        if (!t || t == &scene.root() || !t->activeInHierarchy() || (t->rect.w > 0 && t->rect.h > 0)) continue;
        const Object* top = t;
        while (top->parent() && top->parent()->parent()) top = top->parent();
        tabs[top].push_back(t);
    }
    for (Object* p : panels) {
        Ctx ctx{frame, {0, 0, kCanvasW, kCanvasH}, -1, {}};
        if (auto it = tabs.find(p); it != tabs.end()) ctx.tabs = it->second;
        placePanel(*p, ctx);
    }
    // An object drawn on its own keeps its place in its panel's layout but is drawn in its turn.
    if (drawn.size() > panels.size()) {
        std::unordered_map<const Object*, size_t> rank;
        for (size_t i = 0; i < drawn.size(); ++i) rank[drawn[i]] = i;
        std::stable_sort(frame.items.begin(), frame.items.end(), [&](const Placed& a, const Placed& b) {
            return rank[&Scene::panelOf(*a.object)] < rank[&Scene::panelOf(*b.object)];
        });
    }
    // Drop the panels' scroll entries that have nothing to scroll.
    std::vector<int> remap(frame.scrolls.size(), -1);
    std::vector<Scrollable> kept;
    for (size_t i = 0; i < frame.scrolls.size(); ++i) {
        Scrollable s = frame.scrolls[i];
        if (!s.view && s.content <= 0) continue;
        s.parent = s.parent >= 0 ? remap[static_cast<size_t>(s.parent)] : -1;
        remap[i] = static_cast<int>(kept.size());
        kept.push_back(s);
    }
    for (auto& it : frame.items) it.scroll = it.scroll >= 0 ? remap[static_cast<size_t>(it.scroll)] : -1;
    frame.scrolls = std::move(kept);
    return frame;
}

void Layout::scroll(const Scrollable& s, float dy) {
    const float range = std::max(0.0f, s.content - s.box.h);
    if (range <= 0) return;
    if (s.view) {
        const float off = std::clamp((1 - std::clamp(s.view->position, 0.0f, 1.0f)) * range + dy, 0.0f, range);
        s.view->position = 1 - off / range;
    } else {
        float& off = offsetRef(*s.object);
        off = std::clamp(off + dy, 0.0f, range);
    }
}

bool Layout::reveal(const Frame& f, const Object& o) {
    const Placed* p = f.find(&o);
    if (!p) return false;
    bool moved = false;
    Box b = p->box;
    for (int i = p->scroll; i >= 0; i = f.scrolls[static_cast<size_t>(i)].parent) {
        const Scrollable& s = f.scrolls[static_cast<size_t>(i)];
        float dy = 0;
        if (b.y < s.box.y) dy = b.y - s.box.y;
        else if (b.y + b.h > s.box.y + s.box.h) dy = std::min(b.y - s.box.y, b.y + b.h - (s.box.y + s.box.h));
        if (dy != 0) {
            scroll(s, dy);
            moved = true;
        }
        b.y -= dy;
    }
    return moved;
}

}  // namespace gm::window
