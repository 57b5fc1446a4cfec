// A won idle stage: its rewards, the stage counter, the progress hooks, the idle board and
// the one-off rewards of reaching hard and insane.
#include "battle/battlesys.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "core/pathseg.h"
#include "core/records.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"
#include "shops/Purchaser.h"

namespace gm {

// A null row is ignored, and a row with no "amount" child or no label on it is still shown, only
// without the text.
void idlebattle::reward(const ObjRef& row, const std::string& amount) {
    if (!row) return;
    row->setActive(true);
    if (Object* a = row->child("amount"))
        if (Label* l = a->get<Label>()) l->setText(amount);
}

// Publishes the stage on the board under the server's name and then the player's id. Without an id
// or an inventory there is no path to write to, so nothing is sent. A missing heroc still gives a
// full entry, with an empty name and picture 0.
void idlebattle::writeboard(int value) {
    const std::string uid = server ? server->stringo[0] : std::string();
    if (uid.empty() || !inv) return;
    const DbRef entry = childseg(childseg(reference.child("serverXs"), inv->servername).child("idle"), uid);
    entry.child("value").set(Json(value));
    entry.child("name").set(Json(heroc ? heroc->playername : std::string()));
    entry.child("prof").set(Json(heroc ? heroc->profilepic : 0));
}

void idlebattle::won(battlesys&) {
    // The win panel reveals its reward strips; the stage screen comes back.
    gm::show(rewards);
    // Both panels are shown before won() runs, and won() then fills the reward rows.
    gm::show(screen);
    won();
}

void idlebattle::lost(battlesys&) { gm::show(screen); }

void idlebattle::showsecret() {
    gm::show(secretpack);
    const std::string uid = server ? server->stringo[0] : std::string();
    if (secrepakctxt) secrepakctxt->setText(secrettext + uid + (inv ? inv->servername : std::string()));
}

void idlebattle::won() {
    // s is the stage just won and t the one it opens. Rewards go by s, while the counter, the
    // board and the one-off grants go by t.
    const int s = stage;
    const int t = s + 1;
    if (s == kSecretStage) showsecret();
    inventory* w = inv.get();
    const int diamonds = hard(s) ? 30 : insane(s) ? 40 : 20;
    // The division is whole, so gold rises in steps of 50 stages. When stage 120 is neither hard
    // nor insane, 119 / 50 = 2 gives 2 * 25 + 100 = 150.
    const int gold = hard(s) ? 800 : insane(s) ? 1000 : (s - 1) / 50 * 25 + 100;
    reward(rews1, std::to_string(diamonds));
    reward(rews2, std::to_string(gold));
    if (w) {
        w->diamonds += diamonds;
        w->gold += gold;
    }
    // The tutorial's first win is saved by the tutorial's end. A first win after that end
    // is saved here, without experience, or it would be lost.
    const bool tutorial = heroc && heroc->tutorailstate < 3;
    if (s != 1) {
        if (heroc) {
            // The same steps of 50 stages apply: stage 120 gives 2 * 10 + 40 = 60.
            heroc->exp += static_cast<float>((s - 1) / 50 * 10 + 40);
            save("exp", heroc->exp);
        }
        if (w) {
            save("diamonds", w->diamonds);
            save("gold", w->gold);
        }
        // This test and the next are separate, so a stage at or above both limits pays quartz as
        // well as lava.
        if (s >= kHard) {
            reward(rews3, "100");
            if (w) {
                w->quartz += 100;
                save("quartz", w->quartz);
            }
        }
        if (s >= kInsane) {
            reward(rews4, "150");
            if (w) {
                w->lava += 150;
                save("lava", w->lava);
            }
        }
    } else if (!tutorial && w) {
        save("diamonds", w->diamonds);
        save("gold", w->gold);
    }
    // The counter moves before the notice is posted, so a listener that reads stage already sees
    // the new one.
    stage = t;
    if (data) data->notices.post(IdleStageWon{t});
    // Only the step to stage 2 during the tutorial stays unsaved and off the board.
    if (t != 2 || !tutorial) {
        save("stage", t);
        writeboard(t);
        if (data) data->notices.post(IdleStageSaved{t});
    }
    // The test is for equality, so the grant comes with the win that brings the counter to exactly
    // kHard, not with later hard wins. That win was on the stage before, so the quartz payment
    // above did not run for it.
    if (t == kHard && w) {
        w->magma += 4000;
        w->opgold += 50;
        w->quartz += 15000;
        w->benergy += 100;
        w->lava += 5000;
        save("magma", w->magma);
        save("opgold", w->opgold);
        save("quartz", w->quartz);
        save("benergy", w->benergy);
        save("lava", w->lava);
        gm::show(hardnotice);
    }
    if (t == kInsane && w) {
        // The title list may be shorter than ten entries, so its size is checked before slot 9 is
        // set.
        if (heroc && heroc->titles.size() > 9) {
            heroc->titles[9] = 1;
            save("titles9", 1);
        }
        w->tickets += 3;
        w->ticketss += 2;
        w->ticketsss += 1;
        w->opgold += 50;
        // The points are added before updtvip() runs, so that it works from the new total.
        if (purch) purch->vip += 500;
        if (heroc) heroc->updtvip();
        if (purch) save("vip", purch->vip);
        save("tickets", w->tickets);
        save("ticketss", w->ticketss);
        save("ticketsss", w->ticketsss);
        save("opgold", w->opgold);
        gm::show(insanenotice);
    }
    // Auto-continue stops where a difficulty notice shows.
    if (gm::shown(continueob) && t != kHard && t != kInsane) {
        gm::show(ban);
        invoke("startnext", 1, [this] { startnext(); });
    }
    // The redraw comes last, after the stage and the wallet have changed.
    refresh();
}

}  // namespace gm
