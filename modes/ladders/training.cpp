/*
 * Runs the training ladder from one counter, trainindex, which holds the stages already won, so
 * the stage being fought is trainindex + 1. battle() spawns and strengthens the boars before it
 * hands over to the battle system, and win() pays, moves the counter on and redraws the panel. The
 * picture at index trainindex is the visible one: open() shows it once and win() swaps it for the
 * next.
 */
#include "modes/ladders/training.h"

#include "battle/battlepieces.h"
#include "battle/battlesys.h"
#include "battle/hero.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "modes/idle/resourcerun.h"
#include "platform/engine.h"

namespace gm {

namespace {

constexpr int kGemsBooks = 2;

}  // namespace

// The item repeats every five stages: stage 7 gives (7 - 1) % 5 = 1, the upform entry. The braces
// hold counter, amount and result frame in that order.
training::item training::itemof(int s) {
    switch ((s - 1) % 5) {
        case 0: return {4, 5, 5};       // upstar
        case 1: return {5, 1, 6};       // upform
        case 2: return {1, 1000, 3};    // gold
        case 3: return {3, 10, 4};      // benergy
        default: return {16, 1, 4};     // book2, the boss stages
    }
}

void training::open() {
    if (!opened_) {
        opened_ = true;
        // After the last win trainindex is 25, which still has a picture, the 26th.
        const std::vector<ObjRef>& pics = mons();
        if (trainindex >= 0 && trainindex < static_cast<int>(pics.size())) show(pics[static_cast<size_t>(trainindex)]);
    }
    draw();
}

void training::draw() {
    const int t = trainindex;
    if (showstage) showstage->setText(t < kStages ? ladder::text(yget.get(), 1024) + std::to_string(t + 1) : ladder::text(yget.get(), 1023));
    if (t > kStages - 1) {
        show(cleared);
        show(battleob, false);
    }
    // Without this return a cleared ladder would ask for stage 26, which wraps round to the item
    // of stage 1.
    if (t >= kStages) return;
    const item it = itemof(t + 1);
    if (showrew && inv && it.counter < static_cast<int>(inv->pics.size())) showrew->sprite = inv->pics[static_cast<size_t>(it.counter)];
    if (showrew2) showrew2->setText(std::to_string(it.amount));
}

void training::battle() {
    if (trainindex >= kStages || !bm || ladder::held(bm.get(), error)) return;
    const int s = trainindex + 1;
    if (s % 5 != 0) {
        const float f = static_cast<float>(s * s);
        for (size_t i = 0; i < 9; ++i) {
            const size_t r = static_cast<size_t>(engine().random().range(0, 5));
            // A draw without a template is skipped and its stand stays empty, so fewer than nine
            // boars can appear.
            if (r >= boars.size() || !boars[r]) continue;
            hero& u = ladder::spawnenemy(*bm, *boars[r], 12 - static_cast<int>(i));
            ladder::stand(u, bm->posenemy, i);
            ladder::scale(u, f, f);
            u.launch(s <= 15 ? 0 : 1, 2 * s, 1);
        }
    } else {
        // Stages 5, 10, 15, 20 and 25 take templates 0 to 4.
        const size_t b = static_cast<size_t>(s / 5 - 1);
        if (b < boars.size() && boars[b]) {
            hero& u = ladder::spawnenemy(*bm, *boars[b], 7);
            // At stage 5, g is 9, so health, damage and speed grow 81 times but defence only 9
            // times.
            const float g = static_cast<float>(s + 4);
            u.maxhealth *= g * g;
            u.dmg *= g * g;
            u.speed *= g * g;
            u.defence *= g;
            u.object().scale = resourcerun::scaled(u.object().scale, 2);
            u.launch(2, 4 * s, 2);
            if (Object* extra = resourcerun::firstmarked(&u.object())) extra->setActive(false);
            ladder::stand(u, bm->center, 2);
        }
    }
    bm->battletype = modenumber;
    bm->readynormal();
    bm->startbattle();
    if (s % 5 == 0 && bm->bosshp && !bm->enemies.empty() && bm->enemies.back()) bm->bosshp->setoz(bm->enemies.back());
}

void training::win() {
    const int t = trainindex;
    const int s = t + 1;
    {
        database::group together(data.get());   // the stage's pay and the ladder
        ladder::draw(rew1, inv.get(), 2, kGemsBooks, "4");
        ladder::pay(inv.get(), data.get(), kGemsBooks, 4);
        if (t < kStages) {
            const item it = itemof(s);
            ladder::draw(rew2, inv.get(), it.frame, it.counter, std::to_string(it.amount));
            ladder::pay(inv.get(), data.get(), it.counter, it.amount);
        }
        // The won stage's picture is hidden by its old index before trainindex moves on.
        const std::vector<ObjRef>& pics = mons();
        if (t >= 0 && t < static_cast<int>(pics.size())) show(pics[static_cast<size_t>(t)], false);
        trainindex = s;
        if (heroc) {
            heroc->exp += static_cast<float>(500 * s);
            // The new total is sent, not the gain; winning stage 3 adds 1500 to it first.
            if (data) data->sendnormaldata("exp", heroc->exp);
        }
        if (s < static_cast<int>(pics.size())) show(pics[static_cast<size_t>(s)]);
        if (data) data->sendnormaldata("trainindex", trainindex);
    }
    draw();
}

}  // namespace gm
