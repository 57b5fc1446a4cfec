#include "core/time.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "coop/klair.h"
#include "coop/worldbattle.h"
#include "coop/worldboss.h"
#include "core/database.h"
#include "core/ygettconstant.h"
#include "events/ads.h"
#include "events/newevents.h"
#include "guilds/guildboss.h"
#include "guilds/guildwar.h"
#include "guilds/war2.h"
#include "modes/idle/darkrift.h"
#include "modes/idle/dungeon.h"
#include "modes/idle/hiring.h"
#include "modes/idle/journey.h"
#include "modes/idle/mines.h"
#include "modes/ladders/ascentower.h"
#include "modes/ladders/oneheroarmy.h"
#include "platform/engine.h"
#include "progression/missions.h"
#include "progression/signin.h"
#include "progression/update.h"
#include "shops/Purchaser.h"
#include "shops/battlepass.h"
#include "social/sarena.h"

namespace gm {

int time::dungeonchances(int vip) {
    if (vip >= 4000) return 5;
    if (vip >= 100) return 4;
    return 3;
}

int time::journeychances(int vip) {
    if (vip >= 25000) return 10;
    if (vip >= 15000) return 9;
    if (vip >= 10000) return 8;
    if (vip >= 4000) return 7;
    if (vip >= 2500) return 6;
    if (vip >= 400) return 5;
    return 4;
}

int time::minechances(int vip) {
    if (vip >= 10000) return 4;
    if (vip >= 1000) return 3;
    return 2;
}

void time::go() {
    const UtcTime now = engine().clock().now();
    const int today = daycode(now.year, now.month, now.day);
    if (today == fulltime) return;

    // The other components' steps, reported to the load's observer.
    auto hook = [this](std::string_view name, const auto& fn) {
        if (data && data->onstep) data->onstep(name);
        fn();
    };
    auto save = [this](const std::string& key, double value) {
        if (data) data->sendnormaldata(key, value);
    };

    const int month = monthcode(now.year, now.month);
    if (month != currentseason) {
        if (currentseason != 0) {
            if (ascentower) hook("ascentower::resetz", [&] { ascentower->resetz(); });
            if (battlepass) hook("battlepass::reset", [&] { battlepass->reset(); });
            if (war2) hook("war2::seasonrewards", [&] { war2->seasonrewards(currentseason); });
        }
        currentseason = month;
        save("arenaseason", currentseason);
    }

    const int vippoints = Purchaser ? Purchaser->vip : 0;
    if (signin) {
        signin->claimedz = 0;
        save("signinclaimed", 0);
    }
    if (war2) hook("war2::giverew", [&] { war2->giverew(fulltime); });   // the day before this reset
    if (ads) {
        ads->adsch = 5;
        save("adsch", 5);
    }
    if (newevents) {
        newevents->roulads = 3;
        save("roulads", 3);
        newevents->superclaimedz = 0;
        save("superclaimedz", 0);
    }
    if (darkrift) {
        darkrift->riftchances = 1;
        save("riftchances", 1);
    }
    if (signin) {
        signin->claimedzvip = 0;
        save("claimedzvip", 0);
        hook("signin::open", [&] { signin->open(); });
    }
    fulltime = today;
    save("fulltime", fulltime);
    if (missions)
        for (size_t i = 0; i < missions->states.size(); ++i) {
            missions->states[i] = 0;
            save("mission" + std::to_string(i), 0);
        }
    if (dungeon) dungeon->dungchances = dungeonchances(vippoints);
    if (hiring) {
        hiring->hiringchance = 3;
        save("hiringchance", 3);
        hiring->choosenone = -1;
        save("choosenone", -1);
    }
    if (sarena) hook("sarena::giverew", [&] { sarena->giverew(); });
    if (dungeon) save("dungchances", dungeon->dungchances);
    if (worldboss && worldboss->attackchance <= 4) {
        worldboss->attackchance += 1;
        save("attackchance", worldboss->attackchance);
    }
    if (klair) {
        klair->klairchance = 3;
        save("klairchance", klair->klairchance);
    }
    if (update) {
        update->claimedz = 0;
        save("updatecl", 0);
    }
    if (worldbattle) {
        worldbattle->chances = 4;
        save("raid", worldbattle->chances);
    }
    if (guildboss) {
        guildboss->gbosschance = 2;
        save("gbosschance", 2);
    }
    if (guildwar) {
        guildwar->warchance = 1;
        save("warchance", 1);
    }
    if (journey) {
        journey->freejchance = journeychances(vippoints);
        save("freejchance", journey->freejchance);
    }
    if (mines) {
        mines->minechances = minechances(vippoints);
        save("minechances", mines->minechances);
    }
    if (oneheroarmy) {
        oneheroarmy->timeoha = std::min(oneheroarmy->timeoha, 2) - 1;
        save("timeoha", oneheroarmy->timeoha);
        hook("oneheroarmy::resetmode", [&] { oneheroarmy->resetmode(); });
    }
}

std::string time::onlinecalc(int y, int m, int d, int h, int mi) const {
    auto T = [this](int n) { return yget ? yget->gettext(n) : std::string(); };
    const UtcTime now = engine().clock().now();
    const int Y = now.year, M = now.month, D = now.day, H = now.hour, Mi = now.minute;
    const std::string week = ">7 " + T(1180);
    auto days = [&](int k) { return k <= 6 ? std::to_string(k) + " " + T(1180) : week; };
    auto hours = [&](int n) { return n == 1 ? "1 " + T(1183) : std::to_string(n) + T(1181); };
    auto minutes = [&](int n) { return n < 8 ? T(1184) : std::to_string(n) + T(1185); };
    auto onehour = [&] { return Mi > mi ? "1 " + T(1183) : minutes(60 - mi + Mi); };

    if (Y >= y + 2 || M >= m + 2 || (M < m && M + 12 >= m + 2)) return week;
    if (D >= d + 2) return days(D - d);
    if (D < d && D >= 2) {
        // The stored time comes from the database: a month outside the calendar has no length.
        if (m < 1 || m > 12) return "N/A";
        return days(D + daysInMonth(m == 12 ? Y - 1 : Y, m) - d);
    }
    if (D != d) {   // the next day
        if (H >= h) return "1 " + T(1182);
        if (h == 23 && H == 0) return onehour();
        return hours(23 + H - h);
    }
    if (H >= h + 2) return hours(H - h - 1);
    if (H == h + 1) return onehour();
    if (H == h) return minutes(Mi - mi);
    if (h == 23 && H == 0) return onehour();
    return "N/A";
}

}  // namespace gm
