/*
 * Stores each referral code as one database node, with its owner under `data` and its friends'
 * entries, numbered from 0, under `refs`. A player's own code flows from `confirmowncode` to
 * `open`, which copies the friends' scores into `datas` for `checker` to draw and `cliamrewza` to
 * pay from. Joining a friend's code runs through `checkreferall` into `join`, after which
 * `sendnewdata` keeps the score in that entry current. Database requests made under the wait panel
 * hold a ticket, and a reply whose ticket is no longer current is dropped.
 */
#include "social/referral.h"

#include <climits>
#include <memory>
#include <optional>

#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/pathseg.h"
#include "core/records.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"
#include "platform/engine.h"
#include "platform/labeltext.h"
#include "progression/rewardcounter.h"
#include "shops/Purchaser.h"

namespace gm {

namespace {

// True for an empty text too, since the search then finds no character and gives npos.
bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// The sum is made in long long because int overflow is undefined. The result stops at the int
// limits: a counter of INT_MAX - 5 plus 10 gives INT_MAX.
int added(int counter, int amount) {
    const long long sum = static_cast<long long>(counter) + amount;
    return static_cast<int>(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
}

}  // namespace

// Both typed codes pass through here before `node` builds a path from them, so a text that fails
// never reaches the database.
bool referral::usable(const std::string& code) {
    return code.find('/') == std::string::npos && !segmentError(code) && !hasControls(code);
}

void referral::update(float dt) {
    if (counter > 0) counter -= dt;
}

void referral::refuse(const std::string& text) {
    wait(false);
    showmessage(error, text);
}

// The returned ticket must be kept by the caller and tested with `ban.current` when the reply
// comes. Lowering returns 0, which has no use as a ticket.
int referral::wait(bool on) {
    if (on) return ban.raise(*this);
    ban.lower();
    return 0;
}

DbRef referral::node(const std::string& code) const { return childseg(reference.child("referral"), code); }

// Path of one of the player's own keys: serverXs/<server>/users/<user id>/<key>. Unlike the codes,
// these are kept per server.
DbRef referral::userkey(const std::string& key) const {
    const DbRef servers = reference.child("serverXs");
    const DbRef users = childseg(servers, inventory ? inventory->servername : std::string()).child("users");
    return childseg(users, server ? server->stringo[0] : std::string()).child(key);
}

void referral::open() {
    // Within the guard time the view keeps what the last read put there, so scores can be up to 15
    // seconds old.
    if (counter > 0) return;
    if (owncode.empty()) {
        wait(false);
        show(choosecode);
        return;
    }
    if (showonwcode) showonwcode->setPlayerText((yget ? yget->gettext(1097) : std::string()) + owncode);
    const int t = wait(true);
    // The guard starts with the request and not with its reply, so opening again while the read is
    // under way starts no second one.
    counter = kGuard;
    node(owncode).get(safe([this, t](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        // A failed read ends quietly; the wait panel comes down so the screen stays usable.
        if (!r.completed()) return (void)wait(false);
        // The code's node is gone: the local copy is forgotten together with `readcode_` and
        // `friends_`, which makes `cliamrewza` refuse until a code has been read again.
        if (!s.exists()) {
            owncode.clear();
            readcode_.clear();
            friends_ = 0;
            wait(false);
            show(choosecode);
            return;
        }
        // `n` is the position among the children and indexes `datas`, the panels and `refrews`
        // alike. `join` hands out the lowest free number, so position and entry key agree as long
        // as no entry is removed from the middle.
        int n = 0;
        for (const Snapshot& f : s.child("refs").children()) {
            if (n >= kFriends) break;
            datas[static_cast<size_t>(n)] = static_cast<int>(f.child("score").toInt());
            if (n < static_cast<int>(obs.size())) show(obs[static_cast<size_t>(n)]);
            if (n < static_cast<int>(obnames.size()) && obnames[static_cast<size_t>(n)])
                obnames[static_cast<size_t>(n)]->setPlayerText(f.child("name").text());
            // A picture number outside the known pictures leaves the sprite as it was.
            if (n < static_cast<int>(showipic.size()) && showipic[static_cast<size_t>(n)] && heroc) {
                const int pic = static_cast<int>(f.child("pic").toInt());
                if (pic >= 0 && pic < static_cast<int>(heroc->pics.size()))
                    showipic[static_cast<size_t>(n)]->sprite = heroc->pics[static_cast<size_t>(pic)];
            }
            ++n;
        }
        // Panels past the last friend are hidden: with one friend, panels 1 and 2 go.
        for (int k = n; k < static_cast<int>(obs.size()); ++k) show(obs[static_cast<size_t>(k)], false);
        // Recorded once the scores are in place, because `cliamrewza` takes these two fields as
        // proof that `datas` belongs to the present code.
        readcode_ = owncode;
        friends_ = n;
        checker(savedindex);
        wait(false);
    }));
}

// Works in two steps: a plain read turns down a code that is already in use, then a transaction
// decides whether the player really gets it.
void referral::confirmowncode() {
    const std::string code = enterowncode ? enterowncode->text() : std::string();
    if (blank(code)) return refuse(yget ? yget->gettext(1099) : std::string());
    if (!usable(code)) return refuse(refusedtext);
    const int t = wait(true);
    node(code).get(safe([this, t, code](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        if (!r.completed()) return (void)wait(false);
        if (s.exists()) return refuse(yget ? yget->gettext(1098) : std::string());
        // Taken only while nobody has it: of two players choosing it at once, one gets it.
        // The owner is named with it, so that only he writes it.
        const std::string me = server ? server->stringo[0] : std::string();
        // The transaction covers just the `data` child, so `refs` is not rewritten by it.
        node(code).child("data").transaction(
            [me](const Json& current) -> std::optional<Json> {
                // Returning no value aborts the transaction. It then ends uncommitted, and the
                // player sees the same text as when the first read found the code.
                if (!current.is_null()) return std::nullopt;
                return Json{{"val", 1}, {"owner", me}};
            },
            safe([this, t, code](const DbResult& r2, bool committed, const Snapshot&) {
                if (!ban.current(t)) return;
                if (!r2.completed()) return (void)wait(false);
                if (!committed) return refuse(yget ? yget->gettext(1098) : std::string());
                show(choosecode, false);
                wait(false);
                // Set after the commit, so a failed or lost attempt leaves the player without an
                // own code and free to choose again.
                owncode = code;
                userkey("owncode").set(Json(code));
            }));
    }));
}

// An empty `codesubbedto` means that no code has been joined. `join` calls this after setting it,
// which switches the panels over.
void referral::open2() {
    const bool joined = !codesubbedto.empty();
    if (joined && showchoosen) showchoosen->setPlayerText(codesubbedto);
    show(choosen, joined);
    show(notchoosen, !joined);
}

// The read here is an early check for a missing or full code; the binding check is made again in
// `join`. The ticket is passed along, so the wait panel stays up across both steps.
void referral::checkreferall() {
    const std::string code = referal ? referal->text() : std::string();
    // No such code can exist: refused before any read.
    if (!usable(code)) return refuse(yget ? yget->gettext(1101) : std::string());
    const int t = wait(true);
    node(code).get(safe([this, t, code](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        if (!r.completed()) return (void)wait(false);
        if (!s.exists()) return refuse(yget ? yget->gettext(1101) : std::string());
        if (static_cast<int>(s.child("refs").childCount()) >= kFriends) return refuse(yget ? yget->gettext(1100) : std::string());
        join(code, t);
    }));
}

void referral::join(const std::string& code, int t) {
    // The friend's index is taken where the code's record is changed, so that two players
    // joining at once never get the same index nor a fourth one.
    enum class result { missing, full, joined };
    // Both lambdas run after this method has returned, so the outcome and the index are shared
    // between them by pointer.
    auto outcome = std::make_shared<result>(result::missing);
    auto index = std::make_shared<int>(0);
    // The friend's user id marks the entry as his: only he moves its score on.
    const Json me{{"name", heroc ? heroc->playername : std::string()}, {"pic", heroc ? heroc->profilepic : 0},
                  {"score", idleb ? idleb->stage : 0}, {"uid", server ? server->stringo[0] : std::string()}};
    // The whole code record is the transaction's subject, since the count of friends and the free
    // number must come from the same state that is changed.
    node(code).transaction(
        [outcome, index, me](const Json& current) -> std::optional<Json> {
            *outcome = result::missing;
            // A code without a record is not created by joining it; the outcome stays `missing`.
            if (!current.is_object()) return std::nullopt;
            Json next = current;
            const Snapshot refs("refs", current.contains("refs") ? current["refs"] : Json());
            *outcome = result::full;
            if (static_cast<int>(refs.childCount()) >= kFriends) return std::nullopt;
            // The lowest free number wins: with entries 0 and 1 present, the new friend becomes 2.
            for (int i = 0; i < kFriends; ++i) {
                if (refs.hasChild(std::to_string(i))) continue;
                next["refs"][std::to_string(i)] = me;
                *index = i;
                *outcome = result::joined;
                return next;
            }
            return std::nullopt;
        },
        safe([this, t, code, outcome, index](const DbResult& r, bool committed, const Snapshot&) {
            if (!ban.current(t)) return;
            wait(false);
            if (!r.completed()) return;
            if (!committed) return refuse(yget ? yget->gettext(*outcome == result::full ? 1100 : 1101) : std::string());
            codesubbedto = code;
            codeindex = *index;
            {
                // The code and its index are useful just as a pair, as `sendnewdata` needs both to
                // find the entry. The braces end the group before the panels change.
                database::group together(data.get());
                if (data) data->sendvalue(userkey("codesubbedto"), Json(code));
                else userkey("codesubbedto").set(Json(code));
                if (data) data->sendnormaldata("codeindex", codeindex);
            }
            open2();
        }));
}

// Overwrites the score in the entry that `join` created. Stage 2000 is the last one sent; above it
// the stored score stays as it is.
void referral::sendnewdata() {
    if (codesubbedto.empty() || !idleb || idleb->stage > kTopStage) return;
    node(codesubbedto).child("refs").child(std::to_string(codeindex)).child("score").set(Json(idleb->stage));
}

// Selects friend `i` and draws the milestones. `refrews` holds how many were taken, which is also
// the index of the next one. With a score of 350 and 2 taken, rows 0 and 1 are done and row 2 is
// ready, since 350 reaches 300; with 3 taken, no row is ready until 400.
void referral::checker(int i) {
    if (i < 0 || i >= kFriends) return;
    const int s = datas[static_cast<size_t>(i)];
    const int k = refrews[static_cast<size_t>(i)];
    // Share of the top stage: a score of 350 fills 0.175 of the bar.
    if (fillz) fillz->setFill(static_cast<float>(s) / kTopStage);
    if (showporg) showporg->setText(std::to_string(s));
    savedindex = i;
    const std::vector<ObjRef>& rows = sm();
    for (int j = 0; j < static_cast<int>(rows.size()); ++j) {
        Object* row = rows[static_cast<size_t>(j)].get();
        if (!row) continue;
        const bool ready = j == k && s >= 100 * (k + 1);
        if (auto* look = row->get<Image>()) look->sprite = ready ? claim : claimed;
        if (Object* mark = row->find("ready")) mark->setActive(ready);
        if (Object* mark = row->find("done")) mark->setActive(j < k);
    }
}

// Works on the friend `checker` selected last and pays at most one milestone a call, so several
// open milestones take several calls.
void referral::cliamrewza() {
    const int i = savedindex;
    if (i < 0 || i >= kFriends) return;
    // Only for a friend of the own code as last read.
    if (owncode.empty() || readcode_ != owncode || i >= friends_) return;
    const int s = datas[static_cast<size_t>(i)];
    const int k = refrews[static_cast<size_t>(i)];
    if (s < 100 * k) return;
    if (k >= 0 && k < static_cast<int>(rewards.size())) {
        const auto& [key, amount] = rewards[static_cast<size_t>(k)];
        // `vip` is kept by the purchaser and not in the wallet, so it has its own branch and
        // refreshes the display through `updtvip`.
        if (key == "vip") {
            if (purchaser) {
                purchaser->vip = added(purchaser->vip, amount);
                if (data) data->sendnormaldata("vip", purchaser->vip);
                if (heroc) heroc->updtvip();
            }
        } else if (int* c = inventory ? rewardcounter(*inventory, key) : nullptr) {
            *c = added(*c, amount);
            if (data) data->sendnormaldata(key, *c);
        }
    }
    if (cl) cl->play();
    refrews[static_cast<size_t>(i)] = k + 1;
    // Stored under the friend's position, as refrews0 to refrews2, so the count outlives the
    // session.
    if (data) data->sendnormaldata("refrews" + std::to_string(i), k + 1);
    // Redraws the rows, which moves the done marks on by one.
    checker(i);
}

}  // namespace gm
