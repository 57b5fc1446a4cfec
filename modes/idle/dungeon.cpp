/*
 * Carries a dungeon fight from payment to reward and, on auto, back to the start. entry checks the
 * request, draws the first wave and calls battle, which pays, strengthens the drawn monsters in
 * goes and starts the engine. checkerwaveend brings in the later waves through the same draw and
 * goes pair, and won pays by the wave reached. tempas (which dungeon) and savedwave (which wave)
 * carry the run between these calls, so entry sets both before drawing.
 */
#include "modes/idle/dungeon.h"

#include <array>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "battle/passive.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/resourcerun.h"
#include "platform/engine.h"
#include "shops/Purchaser.h"

namespace gm {

namespace {

// The dungeon's reward slots pay these counters, in slot order.
constexpr std::array<int inventory::*, 4> kBooks = {&inventory::bookhp, &inventory::bookattk, &inventory::bookdef,
                                                     &inventory::bookspd};
// Keeps the order of kBooks: won uses one index for the counter, its save key, the drawn count and
// the reward slot.
constexpr std::array<const char*, 4> kBookKeys = {"bookhp", "bookattk", "bookdef", "bookspd"};
constexpr int kBookIcon = 7;       // icon of the health book; the other three follow it
constexpr int kBookFrame = 5;
constexpr int kSets = 7;           // dungeons 8 and 9 field set 7 too

int setof(int t) { return t < kSets ? t + 1 : kSets; }

}  // namespace

// The thresholds are inclusive: 99 points show "/3", 100 show "/4" and 4000 show "/5". This feeds
// the label and does not cap dungchances.
std::string dungeon::suffix(int vip) {
    if (vip >= 4000) return "/5";
    if (vip >= 100) return "/4";
    return "/3";
}

void dungeon::refresh() {
    const std::string tail = std::to_string(dungchances) + suffix(purch ? purch->vip : 0);
    showtext = text(1025) + tail;
    showwritten = true;
    for (const Ref<Label>& l : shows)
        if (l) l->setText(showtext);
    for (size_t i = 0; i < battleob.size(); ++i) battleob.set(i, dungchances > 0);
    for (size_t i = 0; i < energyob.size(); ++i) energyob.set(i, dungchances <= 0);
}

// Marks are opened here and not closed again. Index 0 stands for dungeon 2, so level 85 passes 40,
// 60 and 80 and opens dungeons 2 to 4.
void dungeon::open() {
    showenergy();
    const float level = heroc ? heroc->level : 0;
    for (size_t i = 0; i < locked.size() && i < std::size(kOpens); ++i) {
        if (level < kOpens[i]) continue;
        locked.set(i, false);
        unlocked.set(i, true);
    }
}

void dungeon::entry(int n) {
    if (n < 1 || n > kDungeons || !inv || resourcerun::held(idle, bm.get(), error)) return;
    if (dungchances <= 0 && inv->benergy < kCost) return resourcerun::refuse(error, text(1026));
    // The monsters must be in the enemy list before battle, because goes scales what the list
    // holds. savedwave has to start at 1, since health, damage, defence and speed are multiplied
    // by its cube and 0 would wipe them out.
    tempas = n - 1;
    savedwave = 1;
    draw(setof(tempas));
    battle();
}

void dungeon::battle() {
    {
        database::group together(data.get());   // the payment and the day's marks
        // Chances go first, so energy is charged once none is left; entry has already checked that
        // there is enough.
        if (dungchances > 0) {
            --dungchances;
            save("dungchances", dungchances);
        } else if (inv) {
            inv->benergy -= kCost;
            save("benergy", inv->benergy);
        }
        if (data) data->notices.post(DungeonStarted{});
    }
    if (showres && inv) showres->setText(std::to_string(inv->benergy));
    refresh();
    goes();
    if (!bm) return;
    bm->battletype = modenumber;
    bm->readynormal();
    bm->startbattle();
}

void dungeon::draw(int set) {
    if (!bm || !idle) return;
    const idlebattle& sets = *idle;
    if (set < 1 || set > static_cast<int>(sets.tank.size()) || set > static_cast<int>(sets.dps.size()) ||
        set > static_cast<int>(sets.support.size()))
        return;
    const size_t k = static_cast<size_t>(set - 1);
    const std::vector<int>* roles[3] = {&sets.tank[k], &sets.dps[k], &sets.support[k]};
    // Three tanks, three dps and three supports, each picked at random from entries 0 and 1 of its
    // list, so repeats occur. A list too short for the pick, or a missing template, leaves the
    // wave one monster smaller.
    for (int a = 0; a < 9; ++a) {
        const std::vector<int>& list = *roles[a / 3];
        const int pick = engine().random().range(0, 2);
        if (pick >= static_cast<int>(list.size())) continue;
        const hero* tmpl = bm->gettemplate(list[static_cast<size_t>(pick)]);
        if (!tmpl) continue;
        Object& o = scene().instantiate(tmpl->object(), bm->parentzo.get());
        o.setActive(true);
        bm->enemies.emplace_back(*o.get<hero>());
    }
}

// Dungeon 5 (t = 4) in wave 2: the four main stats are multiplied by 8, the four chances become 2
// * 25 = 50, skillbar becomes 80, and launch gets 5 and 40.
void dungeon::goes() {
    if (!bm) return;
    const int t = tempas, w = savedwave;
    const float cube = static_cast<float>(w * w * w);
    const float chance = static_cast<float>(w * (5 * t + 5));
    for (size_t a = 0; a < bm->enemies.size() && a < 9; ++a) {
        hero* u = bm->enemies[a].get();
        if (!u) continue;
        Object& o = u->object();
        if (bm->parentzo && o.parent() != bm->parentzo.get()) o.setParent(*bm->parentzo);
        (u->sortcontrol ? *u->sortcontrol : o).sortingOrder = static_cast<int>(a) + 2;
        if (a < bm->posenemy.size() && bm->posenemy[a]) o.position = bm->posenemy[a]->position;
        u->maxhealth *= cube;
        u->dmg *= cube;
        u->defence *= cube;
        u->speed *= cube;
        u->crit = u->ctr = u->anticrit = u->anticounter = chance;
        u->skillbar = static_cast<float>(10 * t * w);
        u->bm = bm;
        if (t >= 4) u->tskill1 = 2;
        if (t >= 5) u->tskill2 = 1;
        if (t >= 6) u->tskill3 = 4;
        auto boost = [u] {
            u->maxhealth *= 1.5f;
            u->dmg *= 1.5f;
            u->defence *= 1.5f;
            u->speed *= 1.5f;
        };
        if (t >= 7) {
            u->tskill4 = 2;
            u->tskill5 = 3;
            boost();
        }
        // Dungeon 9 passes this test and the one before it, so its two boosts multiply to 2.25.
        if (t >= 8) {
            u->tskill6 = 4;
            boost();
        }
        u->launch(t + w - 1, 20 * w, 1);
    }
    // A wave that comes in during the battle runs its own start passives.
    if (w != 1) {
        // Loops over a copy, so a start passive that changes the enemy list can't upset the
        // iteration.
        for (const Ref<hero>& u : std::vector<Ref<hero>>(bm->enemies))
            if (u && u->passive) u->passive->onstartbattle();
        bm->orderspeed();
    }
}

void dungeon::checkerwaveend() {
    ++savedwave;
    if (savedwave > 3) return;
    // The beaten wave has to go first: goes works through the list from its start and would scale
    // those heroes a second time.
    if (bm) bm->enemies.clear();
    if (newwaveaud) newwaveaud->play();
    draw(setof(tempas));
    goes();
}

void dungeon::won() {
    if (savedwave < 2) return;
    // savedwave is one more than the waves cleared, hence w - 1 draws, each for one random kind of
    // book; a kind drawn twice adds up. Dungeon 3 (t = 2) ended in wave 3 gives two draws of 40 to
    // 50 books and 3 * 10 * 3 = 90 experience.
    const int t = tempas, w = savedwave;
    std::array<int, 4> counts{};
    for (int i = 0; i < w - 1; ++i) {
        const int kind = engine().random().range(0, 4);
        counts[static_cast<size_t>(kind)] += engine().random().rangeInclusive(20 + 10 * t, 30 + 10 * t);
    }
    if (data) data->notices.post(DungeonWon{t, w});
    for (size_t i = 0; i < rews.size() && i < counts.size(); ++i) {
        slot& s = rews[i];
        if (counts[i] < 1) {
            show(s.ob, false);
            continue;
        }
        if (s.frame && inv && kBookFrame < static_cast<int>(inv->bgs.size())) s.frame->sprite = inv->bgs[kBookFrame];
        if (s.icon && inv && kBookIcon + i < inv->pics.size()) s.icon->sprite = inv->pics[kBookIcon + i];
        if (s.amount) s.amount->setText(std::to_string(counts[i]));
        show(s.ob);
    }
    {
        database::group together(data.get());   // the books and the experience of the run
        if (inv)
            for (size_t i = 0; i < kBooks.size(); ++i) {
                int& books = (*inv).*kBooks[i];
                books += counts[i];
                save(kBookKeys[i], books);
            }
        if (data) data->notices.post(DungeonPaid{});
        if (heroc) {
            heroc->exp += static_cast<float>(w * 10 * (t + 1));
            save("exp", heroc->exp);
        }
    }
    resourcerun::commonend(*this, auto_, ban, heroc.get(), [this] { next2(); }, [this] { next(); });
}

void dungeon::next2() {
    for (size_t i = 0; i < rews.size(); ++i) show(rews[i].ob, i == 0);
    resourcerun::clearwin(bm.get());
}

void dungeon::next() {
    if (!shown(auto_)) return;
    show(ban, false);
    // entry counts from 1, tempas from 0. Checking the means here lets the repeat end quietly
    // instead of with entry's refusal.
    if (dungchances > 0 || (inv && inv->benergy >= kCost)) entry(tempas + 1);
}

}  // namespace gm
