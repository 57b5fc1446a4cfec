// The hero catalogue panel: browsing a grade, the ticket summon with its reveal and the
// magic-book switch.
#include <cmath>
#include <sstream>

#include "battle/battlesys.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "gear/inventory.h"
#include "gear/skillsdisc.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "heroes/power.h"
#include "platform/engine.h"

namespace gm {

namespace {

// The grade that starts at kind 40 spans fifteen kinds, 40 to 54; next and back treat any other
// start as a grade of five.
constexpr int kFirstX = 40, kLastX = 54;
constexpr float kShownScale = 0.7f, kRevealScale = 0.4f;
constexpr int kShownOrder = 12;
constexpr double kEffectLife = 1.2, kRevealDelay = 0.27, kRevealEnd = 1;

// Whole values lose their decimals: 250 gives "250" and 12.5 gives "12.5". The bound of 1e9 keeps
// the cast within int; larger, infinite or NaN values go through the stream with up to 7 digits.
std::string plain(float v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e9f) return std::to_string(static_cast<int>(v));
    std::ostringstream out;
    out.precision(7);
    out << v;
    return out.str();
}

// The ticket grades the catalogue summons: kinds first..first+4.
struct grade {
    int first;
    const char* label;
    int bg;                    // grade background sprite
    // A pointer to member lets confirm spend the right counter without a branch per grade; key
    // must name that same counter, or the new count is saved under another.
    int inventory::* ticket;   // the ticket counter, saved under `key`
    const char* key;
};
constexpr grade kGrades[] = {
    {15, "A", 3, &inventory::ticketa, "ticketa"},     {20, "S", 4, &inventory::tickets, "tickets"},
    {25, "SS", 5, &inventory::ticketss, "ticketss"},  {30, "SSS", 6, &inventory::ticketsss, "ticketsss"},
    {35, "U", 7, &inventory::ticketu, "ticketu"},
};

// Kind 27 lies in 25 to 29 and gives the SS entry. Kinds below 15 or above 39 give null, on which
// confirm does nothing.
const grade* gradeof(int kind) {
    for (const grade& g : kGrades)
        if (kind >= g.first && kind <= g.first + 4) return &g;
    return nullptr;
}

}  // namespace

// Returns an empty reference for a kind outside the templates or one without a model. The copy
// belongs to the caller, which must destroy it: choose does so through tempob, the reveal through
// tempobz.
ObjRef skillsdisc::model(int kind, Object* parent, float scale) const {
    if (!bm || kind < 0 || kind >= static_cast<int>(bm->herotemplates.size())) return {};
    const Ref<hero>& t = bm->herotemplates[static_cast<size_t>(kind)];
    if (!t || t->anis().empty() || !t->anis()[0]) return {};
    Object& copy = scene().instantiate(*t->anis()[0], parent);
    copy.position = {};
    // Multiplies the template's own scale, so heroes of different sizes keep their proportions.
    copy.scale = {copy.scale.x * scale, copy.scale.y * scale, copy.scale.z * scale};
    copy.setActive(true);
    return ObjRef(copy);
}

void skillsdisc::choose() {
    const int k = savedindex;
    const hero* t = bm ? bm->gettemplate(k) : nullptr;
    auto label = [this](size_t i, std::string text) {
        if (i < showstats.size() && showstats[i]) showstats[i]->setText(std::move(text));
    };
    if (t) {
        label(0, t->heroname);
        label(1, plain(t->maxhealth));
        label(2, plain(t->dmg));
        label(3, plain(t->defence));
        label(4, plain(t->speed));
    }
    label(5, skill1(k));
    label(6, skill2(k));
    label(7, skill3(k));
    if (main) {
        const std::vector<std::string>* icons[] = {&main->skills1, &main->skills2, &main->skills3};
        for (size_t i = 0; i < 3 && i < skillsicons.size(); ++i)
            if (skillsicons[i] && k >= 0 && k < static_cast<int>(icons[i]->size()))
                skillsicons[i]->sprite = (*icons[i])[static_cast<size_t>(k)];
    }
    // The former model goes first, or each step through the grade would leave another one on the
    // stand.
    if (tempob) scene().destroy(tempob.get());
    tempob = model(k, stand.get(), kShownScale);
    if (tempob) tempob->sortingOrder = kShownOrder;
}

void skillsdisc::next() {
    // Wraps at the end of the grade: from 20, kind 24 goes back to 20; from 40, kind 54 goes back
    // to 40.
    const int m = multiplier, last = m == kFirstX ? kLastX : m + 4;
    savedindex = savedindex < last ? savedindex + 1 : m;
    choose();
}

void skillsdisc::back() {
    const int m = multiplier;
    // The mirror of next: stepping back from 20 lands on 24, and from 40 on 54.
    savedindex = savedindex > m ? savedindex - 1 : (m == kFirstX ? m + 14 : m + 4);
    choose();
}

void skillsdisc::confirm() {
    const grade* g = gradeof(savedindex);
    if (!g || !inv || !heroinv) return;
    // A reference to the inventory's own counter, so the decrement below changes it directly and
    // the saved value is the new count.
    int& tickets = (*inv).*(g->ticket);
    // A reveal still pending has spent its ticket; a second confirm before it would spend
    // another for no hero.
    if (tickets <= 0 || heroinv->getcount() >= gm::heroinv::slots || counter > 0) return;
    show(ban);
    show(close, false);
    // Marks a reveal as pending until delz1sp clears it.
    counter = 1;
    tickets -= 1;
    if (data) data->sendnormaldata(g->key, tickets);
    sumze1sp();
}

void skillsdisc::sumze1sp() {
    if (tempobz) scene().destroy(tempobz.get());
    tempobz = nullptr;
    if (particleffect) {
        Object& e = scene().instantiate(*particleffect, effectparent.get());
        e.position = {};
        scene().destroy(&e, kEffectLife);
        effectz = ObjRef(e);
        e.setActive(true);
    }
    invoke("delz1sp", kRevealDelay, [this] { delz1sp(); });
}

void skillsdisc::delz1sp() {
    // Clearing the mark at once lets each confirm add one hero, even if this is called again.
    if (counter <= 0) return;
    counter = 0;
    // The kind is read now and not at confirm; the overlay keeps taps from browsing on during the
    // delay.
    const int s = savedindex;
    show(firs);
    if (effectz) {
        if (auto* p = effectz->getInChildren<Particles>()) p->simulationSpeed = 0.5f;
        if (auto* a = effectz->getInChildren<AudioSource>()) a->pitch = 0.5f;
    }
    // Halved for slow motion; norm doubles it again after kRevealEnd.
    if (anis) anis->speed /= 2;
    invoke("finish", kRevealEnd, [this] { finish(); });
    invoke("norm", kRevealEnd, [this] { norm(); });
    if (const grade* g = gradeof(s)) {
        if (showtier) showtier->setText(g->label);
        if (tier && g->bg < static_cast<int>(bgs.size())) tier->sprite = bgs[static_cast<size_t>(g->bg)];
    }
    if (heroinv) heroinv->addhero(s);
    if (const hero* t = bm ? bm->gettemplate(s) : nullptr; t && showname) showname->setText(t->heroname);
    tempobz = model(s, heroparent.get(), kRevealScale);
    if (anis) {
        // Rewinds the animator so that the clip starts afresh on each reveal.
        anis->rebind();
        anis->play("sum");
    }
    if (data) data->notices.post(HeroesGained{});
}

void skillsdisc::finish() { show(close); }

void skillsdisc::norm() {
    if (anis) anis->speed *= 2;
}

void skillsdisc::closes() {
    if (anis) {
        anis->rebind();
        anis->speed = 1;
    }
    if (tempobz) scene().destroy(tempobz.get());
    tempobz = nullptr;
}

void skillsdisc::switchonfirm() {
    if (!inv || inv->switchbook <= 0 || !heroinv) return;
    const int slot = chooseonone;
    // Only a slot that holds a hero can change its kind.
    if (slot < 0 || slot >= gm::heroinv::slots || heroinv->heroesindex[static_cast<size_t>(slot)] < 0) return;
    const int s = savedindex;
    inv->switchbook -= 1;
    if (data) data->sendnormaldata("switchbook", inv->switchbook);
    if (switchaud) switchaud->play();
    heroinv->heroesindex[static_cast<size_t>(slot)] = s;
    // The kind is stored before the picture and the power are refreshed, as both follow from it.
    heroinv->updtpic(slot);
    // Switching slot 7 to kind 27 saves 27 as "heroesindex" of entry "7".
    if (data) data->sendherodata(std::to_string(slot), "heroesindex", s);
    if (power) power->calcpower();
    if (data) data->notices.post(HeroesGained{});
}

}  // namespace gm
