/*
 * Runs a guild's shared boss fight: a player spends one of their tries on a battle, and the damage
 * done is added to a guild total that is ranked against other guilds. The counts live under one
 * database node per period, split into attack counts, damage totals and a record per attacking
 * player. battle() starts a fight and won() books its result, while giverew() later pays by rank
 * for the period it is given. Every database read raises the wait panel first and its callback
 * goes on only while that token is current, so a late answer changes nothing.
 */
#include "guilds/guildboss.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "battle/battlepieces.h"
#include "battle/battlesys.h"
#include "battle/effects.h"
#include "battle/hero.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "guilds/guild.h"
#include "guilds/guildnhandler.h"
#include "guilds/guildperiod.h"
#include "guilds/guildranking.h"
#include "modes/idle/idlebattle.h"
#include "platform/engine.h"

namespace gm {

using namespace guildnodes;

namespace {

std::string at(const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : std::string(); }

}  // namespace

// Empty when no guild object is linked; giverew() stops on an empty name.
std::string guildboss::gname() const { return guild ? guild->guildname : std::string(); }

// Reads the handler's period key on each call, so callers that write more than once keep the
// result in a local to stay within one period.
DbRef guildboss::period() const {
    return named(engine().db().child("guildboss"), ghandler ? ghandler->weeklyseaosn : std::string("0"));
}

void guildboss::update(float dt) {
    if (counter > 0) counter -= dt;
    if (counter2 > 0) counter2 -= dt;
}

// Zero means that the day has no figure of its own, not that no attacks are left: battle() then
// skips its check and won() counts against 80.
int guildboss::cap() const {
    const UtcTime now = engine().clock().now();
    if (guildperiod::friday(now)) return 40;
    if (guildperiod::saturday(now)) return 80;
    return 0;
}

void guildboss::capmessage() {
    const UtcTime now = engine().clock().now();
    showmessage(error, guildperiod::friday(now) ? "The guild used all its attacks for today, please wait until tomorrow"
                                                : "The guild used all its attacks for today, you can't attack anymore");
}

void guildboss::tries() {
    show(battleob, gbosschance > 0);
    show(nochances, gbosschance <= 0);
    if (showchances) showchances->setText(links.text(1025) + std::to_string(gbosschance) + "/2");
}

// While opened_ is set, further calls return at once, so the boss picture and the guild total are
// loaded by the first call only.
void guildboss::opened() {
    if (opened_) return;
    opened_ = true;
    tries();
    // The day of the clock picks the band, and the same band indexes the enemies list in battle(),
    // so gbossob and enemies must keep the same order.
    const int band = guildperiod::band(engine().clock().now().day);
    for (size_t i = 0; i < gbossob.size(); ++i) show(gbossob[i], static_cast<int>(i) == band);
    const int t = ban.raise(*this);
    named(period().child("ranking"), gname()).get(safe([this, t](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        ban.lower();
        if (!r.completed()) return;
        if (!shows.empty() && shows[0])
            shows[0]->setText(links.text(1045) + (s.exists() ? grouped(whole(s.value())) : std::string("0")));
    }));
}

void guildboss::battle() {
    if (gbosschance < 1 || !bm) return;
    if (idlebattle::firststage(bm->idle)) return showmessage(error, idlebattle::firststagenote(bm->idle));
    if (bm->started || shown(bm->battlemenu)) return;
    const int t = ban.raise(*this);
    if (ghandler && !ghandler->manage()) {
        ban.lower();
        return showmessage(error, links.text(1032));
    }
    // This read reserves nothing. It turns the player away early, before a try is spent; the count
    // itself moves in won(), whose transaction has the last word.
    named(period().child("attacktimes"), gname()).get(safe([this, t](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        ban.lower();
        if (!r.completed() || !bm) return;
        const int limit = cap();
        if (limit > 0 && whole(s.value()) >= limit) return capmessage();
        // Checked a second time because another battle may have started or its menu opened while
        // the read was under way.
        if (bm->started || shown(bm->battlemenu)) return;
        const int band = guildperiod::band(engine().clock().now().day);
        const hero* tmpl = static_cast<size_t>(band) < enemies.size() ? bm->gettemplate(enemies[static_cast<size_t>(band)]) : nullptr;
        // Leaves before the try is taken, so a band without a template costs the player nothing.
        if (!tmpl) return;
        bm->battletype = modenumber;
        // The try is spent and sent off when the fight starts, not when it ends, so leaving a
        // fight midway does not give it back.
        gbosschance -= 1;
        if (links.hub) links.hub->sendnormaldata("gbosschance", gbosschance);
        if (gbosschance <= 0 && ghandler) ghandler->hidebossbadges();
        tries();

        Object& obj = scene().instantiate(tmpl->object(), bm->parentzo.get());
        obj.setActive(true);
        hero& u = *obj.get<hero>();
        bm->enemies.emplace_back(u);
        obj.sortingOrder = 9;
        if (u.sortcontrol) u.sortcontrol->sortingOrder = 9;
        // Replaces the values that came with the template on this instance only. With damage,
        // defence and speed at zero, the fight measures how much health the player can take off.
        u.maxhealth = kHealth;
        u.dmg = 0;
        u.defence = 0;
        u.speed = 0;
        u.bm = *bm;
        const Object* point = bm->center.size() > 2 ? bm->center[2].get() : nullptr;
        if (point) obj.position = point->position;
        u.launch(2, 1000, 2);
        obj.scale = {obj.scale.x * 1.3f, obj.scale.y * 1.3f, obj.scale.z * 1.3f};
        // Set after launch() so that the fight starts from exactly kHealth, the figure won()
        // subtracts from, whatever launch() leaves in the field.
        u.health = kHealth;
        obj.add<stunimmu>().hero = u;
        for (const auto& c : obj.children())
            if (c->get<empty>()) c->setActive(false);
        bm->readynormal();
        bm->startbattle();
        if (bm->bosshp) bm->bosshp->setoz(Ref<hero>(u));
    }));
}

void guildboss::won(float left) {
    if (ghandler && !ghandler->manage()) {
        ban.lower();
        return showmessage(error, links.text(1032));
    }
    // A killing blow may push health below zero; without this the overshoot would count as damage.
    // With left at -50 the guild is credited kHealth, not kHealth + 50.
    if (left < 0) left = 0;
    const float rest = kHealth - left;   // single precision, as the health is kept
    const int64_t d = static_cast<int64_t>(std::nearbyint(static_cast<double>(rest)));
    if (rewardcount) rewardcount->setText("x300");
    if (links.inv) {
        if (rewardbg) rewardbg->sprite = at(links.inv->bgs, 3);
        if (rewardicon) rewardicon->sprite = at(links.inv->pics, 25);
    }
    show(rewards);
    // Guild, player and period are fixed here and captured, so all the writes below go to the same
    // place even if the guild or period changes meanwhile.
    const std::string g = gname(), me = links.uidk();
    const DbRef p = period();
    // A fight begun on Saturday may end on Sunday, when cap() gives 0; it is then counted against
    // 80.
    const int limit = cap() > 0 ? cap() : 80;
    const int t = ban.raise(*this);
    // The try is counted where the count is kept: of tries that end together, those past
    // the cap are refused and nothing of them is paid.
    named(p.child("attacktimes"), g)
        .transaction(
            [limit](const Json& cur) -> std::optional<Json> {
                // With a limit of 40, a stored 39 becomes 40 and is committed, while a stored 40
                // returns nothing and the write is dropped.
                const int64_t n = whole(cur);
                if (n >= limit) return std::nullopt;
                return Json(n + 1);
            },
            safe([this, t, g, me, p, d](const DbResult& r, bool committed, const Snapshot&) {
                if (!ban.current(t)) return;
                ban.lower();
                if (!r.completed()) return;
                // A completed but uncommitted transaction means that the cap was reached, so
                // stones, damage and the player's record are all skipped.
                if (!committed) return capmessage();
                if (links.inv) {
                    links.inv->guildstone += kStones;
                    if (links.hub) links.hub->sendnormaldata("guildstone", links.inv->guildstone);
                }
                // Adding inside a transaction keeps the damage of guild mates who finish at the
                // same moment; the label then shows the total as stored, theirs included.
                named(p.child("ranking"), g)
                    .transaction(
                        [d](const Json& cur) -> std::optional<Json> { return Json(whole(cur) + d); },
                        safe([this](const DbResult& rr, bool ok, const Snapshot& s) {
                            if (rr.completed() && ok && !shows.empty() && shows[0])
                                shows[0]->setText(links.text(1045) + grouped(whole(s.value())));
                        }));
                const std::string name = links.heroc ? links.heroc->playername : std::string();
                const int prof = links.heroc ? links.heroc->profilepic : 0;
                named(named(p.child("attacked"), g), me)
                    .transaction([name, prof](const Json& cur) -> std::optional<Json> {
                        // A missing record counts as 0, so the first attack stores 1 and a stored
                        // 3 becomes 4. The whole record is rewritten, which also refreshes the
                        // name and picture.
                        const int64_t c = cur.is_object() ? whole(cur.value("value", Json())) : 0;
                        return Json{{"name", name}, {"prof", prof}, {"value", c + 1}};
                    });
            }));
}

void guildboss::won(battlesys& b) { won(b.bosshealth()); }

void guildboss::showattackmenu() {
    if (counter2 > 0) return;
    const int t = ban.raise(*this);
    named(period().child("attacked"), gname()).get(safe([this, t](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        ban.lower();
        if (!r.completed() || !s.exists()) return;
        // The guard starts only once records have arrived, so after a failed or empty read the
        // player can ask again at once.
        counter2 = kGuard;
        const Color faded{1, 1, 1, 100 / 255.0f}, lit{1, 1, 1, 1};
        // All rows are emptied and hidden first, since fewer records than last time would
        // otherwise leave old players standing.
        for (attackrow& row : attackl()) {
            if (row.showname) row.showname->setText("");
            if (row.pic) row.pic->sprite = emptypic;
            for (const Ref<Image>& sw : row.swords)
                if (sw) {
                    sw->color = faded;
                    sw->object().setActive(false);
                }
            show(row.object, false);
        }
        // More records than rows: the highest counts, in key order.
        const std::vector<Snapshot> records = guildnodes::topbyvalue(s.children(), attackl().size());
        // The first record stands lowest; packed to the top the list reads in descending key order.
        const size_t m = records.size();
        for (size_t i = 0; i < m; ++i) {
            const Snapshot& rec = records[i];
            // With three records, numbers 0, 1 and 2 go to rows 2, 1 and 0. This needs m to be no
            // larger than the number of rows, or the index would run past the end.
            attackrow& row = attackl()[m - 1 - i];
            const int64_t v = rec.child("value").toInt();
            for (size_t k = 0; k < row.swords.size(); ++k)
                if (row.swords[k]) {
                    row.swords[k]->object().setActive(true);
                    // A count of 2 lights the first two swords; a count of 6 is held at 4.
                    row.swords[k]->color = static_cast<int64_t>(k) < std::min<int64_t>(v, 4) ? lit : faded;
                }
            if (row.showname && rec.hasChild("name")) row.showname->setPlayerText(rec.child("name").text());
            if (row.pic && rec.hasChild("prof") && links.heroc) {
                const int64_t n = rec.child("prof").toInt();
                row.pic->sprite = n >= 0 && static_cast<size_t>(n) < links.heroc->pics.size() ? links.heroc->pics[static_cast<size_t>(n)] : emptypic;
            }
            show(row.object);
        }
        show(attackpanel);
    }));
}

// Until the guard runs out, calls are answered from the saved snapshot without another read.
void guildboss::rankingz() {
    if (counter > 0) {
        if (ranking) ranking->shows(saved);
        return;
    }
    const int t = ban.raise(*this);
    counter = kGuard;
    period().child("ranking").orderByValue().limitToLast(kBoard).get(safe([this, t](const DbResult& r, const Snapshot& s) {
        if (!ban.current(t)) return;
        ban.lower();
        if (!r.completed()) return;
        saved = s;
        if (ranking) ranking->shows(saved);
    }));
}

void guildboss::giverew(const std::string& key) {
    const std::string g = gname(), me = links.uidk();
    if (g.empty()) return;
    const DbRef p = named(engine().db().child("guildboss"), key);
    const int t = ban.raise(*this);
    // Only a player with an attack record of their own in that period is paid; without one nothing
    // is shown.
    named(named(p.child("attacked"), g), me).get(safe([this, t, p, g](const DbResult& r, const Snapshot& own) {
        if (!ban.current(t)) return;
        if (!r.completed() || !own.exists()) return ban.lower();
        const int t2 = ban.raise(*this);
        p.child("ranking").orderByValue().limitToLast(kBoard).get(safe([this, t2, g](const DbResult& rr, const Snapshot& s) {
            if (!ban.current(t2)) return;
            ban.lower();
            if (!rr.completed() || !s.exists()) return;
            const std::vector<Snapshot> entries = s.children();
            int rank = 0;
            int64_t total = 0;
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].key() == g) {
                    // Entries come in ascending order, so the last one ranks first: of three,
                    // index 2 gives rank 1 and index 0 gives rank 3. A guild outside the kBoard
                    // highest keeps rank 0.
                    rank = static_cast<int>(entries.size() - i);
                    total = entries[i].toInt();
                }
            // Rank 1 pays 5000, rank 2 pays 4800 and rank 23 pays 600; lower ranks and unranked
            // guilds get 400.
            const int amount = rank >= 1 && rank <= 23 ? 5200 - 200 * rank : 400;
            auto set = [this](size_t i, const std::string& text) {
                if (i < shows.size() && shows[i]) shows[i]->setText(text);
            };
            set(1, std::to_string(amount));
            if (rank > 0) set(2, links.text(1045) + grouped(total));
            set(3, rank > 0 ? links.text(1005) + std::to_string(rank) : "??");
            if (links.inv) {
                links.inv->guildstone += amount;
                if (links.hub) links.hub->sendnormaldata("guildstone", links.inv->guildstone);
            }
            show(rewardpanel);
            if (rewardani) rewardani->play();
        }));
    }));
}

}  // namespace gm
