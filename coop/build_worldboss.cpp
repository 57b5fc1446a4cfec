/*
 * Builds the world boss screens on the object that carries the database's worldboss, so it needs
 * that one to exist beforehand. The boss's name and the reward tiers come from the config, then
 * the entry button, main screen and season panel are put together with the shared season board
 * steps. Buttons call back through a Ref, and the attack notices, labels and tiles are handed to
 * the worldboss to show and fill later.
 */
#include <string>

#include "battle/battlesys.h"
#include "coop/build_coop.h"
#include "coop/worldboss.h"
#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

void buildWorldboss(Object& mainob, const StartScene& start, database& db, const DataReader& cfg) {
    // No world boss means no object to build on, so the whole screen is left out without an error.
    if (!db.worldboss) return;
    worldboss& wb = *db.worldboss;
    Object& o = wb.object();
    const Ref<worldboss> wr(wb);
    boardrefs(mainob, start, db, wb);
    wb.bm = start.bm;
    wb.tiers = tiertable::read(cfg, {"bdiamonds", "quartz"});
    const std::string boss = cfg.at("boss").text();
    wb.enemy = start.bm ? start.bm->templateid(boss) : -1;
    // A missing template is an error only when a battle system was there to search; otherwise
    // enemy stays -1.
    if (start.bm && wb.enemy < 0) cfg.at("boss").fail("no unit template named " + boss);

    Object& screen = hidden(o, "screen");
    wb.screen = screen;
    const ObjRef sr(screen);
    Object& enter = o.addChild("enter");
    label(enter, "text", "World Boss");
    enter.add<Button>(tapto(wr, [sr](worldboss& x) {
        show(sr);
        x.opened();
    }));
    Object& n1 = hidden(enter, "notf1");
    label(n1, "text", "Attacks ready");
    wb.notf1 = n1;
    screen.addChild("close").add<Button>([sr] { show(sr, false); });
    wb.showchances = label(screen, "showchances");
    wb.error = messagepanel(screen);
    Object& battleob = hidden(screen, "battleob");
    wb.battleob = battleob;
    Object& attack = battleob.addChild("attack");
    label(attack, "text", "Attack");
    attack.add<Button>(tapto(wr, [](worldboss& x) { x.attackwb(); }));
    Object& none = hidden(screen, "nochances");
    label(none, "text", "No attacks left");
    wb.nochances = none;
    Object& n2 = hidden(screen, "notf2");
    label(n2, "text", "Attacks ready");
    wb.notf2 = n2;
    Object& preview = screen.addChild("preview");
    // Rank, bdiamonds and quartz take 0 to 2 in shows.
    for (const char* n : {"rank", "bdiamonds", "quartz"}) wb.shows.push_back(label(preview, n));
    Object& boardb = screen.addChild("board");
    label(boardb, "text", "Ranking");
    boardb.add<Button>(tapto(wr, [](worldboss& x) { x.rankingz(); }));
    Object& rews = screen.addChild("rews");
    for (int i = 0; i < 2; ++i) wb.rews.push_back(rewardtile(rews, std::to_string(i)));
    wb.ban = waitcover(screen);

    // The order differs from the preview: here bdiamonds, quartz and rank take 3 to 5, so an index
    // can't be carried over by adding three.
    Object& season = seasonpanel(o, wb, "World boss season rewards", {"bdiamonds", "quartz", "rank"});
    closeseason(season, wb);
}

}  // namespace gm
