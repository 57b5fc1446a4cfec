/*
 * Runs the system chat feed and the player profile view reached from it. Opening collects the
 * rows, builds a query starting at the present moment and attaches one listener, whose updates
 * redraw the rows and may raise the hub's marks. Each row's sender uid is kept in a parallel list,
 * so a tapped row leads to that player's profile. Loading a profile sets the player that reporting
 * and fighting then act on, unless global chat currently owns the view.
 */
#include "social/chats.h"

#include "core/chatkey.h"
#include <algorithm>

#include "battle/battlesys.h"
#include "core/accounts.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "core/pathseg.h"
#include "core/playertext.h"
#include "core/herochoice.h"
#include "core/records.h"
#include "events/events.h"
#include "gear/inventory.h"
#include "gear/smallhero.h"
#include "guilds/guildchat.h"
#include "platform/engine.h"
#include "platform/labeltext.h"
#include "social/chatrows.h"
#include "social/globalchat.h"
#include "social/profileview.h"
#include "social/storedteam.h"
#include "modes/idle/idlebattle.h"

namespace gm {

std::string chats::timekey() const { return ev ? ev->gettime() : events::timekey(engine().clock().now()); }

std::string chat::json() const {
    // Members in the record's order; ordered_json keeps them as inserted.
    nlohmann::ordered_json j;
    j["uid"] = uid;
    j["msg"] = msg;
    j["pic"] = pic;
    j["frame"] = frame;
    return j.dump();
}

std::string chats::uid() const { return server ? server->stringo[0] : std::string(); }

// The rows and storeuids are prepared before subscribing, since getchat fills both by index. A
// nonzero subbed means marks are off, so that is when subob, the button that turns them on, is
// shown.
void chats::open() {
    if (subob) subob->setActive(subbed != 0);
    if (subbedob) subbedob->setActive(subbed == 0);
    sm = chatrows::collect(feedlist);
    collected_ = true;
    storeuids.assign(kRows, std::string());
    makequery();
    subtochat();
    if (gchat) gchat->pol();
    if (guildchat) guildchat->pol();
}

// Lines posted before this moment are never shown; one posted in the same second is.
void chats::makequery() {
    // Keys begin with the time, so key order is posting order, and limitToLast keeps the newest
    // kRows lines.
    exo = engine().db().child("chat").orderByKey().startAt(Json(timekey())).limitToLast(kRows);
}

// Players below level 10 or tutorial state 3 post nothing. The text is joined straight after
// "has", so it must bring its own leading space: " won" gives "Player Ann has won". The cut comes
// last and limits the whole line, name included.
void chats::sendmessage(const std::string& text) {
    if (!heroc || heroc->tutorailstate < 3 || heroc->level < 10) return;
    msg.uid = uid();
    msg.msg = playertext::cut(withoutControls("Player " + heroc->playername + " has" + text), playertext::kChatLimit);
    msg.pic = heroc->profilepic;
    msg.frame = heroc->framespic;
    const std::string key = chatkey ? chatkey->next(timekey(), msg.uid) : timekey();
    childseg(engine().db().child("chat"), key).setJson(msg.json());
    // Without a query the feed has not been opened yet, so posting starts it.
    if (!exo) {
        makequery();
        subtochat();
    }
}

// subs lets only the first call attach a listener; later calls return at once, whatever the query
// is by then.
void chats::subtochat() {
    if (!exo || subs) return;
    subs = true;
    feed_ = exo->listen(safe([this](const DbResult& r, const Snapshot& s) {
        if (r.completed()) getchat(s);
    }));
}

bool chats::windowshowing() const { return mainz && mainz->activeInHierarchy() && object().activeInHierarchy(); }

// Each update carries the whole current window of lines, so the rows are rewritten from the top
// and not appended to. An empty update leaves them as they are.
void chats::getchat(const Snapshot& change) {
    if (!change.exists() || change.childCount() == 0) return;
    if (storeuids.size() < kRows) storeuids.resize(kRows);
    for (int r = 0; r < kRows && r < static_cast<int>(sm.size()); ++r) chatrows::settext(sm[r], "");
    const std::vector<Snapshot> lines = change.children();
    for (size_t j = 0; j < lines.size(); ++j) {
        const Snapshot& line = lines[j];
        if (j < static_cast<size_t>(kRows)) {
            const Ref<smallhero> row = j < sm.size() ? sm[j] : Ref<smallhero>();
            chatrows::settext(row, line.child("msg").text());
            if (line.hasChild("uid")) storeuids[j] = line.child("uid").text();
            if (heroc) chatrows::setpicture(row, chatrows::at(heroc->pics, line.child("pic").toInt()));
            if (heroc && line.hasChild("frame"))
                chatrows::setframe(row, chatrows::at(heroc->framepics, line.child("frame").toInt()));
            chatrows::showcontent(row, true);
        }
        // This must run before the rows sink, while storeuids[j] still belongs to line j: with 3
        // lines in 20 rows, the newest sender moves from index 2 to 19. Marks are raised only for
        // someone else's line, from hero level 40, with marks on and the window not showing.
        const bool newest = j + 1 == lines.size();
        if (newest && heroc && heroc->level >= 40 && j < static_cast<size_t>(kRows) && storeuids[j] != uid() &&
            subbed == 0 && !windowshowing())
            for (const ObjRef& mark : notf)
                if (mark) mark->setActive(true);
    }
    if (lines.size() < static_cast<size_t>(kRows)) chatrows::sink(sm, {&storeuids});
}

// Zero stands for marks on, so subbed reads the opposite way round from its name. unsubf stores 1.
void chats::subf() {
    subbed = 0;
    if (subob) subob->setActive(false);
    if (subbedob) subbedob->setActive(true);
    if (data) data->sendnormaldata("subbed", subbed);
}

void chats::unsubf() {
    subbed = 1;
    if (subob) subob->setActive(true);
    if (subbedob) subbedob->setActive(false);
    if (data) data->sendnormaldata("subbed", subbed);
}

void chats::gopen() {
    for (const ObjRef& mark : notf)
        if (mark) mark->setActive(false);
}

// A tap can come before the feed was ever opened, so the rows are collected first. A row outside
// the list is ignored.
void chats::senddatachat(int row) {
    if (!collected_) open();
    if (row < 0 || row >= static_cast<int>(storeuids.size())) return;
    saver = storeuids[row];
    showdata(saver);
}

}  // namespace gm

namespace gm {

DbRef chats::playerdata(const std::string& id) const {
    const DbRef servers = engine().db().child("serverXs");
    return childseg(childseg(servers, inventory ? inventory->servername : std::string()).child("playerdata"), id);
}

// raise hands out a ticket for this request. A reply whose ticket is no longer current returns
// without lowering the panel, because the panel then belongs to a newer wait.
void chats::showdata(const std::string& id) {
    if (id.empty()) return showmessage(error, "Data not available");
    // The gm:: prefix is needed because this class has a member called show, which hides the free
    // function. The mark from an earlier report is cleared here, before another player loads.
    gm::show(reported, false);
    const int t = ban.raise(*this, "profile");
    playerdata(id).child("forshow").get(safe([this, t, id](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        ban.lower();
        if (!r.completed()) return;
        // Nothing to show: the view stays as it was, and so does the fight target.
        if (!s.exists()) return showmessage(error, "Data not available");
        // lineups and saved change together, and only once data has arrived, so a fight cannot mix
        // one player's lineup with another's id.
        lineups = profileview::lineup(s);
        saved = id;
        profileview::fill({profpic, profframe, showname, showpower, showlvl, gchat ? gchat->titleobs : std::vector<ObjRef>()},
                          s, heroc.get());
        const bool staff = acc && std::find(acc->staff.begin(), acc->staff.end(), uid()) != acc->staff.end();
        if (showtexts) {
            showtexts->setText(staff ? "UID: " + id : std::string());
            gm::show(ObjRef(showtexts->object()), staff);
        }
        gm::show(reportob);
        // Takes the view back from global chat; report and fight would otherwise still treat it as
        // global chat's.
        if (gchat) gchat->viewing = false;
        gm::show(show);
    }));
}

void chats::report() {
    // Global chat's view has no report; a report names the player this view shows.
    if (gchat && gchat->viewing) return;
    const std::string me = uid();
    if (saved.size() < 6 || saved.find('/') != std::string::npos || segmentError(saved) || segmentError(me)) return;
    // The entry is keyed by reported player, then by reporter, so reporting the same player twice
    // rewrites one entry with 1 and does not add up.
    childseg(childseg(engine().db().child("report"), saved), me).set(Json(1), safe([this](const DbResult& r) {
        if (r.completed()) gm::show(reported);
    }));
}

// While global chat owns the view the whole request goes to it, before any check here. Otherwise a
// running battle, no chosen player or an unwon first stage each end it before the wait panel is
// raised.
void chats::fight() {
    if (gchat && gchat->viewing) return gchat->fight();
    if (shown(battleob)) return showmessage(error, "You are already in battle");
    if (saved.empty() || !bm) return;
    // No battle but the first stage before the first stage is won.
    if (idlebattle::firststage(bm->idle)) return showmessage(error, idlebattle::firststagenote(bm->idle));
    const int t = ban.raise(*this, "profile");
    playerdata(saved).child("hero").get(safe([this, t](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        if (!r.completed() || !bm) return ban.lower();
        // Another battle may have begun while the team was read.
        if (shown(battleob)) {
            ban.lower();
            return showmessage(error, "You are already in battle");
        }
        if (s.exists()) storedteam::rebuild(*bm, lineups, s, true);
        finisharena();
    }));
}

// The battle type is set before readynormal and startbattle run. The wait panel is lowered last,
// and also when there is no battle object, so it cannot stay up.
void chats::finisharena() {
    if (bm) {
        bm->battletype = modenumber;
        bm->readynormal();
        bm->startbattle();
    }
    ban.lower();
}

}  // namespace gm
