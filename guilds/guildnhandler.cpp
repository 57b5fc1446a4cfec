/*
 * Compares the stored guild-boss period with the one the clock gives and moves the guild tab along
 * with it. open() goes through manage(), which refreshes the cover and pictures, pays an ended
 * boss period through guildboss, then stores the new first day. `weeklyseaosn` is the key of the
 * period in force, which other components read, so manage() has to run before they rely on it.
 */
#include "guilds/guildnhandler.h"

#include "core/database.h"
#include "guilds/guildboss.h"
#include "guilds/guildperiod.h"
#include "guilds/guildwar.h"
#include "platform/engine.h"

namespace gm {

std::string guildnhandler::storedkey() const { return guildperiod::key(guildyearly, guildmonthly, guilddaily); }

void guildnhandler::uistuff() {
    const UtcTime now = engine().clock().now();
    const bool open = guildperiod::bossday(now);
    if (!open && showtimeleft)
        showtimeleft->setText(links.text(1043) + " " + std::to_string(guildperiod::daystofriday(now)) + " " + links.text(1044));
    show(blockboss, !open);
    const int band = guildperiod::band(now.day);
    for (size_t i = 0; i < gbossob.size(); ++i) show(gbossob[i], open && static_cast<int>(i) == band);
}

bool guildnhandler::manage() {
    uistuff();
    weeklyseaosn = storedkey();
    const UtcTime first = guildperiod::first(engine().clock().now());
    const std::string current = guildperiod::key(first);
    if (current == weeklyseaosn) return true;
    // A period that began on a Friday is a boss period; one that began on a Sunday has nothing to
    // pay. This comes before the assignments below, which overwrite the date that the weekday test
    // reads.
    if (guildyearly != 0 && guildperiod::weekday(guildyearly, guildmonthly, guilddaily) == 5 && guildb)
        guildb->giverew(weeklyseaosn);
    guilddaily = first.day;
    guildmonthly = first.month;
    guildyearly = first.year;
    if (links.hub) {
        links.hub->sendnormaldata("guilddaily", guilddaily);
        links.hub->sendnormaldata("guildmonthly", guildmonthly);
        links.hub->sendnormaldata("guildyearly", guildyearly);
    }
    weeklyseaosn = current;
    show(guildmenu);
    show(gbmenu, false);
    // False keeps open() from showing the boss screen on the call that changed the period; the
    // next call finds the keys equal.
    return false;
}

void guildnhandler::open() {
    // manage() must come first: its uistuff() call sets the cover that shown() then tests.
    if (manage() && !shown(blockboss)) {
        show(gbmenu);
        if (guildb) guildb->opened();
    }
}

void guildnhandler::badges() {
    const bool war = gwar && gwar->warchance >= 1;
    show(gwarnotf, war);
    show(gwarnotf2, war);
    const bool boss = guildperiod::bossday(engine().clock().now()) && guildb && guildb->gbosschance >= 1;
    show(gbnotf, boss);
    show(gbnotf2, boss);
}

void guildnhandler::hidebossbadges() {
    show(gbnotf, false);
    show(gbnotf2, false);
}

void guildnhandler::hidewarbadges() {
    show(gwarnotf, false);
    show(gwarnotf2, false);
}

}  // namespace gm
