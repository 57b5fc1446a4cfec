/*
 * Runs a ladder of numbered places that a group of servers can share, and pays a reward for the
 * place held. `prepare` must come first, as it sets the database root, the ladder's server and the
 * rows. `getranking` reads the ladder, `fillrows` copies it into the rows, `findown` looks the
 * player up there and `join` takes a place if there is none. `battle` checks the opponent and
 * loads their team before the fight, and `win` swaps the two places in a transaction.
 */
#include "social/sarena.h"

#include <climits>
#include <memory>
#include <optional>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/pathseg.h"
#include "core/records.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "platform/engine.h"
#include "platform/labeltext.h"
#include "progression/rewardcounter.h"
#include "social/profileview.h"
#include "social/storedteam.h"
#include "modes/idle/idlebattle.h"

namespace gm {

namespace {

// The place of a ladder key, 0 for a key that is no place.
int placeof(const std::string& key) {
    // At most two digits and no leading zero, so each place has one spelling: "12" gives 1 * 10 +
    // 2 = 12, while "05", "1a" and "100" give 0.
    if (key.empty() || key.size() > 2 || key[0] == '0') return 0;
    int p = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return 0;
        p = p * 10 + (c - '0');
    }
    return p <= sarena::kPlaces ? p : 0;
}

// The user id is compared together with the server, because a shared ladder holds players of
// several servers.
bool holds(const Snapshot& place, const std::string& uid, const std::string& server) {
    return place.exists() && place.child("uid").text() == uid && place.child("server").text() == server;
}

// Adds in long long and stops at the int limits, so a large reward on a nearly full counter cannot
// wrap to a negative one.
int added(int counter, long long amount) {
    const long long sum = counter + amount;
    return static_cast<int>(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
}

}  // namespace

// A row that has no player yet does nothing. `index` is the place number and counts from 1.
void smallarena::battle() {
    if (!uid.empty() && arena) arena->battle(uid, index);
}

// Servers 1 to 10 share the ladder stored at server1, so "server7" gives "server1"; "server11"
// keeps a ladder of its own.
std::string sarena::group(const std::string& serverkey) {
    for (int n = 1; n <= 10; ++n)
        if (serverkey == "server" + std::to_string(n)) return "server1";
    return serverkey;
}

// Drops the letters of "server" wherever they stand: "server12" gives "12".
std::string sarena::servernumber(const std::string& serverkey) {
    std::string out;
    for (char c : serverkey)
        if (c != 'e' && c != 'r' && c != 's' && c != 'v') out += c;
    return out;
}

// The first chest whose `to` reaches the place is taken, so `chests` must be in ascending order of
// `to`. With limits 1, 3 and 10, place 2 gets the second chest. A place beyond the last limit gets
// null, which `pay` handles.
const sarena::chest* sarena::chestof(int place) const {
    if (place < 1 || place > kPlaces) return nullptr;
    for (const chest& c : chests)
        if (place <= c.to) return &c;
    return nullptr;
}

// Place 1 reads `amounts[0]`; a place without an entry is worth 0.
int sarena::amountof(int place) const {
    return place >= 1 && place <= static_cast<int>(amounts.size()) ? amounts[static_cast<size_t>(place - 1)] : 0;
}

std::string sarena::uid() const { return server ? server->stringo[0] : std::string(); }
std::string sarena::serverkey() const { return inventory ? inventory->servername : std::string(); }
std::string sarena::text(int n) const { return yget ? yget->gettext(n) : std::string(); }
bool sarena::inbattle() const { return bm && bm->object().activeSelf(); }

// Uses `sserver`, the group's server, whereas `playerdata` must be given the server the player
// really belongs to.
DbRef sarena::places() const { return childseg(reference.child("serverXs"), sserver).child("sarena"); }

DbRef sarena::playerdata(const std::string& srv, const std::string& id) const {
    return childseg(childseg(reference.child("serverXs"), srv).child("playerdata"), id);
}

void sarena::update(float dt) {
    if (counter > 0) counter -= dt;
}

void sarena::prepare() {
    // -1 in each position until `battle` loads an opponent's lineup.
    lineups.assign(profileview::kPositions, -1);
    sserver = group(serverkey());
    reference = engine().db();
    // Cleared first, so that a second call does not list the rows twice.
    sma.clear();
    if (rowlist)
        for (smallarena* row : rowlist->getAllInChildren<smallarena>(true)) {
            // Rows are numbered in the order they are found, so `sma[p - 1]` is the row of place
            // p. The other methods rely on this.
            row->index = static_cast<int>(sma.size()) + 1;
            sma.emplace_back(row);
        }
}

// A valid `reference` marks that `prepare` has run. `giverew` may have done that already, and then
// this does nothing.
void sarena::setup() {
    if (reference.valid()) return;
    prepare();
    getranking();
}

void sarena::open() {
    if (reference.valid()) getranking();
}

// Reads the ladder at most once per guard time. Callers that need a fresh read at once clear
// `counter` beforehand.
void sarena::getranking() {
    if (counter > 0) return;
    counter = kGuard;
    const int t = ban.raise(*this, "ladder");
    places().orderByKey().limitToFirst(kPlaces).get(safe([this, t](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        if (!r.completed()) return ban.lower();
        fillrows(s, false);
        findown();
        // The wait panel is left up here, because `join` raises it again with its own ticket and
        // lowers it when done.
        if (ownscore == 0) return join();
        ban.lower();
    }));
}

void sarena::showmodel(smallarena& row, long long prof) {
    // The picture number doubles as a hero kind; one outside the kinds shows no model.
    if (!bm || prof < 0 || prof >= battlesys::herokinds) return;
    const hero* t = bm->gettemplate(static_cast<int>(prof));
    // The model is the third entry of `anis`, so a shorter list shows none.
    if (!t || t->anis().size() < 3 || !t->anis()[2]) return;
    Object& model = scene().instantiate(*t->anis()[2], &row.object());
    model.setActive(true);
    model.scale = {model.scale.x * 0.035f, model.scale.y * 0.035f, model.scale.z * 0.035f};
    model.position = {0, 2, 0};
    // Its picture, for front ends that show pictures rather than models.
    if (!model.get<Image>()) model.add<Image>(model.name());
    // Kept in the row so that `fillrows` can destroy it before the next model is made.
    row.charob = model;
}

// Without `always`, a row whose user id is unchanged is skipped, which spares building its model
// anew; `giverew` passes true to take in a changed name or picture as well. Places missing from
// the snapshot leave their rows as they were.
void sarena::fillrows(const Snapshot& ladder, bool always) {
    for (const Snapshot& place : ladder.children()) {
        const int p = placeof(place.key());
        if (p == 0 || p > static_cast<int>(sma.size()) || !sma[static_cast<size_t>(p - 1)]) continue;
        smallarena& row = *sma[static_cast<size_t>(p - 1)];
        if (!always && (!place.hasChild("uid") || place.child("uid").text() == row.uid)) continue;
        // The old model goes before `showmodel` adds another, or both would stand in the row.
        if (row.charob) scene().destroy(row.charob.get());
        row.charob = {};
        if (place.hasChild("uid")) row.uid = place.child("uid").text();
        // Comes after the id is updated, so the button follows the new player.
        if (Button* b = row.object().get<Button>()) b->interactable = !row.uid.empty();
        if (place.hasChild("name") && row.showname) row.showname->setPlayerText(place.child("name").text());
        if (place.hasChild("server")) row.server = place.child("server").text();
        if (place.hasChild("prof")) showmodel(row, place.child("prof").toInt());
    }
}

// Looks in the rows and not in the database, so `fillrows` must run first. 0 means that the player
// holds no place.
void sarena::findown() {
    ownscore = 0;
    const std::string me = uid(), mine = serverkey();
    for (const Ref<smallarena>& row : sma)
        if (row && row->uid == me && row->server == mine) {
            ownscore = row->index;
            return;
        }
}

void sarena::join() {
    // The next free place, taken only while the player holds none and one is free, so
    // that two players joining at once get two places.
    const std::string me = uid(), mine = serverkey();
    const std::string name = heroc ? heroc->playername : std::string();
    const int pic = heroc ? heroc->profilepic : 0;
    const int t = ban.raise(*this, "ladder");
    places().transaction(
        [me, mine, name, pic](const Json& current) -> std::optional<Json> {
            // An empty ladder reads as null, so the first player to join starts a new object.
            Json next = current.is_object() ? current : Json::object();
            const Snapshot ladder("sarena", next);
            for (const Snapshot& place : ladder.children())
                if (placeof(place.key()) > 0 && holds(place, me, mine)) return std::nullopt;
            // The lowest free number is taken: with places 1 to 3 held, the player gets 4.
            for (int p = 1; p <= kPlaces; ++p) {
                const std::string key = std::to_string(p);
                if (ladder.hasChild(key)) continue;
                next[key] = Json{{"uid", me}, {"server", mine}, {"name", name}, {"prof", pic}};
                return next;
            }
            return std::nullopt;   // full: the player stays off the ladder
        },
        safe([this, t](const DbResult& r, bool, const Snapshot& s) {
            if (!ban.current(t)) return;
            ban.lower();
            if (!r.completed()) return;
            // The ladder that comes back is drawn whether or not a place was taken. On a full
            // ladder `findown` leaves `ownscore` at 0.
            fillrows(s, false);
            findown();
        }));
}

// Three reads follow one another: the opponent's shown profile, the place itself, then their
// heroes. Each raises the panel with a new ticket, and the fight starts after the last one.
void sarena::battle(const std::string& id, int num) {
    if (num == ownscore) return showmessage(error, text(1009));
    if (num < 1 || num > static_cast<int>(sma.size()) || !sma[static_cast<size_t>(num - 1)]) return;
    if (inbattle()) return showmessage(error, "You are already in battle");
    // No battle but the first stage before the first stage is won.
    if (bm && idlebattle::firststage(bm->idle)) return showmessage(error, idlebattle::firststagenote(bm->idle));
    // `win` takes the challenged place from here.
    savedindex = num;
    const std::string srv = sma[static_cast<size_t>(num - 1)]->server;
    const int t = ban.raise(*this, "ladder");
    playerdata(srv, id).child("forshow").get(safe([this, t, id, num, srv](const DbResult& r, const Snapshot& prof) {
        if (!ban.current(t)) return;
        if (!r.completed()) return ban.lower();
        lineups = profileview::lineup(prof);
        const int t2 = ban.raise(*this, "ladder");
        places().child(std::to_string(num)).get(safe([this, t2, id, num, srv](const DbResult& r2, const Snapshot& place) {
            if (!ban.current(t2)) return;
            if (!r2.completed()) return ban.lower();
            const smallarena* row = sma[static_cast<size_t>(num - 1)].get();
            // The row may have been redrawn and the place may have changed hands during the reads.
            // The row, the database and the id that was tapped must all still agree, otherwise the
            // fight is called off.
            if (!row || !holds(place, row->uid, row->server) || row->uid != id) {
                ban.lower();
                // Clears the guard, or `getranking` would return without reading.
                counter = 0;
                getranking();
                return showmessage(error, text(1008));
            }
            const int t3 = ban.raise(*this, "ladder");
            playerdata(srv, id).child("hero").get(safe([this, t3](const DbResult& r3, const Snapshot& heroes) {
                if (!ban.current(t3)) return;
                // Checked again because another battle may have begun while the reads were under
                // way.
                if (!r3.completed() || !bm || inbattle()) return ban.lower();
                if (heroes.exists()) storedteam::rebuild(*bm, lineups, heroes, true);
                finisharena();
            }));
        }));
    }));
}

void sarena::finisharena() {
    // Posted before the battle system is set up, so listeners hear of the fight ahead of its
    // start.
    if (data) data->notices.post(ArenaFightStarted{});
    if (bm) {
        // The battle type is set before `readynormal` and `startbattle` run.
        bm->battletype = modenumber;
        bm->readynormal();
        bm->startbattle();
    }
    ban.lower();
}

// P is the challenged place and Q the player's own, where a smaller number is better. From 8
// against 3, the player moves to 3 and the former holder to 8.
void sarena::win() {
    const int P = savedindex, Q = ownscore;
    if (P < 1 || P > static_cast<int>(sma.size()) || !sma[static_cast<size_t>(P - 1)]) return;
    const std::string ouid = sma[static_cast<size_t>(P - 1)]->uid;
    const std::string oserver = sma[static_cast<size_t>(P - 1)]->server;
    const std::string me = uid(), mine = serverkey();
    const std::string name = heroc ? heroc->playername : std::string();
    const int pic = heroc ? heroc->profilepic : 0;
    // Both places are checked again where they are changed: a place taken meanwhile by
    // another player aborts the swap, so no player ends up on two places or on none.
    enum class result { changed, lower, swapped };
    auto outcome = std::make_shared<result>(result::changed);
    const int t = ban.raise(*this, "ladder");
    // The transaction covers the whole ladder, so both places change together or not at all.
    places().transaction(
        [=](const Json& current) -> std::optional<Json> {
            *outcome = result::changed;
            const Snapshot ladder("sarena", current);
            const Snapshot p = ladder.child(std::to_string(P));
            const Snapshot q = Q > 0 ? ladder.child(std::to_string(Q)) : Snapshot();
            // Without an own place, q is an empty snapshot and `holds` is false, so a player off
            // the ladder cannot swap in.
            if (!holds(p, ouid, oserver) || !holds(q, me, mine)) return std::nullopt;
            // Beating someone further down, such as 5 from place 2, changes nothing and shows no
            // message.
            if (Q <= P) {
                *outcome = result::lower;
                return std::nullopt;
            }
            Json next = current;
            // The loser's entry moves as it stands, while the winner's is written anew with the
            // present name and picture.
            next[std::to_string(Q)] = current[std::to_string(P)];
            next[std::to_string(P)] = Json{{"uid", me}, {"server", mine}, {"name", name}, {"prof", pic}};
            *outcome = result::swapped;
            return next;
        },
        safe([this, t, P, Q, oserver, outcome](const DbResult& r, bool committed, const Snapshot& s) {
            if (!ban.current(t)) return;
            ban.lower();
            if (!r.completed()) return;
            if (committed) {
                fillrows(s, false);
                ownscore = P;
                // News is written for the first five places; a swap further down stays quiet.
                if (P <= 5) announce(P, s.child(std::to_string(Q)), oserver);
                return;
            }
            if (*outcome == result::changed) {
                // Gets past the guard so that the rows show who holds the places now.
                counter = -1;
                getranking();
                showmessage(error, text(1008));
            }
        }));
}

// Expects the rows to be redrawn already, as it reads the loser's name from the row of place q and
// falls back on the snapshot's name if that row has no label.
void sarena::announce(int place, const Snapshot& loser, const std::string& loserserver) {
    // The title is given on reaching place 1 and stored once; a value other than 0 leaves it
    // alone.
    if (place == 1 && heroc && heroc->titles.size() > 6 && heroc->titles[6] == 0) {
        heroc->titles[6] = 1;
        if (data) data->sendnormaldata("titles6", 1);
    }
    // The loser's name as its new row shows it.
    std::string losername = loser.child("name").text();
    const int q = placeof(loser.key());
    if (q > 0 && q <= static_cast<int>(sma.size()) && sma[static_cast<size_t>(q - 1)] && sma[static_cast<size_t>(q - 1)]->showname)
        losername = sma[static_cast<size_t>(q - 1)]->showname->text();
    // The line names each player with the bare server number, so "server7" appears as "7".
    const std::string line = text(1010) + (heroc ? heroc->playername : std::string()) + text(1011) +
                             servernumber(serverkey()) + text(1012) + losername + text(1011) +
                             servernumber(loserserver) + text(1013) + std::to_string(place);
    // The names are players' own texts: what they hold of control characters stays out.
    childseg(reference.child("serverXs"), sserver).child("sarenanew").set(Json(withoutControls(line)));
}

void sarena::giverew() {
    if (!heroc || heroc->playername.empty()) {
        // The player's record may not be loaded yet, so the call repeats itself after a short
        // delay until a name is there.
        invoke("giverew", 1, [this] { giverew(); });
        return;
    }
    if (heroc->tutorailstate < 3 || heroc->level < 40) return;
    // This can run before `setup`, and `places` needs the root and the ladder's server.
    if (!reference.valid()) prepare();
    // The guard is set here without being tested: the reward must rest on a fresh read, and the
    // `getranking` calls that follow can then use its rows.
    counter = kGuard;
    const int t = ban.raise(*this, "ladder");
    places().orderByKey().limitToFirst(kPlaces).get(safe([this, t](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        ban.lower();
        if (!r.completed()) return;
        fillrows(s, true);
        findown();
        if (ownscore > 0) pay(ownscore);
    }));
}

// Shows the reward and credits it. The one amount for the place is given twice, as quartz and as
// diamonds, along with the chest if the place has one.
void sarena::pay(int place) {
    const chest* c = chestof(place);
    const int amount = amountof(place);
    show(notice);
    if (noticeani) noticeani->play();
    if (showrank) showrank->setText("Rank " + std::to_string(place));
    // Without an inventory the rank is still shown, but nothing is credited.
    if (!inventory) return;
    // -1 stands for no chest; `icon` rejects it and leaves the picture as it was.
    const int n = c ? counterindex(c->key) : -1;
    auto icon = [this](const Ref<Image>& img, int index) {
        if (img && index >= 0 && index < static_cast<int>(inventory->pics.size()))
            img->sprite = inventory->pics[static_cast<size_t>(index)];
    };
    icon(chesticon, n);
    icon(amounticon, counterindex("diamonds"));
    icon(amounticon2, counterindex("quartz"));
    if (showchest) showchest->setText(c ? std::to_string(c->count) : std::string());
    if (showamount) showamount->setText(std::to_string(amount));
    if (showamount2) showamount2->setText(std::to_string(amount));
    // The chest and both amounts are stored together.
    database::group together(data.get());
    // Null both for a place without a chest and for a key that has no counter, and the chest is
    // then passed over while the two amounts are still paid.
    if (int* chestcounter = c ? rewardcounter(*inventory, c->key) : nullptr) {
        *chestcounter = added(*chestcounter, c->count);
        if (data) data->sendnormaldata(c->key, *chestcounter);
    }
    inventory->quartz = added(inventory->quartz, amount);
    if (data) data->sendnormaldata("quartz", inventory->quartz);
    inventory->diamonds = added(inventory->diamonds, amount);
    if (data) data->sendnormaldata("diamonds", inventory->diamonds);
}

}  // namespace gm
