#include "texts/translation.h"

#include "core/checko.h"
#include "core/ygettconstant.h"
#include "platform/engine.h"

namespace gm {

namespace {

constexpr int kEnglish = 0, kTurkish = 3;

translation::row readrow(const DataReader& e, int labels) {
    translation::row r;
    auto index = [labels](const DataReader& v) {
        const int i = v.integer();
        if (i < 0 || i >= labels) v.fail("is not a label of the list (0 to " + std::to_string(labels - 1) + ")");
        return i;
    };
    if (e.has("label")) {
        r.labels.push_back(index(e.at("label")));
    } else if (e.has("labels")) {
        const DataReader set = e.at("labels");
        for (size_t i = 0; i < set.size(); ++i) r.labels.push_back(index(set.at(i)));
        if (r.labels.empty()) set.fail("names no label");
    } else if (e.has("run")) {
        // [first label, last label, label step]
        const DataReader run = e.at("run");
        if (run.size() != 3) run.fail("expected [first label, last label, step]");
        const int from = index(run.at(0)), to = index(run.at(1)), step = run.at(2).integer();
        if (step < 1 || to < from) run.fail("expected a rising run with a step of 1 or more");
        for (int i = from; i <= to; i += step) r.labels.push_back(i);
        r.first = e.at("first").integer();
    } else {
        e.fail("names no label: give label, labels or run");
    }
    if (e.has("copy")) {
        r.copy = index(e.at("copy"));
        for (int l : r.labels)
            if (r.copy >= l) e.at("copy").fail("must name a lower label");
    } else {
        r.en = e.at("en").text();
        r.tr = e.at("tr").text();
    }
    return r;
}

}  // namespace

void translation::load(DataFiles& files) {
    const DataReader doc(kFile, files.load(kFile));
    const DataReader lists = doc.at("lists");
    auto rows = std::make_shared<std::map<int, std::vector<row>>>();
    for (auto it = lists.raw().begin(); it != lists.raw().end(); ++it) {
        const DataReader list = lists.at(it.key());
        int n = 0;
        try {
            n = std::stoi(it.key());
        } catch (const std::exception&) {
            list.fail("is not a list number");
        }
        if (n < 1 || n > kPanels) list.fail("is not a list number 1 to 31");
        const int labels = list.at("labels").integer();
        if (labels < 1) list.at("labels").fail("must be 1 or more");
        const DataReader entries = list.at("rows");
        std::vector<row>& out = (*rows)[n];
        for (size_t i = 0; i < entries.size(); ++i) out.push_back(readrow(entries.at(i), labels));
    }
    rows_ = std::move(rows);
}

void translation::bind(int list, int index, Label& l) {
    if (list < 1 || list > kPanels || index < 0) return;
    std::vector<Ref<Label>>& v = texts[static_cast<size_t>(list - 1)];
    if (v.size() <= static_cast<size_t>(index)) v.resize(static_cast<size_t>(index) + 1);
    v[static_cast<size_t>(index)] = l;
}

void translation::author(int list) { write(list, kEnglish); }

Label* translation::at(int list, int index) const {
    const std::vector<Ref<Label>>& v = texts[static_cast<size_t>(list - 1)];
    return index >= 0 && static_cast<size_t>(index) < v.size() ? v[static_cast<size_t>(index)].get() : nullptr;
}

void translation::write(int list, int language) {
    if (!rows_ || list < 1 || list > kPanels) return;
    const auto it = rows_->find(list);
    if (it == rows_->end()) return;
    for (const row& r : it->second) {
        int n = r.first;
        for (int i : r.labels) {
            // A label the scene does not have is skipped.
            if (Label* l = at(list, i)) {
                if (r.copy >= 0) {
                    if (Label* from = at(list, r.copy)) l->setText(from->text());
                } else {
                    std::string t = language == kTurkish ? r.tr : r.en;
                    if (r.first >= 0) t += std::to_string(n);
                    l->setText(std::move(t));
                }
            }
            ++n;
        }
    }
}

void translation::fill(int list) {
    const int lang = local ? local->i(7) : kEnglish;
    if (lang == kEnglish || lang == kTurkish) write(list, lang);
}

void translation::start() {
    invoke("del", 1, [this] { del(); });
}

void translation::del() {
    const int lang = local ? local->i(7) : kEnglish;
    // The scene shows English already: nothing is written.
    if (lang != kEnglish)
        irruglars();
    else
        translted.fill(true);
    go = true;
}

void translation::update(float) {
    if (!go) return;
    for (int i = 0; i < kPanels; ++i) {
        const ObjRef& p = parent[static_cast<size_t>(i)];
        if (!p || !p->activeInHierarchy() || translted[static_cast<size_t>(i)]) continue;
        fill(i + 1);
        translted[static_cast<size_t>(i)] = true;
    }
}

void translation::changelang(int y) {
    int& lang = local->i(7);
    if (y == lang) return;
    lang = y;
    translted.fill(false);
    if (ch) ch->setlang(y);
    irruglars();
    local->write(engine().device());
}

// The stray labels get their texts with the panel label table.
void translation::irruglars() {}

}  // namespace gm
