/*
 * Runs a floor-by-floor climb: three roster slots are picked, battle checks them and spawns the
 * first floor, and refill brings the next one until the last. indexer ties it together: summon
 * raises it on entry, a full clear raises it once more, and the paying won treats indexer - 1 as
 * the floors cleared. Floors above asctower are then paid, the new best is saved and written to
 * the ranking node, and rankingz reads that same node behind a time guard. updt redraws the tower
 * and resets indexer.
 */
#include "modes/ladders/ascentower.h"

#include <algorithm>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "coop/raidshow.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/pathseg.h"
#include "core/records.h"
#include "core/time.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "modes/idle/resourcerun.h"
#include "modes/ladders/ladderparts.h"
#include "platform/engine.h"
#include "shops/Purchaser.h"
#include "social/ranking.h"

namespace gm {

namespace {

constexpr Color kWhite{1, 1, 1, 1}, kRed{1, 0, 0, 1};

int daysin(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years count as leap only when divisible by 400: 2000 has 29 days in February, 1900
    // has 28. A month outside 1 to 12 gives 30.
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return month >= 1 && month <= 12 ? kDays[month - 1] : 30;
}

}  // namespace

std::string ascentower::timeleft(const UtcTime& now, const ygettconstant* yget, bool& lastday) {
    const int days = daysin(now.year, now.month);
    lastday = now.day >= days;
    if (lastday)
        return std::to_string(23 - now.hour) + ladder::text(yget, 1020) + std::to_string(59 - now.minute) +
               ladder::text(yget, 1021);
    // On day 30 of a 31-day month this gives 1; on day 31 at 22:15 the branch above gives 1 and 44
    // instead.
    return std::to_string(days - now.day) + ladder::text(yget, 1019);
}

void ascentower::update(float dt) {
    if (counter > 0) counter -= dt;
    if (showtimeleft && showtimeleft->object().activeInHierarchy()) {
        bool last = false;
        showtimeleft->setText(timeleft(engine().clock().now(), yget.get(), last));
        showtimeleft->color = last ? kRed : kWhite;
    }
}

void ascentower::settarget(int place) { savd = place; }

void ascentower::openpick(int place) {
    settarget(place);
    show(pick);
    if (raidshow) raidshow->opencharchoice();
}

void ascentower::drawplace(size_t place) {
    if (!heroinv || place >= choosenhero.size()) return;
    const int slot = choosenhero[place];
    if (slot < 0 || slot >= heroinv::slots) return;
    const int kind = heroinv->heroesindex[slot];
    const int form = heroinv->heroesform[slot];
    if (place < showlvls.size() && showlvls[place])
        showlvls[place]->setText(ladder::text(yget.get(), 1006) + std::to_string(heroinv->heroeslvl[slot]));
    if (place < heropics.size() && heropics[place] && heroc && form >= 0 && kind >= 0) {
        const std::vector<std::string>& set = form == 0 ? heroc->pics2 : form == 1 ? heroc->pics : heroc->pics3;
        if (kind < static_cast<int>(set.size())) heropics[place]->sprite = set[static_cast<size_t>(kind)];
    }
    // Tiers start at 1; a tier of 0 would turn into a huge index and fail the size test below,
    // leaving the background alone.
    const size_t t = static_cast<size_t>(heroinv::getier(kind) - 1);
    if (place < bgs.size() && bgs[place] && t < heroinv->herobgs.size()) bgs[place]->sprite = heroinv->herobgs[t];
}

// Fills the place settarget stored. The slot is kept unchecked; drawplace ignores one out of
// range, and battle tests it again with ladder::chosen.
void ascentower::choosehero(int slot) {
    if (savd < 0 || savd > 2) return;
    show(pick, false);
    const size_t p = static_cast<size_t>(savd);
    choosenhero[p] = slot;
    if (p < choose.size()) show(choose[p], false);
    drawplace(p);
}

void ascentower::open() {
    if (!created_) {
        created_ = true;
        updt();
    }
    for (size_t p = 0; p < choosenhero.size(); ++p)
        if (ladder::chosen(heroinv.get(), choosenhero[p])) drawplace(p);
}

void ascentower::battle() {
    if (!bm || !heroinv || ladder::held(bm.get(), error)) return;
    for (int slot : choosenhero)
        if (!ladder::chosen(heroinv.get(), slot)) return showmessage(error, "Please choose 3 heroes");
    // Compares roster slots pairwise before any hero is placed, so a refusal comes before the
    // battle is set up.
    if (choosenhero[0] == choosenhero[1] || choosenhero[0] == choosenhero[2] || choosenhero[1] == choosenhero[2])
        return showmessage(error, "You can only choose each hero once");
    for (size_t i = 0; i < 3; ++i) ladder::singlehero(*bm, *heroinv, choosenhero[i], static_cast<int>(i) + 3, i);
    indexer = 0;
    summon();
    bm->battletype = modenumber;
    bm->startbattle();
}

const hero* ascentower::enemytemplate(const floorrow& f, size_t c) const {
    if (c >= f.entries.size()) return nullptr;
    const int e = f.entries[c];
    if (f.list < 0) return bm->gettemplate(e);
    if (static_cast<size_t>(f.list) >= monsters.size()) return nullptr;
    const std::vector<Ref<hero>>& l = monsters[static_cast<size_t>(f.list)];
    return e >= 0 && e < static_cast<int>(l.size()) ? l[static_cast<size_t>(e)].get() : nullptr;
}

void ascentower::summon() {
    if (!bm) return;
    ++indexer;
    const int n = indexer;
    // Marks where this floor's enemies begin, so the setup loop leaves earlier entries alone.
    const size_t first = bm->enemies.size();
    setnemeies();
    if (bm->showwave) bm->showwave->setText("Floor " + std::to_string(n));
    for (size_t c = first; c < bm->enemies.size(); ++c) {
        if (!bm->enemies[c]) continue;
        hero& u = *bm->enemies[c];
        const size_t k = c - first;
        ladder::sorting(u, static_cast<int>(k) + 2);
        ladder::scale(u, static_cast<float>(n + 300), static_cast<float>(n + 200));
        u.dmgignore = 2;
        u.dmgreduc = 2;
        u.skillbar = 100;
        // Floor 10 launches form 12 at level 2200, after scale arguments of 310 and 210.
        u.launch(n + 2, 20 * n + 2000, 1);
        ladder::stand(u, bm->posenemy, 2 * k);
    }
    // Living heroes start the floor with an empty skill bar and without leftover invisibility,
    // stun immunity or turndmgtoheal; their health is not touched here. Each buff refresh runs
    // after its value is zeroed, and just when there was something to clear.
    for (const Ref<hero>& h : bm->heroes) {
        if (!h || h->health <= 0) continue;
        h->skillbar = 0;
        if (h->showskillbar) h->showskillbar->setFill(0);
        h->skilltimes = 0;
        if (h->invisible > 0) {
            h->invisible = 0;
            h->buffsanddebuffs();
        }
        if (h->stunimmunity > 0) {
            h->stunimmunity = 0;
            h->buffsanddebuffsafteraettack();
        }
        if (h->turndmgtoheal > 0) {
            h->turndmgtoheal = 0;
            h->buffsanddebuffs();
        }
    }
}

void ascentower::setnemeies() {
    const int n = indexer;
    if (n < 1 || n > static_cast<int>(floors.size())) return;
    const floorrow& f = floors[static_cast<size_t>(n - 1)];
    if (f.ally >= 0) {
        if (const hero* t = bm->gettemplate(f.ally)) {
            // The ally goes in front of the first fallen or unset hero, or at the end: with three
            // living heroes i is 3, which gives it sorting 6 and posally index 3.
            size_t i = 0;
            while (i < bm->heroes.size() && bm->heroes[i] && bm->heroes[i]->health > 0) ++i;
            Object& o = scene().instantiate(t->object(), bm->parentzo.get());
            o.setActive(true);
            hero& u = *o.get<hero>();
            bm->heroes.insert(bm->heroes.begin() + static_cast<std::ptrdiff_t>(i), Ref<hero>(u));
            u.dmgreduc = 1.8f;
            u.bm = bm;
            ladder::scale(u, 150, 150);
            ladder::sorting(u, static_cast<int>(i) + 3);
            ladder::stand(u, bm->posally, i);
            u.launch(7, 1500, 0);
        }
    }
    for (size_t c = 0; c < 5; ++c)
        if (const hero* t = enemytemplate(f, c)) ladder::spawnenemy(*bm, *t, 0);
}

void ascentower::won() {
    // With 11 floors cleared before, falling on floor 12 brings nothing new and ends here; with 8
    // before, floors 9 to 11 are paid.
    if (asctower + 1 >= indexer) return;
    const int best = indexer - 1;
    {
        database::group together(data.get());   // the floors' pay and the new best
        for (int k = asctower + 1; k <= best; ++k) {
            if (k < 1 || k > static_cast<int>(rewards.size())) continue;
            const reward& r = rewards[static_cast<size_t>(k - 1)];
            if (r.vip > 0 && purch) {
                purch->vip += r.vip;
                if (heroc) heroc->updtvip();
                if (data) data->sendnormaldata("vip", purch->vip);
            }
            if (r.counter >= 0) ladder::pay(inv.get(), data.get(), r.counter, r.amount);
        }
        // Must come before the ranking entry, which writes asctower as its value.
        asctower = best;
        const std::string uid = data && data->server ? data->server->stringo[0] : std::string();
        if (!reference.valid()) reference = engine().db();
        if (reference.valid() && inv && !uid.empty() && time) {
            const DbRef entry = childseg(childseg(childseg(reference.child("serverXs"), inv->servername).child("ascensiontower"),
                                                  std::to_string(time->currentseason)),
                                         uid);
            entry.child("prof").set(Json(heroc ? heroc->profilepic : 0));
            entry.child("name").set(Json(heroc ? heroc->playername : std::string()));
            entry.child("value").set(Json(asctower));
        }
        if (data) data->notices.post(AscensionFloorWon{});
        if (data) data->sendnormaldata("asctower", asctower);
    }
    updt();
}

void ascentower::rankingz() {
    // Within 15 s of a query the saved board is shown instead of asking again; if no answer has
    // been saved, nothing is shown.
    if (counter > 0) {
        if (ranking && hassaved) ranking->shows(saved);
        return;
    }
    if (!reference.valid()) reference = engine().db();
    if (!reference.valid() || !inv || !time) return;
    show(ban);
    counter = kGuard;
    // Has to match the path won writes to, apart from the player's own last segment.
    const DbRef node = childseg(childseg(reference.child("serverXs"), inv->servername).child("ascensiontower"),
                                std::to_string(time->currentseason));
    // Ordering is ascending, so the last rows are the highest floors.
    node.orderByChild("value").limitToLast(gm::ranking::kRows).get(safe([this](const DbResult& r, const Snapshot& s) {
        // Every answer takes the cover down; a failed one draws the last board if any.
        show(ban, false);
        if (r.completed()) {
            saved = s;
            hassaved = true;
        }
        if (ranking && hassaved) ranking->shows(saved);
    }));
}

// With the best at 0, won counts from floor 1 again and pays those floors anew.
void ascentower::resetz() {
    asctower = 0;
    if (data) data->sendnormaldata("asctower", asctower);
}

void ascentower::updt() {
    indexer = 0;
    // The player's figure stands on the marker of the best floor.
    const size_t at = static_cast<size_t>(std::clamp(asctower, 0, kFloors));
    const std::vector<ObjRef>& markers = sms();
    Object* marker = at < markers.size() ? markers[at].get() : nullptr;
    // The figure is made once and reused; it is cloned from entry 2 of the template's anis(),
    // hence the size test.
    if (!tempob && marker && bm && heroc) {
        if (const hero* t = bm->gettemplate(heroc->profilepic); t && t->anis().size() > 2 && t->anis()[2]) {
            Object& o = scene().instantiate(*t->anis()[2], marker);
            o.scale = {0.035f, 0.035f, 0.035f};
            o.setActive(true);
            tempob = o;
        }
    }
    if (tempob && marker) {
        if (tempob->parent() != marker) tempob->setParent(*marker);
        tempob->position = {0, 2, 0};
    }
    const std::vector<ObjRef>& cleared = clearedob();
    for (size_t i = 0; i < cleared.size() && static_cast<int>(i) < asctower; ++i) show(cleared[i]);
    // A best of 12 gives 0.24; the cast keeps the division from being integral.
    if (sr) sr->position = static_cast<float>(asctower) / kFloors;
}

battlemode::wave ascentower::refill(battlesys& b) {
    if (indexer >= kFloors) return wave::none;
    // Emptied before summon so that the new floor's units begin at index 0; ministart follows once
    // they are set up.
    b.enemies.clear();
    summon();
    b.ministart();
    return wave::added;
}

void ascentower::won(battlesys& b) {
    // Floor 50 is cleared with indexer at 50; raising it to 51 makes won count 50 floors.
    ++indexer;
    show(b.ree2, false);
    won();
}

void ascentower::lost(battlesys& b) {
    // The floor the run fell on is not cleared.
    show(b.ree2, false);
    won();
}

}  // namespace gm
