#include "texts/build_texts.h"

#include <functional>
#include <algorithm>
#include <set>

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

// The objects the last label's path passed through: the labels of a list share most of
// their path, and the hub's panels hold dozens of children to look through.
class Parents {
public:
    // The object at `path` below `base`; made (hidden) where missing when `create`.
    Object* at(Object& base, std::string_view path, bool create) {
        if (&base != base_) {
            base_ = &base;
            last_.clear();
            steps_.clear();
        }
        // The steps of the last path that this one shares, whole names only.
        const size_t same = static_cast<size_t>(
            std::mismatch(path.begin(), path.end(), last_.begin(), last_.end()).first - path.begin());
        size_t keep = 0;
        while (keep < steps_.size() && steps_[keep].first <= same &&
               (steps_[keep].first == path.size() || path[steps_[keep].first] == '/'))
            ++keep;
        steps_.resize(keep);
        last_.assign(path);
        Object* cur = keep ? steps_.back().second : &base;
        size_t from = keep ? steps_.back().first + 1 : 0;
        while (from <= path.size()) {
            const size_t slash = std::min(path.find('/', from), path.size());
            const std::string_view name = path.substr(from, slash - from);
            Object* next = name.empty() ? cur : cur->child(name);
            if (!next && create) {
                next = &cur->addChild(std::string(name));
                next->setActive(false);
            }
            if (!next) {
                last_.resize(from);   // what follows was not found
                return nullptr;
            }
            cur = next;
            steps_.emplace_back(slash, cur);
            from = slash + 1;
        }
        return cur;
    }

private:
    const Object* base_ = nullptr;
    std::string last_;
    std::vector<std::pair<size_t, Object*>> steps_;   // where each name of `last_` ends, what it found
};

// A path from the binding's `panel`, or from the scene root when it starts with "/" (a list
// whose labels sit in screens beside its panel). An added label's missing parents are added
// hidden: they hold texts of a view this scene does not open.
Object* resolve(Scene& scene, Object* panel, const textbinding::label& l, bool create, Parents& parents) {
    const bool rooted = !l.path.empty() && l.path[0] == '/';
    Object* base = rooted ? &scene.root() : panel;
    if (!base) return nullptr;
    const std::string_view path = rooted ? std::string_view(l.path).substr(1) : std::string_view(l.path);
    const size_t slash = path.rfind('/');
    const bool add = create && l.add;
    Object* parent = slash == std::string_view::npos ? base : parents.at(*base, path.substr(0, slash), add);
    if (!parent) return nullptr;
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (Object* o = name.empty() ? parent : parent->child(name)) return o;
    if (!add) return nullptr;
    Object& o = parent->addChild(std::string(name));
    o.add<Label>();
    return &o;
}

std::vector<Ref<Label>>* labelsof(translation& t, const std::string& list) {
    if (list == "stray") return &t.irrgaular;
    const size_t n = static_cast<size_t>(std::stoi(list));
    return n >= 1 && n <= t.texts.size() ? &t.texts[n - 1] : nullptr;
}

}  // namespace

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
            for (size_t k = 0; k < at.size(); ++k) b.labels.push_back({at[k], expand(path, static_cast<int>(k)), add});
        }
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
    Parents parents;
    for (const textbinding& b : *readbindings(files)) {
        std::vector<Ref<Label>>* labels = labelsof(t, b.list);
        Object* panel = panelof(scene, b);
        if (!labels || !panel) continue;   // a panel not built (yet)
        if (!b.panel.empty()) t.parent[static_cast<size_t>(std::stoi(b.list) - 1)] = panel;
        for (const textbinding::label& l : b.labels) {
            Object* o = resolve(scene, panel, l, true, parents);
            Label* label = o ? o->get<Label>() : nullptr;
            if (!label) continue;
            const size_t at = static_cast<size_t>(l.index);
            if (labels->size() <= at) labels->resize(at + 1);
            (*labels)[at] = label;
        }
        if (const textlist* list = t.table->list(b.list)) fill(*list, *labels, ygettconstant::kEnglish, english, culture);
    }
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
        Parents parents;
        for (const textbinding::label& l : b.labels) {
            Object* o = resolve(scene, panel, l, false, parents);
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
