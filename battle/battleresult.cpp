/*
 * Decides whether a battle goes on and carries out its end. checkresult() sees which sides still
 * have a living unit, lets the mode add a wave or take over, and otherwise schedules winf() or
 * losef() one second later. Both lead to finish(), which clears `started`, so a second end does
 * nothing. A quit reaches finish() through endquit(), with its own mode number and units on record
 * so that a battle begun meanwhile keeps its own.
 */
#include <algorithm>
#include <string>

#include "battle/battlepieces.h"
#include "battle/battlesys.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "platform/engine.h"

namespace gm {

namespace {

bool anyliving(const std::vector<Ref<hero>>& list) {
    for (const Ref<hero>& u : list)
        if (gm::living(u)) return true;
    return false;
}

}  // namespace

battlemode* battlesys::mode() const {
    const auto it = plugged_.find(battletype);
    return it != plugged_.end() && it->second.owner ? it->second.mode : nullptr;
}

bool battlesys::firstbattle() const {
    for (const auto& [n, p] : plugged_)
        if (p.owner && p.mode && p.mode->firstbattle()) return true;
    return false;
}

int battlesys::checkresult() {
    // With the default codes the answer is 1 when no ally lives, 2 when only allies do and 0 while
    // both sides do. The allies are asked first, so both teams falling together counts as a loss.
    int c = varies;
    if (anyliving(heroes)) {
        c = varies1;
        if (anyliving(enemies)) c = varies2;
    }
    battlemode* m = mode();
    // A mode may take a beaten team over (the duels' next pick).
    if (c == varies && !waiting && m && m->handover(*this)) return 1;
    if (c == varies1) {
        const battlemode::wave w = m ? m->refill(*this) : battlemode::wave::none;
        if (w == battlemode::wave::held || (w == battlemode::wave::added && anyliving(enemies))) {
            turntimer += 0.5f;
            return 1;
        }
        if (w == battlemode::wave::added) {
            // A wave that brought no living enemy is no wave: the battle is won, and the
            // resume is dropped so that the loop cannot ask again before the end.
            cancelInvoke("pze2");
            waiting = true;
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
    // A percent of 30 passes on draws 1 to 30; 0 never passes and 100 always does. The draw uses
    // the engine's source, which leaves the battle's own stream untouched.
    if (engine().random().rangeInclusive(1, 100) > percent) return;
    if (!data || !data->notices.post(EventKeyDropped{})) return;
    if (notice) show(rew5);
}

float battlesys::bosshealth() const {
    return !enemies.empty() && enemies[0] ? enemies[0]->health : 0;
}

bool battlesys::bossfell() const {
    return enemies.empty() || !gm::living(enemies[0]);
}

void battlesys::finish(bool won) {
    const moderow* r = row();
    battlemode* m = mode();
    if (data) data->notices.post(BattleEnding{won, m && m->hires()});
    // Cleared before the mode and the watcher are called, so an end still scheduled finds nothing
    // to do.
    started = false;
    show(normamenu);
    show(battlemenu, false);
    if ((!r || r->pausemusic) && mainaud) mainaud->pause();
    endrow e = won ? endrow{} : endrow{endrow::anim::lose};
    // `laterloss` counts only when the row has one and the mode reports a later wave; otherwise
    // the row's plain `loss` applies.
    if (r) e = won ? r->win : r->laterloss && m && m->laterwave() ? *r->laterloss : r->loss;
    if (e.animation != endrow::anim::none) {
        const bool w = e.animation == endrow::anim::win;
        if (const Ref<Animation>& a = w ? win : lose) a->play();
        if (const Ref<AudioSource>& s = w ? winaud : loseaud) s->play();
    }
    if (r && r->hideclose)
        for (const ObjRef& o : tobeclose) show(o);
    const bool notice = !r || r->keynotice;
    if (e.key > 0 && e.keyfirst) eventkey(e.key, notice);
    if (m) won ? m->won(*this) : m->lost(*this);
    if (watch) watch->ended(won);
    if (e.key > 0 && !e.keyfirst) eventkey(e.key, notice);
    clear();
}

void battlesys::winf() {
    if (started) finish(true);
}

void battlesys::losef() {
    if (quitpending_) return endquit();
    if (started) finish(false);
}

void battlesys::quitbattle() {
    // The first battle of a new player cannot be left.
    if (firstbattle()) return;
    if (battlemode* m = mode()) m->quit(*this);
    if (!started) {
        // endquit() ends only a started battle, so a quit during the start delay marks it started
        // and drops the pending startbat().
        started = true;
        cancelInvoke("startbat");
    }
    waiting = true;
    quitpending_ = true;
    quittype_ = battletype;
    quitunits_ = heroes;
    quitunits_.insert(quitunits_.end(), enemies.begin(), enemies.end());
    quitbegun_ = begun_;
    invoke("losef", 0.1, [this] { endquit(); });
    invoke("clear", 0.2, [this] {
        if (begun_ == quitbegun_) clear();
    });
    checkresult();
}

void battlesys::endquit() {
    if (!quitpending_) return;
    // checkresult() may have scheduled a losef() of its own during the quit; left alone, it could
    // end a battle begun since.
    cancelInvoke("losef");
    const int type = battletype;
    // row() and mode() go by `battletype`, so the quit battle's number is put back while finish()
    // runs.
    battletype = quittype_;
    if (started) finish(false);
    battletype = type;
    // Reset only after finish(), whose clear() spares units outside quitunits_ just while this is
    // set.
    quitpending_ = false;
    quitunits_.clear();
}

void battlesys::clear() {
    if (bosshp && bosshp->ani) show(ObjRef(bosshp->ani->object()), false);
    // While a quit is pending only the quit battle's units go.
    const auto gone = [this](const Ref<hero>& u) {
        return !quitpending_ || std::any_of(quitunits_.begin(), quitunits_.end(),
                                            [&](const Ref<hero>& q) { return q.get() == u.get(); });
    };
    for (std::vector<Ref<hero>>* side : {&heroes, &enemies}) {
        std::vector<Ref<hero>> kept;
        for (const Ref<hero>& u : *side)
            if (!gone(u)) kept.push_back(u);
            else if (u) scene().destroy(&u->object());
        *side = std::move(kept);
    }
    // The speeds are kept by list position, and the positions have just changed.
    heroesspeed_.clear();
    enemiesspeed_.clear();
    loop().setTimeScale(1);
}

}  // namespace gm
