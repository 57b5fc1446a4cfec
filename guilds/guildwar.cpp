/*
 * Runs a guild's daily war: finds an opponent, shows its defenders, starts attacks on them and
 * records the results. opened() reads the own season score and hands over to checker(), which
 * reads the day's record and either starts the search in matchmaking() and pick() or fills the
 * screen through showday() and getneemyguilddata(). A tapped row goes through battle(), showui()
 * and fight(), which share the chosen row in saveduidk, and the outcome is stored by win() or
 * lose(). Database reads check their ban token first and stop when it is no longer current.
 */
#include "guilds/guildwar.h"

#include <algorithm>
#include <memory>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/time.h"
#include "gear/inventory.h"
#include "guilds/guild.h"
#include "guilds/guildnhandler.h"
#include "guilds/guildranking.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "heroes/power.h"
#include "modes/idle/idlebattle.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/random.h"
#include "social/profileview.h"
#include "social/storedteam.h"

namespace gm {

using namespace guildnodes;

namespace {

// Many indices passed here come from stored records, so one that is negative or past the end gives
// an empty name instead of reading outside the list.
std::string at(const std::vector<std::string>& list, long long i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : std::string();
}

DbRef playerdata(const DbRef& root, const std::string& server, const std::string& uid) {
    return named(named(root.child("serverXs"), server).child("playerdata"), uid);
}

// The display name of hero kind `kind`, empty when the battle screen has none.
std::string kindname(const battlesys* bm, long long kind) {
    if (!bm || kind < 0 || kind >= battlesys::herokinds) return {};
    const hero* t = bm->gettemplate(static_cast<int>(kind));
    return t ? t->heroname : std::string();
}

// Hero models on the pre-battle stands: a kind's look for its form, small and facing the
// other side.
constexpr float kStandScale = 0.12f;
constexpr float kStandTurn = 180;

// One guild's war on one day, shared by its members. It holds the match fields opponame,
// enemycount and winperc, the beaten defenders under defenses and the members who have fought
// under attacklist.
DbRef dayrecord(const DbRef& root, const std::string& g, int day) {
    return named(root.child("guildwar/data"), g).child(std::to_string(day));
}

}  // namespace

void warobs::fight() {
    if (!war) return;
    // A defender already beaten is refused while the war is undecided. Once the victory mark is
    // up, beaten defenders can be fought again, and win() lets the new defeat replace the stored
    // one.
    if (shown(defeated) && !(war->vicob && war->vicob->activeSelf()))
        return showmessage(war->error, war->links.text(1039));
    war->battle(uid, server, index);
}

// The percentage of enemy defenders set as the goal, from the own member count a and the enemy's
// defender count b. Each member more than the enemy adds 5 points to 50 and each one fewer takes
// off 3: 25 against 20 gives 75, 20 against 25 gives 35. A lead of 10 or more gives 100, and a
// deficit of 10 or more gives 20.
int guildwar::winpercent(int a, int b) {
    const int diff = a - b;
    if (diff >= 10) return 100;
    if (diff >= 1) return 50 + 5 * diff;
    if (diff == 0) return 50;
    if (diff >= -9) return 50 + 3 * diff;
    return 20;
}

std::string guildwar::gname() const { return guild ? guild->guildname : std::string(); }

// fight() and win() compare this with links.fulltime(), the day code the war records are filed
// under, and refuse when the two differ.
int guildwar::today() const {
    const UtcTime n = engine().clock().now();
    return time::daycode(n.year, n.month, n.day);
}

// Each guard counts down until it is just below zero and rests there. The methods that use them
// test for more than 0, so setting a guard to 0 opens it at once.
void guildwar::update(float dt) {
    if (counterzz >= 0) counterzz -= dt;
    if (counter >= 0) counter -= dt;
    if (counter2 >= 0) counter2 -= dt;
}

void guildwar::opened() {
    // Later showings only check the day again.
    if (opened_) return checker();
    opened_ = true;
    if (showname) showname->setPlayerText(gname());
    show(battleob, warchance > 0);
    show(attacksleftob, warchance > 0);
    counterzz = 0;
    // One entry per defender row, where battle() keeps what it has read. A false in readsnaps
    // means the row's records are still to be fetched.
    datasnaps.assign(kRows, Snapshot());
    battlesnaps.assign(kRows, Snapshot());
    readsnaps.assign(kRows, false);
    const int t = ban.raise(*this);
    // The score has to be known before checker() runs, because a day without a match leads
    // straight to matchmaking(), which searches around this score.
    named(engine().db().child("guildwar/ranking").child(std::to_string(links.season())), gname())
        .get(safe([this, t](const DbResult& r, const Snapshot& s) {
            if (!ban.current(t)) return;
            ban.lower();
            if (!r.completed()) return;
            score = static_cast<int>(s.toInt());
            checker();
        }));
}

// Chooses the next step from the day's record: with no match it starts the search, with a match on
// its way it polls, and with a stored match it fills the screen. Callers that need a fresh read
// set counterzz to 0 first, or the guard turns them away.
void guildwar::checker() {
    if (!opened_ || counterzz > 0) return;
    const int t = ban.raise(*this);
    const DbRef root = engine().db();
    dayrecord(root, gname(), links.fulltime()).get(safe([this, t, root](const DbResult& r, const Snapshot& day) {
        if (!ban.current(t)) return;
        if (!r.completed()) return ban.lower();
        // The guard starts after a completed read, so a failed one can be repeated at once.
        counterzz = kGuard;
        if (!day.exists() || !day.hasChild("opponame")) {
            // store() fills enemyname when an opponent has been drawn, so an empty name means that
            // no search has got that far. The search starts with scores up to 10 points away.
            if (enemyname.empty()) {
                limit = 10;
                polls_ = 0;
                return matchmaking();
            }
            ban.lower();
            // The match's record is on its way; it is looked for every second, ten times.
            counterzz = 0;
            // Without the 0 above, the guard set earlier in this reply would stop the retry. The
            // values 0 to 9 of polls_ pass, which makes the ten tries.
            if (polls_++ < 10) invoke("checker", 1, [this] { checker(); });
            return;
        }
        polls_ = 0;
        // markrows() and getneemyguilddata() take the beaten defenders from this copy, so it must
        // be set before either runs.
        temps = day;
        showday(day);
        // The enemy rows are loaded once. Later reads of the day mark new defeats on the rows
        // already there and do not fetch the enemy guild again.
        if (gotit) {
            markrows();
            return ban.lower();
        }
        named(named(root.child("guildwar/defenselist"), gname()), links.uidk())
            .get(safe([this, t](const DbResult& rr, const Snapshot& own) {
                if (!ban.current(t)) return;
                if (!rr.completed()) return ban.lower();
                gotit = true;
                // A member missing from the own defence list cannot attack: the badges and battle
                // controls go, but the enemy's rows are still loaded.
                if (!own.exists()) {
                    if (ghandler) ghandler->hidewarbadges();
                    show(attacksleftob, false);
                    show(battleob, false);
                }
                getneemyguilddata();
            }));
    }));
}

// defenses has one child per beaten defender, so beating the same one again does not raise the
// count. With 12 of 20 beaten and a winperc of 65, the bars fill to 0.6 and 0.65. An enemycount of
// 0 leaves the current bar empty instead of dividing by zero.
void guildwar::showday(const Snapshot& day) {
    enemyname = day.child("opponame").text();
    if (showoppo) showoppo->setPlayerText(enemyname);
    const int64_t d = static_cast<int64_t>(day.child("defenses").childCount());
    const int64_t n = day.child("enemycount").toInt();
    const int64_t w = day.child("winperc").toInt();
    if (showwinperc) showwinperc->setText(std::to_string(w) + "%");
    if (neededperc) neededperc->setFill(static_cast<float>(w) / 100);
    if (currentperc) currentperc->setFill(n > 0 ? static_cast<float>(d) / static_cast<float>(n) : 0);
    if (showownperc) showownperc->setText(percent(d, n));
    if (victory(d, n, w)) show(vicob);
}

// defenses is keyed by the defender's uidk, and the text of each child is the name of the member
// who won. Unused rows have an empty uidk and are passed over.
void guildwar::markrows() {
    for (const Snapshot& c : temps.child("defenses").children())
        for (const Ref<gm::warobs>& row : defenders())
            if (row && !row->uidk.empty() && row->uidk == c.key()) {
                if (row->defeater) row->defeater->setPlayerText(links.text(1046) + c.text());
                show(row->defeated);
            }
}

// Looks for guilds whose season score lies within limit of the own score: a score of 300 with a
// limit of 50 asks for 250 to 350.
void guildwar::matchmaking() {
    const int t = ban.raise(*this);
    const std::string own = gname();
    engine()
        .db()
        .child("guildwar/ranking")
        .child(std::to_string(links.season()))
        .orderByValue()
        .startAt(Json(score - limit))
        .endAt(Json(score + limit))
        .get(safe([this, t, own](const DbResult& r, const Snapshot& s) {
            if (!ban.current(t)) return;
            if (!r.completed()) return ban.lower();
            const size_t k = s.childCount();
            std::vector<std::string> candidates;
            // A nonzero score was read from this same ranking, so the own guild lies inside the
            // window. A single result is then taken to be the own guild, and there is nobody to
            // draw.
            if (!(k == 0 || (k == 1 && score != 0)))
                for (const Snapshot& e : s.children())
                    if (e.key() != own) candidates.push_back(e.key());
            pick(std::move(candidates));
        }));
}

// Draws one candidate at random. One with an empty defence list is removed and the draw is
// repeated among the rest; when none is left, the window widens and the ranking is queried anew.
void guildwar::pick(std::vector<std::string> candidates) {
    if (candidates.empty()) {
        // The limit grows through 10, 50, 90, 130, 170, 210, 290, 370 and 450. The query at 450 is
        // the last: if it yields nobody either, the search ends with the message.
        if (limit >= 400) {
            ban.lower();
            return showmessage(mainerror, "Not enough opponents try again later");
        }
        limit += limit < 200 ? 40 : 80;
        return matchmaking();
    }
    const size_t i = static_cast<size_t>(engine().random().rangeInclusive(0, static_cast<int>(candidates.size()) - 1));
    const std::string enemy = candidates[i];
    const int t = ban.raise(*this);
    const DbRef root = engine().db();
    named(root.child("guildwar/defenselist"), enemy)
        .get(safe([this, t, root, enemy, candidates, i](const DbResult& r, const Snapshot& theirs) mutable {
            if (!ban.current(t)) return;
            if (!r.completed()) return ban.lower();
            // A guild with nobody to fight is passed over.
            if (theirs.childCount() == 0) {
                // The reply holds its own copy of the list, so i still points at the guild that
                // was drawn.
                candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
                return pick(std::move(candidates));
            }
            const int b = static_cast<int>(theirs.childCount());
            const int t2 = ban.raise(*this);
            named(root.child("guilds/guild"), gname())
                .child("members")
                .get(safe([this, t2, root, enemy, b](const DbResult& r2, const Snapshot& members) {
                    if (!ban.current(t2)) return;
                    if (!r2.completed()) return ban.lower();
                    const int t3 = ban.raise(*this);
                    const DbRef list = named(root.child("guildwar/defenselist"), gname());
                    list.get(safe([this, t3, list, enemy, b, members](const DbResult& r3, const Snapshot& ours) {
                        if (!ban.current(t3)) return;
                        if (!r3.completed()) return ban.lower();
                        // The own side is counted by members and not by its defence list, which
                        // may be out of date until the update below. The enemy is counted by its
                        // defence list.
                        const int a = static_cast<int>(members.childCount());
                        // The defence list follows the members: leavers out, newcomers in.
                        DbEntries sync;
                        // A null value in an update deletes the key. With members A, B and C and a
                        // list of B and D, the update removes D and adds A and C.
                        for (const Snapshot& e : ours.children())
                            if (!members.hasChild(e.key())) sync.emplace_back(e.key(), nullptr);
                        for (const Snapshot& m : members.children())
                            if (!ours.hasChild(m.key())) sync.emplace_back(m.key(), 1);
                        if (!sync.empty()) list.update(sync);
                        // With enemyname filled, the next checker() polls for the record instead
                        // of starting a second search.
                        store(enemy, b);
                        const int w = winpercent(a, b);
                        const int t4 = ban.raise(*this);
                        // One match per guild and day: the fields go together, and only
                        // while no match is stored.
                        dayrecord(engine().db(), gname(), links.fulltime())
                            .transaction(
                                [w, enemy, b](const Json& cur) -> std::optional<Json> {
                                    // A match stored first by another member stands. showday()
                                    // later replaces the enemyname drawn here with the stored one.
                                    if (cur.is_object() && cur.contains("opponame")) return std::nullopt;
                                    Json next = cur.is_object() ? cur : Json::object();
                                    next["winperc"] = w;
                                    next["opponame"] = enemy;
                                    next["enemycount"] = b;
                                    return next;
                                },
                                safe([this, t4](const DbResult&, bool, const Snapshot&) {
                                    // Both outcomes lead back to checker(), because the stored
                                    // record decides the opponent no matter which member wrote it.
                                    if (ban.current(t4)) ban.lower();
                                    counterzz = 0;
                                    invoke("checker", 1, [this] { checker(); });
                                }));
                    }));
                }));
        }));
}

void guildwar::store(const std::string& enemy, int) {
    enemyname = enemy;
    counterzz = 0;
}

// Fills the defender rows from two reads: the defence list says who can be fought, and the member
// list gives name, server and uid. Members not on the list get no row, and those beyond the last
// row are left out. Rows follow the power order of the query, and win() sets its reward by row
// number.
void guildwar::getneemyguilddata() {
    const int t = ban.raise(*this);
    const DbRef root = engine().db();
    const std::string enemy = enemyname;
    named(root.child("guildwar/defenselist"), enemy).get(safe([this, t, root, enemy](const DbResult& r, const Snapshot& list) {
        if (!ban.current(t)) return;
        if (!r.completed()) return ban.lower();
        named(root.child("guilds/guild"), enemy)
            .child("members")
            .orderByChild("power")
            .get(safe([this, t, list](const DbResult& r2, const Snapshot& members) {
                if (!ban.current(t)) return;
                ban.lower();
                if (!r2.completed()) return;
                for (const Ref<gm::warobs>& row : defenders())
                    if (row) {
                        // The rows are emptied before the first is filled, so that no earlier
                        // defender stays behind when there are fewer now.
                        row->uidk.clear();
                        row->object().setActive(false);
                        show(row->defeated, false);
                    }
                size_t j = 0;
                for (const Snapshot& m : members.children()) {
                    if (!list.hasChild(m.key())) continue;
                    if (j >= defenders().size()) break;
                    gm::warobs& row = *defenders()[j++];
                    row.uidk = m.key();
                    row.server = m.child("server").text();
                    row.uid = m.child("uid").text();
                    if (row.showname) row.showname->setPlayerText(m.child("name").text());
                    // checker() does not call markrows() on this first load, so defeats already
                    // stored are marked while the row is filled.
                    const Snapshot beaten = temps.child("defenses").child(m.key());
                    if (beaten.exists()) {
                        if (row.defeater) row.defeater->setPlayerText(links.text(1046) + beaten.text());
                        show(row.defeated);
                    }
                    if (row.hero) {
                        scene().destroy(row.hero.get());
                        row.hero = {};
                    }
                    if (m.hasChild("prof") && bm) {
                        const long long kind = m.child("prof").toInt();
                        // The kind comes from the database and is range-checked before it serves
                        // as a template number. The row uses the third look; a kind with fewer
                        // looks leaves it without a model.
                        const hero* tm = kind >= 0 && kind < battlesys::herokinds ? bm->gettemplate(static_cast<int>(kind)) : nullptr;
                        if (tm && tm->anis().size() >= 3 && tm->anis()[2]) {
                            Object& model = scene().instantiate(*tm->anis()[2], &row.object());
                            model.setActive(true);
                            model.scale = {model.scale.x * 0.045f, model.scale.y * 0.045f, model.scale.z * 0.045f};
                            model.position = {0, 2, 0};
                            if (!model.get<Image>()) model.add<Image>(model.name());
                            row.hero = model;
                        }
                    }
                    row.object().setActive(true);
                }
            }));
    }));
}

// Opens the pre-battle view for one row. The player's forshow and hero records are read one after
// the other and kept under the row number, so looking at the same defender again needs no read.
void guildwar::battle(const std::string& uid, const std::string& server, int index) {
    if (warchance <= 0) return showmessage(error, links.text(1047));
    if (index < 0 || index >= kRows) return;
    const int t = ban.raise(*this);
    saveduidk = index;
    if (readsnaps.size() < kRows) readsnaps.assign(kRows, false);
    if (datasnaps.size() < kRows) datasnaps.assign(kRows, Snapshot());
    if (battlesnaps.size() < kRows) battlesnaps.assign(kRows, Snapshot());
    if (readsnaps[static_cast<size_t>(index)]) {
        ban.lower();
        return showui();
    }
    const DbRef player = playerdata(engine().db(), server, uid);
    player.child("forshow").get(safe([this, t, player, index](const DbResult& r, const Snapshot& prof) {
        if (!ban.current(t)) return;
        if (!r.completed()) return ban.lower();
        datasnaps[static_cast<size_t>(index)] = prof;
        player.child("hero").get(safe([this, t, index](const DbResult& r2, const Snapshot& heroes) {
            if (!ban.current(t)) return;
            ban.lower();
            if (!r2.completed()) return;
            battlesnaps[static_cast<size_t>(index)] = heroes;
            // Set after both reads have succeeded. A failure in either leaves it false, and the
            // next tap reads both again.
            readsnaps[static_cast<size_t>(index)] = true;
            showui();
        }));
    }));
}

void guildwar::showui() {
    const size_t i = static_cast<size_t>(saveduidk);
    if (i >= datasnaps.size()) return;
    const herochoice* hc = links.heroc.get();
    if (ownname && hc) ownname->setPlayerText(hc->playername);
    if (ownpower) ownpower->setText(std::to_string(roundHalfEven(power ? power->powerval : 0)));
    if (ownlevel && hc) ownlevel->setText(std::to_string(static_cast<int>(hc->level)));
    if (ownpic && hc) ownpic->sprite = at(hc->pics, hc->profilepic);
    if (ownframe && hc) ownframe->sprite = at(hc->framepics, hc->framespic);
    const Snapshot& prof = datasnaps[i];
    if (enemyshowname) enemyshowname->setPlayerText(prof.hasChild("name") ? prof.child("name").text() : "");
    if (enemypower) enemypower->setPlayerText(prof.hasChild("power") ? "Power " + prof.child("power").text() : "");
    if (enemylevel) enemylevel->setPlayerText(prof.hasChild("level") ? prof.child("level").text() : "");
    if (enemypic && hc) enemypic->sprite = at(hc->pics, prof.child("pic").toInt());
    if (enemyframe && hc) enemyframe->sprite = at(hc->framepics, prof.child("frame").toInt());
    const heroinv* roster = links.hub && links.hub->heroinv ? links.hub->heroinv.get() : nullptr;
    for (Ref<Label>& s : stands)
        if (s) s->setText("");
    // stand() adds new models under the same stands, so those of the previous view have to go
    // first or both would be seen.
    for (ObjRef& m : models)
        if (m) scene().destroy(m.get());
    models.clear();
    // Own positions 0 to 8 use the stands of the same number. Each holds a roster slot; a negative
    // slot or one past the roster leaves its stand empty.
    for (size_t p = 0; p < 9 && lineup && p < lineup->lineupindex.size(); ++p) {
        const int slot = lineup->lineupindex[p];
        if (slot < 0 || !roster || static_cast<size_t>(slot) >= roster->heroesindex.size()) continue;
        const size_t s = static_cast<size_t>(slot);
        stand(p, roster->heroesindex[s], s < roster->heroesform.size() ? roster->heroesform[s] : 0);
    }
    // Enemy positions start at stand 9, so position 2 stands at 11. The value at a position is the
    // child key in the hero record, and a child without heroesindex leaves the stand empty.
    const std::vector<int> theirs = profileview::lineup(prof);
    for (size_t p = 0; p < theirs.size(); ++p) {
        if (theirs[p] < 0) continue;
        const Snapshot h = battlesnaps[i].child(std::to_string(theirs[p]));
        if (!h.hasChild("heroesindex")) continue;
        stand(9 + p, h.child("heroesindex").toInt(), h.hasChild("heroesform") ? h.child("heroesform").toInt() : 0);
    }
    show(prebattle);
}

void guildwar::stand(size_t at, long long kind, long long form) {
    if (at >= stands.size() || !stands[at]) return;
    stands[at]->setText(kindname(bm.get(), kind));
    const hero* t = bm && kind >= 0 && kind < battlesys::herokinds ? bm->gettemplate(static_cast<int>(kind)) : nullptr;
    if (!t || t->anis().empty()) return;
    // The form is held to 0..2 and then to the last look the kind has: form 5 gives look 2 when
    // there are three looks and look 1 when there are two.
    const size_t look = std::min(static_cast<size_t>(std::clamp(form, 0LL, 2LL)), t->anis().size() - 1);
    if (!t->anis()[look]) return;
    Object& model = scene().instantiate(*t->anis()[look], &stands[at]->object());
    model.setActive(true);
    model.scale = {model.scale.x * kStandScale, model.scale.y * kStandScale, model.scale.z * kStandScale};
    model.rotation.y += kStandTurn;
    models.emplace_back(model);
}

void guildwar::fight() {
    if (today() != links.fulltime()) return showmessage(error, "War has ended");
    const size_t i = static_cast<size_t>(saveduidk);
    if (!bm || i >= datasnaps.size() || warchance <= 0) return;
    if (bm->started || shown(bm->battlemenu)) return;
    if (idlebattle::firststage(bm->idle)) return showmessage(error, idlebattle::firststagenote(bm->idle));
    // The checks that can refuse the fight come before this line, so a refusal costs nothing. The
    // chance is spent and sent before the battle starts, so breaking the battle off does not bring
    // it back.
    warchance -= 1;
    if (links.hub) links.hub->sendnormaldata("warchance", warchance);
    show(battleob, false);
    show(attacksleftob, false);
    // The team is built from the snapshots that battle() kept, so the fight is against the line-up
    // shown before it, even if that player has changed it since.
    storedteam::rebuild(*bm, profileview::lineup(datasnaps[i]), battlesnaps[i], true);
    if (ghandler) ghandler->hidewarbadges();
    show(prebattle, false);
    bm->battletype = modenumber;
    bm->readynormal();
    bm->startbattle();
}

// Stores the defeat of the chosen defender and pays for it after the database has accepted it. The
// reward panel is already shown before that answer.
void guildwar::win() {
    if (today() != links.fulltime()) return showmessage(error, links.text(1048));
    const size_t i = static_cast<size_t>(saveduidk);
    if (i >= defenders().size() || !defenders()[i]) return;
    // Rows further down pay more: row 0 gives 302 stones and row 5 gives 312.
    const int stones = 302 + 2 * saveduidk;
    if (rewscount) rewscount->setText("x" + std::to_string(stones));
    if (links.inv) {
        if (rewsbg) rewsbg->sprite = at(links.inv->bgs, 3);
        if (rewsicon) rewsicon->sprite = at(links.inv->pics, 25);
    }
    show(rews);
    const std::string defender = defenders()[i]->uidk, me = links.uidk(), g = gname();
    const std::string name = links.heroc ? links.heroc->playername : std::string();
    const int prof = links.heroc ? links.heroc->profilepic : 0;
    // Tells whether the war was already won before this defeat is written. If so, the write may
    // replace an earlier winner's name and is paid as well; if not, a name already stored cancels
    // it.
    const bool won = victoryshown();
    const DbRef root = engine().db();
    const DbRef day = dayrecord(root, g, links.fulltime());
    const int t = ban.raise(*this);
    // The defeat is counted where it is written: of two members beating one defender at
    // once, one is paid and the other gets the chance back.
    named(day.child("defenses"), defender)
        .transaction(
            [won, name](const Json& cur) -> std::optional<Json> {
                if (!cur.is_null() && !won) return std::nullopt;
                return Json(name);
            },
            safe([this, t, day, root, me, g, name, prof, stones](const DbResult& r, bool committed, const Snapshot&) {
                if (!ban.current(t)) return;
                ban.lower();
                if (!r.completed()) return;
                if (!committed) {
                    showmessage(error, links.text(1049));
                    // The defender had already been beaten by the time of the write. The chance
                    // taken in fight() is returned and saved, and clearing the guard lets
                    // checker() mark the row.
                    warchance += 1;
                    if (links.hub) links.hub->sendnormaldata("warchance", warchance);
                    show(battleob);
                    show(attacksleftob);
                    counterzz = 0;
                    return checker();
                }
                // Marks that this member has fought on this day, which attacklist() shows as lit
                // swords. lose() sets the same mark.
                named(day.child("attacklist"), me).set(Json(1));
                if (links.inv) {
                    links.inv->guildstone += stones;
                    if (links.hub) links.hub->sendnormaldata("guildstone", links.inv->guildstone);
                }
                named(named(root.child("guildwar/counter").child(std::to_string(links.season())), g), me)
                    .transaction([name, prof](const Json& cur) -> std::optional<Json> {
                        // A missing counter is not an object and counts as 0, so the first attack
                        // stores 1. Name and picture are written anew each time, so the list
                        // follows a changed profile.
                        const int64_t c = cur.is_object() ? whole(cur.value("value", Json())) : 0;
                        return Json{{"name", name}, {"prof", prof}, {"value", c + 1}};
                    });
                counterzz = 0;
                checker();
            }));
}

// A lost attack counts as an attack too: it sets the day's mark and raises the season counter, but
// writes nothing under defenses. The 150 stones are added after the counter has been stored.
void guildwar::lose() {
    const std::string me = links.uidk(), g = gname();
    const std::string name = links.heroc ? links.heroc->playername : std::string();
    const int prof = links.heroc ? links.heroc->profilepic : 0;
    const DbRef root = engine().db();
    named(dayrecord(root, g, links.fulltime()).child("attacklist"), me).set(Json(1));
    const int t = ban.raise(*this);
    named(named(root.child("guildwar/counter").child(std::to_string(links.season())), g), me)
        .transaction(
            [name, prof](const Json& cur) -> std::optional<Json> {
                const int64_t c = cur.is_object() ? whole(cur.value("value", Json())) : 0;
                return Json{{"name", name}, {"prof", prof}, {"value", c + 1}};
            },
            safe([this, t](const DbResult& r, bool committed, const Snapshot&) {
                if (!ban.current(t)) return;
                ban.lower();
                if (!r.completed() || !committed || !links.inv) return;
                links.inv->guildstone += 150;
                if (links.hub) links.hub->sendnormaldata("guildstone", links.inv->guildstone);
            }));
}

// Joins two records: the season counter gives the members with their counts, and the day's marks
// say who has fought on this day. If either is missing, the panel is not opened.
void guildwar::attacklist() {
    if (counter2 > 0) return;
    const int t = ban.raise(*this);
    const DbRef root = engine().db();
    const std::string g = gname();
    named(root.child("guildwar/counter").child(std::to_string(links.season())), g)
        .get(safe([this, t, root, g](const DbResult& r, const Snapshot& counters) {
            if (!ban.current(t)) return;
            if (!r.completed() || !counters.exists()) return ban.lower();
            dayrecord(root, g, links.fulltime())
                .child("attacklist")
                .get(safe([this, t, counters](const DbResult& r2, const Snapshot& marks) {
                    if (!ban.current(t)) return;
                    ban.lower();
                    if (!r2.completed() || !marks.exists()) return;
                    // Started after both reads have brought data, so a failed or empty one does
                    // not hold up the next try.
                    counter2 = kGuard;
                    const Color faded{1, 1, 1, 100 / 255.0f}, lit{1, 1, 1, 1};
                    for (listrow& row : warlist()) {
                        row.uidk.clear();
                        if (row.showname) row.showname->setText("");
                        if (row.showvalue) row.showvalue->setText("");
                        if (row.pic) row.pic->sprite = emptypic;
                        if (row.swords) {
                            row.swords->color = faded;
                            row.swords->object().setActive(false);
                        }
                        show(row.object, false);
                    }
                    // More records than rows: the highest counts, in key order.
                    const std::vector<Snapshot> records = guildnodes::topbyvalue(counters.children(), warlist().size());
                    const size_t m = records.size();
                    for (size_t i = 0; i < m; ++i) {
                        const Snapshot& rec = records[i];
                        // The used rows are filled from the bottom up: of 3 records, the first
                        // goes to row 2 and the last to row 0.
                        listrow& row = warlist()[m - 1 - i];
                        row.uidk = rec.key();
                        if (row.showname && rec.hasChild("name")) row.showname->setPlayerText(rec.child("name").text());
                        if (row.showvalue && rec.hasChild("value")) row.showvalue->setText(rec.child("value").text());
                        if (row.pic && rec.hasChild("prof") && links.heroc)
                            row.pic->sprite = at(links.heroc->pics, rec.child("prof").toInt());
                        const bool fought = marks.hasChild(rec.key());
                        if (row.swords) {
                            row.swords->color = fought ? lit : faded;
                            // While some rows are unused, members who have not fought show faded
                            // swords. With every row in use, those swords are hidden and the lit
                            // ones remain.
                            row.swords->object().setActive(fought || m < warlist().size());
                        }
                        show(row.object);
                    }
                    show(listpanel);
                }));
        }));
}

// While the guard runs, the board is shown from the saved snapshot without a read. The guard
// starts with the request and not with its reply.
void guildwar::rankingz() {
    if (counter > 0) {
        if (ranking) ranking->shows(saved);
        return;
    }
    const int t = ban.raise(*this);
    counter = kGuard;
    // Values sort from low to high, so the last kBoard entries are the highest scores.
    engine()
        .db()
        .child("guildwar/ranking")
        .child(std::to_string(links.season()))
        .orderByValue()
        .limitToLast(kBoard)
        .get(safe([this, t](const DbResult& r, const Snapshot& s) {
            if (!ban.current(t)) return;
            ban.lower();
            if (!r.completed()) return;
            saved = s;
            if (ranking) ranking->shows(saved);
        }));
}

}  // namespace gm
