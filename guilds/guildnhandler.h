#pragma once
// The guild tab's coordinator: the guild-boss period (stored as the day, month and year
// of its first day), the period check that pays an ended boss period, the tab's war and
// boss badges, the countdown to the next boss opening, the boss picture of the day and the
// cover over the boss screen outside Fridays and Saturdays (UTC).
#include <string>
#include <vector>

#include "guilds/guildlinks.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class guildboss;
class guildwar;

class guildnhandler : public Comp<guildnhandler> {
public:
    // Day, month and year of the stored period's first day; year 0: none stored.
    int guilddaily = 0, guildmonthly = 0, guildyearly = 0;
    std::string weeklyseaosn = "0";

    guildlinks links;
    ObjRef gbnotf, gbnotf2, gwarnotf, gwarnotf2;
    std::vector<ObjRef> gbossob;         // the tab's boss picture per day band
    ObjRef blockboss;
    Ref<Label> showtimeleft;
    ObjRef guildmenu, gbmenu;            // the guild menu and the boss screen
    Ref<guildboss> guildb;
    Ref<guildwar> gwar;

    // The period check: true while the current period is the stored one.
    bool manage();
    void open();
    void uistuff();
    // The badges, set once when the tab first shows after a load.
    void badges();
    void hidebossbadges();
    void hidewarbadges();
    // The key of the stored period.
    std::string storedkey() const;
};

}  // namespace gm
