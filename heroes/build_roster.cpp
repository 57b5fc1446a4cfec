#include "heroes/build_roster.h"

#include <string>

#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "heroes/mainhero.h"
#include "heroes/smhero.h"
#include "platform/build.h"
#include "platform/widgets.h"

namespace gm {

void buildRosterGrid(heroinv& roster, mainhero& main, lineup& lu) {
    Object& grid = roster.object().addChild("heroparent");
    // The cells wait for the grid's first need (the hub shown, the roster bound); most slots
    // stay empty, so a cell's pieces wait for the cell's own.
    grid.deferChildren([m = Ref<mainhero>(main), l = Ref<lineup>(lu)](Object& g) {
        for (int i = 0; i < heroinv::slots; ++i) {
            Object& c = g.addChild("cell" + std::to_string(i));
            auto& cell = c.add<smhero>();
            cell.bg = c.add<Image>();
            cell.main = m;
            cell.lineupz = l;
            c.add<Button>([&cell] { cell.choose(); });
            c.setActive(false);
            c.deferChildren([](Object& o) {
                smhero::pieces& p = o.get<smhero>()->made;
                p.pic = o.addChild("pic").add<Image>();
                p.showlvl = o.addChild("showlvl").add<Label>();
                p.showaeaken = o.addChild("showaeaken").add<Label>();
                p.choosenone = hidden(o, "choosenone");
                p.equipped = hidden(o, "equipped");
                p.breakoob = hidden(o, "breakoob");
                p.breakhnadler = hidden(o, "breakhnadler");
            });
        }
    });
    roster.heroparent = grid;
}

}  // namespace gm
