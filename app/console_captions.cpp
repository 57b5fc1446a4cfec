/*
 * Turns captions.json and the data files it refers to into lookup tables, then answers which text
 * belongs to an object path, a sprite, a battle unit or a side. Loading stops at the first entry
 * that breaks a check, so a half-read set of tables is never handed out. The tables are shared and
 * constant, while each Captions keeps its own memos of past lookups, which const methods fill
 * without a lock. A path lookup narrows the patterns by the shape of the last segment, matches
 * those left, and makes the text in the language asked for at that moment.
 */
#include "app/console_captions.h"

#include <cctype>
#include <mutex>

#include "core/records.h"
#include "platform/engine.h"

namespace gm {

namespace {

// Values that `language` may return. Any other number reads as English in say().
constexpr int kEnglish = 0, kTurkish = 3;
using Text = Captions::Text;

// A caption: {"en": "...", "tr": "..."} (Turkish optional) or {"text": N} for text N of
// the numbered text table. Where `turkishOnly` allows, {"tr": "..."} alone names a control
// whose own label is empty in Turkish only.
struct TextReader {
    // Held by reference, so the parsed document must outlive the reader.
    const nlohmann::json& table;   // texts.json "texts"

    // The result has an English text except in the Turkish-only form, where `en` stays empty and
    // say() gives an English player nothing. An entry that has "en" takes the ordinary branch even
    // when `turkishOnly` is set.
    Text read(const DataReader& r, bool turkishOnly = false) const {
        if (!r.raw().is_object()) r.fail("expected {\"en\": ..., \"tr\": ...} or {\"text\": N}");
        // Unknown members are refused so that a misspelt "tr" is reported instead of quietly
        // showing English to Turkish players.
        for (auto it = r.raw().begin(); it != r.raw().end(); ++it)
            if (it.key() != "en" && it.key() != "tr" && it.key() != "text") r.fail("unknown member \"" + it.key() + "\"");
        Text t;
        if (r.has("text")) {
            if (r.has("en") || r.has("tr")) r.fail("give a text number or the texts, not both");
            // The table is keyed by decimal strings: {"text": 12} looks up "12". A missing Turkish
            // text is no error there; `tr` stays empty and the English one is shown.
            const std::string key = std::to_string(r.at("text").integer());
            const nlohmann::json* e = table.contains(key) ? &table[key] : nullptr;
            if (!e || !e->contains("en") || !(*e)["en"].is_string())
                r.at("text").fail("text " + key + " has no English text in texts.json");
            t.en = (*e)["en"].get<std::string>();
            if (e->contains("tr") && (*e)["tr"].is_string()) t.tr = (*e)["tr"].get<std::string>();
        } else if (turkishOnly && !r.has("en")) {
            t.tr = r.at("tr").text();
            if (t.tr.empty()) r.fail("the Turkish caption is empty");
            return t;
        } else {
            t.en = r.at("en").text();
            if (r.has("tr")) t.tr = r.at("tr").text();
        }
        // Both the numbered and the written form end here. An empty caption could not be told from
        // no caption, since the lookups return an empty string for a miss.
        if (t.en.empty()) r.fail("the English caption is empty");
        return t;
    }
};

void checkPattern(const DataReader& list, const std::string& pattern) {
    const std::string p = pattern.starts_with("*/") ? pattern.substr(2) : pattern;
    if (p.empty() || p.find('*') != std::string::npos || p.front() == '/' || p.back() == '/' ||
        p.find("//") != std::string::npos)
        list.fail("\"" + pattern + "\" is not an object path");
}

// `number`, when given, gets the digits the first "#" stood for.
bool matchFrom(const std::string& pattern, size_t i, const std::string& path, size_t j, std::string* number = nullptr) {
    while (i < pattern.size() && j < path.size()) {
        // "#" needs at least one digit and takes the whole run: "row#" matches "row12" but not
        // "row". Nothing is given back, so a digit written right after "#" can never match.
        if (pattern[i] == '#') {
            if (!std::isdigit(static_cast<unsigned char>(path[j]))) return false;
            const size_t from = j;
            while (j < path.size() && std::isdigit(static_cast<unsigned char>(path[j]))) ++j;
            // Only the first run is kept. Nine digits at most let first() turn it into a long and
            // add 1 without overflow, even where long has 32 bits.
            if (number && number->empty()) *number = path.substr(from, std::min<size_t>(j - from, 9));
            ++i;
            continue;
        }
        if (pattern[i] != path[j]) return false;
        ++i;
        ++j;
    }
    // Both must be used up, otherwise "row#" would also match "row1/icon".
    return i == pattern.size() && j == path.size();
}

// The last segment of a path or pattern with every run of digits and "#" as one "#": a
// pattern can only match paths whose last segment has its shape.
std::string shapeOfLast(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string out;
    for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < path.size(); ++i) {
        const bool digit = path[i] == '#' || std::isdigit(static_cast<unsigned char>(path[i]));
        if (!digit) out += path[i];
        else if (out.empty() || out.back() != '#') out += '#';
    }
    return out;
}

// Fills {name} places of a template, language by language.
Text fill(const Text& tmpl, const std::map<std::string, Text>& parts) {
    // The search goes on behind the inserted text, so a value that contains its own place cannot
    // loop for ever. A part without a Turkish text is put in as English.
    auto one = [&](std::string s, bool turkish) {
        for (auto& [key, value] : parts) {
            const std::string place = "{" + key + "}";
            const std::string& with = turkish && !value.tr.empty() ? value.tr : value.en;
            for (size_t at = s.find(place); at != std::string::npos; at = s.find(place, at + with.size()))
                s.replace(at, place.size(), with);
        }
        return s;
    };
    // A template without Turkish is filled from its English wording, yet with the Turkish names of
    // the parts.
    return {one(tmpl.en, false), one(tmpl.tr.empty() ? tmpl.en : tmpl.tr, true)};
}

// For names and numbers that read the same in both languages.
Text plain(const std::string& s) { return {s, s}; }

// The captions of the goods the shop controls sell, from shops.json.
class GoodsReader {
public:
    GoodsReader(DataFiles& files, const TextReader& texts, const DataReader& cfg,
                const std::map<std::string, Text>& names, std::function<Text(int)> voidName)
        : shops_("shops.json", files.load("shops.json")),
          profile_("profile.json", files.load("profile.json")),
          offer_(texts.read(cfg.at("templates").at("offer"))),
          trade_(texts.read(cfg.at("templates").at("trade"))),
          music_(texts.read(cfg.at("templates").at("music"))),
          names_(names),
          voidName_(std::move(voidName)) {}

    // Adds the control captions of one "goods" entry.
    void expand(const std::string& pattern, const DataReader& entry, std::vector<std::pair<std::string, Text>>& out) {
        // Follows a dotted path down shops.json: "a.b" goes to member "a", then to "b" inside it.
        // When no dot is left, substr takes the rest of the string and the walk ends.
        DataReader list = shops_;
        const std::string where = entry.at("list").text();
        for (size_t start = 0;;) {
            const size_t dot = where.find('.', start);
            list = list.at(where.substr(start, dot - start));
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        // A pattern with "#" makes one caption for each element of the list; one without makes a
        // single caption, for the element at index "at".
        const bool hash = pattern.find('#') != std::string::npos;
        const bool withPrice = entry.has("price") && entry.at("price").boolean();
        const std::string pays = entry.has("pays") ? entry.at("pays").text() : std::string();
        if (entry.has("at")) {
            if (hash) entry.fail("a pattern with # takes \"number\" or \"first\", not \"at\"");
            out.emplace_back(pattern, caption(list.at(static_cast<size_t>(entry.at("at").integer())), pays, withPrice));
            return;
        }
        if (!hash) entry.fail("a pattern without # takes \"at\"");
        for (size_t i = 0; i < list.size(); ++i) {
            DataReader e = list.at(i);
            // "number" names the member that holds an element's control number. Otherwise the
            // position counts from "first": with "first" 1, the element at index 2 gets 3, and
            // "buy#" becomes "buy3".
            const int n = entry.has("number") ? e.at(entry.at("number").text()).integer()
                                             : static_cast<int>(i) + entry.at("first").integer();
            std::string path = pattern;
            // Only the first "#" becomes a fixed number; a further one stays in the path and still
            // matches any number.
            path.replace(path.find('#'), 1, std::to_string(n));
            out.emplace_back(path, caption(e, pays, withPrice));
        }
    }

private:
    const Text& name(const DataReader& at) const {
        auto it = names_.find(at.text());
        if (it == names_.end()) at.fail("\"" + at.text() + "\" has no name in captions.json \"names\"");
        return it->second;
    }
    // Names the goods by the first of "gives", "music" and "voidkind" that the element has, then
    // sets that name into the offer or trade template. The element's own "pays" goes before the
    // one of the goods entry and must be a known name, while the entry's may also be free text and
    // is then shown as written in both languages.
    Text caption(const DataReader& e, const std::string& pays, bool withPrice) const {
        Text gives;
        if (e.has("gives")) {
            const std::string amount = e.has("amount") ? " x" + std::to_string(e.at("amount").integer()) : "";
            // The amount is joined to the template before filling: 5 makes "{n} x5", so each
            // language gets its own name with the same amount.
            gives = fill({"{n}" + amount, "{n}" + amount}, {{"n", name(e.at("gives"))}});
        } else if (e.has("music")) {
            const int track = e.at("music").integer();
            gives = fill(music_, {{"name", plain(profile_.at("tracks").at(static_cast<size_t>(track)).at("name").text())}});
        } else if (e.has("voidkind")) {
            gives = voidName_(e.at("voidkind").integer());
        } else {
            e.fail("sells nothing the captions can name");
        }
        std::map<std::string, Text> parts{{"gives", gives}};
        if (e.has("pays")) parts["pays"] = name(e.at("pays"));
        else if (!pays.empty()) parts["pays"] = names_.count(pays) ? names_.at(pays) : plain(pays);
        else e.fail("no \"pays\" here or in the captions' goods entry");
        // Filled in for both templates; fill() ignores a part that the template has no place for.
        parts["price"] = plain(std::to_string(e.at("price").integer()));
        return fill(withPrice ? trade_ : offer_, parts);
    }

    DataReader shops_, profile_;
    Text offer_, trade_, music_;
    // A reference to the map in load(), which is complete before this reader is made and outlives
    // it.
    const std::map<std::string, Text>& names_;
    std::function<Text(int)> voidName_;
};

}  // namespace

Captions Captions::load(DataFiles& files) {
    auto tables = std::make_shared<Tables>();
    Tables& c = *tables;
    const TextReader texts{DataReader("texts.json", files.load("texts.json")).at("texts").raw()};
    DataReader cfg(kFile, files.load(kFile));
    // Runs `each` over the members of one section, passing the section too, so that a bad key can
    // be reported against it.
    auto entries = [&](const char* key, auto&& each) {
        DataReader list = cfg.at(key);
        if (!list.raw().is_object()) list.fail("expected an object");
        for (auto it = list.raw().begin(); it != list.raw().end(); ++it) each(list, it.key(), list.at(it.key()));
    };
    auto readList = [&](const char* key, List& out, bool turkishOnly) {
        entries(key, [&](const DataReader& list, const std::string& pattern, const DataReader& e) {
            checkPattern(list, pattern);
            out.add({pattern, texts.read(e, turkishOnly)});
        });
    };

    // Goods and resources by record key; their icons are "icon-<key>".
    std::map<std::string, Text> names;
    // This section comes first because the goods further down look up their names here.
    entries("names", [&](const DataReader&, const std::string& key, const DataReader& e) {
        names[key] = texts.read(e);
        c.pictures["icon-" + key] = names[key];
    });
    // A sprite with "#" becomes a rule to be matched, any other a direct key. The plain assignment
    // lets an entry here replace the icon caption made from "names".
    entries("pictures", [&](const DataReader&, const std::string& sprite, const DataReader& e) {
        if (sprite.find('#') != std::string::npos) c.pictureRules.push_back({sprite, texts.read(e)});
        else c.pictures[sprite] = texts.read(e);
    });

    // A hero's pictures show its name, in every language.
    DataReader heroes = DataReader("heroes.json", files.load("heroes.json")).at("heroes");
    for (size_t i = 0; i < heroes.size(); ++i) {
        const std::string name = heroes.at(i).at("name").text();
        DataReader models = heroes.at(i).at("models");
        // try_emplace keeps a caption already given under "pictures", and the first hero's name
        // where two share a model.
        for (size_t f = 0; f < models.size(); ++f) c.pictures.try_emplace(models.at(f).text(), plain(name));
    }

    // Artifact kind k: stat k mod 4, level k div 4, counted from 0 as the artifact tables count it.
    DataReader stats = cfg.at("voidstats");
    if (stats.size() != 4) stats.fail("needs the four stats: health, attack, defence, speed");
    const Text voidTmpl = texts.read(cfg.at("templates").at("void"));
    c.unit = texts.read(cfg.at("templates").at("unit"));
    c.unitnolevel = texts.read(cfg.at("templates").at("unitnolevel"));
    c.sides[0] = texts.read(cfg.at("templates").at("allies"));
    c.sides[1] = texts.read(cfg.at("templates").at("enemies"));
    // Kind 6 gives stat 6 % 4 = 2, the third one (defence), and level 6 / 4 = 1. The template and
    // the reader are captured by reference, so this function must not be kept beyond load().
    auto voidName = [&, stats](int k) {
        if (k < 0 || k >= 32) stats.fail("artifact kind " + std::to_string(k) + " is not 0..31");
        return fill(voidTmpl, {{"stat", texts.read(stats.at(static_cast<size_t>(k % 4)))},
                               {"level", plain(std::to_string(k / 4))}});
    };
    DataReader voidpics = DataReader("gear.json", files.load("gear.json")).at("voidz").at("voidpics");
    // Stops at 32 because voidName refuses higher kinds; further pictures get no caption from
    // here.
    for (size_t k = 0; k < voidpics.size() && k < 32; ++k)
        c.pictures.try_emplace(voidpics.at(k).text(), voidName(static_cast<int>(k)));

    // Of all sections, only this one accepts a Turkish caption alone.
    readList("controls", c.controls, true);
    // An empty-state caption of null leaves the control off the screen while it is empty.
    entries("empty", [&](const DataReader& list, const std::string& pattern, const DataReader& e) {
        checkPattern(list, pattern);
        if (e.raw().is_null()) c.unlisted.add({pattern, {}});
        else c.empty.add({pattern, texts.read(e)});
    });
    readList("marks", c.marks, false);

    GoodsReader goods(files, texts, cfg, names, voidName);
    std::vector<std::pair<std::string, Text>> sold;
    entries("goods", [&](const DataReader& list, const std::string& pattern, const DataReader& e) {
        checkPattern(list, pattern);
        goods.expand(pattern, e, sold);
    });
    // Added after the "controls" section: among patterns of one kind first() takes the earliest
    // match, so a caption written for the same path wins over one made from the goods.
    for (auto& [path, text] : sold) c.controls.add({path, text});
    Captions out;
    // From here on the tables are reachable only as const, which lets several Captions share them.
    out.t_ = std::move(tables);
    return out;
}

// Gives a default-made Captions empty tables to point to, so the lookups need no null check.
std::shared_ptr<const Captions::Tables> Captions::none() {
    static const std::shared_ptr<const Tables> empty = std::make_shared<const Tables>();
    return empty;
}

Captions Captions::forMainScene(Engine& engine) {
    // Every test world and every start reads the same files: what they make is kept for the
    // process, by the parsed documents, each of which names one version of its file.
    static std::mutex lock;
    static std::map<std::vector<const nlohmann::json*>, std::shared_ptr<const Tables>> made;
    DataFiles& files = engine.data();
    std::vector<const nlohmann::json*> docs;
    try {
        for (const char* name : {kFile, "texts.json", "heroes.json", "gear.json", "shops.json", "profile.json"})
            docs.push_back(&files.load(name));
    } catch (const DataError&) {
        docs.clear();   // load() reports it, as it reads the files
    }
    std::shared_ptr<const Tables> known;
    // An empty `docs` means a file could not be loaded: the kept tables are then neither searched
    // nor added to.
    if (!docs.empty()) {
        std::lock_guard<std::mutex> hold(lock);
        if (auto it = made.find(docs); it != made.end()) known = it->second;
    }
    Captions c;
    if (known) {
        c.t_ = std::move(known);
    } else {
        // The lock is not held while reading, so two threads may both read the same files. emplace
        // then keeps the first result, and the other thread goes on with its own equal tables.
        c = load(files);
        std::lock_guard<std::mutex> hold(lock);
        if (!docs.empty()) made.emplace(std::move(docs), c.t_);
    }
    // Read at each screen: a server or account change builds the scene anew.
    c.language = [&engine] {
        // The engine is captured by reference and must outlive these captions.
        const Object* o = engine.scene().find("local");
        const data1* local = o ? o->get<data1>() : nullptr;
        // Element 7 holds the language number. A record with fewer than eight elements, or no
        // "local" object yet, reads as English.
        return local && local->into.size() > 7 ? local->into[7] : kEnglish;
    };
    return c;
}

namespace {

bool matchPath(const std::string& pattern, const std::string& path, std::string* number) {
    if (!pattern.starts_with("*/")) return matchFrom(pattern, 0, path, 0, number);
    // "*/rest": the last segments of the path match `rest`.
    for (size_t j = 0;; ++j) {
        if (matchFrom(pattern, 2, path, j, number)) return true;
        // A failed try may have stored digits already, and matchFrom keeps the first it finds, so
        // they must go before the next try.
        if (number) number->clear();
        if ((j = path.find('/', j)) == std::string::npos) return false;
    }
}

}  // namespace

bool Captions::matches(const std::string& pattern, const std::string& path) { return matchPath(pattern, path, nullptr); }

// The language is asked for at each call. A Turkish-only text gives an empty string in any other
// language.
std::string Captions::say(const Text& t) const {
    const int lang = language ? language() : kEnglish;
    return lang == kTurkish && !t.tr.empty() ? t.tr : t.en;
}

void Captions::List::add(Entry e) {
    const std::string shape = shapeOfLast(e.pattern);
    if (!shape.empty()) starts[static_cast<unsigned char>(shape[0])] = true;
    // Indexes stay good when the vector grows and moves its entries. They rise within a shape,
    // which keeps the order of adding that first() relies on.
    byShape[shape].push_back(entries.size());
    entries.push_back(std::move(e));
}

std::string Captions::first(const std::vector<Entry>& list, const std::vector<size_t>& order,
                            const std::string& path) const {
    // A caption for this very control comes before one for every control of a name.
    for (bool anywhere : {false, true})
        for (size_t i : order) {
            const Entry& e = list[i];
            std::string number;
            if (e.pattern.starts_with("*/") != anywhere || !matchPath(e.pattern, path, &number)) continue;
            std::string s = say(e.text);
            // Without a number from the pattern the text is returned as it stands, with any "{#}"
            // left in place.
            if (number.empty()) return s;
            // The digits are shown as in the path, but the sum is a plain number: for "row07",
            // "{#}" gives "07" and "{#+1}" gives "8".
            const std::string plus = std::to_string(std::stol(number) + 1);
            for (auto [place, with] : {std::pair<std::string, std::string>{"{#}", number}, {"{#+1}", plus}})
                for (size_t at = s.find(place); at != std::string::npos; at = s.find(place, at + with.size()))
                    s.replace(at, place.size(), with);
            return s;
        }
    return {};
}

std::string Captions::textOf(Found& f, const std::function<std::string()>& make) const {
    if (!f.hit) return {};
    const int lang = language ? language() : kEnglish;
    // `make` runs only when the kept text is for another language. A path without a caption
    // returns above, before the language is even asked for.
    if (f.lang != lang) {
        f.text = make();
        f.lang = lang;
    }
    return f.text;
}

std::string Captions::find(const List& list, Memo<Found>& found, const std::string& path) const {
    // `f` points into the memo and is good only until the next at() on it, which may drop all
    // entries.
    auto [f, fresh] = found.at(path);
    auto it = list.byShape.end();
    if (fresh) {
        // A path is matched only when it is new to the memo. Later calls reuse `hit`, which stays
        // right because the tables never change.
        it = list.byShape.find(shapeOfLast(path));
        if (it != list.byShape.end())
            for (size_t i : it->second) f->hit = f->hit || matches(list.entries[i].pattern, path);
    }
    return textOf(*f, [&] {
        // A known path skipped the search above, so its shape is looked up only now, when the text
        // must be made again. A hit proves that the shape is in the index, so `it` can be
        // followed.
        if (it == list.byShape.end()) it = list.byShape.find(shapeOfLast(path));
        return first(list.entries, it->second, path);
    });
}

std::string Captions::control(const std::string& path) const { return find(t_->controls, controlsFound_, path); }

std::string Captions::empty(const std::string& path) const { return find(t_->empty, emptyFound_, path); }

bool Captions::unlistedWhenEmpty(const std::string& path) const {
    // A new entry starts as false. Only a yes or no is kept, so a change of language does not
    // matter here.
    auto [unlisted, fresh] = unlistedPaths_.at(path);
    if (!fresh) return *unlisted;
    const List& list = t_->unlisted;
    auto it = list.byShape.find(shapeOfLast(path));
    if (it != list.byShape.end())
        for (size_t i : it->second) *unlisted = *unlisted || matches(list.entries[i].pattern, path);
    return *unlisted;
}

bool Captions::mayMark(const std::string& name) const {
    if (!name.empty()) {
        // Shapes write digits as "#", so a name starting with a digit must be tested under "#".
        const unsigned char first = std::isdigit(static_cast<unsigned char>(name[0])) ? '#' : static_cast<unsigned char>(name[0]);
        if (!t_->marks.starts[first]) return false;
    }
    auto [shaped, fresh] = marksShaped_.at(name);
    // True means only that some mark has this shape; mark() on the full path decides.
    if (fresh) *shaped = t_->marks.byShape.count(shapeOfLast(name)) > 0;
    return *shaped;
}

std::string Captions::mark(const std::string& path) const { return find(t_->marks, marksFound_, path); }

std::string Captions::picture(const std::string& sprite) const {
    if (sprite.empty()) return {};
    auto [f, fresh] = pictured_.at(sprite);
    if (fresh) {
        f->hit = t_->pictures.count(sprite) > 0;
        // The rules carry no shape index. Each is tried until one matches, but only once for a
        // sprite the memo knows.
        for (const Entry& e : t_->pictureRules) f->hit = f->hit || matches(e.pattern, sprite);
    }
    return textOf(*f, [&] {
        // An exact sprite goes before the "#" rules.
        if (auto it = t_->pictures.find(sprite); it != t_->pictures.end()) return say(it->second);
        std::vector<size_t> all(t_->pictureRules.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = i;
        return first(t_->pictureRules, all, sprite);
    });
}

std::string Captions::unit(const std::string& name, const std::string& level, const std::string& health,
                           const std::string& skill) const {
    // A unit that shows no level (a raid boss) reads without one.
    return say(fill(level.empty() ? t_->unitnolevel : t_->unit,
                    {{"name", plain(name)}, {"level", plain(level)}, {"health", plain(health)}, {"skill", plain(skill)}}));
}

// Any number but 0 gives the second heading, so the index stays within the two.
std::string Captions::side(int side) const { return say(t_->sides[side == 0 ? 0 : 1]); }

// Goods appear here with their numbers filled in, such as "buy1" and "buy2". The picture rules are
// left out because they match sprites, not object paths.
std::vector<std::string> Captions::patterns() const {
    std::vector<std::string> out;
    for (auto* list : {&t_->controls, &t_->empty, &t_->unlisted, &t_->marks})
        for (const Entry& e : list->entries) out.push_back(e.pattern);
    return out;
}

}  // namespace gm
