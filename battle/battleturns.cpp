/*
 * Runs the timed turn loop. Each frame update() turns full bars into queued ultimates, refreshes
 * the portraits and counts a timer down; when it runs out, one step is taken: the result check,
 * then either one queued ultimate or the turn of the next unit in `listas`. Such a step adds 0.5 s
 * to the timer, and `waiting` stops the countdown until pze2() releases it. Once speedindex passes
 * the end of `listas`, roundend() sorts the units anew. Portrait presses feed the same queue
 * through showskills().
 */
#include "battle/battlesys.h"

#include <bit>
#include <charconv>

#include "battle/battlepieces.h"
#include "battle/passive.h"
#include "core/herochoice.h"
#include "gear/skillsdisc.h"
#include "heroes/heroinv.h"

namespace gm {

namespace {

// Up to seven significant digits, no trailing zeros: 30, 62.5, 33.33333.
std::string general(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    return std::string(buf, r.ptr);
}

const std::string* at(const std::vector<std::string>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

// show() with one look-up of the handle, for the per-frame passes.
void put(const ObjRef& o, bool on = true) {
    if (Object* p = o.get()) p->setActive(on);
}

}  // namespace

// --- turn loop ---

// Run every frame: each handle is looked up once.
void battlesys::convert(const std::vector<Ref<hero>>& side, bool skipslimes) {
    for (const Ref<hero>& ref : side) {
        hero* u = ref.get();
        if (!u || !u->living()) continue;
        if (skipslimes && u->heroname.ends_with("Slime")) continue;
        // A bar of 250 queues two ultimates in one pass and keeps 50, shown as a fill of 0.5.
        while (u->skillbar >= 100) {
            u->skillbar -= 100;
            if (Image* bar = u->showskillbar.get()) bar->setFill(u->skillbar / 100);
            ++u->skilltimes;
        }
    }
}

void battlesys::portraits() {
    for (size_t i = 0; i < heroes.size() && i < rhero.size(); ++i) {
        heromini* mp = rhero[i].get();
        if (!mp) continue;
        heromini& m = *mp;
        const hero* u = heroes[i].get();
        if (u && u->living()) {
            // Texts are written only when their value changes; by bits, so -0 and NaN too.
            const uint32_t bar = std::bit_cast<uint32_t>(u->skillbar);
            if (Label* morale = m.showmorale.get(); morale && (!m.moraleshown || m.morale != bar)) {
                morale->setText(general(u->skillbar));
                m.morale = bar;
                m.moraleshown = true;
            }
            put(m.breakhnadler, u->skilltimes >= 1);
            // At 0 the badge is hidden, so its old number may stay; lvlshown still tells what the
            // label holds.
            if (u->skilltimes >= 1 && m.lvlshown != u->skilltimes)
                if (Label* lvl = m.showlvl.get()) {
                    lvl->setText(std::to_string(u->skilltimes));
                    m.lvlshown = u->skilltimes;
                }
            put(m.choosenone, u->skillbar >= 100);
        } else {
            put(m.breakhnadler, false);
            put(m.choosenone, false);
            put(m.showmorparent, false);
            put(m.breakoob);
        }
    }
}

bool battlesys::roundend(bool literal) {
    // Sorted only at the end of a round, so a speed changed in mid-round counts from the next one.
    orderspeed();
    ++round;
    // A round that ends on a passed-over unit writes the English word, as players know it.
    if (showrounds) showrounds->setText((literal ? std::string("Round ") : text(1117)) + std::to_string(round));
    speedindex = 0;
    // The counter has already gone up: with a maxround of 30 the battle is lost as it turns from
    // 29 to 30, after 29 full rounds.
    if (round >= maxround) {
        invoke("losef", 1, [this] { losef(); });
        waiting = true;
        return true;
    }
    return false;
}

void battlesys::update(float dt) {
    if (!started) return;
    const moderow* r = row();
    // Enemies convert their bars in any case, Slimes excepted. Allies do so only on auto;
    // otherwise a full bar waits for a press on the portrait.
    if (shown(auto_) || (r && r->autobattle)) convert(heroes, false);
    convert(enemies, true);
    portraits();
    notespeeds();
    // A timer left below 0 by a long frame counts as run out: the next step comes at once.
    if (waiting) return;
    turntimer -= dt;
    if (turntimer > 0) return;
    if (checkresult() != 0) {
        // Holds the loop while an end is due or a wave is being prepared. pze2() sets both fields
        // back.
        waiting = true;
        turntimer = 100;
        return;
    }
    show(marker);
    // Unless the cap is reached, the new round's first turn follows within this same step.
    if (speedindex >= static_cast<int>(listas.size()) && roundend(false)) return;
    auto mark = [this](const hero& u) {
        if (!marker) return;
        marker->position = u.object().position;
        if (u.sortcontrol) marker->sortingOrder = u.sortcontrol->sortingOrder;
    };
    // Queued ultimates of either side go ahead of ordinary turns, fastest unit first and one per
    // step. speedindex is not touched, so nobody loses a turn to them.
    for (const Ref<hero>& u : listas) {
        if (gm::living(u) && u->skilltimes > 0) {
            mark(*u);
            u->useskill();
            turntimer += 0.5f;
            return;
        }
    }
    while (speedindex < static_cast<int>(listas.size())) {
        const Ref<hero> u = listas[static_cast<size_t>(speedindex)];
        if (gm::living(u) && !u->heroname.ends_with("Slime")) {
            attacker = u;
            if (u->extravalue != 0) {
                // Launched before the marker is placed, so the marker takes the unit's position
                // after the launch; in the other branch it takes the one before.
                u->launch();
                mark(*u);
                turntimer += 0.5f;
            } else {
                mark(*u);
                turntimer += 0.5f;
                u->launch();
            }
            ++speedindex;
            return;
        }
        // Fallen units and Slimes are passed over without using time. The walk can run on into
        // further rounds, but the count rises with each, so roundend() stops it at the cap.
        ++speedindex;
        if (speedindex >= static_cast<int>(listas.size()) && roundend(true)) return;
    }
}

void battlesys::notespeeds() {
    auto note = [](const std::vector<Ref<hero>>& list, std::vector<float>& last) {
        if (last.size() < list.size()) last.resize(list.size(), 0);
        for (size_t i = 0; i < list.size(); ++i)
            if (const hero* u = list[i].get()) last[i] = u->speed;
    };
    note(heroes, heroesspeed_);
    note(enemies, enemiesspeed_);
}

void battlesys::orderspeed() {
    // Also makes both speed lists at least as long as the unit lists, which the indexing below
    // relies on.
    notespeeds();
    struct slot {
        Ref<hero> u;
        float speed;
    };
    std::vector<slot> order;
    order.reserve(heroes.size() + enemies.size());
    for (size_t i = 0; i < heroes.size(); ++i) order.push_back({heroes[i], heroesspeed_[i]});
    for (size_t i = 0; i < enemies.size(); ++i) order.push_back({enemies[i], enemiesspeed_[i]});
    const size_t n = order.size();
    // Not a case for std::sort: an empty entry of speed 10 and a unit of speed 5 swap whichever
    // comes first, which is no valid ordering. Units of equal speed never swap, so allies act
    // before enemies.
    for (size_t pass = 0; pass < n; ++pass) {
        for (size_t i = 0; i + 1 < n; ++i) {
            // An empty entry gives way to a unit below it, and is otherwise sorted by the
            // last speed of its unit.
            const bool emptyfirst = !order[i].u && order[i + 1].u;
            if (emptyfirst || order[i].speed < order[i + 1].speed) std::swap(order[i], order[i + 1]);
        }
    }
    listas.clear();
    for (slot& s : order) listas.push_back(std::move(s.u));
}

void battlesys::ministart() {
    for (const Ref<heromini>& m : rhero) {
        if (!m) continue;
        if (m->showmorale) m->showmorale->setText("0");
        // The label was just written directly, so the remembered bits no longer describe it; this
        // makes portraits() write it again.
        m->moraleshown = false;
        show(m->breakhnadler, false);
        show(m->breakoob, false);
        show(m->choosenone, false);
        // All portraits are switched off first; the loop below brings back those that have a unit
        // of a known kind.
        m->object().setActive(false);
    }
    for (size_t i = 0; i < heroes.size() && i < rhero.size(); ++i) {
        if (!heroes[i] || !rhero[i]) continue;
        const int k = kindof(*heroes[i]);
        if (k < 0) continue;
        heromini& m = *rhero[i];
        show(m.showmorparent);
        m.object().setActive(true);
        if (Image* frame = m.object().get<Image>())
            if (const std::string* f = at(bgss, heroinv::getier(k) - 1)) frame->sprite = *f;
        const int form = heroes[i]->passive ? heroes[i]->passive->form : 0;
        if (m.pic && heroc && form >= 0) {
            const std::vector<std::string>& set = form == 0 ? heroc->pics2 : form == 1 ? heroc->pics : heroc->pics3;
            if (const std::string* p = at(set, k)) m.pic->sprite = *p;
        }
    }
    invoke("pze2", 0.1, [this] { pze2(); });
    speedindex = 0;
    orderspeed();
}

void battlesys::pze2() {
    // Replaces whatever was left on the timer, such as the 100 set by a hold.
    turntimer = 0.6f;
    waiting = false;
}

void battlesys::showskills(int x) {
    if (shown(skilldisc) || x < 0 || x >= static_cast<int>(heroes.size())) return;
    const Ref<hero>& u = heroes[static_cast<size_t>(x)];
    if (!gm::living(u) || u->skillbar < 100) return;
    if (skillcastaud) skillcastaud->play();
    // One press spends one full bar: 230 leaves 130, and the next ultimate needs another press,
    // whereas convert() would take both at once.
    u->skillbar -= 100;
    if (u->showskillbar) u->showskillbar->setFill(0);
    ++u->skilltimes;
}

void battlesys::opendown(int q) {
    if (q < 0 || q >= static_cast<int>(heroes.size()) || !heroes[static_cast<size_t>(q)]) return;
    const int k = kindof(*heroes[static_cast<size_t>(q)]);
    if (k < 0) return;
    if (showskilldisc && skilldis) showskilldisc->setText(skilldis->skill2(k));
    // The text is set now but appears only after a hold of 1 s; a release before that cancels it.
    invoke("delp", 1, [this] { delp(); });
}

void battlesys::delp() {
    if (tick) tick->play();
    show(skilldisc);
}

void battlesys::cancelshowskill() {
    // The release may come before or after delp() has run, so the pending call is dropped and the
    // text hidden.
    cancelInvoke("delp");
    show(skilldisc, false);
}

}  // namespace gm
