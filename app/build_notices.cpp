#include "app/build_notices.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "battle/battlesys.h"
#include "coop/raidshow.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "events/newevents.h"
#include "events/zeventz.h"
#include "gear/inventory.h"
#include "heroes/awakenstuff.h"
#include "modes/idle/hiring.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/idlestuff.h"
#include "modes/idle/journey.h"
#include "modes/ladders/trial.h"
#include "progression/missions.h"
#include "progression/newuserchallenges.h"
#include "progression/summon.h"
#include "shops/Purchaser.h"
#include "shops/funds.h"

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
