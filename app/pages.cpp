/*
 * Reads which scene objects count as pages, dialogs and tabs, and works out which of them is on
 * top and what it covers. The model is read and checked once from a data file, and its paths can
 * be compared with a built scene. The stack then keeps the shown entries in the order they
 * appeared, the newest last. update has to run first and again whenever the scene changes, because
 * the queries after it only read the lists it left, and those hold plain pointers to scene
 * objects.
 */
#include "app/pages.h"

#include <algorithm>

#include "platform/widgets.h"

namespace gm {

namespace {

// Accepts "Canvas/Shop" and refuses "", "/Canvas", "Canvas/" and "Canvas//Shop".
std::string pathIn(const DataReader& r) {
    std::string p = r.text();
    if (p.empty() || p.front() == '/' || p.back() == '/' || p.find("//") != std::string::npos)
        r.fail("\"" + p + "\" is not an object path");
    return p;
}

// An object counts as within itself. The comparison is by identity, not by name.
bool within(const Object& o, const Object& ancestor) {
    for (const Object* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

// The ancestor directly under the root: for root/Canvas/Shop/Buy it is Canvas. The root itself
// comes back unchanged.
const Object& topLevel(const Object& o) {
    const Object* p = &o;
    while (p->parent() && p->parent()->parent()) p = p->parent();
    return *p;
}

// Something under it is drawn: a shown panel that holds nothing visible covers nothing.
bool showsSomething(const Object& o) {
    // Only the object's own switch is tested, as the recursion starts from objects whose ancestors
    // the caller has already found active.
    if (!o.activeSelf()) return false;
    for (auto& c : o.components())
        if (c->enabled && (detail::componentAs<const Label>(c.get()) || detail::componentAs<const Image>(c.get()) ||
                           detail::componentAs<const Button>(c.get()) ||
                           detail::componentAs<const InputField>(c.get())))
            return true;
    for (auto& ch : o.children())
        if (showsSomething(*ch)) return true;
    return false;
}

// The root has depth 0, its children 1.
int depth(const Object& o) {
    int d = 0;
    for (const Object* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

PageModel PageModel::read(const DataReader& root) {
    PageModel m;
    if (root.has("pages")) {
        DataReader pages = root.at("pages");
        if (!pages.raw().is_object()) pages.fail("must be an object of paths");
        for (auto& [path, v] : pages.raw().items()) {
            DataReader e = pages.at(path);
            PageEntry p;
            p.path = path;
            if (p.path.empty() || p.path.front() == '/' || p.path.back() == '/') e.fail("not an object path");
            if (!e.raw().is_object()) e.fail("must be an object with a \"look\"");
            // Unknown keys are refused so that a slip such as "tab" for "tabs" is reported and not
            // silently ignored.
            for (auto& [k, x] : e.raw().items())
                if (k != "look" && k != "tabs" && k != "with" && k != "title") e.fail("unknown entry \"" + k + "\"");
            p.look = e.at("look").text();
            if (p.look != "list" && p.look != "grid" && p.look != "card" && p.look != "battlefield")
                e.at("look").fail("one of list, grid, card, battlefield");
            if (e.has("tabs")) p.tabs = e.at("tabs").boolean();
            if (e.has("with")) {
                DataReader w = e.at("with");
                if (!w.raw().is_array()) w.fail("must be a list of paths");
                for (size_t i = 0; i < w.size(); ++i) p.with.push_back(pathIn(w.at(i)));
            }
            if (e.has("title")) p.title = pathIn(e.at("title"));
            m.entries.push_back(std::move(p));
        }
    }
    if (root.has("dialogs")) {
        DataReader d = root.at("dialogs");
        if (!d.raw().is_array()) d.fail("must be a list of paths");
        for (size_t i = 0; i < d.size(); ++i) {
            PageEntry p;
            p.path = pathIn(d.at(i));
            p.dialog = true;
            p.look = "card";
            m.entries.push_back(std::move(p));
        }
    }
    // Each pair is compared once, across pages and dialogs alike. The stack relies on it: update
    // checks a new object only against those already in its order, so two entries for one object
    // would both be added.
    for (size_t i = 0; i < m.entries.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (m.entries[i].path == m.entries[j].path) root.fail(m.entries[i].path + " is both a page and a dialog, or twice one");
    if (root.has("tabs")) {
        DataReader t = root.at("tabs");
        if (!t.raw().is_array()) t.fail("must be a list of paths");
        for (size_t i = 0; i < t.size(); ++i) m.tabs.push_back(pathIn(t.at(i)));
    }
    return m;
}

PageModel PageModel::load(DataFiles& files) {
    DataReader root(kFile, files.load(kFile));
    return read(root);
}

// One message for each path that leads nowhere, such as "pages: Canvas/Shop: with: Canvas/Bar"; an
// empty result means the model fits the scene. Finding the root counts as missing, and a title
// must also carry a Label.
std::vector<std::string> PageModel::missing(const Scene& scene) const {
    std::vector<std::string> out;
    for (const PageEntry& e : entries) {
        const Object* o = scene.find(e.path);
        if (!o || o == &scene.root()) out.push_back((e.dialog ? "dialogs: " : "pages: ") + e.path);
        for (const std::string& w : e.with) {
            const Object* x = scene.find(w);
            if (!x || x == &scene.root()) out.push_back("pages: " + e.path + ": with: " + w);
        }
        if (!e.title.empty()) {
            const Object* t = scene.find(e.title);
            if (!t || !t->get<Label>()) out.push_back("pages: " + e.path + ": title: " + e.title);
        }
    }
    for (const std::string& t : tabs) {
        const Object* o = scene.find(t);
        if (!o || o == &scene.root()) out.push_back("tabs: " + t);
    }
    return out;
}

const std::vector<PageStack::Shown>& PageStack::update(const Scene& scene) {
    const size_t n = model_->entries.size();
    // Everything remembered belongs to one object tree, so another scene, a new root in the same
    // scene or a changed number of entries starts afresh.
    if (scene_ != &scene || root_ != &scene.root() || resolved_.size() != n) {
        scene_ = &scene;
        root_ = &scene.root();
        resolved_.assign(n, {});
        tabObjects_.assign(model_->tabs.size(), {});
        order_.clear();
    }
    auto resolve = [&](Held& slot, const std::string& path) -> Object* {
        // A slot that still has its object saves the search by path. One that is empty is searched
        // again at every update, so objects made later are picked up.
        if (Object* o = slot.get()) return o;
        Object* o = scene.find(path);
        if (!o || o == &scene.root()) return nullptr;
        slot = {o->weak_from_this(), o};
        return o;
    };
    for (size_t i = 0; i < tabObjects_.size(); ++i) resolve(tabObjects_[i], model_->tabs[i]);
    // Hidden entries go before new ones are added, so a page closed and later reopened returns on
    // top. One hidden and shown again between two updates keeps its old place.
    std::erase_if(order_, [](const Seen& s) {
        const Object* o = s.object.get();
        return !o || !o->activeInHierarchy() || !showsSomething(*o);
    });
    // Entries that became visible since the last update. The sort by depth is stable, so those
    // equally deep keep the model's order, pages before dialogs.
    std::vector<Seen> fresh;
    for (size_t i = 0; i < n; ++i) {
        Object* o = resolve(resolved_[i], model_->entries[i].path);
        if (!o || !o->activeInHierarchy() || !showsSomething(*o)) continue;
        const bool known = std::any_of(order_.begin(), order_.end(), [&](const Seen& s) { return s.object.get() == o; });
        if (!known) fresh.push_back({{o->weak_from_this(), o}, &model_->entries[i]});
    }
    // Shown together: the outer ones beneath.
    std::stable_sort(fresh.begin(), fresh.end(),
                     [](const Seen& a, const Seen& b) { return depth(*a.object.raw) < depth(*b.object.raw); });
    order_.insert(order_.end(), fresh.begin(), fresh.end());
    shown_.clear();
    // The parts are looked up anew each time and only active ones are kept, so they can change
    // while the page stays.
    for (const Seen& s : order_) {
        Shown sh{s.object.get(), s.entry, {}};
        for (const std::string& w : s.entry->with)
            if (Object* x = scene.find(w); x && x != &scene.root() && x->activeInHierarchy()) sh.parts.push_back(x);
        shown_.push_back(std::move(sh));
    }
    // A dialog of its own that comes with a shown page stands in that page.
    std::erase_if(shown_, [&](const Shown& s) {
        return std::any_of(shown_.begin(), shown_.end(), [&](const Shown& o) {
            return std::find(o.parts.begin(), o.parts.end(), s.object) != o.parts.end();
        });
    });
    return shown_;
}

// The topmost shown entry that is not a dialog: for page, page, dialog it is 1, and with dialogs
// alone -1.
int PageStack::coverIndex() const {
    for (int i = static_cast<int>(shown_.size()); i-- > 0;)
        if (!shown_[static_cast<size_t>(i)].entry->dialog) return i;
    return -1;
}

// The innermost holder wins: an object in a dialog at depth 3 inside a page at depth 1 belongs to
// the dialog. On equal depth the lower entry is kept.
const PageStack::Shown* PageStack::holderOf(const Object& o) const {
    const Shown* best = nullptr;
    int bestDepth = -1;
    for (const Shown& s : shown_) {
        const Object* in = within(o, *s.object) ? s.object : nullptr;
        for (const Object* p : s.parts)
            if (!in && within(o, *p)) in = p;
        if (!in) continue;
        const int d = depth(*in);
        if (d > bestDepth) best = &s, bestDepth = d;
    }
    return best;
}

bool PageStack::inTab(const Object& o) const {
    for (auto& w : tabObjects_)
        if (const Object* t = w.get(); t && within(o, *t)) return true;
    return false;
}

// Null means that nothing covers the object, either because nothing is shown or because the top
// entry holds it.
const Object* PageStack::coveredBy(const Object& o) const {
    const Shown* top = this->top();
    if (!top) return nullptr;
    const Shown* holder = holderOf(o);
    if (holder == top) return nullptr;
    if (holder == nullptr) {
        // The hub's tabs stay over a page that keeps them, and only there: a battle hides
        // them all, the chat opener drawn on its own too.
        if (inTab(o)) return !top->entry->dialog && top->entry->tabs ? nullptr : top->object;
        // A piece drawn on its own above the top one's panel (a payment sheet).
        if (&topLevel(o) != &topLevel(*top->object) &&
            Scene::panelOf(o).sortingOrder > Scene::panelOf(*top->object).sortingOrder)
            return nullptr;
    }
    // Reached by objects of a lower entry and by loose ones that no exception above lets through.
    return top->object;
}

}  // namespace gm
