#pragma once
// What every guild component reaches: the hub and its records, and the guild nodes at the
// root of the database. A guild's key is its name as typed at creation; a member's key
// (`uidk`) is the user id followed directly by the serverkey.
#include <cstdint>
#include <string>
#include <vector>

#include "core/pathseg.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/scene.h"

namespace gm {

class data;
class database;
class herochoice;
class inventory;
class power;
class time;
class ygettconstant;

struct guildlinks {
    Ref<database> hub;
    Ref<gm::data> server;          // session record: stringo[0] the user id
    Ref<gm::inventory> inv;        // servername: the player's serverkey
    Ref<gm::herochoice> heroc;
    Ref<gm::power> power;
    Ref<gm::time> time;
    Ref<ygettconstant> yget;

    std::string uid() const;
    std::string serverkey() const;
    std::string uidk() const { return uid() + serverkey(); }
    std::string text(int n) const;
    // The device's UTC time.
    UtcTime now(const Component& c) const;
    // The day code of the last load and the season (month code) of the last load.
    int fulltime() const;
    int season() const;
    // This player's member record as written at create, join or accept.
    Json memberrecord(const Component& c, const std::string& pos) const;
};

namespace guildnodes {
// The child of `parent` for a name from outside (a guild name, a member key).
inline DbRef named(const DbRef& parent, const std::string& name) { return childseg(parent, name); }
inline DbRef guild(const DbRef& root, const std::string& g) { return named(root.child("guilds/guild"), g); }
inline DbRef state(const DbRef& root, const std::string& uidk) { return named(root.child("guilds/state"), uidk); }
inline DbRef recommended(const DbRef& root, const std::string& g) { return named(root.child("guilds/recommended"), g); }
inline DbRef requests(const DbRef& root, const std::string& g) { return named(root.child("guilds/requests"), g); }
// A name that can stand as one database key.
bool validkey(const std::string& name);
// The last-seen record of `t` as members store it.
Json lastseen(const UtcTime& t);
// A whole number from a stored value (numbers truncated, numeric texts parsed), 0 otherwise.
int64_t whole(const Json& v);
// Text of a stored value; "" when it is not a text.
std::string textof(const Json& v);
// Adds `n` to the whole number at `ref` in a transaction; never below 0 when `floor`.
void addto(const DbRef& ref, int64_t n, bool floor, TransactionDoneFn done = {});
// Sets the state entry at `ref` to "" while it still names `g`.
void clearstate(const DbRef& ref, const std::string& g, TransactionDoneFn done = {});
// "1,234,567": a whole number with thousands separators.
std::string grouped(int64_t v);
// A reached share d / n as the war screens show it: at most one decimal and "%", "0%" for 0.
std::string percent(int64_t d, int64_t n);
// Of more than `n` records, the `n` with the highest `value` child, kept in key order.
std::vector<Snapshot> topbyvalue(std::vector<Snapshot> records, size_t n);
// The victory rule of a war day: d x 100 >= w x n in whole numbers; a day with no enemy
// defender counted is a defeat.
inline bool victory(int64_t d, int64_t n, int64_t w) { return n > 0 && d * 100 >= w * n; }
}  // namespace guildnodes

}  // namespace gm
