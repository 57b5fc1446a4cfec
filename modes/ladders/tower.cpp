/*
 * Runs a floor-by-floor ladder in which a win pays by the floor number, raises stage by one and
 * saves it. updt draws the panel for the current floor, battle spawns the scaled enemies through
 * summonza and starts the fight, and won books the rewards and the player's ranking entry. While
 * continueob is shown, won goes on through startnext to the next battle, a loop that ends at the
 * last floor or at a refused start. rankingz reads the same board that won writes, at most once
 * per guard period.
 */
#include "modes/ladders/tower.h"

#include "battle/battlepieces.h"
#include "battle/battlesys.h"
#include "battle/hero.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "core/pathseg.h"
#include "core/records.h"
#include "gear/inventory.h"
#include "modes/idle/resourcerun.h"
#include "platform/engine.h"
#include "social/ranking.h"

namespace gm {

namespace {

// These numbers serve both as wallet counters for pay and as indexes of the matching icons in
// inv->pics.
constexpr int kUpstar = 4, kUpform = 5;

// The band of a floor: 0 for 1-199 up to 4 for 800-999.
int band(int f) { return f / 200; }

}  // namespace

// Round hundreds are tested first because they are multiples of 10 too. Floor 300 gives 60 upstar
// and 15 upform, floor 450 gives 4 upform, and floor 451 gives 3 upstar with 90 + 50 = 140
// experience. updt spells out the same item amounts for its preview, so change both together.
tower::reward tower::rewardof(int f) {
    reward r;
    if (f % 100 == 0) {
        r.upstar = f / 100 * 20;
        r.upform = f / 100 * 5;
    } else if (f % 10 == 0) {
        r.upform = band(f) + 2;
    } else {
        r.upstar = band(f) + 1;
    }
    r.exp = f / 5 + 50;
    return r;
}

int tower::formof(int f) {
    if (f <= 200) return 0;
    if (f <= 400) return 2;
    // Subtracting 1 first keeps a round floor with the hundred it ends: 500 gives 4 - 1 = 3, while
    // 501 gives 5 - 1 = 4.
    return (f - 1) / 100 - 1;   // 401-500: 3 ... 901-1000: 8
}

void tower::open() {
    if (!opened_) {
        opened_ = true;
        if (!reference.valid()) reference = engine().db();
        if (stage <= 0) stage = 1;
    }
    updt();
}

void tower::updt() {
    const std::vector<ObjRef>& row1 = eneza();
    const std::vector<ObjRef>& row2 = eneza2();
    for (size_t i = 0; i < row1.size(); ++i) {
        show(row1[i], false);
        if (i < row2.size()) show(row2[i], false);
    }
    // Up to floor 200 one of the first five objects of a row is shown, after that one from index 5
    // on; the two rows are rolled separately.
    const int from = stage <= 200 ? 0 : 5;
    auto one = [&](const std::vector<ObjRef>& row) {
        const size_t i = static_cast<size_t>(engine().random().range(from, from + 5));
        if (i < row.size()) show(row[i]);
    };
    one(row2);
    one(row1);
    const bool done = stage > kTop;
    if (showstage) showstage->setText(done ? ladder::text(yget.get(), 1023) : ladder::text(yget.get(), 1024) + std::to_string(stage));
    show(battleob, !done);
    show(cleared, done);
    const std::string* upstar = inv && kUpstar < static_cast<int>(inv->pics.size()) ? &inv->pics[kUpstar] : nullptr;
    const std::string* upform = inv && kUpform < static_cast<int>(inv->pics.size()) ? &inv->pics[kUpform] : nullptr;
    auto icon = [](const Ref<Image>& i, const std::string* s) {
        if (i && s) i->sprite = *s;
    };
    auto say = [](const Ref<Label>& l, const std::string& t) {
        if (l) l->setText(t);
    };
    if (stage % 10 != 0) {
        show(showrewob2, false);
        // Floor 1000 never gets here: as a round hundred it takes the last branch, with 200 upstar
        // and 50 upform.
        if (stage > 999) return;
        icon(showrew, upstar);
        say(showrewtext, "x" + std::to_string(band(stage) + 1));
    } else if (stage % 100 != 0) {
        show(showrewob2, false);
        if (stage > 999) return;
        icon(showrew, upform);
        say(showrewtext, "x" + std::to_string(band(stage) + 2));
    } else {
        icon(showrew2, upstar);
        say(showrewtext2, std::to_string(stage / 100 * 20));
        icon(showrew, upform);
        say(showrewtext, std::to_string(stage / 100 * 5));
        show(showrewob2);
    }
}

void tower::battle() {
    if (stage <= 0) stage = 1;   // a missing floor, before the panel was first shown
    if (stage > kTop || ladder::held(bm.get(), error)) return;
    if (data) data->notices.post(TowerFloorStarted{});
    if (!bm) return;
    bm->battletype = modenumber;
    summonza();
    bm->readynormal();
    bm->startbattle();
}

void tower::summonza() {
    if (!bm || enemies.size() < 5) return;
    const int F = stage;
    const float f = static_cast<float>(F);
    const bool boss = F > 800;
    std::vector<hero*> spawned;
    if (boss) {
        // The boss changes every fifty floors from 801: entries 0, 1 and 2, then 4 from 951 on.
        // Entry 3 is not used as a boss.
        const size_t e = F <= 850 ? 0 : F <= 900 ? 1 : F <= 950 ? 2 : 4;
        if (enemies[e]) spawned.push_back(&ladder::spawnenemy(*bm, *enemies[e], 9));
    } else {
        for (size_t i = 0; i < 5; ++i)
            if (enemies[i]) spawned.push_back(&ladder::spawnenemy(*bm, *enemies[i], 9 - static_cast<int>(i)));
    }
    for (size_t i = 0; i < spawned.size(); ++i) {
        hero& u = *spawned[i];
        if (boss) {
            u.maxhealth *= f * 1.5f;
            u.dmg *= f * 1.5f;
            u.defence *= f * 1.5f;
            // A boss's speed grows with the square of the floor: at 900 that is 900 * 900 * 1.5 =
            // 1,215,000 times the template, before the step factor below.
            u.speed *= f * f * 1.5f;
            u.skillbar = f * 2;
        } else {
            const float k = F % 100 == 0 ? 0.4f : F % 10 == 0 ? 0.3f : 0.2f;
            // Floor 450 scales by 450 * 0.3 = 135 and sets skillbar to 225; floor 451 uses 0.2 and
            // sets it to 90, the division being in whole numbers.
            ladder::scale(u, f * k, f * k);
            u.skillbar = static_cast<float>(F % 100 == 0 ? F : F % 10 == 0 ? F / 2 : F / 5);
        }
        u.crit = u.ctr = u.anticrit = u.anticounter = f;
        // Comes on top of the floor factor, bosses included: floor 450 ends at 135 * 4 = 540 times
        // the template. These steps begin one floor after the round number, the tskill steps below
        // on it: floor 400 still has factor 2 but already gets tskill1.
        const float doubled = F >= 601 ? 8.f : F >= 401 ? 4.f : F >= 201 ? 2.f : 1.f;
        ladder::scale(u, doubled, doubled);
        if (F >= 400) u.tskill1 = 4;
        if (F >= 500) u.tskill2 = 4;
        if (F >= 600) u.tskill3 = 1;
        if (F >= 700) u.tskill4 = 3;
        if (F >= 800) u.tskill5 = 2;
        // Ordinary enemies take every second stand by their place in spawned, so a null template
        // leaves no gap; a boss takes stand 4.
        ladder::stand(u, bm->posenemy, boss ? 4 : 2 * i);
        u.object().add<stunimmu>().hero = u;
        u.launch(formof(F), F, 1);
        if (boss && !bm->posenemy.empty() && bm->posenemy[0])
            u.object().scale = resourcerun::scaled(bm->posenemy[0]->scale, 1.2f);
    }
}

DbRef tower::board() const {
    const std::string uid = data && data->server ? data->server->stringo[0] : std::string();
    // The invalid reference returned here makes won skip the ranking while still paying and saving
    // the floor.
    if (uid.empty() || !inv || !reference.valid()) return {};
    return childseg(childseg(reference.child("serverXs"), inv->servername).child("tower"), uid);
}

void tower::won() {
    // Kept because stage goes up below: the ranking entry records the finished floor, while the
    // "tower" key saves the next one.
    const int F = stage;
    const reward r = rewardof(F);
    {
        database::group together(data.get());   // the floor's books, experience and the ladder
        if (r.upstar > 0) ladder::pay(inv.get(), data.get(), kUpstar, r.upstar);
        if (r.upform > 0) ladder::pay(inv.get(), data.get(), kUpform, r.upform);
        if (F % 100 == 0) {
            ladder::draw(rews, inv.get(), 5, kUpstar, std::to_string(r.upstar));
            ladder::draw(rews2, inv.get(), 6, kUpform, std::to_string(r.upform));
        } else if (F % 10 == 0) {
            ladder::draw(rews, inv.get(), 6, kUpform, std::to_string(r.upform));
        } else {
            ladder::draw(rews, inv.get(), 5, kUpstar, std::to_string(r.upstar));
        }
        if (heroc) {
            heroc->exp += static_cast<float>(r.exp);
            if (data) data->sendnormaldata("exp", heroc->exp);
        }
        const DbRef entry = board();
        if (entry.valid()) {
            entry.child("value").set(Json(F));
            entry.child("name").set(Json(heroc ? heroc->playername : std::string()));
        }
        ++stage;
        if (data) data->notices.post(TowerFloorWon{});
        if (entry.valid()) entry.child("prof").set(Json(heroc ? heroc->profilepic : 0));
        if (data) data->sendnormaldata("tower", stage);
    }
    updt();
    // stage is already the next floor here, so the run ends once the last one is won. ban stays up
    // through the one-second wait and startnext takes it down.
    if (shown(continueob) && stage <= kTop) {
        if (heroc) heroc->checklvlup2();
        show(ban);
        invoke("startnext", 1, [this] { startnext(); });
    }
}

void tower::startnext() {
    // Only round hundreds fill rews2, so after floor 300 it would otherwise still be showing when
    // 301 is won.
    show(rews2.ob, false);
    show(ban, false);
    resourcerun::clearwin(bm.get());
    // Goes through the same checks as a start by hand, so held can still stop the run here.
    battle();
}

void tower::rankingz() {
    // Until the guard runs out the saved board is drawn again without a new request; before a
    // first good answer there is nothing to draw.
    if (counter > 0) {
        if (ranking && hassaved) ranking->shows(saved);
        return;
    }
    if (!reference.valid()) reference = engine().db();
    if (!reference.valid() || !inv) return;
    show(ban);
    // Set on asking, not on the answer, so a failed request has to wait out the guard as well.
    counter = kGuard;
    const DbRef node = childseg(reference.child("serverXs"), inv->servername).child("tower");
    // Ordered by value, the last rows are the highest floors.
    node.orderByChild("value").limitToLast(gm::ranking::kRows).get(safe([this](const DbResult& r, const Snapshot& s) {
        // Every answer takes the blocker down; a failed one draws the last board if any.
        show(ban, false);
        if (r.completed()) {
            saved = s;
            hassaved = true;
        }
        if (ranking && hassaved) ranking->shows(saved);
    }));
}

void tower::update(float dt) {
    if (counter > 0) counter -= dt;
}

}  // namespace gm
