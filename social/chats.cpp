#include "social/chats.h"

#include "core/database.h"
#include "core/herochoice.h"
#include "core/records.h"
#include "events/events.h"
#include "gear/smallhero.h"
#include "guilds/guildchat.h"
#include "platform/engine.h"
#include "social/chatrows.h"
#include "social/globalchat.h"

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
    exo = engine().db().child("chat").orderByKey().startAt(Json(timekey())).limitToLast(kRows);
}

void chats::sendmessage(const std::string& text) {
    if (!heroc || heroc->tutorailstate < 3 || heroc->level < 10) return;
    msg.uid = uid();
    msg.msg = "Player " + heroc->playername + " has" + text;
    msg.pic = heroc->profilepic;
    msg.frame = heroc->framespic;
    engine().db().child("chat").child(timekey()).setJson(msg.json());
    if (!exo) {
        makequery();
        subtochat();
    }
}

void chats::subtochat() {
    if (!exo || subs) return;
    subs = true;
    feed_ = exo->listen(safe([this](const DbResult& r, const Snapshot& s) {
        if (r.completed()) getchat(s);
    }));
}

bool chats::windowshowing() const { return mainz && mainz->activeInHierarchy() && object().activeInHierarchy(); }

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
        const bool newest = j + 1 == lines.size();
        if (newest && heroc && heroc->level >= 40 && j < static_cast<size_t>(kRows) && storeuids[j] != uid() &&
            subbed == 0 && !windowshowing())
            for (const ObjRef& mark : notf)
                if (mark) mark->setActive(true);
    }
    if (lines.size() < static_cast<size_t>(kRows)) chatrows::sink(sm, {&storeuids});
}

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

void chats::senddatachat(int row) {
    if (!collected_) open();
    if (row < 0 || row >= static_cast<int>(storeuids.size())) return;
    saver = storeuids[row];
    showdata(saver);
}

}  // namespace gm
