/*
 * Builds the siege's screens on the object that already carries the siege, and loads its tables
 * from the config. The config comes first: monsters, reward tiers, payout draws, run rewards and
 * boost pictures are checked as they are read, and a bad entry is reported at its own place. Then
 * come the main screen, the boost choice offered between waves and the season panel. Buttons reach
 * the siege through a Ref, and the labels and tiles are stored in lists whose order is their
 * index.
 */
#include <string>

#include "battle/battlesys.h"
#include "coop/build_coop.h"
#include "coop/siege.h"
#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/trade.h"

namespace gm {

void buildSiege(Object& mainob, const StartScene& start, database& db, siege& sg, const DataReader& cfg) {
    Object& o = sg.object();
    const Ref<siege> sr(sg);
    boardrefs(mainob, start, db, sg);
    sg.wb = db.worldboss;
    sg.bm = start.bm;

    const DataReader monsters = cfg.at("monsters");
    if (monsters.size() != 5) monsters.fail("expected five monster templates");
    for (size_t i = 0; i < monsters.size(); ++i) {
        const std::string name = monsters.at(i).text();
        // Names become template ids here, in config order. Without a battle system there is
        // nothing to look them up in, so -1 is stored and the missing name is not an error.
        const int id = start.bm ? start.bm->templateid(name) : -1;
        if (start.bm && id < 0) monsters.at(i).fail("no unit template named " + name);
        sg.enemies.push_back(id);
    }
    sg.tiers = tiertable::read(cfg, {"draws", "quartz"});
    const DataReader draws = cfg.at("payoutdraws");
    int last = 0;
    for (size_t i = 0; i < draws.size(); ++i) {
        const DataReader d = draws.at(i);
        siege::draw x{d.at("upto").integer(), d.at("gives").text(), d.at("amount").integer()};
        // Each draw covers the rolls above the previous upto, up to and including its own. With
        // upto 60 and then 100, the second covers 61 to 100. A repeated or falling value would
        // leave a draw that no roll can reach.
        if (x.upto <= last || x.upto > 100) d.at("upto").fail("rolls must climb to at most 100");
        if (!walletkey(x.gives)) d.at("gives").fail("no wallet counter " + x.gives);
        last = x.upto;
        sg.draws.push_back(x);
    }
    // This also catches an empty list, since last is then still 0.
    if (last != 100) draws.fail("the draws must cover rolls up to 100");
    sg.runbooks = cfg.at("runreward").at("book2").integer();
    sg.runquartz = cfg.at("runreward").at("quartz").integer();
    const DataReader pics = cfg.at("buffpics");
    // The pictures are stored by position, so the count has to match the boost kinds.
    if (pics.size() != 6) pics.fail("expected a picture per boost kind");
    for (size_t i = 0; i < pics.size(); ++i) sg.buffpics.push_back(pics.at(i).text());

    Object& screen = hidden(o, "screen");
    sg.screen = screen;
    const ObjRef scr(screen);
    Object& enter = o.addChild("enter");
    label(enter, "text", "Siege");
    enter.add<Button>(tapto(sr, [scr](siege& x) {
        // The screen is made visible before opened() runs on it.
        show(scr);
        x.opened();
    }));
    screen.addChild("close").add<Button>([scr] { show(scr, false); });
    sg.error = messagepanel(screen);
    Object& battleob = hidden(screen, "battleob");
    sg.battleob = battleob;
    Object& attack = battleob.addChild("attack");
    label(attack, "text", "Attack");
    attack.add<Button>(tapto(sr, [](siege& x) { x.attackwb(); }));
    Object& none = hidden(screen, "nochances");
    label(none, "text", "Two attack chances are needed");
    sg.nochances = none;
    Object& preview = screen.addChild("preview");
    // Index order matters: score, draws and quartz take 0 to 2, ahead of the season labels.
    for (const char* n : {"score", "draws", "quartz"}) sg.shows.push_back(label(preview, n));
    sg.showrank = label(screen, "showrank");
    Object& boardb = screen.addChild("board");
    label(boardb, "text", "Ranking");
    boardb.add<Button>(tapto(sr, [](siege& x) { x.rankingz(); }));
    Object& rews = screen.addChild("rews");
    for (int i = 0; i < 2; ++i) sg.rews.push_back(rewardtile(rews, std::to_string(i)));
    sg.ban = waitcover(screen);

    Object& buffs = hidden(o, "buffani");
    sg.buffani = buffs;
    overbattle(buffs);   // offered between waves
    Animation& bani = buffs.add<Animation>();
    bani.clips["default"] = 0.5f;
    sg.buffanim = bani;
    label(buffs, "text", "Choose a boost");
    const ObjRef br(buffs);
    for (int i = 0; i < 3; ++i) {
        Object& b = buffs.addChild("buff" + std::to_string(i));
        sg.pics.emplace_back(b.addChild("pic").add<Image>());
        sg.showbuffs.push_back(label(b, "text"));
        b.add<Button>(tapto(sr, [i, br](siege& x) {
            // The index ties button, picture and text together: choice i uses pics[i] and
            // showbuffs[i]. The panel closes after the choice is handed over.
            x.choosebuff(i);
            show(br, false);
        }));
    }

    Object& season = seasonpanel(o, sg, "Siege season rewards", {"rank", "quartz", "score"});
    // The payout's tiles are made when it is first shown or looked into.
    Object& tiles = season.addChild("rewzah");
    sg.rewzah.list = tiles;
    tiles.deferChildren([sr](Object& t) {
        for (int i = 0; i < 6; ++i) {
            const seasonboard::tile tile = rewardtile(t, std::to_string(i));
            // The siege may be gone by the time the tiles are made, so the Ref is tested before
            // they are recorded.
            if (sr) sr->rewzah.made.push_back(tile);
        }
    });
    closeseason(season, sg);
}

}  // namespace gm
