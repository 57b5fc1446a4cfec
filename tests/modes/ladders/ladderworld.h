#pragma once
// A loaded hub past the tutorial and the first idle battle, for the ladders: heroes placed in
// roster slots as a test needs them, a ladder's panel opened from the modes menu, and the
// battle's units at hand.
#include <string>

#include "../idle/modeworld.h"
#include "coop/raidsmsm.h"
#include "modes/ladders/ascentower.h"
#include "modes/ladders/duels.h"
#include "modes/ladders/oneheroarmy.h"
#include "modes/ladders/tower.h"
#include "modes/ladders/training.h"
#include "modes/ladders/trial.h"
#include "modes/ladders/xbattle.h"

namespace gm::test {

class LadderWorld : public ModeWorld {
public:
    using ModeWorld::ModeWorld;

    // A hero of `kind` at `level` in roster slot `slot`.
    void hero(int slot, int kind, int level = 1, int form = 0) {
        heroinv& r = comp<heroinv>("mainob/heroinv");
        r.heroesindex[slot] = kind;
        r.heroeslvl[slot] = level;
        r.heroesform[slot] = form;
        r.voidf[slot] = -1;
        r.updtpic(slot);   // the roster cell shows it, as after a load
        r.updattxt(slot);
    }
    // Taps the hero-pick tile that shows roster slot `slot`, as a player picks that hero.
    void pickslot(const std::string& pick, int slot) {
        for (int i = 0; i < heroinv::slots; ++i) {
            const std::string tile = pick + "/tiles/tile" + std::to_string(i);
            if (shown(tile) && comp<raidsmsm>(tile).index == slot) return tap(tile);
        }
        ADD_FAILURE() << "no tile of " << pick << " shows roster slot " << slot;
    }
    // The attack lineup holds these slots at positions 0, 1, ...
    void lineup(std::initializer_list<int> slots) {
        gm::lineup& l = comp<gm::lineup>("mainob/lineup");
        for (int& p : l.lineupindex) p = -1;
        size_t i = 0;
        for (int s : slots) l.lineupindex[i++] = s;
    }

    tower& tw() const { return comp<tower>("mainob/tower"); }
    training& tr() const { return comp<training>("mainob/training"); }
    trial& tl() const { return comp<trial>("mainob/trial"); }
    xbattle& xb() const { return comp<xbattle>("mainob/xbattle"); }
    ascentower& asc() const { return comp<ascentower>("mainob/ascentower"); }
    oneheroarmy& oha() const { return comp<oneheroarmy>("mainob/oneheroarmy"); }
    duels& du() const { return comp<duels>("mainob/duels"); }

    // The enemy i of the battle being set up.
    gm::hero& enemy(size_t i) const { return *bm().enemies.at(i); }
    // The base value of template `id` (a hero kind or a monster).
    const gm::hero& tmpl(int id) const { return *bm().herotemplates.at(static_cast<size_t>(id)); }
    int templateof(const gm::hero& u) const { return bm().templateid(u.heroname); }
    std::string level(const gm::hero& u) const { return u.showlevel ? u.showlevel->text() : std::string(); }
    // Runs the start and the turns until the battle has ended.
    bool ended(double seconds = 120) {
        return advanceUntilFor([this] { return !bm().started && !shown("battle"); }, seconds);
    }
};

}  // namespace gm::test
