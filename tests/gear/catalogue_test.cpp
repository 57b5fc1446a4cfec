/*
 * Drives the hero catalogue in a loaded hub and checks what it shows, what a ticket or a book
 * costs, what reaches the roster and which keys are stored. Three components share the work: the
 * inventory counts tickets and books, the catalogue keeps the browsed kind in savedindex, and the
 * roster keeps the heroes by slot. A summon is split in time: confirm takes the ticket at once,
 * and the hero arrives only after the engine has advanced. A switch by book changes its slot at
 * once. Stored keys are judged from the log in w.sets, which set-up empties after the load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "battle/battlesys.h"
#include "core/records.h"
#include "gear/inventory.h"
#include "gear/skillsdisc.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::HubWorld;

// A player past the tutorial with a loaded hub.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        // The tutorial state must be stored before load() runs. The three seconds let the load
        // finish its own writes, so that the log cleared below holds only what a test causes.
        w.put(w.user("tutorailstate"), 3);
        ASSERT_TRUE(w.load());
        w.engine.advanceSeconds(3);
        w.sets.clear();
    }
    void tap(const std::string& path, std::source_location at = std::source_location::current()) { w.tap(path, at); }
    // Reads the object's own flag only, so a hidden parent does not turn the answer false.
    bool own(const std::string& path) { return w.find(path)->activeSelf(); }
    std::string label(const std::string& path) { return w.comp<Label>(path).text(); }
    const hero& tmpl(int kind) { return *disc.bm->herotemplates[static_cast<size_t>(kind)]; }
    // Fills from slot 0 without gaps, slot i taking kind i % 55 at level 1. With 48 heroes the
    // kinds are 0 to 47 and the first free slot is 48. Zero heroes adds nothing and does not clear
    // slots already filled.
    void fillroster(int heroes) {
        for (int i = 0; i < heroes; ++i) {
            heroinv::slotrecord rec{};
            rec[0] = 1;
            rec[1] = i % 55;
            rec[17] = -1;
            r.addherofull(rec, i);
        }
    }
    // Opens the catalogue without the inventory, so neither a ticket nor room in the roster is
    // needed. The panel is activated by hand, and multiplier (the first kind of the grade) and
    // savedindex (the kind shown) start out equal.
    void browse(int first) {
        w.find("mainob/skillsdisc/shows")->setActive(true);
        disc.multiplier = disc.savedindex = first;
        disc.choose();
    }
    // Paths set since the set-up, below `prefix`, in order.
    std::vector<std::string> writes(const std::string& prefix) {
        // Waits for pending writes to reach the log. The log is not cleared here, so a second call
        // returns the earlier keys again, and the half second counts in tests that measure time.
        w.engine.advanceSeconds(0.5);
        std::vector<std::string> out;
        for (const auto& s : w.sets)
            if (s.rfind(prefix + "/", 0) == 0) out.push_back(s.substr(prefix.size() + 1));
        return out;
    }
    Object& stand() { return *w.find("mainob/skillsdisc/shows/stand"); }

    // Must stay the first member: members are initialised in the order of declaration, and the
    // references below are taken from it.
    HubWorld w;
    inventory& inv = w.comp<inventory>("mainob/inventory");
    heroinv& r = w.comp<heroinv>("mainob/heroinv");
    skillsdisc& disc = w.comp<skillsdisc>("mainob/skillsdisc");
    data1& local = w.comp<data1>("local");
};

TEST_F(Catalogue, StepsThroughAGradeAndWraps) {
    // openbook() refuses without a ticket, so one must be held for the catalogue to open.
    inv.tickets = 1;
    inv.open();
    // This 20 is a cell of the inventory, while the 20 in the list below is a kind. They agree by
    // chance: cell 18 leads to kind 15.
    inv.choose(20);
    inv.openbook();
    std::vector<int> shown = {disc.savedindex};
    // The grade has five kinds, so the fifth step from 20 goes past 24 and lands on 20 again.
    for (int i = 0; i < 5; ++i) {
        tap("mainob/skillsdisc/shows/next");
        shown.push_back(disc.savedindex);
    }
    EXPECT_EQ(shown, (std::vector<int>{20, 21, 22, 23, 24, 20}));
    tap("mainob/skillsdisc/shows/back");
    EXPECT_EQ(disc.savedindex, 24);
    tap("mainob/skillsdisc/shows/back");
    EXPECT_EQ(disc.savedindex, 23);
}

TEST_F(Catalogue, XHeroesCycleFromFortyToFiftyFour) {
    // The X kinds form one range of fifteen, not groups of five, so back from 40 gives 54 and
    // fourteen steps from 40 reach 54 without a wrap.
    browse(40);
    disc.back();
    EXPECT_EQ(disc.savedindex, 54);
    disc.next();
    EXPECT_EQ(disc.savedindex, 40);
    for (int i = 0; i < 14; ++i) disc.next();
    EXPECT_EQ(disc.savedindex, 54);
}

TEST_F(Catalogue, ShowsTheKindsNameStatsSkillsAndOneModel) {
    browse(25);
    // Kind 25 has been shown first, so the single child checked below proves that its model was
    // removed and not just covered.
    disc.next();
    const hero& t = tmpl(26);
    EXPECT_EQ(label("mainob/skillsdisc/shows/name"), t.heroname);
    // The cast drops the fraction, so the label is expected to show the stat cut off and not
    // rounded.
    EXPECT_EQ(label("mainob/skillsdisc/shows/health"), std::to_string(static_cast<int>(t.maxhealth)));
    EXPECT_EQ(label("mainob/skillsdisc/shows/attack"), std::to_string(static_cast<int>(t.dmg)));
    EXPECT_EQ(label("mainob/skillsdisc/shows/defence"), std::to_string(static_cast<int>(t.defence)));
    EXPECT_EQ(label("mainob/skillsdisc/shows/speed"), std::to_string(static_cast<int>(t.speed)));
    EXPECT_EQ(label("mainob/skillsdisc/shows/skill1"), "Deal 85% of attack to all enemies");
    EXPECT_EQ(label("mainob/skillsdisc/shows/skill3"), "At the start of the battle, increase speed and defense by 15%");
    // The model of the kind shown replaces the one before.
    ASSERT_EQ(stand().childCount(), 1u);
    const Object& m = *stand().childAt(0);
    const Object& look = *t.anis()[0];
    EXPECT_EQ(m.name(), look.name());
    EXPECT_TRUE(m.activeSelf());
    EXPECT_EQ(m.sortingOrder, 12);
    // Compared with the template's own scale, so a change to the model's size does not break the
    // test, while a change to the factor does.
    EXPECT_FLOAT_EQ(m.scale.x, look.scale.x * 0.7f);
    EXPECT_EQ(m.position, Vec3{});
}

TEST_F(Catalogue, SkillTextsFollowTheLanguageAndAreEmptyForAnUnsupportedOne) {
    // Entry 7 selects the language, and 3 gives Turkish. It is set before browse(), because the
    // labels are filled when a kind is chosen.
    local.into[7] = 3;
    browse(0);
    EXPECT_EQ(label("mainob/skillsdisc/shows/skill1"), "Bir düşmana saldırının %70'ini ver");
    EXPECT_EQ(label("mainob/skillsdisc/shows/skill2"), "Yok");
    // The -1 covers an index below the range, which must give empty texts just like a language
    // without skill texts.
    for (int language : {1, 2, 4, -1}) {
        local.into[7] = language;
        browse(15);
        for (const char* s : {"skill1", "skill2", "skill3"})
            EXPECT_EQ(label(std::string("mainob/skillsdisc/shows/") + s), "") << language << " " << s;
        EXPECT_EQ(disc.skill2(15), "");
        EXPECT_EQ(label("mainob/skillsdisc/shows/name"), tmpl(15).heroname);   // the rest still shows
    }
}

TEST_F(Catalogue, ATicketRevealAddsTheChosenHeroOnceAtItsTime) {
    // Slots 0 to 47 are taken, so the ticket's hero has to land in slot 48.
    fillroster(48);
    inv.ticketa = 2;
    browse(15);
    disc.next();
    disc.next();
    tap("mainob/skillsdisc/shows/confirm");
    // The ticket is gone at once while the roster still has 48 heroes. The counter of 1 marks the
    // reveal as running, and it is back at 0 when the hero has arrived.
    EXPECT_EQ(inv.ticketa, 1);
    EXPECT_EQ(disc.counter, 1);
    EXPECT_TRUE(own("mainob/skillsdisc/ban"));
    EXPECT_FALSE(own("mainob/skillsdisc/firs/close"));
    EXPECT_EQ(w.find("mainob/skillsdisc/firs/effectparent")->childCount(), 1u);
    // The two advances bracket the moment of the reveal: no hero after 0.25 s, one after a further
    // 0.05 s.
    w.engine.advanceSeconds(0.25);
    EXPECT_EQ(r.getcount(), 48);

    w.engine.advanceSeconds(0.05);
    EXPECT_EQ(r.getcount(), 49);
    EXPECT_EQ(r.heroesindex[48], 17);
    EXPECT_EQ(disc.counter, 0);
    EXPECT_TRUE(own("mainob/skillsdisc/firs"));
    EXPECT_EQ(label("mainob/skillsdisc/firs/tier/showtier"), "A");
    EXPECT_EQ(w.comp<Image>("mainob/skillsdisc/firs/tier").sprite, "grade-A");
    EXPECT_EQ(label("mainob/skillsdisc/firs/showname"), tmpl(17).heroname);
    Object& revealed = *w.find("mainob/skillsdisc/firs/heroparent")->childAt(0);
    EXPECT_FLOAT_EQ(revealed.scale.x, tmpl(17).anis()[0]->scale.x * 0.4f);
    Animator& anis = w.comp<Animator>("mainob/skillsdisc/firs/anis");
    EXPECT_EQ(anis.state(), "sum");
    EXPECT_FLOAT_EQ(anis.speed, 0.5f);

    // The reveal step again, without a new confirm: no second hero.
    disc.delz1sp();
    EXPECT_EQ(r.getcount(), 49);

    // The ticket was saved at the confirm, the hero by the roster; the reveal's collection
    // check marks the goals the roster (kinds 0 to 47 and the hero of the ticket) now meets.
    std::vector<std::string> saved = {"ticketa"};
    for (int g = 0; g < 14; ++g) saved.push_back("collect" + std::to_string(g));
    // The order is part of the check: the ticket is stored before the goals. The call also moves
    // the clock half a second on, towards the close button.
    EXPECT_EQ(writes(w.user("")), saved);
    EXPECT_EQ(w.get(w.user("ticketa")).toFloat(), 1);
    EXPECT_EQ(w.get(w.player("hero/48/heroesindex")).toFloat(), 17);

    w.engine.advanceSeconds(0.5);   // 1.27 s after the confirm
    EXPECT_TRUE(own("mainob/skillsdisc/firs/close"));
    EXPECT_FLOAT_EQ(anis.speed, 1);
    EXPECT_EQ(w.find("mainob/skillsdisc/firs/effectparent")->childCount(), 0u);   // gone after 1.2 s

    tap("mainob/skillsdisc/firs/close");
    // Closing hides the panel, lifts the ban and removes the model, so the next reveal starts with
    // an empty parent.
    EXPECT_FALSE(own("mainob/skillsdisc/firs"));
    EXPECT_FALSE(own("mainob/skillsdisc/ban"));
    EXPECT_EQ(w.find("mainob/skillsdisc/firs/heroparent")->childCount(), 0u);
}

TEST_F(Catalogue, TheLastFreeSlotTakesTheTicketsHero) {
    // The roster has 50 slots, so 49 heroes leave just slot 49. One step back from 35 wraps to 39,
    // the last kind of the grade.
    fillroster(49);
    inv.ticketu = 1;
    browse(35);
    disc.back();
    disc.confirm();
    EXPECT_EQ(inv.ticketu, 0);
    w.engine.advanceSeconds(0.3);
    EXPECT_EQ(r.getcount(), 50);
    EXPECT_EQ(r.heroesindex[49], 39);
    EXPECT_EQ(label("mainob/skillsdisc/firs/tier/showtier"), "U");
}

TEST_F(Catalogue, ASecondConfirmDuringARevealSpendsNothing) {
    inv.tickets = 3;
    browse(20);
    disc.confirm();
    // At 0.1 s the first reveal is still running, so the second confirm must be ignored: 3 tickets
    // become 2, not 1, and one hero arrives.
    w.engine.advanceSeconds(0.1);
    disc.confirm();
    w.engine.advanceSeconds(1);
    EXPECT_EQ(inv.tickets, 2);
    EXPECT_EQ(r.getcount(), 1);
    // Once the reveal is done the next ticket summons again.
    disc.confirm();
    w.engine.advanceSeconds(0.3);
    EXPECT_EQ(inv.tickets, 1);
    EXPECT_EQ(r.getcount(), 2);
}

TEST_F(Catalogue, ConfirmWithoutTicketOnAFullRosterOrOnAnXKindDoesNothing) {
    struct Row {
        const char* what;
        int kind, heroes;
    };
    // The full roster must stay the last row, since fillroster() never empties slots and later
    // rows would find them taken.
    const Row rows[] = {{"X kind", 40, 0}, {"X kind", 54, 0}, {"no ticket of the grade", 12, 0},
                        {"full roster", 30, 50}};
    // With all five tickets held, kind 12 is refused because its grade has no ticket, and kind 30
    // only because the roster is full.
    inv.ticketa = inv.tickets = inv.ticketss = inv.ticketsss = inv.ticketu = 1;
    for (const Row& row : rows) {
        fillroster(row.heroes);
        disc.savedindex = row.kind;
        disc.confirm();
        w.engine.advanceSeconds(0.5);
        EXPECT_EQ(disc.counter, 0) << row.what;
        EXPECT_FALSE(own("mainob/skillsdisc/ban")) << row.what;
        EXPECT_EQ(r.getcount(), row.heroes) << row.what;
    }
    inv.ticketa = 0;
    // A slot whose kind is -1 counts as empty, so this clears the roster. Kind 16 then lacks only
    // its own ticket, and the tickets of other grades must not stand in for it.
    r.heroesindex.fill(-1);
    disc.savedindex = 16;
    disc.confirm();
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(r.getcount(), 0);
    EXPECT_EQ(inv.ticketsss, 1);
    EXPECT_TRUE(writes(w.user("")).empty());
}

TEST_F(Catalogue, TheMagicBookChangesOnlyTheKindOfTheSlot) {
    // Position 1 is the kind, the one value that may change. Positions 0, 2 to 6 and 8 to 17 are
    // compared again in kept.
    heroinv::slotrecord rec = {120, 27, 4, 80, 81, 82, 83, 0, 30, 1, 2, 3, 4, 1, 2, 3, 12, 9};
    r.addherofull(rec, 6);
    lineup& lu = w.comp<lineup>("mainob/lineup");
    // The lineups hold slot numbers and not kinds, so both must still say 6 after the switch.
    lu.lineupindex[4] = 6;
    lu.lineupdefense[2] = 6;
    inv.switchbook = 2;
    inv.open();
    inv.switchhero(6);
    // Kind 27 belongs to the grade from 25 to 29, so browsing starts at 25 and three steps reach
    // 28.
    EXPECT_EQ(disc.multiplier, 25);
    tap("mainob/skillsdisc/shows/next");
    tap("mainob/skillsdisc/shows/next");
    tap("mainob/skillsdisc/shows/next");
    tap("mainob/skillsdisc/shows/switch");
    EXPECT_EQ(r.heroesindex[6], 28);
    EXPECT_EQ(inv.switchbook, 1);
    const size_t s = 6;
    const std::vector<int> kept = {r.heroeslvl[s], r.heroesform[s], r.eq1[s], r.eq2[s], r.eq3[s], r.eq4[s],
                                   r.herorunes1[s], r.tskill1[s], r.tskill2[s], r.tskill3[s], r.tskill4[s],
                                   r.tskill5[s], r.tskill6[s], r.tskill7[s], r.herorunes2[s], r.voidf[s]};
    EXPECT_EQ(kept, (std::vector<int>{120, 4, 80, 81, 82, 83, 30, 1, 2, 3, 4, 1, 2, 3, 12, 9}));
    EXPECT_EQ(lu.lineupindex[4], 6);
    EXPECT_EQ(lu.lineupdefense[2], 6);
    EXPECT_EQ(w.comp<AudioSource>("mainob/skillsdisc/switchaud").plays(), 1);
    EXPECT_EQ(writes(w.user("")), (std::vector<std::string>{"switchbook"}));
    // One key only: a switch must not store the whole slot again.
    EXPECT_EQ(writes(w.player("hero")), (std::vector<std::string>{"6/heroesindex"}));
    EXPECT_EQ(w.get(w.player("hero/6/heroesindex")).toFloat(), 28);
    EXPECT_EQ(w.get(w.user("switchbook")).toFloat(), 1);

    // The slot's own kind spends a book and changes nothing.
    tap("mainob/skillsdisc/shows/switch");
    EXPECT_EQ(inv.switchbook, 0);
    EXPECT_EQ(r.heroesindex[6], 28);
    EXPECT_EQ(r.getcount(), 1);

    // No book left: nothing happens.
    tap("mainob/skillsdisc/shows/next");
    tap("mainob/skillsdisc/shows/switch");
    EXPECT_EQ(r.heroesindex[6], 28);
    // The switch to the same kind played the sound a second time, and the refused one did not.
    EXPECT_EQ(w.comp<AudioSource>("mainob/skillsdisc/switchaud").plays(), 2);
}

TEST_F(Catalogue, ASwitchOfASlotEmptiedMeanwhileSpendsNothing) {
    inv.switchbook = 1;
    // Set by hand because switchhero() opens nothing for an empty slot. Slot 3 has no hero, as if
    // it had been emptied after the pick.
    disc.chooseonone = 3;
    browse(10);
    disc.switchonfirm();
    EXPECT_EQ(inv.switchbook, 1);
    EXPECT_EQ(r.heroesindex[3], -1);
    EXPECT_EQ(r.getcount(), 0);
}

}  // namespace
}  // namespace gm
