/*
 * Both entries, battlen and battlee, take their payment and save it, then meet in battle, which
 * summons the boss and hands the fight to the battle engine. When the fight ends, won turns the
 * phase reached into books and experience and passes next2 and next to commonend. next can start
 * another run through battlee, which closes the loop.
 */
#include "modes/idle/darkrift.h"

#include "battle/battlepieces.h"
#include "battle/battlesys.h"
#include "battle/hero.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "modes/idle/resourcerun.h"

namespace gm {

namespace {

constexpr int kBooksIcon = 29;
constexpr int kBooksFrame = 4;

}  // namespace

// Ten books more per phase, with a jump at the end: phase 0 gives 10, phase 9 gives 100 and phase
// 10 gives 120. A negative phase or one above 10 gives 0.
int darkrift::books(int phase) {
    if (phase >= 0 && phase <= 9) return 10 * (phase + 1);
    return phase == 10 ? 120 : 0;
}

void darkrift::refresh() {
    // At 0 the label keeps what it said last.
    if (riftchances > 0 && showchances) showchances->setText(text(1025) + std::to_string(riftchances) + "/1");
    resourcerun::showentry({battleob}, {battlenergy}, riftchances);
}

void darkrift::open() { showenergy(); }

void darkrift::battlen() {
    if (riftchances <= 0 || resourcerun::held(idle, bm.get(), error)) return;
    --riftchances;
    save("riftchances", riftchances);
    battle();
}

void darkrift::battlee() {
    if (!inv || resourcerun::held(idle, bm.get(), error)) return;
    // Refused before the subtraction, so a run can't take the energy below zero: 19 is refused, 20
    // leaves 0.
    if (inv->benergy < kCost) return resourcerun::refuse(error, text(1026));
    inv->benergy -= kCost;
    if (showres) showres->setText(std::to_string(inv->benergy));
    save("benergy", inv->benergy);
    battle();
}

void darkrift::battle() {
    refresh();
    summon();
    if (!bm) return;
    bm->battletype = modenumber;
    bm->readynormal();
    bm->startbattle();
}

void darkrift::summon() {
    if (!bm || !boss) return;
    Object& o = scene().instantiate(boss->object(), bm->parentzo.get());
    o.setActive(true);
    hero& u = *o.get<hero>();
    bm->enemies.emplace_back(u);
    (u.sortcontrol ? *u.sortcontrol : o).sortingOrder = 2;
    u.bm = bm;
    // Position and the enlarged scale both come from the third centre mark; with fewer marks, or
    // an empty one, neither is set here.
    Object* c = bm->center.size() > 2 ? bm->center[2].get() : nullptr;
    if (c) o.position = c->position;
    u.launch(2, 5000, 1);
    if (c) o.scale = resourcerun::scaled(c->scale, 1.3f);
    o.add<stunimmu>().hero = u;
    if (Object* extra = resourcerun::firstmarked(&o)) extra->setActive(false);
    if (bm->bosshp) bm->bosshp->setoz(u);
    if (bm->showwave) bm->showwave->setText("Wave 1");
}

void darkrift::won(int phase) {
    const int amount = books(phase);
    {
        database::group together(data.get());   // the books and the experience of the run
        if (data) data->notices.post(DarkRiftWon{phase});
        if (heroc) {
            // Phase 3 adds 120 experience beside its 40 books; phase 0 adds none but still pays 10
            // books.
            heroc->exp += static_cast<float>(40 * phase);
            save("exp", heroc->exp);
        }
        if (inv) {
            inv->awakenbooks += amount;
            save("awakenbooks", inv->awakenbooks);
        }
    }
    showreward(amount, kBooksFrame, kBooksIcon);
    resourcerun::commonend(*this, auto_, ban, heroc.get(), [this] { next2(); }, [this] { next(); });
    if (data) data->notices.post(DarkRiftPaid{});
}

void darkrift::next() {
    if (!shown(auto_)) return;
    show(ban, false);
    // The repeat never spends the day's chance.
    if (inv && inv->benergy >= kCost) battlee();
}

}  // namespace gm
