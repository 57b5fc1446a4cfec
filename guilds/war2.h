#pragma once
// Guild-war settlement, season rewards and the war log. No server closes a war day: the
// first load of a new UTC day settles the day of the previous load (the first phone writes
// the day's result and adds to the guild's season score; each phone pays its own player
// when the player fought that day), and the first load of a month pays the previous
// month's season reward by the guild's season score.
#include <string>
#include <vector>

#include "core/waitpanel.h"
#include "guilds/guildlinks.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class guild;

class war2 : public Comp<war2> {
public:
    static constexpr int kRows = 20;

    struct logmini {
        ObjRef object;
        Ref<Label> guildname, enename, showdate, winperc, currentperc;
        Ref<Image> winslider, currslider;
        ObjRef vic, defeat;
    };
    ListRows<logmini> logs;
    waitpanel ban;
    ObjRef dailyrew, seasonrew, logz;
    Ref<Label> showresdaily, showamdaily, showresseason, showamseason;
    guildlinks links;
    Ref<gm::guild> guild;

    // Settles the guild war of `day` (a day code).
    void giverew(int day);
    // Pays the season of `month` (a month code).
    void seasonrewards(int month);
    void log();

    // Guild stones of a season score.
    static int seasonamount(int64_t score);

private:
    void pay(bool won);
    bool tutorialdone() const;
};

}  // namespace gm
