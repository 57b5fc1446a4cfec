/*
 * Runs a wave battle from payment to reward. battlen and battlee take the cost and meet in battle,
 * which resets the wave counter and spawns the first wave through summon. summon leaves the
 * counter one ahead of the wave on the field, and won reads that raised value for ores and
 * experience, so the two depend on each other. With auto-repeat on, won schedules next2 and then
 * next, which enters battlen or battlee again.
 */
#include "modes/idle/mines.h"

#include <array>

#include "battle/battlepieces.h"
#include "battle/battlesys.h"
#include "battle/hero.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "modes/idle/resourcerun.h"
#include "shops/Purchaser.h"

namespace gm {

namespace {

constexpr int kOresIcon = 14;
constexpr int kOresFrame = 4;

// One golem of a wave: stat factors on w², its engine point and sorting order.
struct golemrow {
    float health, attack, defence, speed;
    size_t center;
    int sorting;
};
constexpr std::array<golemrow, 3> kGolems = {{{7000, 2000, 1500, 1000, 3, 3},
                                              {6000, 2000, 1500, 1000, 5, 2},
                                              {6000, 2000, 2000, 1200, 4, 1}}};

// Waves 21 and up use their own number as the form, so wave 22 launches form 22 while wave 20
// still launches form 5.
int golemform(int w) {
    if (w >= 21) return w;
    if (w >= 16) return 5;
    if (w >= 10) return 2;
    if (w >= 6) return 1;
    return 0;
}

// The level is ten times the wave in every case; the listed waves differ in form alone, so wave 9
// gives form 2 and level 90, wave 25 form 25 and level 250.
void bossformlevel(int w, int& form, int& level) {
    switch (w) {
        case 1: form = 0, level = 10; return;
        case 5: form = 1, level = 50; return;
        case 9: form = 2, level = 90; return;
        case 15: form = 5, level = 150; return;
        case 20: form = 5, level = 200; return;
        default: form = w, level = 10 * w; return;
    }
}

}  // namespace

std::string mines::suffix(int vip) {
    if (vip >= 10000) return "/4";
    if (vip >= 1000) return " / 3";
    return "/2";
}

int mines::ores(int n) {
    // Starts at n = 2, the counter after wave 1 is spawned; a run that ends on wave 3 has n = 4
    // and pays 100.
    static constexpr std::array<int, 21> kFirst = {50,  75,  100, 125, 150, 200, 225, 250, 275, 350, 400,
                                                   450, 500, 550, 600, 650, 700, 750, 800, 900, 1000};
    if (n >= 2 && n <= 22) return kFirst[static_cast<size_t>(n - 2)];
    if (n >= 23 && n <= 27) return 1100;
    if (n >= 28 && n <= 32) return 1200;
    if (n >= 33 && n <= 37) return 1400;
    if (n >= 38 && n <= 42) return 1600;
    if (n >= 43 && n <= 47) return 1800;
    // The band reaches past 51, the counter's value once wave 50 is spawned; numbers outside every
    // band pay 0.
    if (n >= 48 && n <= 53) return 2000;
    return 0;
}

bool mines::bosswave(int w) {
    static constexpr std::array<int, 11> kBoss = {1, 5, 9, 15, 20, 25, 30, 35, 40, 45, 50};
    for (int b : kBoss)
        if (b == w) return true;
    return false;
}

void mines::refresh() {
    if (showchances) showchances->setText(text(1025) + std::to_string(minechances) + suffix(purch ? purch->vip : 0));
    resourcerun::showentry({battleob}, {battlenergy}, minechances);
}

void mines::open() { showenergy(); }

void mines::battlen() {
    if (minechances <= 0 || resourcerun::held(idle, bm.get(), error)) return;
    // The group stays open until battle() returns, so the notice posted there falls inside it too.
    database::group together(data.get());   // the chance and the day's marks
    --minechances;
    save("minechances", minechances);
    battle();
}

void mines::battlee() {
    if (!inv || resourcerun::held(idle, bm.get(), error)) return;
    if (inv->benergy < kCost) return resourcerun::refuse(error, text(1026));
    database::group together(data.get());   // the energy and the day's marks
    inv->benergy -= kCost;
    if (showres) showres->setText(std::to_string(inv->benergy));
    save("benergy", inv->benergy);
    battle();
}

void mines::battle() {
    if (data) data->notices.post(MineStarted{});
    refresh();
    wave = 1;
    summon();
    if (!bm) return;
    bm->battletype = modenumber;
    bm->readynormal();
    bm->startbattle();
}

// Needs bm set, which summon checks first. The clone joins bm->enemies, and its sorting order goes
// to sortcontrol when it has one, otherwise to the object itself.
hero* mines::spawn(const hero& tmpl, int sorting) {
    Object& o = scene().instantiate(tmpl.object(), bm->parentzo.get());
    o.setActive(true);
    hero& u = *o.get<hero>();
    bm->enemies.emplace_back(u);
    (u.sortcontrol ? *u.sortcontrol : o).sortingOrder = sorting;
    return &u;
}

void mines::summon() {
    if (!bm) return;
    const int w = wave;
    // Square growth: on wave 2 the factor is 4, so the first golem gets 28000 health and 8000
    // attack.
    const float sq = static_cast<float>(w * w);
    invoke("pidfvrs", 2, [this] { pidfvrs(); });
    if (bm->showwave) bm->showwave->setText("Wave " + std::to_string(w));
    if (!paro.empty()) show(paro[0]);
    // Null for an index past the list or an unset point; no position is assigned to the unit then.
    auto point = [this](size_t i) -> Object* { return i < bm->center.size() ? bm->center[i].get() : nullptr; };
    if (bosswave(w)) {
        if (boss) {
            hero& u = *spawn(*boss, 2);
            u.maxhealth = 15000 * sq;
            u.dmg = 0;
            u.defence = 2000 * sq;
            u.speed = 5000 * sq;
            u.crit = 0;
            u.bm = bm;
            Object* c = point(2);
            if (c) u.object().position = c->position;
            int form = 0, level = 0;
            bossformlevel(w, form, level);
            u.launch(form, level, 1);
            if (c) u.object().scale = resourcerun::scaled(c->scale, 1.3f);
            u.object().add<stunimmu>().hero = u;
            if (Object* extra = resourcerun::firstmarked(&u.object())) extra->setActive(false);
            if (bm->bosshp) bm->bosshp->setoz(u);
        }
    } else {
        for (size_t g = 0; g < kGolems.size() && g < golems.size(); ++g) {
            if (!golems[g]) continue;
            const golemrow& r = kGolems[g];
            hero& u = *spawn(*golems[g], r.sorting);
            u.maxhealth = r.health * sq;
            u.dmg = r.attack * sq;
            u.defence = r.defence * sq;
            u.speed = r.speed * sq;
            u.ctr = static_cast<float>(100 * w);
            u.bm = bm;
            if (Object* c = point(r.center)) u.object().position = c->position;
            u.launch(golemform(w), 50 * w, 1);
            u.object().scale = resourcerun::scaled(u.object().scale, 1.3f);
            u.object().add<stunimmu>().hero = u;
        }
    }
    // From here the counter names the next wave; won and ores count on this lead of one.
    ++wave;
}

void mines::pidfvrs() {
    for (size_t i = 0; i < paro.size() && i < 2; ++i) show(paro[i], false);
}

void mines::won() {
    const int n = wave;
    const int amount = ores(n);
    {
        database::group together(data.get());   // the ores and the experience of the run
        if (data) data->notices.post(MineWon{n});
        if (heroc) {
            // Falling on wave 3 leaves n = 4 and gives 80 experience. It is added before
            // commonend, which asks herochoice for its level check.
            heroc->exp += static_cast<float>(20 * n);
            save("exp", heroc->exp);
        }
        if (inv) {
            inv->ores += amount;
            save("ores", inv->ores);
        }
    }
    showreward(amount, kOresFrame, kOresIcon);
    resourcerun::commonend(*this, auto_, ban, heroc.get(), [this] { next2(); }, [this] { next(); });
}

// Runs delayed by commonend, so the mark is looked at again: cancel may have hidden it meanwhile.
// A chance is spent before energy, and with no chance and 4 energy nothing starts.
void mines::next() {
    if (!shown(auto_)) return;
    show(ban, false);
    if (minechances >= 1)
        battlen();
    else if (inv && inv->benergy >= kCost)
        battlee();
}

}  // namespace gm
