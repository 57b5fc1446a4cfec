#pragma once
// A loaded hub with stored heroes and the hero screen opened, for the hero screen tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "battle/battlesys.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "platform/widgets.h"
#include "progression/missions.h"
#include "progression/newuserchallenges.h"

namespace gm::test {

struct storedhero {
    int slot, kind, lvl;
    int form = 0;
    int voidf = -1;
    int eq = 0;   // all four item levels
};

class HeroScreenTest : public ::testing::Test {
protected:
    HubWorld w;

    // Stores the heroes, loads the hub at tutorial state `tutorial` and account level
    // `level`, opens the hero screen and lets its first selection run. Writes made so far
    // are forgotten.
    void open(const std::vector<storedhero>& heroes, int tutorial = 3, float level = 30) {
        w.put(w.user("tutorailstate"), tutorial);
        w.put(w.player("forshow/level"), level);
        for (const storedhero& h : heroes) {
            const std::string s = "hero/" + std::to_string(h.slot) + "/";
            w.put(w.player(s + "heroesindex"), h.kind);
            w.put(w.player(s + "heroeslvl"), h.lvl);
            w.put(w.player(s + "heroesform"), h.form);
            w.put(w.player(s + "voidf"), h.voidf);
            for (const char* eq : {"eq1", "eq2", "eq3", "eq4"}) w.put(w.player(s + eq), h.eq);
        }
        ASSERT_TRUE(w.load());
        // Hook counters as a day in which every hook has already run.
        ms().states.assign(9, 1);
        ms().weekly.assign(9, 0);
        nu().currentvalue = 0;
        w.tap("mainob/openheroes");
        w.engine.advanceFrames(1);
        w.sets.clear();
    }

    mainhero& m() const { return w.comp<mainhero>("mainob/mainhero"); }
    inventory& inv() const { return w.comp<inventory>("mainob/inventory"); }
    heroinv& roster() const { return w.comp<heroinv>("mainob/heroinv"); }
    herochoice& heroc() const { return w.comp<herochoice>("mainob/herochoice"); }
    missions& ms() const { return w.comp<missions>("mainob/missions"); }
    newuserchallenges& nu() const { return w.comp<newuserchallenges>("mainob/newuserchallenges"); }
    hero& templ(int kind) const { return *w.comp<battlesys>("battle").herotemplates[static_cast<size_t>(kind)]; }

    static constexpr const char* screen = "mainob/mainhero/heroob";
    static std::string at(const std::string& path) { return std::string(screen) + "/" + path; }
    std::string label(const std::string& path) const { return w.comp<Label>(at(path)).text(); }
    std::string stat(int i) const { return label("dfs/showstats/" + std::to_string(i)); }
    bool shown(const std::string& path) const { return w.shown(at(path)); }
    Button& button(int i) const { return w.comp<Button>(at("dfs/buttonso/" + std::to_string(i))); }
    bool buttonshown(int i) const { return shown("dfs/buttonso/" + std::to_string(i)); }
    std::string caption(int i) const { return label("dfs/buttonso/" + std::to_string(i) + "/text"); }
    bool errorshown() const { return w.shown("mainob/mainhero/error"); }
    Label& errorlabel() const { return w.comp<Label>("mainob/mainhero/error/text"); }
    std::string errortext() const { return errorlabel().text(); }

    // The player's writes since open(), as "gold" (player record) or "hero/0/heroeslvl".
    std::vector<std::string> writes() const {
        std::vector<std::string> out;
        const std::string user = w.user() + "/", player = w.player() + "/";
        for (const std::string& s : w.sets) {
            if (s.rfind(user, 0) == 0) out.push_back(s.substr(user.size()));
            else if (s.rfind(player, 0) == 0) out.push_back(s.substr(player.size()));
        }
        return out;
    }
    std::string stored(const std::string& path) { return w.get(path).text(); }
};

}  // namespace gm::test
