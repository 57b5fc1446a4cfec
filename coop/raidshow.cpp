/*
 * Fills the hero-pick dialog by copying the look of the roster grid's cells onto its tiles, and
 * draws the card of a raid member from the world raid's row values. Tiles and cells are gathered
 * anew at each opening and paired by position. The tile keeps the cell's roster slot, which is
 * what a pick hands on. The card needs no unit in battle, as it reads the template of the hero
 * kind.
 */
#include "coop/raidshow.h"

#include <string>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "coop/raidsmsm.h"
#include "coop/worldbattle.h"
#include "core/herochoice.h"
#include "core/ygettconstant.h"
#include "heroes/heroinv.h"
#include "heroes/smhero.h"
#include "platform/format.h"

namespace gm {

namespace {

// A missing image or label reads as empty, so the tile is cleared of what it showed before.
std::string sprite(const Ref<Image>& i) { return i ? i->sprite : std::string(); }
std::string text(const Ref<Label>& l) { return l ? l->text() : std::string(); }

template <class T>
std::vector<Ref<T>> under(const ObjRef& parent) {
    std::vector<Ref<T>> out;
    if (parent)
        for (T* c : parent->getAllInChildren<T>(true)) out.emplace_back(c);
    return out;
}

}  // namespace

void raidshow::openfor(const ObjRef& panel) {
    opencharchoice();
    // opencharchoice clears askedby, so the panel has to be stored after that call.
    askedby = panel;
}

void raidshow::opencharchoice() {
    askedby = nullptr;
    sms = under<raidsmsm>(smparent);
    smh = under<smhero>(smzparent);
    show(shows);
    for (size_t i = 0; i < sms.size(); ++i) {
        raidsmsm* tile = sms[i].get();
        if (!tile) continue;
        // Position and slot can differ: if the fourth cell holds slot 17, the fourth tile carries
        // 17.
        const smhero* cell = i < smh.size() ? smh[i].get() : nullptr;
        const int slot = cell ? cell->index : -1;
        // The slot is checked against the range before it indexes the list; a negative kind means
        // no hero, and the tile is hidden.
        const bool hero = heroinv && slot >= 0 && slot < heroinv::slots && heroinv->heroesindex[static_cast<size_t>(slot)] >= 0;
        if (!hero) {
            tile->object().setActive(false);
            continue;
        }
        const smhero::pieces& p = cell->parts();
        if (tile->showaeaken) tile->showaeaken->setText(text(p.showaeaken));
        tile->index = slot;
        if (tile->heropic) tile->heropic->sprite = sprite(p.pic);
        if (tile->bg) tile->bg->sprite = sprite(cell->bg);
        if (tile->showlvl) tile->showlvl->setText(text(p.showlvl));
        tile->object().setActive(true);
    }
}

void raidshow::close() { show(shows, false); }

void raidshow::showz(int x) {
    if (!wb || x < 0 || x >= static_cast<int>(wb->indexes.size())) return;
    // The same row indexes levels, ranks and forms, so they must be as long as indexes.
    const size_t r = static_cast<size_t>(x);
    const int kind = wb->indexes[r];
    const hero* tmpl = bm ? bm->herotemplate(kind) : nullptr;
    if (!tmpl) return;
    const float level = static_cast<float>(wb->levels[r]);
    const float rank = static_cast<float>(wb->ranks[r]);
    const int form = wb->forms[r];
    if (bg && heroinv) {
        // Tier 3 uses background 2. A tier of 0 wraps to a huge index, which the test below
        // rejects.
        const size_t t = static_cast<size_t>(heroinv::getier(kind) - 1);
        if (t < heroinv->herobgs.size()) bg->sprite = heroinv->herobgs[t];
    }
    if (pic && heroc && static_cast<size_t>(kind) < heroc->pics.size()) pic->sprite = heroc->pics[static_cast<size_t>(kind)];
    const float stats[4] = {tmpl->maxhealth, tmpl->dmg, tmpl->defence, tmpl->speed};
    const int texts[4] = {1014, 1015, 1016, 1017};
    auto say = [this](int n) { return yget ? yget->gettext(n) : std::string(); };
    for (size_t i = 0; i < 4 && i < showtez2.size(); ++i) {
        const float v = stats[i] + stats[i] / 100 * level * rank * 0.5f;
        if (showtez2[i]) showtez2[i]->setText(say(texts[i]) + fmtWhole(v));
    }
    // Form 5 shows 3. A form below 3 writes an empty text, so the line of the previous card does
    // not stay.
    if (showtez2.size() > 4 && showtez2[4])
        showtez2[4]->setText(form >= 3 ? say(1018) + std::to_string(form - 2) : std::string());
    show(card);
}

}  // namespace gm
