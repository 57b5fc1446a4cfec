/*
 * Keeps the chat of one room on screen and writes the player's lines into it. pol stores the mode
 * root and room, builds the query for the newest lines and subscribes; each change then passes
 * from the listener to getchat, which redraws the rows and the two-line preview. sendmessage
 * writes only to the database, and the line comes back through that same listener. The room fields
 * set by pol are shared by the later calls.
 */
#include "coop/raidchat.h"

#include "core/chatkey.h"
#include "core/herochoice.h"
#include "core/pathseg.h"
#include "core/playertext.h"
#include "core/records.h"
#include "events/events.h"
#include "gear/inventory.h"
#include "gear/smallhero.h"
#include "platform/engine.h"
#include "platform/labeltext.h"
#include "social/chatrows.h"

namespace gm {

// The query sorts by key and keeps the last lines, so the fallback key puts the time first and the
// user id behind it.
std::string raidchat::linekey() const {
    const std::string time = ev ? ev->gettime() : events::timekey(engine().clock().now());
    const std::string uid = server ? server->stringo[0] : std::string();
    return keys ? keys->next(time, uid) : time + "-" + uid;
}

void raidchat::pol(const std::string& room, const std::string& mode) {
    savedkey = mode;
    rname = room;
    // The row widgets are collected once and reused for later rooms; the two stores get one slot
    // per row.
    if (!collected_) {
        sm = chatrows::collect(parento);
        storeservers.assign(kRows, std::string());
        storeuids.assign(kRows, std::string());
        collected_ = true;
    }
    exo = childseg(engine().db().child(savedkey).child("rooms"), rname).child("chat").orderByKey().limitToLast(kRows);
    subtochat();
}

void raidchat::subtochat() {
    if (!exo) return;
    show(mini);
    // Attaching replaces the listener of an earlier room.
    feed_ = exo->listen(safe([this](const DbResult& r, const Snapshot& s) {
        if (r.completed()) getchat(s);
    }));
}

void raidchat::getchat(const Snapshot& change) {
    if (!change.exists() || change.childCount() == 0) return;
    const std::vector<Snapshot> lines = change.children();
    // The first change carries the lines already in the room, so it raises no marks. Later ones do
    // so only while the chat window or the room panel is hidden.
    if (!first) {
        first = true;
    } else if ((!main || !main->activeInHierarchy() || !panel || !panel->activeInHierarchy()) && lines.size() >= 2) {
        for (const ObjRef& m : notf1) show(m);
    }
    chatrows::fill(sm, lines, heroc.get(), storeuids, storeservers);
    // The two newest lines, the newest below; one line leaves the upper row empty.
    const size_t n = lines.size();
    if (n > 0 && n <= static_cast<size_t>(kRows) && preivew) {
        const std::string upper = n >= 2 ? lines[n - 2].child("msg").text() : std::string();
        preivew->setText(literalRich(upper) + "<br>" + literalRich(lines[n - 1].child("msg").text()));
    }
    if (n > 0 && preivew && preivew2) preivew2->copyText(*preivew);
}

void raidchat::sendmessage() {
    const std::string typed = sendtochat ? sendtochat->text() : std::string();
    const std::string me = server ? server->stringo[0] : std::string();
    msg.uid = me;
    msg.server = inventory ? inventory->servername : std::string();
    msg.frame = heroc ? heroc->framespic : 0;
    msg.msg = playertext::chatline((heroc ? heroc->playername : std::string()) + ": ", typed);
    msg.pic = heroc ? heroc->profilepic : 0;
    if (!msg.msg.empty() && !savedkey.empty() && !rname.empty() && !me.empty()) {
        // Key and line are fixed before the transaction, so a repeated run of its handler writes
        // the same entry again instead of a second line.
        const std::string key = linekey();
        const Json line = Json::parse(msg.json());
        childseg(engine().db().child(savedkey).child("rooms"), rname)
            .transaction([me, key, line](const Json& room) -> std::optional<Json> {
                // Returning nothing abandons the write when the room is gone or the sender is no
                // longer a member.
                if (!room.is_object() || !room.contains(me)) return std::nullopt;
                Json next = room;
                next["chat"][key] = line;
                return next;
            });
    }
    if (!exo && !savedkey.empty()) {
        exo = childseg(engine().db().child(savedkey).child("rooms"), rname).child("chat").orderByKey().limitToLast(kRows);
        subtochat();
    }
    if (sendtochat) sendtochat->setText("");
}

void raidchat::openz() {
    for (const ObjRef& m : notf1) show(m, false);
}

void raidchat::unsub() {
    if (!exo) return;
    // The panel's state must be read before it is hidden below, since only an open panel hands
    // over to the guild chat.
    if (panel && panel->activeSelf()) {
        show(ggchat);
        show(yellow);
        show(yello2, false);
    }
    show(mini, false);
    show(panel, false);
    feed_.reset();
}

}  // namespace gm
