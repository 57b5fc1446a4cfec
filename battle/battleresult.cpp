#include <string>

#include "battle/battlepieces.h"
#include "battle/battlesys.h"
#include "coop/klair.h"
#include "coop/siege.h"
#include "coop/worldbattle.h"
#include "coop/worldboss.h"
#include "core/database.h"
#include "events/newevents.h"
#include "guilds/guildboss.h"
#include "guilds/guildwar.h"
#include "modes/idle/darkrift.h"
#include "modes/idle/dungeon.h"
#include "modes/idle/hiring.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/mines.h"
#include "modes/ladders/ascentower.h"
#include "modes/ladders/duels.h"
#include "modes/ladders/oneheroarmy.h"
#include "modes/ladders/tower.h"
#include "modes/ladders/training.h"
#include "modes/ladders/trial.h"
#include "modes/ladders/xbattle.h"
#include "platform/engine.h"
#include "social/sarena.h"

namespace gm {

namespace {

bool among(int v, std::initializer_list<int> set) {
    for (int s : set)
        if (s == v) return true;
    return false;
}

bool anyliving(const std::vector<Ref<hero>>& list) {
    for (const Ref<hero>& u : list)
        if (gm::living(u)) return true;
    return false;
}

}  // namespace

int battlesys::checkresult() {
    int c = varies;
    if (anyliving(heroes)) {
        c = varies1;
        if (anyliving(enemies)) c = varies2;
    }
    // In duels a fallen fighter hands over to the next pick while heroes are left.
    if (c == varies && battletype == 10 && duels && duels->getcount() <= 8 && !waiting) {
        turntimer += 0.5f;
        waiting = true;
        heroes.clear();
        duels->checker();
        return 1;
    }
    if (c == varies1) {
        auto next = [this] {
            turntimer += 0.5f;
            return 1;
        };
        switch (battletype) {
        case 2:
            if (!dung) break;
            if (dung->savedwave < 3) {
                dung->checkerwaveend();
                ministart();
                if (showwave) showwave->setText(text(1031) + std::to_string(dung->savedwave));
                return next();
            }
            ++dung->savedwave;
            if (showwave) showwave->setText(text(1023));
            break;
        case 6:
            if (raid && raid->phasez < 30) {
                enemies.clear();
                raid->sumboss();
                ministart();
                return next();
            }
            break;
        case 7:
            if (!mines) break;
            if (mines->wave <= 50) {
                enemies.clear();
                mines->summon();
                ministart();
                return next();
            }
            ++mines->wave;
            break;
        case 10:
            if (duels && duels->index < duels->maxstage) {
                enemies.clear();
                duels->summoner();
                ministart();
                return next();
            }
            break;
        case 11:
            if (!siege) break;
            // Every fifth wave the battle waits for the player's buff pick; the siege
            // resumes it. The offer comes only on a positive count, so only then the hold.
            if (siege->rounds > 0 && siege->rounds % 5 == 0) {
                waiting = true;
                enemies.clear();
                siege->buffshandler();
            } else {
                enemies.clear();
                siege->buffshandler();
                ministart();
            }
            return next();
        case 19:
            if (asct && asct->indexer < 50) {
                enemies.clear();
                asct->summon();
                ministart();
                return next();
            }
            break;
        case 21:
            if (!klair) break;
            if (klair->phasez < 10) {
                enemies.clear();
                klair->sumboss();
                if (showwave) showwave->setText("Wave " + std::to_string(klair->phasez));
                ministart();
                return next();
            }
            if (showwave) showwave->setText("Cleared");
            ++klair->phasez;
            break;
        default: break;
        }
        invoke("winf", 1, [this] { winf(); });
        return varies1;
    }
    if (c == varies) {
        invoke("losef", 1, [this] { losef(); });
        return varies;
    }
    return c;
}

void battlesys::eventkey(int percent, bool notice) {
    if (engine().random().rangeInclusive(1, 100) > percent) return;
    if (!newevents) return;
    ++newevents->keys;
    if (data) data->sendnormaldata("keys", newevents->keys);
    if (notice) show(rew5);
}

float battlesys::bosshealth() const {
    return !enemies.empty() && enemies[0] ? enemies[0]->health : 0;
}

bool battlesys::bossfell() const {
    return enemies.empty() || !enemies[0] || enemies[0]->health <= 0;
}

void battlesys::closescreen() {
    started = false;
    show(normamenu);
    show(battlemenu, false);
    if (!among(battletype, {0, 5, 8, 14, 15, 16, 19}) && mainaud) mainaud->pause();
}

void battlesys::endanimation(bool won) {
    const Ref<Animation>& a = won ? win : lose;
    const Ref<AudioSource>& s = won ? winaud : loseaud;
    if (a) a->play();
    if (s) s->play();
}

void battlesys::winf() {
    if (!started) return;
    if (hiring && among(battletype, {0, 2, 3, 7, 8, 9, 16, 18})) hiring->endhire();
    closescreen();
    if (!among(battletype, {5, 12, 13, 21})) endanimation(true);
    switch (battletype) {
    case 0:
        if (idle) idle->won();
        break;
    case 2:
        eventkey(6);
        if (dung) dung->won();
        break;
    case 3:
        if (tower) tower->won();
        break;
    case 6:
        for (const ObjRef& o : tobeclose) show(o);
        if (raid) raid->won(bossfell());
        eventkey(10);
        break;
    case 7:
        if (mines) mines->won();
        eventkey(5);
        break;
    case 8:
        if (train) train->win();
        break;
    case 9:
        if (trial) trial->win();
        break;
    case 10:
        if (duels) duels->won();
        break;
    case 12:
        if (onehero) onehero->rollrew();
        break;
    case 13:
        if (sarena) sarena->win();
        break;
    case 14:
        if (gboss) gboss->won(bosshealth());
        break;
    case 15:
        if (gwar) gwar->win();
        break;
    case 16:
        if (worldboss) worldboss->won(bosshealth());
        break;
    case 18:
        if (xbat) xbat->won();
        break;
    case 19:
        if (asct) ++asct->indexer;
        show(ree2, false);
        if (asct) asct->won();
        break;
    case 20:
        if (rift) rift->won(!enemies.empty() && enemies[0] ? enemies[0]->phase : 0);
        eventkey(5);
        break;
    case 21:
        for (const ObjRef& o : tobeclose) show(o);
        eventkey(8, false);
        if (klair) klair->won();
        break;
    default: break;
    }
    clear();
}

void battlesys::losef() {
    if (!started) return;
    closescreen();
    if (!among(battletype, {5, 21})) {
        const bool laterwave = battletype == 2 && dung && dung->savedwave != 1;
        if (among(battletype, {6, 7, 11, 14, 16, 19, 20}) || laterwave) {
            endanimation(true);
            if (laterwave) eventkey(6);
        } else {
            endanimation(false);
        }
    }
    switch (battletype) {
    case 2:
        if (dung) dung->won();
        break;
    case 6:
        for (const ObjRef& o : tobeclose) show(o);
        if (raid) raid->won(bossfell());
        eventkey(10);
        break;
    case 7:
        if (mines) mines->won();
        eventkey(5);
        break;
    case 14:
        if (gboss) gboss->won(bosshealth());
        break;
    case 15:
        if (gwar) gwar->lose();
        break;
    case 16:
        if (worldboss) worldboss->won(bosshealth());
        break;
    case 19:
        show(ree2, false);
        if (asct) asct->won();
        break;
    case 20:
        eventkey(20);
        if (rift) rift->won(!enemies.empty() && enemies[0] ? enemies[0]->phase : 0);
        break;
    case 21:
        for (const ObjRef& o : tobeclose) show(o);
        eventkey(8, false);
        if (klair) klair->won();
        break;
    default: break;
    }
    clear();
}

void battlesys::quitbattle() {
    // The first battle of a new player cannot be left.
    if (idle && idle->stage < 2) return;
    if (battletype == 7 && mines) mines->cancel();
    if (battletype == 2 && dung) dung->cancel();
    if (battletype == 20 && rift) rift->cancel();
    if (!started) {
        started = true;
        cancelInvoke("startbat");
    }
    waiting = true;
    invoke("losef", 0.1, [this] { losef(); });
    invoke("clear", 0.2, [this] { clear(); });
    checkresult();
}

void battlesys::clear() {
    if (bosshp && bosshp->ani) show(ObjRef(bosshp->ani->object()), false);
    for (const Ref<hero>& u : heroes)
        if (u) scene().destroy(&u->object());
    heroes.clear();
    for (const Ref<hero>& u : enemies)
        if (u) scene().destroy(&u->object());
    enemies.clear();
    loop().setTimeScale(1);
}

}  // namespace gm
