/*
 * Shared steps for building the screens of both season boards. A builder calls boardrefs before
 * reading its config, makes its own screen with waitcover and rewardtile, and ends with
 * seasonpanel and closeseason, passing the panel that the first returns into the second.
 */
#include "coop/build_coop.h"
#include "core/build_start.h"
#include "core/database.h"
#include "platform/build.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "social/ranking.h"

namespace gm {

Object& waitcover(Object& screen) {
    Object& wait = hidden(screen, "wait");
    label(wait, "text", "Please wait...");
    wait.add<Button>();
    // While a request is out, the screen answers nothing: a Ready tapped during a pick's save
    // would otherwise be refused as if no hero were chosen.
    wait.setBlocking(true, &screen);
    return wait;
}

void boardrefs(Object& mainob, const StartScene& start, database& db, seasonboard& b) {
    b.mission = db.missions;
    b.inv = db.inventory;
    b.heroc = db.heroc;
    b.data = db;
    b.server = db.server;
    b.yget = start.yget;
    // A scene without a "ranking" child is accepted; the board's ranking then stays unset.
    if (Object* r = mainob.child("ranking")) b.ranking = r->get<ranking>();
}

seasonboard::tile rewardtile(Object& parent, const std::string& name) {
    Object& t = hidden(parent, name);
    seasonboard::tile tile;
    tile.object = t;
    tile.bg = t.add<Image>();
    tile.icon = t.addChild("icon").add<Image>();
    tile.label = label(t, "amount");
    return tile;
}

Object& seasonpanel(Object& o, seasonboard& b, const std::string& title, std::initializer_list<const char*> names) {
    Object& season = hidden(o, "season");
    b.seasonpanel = season;
    label(season, "text", title);
    // These are appended, not assigned: both builders push three preview labels first, so the
    // season labels follow at 3 to 5, in the order of names.
    for (const char* n : names) b.shows.push_back(label(season, n));
    return season;
}

void closeseason(Object& season, seasonboard& b) {
    Animation& ani = season.add<Animation>();
    ani.clips["default"] = 2;
    b.seasonrew = ani;
    // The button outlives this call, so it holds an ObjRef and not the local reference.
    const ObjRef pr(season);
    season.addChild("close").add<Button>([pr] { show(pr, false); });
}

}  // namespace gm
