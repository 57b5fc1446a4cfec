#include "app/hubsteps.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/playerrecord_table.h"
#include "battle/battlesys.h"
#include "coop/klair.h"
#include "coop/worldbattle.h"
#include "coop/worldboss.h"
#include "core/database.h"
#include "core/time.h"
#include "events/ads.h"
#include "events/chestcap.h"
#include "events/newevents.h"
#include "events/zeventz.h"
#include "gear/voidz.h"
#include "guilds/guildboss.h"
#include "guilds/guildwar.h"
#include "guilds/war2.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "modes/idle/darkrift.h"
#include "modes/idle/dungeon.h"
#include "modes/idle/hiring.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/journey.h"
#include "modes/idle/mines.h"
#include "modes/ladders/ascentower.h"
#include "modes/ladders/oneheroarmy.h"
#include "modes/ladders/trial.h"
#include "progression/milestone.h"
#include "progression/missions.h"
#include "progression/newuserchallenges.h"
#include "progression/signin.h"
#include "progression/update.h"
#include "shops/Purchaser.h"
#include "shops/battlepass.h"
#include "shops/funds.h"
#include "social/chats.h"
#include "social/sarena.h"

namespace gm {

namespace {

using loadstep = database::loadstep;

// A load hook of component `c`, run when the component is there.
template <class T, class F>
loadstep hook(std::string_view name, const Ref<T>& c, F fn) {
    return {name, [c, fn] { fn(*c); }, [c] { return bool(c); }};
}

void setLoad(database& db) {
    db.recordkeys = playerrecord();
    db.profilekeys = publicprofile();
    Ref<database> d(db);
    // Once the player record is read.
    db.recordsteps = {
        hook("time::go", db.time, [](time& t) { t.go(); }),
        hook("update::open", db.update, [](update& u) { u.open(); }),
        hook("signin::openzz", db.signin, [](signin& s) { s.openzz(); }),
        hook("database::getmoredata", d, [](database& h) { h.getmoredata(); }),
        hook("funds::notfi", db.funds, [](funds& f) { f.notfi(); }),
        hook("newuserchallenges::notf", db.newuserchallenges, [](newuserchallenges& n) { n.notf(); }),
        hook("battlepass::notfi", db.battlepass, [](battlepass& b) { b.notfi(); }),
        hook("chats::open", db.chats, [](chats& c) { c.open(); }),
        hook("trial::transaltorf", db.trial, [](trial& t) { t.transaltorf(); }),
        hook("milestone::stater", db.milestone, [](milestone& m) { m.stater(); }),
    };
    // Once the public profile and the hero slots are in, before the hub shows.
    Ref<idlebattle> idle = db.idlebattle;
    db.profilesteps = {
        hook("worldboss::updtwb", db.worldboss, [](worldboss& w) { w.updtwb(); }),
        hook("newevents::open", db.newevents, [](newevents& e) { e.open(); }),
        hook("voidz::dvfrvrs", db.voidz, [](voidz& v) { v.dvfrvrs(); }),
        hook("chestcap::showui", db.chestcap, [](chestcap& c) { c.showui(); }),
        hook("newevents::updtad", db.newevents, [](newevents& e) { e.updtad(); }),
        hook("newevents::updtcollz", db.newevents, [](newevents& e) { e.updtcollz(); }),
        hook("hiring::saver", db.hiring, [](hiring& h) { h.saver(); }),
        hook("Purchaser::rdy", db.Purchaser, [](Purchaser& p) { p.rdy(); }),
        {"battlesys::goz", [idle] { idle->bm->goz(); }, [idle] { return idle && idle->bm; }},
        hook("heroinv::setui", db.heroinv, [](heroinv& h) { h.setui(); }),
        hook("missions::goes", db.missions, [](missions& m) { m.goes(); }),
        hook("zeventz::master", db.zeventz, [](zeventz& z) { z.master(); }),
        hook("lineup::pofs", db.lineup, [](lineup& l) { l.pofs(); }),
    };
}

void setRollover(database& db, const Ref<sarena>& arena, const Ref<war2>& war) {
    if (!db.time) return;
    time& tm = *db.time;
    Ref<database> d(db);
    auto save = [d](const std::string& key, double value) {
        if (d) d->sendnormaldata(key, value);
    };
    // A plain reset of component `c`, when it is there.
    auto reset = [](const auto& c, auto fn) -> time::step {
        return {{}, [c, fn] {
                    if (c) fn(*c);
                }};
    };
    auto named = [](std::string_view name, const auto& c, auto fn) -> time::step {
        return {name, [c, fn] {
                    if (c) fn(*c);
                }};
    };
    Ref<time> t(tm);

    // A new month, when a season ran before: the monthly seasons close.
    tm.monthsteps.clear();
    if (db.ascentower) tm.monthsteps.push_back(named("ascentower::resetz", db.ascentower, [](ascentower& a) { a.resetz(); }));
    if (db.battlepass) tm.monthsteps.push_back(named("battlepass::reset", db.battlepass, [](battlepass& b) { b.reset(); }));
    if (war) tm.monthsteps.push_back(named("war2::seasonrewards", war, [t](war2& w) { w.seasonrewards(t->currentseason); }));

    // A new day. The daily allowances go by the VIP points held when the day begins.
    auto vip = std::make_shared<int>(0);
    Ref<Purchaser> purchaser = db.Purchaser;
    tm.daysteps = {
        {{}, [vip, purchaser] { *vip = purchaser ? purchaser->vip : 0; }},
        reset(db.signin, [save](signin& s) {
            s.claimedz = 0;
            save("signinclaimed", 0);
        }),
    };
    std::vector<time::step>& day = tm.daysteps;
    // The guild war's result is the day's before this reset.
    if (war) day.push_back(named("war2::giverew", war, [t](war2& w) { w.giverew(t->fulltime); }));
    day.push_back(reset(db.ads, [save](ads& a) {
        a.adsch = 5;
        save("adsch", 5);
    }));
    day.push_back(reset(db.newevents, [save](newevents& e) {
        e.roulads = 3;
        save("roulads", 3);
        e.superclaimedz = 0;
        save("superclaimedz", 0);
    }));
    day.push_back(reset(db.darkrift, [save](darkrift& r) {
        r.riftchances = 1;
        save("riftchances", 1);
    }));
    day.push_back(reset(db.signin, [save](signin& s) {
        s.claimedzvip = 0;
        save("claimedzvip", 0);
    }));
    if (db.signin) day.push_back(named("signin::open", db.signin, [](signin& s) { s.open(); }));
    day.push_back({{}, [t] { t->markday(); }});
    day.push_back(reset(db.missions, [save](missions& m) {
        for (size_t i = 0; i < m.states.size(); ++i) {
            m.states[i] = 0;
            save("mission" + std::to_string(i), 0);
        }
    }));
    day.push_back(reset(db.dungeon, [vip](dungeon& g) { g.dungchances = time::dungeonchances(*vip); }));
    day.push_back(reset(db.hiring, [save](hiring& h) {
        h.hiringchance = 3;
        save("hiringchance", 3);
        h.choosenone = -1;
        save("choosenone", -1);
    }));
    if (arena) day.push_back(named("sarena::giverew", arena, [](sarena& a) { a.giverew(); }));
    day.push_back(reset(db.dungeon, [save](dungeon& g) { save("dungchances", g.dungchances); }));
    day.push_back(reset(db.worldboss, [save](worldboss& w) {
        if (w.attackchance > 4) return;
        w.attackchance += 1;
        save("attackchance", w.attackchance);
    }));
    day.push_back(reset(db.klair, [save](klair& k) {
        k.klairchance = 3;
        save("klairchance", k.klairchance);
    }));
    day.push_back(reset(db.update, [save](update& u) {
        u.claimedz = 0;
        save("updatecl", 0);
    }));
    day.push_back(reset(db.worldbattle, [save](worldbattle& w) {
        w.chances = 4;
        save("raid", w.chances);
    }));
    day.push_back(reset(db.guildboss, [save](guildboss& g) {
        g.gbosschance = 2;
        save("gbosschance", 2);
    }));
    day.push_back(reset(db.guildwar, [save](guildwar& g) {
        g.warchance = 1;
        save("warchance", 1);
    }));
    day.push_back(reset(db.journey, [save, vip](journey& j) {
        j.freejchance = time::journeychances(*vip);
        save("freejchance", j.freejchance);
    }));
    day.push_back(reset(db.mines, [save, vip](mines& m) {
        m.minechances = time::minechances(*vip);
        save("minechances", m.minechances);
    }));
    day.push_back(reset(db.oneheroarmy, [save](oneheroarmy& o) {
        o.timeoha = std::min(o.timeoha, 2) - 1;
        save("timeoha", o.timeoha);
    }));
    if (db.oneheroarmy) day.push_back(named("oneheroarmy::resetmode", db.oneheroarmy, [](oneheroarmy& o) { o.resetmode(); }));
}

}  // namespace

void setHubSteps(database& db, const Ref<sarena>& arena, const Ref<war2>& war) {
    setLoad(db);
    setRollover(db, arena, war);
}

}  // namespace gm
