#include "app/build_notices.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "battle/battlesys.h"
#include "coop/raidshow.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "events/chestcap.h"
#include "events/newevents.h"
#include "events/zeventz.h"
#include "gear/inventory.h"
#include "heroes/awakenstuff.h"
#include "modes/idle/hiring.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/idlestuff.h"
#include "modes/idle/journey.h"
#include "modes/ladders/trial.h"
#include "progression/milestone.h"
#include "progression/missions.h"
#include "progression/newuserchallenges.h"
#include "progression/summon.h"
#include "shops/Purchaser.h"
#include "shops/funds.h"
#include "shops/medalshop.h"
#include "shops/vip.h"
#include "social/referral.h"
#include "core/herochoice.h"
#include "platform/widgets.h"

namespace gm {

namespace {

// `who` hears notice N while it lives; `fn` gets it and the notice.
template <class N, class T, class F>
void hear(database& db, const Ref<T>& who, F fn) {
    if (!who) return;
    T* t = who.get();
    who->heard.keep(db.notices.on<N>([t, fn](const N& n) { fn(*t, n); }));
}

}  // namespace

void wireNotices(database& db, raidshow& pick, const Ref<awakenstuff>& titles) {
    const Ref<newuserchallenges>& nu = db.newuserchallenges;
    const Ref<missions>& ms = db.missions;
    // Each list runs in the order the hooks of the action are given.
    hear<HeroLevelled>(db, nu, [](newuserchallenges& n, auto&) { n.challengehook(1); });
    hear<HeroLevelled>(db, ms, [](missions& m, auto&) {
        m.dailyhook(1);
        m.weeklyhook(0);
    });
    hear<HeroUpstarred>(db, ms, [](missions& m, auto&) { m.weeklyhook(2); });
    hear<HeroUpstarred>(db, nu, [](newuserchallenges& n, auto&) { n.challengehook(3); });
    hear<HeroTranscended>(db, nu, [](newuserchallenges& n, auto&) { n.challengehook(4); });
    hear<HeroTranscended>(db, ms, [](missions& m, auto&) { m.weeklyhook(3); });
    hear<ItemUpgraded>(db, nu, [](newuserchallenges& n, auto&) { n.challengehook(13); });
    hear<RuneUpgraded>(db, nu, [](newuserchallenges& n, auto&) { n.challengehook(19); });
    // Normal, Magic and Legendary scrolls; a single Normal Scroll also meets step 4 once used.
    hear<ScrollsOpening>(db, nu, [](newuserchallenges& n, const ScrollsOpening& s) {
        static constexpr int kSteps[] = {10, 18, 29};
        if (s.scroll >= 0 && s.scroll < 3) n.challengehook(kSteps[s.scroll]);
    });
    hear<ScrollUsed>(db, nu, [](newuserchallenges& n, const ScrollUsed& s) {
        if (s.scroll == 0) n.challengehook(4);
    });

    // The modes' runs: the day's and week's missions and the new-player steps they meet, in
    // the order each mode gives them.
    hear<IdleBattleSetUp>(db, ms, [](missions& m, auto&) { m.dailyhook(0); });
    hear<IdleTimeCredited>(db, nu, [](newuserchallenges& n, auto&) { n.challengehook(5); });
    hear<DungeonStarted>(db, ms, [](missions& m, auto&) {
        m.dailyhook(4);
        m.weeklyhook(7);
    });
    hear<DungeonStarted>(db, nu, [](newuserchallenges& n, auto&) {
        n.challengehook(16);
        n.challengehook(21);
    });
    hear<MineStarted>(db, nu, [](newuserchallenges& n, auto&) { n.challengehook(28); });
    hear<MineStarted>(db, ms, [](missions& m, auto&) { m.weeklyhook(6); });
    hear<JourneySpedUp>(db, nu, [](newuserchallenges& n, auto&) { n.challengehook(33); });
    hear<JourneySpedUp>(db, ms, [](missions& m, auto&) { m.weeklyhook(8); });
    hear<TowerFloorStarted>(db, nu, [](newuserchallenges& n, auto&) { n.challengehook(11); });
    hear<TowerFloorStarted>(db, ms, [](missions& m, auto&) { m.dailyhook(2); });
    hear<TrialStarted>(db, nu, [](newuserchallenges& n, auto&) { n.challengehook(36); });
    hear<LairBattleStarted>(db, ms, [](missions& m, auto&) { m.weeklyhook(4); });
    // A mine run: daily mission 7, the chest events' count, the milestone of its wave.
    hear<MineWon>(db, ms, [](missions& m, auto&) { m.dailyhook(7); });
    hear<MineWon>(db, db.chestcap, [](chestcap& c, auto&) { c.updt(1); });
    hear<MineWon>(db, db.milestone, [](milestone& m, const MineWon& w) { m.minercheck(w.wave - 2); });
    // An idle win: the new-player chain looks at its stage up to stage 599, then the
    // milestone; once it is saved, the funds every 25 stages, the referral and the stage race.
    hear<IdleStageWon>(db, nu, [](newuserchallenges& n, const IdleStageWon& w) {
        if (w.stage <= 599) n.go2();
    });
    hear<IdleStageWon>(db, db.milestone, [](milestone& m, auto&) { m.idlecheck(); });
    hear<IdleStageSaved>(db, db.funds, [](funds& f, const IdleStageSaved& w) {
        if (w.stage % 25 == 0) f.notfi();
    });
    hear<IdleStageSaved>(db, db.referral, [](referral& r, auto&) { r.sendnewdata(); });
    hear<IdleStageSaved>(db, db.zeventz, [](zeventz& z, auto&) { z.sendidledata(); });
    // The resource runs and co-op battles: their milestones as they end (a dungeon's once
    // all its waves fell), the chest events' counts once they pay.
    hear<DungeonWon>(db, db.milestone, [](milestone& m, const DungeonWon& d) {
        if (d.waves == 4) m.dungcheck(d.dungeon);
    });
    hear<DungeonPaid>(db, db.chestcap, [](chestcap& c, auto&) { c.updt(0); });
    hear<DarkRiftWon>(db, db.milestone, [](milestone& m, const DarkRiftWon& d) { m.darkcheck(d.phase); });
    hear<DarkRiftPaid>(db, db.chestcap, [](chestcap& c, auto&) { c.updt(5); });
    hear<RaidEnded>(db, db.milestone, [](milestone& m, const RaidEnded& r) { m.raidcheck(r.phase); });
    hear<RaidPaid>(db, db.chestcap, [](chestcap& c, auto&) { c.updt(4); });
    hear<LairPaid>(db, db.chestcap, [](chestcap& c, auto&) { c.updt(3); });
    // The day's sign-in: daily mission 6. An arena fight: new-player step 6, which has the
    // chain look again at once, then daily mission 3.
    hear<SignInClaimed>(db, ms, [](missions& m, auto&) { m.dailyhook(6); });
    hear<ArenaFightStarted>(db, nu, [&db](newuserchallenges& n, auto&) {
        if (n.currentvalue != 6 || n.condition != 0) return;
        n.condition = 1;
        n.go2();
        db.sendnormaldata("condition", n.condition);
    });
    hear<ArenaFightStarted>(db, ms, [](missions& m, auto&) { m.dailyhook(3); });
    // A one-hero-army win: weekly mission 1, then the chest events' count.
    hear<OneHeroArmyRolled>(db, ms, [](missions& m, auto&) { m.weeklyhook(1); });
    hear<OneHeroArmyRolled>(db, db.chestcap, [](chestcap& c, auto&) { c.updt(2); });
    // The ladders' wins: their milestones; a tower floor also has the chain look again.
    hear<TowerFloorWon>(db, db.milestone, [](milestone& m, auto&) { m.towercheck(); });
    hear<TowerFloorWon>(db, nu, [](newuserchallenges& n, auto&) { n.go2(); });
    hear<XbattleWon>(db, db.milestone, [](milestone& m, auto&) { m.xbattlecheck(); });
    hear<AscensionFloorWon>(db, db.milestone, [](milestone& m, auto&) { m.asctcheck(); });
    hear<DuelWon>(db, db.milestone, [](milestone& m, auto&) {
        m.duelcheck();
        m.duelscheck();
    });
    hear<TrialWon>(db, db.milestone, [](milestone& m, auto&) { m.trialcheck(); });
    // A summon: the book's new-player step, then daily mission 5 once and weekly 5 per hero.
    hear<HeroesSummoned>(db, nu, [](newuserchallenges& n, const HeroesSummoned& h) { n.challengehook(h.chainstep); });
    hear<HeroesSummoned>(db, ms, [](missions& m, const HeroesSummoned& h) {
        m.dailyhook(5);
        for (int i = 0; i < h.count; ++i) m.weeklyhook(5);
    });

    // The battle: a hired mercenary joins before the cleared trials' bonuses apply; a won
    // battle ends the hire; a dropped event key is the events panel's.
    hear<BattleLineup>(db, db.hiring, [](hiring& h, const BattleLineup& b) {
        if (b.hires && h.choosenone >= 0) b.bm.hiresum(h.choosenone);
    });
    hear<BattleLineup>(db, db.trial, [](trial& t, const BattleLineup& b) {
        if (b.trialbonus) t.buffz();
    });
    hear<BattleEnding>(db, db.hiring, [](hiring& h, const BattleEnding& e) {
        if (e.won && e.hires) h.endhire();
    });
    hear<EventKeyDropped>(db, db.newevents, [&db](newevents& ev, auto&) {
        ++ev.keys;
        db.sendnormaldata("keys", ev.keys);
    });

    // The lineup power: the power race hears it as it is ranked, the funds once it is saved.
    hear<PowerRanked>(db, db.zeventz, [](zeventz& z, auto&) { z.sendpowerdata(); });
    hear<PowerChanged>(db, db.funds, [](funds& f, auto&) { f.notfi(); });
    hear<HeroesGained>(db, db.newevents, [](newevents& ev, auto&) { ev.checkheroes(); });

    // The account level: the idle campaign's tutorial arrows, the pack checker of a new
    // band, the level race, the funds and, at the top level, the medal shop.
    hear<TutorialCollect>(db, db.idlebattle, [](idlebattle& i, auto&) {
        show(i.tuts1);
        show(i.tuts);
    });
    hear<LevelBandReached>(db, db.Purchaser, [](Purchaser& p, auto&) { p.checker = 0; });
    hear<AccountLevelRanked>(db, db.zeventz, [](zeventz& z, auto&) { z.sendleveldata(); });
    hear<AccountLevelled>(db, db.funds, [](funds& f, auto&) { f.notfi(); });
    hear<AccountLevelMax>(db, db.medalshop, [](medalshop& m, auto&) { m.checkz(); });
    hear<VipChanged>(db, db.vip, [](vip& v, auto&) { v.notf(); });
    if (db.heroc) {
        db.heroc->idlestage = [idle = db.idlebattle] { return idle ? idle->stage : 0; };
        db.heroc->vippoints = [p = db.Purchaser] { return p ? p->vip : 0; };
    }

    if (db.inventory) {
        inventory& inv = *db.inventory;
        Ref<idlestuff> idles = db.idlestuff;
        Ref<journey> jour = db.journey;
        inv.spendidle = [idles](int hours) {
            if (idles) idles->hourenergy -= static_cast<float>(hours);
        };
        inv.accrual = [idles] {
            if (idles) idles->Upd();
        };
        inv.spendjourney = [jour](int64_t units) {
            if (!jour) return;
            const int64_t left = int64_t{jour->jtime} - units;
            jour->jtime = static_cast<int>(std::max<int64_t>(left, std::numeric_limits<int>::min()));
        };
        inv.pickhero = [p = Ref<raidshow>(pick)] {
            if (p) p->opencharchoice();
        };
    }
    if (titles) titles->marks = [vip = db.Purchaser, sum = db.summon, idle = db.idlebattle] {
        return awakenstuff::titlemarks{vip ? vip->vip : 0, sum ? sum->totalsum : 0, idle ? idle->stage : 0};
    };
}

}  // namespace gm
