/*
 * Reads and checks the arena payout table, then builds the ladder screen, the payout notice and
 * the news ticker's template. The table comes first, so a malformed file stops the build before
 * any scene object is added. The ladder screen opens from the hub button, which either refreshes
 * the arena or sets it up, depending on whether its database reference is valid yet. Ladder rows
 * are created on demand, while the notice stands beside the screen and can show without it.
 */
#include "social/build_sarena.h"

#include <string>

#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/widgets.h"
#include "progression/rewardcounter.h"
#include "social/sarena.h"
#include "social/snews.h"

namespace gm {

namespace {

constexpr const char* kFile = "arena.json";

// Chest bands are stored by their last place only; each begins just after the band before. Bands
// ending at 1, 3 and 50 therefore cover place 1, places 2 to 3 and places 4 to 50.
void readpayout(sarena& arena, const DataReader& cfg) {
    const DataReader chests = cfg.at("chests");
    if (chests.size() == 0) chests.fail("needs at least one band");
    int last = 0;
    for (size_t i = 0; i < chests.size(); ++i) {
        const DataReader c = chests.at(i);
        sarena::chest band;
        band.to = c.at("to").integer();
        // Strictly rising ends rule out empty and overlapping bands: after a band ending at 3,
        // another 3 is refused.
        if (band.to <= last || band.to > sarena::kPlaces) c.at("to").fail("must follow the band before, up to place 50");
        band.key = c.at("key").text();
        if (counterindex(band.key) < 0) c.at("key").fail("is not a wallet counter");
        band.count = c.at("count").integer();
        if (band.count <= 0) c.at("count").fail("must be 1 or more");
        last = band.to;
        arena.chests.push_back(band);
    }
    // Together with the rising ends, this leaves no place without a chest band.
    if (last != sarena::kPlaces) chests.fail("the bands must reach place 50");
    const DataReader amounts = cfg.at("amounts");
    if (amounts.size() != sarena::kPlaces) amounts.fail("needs one amount per place (50)");
    for (size_t i = 0; i < amounts.size(); ++i) {
        const int a = amounts.at(i).integer();
        // A place may pay an amount of 0, unlike a chest count, which must be at least 1.
        if (a < 0) amounts.at(i).fail("must be 0 or more");
        arena.amounts.push_back(a);
    }
}

// A counter of the notice: its icon and a child label.
Ref<Label> counterview(Object& notice, const std::string& name, Ref<Image>& icon) {
    // Fills two results at once: the icon goes into the caller's member through the reference, and
    // the count label is returned.
    Object& o = notice.addChild(name);
    icon = o.add<Image>();
    return label(o, "count");
}

}  // namespace

void buildSarena(sarena& arena, snews& news, const StartScene& start, database& db) {
    readpayout(arena, DataReader(kFile, arena.engine().data().load(kFile)));
    Object& o = arena.object();
    const Ref<sarena> ref(arena);
    arena.heroc = db.heroc;
    arena.inventory = db.inventory;
    arena.data = db;
    arena.bm = start.bm;
    arena.server = db.server;
    arena.yget = start.yget;

    Object& screen = hidden(o, "screen");
    const ObjRef sr(screen);
    Object& ban = hidden(screen, "ban");
    ban.add<Label>("Loading...");
    arena.ban.panel = ban;
    const ObjRef br(ban);
    arena.error = messagepanel(screen, "error");
    Object& opener = o.addChild("open");
    opener.add<Label>("Arena");
    // The screen is shown before the component is asked for anything, so its wait and error
    // panels, which are children of it, can be seen. The first tap normally finds no valid
    // reference and takes the setup path.
    opener.add<Button>([ref, sr] {
        show(sr);
        if (!ref) return;
        if (ref->reference.valid())
            ref->open();
        else
            ref->setup();
    });
    Object& close = screen.addChild("close");
    close.add<Label>("Close");
    close.add<Button>([sr, br] {
        if (!shown(br)) show(sr, false);
    });
    Object& rows = screen.addChild("rows");
    arena.rowlist = rows;
    // The ladder reaches its rows through the list only.
    rows.deferChildren([ar = Ref<sarena>(arena), br](Object& list) {
        // The index is the place itself, counted from 1, not a position in a list counted from 0.
        for (int p = 1; p <= sarena::kPlaces; ++p) {
            Object& cell = list.addChild("row" + std::to_string(p));
            smallarena& row = cell.add<smallarena>();
            row.index = p;
            row.arena = ar;
            cell.addChild("place").add<Label>(std::to_string(p));
            row.showname = label(cell, "showname");
            const Ref<smallarena> rr(row);
            // A place nobody holds has no one to fight: greyed until the ladder fills it.
            cell.add<Button>([rr, br] {
                if (rr && !shown(br)) rr->battle();
            }).interactable = false;
        }
    });

    // Parented to the arena object and not to the screen, so hiding the screen leaves the notice
    // up. Its OK button is likewise not held back by the wait panel.
    Object& notice = hidden(o, "notice");
    arena.notice = notice;
    arena.noticeani = notice.add<Animation>();
    arena.showrank = label(notice, "showrank");
    arena.showchest = counterview(notice, "chest", arena.chesticon);
    arena.showamount = counterview(notice, "diamonds", arena.amounticon);
    arena.showamount2 = counterview(notice, "quartz", arena.amounticon2);
    const ObjRef nr(notice);
    Object& ok = notice.addChild("close");
    ok.add<Label>("OK");
    ok.add<Button>([nr] { show(nr, false); });

    news.heroc = db.heroc;
    news.inventory = db.inventory;
    // The template stays outside parent, so the shown lines and the hidden original never share a
    // container.
    Object& line = hidden(news.object(), "shownews");
    line.add<Label>();
    news.shownews = line;
    news.parent = news.object().addChild("parent");
}

}  // namespace gm
