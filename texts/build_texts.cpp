#include "texts/build_texts.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "core/ygettconstant.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/widgets.h"
#include "texts/translation.h"

namespace gm {

namespace {

constexpr const char* kFile = "panelbinding.json";

// "{k}" in a path template: the position in its run, from 0; "{k1}" from 1.
std::string expand(std::string path, int k) {
    for (const auto& [mark, v] : {std::pair<std::string, int>{"{k1}", k + 1}, {"{k}", k}})
        for (size_t at = path.find(mark); at != std::string::npos; at = path.find(mark))
            path.replace(at, mark.size(), std::to_string(v));
    return path;
}

// A key "L", "a..b" or "a..b/step".
std::vector<int> keylabels(const DataReader& e, const std::string& key) {
    std::vector<int> out;
    try {
        const size_t dots = key.find("..");
        if (dots == std::string::npos) {
            size_t used = 0;
            out.push_back(std::stoi(key, &used));
            if (used != key.size()) throw std::invalid_argument(key);
            return out;
        }
        const size_t slash = key.find('/');
        const int first = std::stoi(key.substr(0, dots));
        const int last = std::stoi(key.substr(dots + 2, slash == std::string::npos ? std::string::npos : slash - dots - 2));
        const int step = slash == std::string::npos ? 1 : std::stoi(key.substr(slash + 1));
        if (step <= 0 || last < first) throw std::invalid_argument(key);
        for (int l = first; l <= last; l += step) out.push_back(l);
    } catch (const std::exception&) {
        e.fail("\"" + key + "\" is not a label or a run a..b or a..b/step");
    }
    return out;
}

Object* panelof(Scene& scene, const textbinding& b) {
    return b.panel.empty() || b.panel == "/" ? &scene.root() : scene.find(b.panel);
}

// Where `path` leads from `base` through the children made so far. When it runs into children
// not made yet, `waiting` gets the object whose children they are and `rest` the path below it.
Object* along(Object* base, std::string_view path, Object*& waiting, std::string_view& rest) {
    Object* cur = base;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            Object* next = cur->madechild(part);
            if (!next) {
                if (cur->childrenWaiting()) {
                    waiting = cur;
                    rest = path;
                }
                return nullptr;
            }
            cur = next;
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return cur;
}

// A label added at `path` below `base`, its missing parents hidden: they hold texts of a
// view this scene does not open.
Object* addlabel(Object* base, std::string_view path) {
    Object* parent = base;
    size_t from = 0;
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', from)) {
        const std::string_view name = path.substr(from, slash - from);
        Object* next = parent->child(name);
        if (!next) {
            next = &parent->addChild(std::string(name));
            next->setActive(false);
        }
        parent = next;
        from = slash + 1;
    }
    Object& o = parent->addChild(std::string(path.substr(from)));
    o.add<Label>();
    return &o;
}

// The label object at `path` below `base`; with `add`, one added where it is missing. With
// `waiting`, children not made yet are left so: see along().
Object* labelat(Object* base, std::string_view path, bool add, Object** waiting, std::string_view* rest) {
    if (!base) return nullptr;
    if (waiting) {
        if (Object* o = along(base, path, *waiting, *rest)) return o;
        if (*waiting) return nullptr;
    } else if (Object* o = base->find(path)) {
        return o;
    }
    return add ? addlabel(base, path) : nullptr;
}

// A path from the binding's `panel`, or from the scene root when it starts with "/" (a list
// whose labels sit in screens beside its panel). A label marked "+" is added when `create`.
Object* resolve(Scene& scene, Object* panel, const textbinding::label& l, bool create, Object** waiting = nullptr,
                std::string_view* rest = nullptr) {
    const std::string_view path = l.rooted ? std::string_view(l.path).substr(1) : std::string_view(l.path);
    return labelat(l.rooted ? &scene.root() : panel, path, create && l.add, waiting, rest);
}

// What resolve() finds, through the prefixes the binding's labels looked up before (`seen`,
// by node): a prefix found once stays the first child of its name, as children are only
// added after it while the scene is bound. A prefix not found is looked up again.
Object* resolveseen(Scene& scene, Object* panel, const textbinding::label& l, bool wait, std::vector<Object*>& seen,
                    Object*& waiting, std::string_view& rest) {
    const bool rooted = l.rooted;
    const std::string_view path = rooted ? std::string_view(l.path).substr(1) : std::string_view(l.path);
    Object* const base = rooted ? &scene.root() : panel;
    Object* cur = base;
    for (const textbinding::step& s : l.steps) {
        Object*& known = seen[s.node];
        if (!known) {
            const std::string_view part = path.substr(s.at, s.size);
            Object* next = nullptr;
            if (wait) {
                next = cur->madechild(part);
                if (!next && cur->childrenWaiting()) {
                    waiting = cur;
                    rest = path.substr(s.at);
                    return nullptr;
                }
            } else {
                next = cur->child(part);
            }
            if (!next) {
                if (!l.add) return nullptr;
                if (!l.plain) return addlabel(base, path);
                // The rest of the path is missing: added as addlabel() would, its parents
                // noted for the labels beside it.
                for (size_t i = static_cast<size_t>(&s - l.steps.data()); i + 1 < l.steps.size(); ++i) {
                    const textbinding::step& p = l.steps[i];
                    cur = &cur->addChild(std::string(path.substr(p.at, p.size)));
                    cur->setActive(false);
                    seen[p.node] = cur;
                }
                const textbinding::step& last = l.steps.back();
                Object& o = cur->addChild(std::string(path.substr(last.at, last.size)));
                o.add<Label>();
                return &o;
            }
            known = next;
        }
        cur = known;
    }
    return cur;
}

std::vector<Ref<Label>>* labelsof(translation& t, const std::string& list) {
    if (list == "stray") return &t.irrgaular;
    const size_t n = static_cast<size_t>(std::stoi(list));
    return n >= 1 && n <= t.texts.size() ? &t.texts[n - 1] : nullptr;
}

}  // namespace

namespace {

// A prefix of a label's path: the prefix it extends (or the panel, or the root) and its last name.
struct prefixkey {
    size_t parent;
    std::string_view name;
    bool operator==(const prefixkey&) const = default;
};
struct prefixhash {
    size_t operator()(const prefixkey& k) const {
        return std::hash<std::string_view>()(k.name) ^ (k.parent * 0x9E3779B97F4A7C15ull);
    }
};

}  // namespace

// The names of each label's path, each prefix numbered once in its binding, in the order
// they first come. A prefix is known by the one it extends and its last name: long paths
// share long prefixes, which cost much to compare as texts.
static void numbersteps(textbinding& b) {
    constexpr size_t kPanel = SIZE_MAX, kRoot = SIZE_MAX - 1;
    std::unordered_map<prefixkey, size_t, prefixhash> nodes;
    for (textbinding::label& l : b.labels) {
        const bool rooted = !l.path.empty() && l.path[0] == '/';
        l.rooted = rooted;
        const std::string_view path = rooted ? std::string_view(l.path).substr(1) : std::string_view(l.path);
        size_t parent = rooted ? kRoot : kPanel;
        l.plain = !path.empty() && path.front() != '/' && path.back() != '/' && path.find("//") == std::string_view::npos;
        for (size_t from = 0; from <= path.size();) {
            const size_t slash = std::min(path.find('/', from), path.size());
            if (slash > from) {
                const auto [it, fresh] = nodes.try_emplace({parent, path.substr(from, slash - from)}, nodes.size());
                l.steps.push_back({from, slash - from, it->second});
                parent = it->second;
            }
            from = slash + 1;
        }
    }
    b.nodes = nodes.size();
}

static std::vector<textbinding> bindingsof(const nlohmann::json& doc) {
    const DataReader root(kFile, doc);
    if (!root.raw().is_object()) root.fail("expected bindings by list");
    std::vector<textbinding> out;
    for (const auto& item : root.raw().items()) {
        const DataReader e = root.at(item.key());
        textbinding b;
        b.list = item.key();
        if (b.list != "stray") {
            int n = 0;
            try {
                n = std::stoi(b.list);
            } catch (const std::exception&) {
            }
            if (n < 1 || n > paneltexts::kLists || std::to_string(n) != b.list) e.fail("no list \"" + b.list + "\"");
            b.panel = e.at("panel").text();
        }
        const DataReader labels = e.at("labels");
        for (const auto& l : labels.raw().items()) {
            std::string path = labels.at(l.key()).text();
            const bool add = !path.empty() && path[0] == '+';
            if (add) path.erase(0, 1);
            const std::vector<int> at = keylabels(labels, l.key());
            for (size_t k = 0; k < at.size(); ++k) b.labels.push_back({at[k], expand(path, static_cast<int>(k)), add, {}});
        }
        numbersteps(b);
        out.push_back(std::move(b));
    }
    return out;
}

std::shared_ptr<const std::vector<textbinding>> readbindings(DataFiles& files) {
    const nlohmann::json& doc = files.load(kFile);
    return madeOnce<std::vector<textbinding>>(doc, [&] { return std::make_shared<const std::vector<textbinding>>(bindingsof(doc)); });
}

void bindtexts(Scene& scene, translation& t, const Ref<ygettconstant>& yget) {
    DataFiles& files = scene.engine().data();
    if (!t.table) t.load(files);
    if (!t.ygettconstant) t.ygettconstant = yget;
    const std::string culture = scene.engine().device().culture();
    auto english = [yget](int N) { return yget ? yget->gettext(N, ygettconstant::kEnglish) : std::string(); };
    for (const textbinding& b : *readbindings(files)) {
        std::vector<Ref<Label>>* labels = labelsof(t, b.list);
        Object* panel = panelof(scene, b);
        if (!labels || !panel) continue;   // a panel not built (yet)
        const bool stray = b.list == "stray";
        const int number = stray ? 0 : std::stoi(b.list);
        if (!b.panel.empty()) t.parent[static_cast<size_t>(number - 1)] = panel;
        const textlist* list = t.table->list(b.list);
        // The labels other rows copy are bound at once, so that the copies read them
        // whether or not their rows were made.
        static const std::vector<char> none;
        const std::vector<char>& copies = list ? list->copied : none;
        std::vector<Object*> seen(b.nodes);
        for (const textbinding::label& l : b.labels) {
            // A label in rows not made yet is bound as they are made (bindwaiting): binding it
            // now would make them. The stray labels and those other rows copy are bound now.
            Object* waiting = nullptr;
            std::string_view rest;
            const bool copy = l.index >= 0 && static_cast<size_t>(l.index) < copies.size() && copies[static_cast<size_t>(l.index)];
            const bool wait = !stray && !copy;
            Object* o = resolveseen(scene, panel, l, wait, seen, waiting, rest);
            if (waiting) {
                t.waiting.push_back({number, l.index, ObjRef(waiting), std::string(rest), l.add});
                continue;
            }
            Label* label = o ? o->get<Label>() : nullptr;
            if (!label) continue;
            const size_t at = static_cast<size_t>(l.index);
            if (labels->size() <= at) labels->resize(at + 1);
            (*labels)[at] = label;
        }
        if (list) fill(*list, *labels, ygettconstant::kEnglish, english, culture);
    }
}

void bindwaiting(translation& t) {
    if (t.waiting.empty()) return;
    // Taken first, as a making the binding set off would add to the list. The labels still
    // waiting keep their places: most of the list waits at each making, and is not copied.
    std::vector<translation::waitingtext> now;
    now.swap(t.waiting);
    size_t kept = 0;
    for (size_t i = 0; i < now.size(); ++i) {
        translation::waitingtext& w = now[i];
        Object* under = w.under.get();
        if (!under) continue;
        if (!under->childrenWaiting()) {
            Object* waiting = nullptr;
            std::string_view rest;
            Object* o = labelat(under, w.rest, w.add, &waiting, &rest);
            if (!waiting) {
                // Written as the list's fills left its labels, as a row made later is.
                if (Label* label = o ? o->get<Label>() : nullptr) t.bindmade(w.list, w.index, *label);
                continue;
            }
            w = {w.list, w.index, ObjRef(waiting), std::string(rest), w.add};
        }
        if (kept != i) now[kept] = std::move(w);
        ++kept;
    }
    now.erase(now.begin() + static_cast<std::ptrdiff_t>(kept), now.end());
    for (translation::waitingtext& w : t.waiting) now.push_back(std::move(w));
    t.waiting.swap(now);
}

std::vector<std::string> bindingproblems(Scene& scene, const translation& t, std::vector<std::string>* unbound) {
    // Rows made when first needed bind their labels as they are made: all are made first.
    const std::function<void(const Object&)> make = [&](const Object& o) {
        for (const auto& c : o.children()) make(*c);
    };
    make(scene.root());
    std::vector<std::string> out;
    DataFiles& files = scene.engine().data();
    const Ref<ygettconstant> yget = t.ygettconstant;
    auto english = [yget](int N) { return yget ? yget->gettext(N, ygettconstant::kEnglish) : std::string(); };
    for (const textbinding& b : *readbindings(files)) {
        if (!t.table || !t.table->list(b.list)) {
            out.push_back(b.list + ": no such list in the table");
            continue;
        }
        Object* panel = panelof(scene, b);
        if (!panel) {
            out.push_back("list " + b.list + ": no panel " + b.panel);
            continue;
        }
        for (const textbinding::label& l : b.labels) {
            Object* o = resolve(scene, panel, l, false);
            if (!o || !o->get<Label>())
                out.push_back("list " + b.list + " label " + std::to_string(l.index) + ": no label at " + l.path);
        }
    }
    if (!t.table) return out;
    // What the translation holds, whether bound from the file or by the panel as it was built.
    for (const textlist& list : t.table->lists) {
        const bool stray = list.name == "stray";
        const size_t n = stray ? 0 : static_cast<size_t>(std::stoi(list.name));
        const std::vector<Ref<Label>>& held = stray ? t.irrgaular : t.texts[n - 1];
        bool bound = stray ? false : static_cast<bool>(t.parent[n - 1]);
        for (const auto& l : held) bound = bound || l;
        if (!bound) {
            if (unbound) unbound->push_back("list " + list.name + ": no panel bound");
            continue;
        }
        std::vector<Ref<Label>> labels(static_cast<size_t>(list.labels));
        for (size_t i = 0; i < held.size(); ++i) {
            if (!held[i]) continue;
            if (i < labels.size()) labels[i] = held[i];
            else out.push_back("list " + list.name + " label " + std::to_string(i) + ": outside the list");
        }
        // The English fill into copies of the texts shows what the bound labels must show.
        std::set<int> rows;
        std::string missing;
        for (const textrow& r : list.rows) {
            rows.insert(r.label);
            const size_t at = static_cast<size_t>(r.label);
            if (r.when == textrow::phase::tr || at >= labels.size() || !labels[at]) continue;
            for (const textpart& p : r.parts)
                if (p.what == textpart::kind::label && !labels[static_cast<size_t>(p.number)])
                    out.push_back("list " + list.name + " label " + std::to_string(r.label) + ": copies unbound label " +
                                  std::to_string(p.number));
        }
        std::vector<std::string> shown;
        for (const auto& l : labels) shown.push_back(l ? l->text() : std::string());
        fill(list, labels, ygettconstant::kEnglish, english, scene.engine().device().culture());
        for (size_t i = 0; i < labels.size(); ++i) {
            if (!labels[i]) {
                if (rows.count(static_cast<int>(i))) missing += " " + std::to_string(i);
                continue;
            }
            if (labels[i]->text() != shown[i])
                out.push_back("list " + list.name + " label " + std::to_string(i) + ": shows \"" + shown[i] +
                              "\", its English row \"" + labels[i]->text() + "\"");
            labels[i]->setText(shown[i]);
        }
        if (unbound && !missing.empty()) unbound->push_back("list " + list.name + " unbound:" + missing);
    }
    return out;
}

}  // namespace gm
