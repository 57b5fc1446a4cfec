/*
 * Runs the member menu of the own guild view: which buttons a tapped row offers, the role changes
 * behind them, and leaving or disbanding. A tap goes from showdata to openmenu, which stores the
 * row index that run reads later. Buttons are chosen from the rows on screen, but run and
 * leaveldr2 decide again from the members data inside a transaction, since the screen may be out
 * of date. Each transaction passes its decision to its reply through a shared number, and the
 * reply touches the view only while its ban token is still current.
 */
#include "guilds/manageguild.h"

#include <memory>

#include "core/messagepanel.h"
#include "core/time.h"
#include "guilds/guild.h"
#include "guilds/guildchat.h"
#include "guilds/guildnhandler.h"
#include "platform/engine.h"
#include "social/globalchat.h"

namespace gm {

using namespace guildnodes;

namespace {

bool marked(const ObjRef& o) { return o && o->activeSelf(); }

// An empty result stands for "not in the guild": it comes back for a missing key, a members node
// that is no object, and an entry that is no object. The transactions below rely on this instead
// of testing for presence separately.
std::string posof(const Json& members, const std::string& key) {
    if (!members.is_object() || !members.contains(key)) return {};
    const Json& m = members[key];
    return m.is_object() ? textof(m.value("pos", Json())) : std::string();
}

}  // namespace

void smallguild::showdata() {
    if (menu) menu->openmenu(index);
}

void manageguild::message(int text) { showmessage(error, links.text(text)); }

void manageguild::openmenu(int index) {
    if (!guild || index < 0 || static_cast<size_t>(index) >= guild->ownrows().size()) return;
    currentindex = index;
    const smallguild* target = guild->ownrows()[static_cast<size_t>(index)].get();
    // The cast turns a negative ownindex into a huge number, so one comparison rejects both ends
    // of the range. own is then null and the player is not treated as Leader.
    const smallguild* own = static_cast<size_t>(guild->ownindex) < guild->ownrows().size()
                                ? guild->ownrows()[static_cast<size_t>(guild->ownindex)].get()
                                : nullptr;
    if (!target) return;
    if (profiles) profiles->showdata(target->uid, target->server);
    // The same four buttons serve every row, so they are all hidden first; otherwise those of the
    // previously tapped member would stay visible.
    for (const ObjRef& b : {kickob, promoteob, demoteob, promoteldr}) show(b, false);
    const bool staff = shown(guild->managebtn);
    const bool leader = staff && own && marked(own->ldrob);
    const bool tleader = marked(target->ldrob), tvice = marked(target->viceob);
    // A Leader who taps a Vice can demote or pass the lead; one who taps a plain member can kick
    // or promote. Staff who are not Leader can only kick, and only plain members. In the remaining
    // cases, such as a Leader's own row, the menu opens without any of these buttons.
    if (leader && tvice) {
        show(demoteob);
        show(promoteldr);
    } else if (leader && !tleader) {
        show(kickob);
        show(promoteob);
    } else if (staff && !leader && !tleader && !tvice) {
        show(kickob);
    }
    show(menu);
}

void manageguild::kick() { run(act::kick); }
void manageguild::promote() { run(act::promote); }
void manageguild::demote() { run(act::demote); }
void manageguild::promoteldrf() { run(act::lead); }

void manageguild::run(act a) {
    if (!guild || static_cast<size_t>(currentindex) >= guild->ownrows().size()) return;
    // Row, guild name and target key are copied here because the reply arrives later, when another
    // row may have been tapped and currentindex changed. The reply then still updates the row the
    // act was meant for.
    const Ref<smallguild> row = guild->ownrows()[static_cast<size_t>(currentindex)];
    if (!row || !row->occupied()) return;
    const std::string g = guild->guildname, me = links.uidk(), target = row->uidk;
    const smallguild* own = static_cast<size_t>(guild->ownindex) < guild->ownrows().size()
                                ? guild->ownrows()[static_cast<size_t>(guild->ownindex)].get()
                                : nullptr;
    const Ref<smallguild> ownrow = own ? guild->ownrows()[static_cast<size_t>(guild->ownindex)] : Ref<smallguild>();
    // 0: written; a text number: refused with it; -1: refused quietly; -2: actor lacks the role.
    auto outcome = std::make_shared<int>(0);
    const DbRef root = engine().db();
    // The token identifies this request. The reply compares it before doing anything else, so an
    // outdated reply neither lowers a newer panel nor changes rows.
    const int t = ban.raise(*this);
    named(root.child("guilds/guild"), g)
        .child("members")
        .transaction(
            [a, me, target, outcome](const Json& cur) -> std::optional<Json> {
                *outcome = 0;
                // Both roles are read from the data handed to the transaction, not from the
                // screen, so a role lost since the menu opened is noticed before anything is
                // written.
                const std::string actor = posof(cur, me), pos = posof(cur, target);
                const bool lead = actor == "Leader";
                // Kicking is open to Leader and Vice, the other acts to the Leader alone. A
                // missing role is reported as -2, except for passing the lead, which is refused
                // quietly with -1.
                if (a == act::kick ? (actor != "Leader" && actor != "Vice") : !lead) {
                    *outcome = a == act::lead ? -1 : -2;
                    return std::nullopt;
                }
                if (pos.empty()) {   // gone meanwhile
                    *outcome = -2;
                    return std::nullopt;
                }
                // Edits go to a copy. A case that sets a nonzero outcome leaves the switch
                // normally, and the test after it then aborts, so a refused act writes nothing.
                Json next = cur;
                switch (a) {
                    case act::kick:
                        // The Leader can't be kicked by anyone, themselves included (1050). A Vice
                        // may remove only plain members, while a Leader may also remove a Vice at
                        // this level although the menu does not offer it.
                        if (pos == "Leader") *outcome = 1050;
                        else if (!lead && pos != "member") *outcome = -2;
                        else next.erase(target);
                        break;
                    case act::promote: {
                        if (pos != "member") {
                            *outcome = -1;
                            break;
                        }
                        // Vices are counted in the same data that is about to be written, which
                        // keeps the limit of two when promotions overlap. With one Vice the
                        // promotion goes through; with two it ends in 1053.
                        int vices = 0;
                        for (const auto& [k, m] : cur.items()) vices += posof(cur, k) == "Vice";
                        if (vices >= 2) *outcome = 1053;
                        else next[target]["pos"] = "Vice";
                        break;
                    }
                    case act::demote:
                        if (pos != "Vice") *outcome = -1;
                        else next[target]["pos"] = "member";
                        break;
                    case act::lead:
                        if (pos != "Vice") *outcome = -2;
                        else {
                            // Both roles change in one write, so the guild is never stored with
                            // two Leaders or with none. The target must be a Vice and the actor is
                            // the Leader, so the two keys are always different.
                            next[target]["pos"] = "Leader";
                            next[me]["pos"] = "Vice";
                        }
                        break;
                }
                if (*outcome != 0) return std::nullopt;
                return next;
            },
            safe([this, t, a, g, root, target, row, ownrow, outcome](const DbResult& r, bool committed, const Snapshot&) {
                if (!ban.current(t)) return;
                ban.lower();
                if (!r.completed()) return;
                if (!committed) {
                    // A role mismatch means the screen no longer agrees with the data, so besides
                    // the message the guild view is opened again with its timer at zero. A text
                    // number only shows its message, and -1 shows nothing.
                    if (*outcome == -2) {
                        message(1051);
                        if (guild) {
                            guild->timer = 0;
                            guild->openo();
                        }
                    } else if (*outcome > 0) {
                        message(*outcome);
                    }
                    return;
                }
                switch (a) {
                    case act::kick:
                        // These writes follow the commit because they lie outside the members node
                        // and are not part of its transaction. The row is cleared before
                        // occupied() is asked, so the label is built from the rows as they stand
                        // after the kick.
                        clearstate(state(root, target), g);
                        addto(recommended(root, g), -1, true);
                        if (row) row->clear();
                        if (guild && guild->choosenshowmemcount4)
                            guild->choosenshowmemcount4->setText(std::to_string(guild->occupied()) + "/20");
                        show(menu, false);
                        break;
                    case act::promote:
                        if (row) show(row->viceob);
                        break;
                    case act::demote:
                        if (row) show(row->viceob, false);
                        break;
                    case act::lead:
                        // The old Leader's row swaps its Leader mark for the Vice mark and the
                        // target's row does the reverse, matching the two roles just written.
                        // ownrow may be empty when the own row was not found.
                        if (ownrow) {
                            show(ownrow->ldrob, false);
                            show(ownrow->viceob);
                        }
                        if (row) {
                            show(row->viceob, false);
                            show(row->ldrob);
                        }
                        break;
                }
            }));
}

void manageguild::leavefirst() {
    if (!guild) return;
    const std::string me = links.uidk();
    const smallguild* own = static_cast<size_t>(guild->ownindex) < guild->ownrows().size()
                                ? guild->ownrows()[static_cast<size_t>(guild->ownindex)].get()
                                : nullptr;
    // Any other filled row stops a Leader here, before the confirmation opens. This looks only at
    // the loaded rows; leaveldr2 repeats the test on the stored members.
    if (own && marked(own->ldrob))
        for (const Ref<smallguild>& row : guild->ownrows())
            if (row && row->uidk != me && !row->uid.empty()) return message(1052);
    show(leaveob);
}

void manageguild::leaveldr2() {
    if (!guild) return;
    show(leaveob, false);
    const std::string g = guild->guildname, me = links.uidk();
    if (g.empty()) return;
    const DbRef root = engine().db();
    // 0 left, 1 alone as Leader (disband), 1052 others left behind, -1 not a member any more.
    auto outcome = std::make_shared<int>(0);
    const int t = ban.raise(*this);
    named(root.child("guilds/guild"), g)
        .child("members")
        .transaction(
            [me, outcome](const Json& cur) -> std::optional<Json> {
                *outcome = 0;
                const std::string pos = posof(cur, me);
                if (pos.empty()) {
                    *outcome = -1;
                    return std::nullopt;
                }
                // A Leader never leaves through this transaction. It aborts in both cases and only
                // records why: with three members the outcome is 1052, with the Leader alone it is
                // 1 and the reply does the disbanding.
                if (pos == "Leader") {
                    *outcome = cur.size() > 1 ? 1052 : 1;
                    return std::nullopt;
                }
                Json next = cur;
                next.erase(me);
                return next;
            },
            safe([this, t, g, me, root, outcome](const DbResult& r, bool committed, const Snapshot&) {
                if (!ban.current(t)) return;
                ban.lower();
                if (!r.completed()) return;
                // This return comes before the view is reset, so a Leader who has to stay keeps
                // the guild on screen.
                if (*outcome == 1052) return message(1052);
                if (committed) {
                    addto(recommended(root, g), -1, true);
                    state(root, me).set(Json(""));
                } else if (*outcome == 1 && validkey(g) && validkey(me)) {
                    const std::string period = handler ? handler->weeklyseaosn : std::string("0");
                    const std::string month = std::to_string(links.season());
                    // The guild goes at once, its chat, boss and war records of the period
                    // and the season with it; requests and older records stay.
                    const DbEntries gone = {{"guildchat/" + g, nullptr},
                                            {"guildboss/" + period + "/attacked/" + g, nullptr},
                                            {"guildboss/" + period + "/attacktimes/" + g, nullptr},
                                            {"guildboss/" + period + "/ranking/" + g, nullptr},
                                            {"guilds/guild/" + g, nullptr},
                                            {"guildwar/counter/" + month + "/" + g, nullptr},
                                            {"guildwar/ranking/" + month + "/" + g, nullptr},
                                            {"guildwar/data/" + g, nullptr},
                                            {"guildwar/defenselist/" + g, nullptr},
                                            {"guilds/recommended/" + g, nullptr},
                                            {"guilds/state/" + me, ""}};
                    // All entries go out in one update, where a null value removes its path. The
                    // player's own state is set to empty text, which other code here reads as
                    // having no guild.
                    root.update(gone);
                } else {
                    clearstate(state(root, me), g);
                }
                // Leaving, disbanding and finding oneself already removed all end here: the chat
                // is detached, the rows emptied and the directory shown. The stored guild name is
                // cleared last; the database calls above used the copy g.
                if (guild) {
                    if (guild->chat) guild->chat->detach();
                    for (const Ref<smallguild>& row : guild->ownrows())
                        if (row) row->clear();
                    show(guild->ownview, false);
                    show(guild->guildpanel, false);
                    show(guild->directorypanel);
                    guild->guildname.clear();
                }
            }));
}

}  // namespace gm
