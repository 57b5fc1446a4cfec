// The hero screen: selection, the stat panel, the buttons of the next step and opening.
#include <cstdlib>

#include "battle/battlesys.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "gear/items.h"
#include "gear/runes.h"
#include "gear/skillsdisc.h"
#include "gear/voidz.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "heroes/smhero.h"
#include "heroes/transskills.h"
#include "platform/format.h"

namespace gm {

namespace {

const hero* templateof(const Ref<battlesys>& bm, int kind) {
    return bm ? bm->gettemplate(kind) : nullptr;
}

// Returns null both for an index out of range and for an unset entry, so the setters below simply
// skip widgets the scene does not provide.
template <class T>
T* at(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}

// Returns a pointer so that a missing entry differs from an empty name: on null, callers keep the
// picture they have.
const std::string* at(const std::vector<std::string>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

// Without heroc the account level counts as 0, which gives a cap of 200.
int mainhero::getmax() const { return getmax(heroc ? heroc->level : 0.0f); }

std::string mainhero::text(int n) const { return yget ? yget->gettext(n) : std::string(); }

// Also false without heroc, in which case levelup does not save either.
bool mainhero::tutorialover() const { return heroc && heroc->tutorailstate >= 3; }

bool mainhero::hasslot() const { return heroinv && heroindex >= 0 && heroindex < gm::heroinv::slots; }

// Does no checking of its own; callers must have tested hasslot first.
int mainhero::kind() const { return heroinv->heroesindex[static_cast<size_t>(heroindex)]; }

void mainhero::setlabel(int i, const std::string& t) {
    if (Label* l = at(showstats, i)) l->setText(t);
}

void mainhero::setres(int i, int value) {
    if (Label* l = at(showres, i)) l->setText(std::to_string(value));
}

void mainhero::showbutton(int i, bool on) {
    if (Button* b = at(buttonso, i)) b->object().setActive(on);
}

// The price must stay the same formula that levelup charges. Kind 30 at level 51 has tier 5 and
// rank 2, so the label shows 5 * 2 * 40 = 400.
void mainhero::showlevelup(int lvl, int ct) {
    setlabel(7, text(1198) + std::to_string(ct * calcrank(lvl) * 40));
    showbutton(0, true);
}

// Must match the price in upstarhero: kind 30 at level 50 is still rank 1, so 5 * 1 * 2 = 10.
void mainhero::showupstar(int lvl, int ct) {
    setlabel(8, text(1199) + std::to_string(ct * calcrank(lvl) * 2));
    showbutton(1, true);
}

// Forms 0 and 1 offer the transcend, with stars and awaken hidden. From form 2 on the transcend
// button goes, and kinds from 25 up get the awaken button until form 8.
void mainhero::showformbuttons(int form, int ct, int k) {
    if (form < 2) {
        for (auto& s : stars) show(s, false);
        showbutton(3, false);
        setlabel(9, text(1200) + std::to_string(ct * (form + 1)));
        showbutton(2, true);
        return;
    }
    showbutton(2, false);
    const bool awaken = form <= 8 && k >= 25;
    if (Button* b = at(buttonso, 3)) {
        // Kind 30 has cost tier 5, so form 2 shows (5 - 2) * 100 = 300 and form 3 shows 3 * 200 =
        // 600.
        if (awaken)
            if (Label* l = b->object().getInChildren<Label>())
                l->setText("Awaken x" + std::to_string((ct - 2) * (form * 100 - 100)));
        b->object().setActive(awaken);
    }
    // Form 2 lights no star, form 5 lights the first three.
    for (size_t i = 0; i < stars.size(); ++i) show(stars[i], form >= static_cast<int>(i) + 3);
}

void mainhero::showskills(int k) {
    const std::vector<std::string>* sets[] = {&skills1, &skills2, &skills3};
    // Icons 0 and 3 both take skill 1, 1 and 4 skill 2, 2 and 5 skill 3. A kind with no entry in a
    // list leaves the icon unchanged.
    for (int i = 0; i < 6; ++i)
        if (Image* icon = at(skillicon, i))
            if (const std::string* sprite = at(*sets[i % 3], k)) icon->sprite = *sprite;
    if (!skilld) return;
    setlabel(10, skilld->skill1(k));
    setlabel(11, skilld->skill2(k));
    setlabel(12, skilld->skill3(k));
}

void mainhero::showmodel() {
    // The old model goes before any check, so each early return below leaves the stand empty and
    // not with another hero's model.
    if (tempob) scene().destroy(tempob.get());
    tempob.reset();
    if (!hasslot() || !stand) return;
    const hero* t = templateof(bm, kind());
    if (!t) return;
    const int form = heroinv->heroesform[static_cast<size_t>(heroindex)];
    // There are three looks: awakened forms, 3 and up, keep the model of form 2.
    const size_t look = form <= 0 ? 0 : form == 1 ? 1 : 2;
    if (look >= t->anis().size() || !t->anis()[look]) return;
    Object& m = scene().instantiate(*t->anis()[look], stand.get());
    // Shrinks the copy relative to the template's own scale, so differences in size between heroes
    // remain.
    m.scale = {m.scale.x * 0.85f, m.scale.y * 0.85f, m.scale.z * 0.85f};
    m.position = {};
    m.setActive(true);
    tempob = ObjRef(m);
}

void mainhero::showerror(int n) { showmessage(error, text(n)); }

void mainhero::choosehero(int index) {
    // A hold works on one slot from its press to its end.
    if (lvlup.held()) return;
    if (!heroinv || index < 0 || index >= gm::heroinv::slots) return;
    const auto& cells = heroinv->heroes;
    // The old cell's marker is hidden before the new one is shown; in the other order, choosing
    // the same hero again would leave it unmarked.
    if (heroindex >= 0 && heroindex < static_cast<int>(cells.size()) && cells[static_cast<size_t>(heroindex)])
        show(cells[static_cast<size_t>(heroindex)]->parts().choosenone, false);
    if (index < static_cast<int>(cells.size()) && cells[static_cast<size_t>(index)])
        show(cells[static_cast<size_t>(index)]->parts().choosenone);
    // Must be set before polz and showmodel, which read heroindex and take no slot argument.
    heroindex = index;
    if (voidz) voidz->getvoidz(index);

    const size_t s = static_cast<size_t>(index);
    const int k = heroinv->heroesindex[s], lvl = heroinv->heroeslvl[s], form = heroinv->heroesform[s];
    const int ct = getcosttier(k), max = getmax();
    const hero* t = templateof(bm, k);
    setlabel(0, t ? t->heroname : std::string());
    setlabel(1, text(1006) + std::to_string(lvl));
    setlabel(2, text(1005) + std::to_string(calcrank(lvl)));
    polz();

    // At most one of the two buttons is shown. With a cap of 200, level 149 offers a level-up, 150
    // an upstar and 200 neither.
    if (lvl < max && lvl % 50 != 0)
        showlevelup(lvl, ct);
    else
        showbutton(0, false);
    if (lvl < max && lvl % 50 == 0)
        showupstar(lvl, ct);
    else
        showbutton(1, false);
    showformbuttons(form, ct, k);
    if (!lockedskills.empty()) show(lockedskills[0], form < 1);
    if (lockedskills.size() > 1) show(lockedskills[1], form < 2);

    showskills(k);
    setlabel(13, heroinv::gradeletter(k));
    // Grade tiers count from 1 and the picture list from 0.
    if (tier)
        if (const std::string* pic = at(tierpics, heroinv::getier(k) - 1)) tier->sprite = *pic;
    showmodel();

    if (items) items->showui(index);
    if (runes) runes->showui(index);
    if (trans) trans->open();
}

void mainhero::choosefirst() {
    if (!heroinv) return;
    // Kind 0 counts as no hero here, unlike the roster count.
    for (int s = 0; s < gm::heroinv::slots; ++s) {
        if (heroinv->heroesindex[static_cast<size_t>(s)] >= 1) {
            show(dfs);
            choosehero(s);
            return;
        }
    }
    // Without a hero the previous heroindex stays as it was; only dfs is hidden.
    show(dfs, false);
}

void mainhero::showgear(bool on) {
    const bool any = heroinv && heroinv->getcount() > 0;
    for (const ObjRef& p : gear) show(p, on && any);
}

void mainhero::open() {
    show(back1);
    show(back2, false);
    if (inv) {
        setres(0, inv->gold);
        setres(1, inv->upstar);
        setres(2, inv->upform);
        setres(3, inv->magma);
        setres(4, inv->awakenbooks);
    }
    // The same test as in choosefirst, so the notice appears exactly when that search would find
    // nobody. No hero is selected here.
    bool any = false;
    if (heroinv)
        for (int k : heroinv->heroesindex) any = any || k >= 1;
    show(nohero, !any);
}

// Recomputes the four stat labels from the roster and then the power. Health, attack, defence and
// speed share index k in the base stats, equipment, artifact texts and labels 3 to 6, so these
// arrays must keep one order.
void mainhero::polz() {
    if (!hasslot()) return;
    const size_t s = static_cast<size_t>(heroindex);
    const hero* t = templateof(bm, kind());
    if (!t) return;
    const float base[] = {t->maxhealth, t->dmg, t->defence, t->speed};
    const int eq[] = {heroinv->eq1[s], heroinv->eq2[s], heroinv->eq3[s], heroinv->eq4[s]};
    const int art = heroinv->voidf[s];
    const std::string voids[] = {voidz::getstatshp(art), voidz::getstatsdps(art), voidz::getstatsdef(art),
                                 voidz::getstatsspd(art)};
    const std::string awaken = calcawakenperc(heroindex);
    for (int k = 0; k < 4; ++k) {
        // A base of 200 at level 60, which is rank 2, gains 2 * 60 * 2 * 0.5 = 120; with an item
        // bonus of 15 the label shows 335. The awaken and artifact parts are only appended as text
        // and enter neither this number nor the power.
        const float v = herostat(base[k], heroinv->heroeslvl[s], items::getstats(k, eq[k]), hundredth::multiply);
        const std::string whole = fmtWhole(v);
        // The power is taken from the numbers as shown ("##" shows 0 as nothing).
        shownstats_[k] = whole.empty() ? 0 : static_cast<int>(std::strtol(whole.c_str(), nullptr, 10));
        setlabel(3 + k, whole + "<color=#F84E05>" + awaken + "</color>" + "<color=#FF0000>" +
                            voids[k] + "</color>");
    }
    setpowerlabel();
}

// Weighted sum of the four shown numbers: 1000, 200, 100 and 50 give 100 + 40 + 30 + 9 = 179.
void mainhero::setpowerlabel() {
    float p = static_cast<float>(shownstats_[0]) * 0.1f;
    p = p + static_cast<float>(shownstats_[1]) * 0.2f;
    p = p + static_cast<float>(shownstats_[2]) * 0.3f;
    p = p + static_cast<float>(shownstats_[3]) * 0.18f;
    setlabel(14, text(1069) + fmtWhole(p));
}

// Repeats the power from the numbers of the last polz; after a change in the roster, polz has to
// run first.
void mainhero::showpowerz() { setpowerlabel(); }

std::string mainhero::calcawakenperc(int slot) const {
    if (!heroinv || slot < 0 || slot >= gm::heroinv::slots) return {};
    const int form = heroinv->heroesform[static_cast<size_t>(slot)];
    if (form < 3) return {};
    // Form 3 gives " +25%" and form 5 " +75%". The leading space separates it from the stat it
    // follows.
    return " +" + std::to_string(form * 25 - 50) + "%";
}

void mainhero::changes() {
    // There is no model between a transcend and polzo, so there may be nothing to rebind.
    if (!tempob) return;
    if (Animator* a = tempob->getInChildren<Animator>()) a->rebind();
}

}  // namespace gm
