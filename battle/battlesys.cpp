/*
 * Sets a battle up, starts it and handles the auto and speed switches. readynormal() turns lineup
 * positions into units and hiresum() can insert one more; startbattle() then seeds the random
 * stream, dresses the screen from the mode row and resets the turn loop. Its ministart() builds
 * the portraits and the acting order from the unit lists as they stand, so the teams belong in
 * them beforehand. After the start delay startbat() fires the passives' start effects and sets
 * `started`, without which update() does nothing.
 */
#include "battle/battlesys.h"


#include "battle/battlepieces.h"
#include "battle/passive.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "core/settings.h"
#include "core/ygettconstant.h"
#include "gear/items.h"
#include "gear/skillsdisc.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "heroes/mainhero.h"
#include "platform/engine.h"

namespace gm {

namespace {

const std::string* at(const std::vector<std::string>& list, int i) {
    // Null for an index outside the list, and the callers then leave the present music or picture
    // as it is.
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

// --- set-up ---

const battlesys::moderow* battlesys::row() const {
    for (const moderow& r : modes)
        if (r.battletype == battletype) return &r;
    return nullptr;
}

bool battlesys::bossbattle() const {
    const moderow* r = row();
    if (!r) return false;
    if (r->boss) return true;
    const battlemode* m = mode();
    return r->bossstages && m && m->bossstage();
}

// Counts with the same tests readynormal() uses but spawns nothing. Change both together, or the
// count no longer matches the team. With a minkind of 10, heroes of kinds 4 and 12 count as one,
// provided kind 12 has its template.
int battlesys::fieldable() const {
    if (!lineup || !heroinv) return 0;
    const moderow* r = row();
    const int minkind = r ? r->minkind : 0;
    int n = 0;
    for (int p = 0; p < static_cast<int>(lineup->lineupindex.size()) && p < 9; ++p) {
        const int s = lineup->lineupindex[static_cast<size_t>(p)];
        if (s < 0 || s >= heroinv::slots) continue;
        const int k = heroinv->heroesindex[s];
        if (k >= 0 && k >= minkind && herotemplate(k)) ++n;
    }
    return n;
}

void battlesys::readynormal() {
    if (!lineup || !heroinv) return;
    const gm::heroinv& inv = *heroinv;
    const bool boss = bossbattle();
    const moderow* r = row();
    const int minkind = r ? r->minkind : 0;
    for (int p = 0; p < static_cast<int>(lineup->lineupindex.size()) && p < 9; ++p) {
        // Two look-ups: the position gives an inventory slot, and the slot gives the hero kind. A
        // negative number at either step means there is nobody to field.
        const int s = lineup->lineupindex[static_cast<size_t>(p)];
        if (s < 0 || s >= heroinv::slots) continue;
        const int k = inv.heroesindex[s];
        if (k < 0 || k < minkind) continue;
        const hero* found = herotemplate(k);
        if (!found) continue;
        const hero& tmpl = *found;
        Object& obj = scene().instantiate(tmpl.object(), parentzo.get());
        obj.setActive(true);
        hero& u = *obj.get<hero>();
        heroes.emplace_back(u);
        u.bm = *this;
        const int L = inv.heroeslvl[s];
        // Stats are worked out from the template rather than the copy; each of the four pairs a
        // stat number with its own equipment list.
        u.maxhealth = mainhero::herostat(tmpl.maxhealth, L, items::getstats(0, inv.eq1[s]));
        u.dmg = mainhero::herostat(tmpl.dmg, L, items::getstats(1, inv.eq2[s]));
        u.defence = mainhero::herostat(tmpl.defence, L, items::getstats(2, inv.eq3[s]));
        u.speed = mainhero::herostat(tmpl.speed, L, items::getstats(3, inv.eq4[s]));
        // The lineup place is kept here because `heroes` closes up over skipped positions: with
        // only places 0 and 2 filled, the second unit is heroes[1] with ownindex 2.
        u.ownindex = p;
        if (u.sortcontrol) u.sortcontrol->sortingOrder = p + 3;
        u.voidz = inv.voidf[s];
        u.launch(inv.heroesform[s], L, 0);
        const std::vector<ObjRef>& points = boss ? posally2 : posally;
        if (p < static_cast<int>(points.size()) && points[static_cast<size_t>(p)])
            obj.position = points[static_cast<size_t>(p)]->position;
        u.tskill1 = inv.tskill1[s];
        u.tskill2 = inv.tskill2[s];
        u.tskill3 = inv.tskill3[s];
        u.tskill4 = inv.tskill4[s];
        u.tskill5 = inv.tskill5[s];
        u.tskill6 = inv.tskill6[s];
        u.tskill7 = inv.tskill7[s];
        // A rune count of 40 adds 40 * 0.25 / 100 = 0.1. The level must be above the limit: a hero
        // at exactly 100 gets nothing.
        if (L > 100) u.dmgreduc += inv.herorunes1[s] * 0.25f / 100;
        if (L > 300) u.dmgignore += inv.herorunes2[s] * 0.25f / 100;
    }
    const battlemode* m = mode();
    // Posted last, so that whoever receives it finds the lineup's units already in `heroes`.
    if (data) data->notices.post(BattleLineup{*this, m && m->hires(), m && m->trialbonus()});
}

void battlesys::hiresum(int chosen) {
    if (chosen < 0 || !lineup || !heroinv) return;
    const moderow* r = row();
    const int minkind = r ? r->minkind : 0;
    // The first position without a hero, or with one this mode leaves out.
    int p = 0;
    // When no place qualifies, p stays 0 and the mercenary goes in at the front.
    for (int q = 0; q < static_cast<int>(lineup->lineupindex.size()) && q < 9; ++q) {
        const int s = lineup->lineupindex[static_cast<size_t>(q)];
        const bool free = s < 0;
        const bool left = !free && minkind > 0 && s < heroinv::slots && heroinv->heroesindex[s] < minkind;
        if (free || left) {
            p = q;
            break;
        }
    }
    // A lineup slot without a hero spawns no unit either: the place stays within the team.
    if (p > static_cast<int>(heroes.size())) p = static_cast<int>(heroes.size());

    struct grade {
        float from;
        int offset;
        float factor;
    };
    // Ordered from the highest level down, since the first row reached wins. At level 130 that is
    // the row from 120: offset 25 and factor 1.6, so a `chosen` of 2 takes template 27.
    static constexpr grade grades[] = {{250, 35, 2.0f}, {160, 30, 1.8f}, {120, 25, 1.6f},
                                       {80, 20, 1.4f},  {40, 15, 1.2f},  {0, 10, 1.0f}};
    const float level = heroc ? heroc->level : 0;
    const grade* g = &grades[5];
    for (const grade& x : grades)
        if (level >= x.from) {
            g = &x;
            break;
        }
    const hero* tmpl = gettemplate(chosen + g->offset);
    if (!tmpl) return;
    Object& obj = scene().instantiate(tmpl->object(), parentzo.get());
    obj.setActive(true);
    hero& u = *obj.get<hero>();
    // p was held to the team's size above, because inserting beyond the end is undefined. Units
    // from p on move back one entry.
    heroes.insert(heroes.begin() + p, Ref<hero>(u));
    u.dmgreduc = g->factor;
    u.dmgignore = g->factor;
    u.bm = *this;
    u.maxhealth = tmpl->maxhealth * 150;
    u.dmg = tmpl->dmg * 150;
    u.defence = tmpl->defence * 150;
    u.speed = tmpl->speed * 150;
    u.ownindex = p;
    if (u.sortcontrol) u.sortcontrol->sortingOrder = p + 3;
    const std::vector<ObjRef>& points = bossbattle() ? posally2 : posally;
    if (p < static_cast<int>(points.size()) && points[static_cast<size_t>(p)])
        obj.position = points[static_cast<size_t>(p)]->position;
    struct transcend {
        float from;
        int hero::*skill;
        int value;
    };
    // Unlike the grades, these add up: the loop does not stop at a match, so level 150 sets the
    // first three skills to 4, 3 and 4.
    static constexpr transcend reached[] = {{100, &hero::tskill1, 4}, {120, &hero::tskill2, 3}, {140, &hero::tskill3, 4},
                                            {160, &hero::tskill4, 1}, {180, &hero::tskill5, 3}, {200, &hero::tskill6, 1}};
    for (const transcend& t : reached)
        if (level >= t.from) u.*t.skill = t.value;
    u.launch(7, 1000, 0);
}

void battlesys::startbattle() {
    // A quit still pending is settled first, under its own mode number, and takes only its own
    // units with it.
    endquit();
    // The clear() a quit leaves for 0.2 s later compares this count and stays away once a newer
    // battle has begun.
    ++begun_;
    // A call while a battle is running keeps its seed, music and background; the round count,
    // portraits and acting order below start over all the same.
    if (!started) {
        random_.seed(nextseed_ ? *nextseed_ : engine().random().bits());
        // A given seed serves one battle; the next draws its own unless seednext() is called
        // again.
        nextseed_.reset();
        show(rew5, false);
        show(skilldisc, false);
        if (rhero.empty()) findportraits();
        if (showwave) showwave->setText("");
        if (const moderow* r = row()) {
            const bool boss = bossbattle();
            const ObjRef& anchor = boss ? two : one;
            if (showroundsob && anchor) showroundsob->position = anchor->position;
            maxround = r->maxround;
            const bool bossstage = r->bossstages && boss;
            if (aud) {
                aud->volume = r->volume;
                if (const std::string* c = at(clips, bossstage ? r->bossmusic : r->music)) aud->clip = *c;
            }
            if (bg)
                if (const std::string* b = at(bgs, bossstage ? r->bossbackground : r->background)) bg->sprite = *b;
            if (showwave && (r->wavetext >= 0 || !r->wave.empty()))
                showwave->setText((r->wavetext >= 0 ? text(r->wavetext) : "") + r->wave);
            if (r->hideclose)
                for (const ObjRef& o : tobeclose) show(o, false);
            if (r->bindboss && bosshp && !enemies.empty()) bosshp->setoz(enemies[0]);
        }
    }
    show(marker, false);
    round = 1;
    if (showrounds) showrounds->setText(text(1117) + "1");
    show(normamenu, false);
    show(battlemenu);
    if (const moderow* r = row(); r && r->bindboss && bosshp && !enemies.empty()) bosshp->setoz(enemies[0]);
    if (!firstbattle()) {
        if (starts) {
            starts->play();
            if (AudioSource* a = starts->object().get<AudioSource>()) a->play();
        }
        const moderow* r = row();
        const float delay = r ? r->startdelay : 2;
        if (delay >= 0) invoke("startbat", delay, [this] { startbat(); });
    }
    ministart();
    updt();
}

void battlesys::startbat() {
    // Walks a copy of each list, so a passive that adds or removes units cannot invalidate the
    // loop.
    for (const Ref<hero>& u : std::vector<Ref<hero>>(heroes))
        if (u && u->passive) u->passive->onstartbattle();
    for (const Ref<hero>& u : std::vector<Ref<hero>>(enemies))
        if (u && u->passive) u->passive->onstartbattle();
    // An end found here still takes effect: winf() and losef() come a second later, when `started`
    // is already true.
    checkresult();
    started = true;
}

void battlesys::goz() {
    // Entry 5 of the local record holds the auto switch and entry 6 the index of the shown speed
    // indicator. `set` must be linked by now, as it is used unchecked.
    data1& local = *set->local;
    if (local.i(5) == 1) show(auto_);
    for (size_t i = 0; i < spds.size(); ++i) show(spds[i], static_cast<int>(i) == local.i(6));
}

void battlesys::autoon() {
    show(auto_);
    set->local->i(5) = 1;
    set->writer();
}

void battlesys::autooff() {
    show(auto_, false);
    set->local->i(5) = 0;
    set->writer();
}

void battlesys::setspd() {
    // The indicator on screen is the choice. With none of the first three shown, entry 6 keeps its
    // old value and the record is written anyway.
    for (size_t i = 0; i < spds.size() && i < 3; ++i) {
        if (shown(spds[i])) {
            set->local->i(6) = static_cast<int>(i);
            break;
        }
    }
    set->writer();
}

void battlesys::updt() {
    Loop& l = loop();
    // A mode's own speed outranks the player's choice. Without one the third indicator gives 2 and
    // the first two give 1; with none shown, the scale in force stays.
    if (const moderow* r = row(); r && r->timescale > 0) {
        l.setTimeScale(r->timescale);
        return;
    }
    for (size_t i = 0; i < spds.size() && i < 3; ++i) {
        if (shown(spds[i])) {
            l.setTimeScale(i == 2 ? 2 : 1);
            return;
        }
    }
}

// --- helpers ---

void battlesys::findportraits() {
    rhero.clear();
    if (!parent) return;
    for (heromini* m : parent->getAllInChildren<heromini>()) {
        // The index ties portrait i to heroes[i], and a press hands it back to showskills() and
        // opendown().
        m->index = static_cast<int>(rhero.size());
        rhero.emplace_back(m);
    }
}

int battlesys::templateid(const std::string& name) const {
    // Each reference read once: the scene asks for hundreds of kinds as it is built.
    for (size_t k = 0; k < herotemplates.size(); ++k)
        if (const hero* h = herotemplates[k].get(); h && h->heroname == name) return static_cast<int>(k);
    return -1;
}

int battlesys::kindof(const hero& u) const {
    // Goes by display name, so units whose templates share a name all get the lowest id among
    // them.
    return templateid(u.heroname);
}

std::string battlesys::text(int n) const {
    return yget ? yget->gettext(n) : std::string();
}

}  // namespace gm
