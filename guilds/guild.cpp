/*
 * Runs the guild tab: it looks up the player's guild and shows either that guild or a directory in
 * which to search, create, join or apply. Replies arrive later in callbacks, so an operation
 * behind the shared wait panel takes a ticket from it, and a reply whose ticket is no longer
 * current is dropped. Membership is stored twice, as a state entry for the player and as a member
 * record in the guild. Joining and accepting therefore claim the state entry first, then commit
 * the guild record, and take the claim back if that fails.
 */
#include "guilds/guild.h"

#include <algorithm>
#include <memory>

#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/playertext.h"
#include "core/screentexts.h"
#include "core/time.h"
#include "gear/inventory.h"
#include "guilds/guildchat.h"
#include "guilds/guildnhandler.h"
#include "platform/engine.h"
#include "platform/labeltext.h"
#include "platform/random.h"
#include "social/globalchat.h"

namespace gm {

namespace {

using namespace guildnodes;

// Length in 16-bit units, as the name rule counts it.
size_t units(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80) continue;
        // A lead byte from 0xF0 up starts a four-byte UTF-8 sequence, which needs a surrogate pair
        // in UTF-16 and so counts 2. The bytes C3 A9 give 1, because the second is a continuation
        // byte and is skipped; F0 9F 98 80 gives 2.
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

bool blank(const std::string& s) {
    // An empty string is blank too, since all_of holds on an empty range. Only the space and the
    // ASCII controls from tab to carriage return count as white space.
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Three spaces have the length but fail as blank; one four-byte character and a letter pass, as 2
// + 1 = 3.
bool longenough(const std::string& s) { return units(s) >= 3 && !blank(s); }

const Color kOnline{0, 1, 0, 1};
const Color kOffline{0.6f, 0.6f, 0.6f, 1};

// An index outside the list, negative ones included, gives an empty name, so a profession number
// read from the database can't reach past the pictures.
std::string picture(const std::vector<std::string>& list, long long n) {
    return n >= 0 && static_cast<size_t>(n) < list.size() ? list[static_cast<size_t>(n)] : std::string();
}

}  // namespace

void guildlist::chooseguild() {
    if (guild) guild->viewcertainguild(index);
}

// The ids go along with the visible parts, so a row that is reused for a shorter member list keeps
// nothing of its last member for getz to open.
void smallguild::clear() {
    uid.clear();
    uidk.clear();
    server.clear();
    show(ldrob, false);
    show(viceob, false);
    object().setActive(false);
}

void requestg::viewdata() {
    if (profiles) profiles->showdata(uid, server);
}
// The row passes only its index; acceptplayer and declineplayer look the row up in reqrows and
// read the applicant from it.
void requestg::accept() {
    if (guild) guild->acceptplayer(index);
}
void requestg::decline() {
    if (guild) guild->declineplayer(index);
}
void smallguild::getz() {
    if (profiles) profiles->showdata(uid, server);
}

// Both guards run down with frame time and stop just below zero. timer holds back viewownguild,
// and timer2 holds back a new read of the directory.
void guild::update(float dt) {
    if (timer >= 0) timer -= dt;
    if (timer2 >= 0) timer2 -= dt;
}

void guild::message(const std::string& text) { showmessage(error, text); }

// An unknown type gives an empty word, which viewownguild takes as a sign to leave its type labels
// as they are.
std::string guild::typeword(int t) const {
    switch (t) {
        case 0: return "Open";
        case 1: return "Closed";
        case 2: return "Request";
        default: return {};
    }
}

// Reads the player's state entry and chooses the panel from it. A non-empty name hands over to the
// handler's manage; a missing or empty one leads to the directory.
void guild::openo() {
    cancelInvoke("openo");   // a refresh still pending after a creation is superseded by this one
    const int t = ban.raise(*this);
    state(engine().db(), links.uidk()).get(safe([this, t](const DbResult& r, const Snapshot& s) {
        // A stale ticket means that a later operation has raised the panel. The reply then returns
        // without lowering it, as the panel now belongs to that later operation. The callbacks
        // below follow the same rule.
        if (!ban.current(t)) return;
        if (!r.completed()) return ban.lower();
        const std::string g = s.exists() ? s.text() : std::string();
        if (!g.empty()) {
            ban.lower();
            show(guildpanel);
            show(directorypanel, false);
            guildname = g;
            if (handler) handler->manage();
            return;
        }
        show(guildpanel, false);
        show(directorypanel);
        show(notfound, false);
        // While the guard runs, a new random choice is drawn from the directory kept in
        // searchsnap, with no read. The guard is set only after a read has completed, so a failed
        // one can be repeated at once.
        if (timer2 <= 0) {
            engine().db().child("guilds/recommended").get(safe([this, t](const DbResult& rr, const Snapshot& all) {
                if (!ban.current(t)) return;
        if (!rr.completed()) return ban.lower();
                timer2 = kDirectoryGuard;
                searchsnap = all;
                cached = true;
                pullrandom();
            }));
        } else {
            pullrandom();
        }
    }));
}

// Shows the guilds that picks points to in all, one per row, and hides the rows left over; empty
// picks thus clear the list. In the directory the key is the guild's name and the value its member
// count, so a value of 7 shows as "7/20".
void guild::showpull(const std::vector<size_t>& picks, const std::vector<Snapshot>& all) {
    for (size_t i = 0; i < dirrows().size(); ++i) {
        const Ref<guildlist>& row = dirrows()[i];
        if (!row) continue;
        if (i < picks.size()) {
            const Snapshot& g = all[picks[i]];
            if (row->showname) row->showname->setPlayerText(g.key());
            if (row->showmemcount) row->showmemcount->setPlayerText(g.text() + "/20");
            row->object().setActive(true);
        } else {
            row->object().setActive(false);
        }
    }
}

void guild::pullrandom() {
    // Without a directory yet the panel waits for the read under way (or gives up).
    if (!cached) {
        // A panel that is already up is left alone: raising it again would make the ticket of the
        // directory read under way stale, and its reply would be dropped.
        if (!ban.up()) ban.raise(*this);
        return;
    }
    show(ban.panel);
    const std::vector<Snapshot> all = searchsnap.children();
    const size_t n = all.size();
    std::vector<size_t> picks;
    // With few guilds all are taken in order. The random branch needs this split, because it looks
    // for kRows different indexes and would never end with fewer guilds than that.
    if (n <= static_cast<size_t>(kRows)) {
        for (size_t i = 0; i < n; ++i) picks.push_back(i);
    } else {
        Random& rnd = engine().random();
        while (picks.size() < static_cast<size_t>(kRows)) {
            size_t d = static_cast<size_t>(rnd.rangeInclusive(0, static_cast<int>(n) - 1));
            // Draws again until the index is new, so no guild fills two rows. The upper bound is n
            // - 1 because the range includes both ends.
            while (std::find(picks.begin(), picks.end(), d) != picks.end())
                d = static_cast<size_t>(rnd.rangeInclusive(0, static_cast<int>(n) - 1));
            picks.push_back(d);
        }
    }
    showpull(picks, all);
    ban.lower();
}

// Searches the directory snapshot already in memory and sends no request, so it does nothing until
// openo has read the directory once.
void guild::search() {
    if (!cached) return;
    show(notfound, false);
    const std::vector<Snapshot> all = searchsnap.children();
    if (all.empty()) {
        show(notfound);
        showpull({}, all);
        return;
    }
    const std::string typed = searchname ? searchname->text() : std::string();
    std::vector<size_t> picks;
    // Matches the start of the name byte for byte, case included: "Dra" finds "Dragons" but
    // neither "dragons" nor "The Dragons". An empty field matches every name and so gives the
    // first kRows guilds. The scan stops once the rows are filled.
    for (size_t i = 0; i < all.size() && picks.size() < static_cast<size_t>(kRows); ++i)
        if (all[i].key().compare(0, typed.size(), typed) == 0) picks.push_back(i);
    showpull(picks, all);
}

// type stays within 0 to 2, so the text number stays within 1060 to 1062, in the same order as in
// typeword: Open, Closed, Request. At either end a further press changes nothing.
void guild::typeup() {
    if (type < 2) ++type;
    if (showtype) showtype->setText(links.text(1060 + type));
}
void guild::typedown() {
    if (type > 0) --type;
    if (showtype) showtype->setText(links.text(1060 + type));
}
// This pair works on type2, the type in the own guild's info dialog. viewownguild loads it from
// the stored guild, and changeinfo writes it back; type is used for creation alone.
void guild::typeup2() {
    if (type2 < 2) ++type2;
    if (showtype2) showtype2->setText(links.text(1060 + type2));
}
void guild::typedown2() {
    if (type2 > 0) --type2;
    if (showtype2) showtype2->setText(links.text(1060 + type2));
}

// Runs the local checks first, then four requests in a chain: the directory entry, the player's
// state, the guild itself, and the state and directory entries together. Each step starts only
// when the one before has succeeded and takes a fresh ticket. The diamonds are deducted after the
// last write has completed, so a creation refused on the way costs nothing.
void guild::createguild() {
    const int t = ban.raise(*this);
    const std::string name = createname ? createname->text() : std::string();
    const std::string disc = createdisc ? createdisc->text() : std::string();
    if (hasControls(name) || hasControls(disc)) {
        ban.lower();
        return message(screentext(engine().data(), playertext::kControlsRefused));
    }
    if (!playertext::guildnamechars(name)) {
        ban.lower();
        return message(screentext(engine().data(), playertext::kGuildNameRefused));
    }
    // The name becomes a key in the database paths below, so besides its length it has to pass
    // validkey.
    if (!longenough(name) || !validkey(name)) {
        ban.lower();
        return message(links.text(1064));
    }
    if (!longenough(disc)) {
        ban.lower();
        return message(links.text(1063));
    }
    // A missing inventory is refused like too few diamonds; exactly kPrice is enough.
    if (!links.inv || links.inv->diamonds < kPrice) {
        ban.lower();
        return message(links.text(1068));
    }
    const DbRef root = engine().db();
    const std::string me = links.uidk();
    // Turns away a name already in the directory before the costlier steps. It is only an early
    // answer, since another player may take the name after this read; the transaction further down
    // decides.
    recommended(root, name).get(safe([this, t, root, name, disc, me](const DbResult& r, const Snapshot& entry) {
        if (!ban.current(t)) return;
        if (!r.completed()) return ban.lower();
        if (entry.exists()) {
            ban.lower();
            return message(links.text(1065));
        }
        const int t2 = ban.raise(*this);
        state(root, me).get(safe([this, t2, root, name, disc, me](const DbResult& r2, const Snapshot& st) {
            if (!ban.current(t2)) return;
        if (!r2.completed()) return ban.lower();
            // A state entry with empty text counts as having no guild, just as openo treats it.
            if (st.exists() && !st.text().empty()) {
                ban.lower();
                return message(links.text(1067));
            }
            // The name is claimed where the guild is stored: of two creations at once, one
            // finds the other's guild and stops.
            Json record = {{"type", type}, {"disc", disc}, {"members", {{me, links.memberrecord(*this, "Leader")}}}};
            const int t3 = ban.raise(*this);
            guildnodes::guild(root, name).transaction(
                [record](const Json& cur) -> std::optional<Json> {
                    // A value already stored here means the name is taken. Returning nothing
                    // leaves that guild untouched and arrives below as not committed.
                    if (!cur.is_null()) return std::nullopt;
                    return record;
                },
                safe([this, t3, root, name, me](const DbResult& r3, bool committed, const Snapshot&) {
                    if (!ban.current(t3)) return;
                    if (!r3.completed()) return ban.lower();
                    if (!committed) {
                        ban.lower();
                        return message(links.text(1065));
                    }
                    // The count starts at 1 for the Leader, whose member record is already in the
                    // guild just stored.
                    const DbEntries both = {{"state/" + me, name}, {"recommended/" + name, 1}};
                    const int t4 = ban.raise(*this);
                    root.child("guilds").update(both, safe([this, t4, name](const DbResult& r4) {
                        if (!ban.current(t4)) return;
                        ban.lower();
                        if (!r4.completed()) return;
                        if (links.inv) {
                            links.inv->diamonds -= kPrice;
                            if (links.hub) links.hub->sendnormaldata("diamonds", links.inv->diamonds);
                        }
                        guildname = name;
                        if (chat) chat->follow(name);
                        show(directorypanel, false);
                        if (Object* d = directorypanel ? directorypanel->child("createdialog") : nullptr) d->setActive(false);
                        show(guildpanel);
                        timer = 0;
                        // The refresh is invoked by name, so that openo and viewownguild can
                        // cancel it. If the player opens either within that second, it doesn't run
                        // a second time.
                        invoke("openo", 1, [this] { openo(); });
                        message(links.text(1066));
                    }));
                }));
        }));
    }));
}

// Joins the guild last opened in viewcertainguild. The name is copied at the start, so opening
// another guild while the requests run can't change which one is joined.
void guild::joinguild() {
    const std::string g = viewed;
    if (g.empty()) return;
    const DbRef root = engine().db();
    const std::string me = links.uidk();
    const Json record = links.memberrecord(*this, "member");
    const int t = ban.raise(*this);
    // The membership is claimed first, so that a player joins one guild at a time.
    state(root, me).transaction(
        [g](const Json& cur) -> std::optional<Json> {
            // Any guild name already in the state entry refuses the claim, even that of the same
            // guild.
            if (!textof(cur).empty()) return std::nullopt;
            return Json(g);
        },
        safe([this, t, root, g, me, record](const DbResult& r, bool claimed, const Snapshot&) {
            if (!ban.current(t)) return;
            if (!r.completed()) return ban.lower();
            if (!claimed) {
                ban.lower();
                return message(links.text(1067));
            }
            // The transaction's function and its completion callback are separate closures, so the
            // reason for a refusal travels in a shared int. It is set back to 0 at the start of
            // each run, because a transaction may run its function again on newer data and an old
            // reason must not survive. A reason of 0 without a commit means that no guild record
            // was found, and then no text is shown.
            auto why = std::make_shared<int>(0);
            guildnodes::guild(root, g).transaction(
                [record, me, why](const Json& cur) -> std::optional<Json> {
                    *why = 0;
                    if (!cur.is_object()) return std::nullopt;
                    // Type and size are tested on the data being changed, not on what the view
                    // showed, so a guild that was closed or filled in the meantime is still
                    // refused.
                    if (whole(cur.value("type", Json())) != 0) {
                        *why = 1056;
                        return std::nullopt;
                    }
                    const Json members = cur.value("members", Json::object());
                    if (members.is_object() && members.size() >= kMembers) {
                        *why = 1055;
                        return std::nullopt;
                    }
                    Json next = cur;
                    next["members"][me] = record;
                    return next;
                },
                safe([this, t, root, g, me, why](const DbResult& r2, bool committed, const Snapshot&) {
                    if (!ban.current(t)) return;
                    ban.lower();
                    if (!r2.completed() || !committed) {
                        // Takes back the claim made above. Left in place, it would name a guild
                        // that has no record of the player, and each later attempt to join would
                        // be refused.
                        clearstate(state(root, me), g);
                        if (r2.completed() && *why) message(links.text(*why));
                        return;
                    }
                    // The directory count rises only after the member record is committed, so
                    // refused attempts don't change it.
                    addto(recommended(root, g), 1, true);
                    guildname = g;
                    if (chat) chat->follow(g);
                    show(guildpanel);
                    show(directorypanel, false);
                    show(otherview, false);
                    timer = 0;
                    invoke("openo", 1, [this] { openo(); });
                    message(links.text(1054));
                }));
        }));
}

// Files a request under the player's own key, so asking twice at the same guild replaces the first
// request. Position and time are left out, as acceptplayer adds them. The button gives way to the
// applied mark at once, without waiting for a reply.
void guild::requesttojoin() {
    const std::string g = viewed;
    if (g.empty()) return;
    const Json rec = links.memberrecord(*this, "member");
    const Json request = {{"power", rec["power"]}, {"name", rec["name"]}, {"uid", rec["uid"]},
                          {"server", rec["server"]}, {"prof", rec["prof"]}};
    named(requests(engine().db(), g), links.uidk()).set(request);
    show(requestbtn, false);
    show(appliedmark);
}

void guild::getrequests() {
    const int t = ban.raise(*this);
    requests(engine().db(), guildname).get(safe([this, t](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        if (!r.completed()) return ban.lower();
        // All rows are hidden first, since the new list may be shorter than the last. Requests
        // beyond the number of rows aren't shown.
        for (const Ref<requestg>& row : reqrows())
            if (row) row->object().setActive(false);
        size_t i = 0;
        for (const Snapshot& q : s.children()) {
            if (i >= reqrows().size()) break;
            const Ref<requestg>& row = reqrows()[i++];
            if (!row) continue;
            // These ids and values are kept in the row because acceptplayer builds the member
            // record from them without reading the request again.
            row->uidk = q.key();
            row->uid = q.child("uid").text();
            row->server = q.child("server").text();
            row->pic = static_cast<int>(q.child("prof").toInt());
            row->power = q.child("power").toInt();
            row->name = q.child("name").text();
            if (row->showname) row->showname->setPlayerText(row->name);
            if (row->showpower) row->showpower->setText(links.text(1069) + std::to_string(row->power));
            row->object().setActive(true);
        }
        show(requestspanel);
        ban.lower();
    }));
}

// Takes an applicant in by the same two steps as joinguild, but claims the applicant's state entry
// in place of the player's own. The ids are copied out of the row first, since getrequests may
// refill it before the replies arrive.
void guild::acceptplayer(int index) {
    if (index < 0 || static_cast<size_t>(index) >= reqrows().size() || !reqrows()[static_cast<size_t>(index)]) return;
    const requestg& row = *reqrows()[static_cast<size_t>(index)];
    const std::string g = guildname, applicant = row.uidk, me = links.uidk();
    if (g.empty() || applicant.empty()) return;
    const Ref<requestg> rr(reqrows()[static_cast<size_t>(index)]);
    // Name, power and picture number are those stored with the request, so they date from the
    // application. The position is always "member", and the time is taken now.
    Json record = {{"pos", "member"}, {"power", row.power}, {"name", row.name}, {"server", row.server},
                   {"prof", row.pic}, {"uid", row.uid}, {"time", lastseen(links.now(*this))}};
    const DbRef root = engine().db();
    const DbRef request = named(requests(root, g), applicant);
    const int t = ban.raise(*this);
    state(root, applicant).transaction(
        [g](const Json& cur) -> std::optional<Json> {
            if (!textof(cur).empty()) return std::nullopt;
            return Json(g);
        },
        safe([this, t, root, g, applicant, me, record, request, rr](const DbResult& r, bool claimed, const Snapshot&) {
            if (!ban.current(t)) return;
            if (!r.completed()) return ban.lower();
            if (!claimed) {
                // The applicant has joined a guild in the meantime, so the request can no longer
                // be granted and is removed along with its row.
                request.remove();
                ban.lower();
                if (rr) rr->object().setActive(false);
                return message(links.text(1059));
            }
            auto why = std::make_shared<int>(0);
            guildnodes::guild(root, g).transaction(
                [record, applicant, me, why](const Json& cur) -> std::optional<Json> {
                    *why = 0;
                    if (!cur.is_object()) return std::nullopt;
                    const Json members = cur.value("members", Json::object());
                    // Only the Leader or a Vice takes members in.
                    const std::string pos =
                        members.is_object() && members.contains(me) ? textof(members[me].value("pos", Json())) : "";
                    // The position comes from the same data the transaction changes, so a player
                    // demoted since the panel was opened is refused. Once this test has passed,
                    // members is known to be an object, which the size check and the insertion
                    // below rely on.
                    if (pos != "Leader" && pos != "Vice") {
                        *why = 1051;
                        return std::nullopt;
                    }
                    if (members.size() >= kMembers) {
                        *why = 1058;
                        return std::nullopt;
                    }
                    Json next = cur;
                    next["members"][applicant] = record;
                    return next;
                },
                safe([this, t, root, g, applicant, request, rr, why](const DbResult& r2, bool committed, const Snapshot&) {
                    if (!ban.current(t)) return;
                    ban.lower();
                    if (!r2.completed() || !committed) {
                        // Frees the applicant again, who would otherwise be tied to a guild
                        // without being a member of it.
                        clearstate(state(root, applicant), g);
                        if (!r2.completed()) return;
                        // The reasons end differently: a full guild (1058) also drops the request,
                        // while a lost position (1051) keeps it and reloads the tab, so that the
                        // panels match the player's present standing.
                        if (*why == 1058) request.remove();
                        if (*why) message(links.text(*why));
                        if (*why == 1051) invoke("openo", 0, [this] { openo(); });
                        return;
                    }
                    request.remove();
                    addto(recommended(root, g), 1, true);
                    if (rr) rr->object().setActive(false);
                    // viewownguild returns at once while timer is above zero. Clearing it makes
                    // the list reload now, with the new member in it.
                    timer = 0;
                    viewownguild();
                }));
        }));
}

// One read of the player's position decides, with no transaction, as only the request itself is
// removed. The wait panel isn't raised here, so there is no ticket to compare. A player with no
// member record has no position and is refused as well.
void guild::declineplayer(int index) {
    if (index < 0 || static_cast<size_t>(index) >= reqrows().size() || !reqrows()[static_cast<size_t>(index)]) return;
    requestg& row = *reqrows()[static_cast<size_t>(index)];
    const DbRef root = engine().db();
    const std::string g = guildname, me = links.uidk(), applicant = row.uidk;
    const Ref<requestg> rr(row);
    // Only the Leader or a Vice turns a request down.
    named(guildnodes::guild(root, g).child("members"), me).child("pos").get(
        safe([this, root, g, applicant, rr](const DbResult& r, const Snapshot& pos) {
            if (!r.completed()) return;
            if (pos.text() != "Leader" && pos.text() != "Vice") {
                message(links.text(1051));
                return openo();
            }
            named(requests(root, g), applicant).remove();
            if (rr) rr->object().setActive(false);
        }));
}

void guild::changeinfo() {
    const std::string typed = createdisc2 ? createdisc2->text() : std::string();
    if (hasControls(typed)) return message(screentext(engine().data(), playertext::kControlsRefused));
    if (!longenough(typed)) message(links.text(1063));
    const std::string disc = typed.empty() && choosenshowdiscr4 ? choosenshowdiscr4->text() : typed;
    // The type is copied when the change is sent. Pressing the type arrows while waiting then
    // can't make the label differ from what was stored.
    const int t2v = type2;
    const std::string g = guildname, me = links.uidk();
    const DbRef root = engine().db();
    const int t = ban.raise(*this);
    guildnodes::guild(root, g).transaction(
        [me, disc, t2v](const Json& cur) -> std::optional<Json> {
            if (!cur.is_object()) return std::nullopt;
            const Json members = cur.value("members", Json::object());
            const std::string pos =
                members.is_object() && members.contains(me) ? textof(members[me].value("pos", Json())) : "";
            // A missing guild and a lost position both end without a commit, and both lead to the
            // same message and a reload through openo.
            if (pos != "Leader" && pos != "Vice") return std::nullopt;
            Json next = cur;
            next["type"] = t2v;
            next["disc"] = disc;
            return next;
        },
        safe([this, t, root, g, disc, t2v](const DbResult& r, bool committed, const Snapshot&) {
            if (!ban.current(t)) return;
            ban.lower();
            if (!r.completed()) return;
            if (!committed) {
                message(links.text(1051));
                return openo();
            }
            // Only type 2 (Request) takes applications, so a change to Open or Closed discards
            // those still waiting.
            if (t2v == 0 || t2v == 1) requests(root, g).remove();
            if (choosenshowdiscr4) choosenshowdiscr4->setPlayerText(disc);
            if (choosenshowtype4) choosenshowtype4->setText(links.text(1060 + t2v));
            show(infodialog, false);
        }));
}

int guild::occupied() const {
    int n = 0;
    for (const Ref<smallguild>& row : ownrows()) n += row && row->occupied();
    return n;
}

void guild::clearrows(const std::vector<Ref<smallguild>>& rows) {
    for (const Ref<smallguild>& row : rows)
        if (row) row->clear();
}

// Fills one member row from its record, for the own guild and for another guild's view alike. Each
// part is set anew on each call, because rows are reused.
void guild::fillrow(smallguild& row, const Snapshot& m) {
    row.uidk = m.key();
    row.server = m.child("server").text();
    row.uid = m.child("uid").text();
    if (row.showname) row.showname->setPlayerText(m.child("name").text());
    if (row.showpower) row.showpower->setText(std::to_string(m.child("power").toInt()));
    if (row.pic && links.heroc) row.pic->sprite = picture(links.heroc->pics, m.child("prof").toInt());
    const Snapshot tm = m.child("time");
    auto part = [&tm](const char* k) { return static_cast<int>(tm.child(k).toInt()); };
    const std::string seen =
        links.time ? links.time->onlinecalc(part("year"), part("month"), part("day"), part("hour"), part("minute")) : "";
    if (row.showtime) {
        row.showtime->setText(seen);
        // The row is green only when onlinecalc returns exactly text 1184. viewownguild also reads
        // the label set here back to spot an absent Leader, so a change to the wording shown would
        // affect that test too.
        row.showtime->color = seen == links.text(1184) ? kOnline : kOffline;
    }
    const std::string pos = m.child("pos").text();
    show(row.ldrob, pos == "Leader");
    show(row.viceob, pos == "Vice");
    row.object().setActive(true);
}

// Reloads the player's guild, at most once per kViewGuard seconds; within that time the call
// leaves the view as it is. Callers that have just changed the members set timer to 0 first.
void guild::viewownguild() {
    if (timer > 0) return;
    // The refresh a creation leaves pending would take the wait panel's ticket from this read.
    cancelInvoke("openo");
    const int t = ban.raise(*this);
    timer = kViewGuard;
    show(managebtn, false);
    show(requestsbtn, false);
    const std::string g = guildname, me = links.uidk();
    const DbRef root = engine().db();
    guildnodes::guild(root, g).get(safe([this, t, g, me, root](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        if (!r.completed()) return ban.lower();
        clearrows(ownrows());
        bool found = false;
        if (s.exists()) {
            type2 = static_cast<int>(s.child("type").toInt());
            size_t j = 0;
            for (const Snapshot& m : s.child("members").children()) {
                const bool mine = m.key() == me;
                const std::string pos = m.child("pos").text();
                if (mine) found = true;
                // Members beyond the last row are skipped, not ended with a break: the loop must
                // still reach the player's own record, or found would stay false and the player
                // would be treated as having left.
                if (j >= ownrows().size()) continue;
                smallguild& row = *ownrows()[j];
                fillrow(row, m);
                if (pos == "Leader" && !mine) {
                    const std::string seen = row.showtime ? row.showtime->text() : std::string();
                    // Compares the text fillrow has just put in the row. It is only a first sign
                    // that the Leader is long away; succeed works the time out again before it
                    // changes anything.
                    if (seen == ">7 " + links.text(1180)) succeed(g, m.key());
                }
                if (mine) ownindex = static_cast<int>(j);
                if (mine && (pos == "Leader" || pos == "Vice")) {
                    show(managebtn);
                    show(requestsbtn, type2 == 2);
                }
                ++j;
            }
        }
        // The state entry still names this guild, but the guild is gone or no longer lists the
        // player. leftguild clears the entry and returns to the directory. The panel is lowered
        // before that, because openo raises it again with a ticket of its own.
        if (!found) {
            timer = 0;
            ban.lower();
            return leftguild(g, true);
        }
        if (choosenshowname4) choosenshowname4->setPlayerText(g);
        if (choosenshowmemcount4) choosenshowmemcount4->setText(std::to_string(s.child("members").childCount()) + "/20");
        const std::string word = typeword(type2);
        if (!word.empty()) {
            if (choosenshowtype4) choosenshowtype4->setText(word);
            if (showtype2) showtype2->setText(word);
        }
        const std::string disc = s.child("disc").text();
        if (choosenshowdiscr4) choosenshowdiscr4->setPlayerText(disc);
        if (createdisc2) createdisc2->setText(disc);
        show(ownview);
        ban.lower();
    }));
}

void guild::succeed(const std::string& g, const std::string& leader) {
    const std::string me = links.uidk();
    const std::string week = ">7 " + links.text(1180);
    const Ref<gm::time> tm = links.time;
    // The lead passes only while the Leader seen is still Leader and still away for more
    // than a week, so that of two members looking at once one takes it.
    guildnodes::guild(engine().db(), g)
        .child("members")
        .transaction(
            [me, leader, week, tm](const Json& cur) -> std::optional<Json> {
                // The player and the old Leader must both still be members, as both records are
                // rewritten together.
                if (!cur.is_object() || !cur.contains(me) || !cur.contains(leader)) return std::nullopt;
                const Json& l = cur[leader];
                // Suppose two members open the guild at once. The first commit turns the old
                // Leader into a "member"; the second run finds that here and gives up, so the lead
                // isn't passed twice.
                if (textof(l.value("pos", Json())) != "Leader") return std::nullopt;
                const Json t = l.value("time", Json::object());
                auto part = [&t](const char* k) { return static_cast<int>(whole(t.is_object() ? t.value(k, Json()) : Json())); };
                if (!tm || tm->onlinecalc(part("year"), part("month"), part("day"), part("hour"), part("minute")) != week)
                    return std::nullopt;
                Json next = cur;
                next[me]["pos"] = "Leader";
                next[leader]["pos"] = "member";
                return next;
            },
            safe([this](const DbResult& r, bool committed, const Snapshot&) {
                if (r.completed() && committed) show(ldrchange);
            }));
}

// Stops the chat before the state entry is cleared, then empties the view. The result of the
// clearing isn't looked at: openo reads the state again and shows whichever panel fits. The notice
// is for a player who finds the membership gone.
void guild::leftguild(const std::string& g, bool notice) {
    if (chat) chat->detach();
    clearstate(state(engine().db(), links.uidk()), g, safe([this, notice](const DbResult&, bool, const Snapshot&) {
        clearrows(ownrows());
        show(ownview, false);
        openo();
        if (notice) message(links.text(1057));
    }));
}

void guild::viewcertainguild(int index) {
    if (index < 0 || static_cast<size_t>(index) >= dirrows().size() || !dirrows()[static_cast<size_t>(index)]) return;
    const guildlist& drow = *dirrows()[static_cast<size_t>(index)];
    const std::string g = drow.showname ? drow.showname->text() : std::string();
    const std::string count = drow.showmemcount ? drow.showmemcount->text() : std::string();
    if (g.empty()) return;
    // joinguild and requesttojoin take no argument and act on this name, so it is set as soon as a
    // guild is opened.
    viewed = g;
    const DbRef root = engine().db();
    const int t = ban.raise(*this);
    guildnodes::guild(root, g).get(safe([this, t, g, count, root](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        if (!r.completed()) return ban.lower();
        // Which of these marks and buttons apply depends on the guild's type, so all are hidden
        // first and nothing remains from the guild viewed before.
        for (const ObjRef& o : {fullmark, joinbtn, closedmark, requestbtn, appliedmark}) show(o, false);
        if (choosenshowname) choosenshowname->setPlayerText(g);
        if (choosenshowmemcount) choosenshowmemcount->setPlayerText(count);
        show(fullmark, count == "20/20");
        if (choosenshowdiscr) choosenshowdiscr->setPlayerText(s.child("disc").text());
        if (choosenshowtype3) choosenshowtype3->setText("");
        // A guild that no longer exists gets -1, which matches none of the branches: the view
        // opens with no way to join and no members.
        const int gt = s.exists() ? static_cast<int>(s.child("type").toInt()) : -1;
        bool waiting = false;
        if (gt == 0) {
            if (choosenshowtype3) choosenshowtype3->setText(links.text(1060));
            show(joinbtn);
        } else if (gt == 1) {
            if (choosenshowtype3) choosenshowtype3->setText(links.text(1061));
            show(closedmark);
        } else if (gt == 2) {
            if (choosenshowtype3) choosenshowtype3->setText(links.text(1062));
            // For a Request guild a second read finds out whether the player has already applied.
            // It holds the newer ticket and lowers the panel itself, so the end of this callback
            // must leave the panel up.
            waiting = true;
            const int t2 = ban.raise(*this);
            named(requests(root, g), links.uidk()).get(safe([this, t2](const DbResult& rr, const Snapshot& q) {
                if (!ban.current(t2)) return;
        if (!rr.completed()) return ban.lower();
                show(appliedmark, q.exists());
                show(requestbtn, !q.exists());
                ban.lower();
            }));
        }
        show(otherview);
        clearrows(otherrows());
        size_t j = 0;
        int n = 0;
        for (const Snapshot& m : s.child("members").children()) {
            if (j >= otherrows().size()) break;
            smallguild& row = *otherrows()[j++];
            fillrow(row, m);
            n += row.occupied();
        }
        // The directory's figure follows the members counted here.
        if (s.exists() && std::to_string(n) + "/20" != count) recommended(root, g).set(Json(n));
        if (!waiting) ban.lower();
    }));
}

}  // namespace gm
