#include <gtest/gtest.h>

#include "battle/dispatch.h"
#include "battle/scripts/commonheroes.h"
#include "battle/scripts/golems.h"
#include "battle/scripts/knights.h"
#include "battle/scripts/modebosses.h"
#include "battle/scripts/strikers.h"
#include "battle/scripts/ultimateonly.h"
#include "battle/skill.h"
#include "battlehub.h"

namespace gm {
namespace {

using test::BattleHub;

// The number of script components on a unit.
template <class... T>
int scripts(const hero& u) {
    return ((u.object().get<T>() ? 1 : 0) + ...);
}

TEST_F(BattleHub, TemplatesCarryTheScriptTheirNameSelects) {
    auto kind = [&](const std::string& name) -> const hero& {
        for (const Ref<hero>& t : bm->herotemplates)
            if (t->heroname == name) return *t;
        throw std::runtime_error("no template " + name);
    };
    const hero& arthur = kind("King Arthur");
    ASSERT_NE(arthur.object().get<kingarthur>(), nullptr);
    EXPECT_EQ(arthur.object().get<kingarthur>()->hero.get(), &arthur);
    EXPECT_EQ(arthur.object().get<kingarthur>()->pass.get(), arthur.passive.get());
    EXPECT_NE(kind("Ice Kitsune").object().get<dheroes>(), nullptr);
    EXPECT_NE(kind("Light Wizard").object().get<cheroes>(), nullptr);
    EXPECT_NE(kind("Berserker").object().get<berserk>(), nullptr);
    EXPECT_NE(kind("Fairy King").object().get<fairyking>(), nullptr);
    EXPECT_NE(kind("Darkness Knight").object().get<darknessknight>(), nullptr);
    // Its effects and sounds, made with the template's pieces when it is first looked into
    // (a lineup's figures read its looks at the load), and for shared scripts the kind's variant.
    const kingarthur& ka = *arthur.object().get<kingarthur>();
    EXPECT_EQ(static_cast<bool>(ka.par), !arthur.object().childrenWaiting());
    ASSERT_NE(arthur.object().child("par"), nullptr);
    EXPECT_NE(ka.par->get<Particles>(), nullptr);
    EXPECT_NE(ka.skillpar->get<Particles>(), nullptr);
    EXPECT_TRUE(ka.aud && ka.skillaud);
    EXPECT_EQ(kind("Light Fairy").object().get<dheroes>()->index, 0);
    EXPECT_EQ(kind("Ice Kitsune").object().get<dheroes>()->index, 2);
    EXPECT_EQ(kind("Light Wizard").object().get<cheroes>()->index, 4);
    EXPECT_EQ(kind("Berserker").object().child("par"), nullptr);   // no normal attack, no attack effect
    // A name in neither table carries none.
    EXPECT_EQ((scripts<kingarthur, dheroes, cheroes, berserk, fairyking, darknessknight>(kind("O.M."))), 0);

    // A unit copied from a template gets its own script, bound to the copy.
    place(0, 0, 10);
    bm->readynormal();
    kingarthur* s = unit(0).object().get<kingarthur>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->hero.get(), &unit(0));
    EXPECT_EQ(s->pass.get(), unit(0).passive.get());
    EXPECT_EQ(s->par->parent(), &unit(0).object());

    // Modes' own monster templates get theirs the same way.
    Object& m = w.engine.scene().create("boss");
    hero& boss = m.add<hero>();
    boss.heroname = "Ultimate Golem";
    addscript(boss);
    EXPECT_NE(m.get<golemz>(), nullptr);
    boss.heroname = "Dark Rift";
    addscript(boss);
    EXPECT_NE(m.get<riftboss>(), nullptr);
}

TEST_F(BattleHub, NormalTurnsAndUltimatesByName) {
    struct Case {
        const char* name;
        int form;
        bool queued;      // a queued ultimate, else a normal turn
        float bargain;    // the skill bar change
    };
    const Case cases[] = {
        {"Berserker", 1, false, 30},        // no normal attack of its own: just the bar
        {"Fairy King", 2, false, 30},       // runs its after-attack passive only
        {"fire boar", 1, false, 30},        // no row matches another case
        {"Unknown", 1, true, 0},
        {"Ice Kitsune", 1, true, 0},        // its attack serves as ultimate, without the bar
        {"Ice Kitsune", 0, true, 30},       // form 0 attacks instead
        {"Bomb", 1, true, 0},               // only spends the queue entry
        {"Dark Rift", 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " form " << c.form);
        hero& u = enemy(2);
        u.heroname = c.name;
        u.passive->form = c.form;
        u.skillbar = 10;
        u.skilltimes = c.queued ? 1 : 0;
        bm->turntimer = 2;
        if (c.queued)
            u.useskill();
        else
            u.launch();
        EXPECT_EQ(u.skillbar, 10 + c.bargain);
        EXPECT_EQ(u.skilltimes, 0);
        EXPECT_EQ(bm->turntimer, 2);   // no script added turn time
        EXPECT_EQ(u.ani->state(), "idle");
    }
    // Nothing queued: nothing happens.
    hero& u = enemy(2);
    u.skillbar = 10;
    u.useskill();
    EXPECT_EQ(u.skillbar, 10);
    EXPECT_EQ(u.skilltimes, 0);
}

}  // namespace
}  // namespace gm
