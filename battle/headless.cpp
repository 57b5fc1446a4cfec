/*
 * Plays a battle by driving engine frames until a watcher reports the end. runOn checks both
 * lineups and the options, attaches a recorder to the battle system, spawns the units and starts
 * the battle; the units' actions then reach the recorder as callbacks, which append to the result.
 * arena owns an engine and a battle screen for repeated runs, and run makes a temporary one.
 * describe turns a finished result into text.
 */
#include "battle/headless.h"

#include <cstdio>
#include <memory>
#include <string>

#include "battle/battlesys.h"
#include "battle/build_battle.h"
#include "battle/hero.h"
#include "heroes/mainhero.h"
#include "platform/engine.h"

namespace gm::headless {

namespace {

// Writes into the caller's result by reference and counts time from its own construction. It must
// outlive the time during which the battle system's watch points at it.
class recorder : public battlewatch {
public:
    recorder(const battlesys& bm, const Loop& loop, result& out)
        : bm_(bm), loop_(loop), out_(out), start_(loop.timeMicros()) {}

    // Ends the frame loop in runOn; ended() sets it.
    bool done = false;

    double now() const { return static_cast<double>(loop_.timeMicros() - start_) / 1e6; }

    // hero::launch and hero::useskill report before they attack, so an action entry precedes the
    // hits that attack makes.
    void acted(const hero& u, bool ultimate) override {
        entry e = at(entry::what::action, u);
        e.ultimate = ultimate;
        out_.log.push_back(std::move(e));
    }
    void hit(const hero& target, const hero& attacker, float amount, int index) override {
        entry e = at(entry::what::hit, target);
        e.by = ref(attacker);
        e.amount = amount;
        e.index = index;
        out_.log.push_back(std::move(e));
    }
    void died(const hero& u) override { out_.log.push_back(at(entry::what::death, u)); }
    void revived(const hero& u) override { out_.log.push_back(at(entry::what::revival, u)); }
    void ended(bool won) override {
        out_.won = won;
        out_.round = bm_.round;
        out_.time = now();
        done = true;
    }

private:
    // The index is the unit's place in its side's list, not its lineup position: with positions 0
    // and 1 empty, the unit at 2 is spawned first and gets index 0. It stays -1 for a unit not in
    // the list.
    unitref ref(const hero& u) const {
        unitref r;
        r.side = u.extravalue;
        r.name = u.heroname;
        const std::vector<Ref<hero>>& list = u.extravalue == 0 ? bm_.heroes : bm_.enemies;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == &u) r.index = static_cast<int>(i);
        return r;
    }
    entry at(entry::what kind, const hero& u) const {
        entry e;
        e.kind = kind;
        e.time = now();
        e.unit = ref(u);
        return e;
    }

    const battlesys& bm_;
    const Loop& loop_;
    result& out_;
    int64_t start_;
};

// Runs before anything is spawned. A position with a negative kind is skipped first, so its other
// fields are not checked. Messages count positions from 0 but tskills from 1.
void check(const lineup& l, const std::string& side, const battlesys& bm) {
    if (l.size() > 9) throw badlineup(side + " lineup: " + std::to_string(l.size()) + " positions, at most 9");
    int units = 0;
    for (size_t p = 0; p < l.size(); ++p) {
        const fighter& f = l[p];
        if (f.kind < 0) continue;
        const std::string where = side + " lineup, position " + std::to_string(p);
        if (!bm.gettemplate(f.kind)) throw badlineup(where + ": unknown kind " + std::to_string(f.kind));
        if (f.level < 1) throw badlineup(where + ": level " + std::to_string(f.level) + ", expected 1 or more");
        if (f.form < 0) throw badlineup(where + ": form " + std::to_string(f.form) + ", expected 0 or more");
        for (size_t s = 0; s < f.tskills.size(); ++s)
            if (f.tskills[s] < 0 || f.tskills[s] > 4)
                throw badlineup(where + ": tskill" + std::to_string(s + 1) + " " + std::to_string(f.tskills[s]) +
                                ", expected 0 to 4");
        ++units;
    }
    if (units == 0) throw badlineup(side + " lineup: no unit");
}

// The unit of `f` at position p, as a lineup is spawned: levelled stats without items.
void spawn(battlesys& bm, const fighter& f, int p, int side) {
    // check has already established that this template exists.
    const hero& tmpl = *bm.gettemplate(f.kind);
    Object& obj = bm.scene().instantiate(tmpl.object(), bm.parentzo.get());
    obj.setActive(true);
    hero& u = *obj.get<hero>();
    (side == 0 ? bm.heroes : bm.enemies).emplace_back(u);
    // launch reads bm to place the awakening effect, so it is set first.
    u.bm = bm;
    // Computed from the template's base values and before launch, which multiplies them by the
    // form's factor and copies maxhealth into health.
    u.maxhealth = mainhero::herostat(tmpl.maxhealth, f.level, 0);
    u.dmg = mainhero::herostat(tmpl.dmg, f.level, 0);
    u.defence = mainhero::herostat(tmpl.defence, f.level, 0);
    u.speed = mainhero::herostat(tmpl.speed, f.level, 0);
    u.ownindex = p;
    if (u.sortcontrol) u.sortcontrol->sortingOrder = p + 3;
    u.launch(f.form, f.level, side);
    const std::vector<ObjRef>& points = side == 0 ? bm.posally : bm.posenemy;
    if (p < static_cast<int>(points.size()) && points[static_cast<size_t>(p)])
        obj.position = points[static_cast<size_t>(p)]->position;
    int* const t[] = {&u.tskill1, &u.tskill2, &u.tskill3, &u.tskill4, &u.tskill5, &u.tskill6, &u.tskill7};
    for (size_t s = 0; s < 7; ++s) *t[s] = f.tskills[s];
}

}  // namespace

arena::arena() : engine_(std::make_unique<Engine>(EngineOptions{})) {
    bm_ = buildBattle(engine_->scene(), nullptr).get();
    bm_->object().setActive(true);
}

// Defined here, where Engine is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete it.
arena::~arena() = default;

result arena::run(const lineup& player, const lineup& enemy, const options& o) {
    return runOn(*engine_, *bm_, player, enemy, o);
}

result runOn(Engine& engine, battlesys& bm, const lineup& player, const lineup& enemy, const options& o) {
    check(player, "player", bm);
    check(enemy, "enemy", bm);
    if (o.fps < 1) throw std::invalid_argument("frame rate " + std::to_string(o.fps) + ", expected 1 or more");
    if (o.speed != 1 && o.speed != 2) throw std::invalid_argument("speed " + std::to_string(o.speed) + ", expected 1 or 2");

    Loop& loop = engine.loop();
    // Seeded before the units are spawned and the battle starts.
    bm.seednext(o.seed);
    bm.cancelInvoke();
    result out;
    recorder rec(bm, loop, out);
    // Detaches the recorder on every way out, exceptions included. It is declared after rec, so it
    // is destroyed first and watch never points at a dead recorder.
    struct unwatch {
        battlesys& bm;
        ~unwatch() { bm.watch = nullptr; }
    } guard{bm};
    bm.watch = &rec;
    bm.battletype = o.battletype;
    show(bm.auto_, o.autobattle);
    // Speed 1 shows entry 0 and speed 2 shows entry 2; the other entries are hidden.
    for (size_t i = 0; i < bm.spds.size(); ++i) show(bm.spds[i], static_cast<int>(i) == (o.speed == 2 ? 2 : 0));
    // As a mode does it: its enemies first, then the player's lineup.
    for (size_t p = 0; p < enemy.size(); ++p)
        if (enemy[p].kind >= 0) spawn(bm, enemy[p], static_cast<int>(p), 1);
    for (size_t p = 0; p < player.size(); ++p)
        if (player[p].kind >= 0) spawn(bm, player[p], static_cast<int>(p), 0);
    bm.startbattle();
    const float dt = 1.0f / static_cast<float>(o.fps);
    while (!rec.done) {
        // The limit is measured in the recorder's time, not in waiting time, and is tested before
        // each frame.
        if (rec.now() > o.limit) {
            bm.started = false;
            bm.clear();
            throw std::runtime_error("the battle did not end within " + std::to_string(o.limit) + " s");
        }
        engine.frame(dt);
    }
    return out;
}

result run(const lineup& player, const lineup& enemy, const options& o) {
    arena a;
    return a.run(player, enemy, o);
}

std::string describe(const result& r) {
    std::string s;
    char buf[160];
    auto who = [](const unitref& u) { return std::to_string(u.side) + ":" + std::to_string(u.index) + " " + u.name; };
    for (const entry& e : r.log) {
        std::snprintf(buf, sizeof buf, "%.6f ", e.time);
        s += buf;
        switch (e.kind) {
        case entry::what::action: s += "action " + who(e.unit) + (e.ultimate ? " ultimate" : ""); break;
        case entry::what::hit:
            // buf can be reused because the time is already in s. Nine significant digits tell any
            // two different floats apart. A line reads "1.500000 hit 1:0 Raid by 0:2 Leah 12.5
            // index 1".
            std::snprintf(buf, sizeof buf, " %.9g index %d", static_cast<double>(e.amount), e.index);
            s += "hit " + who(e.unit) + " by " + who(e.by) + buf;
            break;
        case entry::what::death: s += "death " + who(e.unit); break;
        case entry::what::revival: s += "revival " + who(e.unit); break;
        }
        s += '\n';
    }
    std::snprintf(buf, sizeof buf, "%s round %d at %.6f\n", r.won ? "won" : "lost", r.round, r.time);
    s += buf;
    return s;
}

}  // namespace gm::headless
