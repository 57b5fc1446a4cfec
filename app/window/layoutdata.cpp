/*
 * Turns layout.json into a LayoutData and ties its paths to the objects of a scene. `load` checks
 * the shape of each entry and fills plain lists of paths, sizes and rectangles without touching a
 * scene. `apply` then resolves those paths, writes rectangles onto the objects and keeps the rest
 * in marks keyed by object address. The lookups at the end read these marks, so they have answers
 * for a scene once `apply` has run on it.
 */
#include "app/window/layoutdata.h"

#include <cmath>

namespace gm::window {

namespace {

// Reports a misspelt key by name, where it would otherwise be skipped without a word and its
// setting lost.
void onlyKeys(const DataReader& r, std::initializer_list<std::string_view> keys) {
    if (!r.raw().is_object()) r.fail("must be an object");
    for (auto& [k, v] : r.raw().items()) {
        bool known = false;
        for (auto key : keys) known = known || k == key;
        if (!known) r.fail("unknown entry \"" + k + "\"");
    }
}

float sizeIn(const DataReader& r) {
    const float s = r.number();
    // The range is tested negated so that NaN, which fails every comparison, is refused too.
    if (!(s >= 8 && s <= 300)) r.fail("a text size from 8 to 300");
    return s;
}

std::string pathIn(const DataReader& r, const std::string& p) {
    // `r` serves for reporting only. "a/b" passes, while "", "/a", "a/" and "a//b" are refused.
    if (p.empty() || p.front() == '/' || p.back() == '/' || p.find("//") != std::string::npos)
        r.fail("\"" + p + "\" is not an object path");
    return p;
}

Rect rectIn(const DataReader& r) {
    if (!r.raw().is_array() || r.size() != 4) r.fail("a rectangle is [x, y, width, height]");
    const float x = r.at(size_t(0)).number(), y = r.at(1).number(), w = r.at(2).number(), h = r.at(3).number();
    // NaN would slip past the comparisons with 0 and the canvas, hence the finite test for the
    // corner.
    if (!(std::isfinite(x) && std::isfinite(y)) || x < 0 || y < 0 || x >= kCanvasW || y >= kCanvasH)
        r.fail("the corner must lie on the 1080x1920 canvas");
    // Width and height need no finite test: NaN fails `w > 0`, and infinity passes the canvas
    // edge. With x = 0 a width of 1080 still fits; with x = 1 it ends at 1081 and is refused.
    if (!(w > 0 && h > 0) || x + w > kCanvasW || y + h > kCanvasH)
        r.fail("width and height must be above 0 and keep the rectangle on the canvas");
    return {x, y, w, h};
}

}  // namespace

LayoutData LayoutData::load(DataFiles& files) {
    DataReader root("layout.json", files.load("layout.json"));
    onlyKeys(root, {"textsize", "objects", "tabs", "back", "pages", "dialogs", "hub", "messages"});
    LayoutData d;
    // The page model gets the whole root, and nothing below reads "pages" or "dialogs" itself.
    d.pages = PageModel::read(root);
    if (root.has("textsize")) d.textSize = sizeIn(root.at("textsize"));
    if (root.has("objects")) {
        DataReader objs = root.at("objects");
        if (!objs.raw().is_object()) objs.fail("must be an object of paths");
        for (auto& [path, v] : objs.raw().items()) {
            DataReader e = objs.at(path);
            onlyKeys(e, {"rect", "size", "beside", "panel"});
            Authored a;
            a.path = pathIn(objs, path);
            if (e.has("rect")) a.rect = rectIn(e.at("rect"));
            if (e.has("size")) a.size = sizeIn(e.at("size"));
            if (e.has("beside")) {
                DataReader b = e.at("beside");
                if (!b.raw().is_array() || b.size() == 0) b.fail("a list of picture paths");
                for (size_t i = 0; i < b.size(); ++i) a.beside.push_back(pathIn(b.at(i), b.at(i).text()));
            }
            if (e.has("panel")) {
                a.panel = e.at("panel").boolean();
                if (a.panel && !e.has("rect")) e.fail("a panel needs its rect");
            }
            // "panel" does not count here: an entry holding just `"panel": false` is refused.
            if (!e.has("rect") && !e.has("size") && !e.has("beside")) e.fail("needs a rect, a size or pictures beside it");
            d.objects.push_back(std::move(a));
        }
    }
    if (root.has("messages")) {
        DataReader m = root.at("messages");
        onlyKeys(m, {"rect", "paths"});
        if (m.has("rect")) d.messageRect = rectIn(m.at("rect"));
        DataReader p = m.at("paths");
        if (!p.raw().is_array() || p.size() == 0) p.fail("a list of object paths");
        for (size_t i = 0; i < p.size(); ++i) d.messages.push_back(pathIn(p.at(i), p.at(i).text()));
    }
    if (root.has("hub")) d.hub = pathIn(root.at("hub"), root.at("hub").text());
    if (root.has("tabs")) {
        DataReader t = root.at("tabs");
        if (!t.raw().is_array()) t.fail("must be a list of paths");
        for (size_t i = 0; i < t.size(); ++i) d.tabs.push_back(pathIn(t.at(i), t.at(i).text()));
    }
    if (root.has("back")) {
        DataReader b = root.at("back");
        if (!b.raw().is_array()) b.fail("must be a list of object names");
        for (size_t i = 0; i < b.size(); ++i) {
            std::string n = b.at(i).text();
            // These are names, not paths, so a slash is refused.
            if (n.empty() || n.find('/') != std::string::npos) b.at(i).fail("an object name");
            d.backNames.push_back(std::move(n));
        }
    }
    return d;
}

// Starts from empty marks, so it can run again on another scene. An entry without a rectangle
// leaves the object's present `rect` as it is.
void LayoutData::apply(Scene& scene) {
    marks_.clear();
    sizedPanels_.clear();
    // `load` reads the tabs after the page model, so the model receives its copy here.
    pages.tabs = tabs;
    // A path that resolves to the root counts as missing, here and for the other paths resolved
    // below.
    if (!hub.empty() && (!scene.find(hub) || scene.find(hub) == &scene.root()))
        throw DataError("layout.json: hub: " + hub + ": no such object in the scene");
    if (auto missing = pages.missing(scene); !missing.empty())
        throw DataError("layout.json: " + missing.front() + ": no such object in the scene");
    // Made on first use, so that size, panel, pictures and tab of one object gather in a single
    // mark.
    auto mark = [&](Object& o) -> Mark& {
        Mark& m = marks_[&o];
        m.object = o.weak_from_this();
        return m;
    };
    for (const Authored& a : objects) {
        Object* o = scene.find(a.path);
        if (!o || o == &scene.root())
            throw DataError("layout.json: objects: " + a.path + ": no such object in the scene");
        // `rectIn` lets no zero width through and `sizeIn` nothing under 8, so a value above 0
        // means that the entry was authored.
        if (a.rect.w > 0) o->rect = a.rect;
        if (a.size > 0) mark(*o).size = a.size;
        if (a.panel) {
            mark(*o).panel = true;
            if (a.size > 0) sizedPanels_.push_back(o->weak_from_this());
        }
        for (const std::string& b : a.beside) {
            Object* pic = scene.find(b);
            if (!pic || pic == &scene.root())
                throw DataError("layout.json: objects: " + a.path + ": beside: " + b + ": no such object in the scene");
            mark(*o).beside.push_back(pic->weak_from_this());
        }
    }
    messages_.clear();
    for (const std::string& m : messages) {
        Object* o = scene.find(m);
        if (!o || o == &scene.root()) throw DataError("layout.json: messages: " + m + ": no such object in the scene");
        messages_.push_back(o->weak_from_this());
    }
    for (size_t i = 0; i < tabs.size(); ++i) {
        Object* o = scene.find(tabs[i]);
        if (!o || o == &scene.root())
            throw DataError("layout.json: tabs: " + tabs[i] + ": no such object in the scene");
        // A path listed twice keeps its later place: for a, b, a the index of a is 2.
        mark(*o).tab = static_cast<int>(i);
    }
}

// The object's own size wins, then that of a sized panel above it, then the general `textSize`. A
// label without a size inside a panel of size 40 gets 40.
float LayoutData::sizeOf(const Object& o) const {
    auto own = [&](const Object& x) {
        auto it = marks_.find(&x);
        // A destroyed object's address can be reused by a new one. The weak pointer must still
        // lead to `x`, or the new object would inherit a stale mark; the other lookups test the
        // same.
        return it == marks_.end() || it->second.object.lock().get() != &x ? 0.0f : it->second.size;
    };
    if (const float s = own(o); s > 0) return s;
    for (const auto& w : sizedPanels_) {
        const auto panel = w.lock();
        if (!panel || !panel->activeSelf()) continue;   // nothing in a hidden panel is drawn
        // The walk starts at the parent, as the object itself was asked above. Panels are tried in
        // the order they were applied, so of two nested sized panels the earlier one decides, not
        // the nearer.
        for (const Object* p = o.parent(); p; p = p->parent())
            if (p == panel.get()) return own(*p);
    }
    return textSize;
}

bool LayoutData::panelOf(const Object& o) const {
    auto it = marks_.find(&o);
    return it != marks_.end() && it->second.panel && it->second.object.lock().get() == &o;
}

// Keeps the authored order and drops pictures that no longer exist. The pointers own nothing, so
// they should not outlive the scene's objects.
std::vector<Object*> LayoutData::besideOf(const Object& o) const {
    std::vector<Object*> out;
    auto it = marks_.find(&o);
    if (it == marks_.end() || it->second.object.lock().get() != &o) return out;
    for (auto& w : it->second.beside)
        if (auto p = w.lock()) out.push_back(p.get());
    return out;
}

// -1 stands for an object without a live mark; otherwise the index is the place in `tabs`, from 0.
int LayoutData::tabIndex(const Object& o) const {
    auto it = marks_.find(&o);
    if (it == marks_.end() || it->second.object.lock().get() != &o) return -1;
    return it->second.tab;
}

// In file order, shown or not: visibility is left to the caller, and destroyed objects are left
// out.
std::vector<Object*> LayoutData::messageObjects() const {
    std::vector<Object*> out;
    for (auto& w : messages_)
        if (auto o = w.lock()) out.push_back(o.get());
    return out;
}

}  // namespace gm::window
