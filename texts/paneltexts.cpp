/*
 * Turns JSON label tables into rows, checks them and writes the resulting texts into labels.
 * paneltexts::load expands the row forms through reader into textrows, indexes them by label and
 * refuses the table when problems() reports anything. fill() walks the finished rows in table
 * order, the every-language phase first, and rowtext() joins the pieces of a row. A piece may copy
 * another label's text, so row order carries meaning: load keeps it, problems() replays both fills
 * to check it, and fill() relies on it.
 */
#include "texts/paneltexts.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "platform/datafiles.h"
#include "platform/format.h"

namespace gm {

namespace {

constexpr const char* kSettings = "settings.json";

// The labels a row form addresses: a label, or a list of labels and runs
// [first, last] / [first, last, step].
std::vector<int> labelsof(const DataReader& at) {
    std::vector<int> out;
    if (at.raw().is_number_integer()) {
        out.push_back(at.integer());
        return out;
    }
    if (!at.raw().is_array() || at.size() == 0) at.fail("expected a label or a list of labels and runs");
    for (size_t i = 0; i < at.size(); ++i) {
        const DataReader e = at.at(i);
        if (e.raw().is_number_integer()) {
            out.push_back(e.integer());
            continue;
        }
        if (!e.raw().is_array() || e.size() < 2 || e.size() > 3) e.fail("expected [first, last] or [first, last, step]");
        const int first = e.at(size_t{0}).integer(), last = e.at(1).integer();
        const int step = e.size() == 3 ? e.at(2).integer() : 1;
        // A step of zero or less would never reach `last`, so it is refused before the loop.
        // `last` equal to `first` is allowed and gives one label.
        if (step <= 0 || last < first) e.fail("a run goes up from its first label");
        // `last` is a bound, taken in just when the steps land on it: [10, 16, 3] gives 10, 13,
        // 16, while [10, 15, 3] gives 10, 13.
        for (int l = first; l <= last; l += step) out.push_back(l);
    }
    return out;
}

// The i-th entry of a number or a list of numbers (cycling).
template <class T>
T nth(const std::vector<T>& v, size_t i) {
    return v[i % v.size()];
}

struct reader {
    DataFiles& files;
    std::string file;

    // The pieces of a text for the i-th label of its row.
    std::vector<textpart> parts(const DataReader& t, size_t i) const {
        std::vector<textpart> out;
        auto one = [&](const DataReader& p) {
            // A fresh part is of kind fixed with number 0, so the branches that settle their text
            // now (plain string, n, pick, setting) set just `text`.
            textpart part;
            if (p.raw().is_string()) {
                part.text = p.text();
            } else if (!p.raw().is_object()) {
                p.fail("expected a text or a part");
            } else if (p.has("text")) {
                const DataReader n = p.at("text");
                // A list of text numbers is dealt out over the row's labels and starts again at
                // its end: [40, 41] over three labels gives 40, 41, 40.
                if (n.raw().is_array()) {
                    if (n.size() == 0) n.fail("no text numbers");
                    part.number = n.at(i % n.size()).integer();
                } else {
                    part.number = n.integer();
                }
                // problems() does not look at text numbers, so a negative one has to be caught
                // here.
                if (part.number < 0) n.fail("text numbers are not negative");
                part.what = p.has("caps") && p.at("caps").boolean() ? textpart::kind::capitals : textpart::kind::numbered;
            } else if (p.has("label")) {
                const int by = p.has("by") ? p.at("by").integer() : 0;
                part.what = textpart::kind::label;
                // Without "by" the row's labels copy one source; with it the source moves along:
                // label 2 and by 3 give 2, 5, 8 for i = 0, 1, 2. problems() checks later whether
                // the source may be copied.
                part.number = p.at("label").integer() + by * static_cast<int>(i);
            } else if (p.has("n")) {
                const int by = p.has("by") ? p.at("by").integer() : 1;
                // A counter settled while loading, with a step of 1 unless "by" says otherwise: n
                // 5 with by 10 gives "5", "15", "25".
                part.text = std::to_string(p.at("n").integer() + by * static_cast<int>(i));
            } else if (p.has("pick")) {
                const DataReader list = p.at("pick");
                if (list.size() == 0) list.fail("nothing to pick");
                part.text = list.at(i % list.size()).text();
            } else if (p.has("setting")) {
                // The setting's text is copied into the row now, so a table keeps the value it was
                // built with. This load is outside the try block in paneltexts::load, so an error
                // from it reaches the caller.
                part.text = DataReader(kSettings, files.load(kSettings)).at(p.at("setting").text()).text();
            } else {
                p.fail("unknown part");
            }
            out.push_back(std::move(part));
        };
        if (t.raw().is_array()) {
            for (size_t k = 0; k < t.size(); ++k) one(t.at(k));
        } else {
            one(t);
        }
        return out;
    }

    void rows(const DataReader& entry, textlist& l) const {
        using P = textrow::phase;
        const DataReader rows = entry.at("rows");
        for (size_t r = 0; r < rows.size(); ++r) {
            const DataReader e = rows.at(r);
            if (e.raw().is_array()) {   // [label, "English", "Turkish"]
                if (e.size() != 3) e.fail("a fixed pair is [label, \"English\", \"Turkish\"]");
                const int label = e.at(size_t{0}).integer();
                l.rows.push_back({P::en, label, {textpart{textpart::kind::fixed, e.at(1).text(), 0}}});
                l.rows.push_back({P::tr, label, {textpart{textpart::kind::fixed, e.at(2).text(), 0}}});
                continue;
            }
            const std::vector<int> at = labelsof(e.at("at"));
            const bool all = e.has("all"), both = e.has("both"), en = e.has("en"), tr = e.has("tr");
            // The bools add up as 0 or 1, so the sum is 1 when exactly one form is used; "en" and
            // "tr" together count once. en != tr then refuses one language without the other.
            if (all + both + (en || tr) != 1 || en != tr) e.fail("a row has \"all\", \"both\", or \"en\" with \"tr\"");
            // i is the position in `at`, not the label, and is what the cycling and stepping
            // pieces count by. For labels 10, 13, 16 it runs 0, 1, 2.
            for (size_t i = 0; i < at.size(); ++i) {
                if (all) l.rows.push_back({P::all, at[i], parts(e.at("all"), i)});
                if (both) {
                    std::vector<textpart> same = parts(e.at("both"), i);
                    l.rows.push_back({P::en, at[i], same});
                    l.rows.push_back({P::tr, at[i], std::move(same)});
                }
                if (en) {
                    l.rows.push_back({P::en, at[i], parts(e.at("en"), i)});
                    l.rows.push_back({P::tr, at[i], parts(e.at("tr"), i)});
                }
            }
        }
    }
};

// A set of labels: a flag for each inside the list's capacity, a tree for the few outside.
class labelset {
public:
    explicit labelset(int capacity) : inside_(static_cast<size_t>(std::max(capacity, 0))) {}
    void insert(int label) {
        if (label >= 0 && static_cast<size_t>(label) < inside_.size()) {
            // The count is raised before the flag is set, so inserting a label twice counts it
            // once.
            count_ += !inside_[static_cast<size_t>(label)];
            inside_[static_cast<size_t>(label)] = 1;
        } else {
            count_ += outside_.insert(label).second;
        }
    }
    bool count(int label) const {
        if (label >= 0 && static_cast<size_t>(label) < inside_.size()) return inside_[static_cast<size_t>(label)];
        return outside_.count(label) > 0;
    }
    size_t size() const { return count_; }
    // Each label in increasing order.
    template <class F>
    void each(F f) const {
        // outside_ is sorted and holds nothing within the capacity, so its negative labels come
        // before the flags and the rest after. With capacity 3 and labels 7, 2, -1 the order is
        // -1, 2, 7.
        auto above = outside_.begin();
        for (; above != outside_.end() && *above < 0; ++above) f(*above);
        for (size_t i = 0; i < inside_.size(); ++i)
            if (inside_[i]) f(static_cast<int>(i));
        for (; above != outside_.end(); ++above) f(*above);
    }

private:
    std::vector<char> inside_;
    std::set<int> outside_;
    size_t count_ = 0;
};

std::string where(const textlist& l, int label) {
    return l.file + ": list " + l.name + " label " + std::to_string(label) + ": ";
}

}  // namespace

// Labels outside the capacity get one shared static empty vector, so the returned reference does
// not dangle. For the others it points into this list and lasts as long as rowsof is left
// unchanged.
const std::vector<size_t>& textlist::rowsoflabel(int label) const {
    static const std::vector<size_t> none;
    return label >= 0 && static_cast<size_t>(label) < rowsof.size() ? rowsof[static_cast<size_t>(label)] : none;
}

std::shared_ptr<const paneltexts> paneltexts::load(DataFiles& files) {
    const DataReader index(kIndex, files.load(kIndex));
    const DataReader names = index.at("files");
    // Parsed files of the same text are one object for the process, so the same objects
    // make the same table: a process that builds many scenes reads it once.
    std::vector<const nlohmann::json*> from{&index.raw()};
    for (size_t f = 0; f < names.size(); ++f) from.push_back(&files.load(names.at(f).text()));
    try {
        // Settings belong to the key because "setting" pieces copy their text into the rows:
        // another settings document must give another table.
        from.push_back(&files.load(kSettings));
    } catch (const DataError&) {
        from.push_back(nullptr);   // only a row that takes a setting needs the file
    }
    static std::mutex madelock;
    // Kept to the end of the process, as the documents are (not taken apart at exit).
    static auto& made = *new std::map<std::vector<const nlohmann::json*>, std::shared_ptr<const paneltexts>>;
    {
        // The lock covers just the lookup; parsing runs without it. Two threads may therefore
        // build the same table at once, and each still returns a complete one.
        std::lock_guard<std::mutex> hold(madelock);
        if (auto it = made.find(from); it != made.end()) return it->second;
    }
    auto t = std::make_shared<paneltexts>();
    // Declared outside the file loop so that a list name given in two files is refused.
    std::set<std::string> seen;
    for (size_t f = 0; f < names.size(); ++f) {
        const std::string file = names.at(f).text();
        const reader rd{files, file};
        const DataReader lists = DataReader(file, files.load(file)).at("lists");
        if (!lists.raw().is_object()) lists.fail("expected lists by name");
        for (const auto& item : lists.raw().items()) {
            const DataReader entry = lists.at(item.key());
            const std::string& name = item.key();
            // The tests run left to right so that std::stoi sees one or two digits and nothing
            // else: an empty name, letters or a long number stop before it, where it could throw.
            // "31" passes, "0" and "32" fail.
            const bool numbered = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos &&
                                  name.size() <= 2 && std::stoi(name) >= 1 && std::stoi(name) <= kLists;
            if (name != "stray" && !numbered) entry.fail("no list \"" + name + "\" (\"stray\" or 1 to 31)");
            if (!seen.insert(name).second) entry.fail("list " + name + " is given twice");
            textlist l;
            l.name = name;
            l.file = file;
            l.labels = entry.at("labels").integer();
            if (entry.has("unwritten"))
                for (size_t i = 0; i < entry.at("unwritten").size(); ++i)
                    l.unwritten.push_back(entry.at("unwritten").at(i).integer());
            if (entry.has("written")) l.written = entry.at("written").integer();
            if (entry.has("everylanguage")) l.everylanguage = entry.at("everylanguage").integer();
            rd.rows(entry, l);
            // rowsof is indexed by label up to the capacity. Rows outside it are left out here and
            // make problems() refuse the table below.
            l.rowsof.resize(static_cast<size_t>(std::max(l.labels, 0)));
            for (size_t r = 0; r < l.rows.size(); ++r)
                if (l.rows[r].label >= 0 && l.rows[r].label < l.labels)
                    l.rowsof[static_cast<size_t>(l.rows[r].label)].push_back(r);
            // `copied` grows just to the highest source label, so it can be shorter than the
            // capacity: copying label 4 alone gives five entries. Compare an index with its size
            // before reading.
            for (const textrow& r : l.rows)
                for (const textpart& part : r.parts)
                    if (part.what == textpart::kind::label && part.number >= 0) {
                        const size_t n = static_cast<size_t>(part.number);
                        if (l.copied.size() <= n) l.copied.resize(n + 1);
                        l.copied[n] = 1;
                    }
            t->lists.push_back(std::move(l));
        }
    }
    // Checked before the table goes into the map, so a refused table is never shared. The
    // exception carries the first problem alone.
    if (const std::vector<std::string> p = t->problems(); !p.empty()) throw DataError(p.front());
    std::lock_guard<std::mutex> hold(madelock);
    made.emplace(std::move(from), t);
    return t;
}

const textlist* paneltexts::list(const std::string& name) const {
    for (const textlist& l : lists)
        if (l.name == name) return &l;
    return nullptr;
}

std::vector<std::string> paneltexts::problems() const {
    using P = textrow::phase;
    std::vector<std::string> out;
    for (const textlist& l : lists) {
        labelset written(l.labels), en(l.labels), tr(l.labels), all(l.labels);
        int allrows = 0;
        for (const textrow& r : l.rows) {
            if (r.label < 0 || r.label >= l.labels)
                out.push_back(where(l, r.label) + "outside the list's " + std::to_string(l.labels) + " labels");
            written.insert(r.label);
            (r.when == P::all ? all : r.when == P::en ? en : tr).insert(r.label);
            allrows += r.when == P::all;
        }
        for (int u : l.unwritten)
            if (written.count(u)) out.push_back(where(l, u) + "is written but should keep the scene's text");
        // An explicit "written" count wins; without one, a capacity of 40 with 3 unwritten labels
        // expects 37.
        const int expected = l.written >= 0 ? l.written : l.labels - static_cast<int>(l.unwritten.size());
        if (static_cast<int>(written.size()) != expected)
            out.push_back(l.file + ": list " + l.name + ": " + std::to_string(written.size()) + " labels written, " +
                          std::to_string(expected) + " expected");
        if (l.written < 0)
            for (int i = 0; i < l.labels; ++i)
                if (!written.count(i) && std::find(l.unwritten.begin(), l.unwritten.end(), i) == l.unwritten.end())
                    out.push_back(where(l, i) + "has no row");
        if (allrows != l.everylanguage)
            out.push_back(l.file + ": list " + l.name + ": " + std::to_string(allrows) + " every-language rows, " +
                          std::to_string(l.everylanguage) + " expected");
        // Each language's fill: the every-language rows, then its own.
        for (P lang : {P::en, P::tr}) {
            // A fresh set per language, so that a label written by the Turkish rows does not pass
            // as a source for an English copy.
            labelset done(l.labels);
            auto run = [&](P phase) {
                for (const textrow& r : l.rows) {
                    if (r.when != phase) continue;
                    // A source must have a lower index and a row already run in this fill. For
                    // label 5, copying 3 passes once 3 is written; copying 5 or 6 fails. An
                    // every-language row is checked in both passes, so its problem is listed
                    // twice.
                    for (const textpart& p : r.parts)
                        if (p.what == textpart::kind::label && (p.number >= r.label || !done.count(p.number)))
                            out.push_back(where(l, r.label) + "copies label " + std::to_string(p.number) +
                                          ", which is not a lower label written before it");
                    done.insert(r.label);
                }
            };
            run(P::all);
            run(lang);
        }
        en.each([&](int label) {
            if (!tr.count(label)) out.push_back(where(l, label) + "has an English row but no Turkish one");
        });
        tr.each([&](int label) {
            if (!en.count(label)) out.push_back(where(l, label) + "has a Turkish row but no English one");
        });
    }
    return out;
}

std::string rowtext(const textrow& row, const std::vector<Ref<Label>>& labels,
                    const std::function<std::string(int)>& numbered, const std::string& culture) {
    std::string out;
    for (const textpart& p : row.parts) {
        switch (p.what) {
        case textpart::kind::fixed:
            out += p.text;
            break;
        case textpart::kind::numbered:
            out += numbered ? numbered(p.number) : std::string();
            break;
        case textpart::kind::capitals:
            out += toUpper(numbered ? numbered(p.number) : std::string(), culture);
            break;
        case textpart::kind::label: {
            // A negative number becomes a very large size_t and fails the size test, so one
            // comparison covers both ends.
            const size_t k = static_cast<size_t>(p.number);
            if (k < labels.size() && labels[k]) out += labels[k]->text();
            break;
        }
        }
    }
    return out;
}

int fill(const textlist& list, const std::vector<Ref<Label>>& labels, int language,
         const std::function<std::string(int)>& numbered, const std::string& culture) {
    using P = textrow::phase;
    int writes = 0;
    const bool texts = language == 0 || language == 3;
    auto run = [&](P phase) {
        for (const textrow& r : list.rows) {
            if (r.when != phase) continue;
            const size_t at = static_cast<size_t>(r.label);
            if (at >= labels.size() || !labels[at]) continue;
            // A language without texts empties the every-language labels, amounts and all.
            labels[at]->setText(texts ? rowtext(r, labels, numbered, culture) : std::string());
            // Counts writes, not labels: a label with an every-language row and an English one
            // adds 2, and emptying a label counts too.
            ++writes;
        }
    };
    // Runs first, so that a language's own row can copy these labels, and replaces the text where
    // both write the same label.
    run(P::all);
    if (language == 3) run(P::tr);
    else if (language == 0) run(P::en);
    return writes;
}

}  // namespace gm
