/*
 * Runs the siege, an endless run of growing waves with a choice of boosts after each fifth one,
 * and its season board. attackwb spends a chance, puts up the first wave and starts the battle;
 * buffshandler builds each wave and draws the offers that choosebuff applies. The counter rounds
 * ties these together: it sets the strength of the next wave, the moment of an offer and the final
 * score. won pays the run and raises the board entry, while givereward leads through the shared
 * season reads to paid.
 */
#include "coop/siege.h"

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "battle/passive.h"
#include "battle/scripts/scriptshape.h"
#include "coop/worldboss.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "core/herochoice.h"
#include "core/pathseg.h"
#include "core/records.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "shops/trade.h"

namespace gm {

namespace {

std::string entry(const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : std::string(); }

}  // namespace

// Each server has its own board for each season, at serverXs, the server key, siege and the season
// number.
DbRef siege::board(int s) const {
    const std::string serverkey = inv ? inv->servername : std::string();
    return childseg(engine().db().child("serverXs"), serverkey).child("siege").child(std::to_string(s));
}

void siege::rankline(const std::string& t) {
    if (showrank) showrank->setText(t);
}

// The kinds 0 to 5 must stay in step with the cases in applybuff, as this text is shown both on
// the offer and over the heroes.
std::string siege::bufflabel(int kind) const {
    switch (kind) {
    case 0: return "+10% " + text(1033);
    case 1: return "+10% " + text(1034);
    case 2: return "+10% " + text(1035);
    case 3: return "+10% " + text(1036);
    case 4: return "+20% " + text(1037);
    case 5: return "+20% " + text(1038);
    default: return {};
    }
}

void siege::opened() {
    if (setup_) return;
    setup_ = true;
    // buffshandler and choosebuff index this list directly, so its three entries must exist before
    // a battle.
    buffsasver.assign(3, 0);
    const int chances = wb ? wb->attackchance : 0;
    // The limit matches the one in attackwb: a battle needs at least 2 chances, so a player with 1
    // already sees the no-chances state.
    show(battleob, chances > 1);
    show(nochances, chances <= 1);
    setlabel(0, text(1031) + "??");
    if (showrank) showrank->setText(text(1005) + "??");
    const int s = season();
    childseg(board(s), uid()).get(safe([this, s](const DbResult& r, const Snapshot& own) {
        if (!r.completed()) return;
        // A player without an entry sees zero rewards, and the board itself is not read.
        if (!own.hasChild("value")) {
            setlabel(1, amount(0));
            setlabel(2, amount(0));
            return;
        }
        setlabel(0, text(1031) + fmtWhole(own.child("value").toFloat()));
        readstanding(s);
    }));
}

void siege::attackwb() {
    if (!wb || wb->attackchance < 2 || !bm) return;
    // A second battle never starts over a running one, so no chance is spent on it.
    if (idlebattle::firststage(bm->idle)) return showmessage(error, idlebattle::firststagenote(bm->idle));
    if (bm->started || shown(bm->battlemenu)) return;
    // Spending happens only after all the refusals above, so a refused tap costs nothing.
    wb->attackchance -= 1;
    if (data) data->sendnormaldata("attackchance", wb->attackchance);
    show(battleob, false);
    show(nochances);
    rounds = 0;
    // An offer left open by an earlier battle must not be taken in this one.
    offered_ = false;
    // With rounds at 0 this builds wave 1 without an offer, and it must come before startbattle so
    // that the enemies are there.
    buffshandler();
    bm->battletype = modenumber;
    bm->readynormal();
    bm->startbattle();
}

// Builds the wave after the ones already counted in rounds, preceded by an offer when that count
// is a multiple of five. The first offer thus comes with wave 6.
void siege::buffshandler() {
    Random& rnd = engine().random();
    if (rounds > 0 && rounds % 5 == 0) {
        show(buffani);
        for (size_t i = 0; i < 3; ++i) {
            // The draw repeats until it differs from the earlier picks of this offer. Three picks
            // out of six kinds always leave a free one, so the loop can end.
            int k = rnd.rangeInclusive(0, 5);
            while ((i >= 1 && k == buffsasver[0]) || (i == 2 && k == buffsasver[1])) k = rnd.rangeInclusive(0, 5);
            buffsasver[i] = k;
            if (i < pics.size() && pics[i]) pics[i]->sprite = entry(buffpics, static_cast<size_t>(k));
            if (i < showbuffs.size() && showbuffs[i]) showbuffs[i]->setText(bufflabel(k));
        }
        offered_ = true;
        if (buffanim) buffanim->play();
    }
    if (!bm) return;
    const int n = rounds + 1;
    // Strength grows with the square of the wave: wave 6 multiplies the template's stats by 36.
    const float grow = static_cast<float>(n) * static_cast<float>(n);
    // Waves 1 to 10 use form 0, 11 to 20 form 1 and 21 to 30 form 2. After that the integer
    // division takes over: wave 31 gives 3 and wave 41 gives 4.
    const int form = n <= 10 ? 0 : n <= 20 ? 1 : n <= 30 ? 2 : (n - 1) / 10;
    // Nine places are drawn independently, so a kind may repeat. An empty list skips the loop,
    // which avoids a draw from 0 to -1.
    for (size_t i = 0; i < 9 && !enemies.empty(); ++i) {
        const int id = enemies[static_cast<size_t>(rnd.rangeInclusive(0, static_cast<int>(enemies.size()) - 1))];
        const hero* tmpl = bm->gettemplate(id);
        // The place stays empty, and the units after it keep their own positions.
        if (!tmpl) continue;
        Object& obj = scene().instantiate(tmpl->object(), bm->parentzo.get());
        obj.setActive(true);
        hero& u = *obj.get<hero>();
        bm->enemies.emplace_back(u);
        if (i < bm->posenemy.size() && bm->posenemy[i]) obj.position = bm->posenemy[i]->position;
        if (u.sortcontrol) u.sortcontrol->sortingOrder = static_cast<int>(i) + 2;
        u.maxhealth = tmpl->maxhealth * grow;
        u.dmg = tmpl->dmg * grow;
        u.defence = tmpl->defence * grow;
        u.speed = tmpl->speed * grow;
        // Wave 1 starts at 0 and wave 6 at 50.
        u.skillbar = 10.0f * static_cast<float>(n - 1);
        u.bm = *bm;
        u.ownindex = static_cast<int>(i);
        if (n >= 31) {
            u.tskill5 = 4;
            u.tskill1 = 1;
        }
        u.launch(form, 2 * n, 1);
        // Wave 1 is followed by startbattle in attackwb. Later waves join a battle already
        // running, so their start passives are triggered here.
        if (n >= 2 && u.passive) u.passive->onstartbattle();
    }
    // Called after the loop, when the whole wave is in the list.
    if (n >= 2) bm->orderspeed();
    // Raised last, so between calls rounds is the number of the wave on the field.
    rounds += 1;
    if (bm->showwave) bm->showwave->setText("Wave " + std::to_string(rounds));
}

void siege::applybuff(int kind) {
    if (!bm) return;
    const std::string words = bufflabel(kind);
    // The loop runs over a copy, so a change to the battle's own list during it cannot upset the
    // iteration.
    for (const Ref<hero>& r : std::vector<Ref<hero>>(bm->heroes)) {
        hero* u = r.get();
        if (!u) continue;
        switch (kind) {
        case 0:
            u->maxhealth *= 1.1f;
            u->health += 0.1f * u->maxhealth;
            if (u->showhealth) u->showhealth->setFill(u->health / u->maxhealth);
            break;
        // Repeated picks multiply: an attack of 1000 becomes 1100 and then 1210.
        case 1: u->dmg *= 1.1f; break;
        case 2: u->defence *= 1.1f; break;
        case 3: u->speed *= 1.1f; break;
        case 4:
            // Crit and counter values rise by 20 flat points, so repeated picks add up instead of
            // multiplying.
            u->crit += 20;
            u->anticrit += 20;
            break;
        case 5:
            u->ctr += 20;
            u->anticounter += 20;
            break;
        default: break;
        }
        shape::text(*u, *u, "heal", words);
    }
}

void siege::choosebuff(int i) {
    // One pick per offer: a second tap would stack the boost and resume twice.
    if (!offered_ || i < 0 || i > 2) return;
    // The offer is closed before the battle resumes through ministart.
    offered_ = false;
    applybuff(buffsasver[static_cast<size_t>(i)]);
    if (bm) bm->ministart();
}

// A defeat is paid and scored just like a win; the health passed on is not used there.
void siege::lost(battlesys& b) { won(b.bosshealth()); }

// The books and quartz are the same for each run; only the board score depends on the waves.
// Falling in wave 8 scores 7, since that wave was not cleared.
void siege::won(float /*left*/) {
    showreward(0, amount(runbooks), 4, 16);
    showreward(1, amount(runquartz), 3, 19);
    if (inv) {
        database::group together(data.get());
        inv->book2 += runbooks;
        inv->quartz += runquartz;
        if (data) {
            data->sendnormaldata("book2", inv->book2);
            data->sendnormaldata("quartz", inv->quartz);
        }
    }
    // The score is the waves cleared; the entry only ever rises.
    const double score = rounds > 0 ? rounds - 1 : 0;
    const std::string me = uid();
    if (me.empty()) return;
    const int prof = heroc ? heroc->profilepic : 0;
    const std::string name = heroc ? heroc->playername : std::string();
    childseg(board(season()), me).transaction([score, prof, name](const Json& cur) -> std::optional<Json> {
        // Starting from -1 lets a first score of 0 be written. An equal score leaves the entry
        // alone: with 7 stored, another 7 is dropped and 8 replaces it.
        double old = -1;
        if (cur.is_object() && cur.contains("value") && cur["value"].is_number()) old = cur["value"].get<double>();
        if (score <= old) return std::nullopt;
        // Copying the current entry keeps any other fields it holds.
        Json next = cur.is_object() ? cur : Json::object();
        next["value"] = score;
        next["name"] = name;
        next["prof"] = prof;
        return next;
    });
}

void siege::givereward(int s) { payseason(s); }

void siege::paid(const Snapshot& own, const Snapshot& b) {
    const double score = own.child("value").toFloat();
    setlabel(5, text(1031) + fmtWhole(score));
    const int rank = boardrank(b, uid());
    setlabel(3, rank > 0 ? text(1005) + std::to_string(rank) : text(1005) + "??");
    const std::vector<int>& a = tiers.at(rank);
    // A tier row holds the number of draws and then the quartz. A shorter row pays nothing and
    // leaves the panel closed.
    if (a.size() < 2 || !inv) return;
    Random& rnd = engine().random();
    std::vector<int> totals(draws.size(), 0);
    for (int d = 0; d < a[0]; ++d) {
        const int roll = rnd.rangeInclusive(1, 100);
        // The first bound not below the roll wins, so the bounds must ascend. With bounds 50, 80
        // and 100, a roll of 63 takes the second. A roll above the last bound gives nothing.
        for (size_t k = 0; k < draws.size(); ++k)
            if (roll <= draws[k].upto) {
                totals[k] += draws[k].amount;
                break;
            }
    }
    const std::vector<tile>& tiles = rewzah();
    {
        // The whole payout is stored together or not at all.
        database::group together(data.get());
        for (size_t k = 0; k < draws.size(); ++k) {
            if (k < tiles.size()) {
                // Runs for zero totals too, so the tile of a reward not drawn is hidden.
                show(tiles[k].object, totals[k] > 0);
                if (tiles[k].label) tiles[k].label->setText(amount(totals[k]));
            }
            if (totals[k] <= 0) continue;
            // A name without a matching counter gives null, and that reward is neither added nor
            // stored.
            if (int* c = walletcounter(*inv, draws[k].gives)) {
                *c += totals[k];
                if (data) data->sendnormaldata(draws[k].gives, *c);
            }
        }
        inv->quartz += a[1];
        if (data) data->sendnormaldata("quartz", inv->quartz);
    }
    setlabel(4, std::to_string(a[1]));
    show(seasonpanel);
    if (seasonrew) seasonrew->play();
}

}  // namespace gm
