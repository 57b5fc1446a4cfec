/*
 * Sends and shows the chat lines of one language channel, and opens the profile view from which a
 * friendly fight starts. pol() collects the rows and then attaches the listener; after that
 * getchat() redraws from each snapshot, so a sent line appears through the listener and not
 * through sendmessage(). A tapped row goes through senddatachat() to showdata(), which keeps the
 * viewed player in saved, sezv and lineups. fight() works from those three, so it needs a
 * showdata() that has succeeded.
 */
#include "social/globalchat.h"

#include "core/chatkey.h"
#include "battle/battlesys.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/playertext.h"
#include "core/pathseg.h"
#include "core/records.h"
#include "events/events.h"
#include "gear/inventory.h"
#include "gear/smallhero.h"
#include "platform/engine.h"
#include "social/chatrows.h"
#include "social/profileview.h"
#include "social/storedteam.h"
#include "modes/idle/idlebattle.h"

namespace gm {

std::string globalchat::timekey() const { return ev ? ev->gettime() : events::timekey(engine().clock().now()); }

std::string gchat::json() const {
    // ordered_json keeps the insertion order, where plain json would sort the members by name.
    // dump() throws on text that is not valid UTF-8.
    nlohmann::ordered_json j;
    j["uid"] = uid;
    j["msg"] = msg;
    j["pic"] = pic;
    j["frame"] = frame;
    j["server"] = server;
    return j.dump();
}

std::string globalchat::channel(int language) {
    if (language == 0) return "globalchat-en";
    if (language == 3) return "globalchat-kr";
    return {};
}

// "server12" reads "Server 12"; "server100" first becomes "Server 100" and then "Server 1", the
// same label that "server1" gets.
std::string globalchat::serverlabel(const std::string& serverkey) {
    std::string label = "Server ";
    for (char c : serverkey)
        if (c != 'e' && c != 'r' && c != 's' && c != 'v') label += c;
    return label == "Server 100" ? "Server 1" : label;
}

// A local record with fewer than eight entries counts as language 0; with no local record there is
// no channel.
std::string globalchat::mychannel() const { return local ? channel(local->into.size() > 7 ? local->into[7] : 0) : std::string(); }

void globalchat::pol() {
    started_ = true;
    // The rows and id lists come before subtochat(), because the listener's getchat() fills them.
    // Ids start empty, and showdata() ignores an empty id, so tapping an unfilled row does
    // nothing.
    sm = chatrows::collect(chatlist);
    storeservers.assign(kRows, std::string());
    storeuids.assign(kRows, std::string());
    makequery();
    subtochat();
}

// Unlike the feed there is no start time: the 20 newest lines show at once.
void globalchat::makequery() {
    const std::string ch = mychannel();
    // exo stays unset here, which stops subtochat() from listening and makes sendmessage() try
    // again.
    if (ch.empty()) return;
    exo = engine().db().child("globalchat").child(ch).orderByKey().limitToLast(kRows);
}

void globalchat::subtochat() {
    if (!exo) return;
    feed_ = exo->listen(safe([this](const DbResult& r, const Snapshot& s) {
        if (r.completed()) getchat(s);
    }));
}

void globalchat::sendmessage() {
    if (!heroc || heroc->tutorailstate < 3 || heroc->level < 10) return;
    const std::string typed = sendtochat ? sendtochat->text() : std::string();
    msg.uid = server ? server->stringo[0] : std::string();
    msg.server = inventory ? inventory->servername : std::string();
    msg.frame = heroc->framespic;
    msg.msg = playertext::chatline(heroc->playername + ": ", typed, " <" + serverlabel(msg.server) + ">");
    msg.pic = heroc->profilepic;
    const std::string ch = mychannel();
    // A line that comes back empty from chatline() is not written, yet the input is still cleared
    // below. The level and tutorial check above returns earlier and leaves the typed text in
    // place.
    if (!msg.msg.empty() && !ch.empty()) {
        const std::string key = chatkey ? chatkey->next(timekey(), msg.uid) : timekey();
        childseg(engine().db().child("globalchat").child(ch), key).setJson(msg.json());
    }
    if (!exo) {
        makequery();
        subtochat();
    }
    if (sendtochat) sendtochat->setText("");
}

void globalchat::getchat(const Snapshot& change) {
    // An empty channel leaves the rows and both previews as they were.
    if (!change.exists() || change.childCount() == 0) return;
    const std::vector<Snapshot> lines = change.children();
    chatrows::fill(sm, lines, heroc.get(), storeuids, storeservers);
    if (!lines.empty() && lines.size() <= static_cast<size_t>(kRows)) {
        const std::string newest = lines.back().child("msg").text();
        if (showpreview) showpreview->setPlayerText(newest);
        if (showpreiveuw2) showpreiveuw2->setPlayerText(newest);
    }
}

namespace {

DbRef playerdata(const DbRef& root, const std::string& server, const std::string& uid) {
    return childseg(childseg(root.child("serverXs"), server).child("playerdata"), uid);
}

}  // namespace

void globalchat::showdata(const std::string& id, const std::string& server) {
    if (id.empty()) return;
    const int t = ban.raise(*this, "profile");
    if (!started_) pol();
    playerdata(engine().db(), server, id).child("forshow").get(safe([this, t, id, server](const DbResult& r, const Snapshot& s) {
        // An answer whose token is no longer current returns without lowering the panel, which a
        // later request may be holding.
        if (!ban.current(t)) return;
        ban.lower();
        // On a failed read or a missing profile, saved, sezv and lineups still describe the player
        // viewed before.
        if (!r.completed() || !s.exists()) return;
        lineups = profileview::lineup(s);
        saved = id;
        // The server goes with the player: a fight always reads the viewed player's own server.
        sezv = server;
        profileview::fill({profpic, profframe, showname, showpower, showlvl, titleobs}, s, heroc.get());
        // The member named show hides the function of that name, hence the gm:: prefix.
        gm::show(reportob, false);
        gm::show(staffob, false);
        viewing = true;
        gm::show(show);
    }));
}

void globalchat::fight() {
    if (shown(battleob)) return showmessage(error, "You are already in battle");
    if (saved.empty() || !bm) return;
    // No battle but the first stage before the first stage is won.
    if (idlebattle::firststage(bm->idle)) return showmessage(error, idlebattle::firststagenote(bm->idle));
    const int t = ban.raise(*this, "profile");
    playerdata(engine().db(), sezv, saved).child("hero").get(safe([this, t](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        if (!r.completed() || !bm) return ban.lower();
        // Checked a second time because a battle may have begun while the team was being read.
        if (shown(battleob)) {
            ban.lower();
            return showmessage(error, "You are already in battle");
        }
        if (s.exists()) storedteam::rebuild(*bm, lineups, s, false);
        finisharena();
    }));
}

// The last step of fight(): battletype is set first, so both battle calls run with mode 5. It also
// lowers the wait panel that fight() raised, even when bm is missing.
void globalchat::finisharena() {
    if (bm) {
        bm->battletype = 5;
        bm->readynormal();
        bm->startbattle();
    }
    ban.lower();
}

void globalchat::senddatachat(int row) {
    if (row < 0 || row >= static_cast<int>(storeuids.size()) || row >= static_cast<int>(storeservers.size())) return;
    showdata(storeuids[row], storeservers[row]);
}

}  // namespace gm
