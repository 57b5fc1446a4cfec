/*
 * Builds the leaderboard screen: four board buttons on the hub side and a hidden panel that holds
 * the drawn board. Each board button calls one ranking method through a member pointer, and only
 * while the wait panel is down. The board rows are created lazily under the list, with rankingRow
 * making the cell and the caller adding the chat reference and the tap.
 */
#include "social/build_ranking.h"

#include <string>

#include "core/database.h"
#include "platform/build.h"
#include "platform/engine.h"
#include "platform/widgets.h"
#include "social/ranking.h"

namespace gm {

void buildRanking(Object& mainob, database& db) {
    ranking& rk = mainob.addChild("ranking").add<ranking>();
    Object& o = rk.object();
    const Ref<ranking> ref(rk);
    rk.reference = rk.engine().db();
    rk.heroc = db.heroc;
    rk.inventory = db.inventory;
    rk.server = db.server;
    rk.ddeful = "ranking/empty";

    Object& ban = hidden(o, "ban");
    ban.setBlocking(true, &o);
    rk.ban = ban;
    const ObjRef br(ban);
    Object& edp = hidden(o, "edp");
    rk.edp = edp;
    const ObjRef er(edp);
    edp.addChild("close").add<Button>([er] { show(er, false); });
    rk.showname = label(edp, "showname");
    rk.showprof = edp.addChild("showprof").add<Image>();
    rk.showrank = label(edp, "showrank");
    rk.showscore = label(edp, "showscore");

    // The outer lambda borrows locals by reference because it is used only during this call. The
    // button handler it creates outlives the call, so it copies ref, br and op.
    auto control = [&](const char* name, const char* text, void (ranking::*op)()) {
        Object& b = o.addChild(name);
        b.add<Label>(text);
        b.add<Button>([ref, br, op] {
            if (ref && !shown(br)) ((*ref).*op)();
        });
    };
    control("power", "Power", &ranking::power);
    control("level", "Level", &ranking::level);
    control("idle", "Stage", &ranking::idle);
    control("tower", "Tower", &ranking::tower);

    Object& rows = edp.addChild("rows");
    rk.rowlist = rows;
    // The board reaches its rows through the list only.
    rows.deferChildren([picture = rk.ddeful, chats = db.chats](Object& list) {
        // Rows count from 1, so the name carries the board place: row1 is the first, and the last
        // is the row numbered kRows.
        for (int i = 1; i <= ranking::kRows; ++i) {
            rankingsmall& row = rankingRow(list, i, picture);
            row.chats = chats;
            const Ref<rankingsmall> rr(row);
            row.object().add<Button>([rr] {
                if (rr) rr->sendas();
            });
        }
    });
}

// Leaves chats unset and adds no button, so a caller that wants the row to react to taps must add
// both, as buildRanking does.
rankingsmall& rankingRow(Object& list, int i, const std::string& picture) {
    Object& cell = list.addChild("row" + std::to_string(i));
    rankingsmall& row = cell.add<rankingsmall>();
    row.showscore = label(cell, "showscore");
    row.showname = label(cell, "showname");
    row.pic = cell.addChild("pic").add<Image>(picture);
    return row;
}

}  // namespace gm
