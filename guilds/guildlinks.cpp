/*
 * Gives the guild components their shared values and small rules. guildlinks turns the hub's
 * references into plain values, with an empty text or 0 where one is unset. In guildnodes, whole()
 * and textof() take a value of an unexpected type as 0 or "", which lets addto() and clearstate()
 * start from a missing node. Those two change a node inside a transaction; the other helpers check
 * names, format numbers and pick top records.
 */
#include "guilds/guildlinks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/herochoice.h"
#include "core/records.h"
#include "core/time.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "heroes/power.h"
#include "platform/engine.h"
#include "platform/format.h"

namespace gm {

std::string guildlinks::uid() const { return server ? server->stringo[0] : std::string(); }
std::string guildlinks::serverkey() const { return inv ? inv->servername : std::string(); }
std::string guildlinks::text(int n) const { return yget ? yget->gettext(n) : std::string(); }
UtcTime guildlinks::now(const Component& c) const { return c.engine().clock().now(); }
int guildlinks::fulltime() const { return time ? time->fulltime : 0; }
int guildlinks::season() const { return time ? time->currentseason : 0; }

Json guildlinks::memberrecord(const Component& c, const std::string& pos) const {
    return Json{{"pos", pos},
                {"power", roundHalfEven(power ? power->powerval : 0)},
                {"name", heroc ? heroc->playername : std::string()},
                {"server", serverkey()},
                {"prof", heroc ? heroc->profilepic : 0},
                {"uid", uid()},
                {"time", guildnodes::lastseen(now(c))}};
}

namespace guildnodes {

bool validkey(const std::string& name) {
    // Unsigned matters here: the bytes of non-ASCII UTF-8 letters are 0x80 and up, and as negative
    // signed values they would fail the 0x20 test.
    for (unsigned char c : name)
        if (c == '/' || c == '.' || c == '#' || c == '$' || c == '[' || c == ']' || c < 0x20 || c == 0x7f) return false;
    return !segmentError(name);
}

Json lastseen(const UtcTime& t) {
    return Json{{"year", std::to_string(t.year)},
                {"month", std::to_string(t.month)},
                {"day", std::to_string(t.day)},
                {"hour", std::to_string(t.hour)},
                {"minute", std::to_string(t.minute)}};
}

int64_t whole(const Json& v) {
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number()) {
        const double d = v.get<double>();
        return std::isfinite(d) ? static_cast<int64_t>(d) : 0;
    }
    if (v.is_string()) {
        try {
            // stoll reads a leading number, so "12abc" gives 12; a text without one, or beyond 64
            // bits, throws and ends as 0.
            return std::stoll(v.get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

std::string textof(const Json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

void addto(const DbRef& ref, int64_t n, bool floor, TransactionDoneFn done) {
    ref.transaction(
        [n, floor](const Json& cur) -> std::optional<Json> {
            // A transaction can run this again with a newer value, so the sum starts from `cur`.
            // With `floor`, a stored 3 and n = -5 give -2, written as 0.
            int64_t v = whole(cur) + n;
            if (floor && v < 0) v = 0;
            return Json(v);
        },
        std::move(done));
}

void clearstate(const DbRef& ref, const std::string& g, TransactionDoneFn done) {
    ref.transaction(
        [g](const Json& cur) -> std::optional<Json> {
            // A player who has joined another guild in the meantime keeps that entry, because
            // returning no value leaves it unwritten.
            if (textof(cur) != g) return std::nullopt;
            return Json("");
        },
        std::move(done));
}

std::string grouped(int64_t v) {
    std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one at i = 1
        // (six left) and i = 4 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

std::string percent(int64_t d, int64_t n) {
    if (d == 0 || n == 0) return "0%";
    const double p = static_cast<double>(d) / static_cast<double>(n) * 100;
    const std::string s = fmtUpTo(p, 1);
    return (s.empty() ? "0" : s) + "%";
}

std::vector<Snapshot> topbyvalue(std::vector<Snapshot> records, size_t n) {
    if (records.size() <= n) return records;
    // The sorted copy just picks the winners; the result is filtered from `records` to keep its
    // order. With n = 2 and values a 5, b 1, c 9 the copy holds c, a and the result is a, c. On
    // equal values at the cut the earlier record stays, as the sort is stable.
    std::vector<Snapshot> byvalue = records;
    std::stable_sort(byvalue.begin(), byvalue.end(), [](const Snapshot& a, const Snapshot& b) {
        return a.child("value").toInt() > b.child("value").toInt();
    });
    byvalue.resize(n);
    std::vector<Snapshot> kept;
    for (const Snapshot& rec : records)
        if (std::any_of(byvalue.begin(), byvalue.end(), [&](const Snapshot& k) { return k.key() == rec.key(); }))
            kept.push_back(rec);
    return kept;
}

}  // namespace guildnodes

}  // namespace gm
