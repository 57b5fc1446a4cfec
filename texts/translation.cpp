#include "texts/translation.h"

#include "core/checko.h"
#include "core/ygettconstant.h"
#include "platform/engine.h"

namespace gm {

int translation::language() const { return local ? local->i(7) : gm::ygettconstant::kEnglish; }

std::string translation::culture() const { return engine().device().culture(); }

void translation::load(DataFiles& files) { table = paneltexts::load(files); }

void translation::bind(int list, int index, Label& l) {
    if (list < 1 || list > kPanels || index < 0) return;
    std::vector<Ref<Label>>& v = texts[static_cast<size_t>(list - 1)];
    if (v.size() <= static_cast<size_t>(index)) v.resize(static_cast<size_t>(index) + 1);
    v[static_cast<size_t>(index)] = l;
}

void translation::author(int list) {
    const textlist* l = table ? table->list(list) : nullptr;
    if (!l || list < 1 || list > kPanels) return;
    const Ref<gm::ygettconstant> y = ygettconstant;
    fill(*l, texts[static_cast<size_t>(list - 1)], gm::ygettconstant::kEnglish,
         [y](int N) { return y ? y->gettext(N, gm::ygettconstant::kEnglish) : std::string(); }, culture());
}

void translation::start() {
    invoke("del", kDelay, [this] { del(); });
}

// By then start-up has read the local record. An English start keeps the scene's texts.
void translation::del() {
    if (language() != gm::ygettconstant::kEnglish) irruglars();
    else translted.fill(true);
    go = true;
}

void translation::update(float) {
    if (!go) return;
    void (translation::*const fills[kPanels])() = {
        &translation::trans1,  &translation::trans2,  &translation::trans3,  &translation::trans4,
        &translation::trans5,  &translation::trans6,  &translation::trans7,  &translation::trans8,
        &translation::trans9,  &translation::trans10, &translation::trans11, &translation::trans12,
        &translation::trans13, &translation::trans14, &translation::trans15, &translation::trans16,
        &translation::trans17, &translation::trans18, &translation::trans19, &translation::trans20,
        nullptr,               &translation::trans22, nullptr,               &translation::trans24,
        &translation::trans25, &translation::trans26, &translation::trans27, &translation::trans28,
        &translation::trans29, &translation::trans30, &translation::trans31};
    for (int i = 0; i < kPanels; ++i) {
        const size_t at = static_cast<size_t>(i);
        if (translted[at] || at >= parent.size() || !parent[at] || !parent[at]->activeInHierarchy()) continue;
        if (fills[i]) (this->*fills[i])();
        translted[at] = true;
    }
}

void translation::trans(int n) {
    const textlist* l = table ? table->list(n) : nullptr;
    const size_t at = static_cast<size_t>(n - 1);
    if (!l || at >= texts.size()) return;
    const Ref<gm::ygettconstant> y = ygettconstant;
    fill(*l, texts[at], language(), [y](int N) { return y ? y->gettext(N) : std::string(); }, culture());
}

void translation::changelang(int y) {
    if (!local) return;
    int& lang = local->i(7);
    if (y == lang) return;
    lang = y;
    translted.fill(false);
    if (ch) ch->setlang(y);
    irruglars();
    local->write(engine().device());
}

void translation::irruglars() {
    const textlist* l = table ? table->list("stray") : nullptr;
    const int lang = language();
    if (!l || (lang != gm::ygettconstant::kEnglish && lang != gm::ygettconstant::kTurkish)) return;
    const Ref<gm::ygettconstant> y = ygettconstant;
    fill(*l, irrgaular, lang, [y](int N) { return y ? y->gettext(N) : std::string(); }, culture());
}

}  // namespace gm
