/*
 * Shows labels in the player's language from two sources: the panel table, written list by list,
 * and the game's own texts, for labels the table does not claim. load() supplies both. start()
 * delays del(), which sets the first state and opens update(); update() then fills a panel's list
 * once, on the first frame it finds the panel active. changelang() clears those marks so that
 * panels fill again. Labels made later come in through bindmade() and childrenmade(), which bring
 * them in line with what was written before.
 */
#include "texts/translation.h"

#include "core/checko.h"
#include "core/ygettconstant.h"
#include "platform/engine.h"
#include "texts/build_texts.h"

namespace gm {

// Slot 7 of the local record holds the language, the same slot changelang() writes. Without a
// record the game counts as English.
int translation::language() const { return local ? local->i(7) : gm::ygettconstant::kEnglish; }

std::string translation::culture() const { return engine().device().culture(); }

void translation::load(DataFiles& files) {
    table = paneltexts::load(files);
    own = owntexts::load(files);
}

// True for labels the table claims, which relabelown() must leave alone. The set is gathered on
// first use and again after bind() has cleared it.
bool translation::tablelabel(const Label& l) {
    if (!gathered_) {
        gathered_ = true;
        // A list's label outside its panel (a hub control named in the shop's list) would wait
        // for that panel to show: the game's own texts take it meanwhile.
        for (size_t i = 0; i < texts.size(); ++i)
            for (const Ref<Label>& r : texts[i]) {
                if (!r) continue;
                // A list with no panel keeps its labels bound; otherwise the walk up the parents,
                // starting at the label's own object, has to meet the panel.
                const Object* panel = i < parent.size() ? parent[i].get() : nullptr;
                bool inside = !panel;
                for (const Object* o = &r->object(); o && !inside; o = o->parent()) inside = o == panel;
                if (inside) bound_.insert(r.get());
            }
        for (const Ref<Label>& r : irrgaular)
            if (r) bound_.insert(r.get());
    }
    return bound_.count(&l) > 0;
}

void translation::relabelown(bool all) {
    const int lang = language();
    if (!own || (lang != gm::ygettconstant::kEnglish && lang != gm::ygettconstant::kTurkish)) return;
    own->relabel(scene().root(), lang == gm::ygettconstant::kTurkish, all, [this](const Label& l) { return tablelabel(l); });
    // Remembers the language of the last full walk; childrenmade() gives later children that one,
    // so they match the labels around them.
    if (all) walked_ = lang;
}

void translation::childrenmade(Object& o) {
    // Bound first: the game's own texts pass over the table's labels.
    bindwaiting(*this);
    if (!own || walked_ < 0) return;
    for (auto& c : o.madeChildren())
        own->relabel(*c, walked_ == gm::ygettconstant::kTurkish, true, [this](const Label& l) { return tablelabel(l); });
}

void translation::bind(int list, int index, Label& l) {
    if (list < 1 || list > kPanels || index < 0) return;
    // The gathered set is out of date once a label is added, so tablelabel() has to build it anew.
    gathered_ = false;
    bound_.clear();
    std::vector<Ref<Label>>& v = texts[static_cast<size_t>(list - 1)];
    // Labels may be bound in any order: index 5 into an empty list makes six entries, and fill()
    // skips those still empty.
    if (v.size() <= static_cast<size_t>(index)) v.resize(static_cast<size_t>(index) + 1);
    v[static_cast<size_t>(index)] = l;
}

// Binds a label made after its list was filled and writes that label's rows alone, instead of
// filling the list again.
void translation::bindmade(int list, int index, Label& l) {
    bind(list, index, l);
    const textlist* tl = table ? table->list(list) : nullptr;
    if (!tl || list < 1 || list > kPanels || index < 0) return;
    const size_t at = static_cast<size_t>(list - 1);
    const std::string cc = culture();
    using P = textrow::phase;
    auto write = [&](P phase, int lang, bool empty) {
        const Ref<gm::ygettconstant> y = ygettconstant;
        auto numbered = [y, lang](int N) { return y ? y->gettext(N, lang) : std::string(); };
        for (const size_t r : tl->rowsoflabel(index))
            if (tl->rows[r].when == phase)
                l.setText(empty ? std::string() : rowtext(tl->rows[r], texts[at], numbered, cc));
    };
    auto own = [](int lang) { return lang == gm::ygettconstant::kTurkish ? P::tr : P::en; };
    // As the list's fills left it: the every-language rows, then the language's own; a
    // language without texts empties the former and keeps the last texts of the latter.
    const int lang = shown_[at];
    if (lang == gm::ygettconstant::kEnglish || lang == gm::ygettconstant::kTurkish) {
        write(P::all, lang, false);
        write(own(lang), lang, false);
    } else {
        // Own rows come first here, the reverse of the branch above: a label with both kinds of
        // row has to end up empty.
        write(own(lasttext_[at]), lasttext_[at], false);
        write(P::all, lang, true);
    }
}

void translation::author(int list) {
    const textlist* l = table ? table->list(list) : nullptr;
    if (!l || list < 1 || list > kPanels) return;
    const Ref<gm::ygettconstant> y = ygettconstant;
    // Puts the list in English whatever the record says, and notes it so that bindmade() follows.
    // translted is left alone, so update() can still fill the panel when it shows.
    shown_[static_cast<size_t>(list - 1)] = lasttext_[static_cast<size_t>(list - 1)] = gm::ygettconstant::kEnglish;
    fill(*l, texts[static_cast<size_t>(list - 1)], gm::ygettconstant::kEnglish,
         [y](int N) { return y ? y->gettext(N, gm::ygettconstant::kEnglish) : std::string(); }, culture());
}

void translation::start() {
    invoke("del", kDelay, [this] { del(); });
}

// By then start-up has read the local record. An English start keeps the scene's texts.
void translation::del() {
    if (language() != gm::ygettconstant::kEnglish) {
        irruglars();
        relabelown(true);
    } else {
        // Marks the panels as done, so update() leaves their scene texts until changelang() clears
        // the marks.
        translted.fill(true);
    }
    go = true;
}

void translation::update(float) {
    if (!go) return;
    // Texts the game sets as it runs (messages, marks) show in Turkish from their first frame.
    if (language() == gm::ygettconstant::kTurkish) relabelown(false);
    for (int i = 0; i < kPanels; ++i) {
        const size_t at = static_cast<size_t>(i);
        if (translted[at] || at >= parent.size() || !parent[at] || !parent[at]->activeInHierarchy()) continue;
        fillpanel(i + 1);
        translted[at] = true;
    }
}

// A switch: the sanitizer build misreads an array of member pointers here.
void translation::fillpanel(int n) {
    switch (n) {
    case 1: trans1(); break;
    case 2: trans2(); break;
    case 3: trans3(); break;
    case 4: trans4(); break;
    case 5: trans5(); break;
    case 6: trans6(); break;
    case 7: trans7(); break;
    case 8: trans8(); break;
    case 9: trans9(); break;
    case 10: trans10(); break;
    case 11: trans11(); break;
    case 12: trans12(); break;
    case 13: trans13(); break;
    case 14: trans14(); break;
    case 15: trans15(); break;
    case 16: trans16(); break;
    case 17: trans17(); break;
    case 18: trans18(); break;
    case 19: trans19(); break;
    case 20: trans20(); break;
    case 22: trans22(); break;
    case 24: trans24(); break;
    case 25: trans25(); break;
    case 26: trans26(); break;
    case 27: trans27(); break;
    case 28: trans28(); break;
    case 29: trans29(); break;
    case 30: trans30(); break;
    case 31: trans31(); break;
    default: break;   // lists 21 and 23 are never written
    }
}

void translation::trans(int n) {
    const textlist* l = table ? table->list(n) : nullptr;
    const size_t at = static_cast<size_t>(n - 1);
    if (!l || at >= texts.size()) return;
    const Ref<gm::ygettconstant> y = ygettconstant;
    shown_[at] = language();
    // Kept apart from shown_: after Turkish and then a language without texts, shown_ holds the
    // latter and lasttext_ stays Turkish, which bindmade() needs.
    if (shown_[at] == gm::ygettconstant::kEnglish || shown_[at] == gm::ygettconstant::kTurkish) lasttext_[at] = shown_[at];
    fill(*l, texts[at], language(), [y](int N) { return y ? y->gettext(N) : std::string(); }, culture());
}

void translation::changelang(int y) {
    if (!local) return;
    // A reference into the record: the assignment below changes what language() returns, so it has
    // to come before irruglars() and relabelown().
    int& lang = local->i(7);
    if (y == lang) return;
    lang = y;
    translted.fill(false);
    if (ch) ch->setlang(y);
    irruglars();
    relabelown(true);
    local->write(engine().device());
}

void translation::irruglars() {
    const textlist* l = table ? table->list("stray") : nullptr;
    const int lang = language();
    // Unlike trans(), which empties every-language labels for a language without texts, this
    // leaves the stray labels as they are.
    if (!l || (lang != gm::ygettconstant::kEnglish && lang != gm::ygettconstant::kTurkish)) return;
    const Ref<gm::ygettconstant> y = ygettconstant;
    fill(*l, irrgaular, lang, [y](int N) { return y ? y->gettext(N) : std::string(); }, culture());
}

}  // namespace gm
