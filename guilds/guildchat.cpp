/*
 * Keeps the chat rows in step with one guild's node. subscribe() reads the player's guild from the
 * state entry and passes it to follow(), whose listener hands each snapshot to getchat() to redraw
 * the rows. `gname` holds the followed guild and also decides whether sendmessage() may write.
 * `storeuids` and `storeservers` run parallel to the rows, so a row's index leads sendgchat() to
 * its sender.
 */
#include "guilds/guildchat.h"

#include "core/chatkey.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/playertext.h"
#include "events/events.h"
#include "gear/smallhero.h"
#include "platform/engine.h"
#include "social/chatrows.h"
#include "social/chats.h"
#include "social/globalchat.h"

namespace gm {

using namespace guildnodes;

void guildchat::pol() {
    // The rows are collected once; a later call just tries to subscribe again, which does nothing
    // while a listener is active.
    if (!collected_) {
        collected_ = true;
        sm = chatrows::collect(list);
        storeuids.assign(kRows, std::string());
        storeservers.assign(kRows, std::string());
    }
    subscribe();
}

void guildchat::subscribe() {
    if (feed_.active()) return;
    state(engine().db(), links.uidk()).get(safe([this](const DbResult& r, const Snapshot& s) {
        // follow() can attach a listener while this read is under way, so the active check is
        // repeated here; without it a late answer could put an older guild back.
        if (!r.completed() || !s.exists() || s.text().empty() || feed_.active()) return;
        follow(s.text());
    }));
}

void guildchat::follow(const std::string& g) {
    if (!collected_) pol();
    gname = g;
    // The first filled snapshot after this is the backlog, which getchat() takes without lighting
    // the unread marks.
    first = false;
    for (size_t i = 0; i < sm.size(); ++i) chatrows::settext(sm[i], "");
    show(zzzob);
    // Attaching replaces the listener of an earlier guild.
    feed_ = named(engine().db().child("guildchat"), g).orderByKey().limitToLast(kRows).listen(
        safe([this](const DbResult& r, const Snapshot& s) {
            if (r.completed()) getchat(s);
        }));
}

void guildchat::detach() {
    feed_.reset();
    // An empty name also stops sendmessage(), which wants at least three characters.
    gname.clear();
    show(zzzob, false);
    for (size_t i = 0; i < sm.size(); ++i) {
        chatrows::settext(sm[i], "");
        chatrows::showcontent(sm[i], false);
    }
    storeuids.assign(kRows, std::string());
    storeservers.assign(kRows, std::string());
}

void guildchat::openz() {
    if (!feed_.active()) subscribe();
    if (panel && panel->activeInHierarchy()) gopen();
    if (chats && chats->feedlist && chats->feedlist->activeInHierarchy())
        for (const ObjRef& m : chats->notf) show(m, false);
}

void guildchat::gopen() {
    for (const ObjRef& m : notf1) show(m, false);
}

void guildchat::getchat(const Snapshot& change) {
    if (!change.exists() || change.childCount() == 0) return;
    if (!first) {
        first = true;
    } else if (!main || !main->activeInHierarchy() || !panel || !panel->activeInHierarchy()) {
        for (const ObjRef& m : notf1) show(m);
    }
    // A snapshot carries the whole window, so senders and texts are rebuilt from nothing; a sender
    // left from the previous window would open the wrong profile.
    storeuids.assign(kRows, std::string());
    storeservers.assign(kRows, std::string());
    for (size_t r = 0; r < sm.size(); ++r) chatrows::settext(sm[r], "");
    const std::vector<Snapshot> lines = change.children();
    const herochoice* hc = links.heroc.get();
    for (size_t j = 0; j < lines.size() && j < sm.size(); ++j) {
        const Snapshot& line = lines[j];
        const Ref<smallhero>& row = sm[j];
        chatrows::settext(row, line.child("msg").text());
        if (line.hasChild("uid")) storeuids[j] = line.child("uid").text();
        if (line.hasChild("server")) storeservers[j] = line.child("server").text();
        if (hc && line.hasChild("frame")) chatrows::setframe(row, chatrows::at(hc->framepics, line.child("frame").toInt()));
        if (hc) chatrows::setpicture(row, chatrows::at(hc->pics, line.child("pic").toInt()));
        chatrows::showcontent(row, true);
    }
    // The stores go along with the rows, since sendgchat() finds a sender by row index.
    if (lines.size() < sm.size()) chatrows::sink(sm, {&storeuids, &storeservers});
}

void guildchat::sendmessage() {
    const herochoice* hc = links.heroc.get();
    if (!hc || hc->tutorailstate < 3 || gname.size() < 3) {
        showmessage(mainerror, "Error, please refresh chat");
        return;
    }
    const std::string typed = sendtochat ? sendtochat->text() : std::string();
    // The field is emptied before the text is checked, so a line that chatline() turns into
    // nothing is gone from the field too.
    if (sendtochat) sendtochat->setText("");
    gchat msg;
    msg.msg = playertext::chatline(hc->playername + ": ", typed);
    if (msg.msg.empty()) return;
    msg.uid = links.uid();
    msg.server = links.serverkey();
    msg.frame = hc->framespic;
    msg.pic = hc->profilepic;
    const std::string g = gname;
    const std::string time = ev ? ev->gettime() : events::timekey(engine().clock().now());
    const std::string key = keys ? keys->next(time, msg.uid) : time + "-" + msg.uid;
    // Guild, key and line are fixed before the read starts, so the answer is compared with the
    // guild the line was written for, even if `gname` changes meanwhile.
    const std::string line = msg.json();
    // A line goes only to the guild the player is still in.
    state(engine().db(), links.uidk()).get(safe([this, g, key, line](const DbResult& r, const Snapshot& s) {
        if (!r.completed() || !s.exists() || s.text() != g) {
            showmessage(mainerror, "Error, please refresh chat");
            return;
        }
        named(engine().db().child("guildchat"), g).child(key).setJson(line);
    }));
}

void guildchat::sendgchat(int index) {
    if (index < 0 || static_cast<size_t>(index) >= storeuids.size()) return;
    if (storeuids[static_cast<size_t>(index)].empty() || !profiles) return;
    profiles->showdata(storeuids[static_cast<size_t>(index)], storeservers[static_cast<size_t>(index)]);
}

}  // namespace gm
