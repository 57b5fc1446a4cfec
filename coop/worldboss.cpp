/*
 * Carries a boss attack from the spent chance to the board. attackwb takes a chance and sets up
 * one enemy with kBossHealth; won turns the health left into damage, pays the fixed reward and
 * passes the damage to addtoentry. A write that fails lands in unsent_, and retryentry sends it
 * again under the season it was scored in. When a season is paid out, paid credits the rank's
 * reward and sets counter, and getnewranking does nothing while that is positive.
 */
#include "coop/worldboss.h"

#include <algorithm>

#include "battle/battlepieces.h"
#include "battle/battlesys.h"
#include "battle/effects.h"
#include "battle/hero.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "core/herochoice.h"
#include "core/pathseg.h"
#include "core/records.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"
#include "platform/engine.h"
#include "platform/format.h"

namespace gm {

DbRef worldboss::board(int season) const { return engine().db().child("worldboss").child(std::to_string(season)); }

void worldboss::updtwb() {
    show(notf1, attackchance > 0);
    show(notf2, attackchance > 0);
}

void worldboss::opened() {
    if (setup_) return;
    setup_ = true;
    show(battleob, attackchance > 0);
    show(nochances, attackchance <= 0);
    if (showchances) showchances->setText(text(1025) + std::to_string(attackchance) + "/5");
    getnewranking();
}

// Reads the player's own entry first: without a value there is no rank to work out, so
// placeholders go up and readstanding is skipped. A failed read still goes on to readstanding. The
// season is fixed at the start so both steps use the same board.
void worldboss::getnewranking() {
    if (counter > 0) return;
    const std::string me = uid();
    const int season = this->season();
    childseg(board(season), me).get(safe([this, season](const DbResult& r, const Snapshot& own) {
        if (r.completed() && !own.hasChild("value")) {
            setlabel(0, "??");
            setlabel(1, amount(0));
            setlabel(2, amount(0));
            return;
        }
        readstanding(season);
    }));
}

void worldboss::attackwb() {
    if (attackchance < 1 || !bm) return;
    // A second battle never starts over a running one, so no chance is spent on it.
    if (idlebattle::firststage(bm->idle)) return showmessage(error, idlebattle::firststagenote(bm->idle));
    if (bm->started || shown(bm->battlemenu)) return;
    const hero* tmpl = bm->gettemplate(enemy);
    if (!tmpl) return;
    // Taken only once every check above has passed, and sent before the enemy exists, so a fight
    // left halfway has still cost its chance.
    attackchance -= 1;
    if (data) data->sendnormaldata("attackchance", attackchance);
    if (attackchance <= 0) {
        updtwb();
        show(battleob, false);
        show(nochances);
    } else {
        show(battleob);
        show(nochances, false);
    }
    if (showchances) showchances->setText(text(1025) + std::to_string(attackchance) + "/5");

    Object& obj = scene().instantiate(tmpl->object(), bm->parentzo.get());
    obj.setActive(true);
    hero& u = *obj.get<hero>();
    bm->enemies.emplace_back(u);
    if (u.sortcontrol) u.sortcontrol->sortingOrder = 2;
    // won subtracts the health left from this same constant, so the two must stay equal for the
    // damage to be right.
    u.maxhealth = kBossHealth;
    u.dmg = 1;
    u.defence = 0;
    u.speed = 100;
    u.ctr = 1353460;
    u.bm = *bm;
    const Object* point = bm->center.size() > 2 ? bm->center[2].get() : nullptr;
    if (point) obj.position = point->position;
    u.launch(0, 100, 1);
    const Vec3 s = point ? point->scale : Vec3{1, 1, 1};
    obj.scale = {s.x * 1.3f, s.y * 1.3f, s.z * 1.3f};
    obj.add<stunimmu>().hero = u;
    for (const auto& c : obj.children())
        if (c->get<empty>()) c->setActive(false);
    if (bm->bosshp) bm->bosshp->setoz(Ref<hero>(u));
    bm->battletype = modenumber;
    bm->readynormal();
    bm->startbattle();
}

void worldboss::won(float left) {
    // Keeps the damage within 0 to 50000000: with 49999000 left it is 1000, and a negative health
    // counts as 0.
    left = std::clamp(left, 0.0f, kBossHealth);
    const double damage = roundHalfEven(static_cast<double>(kBossHealth) - static_cast<double>(left));
    showreward(0, "x5", 1, 2);
    showreward(1, "x1000", 3, 19);
    if (inv) {
        // Lives to the closing brace, so both balance updates fall inside one group.
        database::group together(data.get());
        inv->bdiamonds += 5;
        inv->quartz += 1000;
        if (data) {
            data->sendnormaldata("bdiamonds", inv->bdiamonds);
            data->sendnormaldata("quartz", inv->quartz);
        }
    }
    addtoentry(season(), damage);
}

// The damage is added to the entry in a transaction, so that no other update of the same
// entry (another device of the account) is lost; a failed update is tried again later.
void worldboss::addtoentry(int season, double damage) {
    const std::string me = uid();
    if (me.empty()) return;
    const int id = raisewait();
    const int prof = heroc ? heroc->profilepic : 0;
    const std::string name = heroc ? heroc->playername : std::string();
    childseg(board(season), me)
        .transaction(
            [prof, name, damage](const Json& cur) -> std::optional<Json> {
                // A missing or non-numeric value counts as 0; 3000 on the board plus 1000 gives
                // 4000. Other keys of the entry are kept.
                double old = 0;
                if (cur.is_object() && cur.contains("value") && cur["value"].is_number()) old = cur["value"].get<double>();
                Json next = cur.is_object() ? cur : Json::object();
                next["prof"] = prof;
                next["name"] = name;
                next["value"] = old + damage;
                return next;
            },
            safe([this, id, season, damage](const DbResult& r, bool committed, const Snapshot&) {
                // Comes first so that the wait raised above ends on failure as well as on success.
                lowerwait(id);
                if (r.completed() && committed) {
                    getnewranking();
                    return;
                }
                unsent_.emplace_back(season, damage);
                // One timer serves every failure that comes in before it fires.
                if (!isInvoking("retryentry")) invoke("retryentry", kRetry, [this] { retryentry(); });
            }));
}

void worldboss::retryentry() {
    std::vector<std::pair<int, double>> todo;
    // The list is emptied first: addtoentry may lead to new entries in unsent_, which must not
    // disturb this loop, and no damage is sent twice from the old list.
    todo.swap(unsent_);
    for (const auto& [season, damage] : todo) addtoentry(season, damage);
}

void worldboss::givereward(int season) { payseason(season); }

void worldboss::paid(const Snapshot& /*own*/, const Snapshot& s) {
    setlabel(0, "??");
    setlabel(5, "??");
    // Set before the early returns, so an empty board or a missing inventory still holds off
    // getnewranking.
    counter = kGuard;
    saved = s;
    if (s.childCount() == 0) return;
    const int rank = boardrank(s, uid());
    if (rank > 0) setlabel(5, text(1005) + std::to_string(rank));
    // Looked up even without a rank; a result of fewer than two amounts pays nothing and does not
    // open the panel.
    const std::vector<int>& a = tiers.at(rank);
    if (a.size() < 2 || !inv) return;
    {
        database::group together(data.get());
        inv->bdiamonds += a[0];
        inv->quartz += a[1];
        if (data) {
            data->sendnormaldata("quartz", inv->quartz);
            data->sendnormaldata("bdiamonds", inv->bdiamonds);
        }
    }
    setlabel(3, amount(a[0]));
    setlabel(4, amount(a[1]));
    show(seasonpanel);
    if (seasonrew) seasonrew->play();
}

}  // namespace gm
