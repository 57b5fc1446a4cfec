/*
 * Runs a co-op room kept in the database, from the room list through hero picks and readiness to
 * the start of the battle. Under root(), "rooms" holds a record per member beside "force" and
 * "chat", and "state" maps a user to the room they are in; a room's id is its host's user id.
 * checker, createroom and joinroomas set joinedroom and then schedule sub, whose listener passes
 * snapshots to HandleValueChanged. That method redraws the rows, notices a lost membership and
 * starts or calls off the countdown, so most actions only write and let the listener show the
 * outcome.
 */
#include "coop/coproom.h"

#include <memory>

#include "battle/battlesys.h"
#include "coop/raidchat.h"
#include "coop/raidsmall.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/pathseg.h"
#include "core/records.h"
#include "core/ygettconstant.h"
#include "events/events.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "social/chats.h"

namespace gm {

namespace {

// A user id or room id that names exactly one database child.
bool okid(const std::string& s) { return !s.empty() && s.find('/') == std::string::npos && !segmentError(s); }

// A missing value counts as not set, and so does a number other than 1.
bool flag(const Snapshot& s) { return s.exists() && s.toInt() == 1; }

}  // namespace

std::string coproom::uid() const { return server ? server->stringo[0] : std::string(); }

std::string coproom::text(int n) const { return yget ? yget->gettext(n) : std::string(); }

DbRef coproom::root() const { return self().engine().db().child(rules().root); }

// Counts the keys that are people: a room with a host, one guest, "force" and "chat" gives 2. It
// works on plain Json so that the join transaction and the room list count alike.
int coproom::members(const Json& room) {
    if (!room.is_object()) return 0;
    int n = 0;
    for (auto it = room.begin(); it != room.end(); ++it)
        if (it.key() != "force" && it.key() != "chat") ++n;
    return n;
}

Json coproom::ownrecord() const {
    Json r = Json::object();
    r["ready"] = 0;
    r["name"] = heroc ? heroc->playername : std::string();
    // sub orders the room by "pos" under these rules, so a new record needs the field from the
    // start.
    if (rules().bypos) r["pos"] = 0;
    return r;
}

void coproom::message(const std::string& t) { showmessage(error, t); }

void coproom::saveint(const char* key, double value) {
    if (hub) hub->sendnormaldata(key, value);
}

// The returned id belongs to this request and goes back to lowerwait in its callback. A false from
// lowerwait tells the callback that its wait is no longer up.
int coproom::raisewait() { return waits_.raise(self(), wait); }

bool coproom::lowerwait(int id) { return waits_.lower(id, wait); }

void coproom::setup() {
    if (setup_) return;
    setup_ = true;
    showfree();
}

void coproom::showfree() {
    const float c = freechances();
    if (c > 0) {
        // With 2 free chances this reads "+2" followed by text 1000; with none the label is
        // emptied and the other ready button is shown.
        if (showchances) showchances->setText("+" + fmtPlain(c) + text(1000));
        show(readyobz);
        show(readye, false);
    } else {
        if (showchances) showchances->setText("");
        show(readye);
        show(readyobz, false);
    }
}

// Decides between room and list by the user's "state" entry. A failed read changes nothing, while
// a missing or unusable room id leads to the list.
void coproom::checker() {
    setup();
    if (showbenergy && inv) showbenergy->setText(std::to_string(inv->benergy));
    const std::string me = uid();
    if (!okid(me)) return;
    root().child("state").child(me).get(self().safe([this](const DbResult& r, const Snapshot& s) {
        if (!r.completed()) return;
        const std::string room = s.text();
        if (!s.exists() || !okid(room)) {
            showrooms();
            return;
        }
        show(roompanel);
        show(listpanel, false);
        show(ready);
        show(notready, false);
        joinedroom = room;
        if (chat) chat->pol(room, rules().root);
        // The room itself isn't checked here. If the entry is stale, the first snapshot lacks the
        // own record and HandleValueChanged clears the entry and leaves.
        self().invoke("sub", 1, [this] { sub(); });
    }));
}

void coproom::showrooms() {
    // leave and the kicked path fetch the list only while this is unset.
    gotten = true;
    show(none, false);
    const int id = raisewait();
    for (const Ref<raidsmall>& row : listrows())
        if (row) row->object().setActive(false);
    root().child("rooms").get(self().safe([this, id](const DbResult& r, const Snapshot& s) {
        // lowerwait comes first so that the cover is lowered for a failed read too.
        if (!lowerwait(id) || !r.completed()) return;
        size_t k = 0;
        for (const Snapshot& room : s.children()) {
            if (k >= listrows().size() || k >= static_cast<size_t>(kListRows)) break;
            // A room without its host's record is gone in all but its leftovers.
            if (!okid(room.key()) || !room.child(room.key()).exists()) continue;
            raidsmall* row = listrows()[k++].get();
            if (!row) continue;
            row->uid = room.key();
            if (row->showroomname) row->showroomname->setPlayerText(room.child(room.key()).child("name").text());
            const int n = members(room.value());
            if (row->showmemcount) row->showmemcount->setText(std::to_string(n) + rules().countsuffix);
            // This only picks the button to show. The count may be old by the time of the tap, so
            // joinroomas checks the capacity again.
            const bool full = n >= rules().capacity;
            show(row->join, !full);
            show(row->max, full);
            row->object().setActive(true);
        }
        show(none, k == 0);
    }));
}

void coproom::entered(const std::string& room) {
    // A fresh record holds no hero yet; readyf refuses until sendherodata has saved one.
    sent = false;
    show(ready);
    show(notready, false);
    show(roompanel);
    show(listpanel, false);
    show(kicked, false);
    joinedroom = room;
}

void coproom::createroom() {
    const std::string me = uid();
    if (!okid(me)) return;
    setup();
    entered(me);
    if (chats) chats->sendmessage(rules().created);
    if (chat) chat->pol(me, rules().root);
    gchat line;
    line.uid = me;
    line.msg = rules().welcome;
    line.pic = 28;
    line.frame = 4;
    line.server = inv ? inv->servername : std::string();
    const std::string key = chat ? chat->linekey() : events::timekey(self().engine().clock().now()) + "-" + me;
    // The host's record, the welcome line and the membership go together or not at all.
    DbEntries e;
    mergeEntry(e, "rooms/" + me + "/" + me, ownrecord());
    mergeEntry(e, "rooms/" + me + "/chat/" + key, Json::parse(line.json()));
    mergeEntry(e, "state/" + me, me);
    root().update(e);
    // The delay gives the update time to arrive. A snapshot without the own record would be taken
    // for a kick.
    self().invoke("sub", 0.5, [this] { sub(); });
}

void coproom::joinroomas(const std::string& room) {
    setup();
    const std::string me = uid();
    if (!okid(room) || !okid(me) || inroom()) return;
    const int id = raisewait();
    // 0 joined, 1 the room is gone, 2 the room is full; set by the function's last run.
    auto why = std::make_shared<int>(0);
    const Json mine = ownrecord();
    const int cap = rules().capacity;
    // Checking and adding in one transaction keeps two players from both taking the last place.
    // With a capacity of 3 and 2 members inside, one join commits; the other's function runs again
    // on the new data, counts 3 and gives up with reason 2.
    root().child("rooms").child(room).transaction(
        [why, mine, cap, me, room](const Json& cur) -> std::optional<Json> {
            if (!cur.is_object() || !cur.contains(room)) {
                *why = 1;
                return std::nullopt;
            }
            *why = 0;
            // A member who is already in commits the room unchanged, which keeps their saved pick
            // and position.
            if (cur.contains(me)) return cur;
            if (members(cur) >= cap) {
                *why = 2;
                return std::nullopt;
            }
            Json next = cur;
            next[me] = mine;
            return next;
        },
        self().safe([this, id, why, room, me](const DbResult& r, bool committed, const Snapshot&) {
            // A join that went through is entered even when its answer came late.
            lowerwait(id);
            if (!r.completed() || !committed) {
                if (r.completed()) message(text(*why == 2 ? 1004 : 1003));
                showrooms();
                return;
            }
            entered(room);
            // Written only after the join has committed, so a refused join leaves no "state" entry
            // for checker to follow.
            root().child("state").child(me).set(room);
            self().invoke("sub", 0.5, [this] { sub(); });
            if (chat) chat->pol(room, rules().root);
        }));
}

void coproom::sub() {
    // The old listener goes before the check. sub runs from a timer, and the room may have been
    // left in the meantime.
    room_.reset();
    if (joinedroom.empty() || !okid(joinedroom)) return;
    const DbRef node = root().child("rooms").child(joinedroom);
    auto fn = self().safe([this](const DbResult& r, const Snapshot& s) { HandleValueChanged(r, s); });
    room_ = rules().bypos ? node.orderByChild("pos").listen(fn) : node.listen(fn);
}

// Applies change to a copy of the room inside a transaction. change can run more than once on
// newer data, so it should edit only the Json it is given. When the early checks fail, done isn't
// called at all; otherwise it hears true only for a committed write.
void coproom::roomwrite(std::function<bool(Json& room)> change, std::function<void(bool)> done) {
    const std::string me = uid();
    if (!inroom() || !okid(joinedroom) || !okid(me)) return;
    root().child("rooms").child(joinedroom).transaction(
        [me, change](const Json& cur) -> std::optional<Json> {
            // A kicked member's late write stops here; otherwise it would bring part of their
            // record back.
            if (!cur.is_object() || !cur.contains(me)) return std::nullopt;
            Json next = cur;
            if (!change(next)) return std::nullopt;
            return next;
        },
        self().safe([done](const DbResult& r, bool committed, const Snapshot&) {
            if (done) done(r.completed() && committed);
        }));
}

void coproom::sendherodata(int slot) {
    const std::string me = uid();
    if (!inroom() || !okid(joinedroom) || !okid(me)) return;
    auto put = picker(slot);
    if (!put) return;
    const int id = raisewait();
    // Empty when the pick went in; "gone" when the room or the own record is gone;
    // otherwise the refusal shown.
    auto why = std::make_shared<std::string>();
    root().child("rooms").child(joinedroom).transaction(
        [me, put, why](const Json& cur) -> std::optional<Json> {
            // An earlier run may have left a refusal that no longer holds for the newer data.
            why->clear();
            if (!cur.is_object() || !cur.contains(me) || !cur.at(me).is_object()) {
                *why = "gone";
                return std::nullopt;
            }
            Json next = cur;
            if (!put(next[me], *why)) return std::nullopt;
            return next;
        },
        self().safe([this, id, why](const DbResult& r, bool committed, const Snapshot&) {
            if (!lowerwait(id)) return;
            if (r.completed() && committed) {
                // Readiness depends on the saved pick, so this is set on commit and not on the
                // tap.
                sent = true;
            } else if (r.completed() && !why->empty() && *why != "gone") {
                // A refused pick leaves the player in the room to choose again; the branch below
                // goes back to the list.
                message(*why);
            } else {
                message(text(1003));
                showrooms();
            }
        }));
}

void coproom::readyf() {
    // A free chance is enough by itself; without one, benergy must reach the cost. At a cost of 5,
    // 4 is refused and 5 passes. Nothing is deducted here: that is left to charge.
    if (freechances() <= 0 && (!inv || inv->benergy < rules().cost)) {
        message(text(1002));
        return;
    }
    if (!sent) {
        message(text(1001));
        return;
    }
    const std::string me = uid();
    roomwrite(
        [me](Json& room) {
            room[me]["ready"] = 1;
            return true;
        },
        [this](bool wrote) {
            // The buttons swap only once the write is in, so they match what the other members
            // see.
            if (wrote) {
                show(ready, false);
                show(notready);
            } else {
                message(text(1003));
                showrooms();
            }
        });
}

void coproom::notreadyf() {
    const std::string me = uid();
    roomwrite(
        [me](Json& room) {
            room[me]["ready"] = 0;
            return true;
        },
        [this](bool wrote) {
            if (!wrote) return;
            show(ready);
            show(notready, false);
        });
}

void coproom::forceplay() {
    if (freechances() <= 0 && (!inv || inv->benergy < rules().cost)) {
        message(text(1002));
        return;
    }
    roomwrite([](Json& room) {
        // Members' listeners pick this up and start their own countdown once all the ready marks
        // are shown.
        room["force"] = 1;
        return true;
    });
}

void coproom::kick(int row) {
    if (!host() || row < 0 || row >= static_cast<int>(storeuids.size())) return;
    // The row is a position in the latest snapshot. Empty rows hold an empty id, which okid turns
    // away, and the host's own id equals joinedroom.
    const std::string m = storeuids[static_cast<size_t>(row)];
    if (!okid(m) || m == joinedroom) return;
    DbEntries e;
    // Null deletes the entry. Both deletions go in one update, and the kicked player's own
    // listener notices the missing record.
    mergeEntry(e, "state/" + m, nullptr);
    mergeEntry(e, "rooms/" + joinedroom + "/" + m, nullptr);
    root().update(e);
}

void coproom::leave() {
    const std::string me = uid();
    if (!okid(joinedroom) || !okid(me)) return;
    DbEntries e;
    if (host()) {
        if (chats) chats->sendmessage(rules().disbanded);
        // The host takes the room down for everyone, so the members' "state" entries go with it;
        // the ids come from the last snapshot.
        for (const std::string& m : storeuids)
            if (okid(m)) mergeEntry(e, "state/" + m, nullptr);
        mergeEntry(e, "state/" + me, nullptr);
        mergeEntry(e, "rooms/" + joinedroom, nullptr);
    } else {
        mergeEntry(e, "state/" + me, nullptr);
        mergeEntry(e, "rooms/" + joinedroom + "/" + me, nullptr);
    }
    // This has to come after the entries are built, because it clears joinedroom and storeuids,
    // and before the update, because the listener would otherwise see the own removal as a kick.
    outofroom();
    root().update(e);
    if (!gotten) showrooms();
}

// Calls off a pending battle start and hides its notice; it does nothing to schedule one.
void coproom::scheduled() {
    self().cancelInvoke("battle");
    show(prepare, false);
}

// Resets local state and panels only. Callers write their own database changes.
void coproom::outofroom() {
    room_.reset();
    scheduled();
    resetheroes();
    for (std::string& s : storeuids) s.clear();
    joinedroom.clear();
    show(roompanel, false);
    if (chat) chat->unsub();
    show(listpanel);
}

void coproom::HandleValueChanged(const DbResult& r, const Snapshot& room) {
    if (!r.completed()) return;
    const std::string me = uid();
    const size_t cap = static_cast<size_t>(rules().capacity);
    // One slot per row, empty by default, so that kick can index it by row.
    storeuids.assign(cap, std::string());
    clearrows();
    size_t n = 0;
    bool mine = false;
    for (const Snapshot& m : room.children()) {
        if (m.key() == "force" || m.key() == "chat") continue;
        // Never more rows than the room holds; records past them are not shown.
        if (n >= cap) break;
        if (n < chars().size()) show(chars()[n]);
        storeuids[n] = m.key();
        if (n < showplayernmaes().size() && showplayernmaes()[n] && m.hasChild("name"))
            showplayernmaes()[n]->setPlayerText(m.child("name").text());
        const bool own = m.key() == me;
        mine = mine || own;
        fillrow(n, m, own);
        if (n < readymarks().size()) show(readymarks()[n], flag(m.child("ready")));
        ++n;
    }
    for (size_t j = n; j < cap; ++j) {
        emptyrow(j);
        if (j < chars().size()) show(chars()[j], false);
        if (j < showplayernmaes().size() && showplayernmaes()[j]) showplayernmaes()[j]->setText("");
        if (j < readymarks().size()) show(readymarks()[j], false);
    }
    if (!mine && !joinedroom.empty()) {
        // Kicked, or the room was dissolved.
        if (okid(me) && okid(joinedroom)) {
            DbEntries e;
            mergeEntry(e, "rooms/" + joinedroom + "/" + me, nullptr);
            // Without this deletion, checker would send the player back to the same room next
            // time.
            mergeEntry(e, "state/" + me, nullptr);
            root().update(e);
        }
        outofroom();
        show(kicked);
        if (!gotten) showrooms();
        return;
    }
    const bool h = host();
    // Kick buttons appear for the host alone, on filled rows other than their own.
    for (size_t i = 0; i < kicks().size(); ++i) show(kicks()[i], h && i < n && storeuids[i] != me);
    hostcontrols(h);
    bool allready = n > 0;
    // Readiness is read back from the marks set in the loop above, so this has to follow it. A row
    // without a mark counts as not ready and holds up the start.
    for (size_t i = 0; i < n; ++i) allready = allready && i < readymarks().size() && shown(readymarks()[i]);
    const bool forced = flag(room.child("force"));
    show(startbutton, allready && !forced && h);
    if (forced && allready) {
        // Chat lines and other changes also bring snapshots; a running countdown must not start
        // over with them.
        if (self().isInvoking("battle")) return;
        if (!joinedroom.empty() && !self().isInvoking("go")) {
            show(prepare);
            self().invoke("battle", 1, [this] { battle(); });
        }
        return;
    }
    // Reached unless the room is both forced and fully ready, so a member who takes back their
    // ready within the second stops the battle.
    scheduled();
}

// Tells the player the first reason that applies. Without a battle system the first two checks are
// skipped and only the cost counts.
bool coproom::canstart() {
    if (bm && idlebattle::firststage(bm->idle)) {
        message(idlebattle::firststagenote(bm->idle));
        return false;
    }
    if (bm && (bm->started || shown(bm->battlemenu))) {
        message("You are already in battle");
        return false;
    }
    if (freechances() <= 0 && (!inv || inv->benergy < rules().cost)) {
        message(text(1002));
        return false;
    }
    return true;
}

void coproom::charge() {
    // A reference, so the subtraction below changes the stored counter itself.
    float& c = freechances();
    if (c > 0) {
        c -= 1;
        saveint(chancekey(), c);
    } else if (inv) {
        // Stops at zero: with a cost of 5, 7 leaves 2, while 5 or less leaves 0.
        inv->benergy = inv->benergy > rules().cost ? inv->benergy - rules().cost : 0;
        saveint("benergy", inv->benergy);
        if (showbenergy) showbenergy->setText(std::to_string(inv->benergy));
    }
    showfree();
}

void coproom::go() {
    if (!inroom()) return;
    // The room stays joined after a battle. goresets supplies the change to its data, and the
    // buttons return to the state before readying.
    roomwrite(goresets());
    show(ready);
    show(notready, false);
    show(prepare, false);
}

}  // namespace gm
