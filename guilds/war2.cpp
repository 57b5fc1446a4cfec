/*
 * Settles a guild-war day, pays the season reward and fills the war log. Both payouts follow the
 * same path: read the player's guild from their state entry, read that guild's record, then add
 * guild stones to the local inventory and send the new total. The reads are nested because each
 * needs the result of the one before, and a single ban token covers the whole chain. A failed or
 * empty read ends the chain and lowers the panel without paying.
 */
#include "guilds/war2.h"

#include <memory>

#include "core/database.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "guilds/guild.h"
#include "platform/engine.h"

namespace gm {

using namespace guildnodes;

// The limits are tested from the highest down, so the first match decides. In the middle band
// integer division drops the remainder: 275 / 50 is 5, which gives 5000, and 499 still gives 9000.
int war2::seasonamount(int64_t s) {
    if (s >= 500) return 10000;
    if (s >= 150) return static_cast<int>(s / 50) * 1000;   // 3000 .. 9000 in steps of 50
    if (s >= 100) return 2500;
    if (s >= 50) return 2000;
    return 1000;
}

// With no heroc, or a state below 3, this is false, and both payouts return before they read
// anything.
bool war2::tutorialdone() const { return links.heroc && links.heroc->tutorailstate >= 3; }

void war2::pay(bool won) {
    const int amount = won ? 800 : 400;
    if (showresdaily) showresdaily->setText(links.text(won ? 1040 : 1041));
    if (showamdaily) showamdaily->setText("x" + std::to_string(amount));
    show(dailyrew);
    if (!links.inv) return;
    // The stones are added locally first and the resulting total is sent, not the difference: 1200
    // stones and a win send 2000. The reward panel appears even when there is no inventory to add
    // to.
    links.inv->guildstone += amount;
    if (links.hub) links.hub->sendnormaldata("guildstone", links.inv->guildstone);
}

void war2::giverew(int day) {
    if (!tutorialdone()) return;
    const DbRef root = engine().db();
    const std::string me = links.uidk();
    // The season is fixed before the first read, so replies that arrive later still add to the
    // season in which the settlement began.
    const int season = links.season();
    const int t = ban.raise(*this);
    state(root, me).get(safe([this, t, root, me, day, season](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        if (!r.completed() || !s.exists() || s.text().empty()) return ban.lower();
        const std::string g = s.text();
        if (guild) guild->guildname = g;
        const DbRef record = named(root.child("guildwar/data"), g).child(std::to_string(day));
        record.get(safe([this, t, root, me, g, record, season](const DbResult& r2, const Snapshot& d) {
            if (!ban.current(t)) return;
            if (!r2.completed() || !d.exists()) return ban.lower();
            // The outcome is worked out from the day record on each phone, so a phone can pay its
            // player without waiting for another one to settle the day.
            const bool won = victory(static_cast<int64_t>(d.child("defenses").childCount()), d.child("enemycount").toInt(),
                                     d.child("winperc").toInt());
            const bool fought = d.child("attacklist").hasChild(me);
            // A stored result means the score has already been counted. Only the player's own pay
            // remains, and only if their key is in the day's attack list.
            if (d.hasChild("result")) {
                ban.lower();
                if (fought) pay(won);
                return;
            }
            // The day is settled once: the phone whose result commits adds to the score.
            record.child("result").transaction(
                [won](const Json& cur) -> std::optional<Json> {
                    // Any value already present aborts the transaction, so of several phones
                    // settling the same day just one commits.
                    if (!cur.is_null()) return std::nullopt;
                    return Json(won ? 1 : 0);
                },
                safe([this, t, root, g, won, fought, season](const DbResult& r3, bool committed, const Snapshot&) {
                    if (!ban.current(t)) return;
                    ban.lower();
                    if (!r3.completed()) return;
                    // Payment does not depend on committed: a phone that lost the race still owes
                    // its own player. The guild score below does depend on it, or the 20 or 5
                    // points would be added once per phone.
                    if (fought) pay(won);
                    if (committed)
                        addto(named(root.child("guildwar/ranking").child(std::to_string(season)), g), won ? 20 : 5, true);
                }));
        }));
    }));
}

void war2::seasonrewards(int month) {
    if (!tutorialdone()) return;
    const DbRef root = engine().db();
    const std::string me = links.uidk();
    const int t = ban.raise(*this);
    state(root, me).get(safe([this, t, root, me, month](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        if (!r.completed() || !s.exists() || s.text().empty()) return ban.lower();
        const std::string g = s.text();
        if (guild) guild->guildname = g;
        named(root.child("guildwar/ranking").child(std::to_string(month)), g)
            .get(safe([this, t, root, me, month, g](const DbResult& r2, const Snapshot& score) {
                if (!ban.current(t)) return;
                if (!r2.completed() || !score.exists()) return ban.lower();
                // The player's counter entry for that month decides whether they are paid. Only
                // its existence is tested; its value has no influence on the amount, which comes
                // from the guild's score.
                named(named(root.child("guildwar/counter").child(std::to_string(month)), g), me)
                    .get(safe([this, t, score](const DbResult& r3, const Snapshot& counter) {
                        if (!ban.current(t)) return;
                        ban.lower();
                        if (!r3.completed() || !counter.exists()) return;
                        const int64_t sc = score.toInt();
                        const int amount = seasonamount(sc);
                        if (showresseason) showresseason->setText(links.text(1030) + std::to_string(sc));
                        if (showamseason) showamseason->setText("x" + std::to_string(amount));
                        show(seasonrew);
                        if (!links.inv) return;
                        links.inv->guildstone += amount;
                        if (links.hub) links.hub->sendnormaldata("guildstone", links.inv->guildstone);
                    }));
            }));
    }));
}

void war2::log() {
    const std::string g = guild ? guild->guildname : std::string();
    const int t = ban.raise(*this);
    named(engine().db().child("guildwar/data"), g)
        .orderByKey()
        .limitToLast(kRows)
        .get(safe([this, t, g](const DbResult& r, const Snapshot& days) {
            if (!ban.current(t)) return;
            ban.lower();
            if (!r.completed()) return;
            // Rows are hidden before filling, so a log shorter than the last one leaves no old
            // days behind.
            for (logmini& row : logs()) show(row.object, false);
            size_t j = 0;
            for (const Snapshot& d : days.children()) {
                // The list ends at the first day without a result, so a day still running is not
                // shown as a defeat. Days after it in the list are left out too.
                if (j >= logs().size() || !d.hasChild("result")) break;
                logmini& row = logs()[j++];
                if (row.guildname) row.guildname->setPlayerText(g);
                if (row.enename) row.enename->setPlayerText(d.child("opponame").text());
                const std::string k = d.key();
                // The label takes the third to sixth characters of the day key: 123456 would show
                // as 34/56. Shorter keys leave the old text in place.
                if (row.showdate && k.size() > 5) row.showdate->setText(k.substr(2, 2) + "/" + k.substr(4, 2));
                const int64_t w = d.child("winperc").toInt(), n = d.child("enemycount").toInt();
                const int64_t dd = static_cast<int64_t>(d.child("defenses").childCount());
                if (row.winperc) row.winperc->setText(std::to_string(w) + "%");
                if (row.winslider) row.winslider->setFill(static_cast<float>(w) / 100);
                // The fill is the share of enemy defenders beaten: 5 of 20 gives 0.25. The test on
                // n avoids dividing by zero when no enemy count is stored.
                if (row.currslider) row.currslider->setFill(n > 0 ? static_cast<float>(dd) / static_cast<float>(n) : 0);
                if (row.currentperc) row.currentperc->setText(percent(dd, n));
                const bool won = d.child("result").toInt() == 1;
                show(row.vic, won);
                show(row.defeat, !won);
                show(row.object);
            }
            show(logz);
        }));
}

}  // namespace gm
