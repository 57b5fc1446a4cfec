/*
 * Builds the panels of seven ladder modes and wires them to the components that run them.
 * buildLadders loads the data file and calls one build function for each component the database
 * holds; that function hands over the shared references, creates the panel's objects and stores
 * those the mode changes later. Longer rows are left to deferChildren callbacks, which fill the
 * component's made lists when they run. Six panels are registered with the explore menu, while
 * training is reached from the beginner panel. A binder ties fixed captions to numbered
 * translations, and the parsing helpers stop on malformed entries.
 */
#include "modes/ladders/build_ladders.h"

#include <memory>
#include <string>
#include <vector>

#include "battle/battlepieces.h"
#include "battle/effects.h"
#include "battle/battlesys.h"
#include "battle/hero.h"
#include "coop/raidshow.h"
#include "coop/raidsmsm.h"
#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "core/time.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "modes/idle/build_resourcemodes.h"
#include "modes/ladders/ascentower.h"
#include "modes/ladders/duels.h"
#include "modes/ladders/oneheroarmy.h"
#include "modes/ladders/tower.h"
#include "modes/ladders/training.h"
#include "modes/ladders/trial.h"
#include "modes/ladders/xbattle.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "social/build_ranking.h"
#include "social/ranking.h"
#include "social/sarena.h"
#include "texts/translation.h"

namespace gm {

namespace {

constexpr const char* kFile = "ladders.json";
// Numbers of the translation lists that hold each panel's labels. They count from 1, and
// binder::panel subtracts one to index the parents.
constexpr int kHubList = 2, kTowerList = 22, kTrialList = 28, kDuelsList = 29, kArmyList = 30;

// The caption sits on a child named "text", so a caller can bind it to a translation, or switch
// that child off when the control shows pictures instead. The object is returned for adding
// further parts.
Object& control(Object& parent, const std::string& name, const std::string& caption, Fn tap) {
    Object& b = parent.addChild(name);
    b.add<Button>(std::move(tap));
    b.addChild("text").add<Label>(caption);
    return b;
}

// Binds `l` as label `index` of list `list`.
struct binder {
    // May be null, in which case binding does nothing and the captions given at construction stay.
    translation* trans;
    int list;
    bool made = false;   // for rows made after the panel was labelled
    // Rows built by a deferred callback come after the panel's labels were bound, so they go
    // through bindmade; labels made together with the panel go through bind.
    void operator()(int index, const Ref<Label>& l) const {
        if (!trans || !l) return;
        if (made) trans->bindmade(list, index, *l);
        else trans->bind(list, index, *l);
    }
    // Shortcut for controls: binds the first label found in the object's children, and does
    // nothing when there is none.
    void operator()(int index, Object& o) const {
        if (Label* l = o.getInChildren<Label>()) (*this)(index, Ref<Label>(*l));
    }
    // The panel is relabelled when first shown and after a change of language.
    void panel(Object& p) const {
        if (!trans) return;
        // List numbers start at 1 and the parent array at 0, so list 22 registers its panel at
        // position 21.
        trans->parent[static_cast<size_t>(list - 1)] = p;
        trans->author(list);
    }
};

// An unknown name stops the read at the entry that holds it; otherwise the id of -1 would be
// turned into a huge index below.
Ref<hero> templatenamed(battlesys& bm, const DataReader& name) {
    const int id = bm.templateid(name.text());
    if (id < 0) name.fail("names no unit template");
    return bm.herotemplates[static_cast<size_t>(id)];
}

// Resolves names to units in file order, so position i of the result is entry i of the list. The
// length is checked before the battle system, so a list of the wrong size fails even when there is
// no battle system and the result would be empty.
std::vector<Ref<hero>> templates(const Ref<battlesys>& bm, const DataReader& names) {
    std::vector<Ref<hero>> out;
    if (names.size() != 5) names.fail("needs five templates");
    if (!bm) return out;
    for (size_t i = 0; i < names.size(); ++i) out.push_back(templatenamed(*bm, names.at(i)));
    return out;
}

// Reads exactly `count` hero kinds, each from 0 up to but not including battlesys::herokinds. A
// bad value is reported on its own entry and a wrong length on the list. The message spells the
// upper limit out, so it has to follow herokinds if that changes.
std::vector<int> kinds(const DataReader& list, size_t count) {
    if (list.size() != count) list.fail("needs " + std::to_string(count) + " hero kinds");
    std::vector<int> out;
    for (size_t i = 0; i < list.size(); ++i) {
        const int k = list.at(i).integer();
        if (k < 0 || k >= battlesys::herokinds) list.at(i).fail("is not a hero kind 0 to 54");
        out.push_back(k);
    }
    return out;
}

// The wallet counter of a record key, or -1.
int counternamed(const std::string& key) {
    // Linear search over the indexed counters; the first whose key matches wins. Callers must
    // check for -1 before using the result as a counter.
    for (int n = 0; n < inventory::kIndexed; ++n)
        if (inventory::keyof(n) == key) return n;
    return -1;
}

// Starts hidden, so it blocks nothing until the mode that keeps it in its ban field shows it.
Object& blocker(Object& panel) {
    Object& ban = hidden(panel, "ban");
    ban.setBlocking(true);
    return ban;
}

// A hero-pick dialog of its own inside a ladder panel: the pick rows of the shared dialog,
// routed to the ladder whose panel is open.
raidshow& pickdialog(Object& panel, database& db, const StartScene& start, const ObjRef& asct, const ObjRef& onehero) {
    // Exactly one of `asct` and `onehero` is set by each caller: the ascension tower passes its
    // panel as the first, the one-hero army as the second. The component lives on the holder,
    // which stays active, while only the child "pick" is shown and hidden.
    Object& holder = panel.addChild("picker");
    raidshow& pick = holder.add<raidshow>();
    pick.bm = start.bm;
    pick.heroinv = db.heroinv;
    pick.heroc = db.heroc;
    pick.yget = start.yget;
    if (db.heroinv) pick.smzparent = db.heroinv->heroparent;
    Object& shows = hidden(holder, "pick");
    shows.setBlocking(true, &panel);   // the ladder's own controls wait for the pick
    pick.shows = shows;
    Object& tiles = shows.addChild("tiles");
    pick.smparent = tiles;
    // The dialog reaches its tiles through their parent only.
    tiles.deferChildren([asct, onehero, at = db.ascentower, oh = db.oneheroarmy, dialog = Ref<raidshow>(pick)](Object& list) {
        for (int i = 0; i < heroinv::slots; ++i) {
            // One tile for each hero slot, named from 0 and hidden at first.
            Object& t = hidden(list, "tile" + std::to_string(i));
            raidsmsm& tile = t.add<raidsmsm>();
            tile.heropic = t.addChild("pic").add<Image>();
            tile.bg = t.add<Image>();
            tile.showlvl = label(t, "showlvl");
            tile.showaeaken = label(t, "showaeaken");
            // Both targets are stored on the tile, and the unused one stays empty. That is how a
            // tile made by this shared code can belong to either ladder.
            tile.asctob = asct;
            tile.oneheroob = onehero;
            tile.asct = at;
            tile.onehero = oh;
            tile.dialog = dialog;
            // The tap goes through sendas, whereas the rows of the duels panel use send on the
            // same component type.
            t.add<Button>(tapto(Ref<raidsmsm>(tile), [](raidsmsm& x) { x.sendas(); }));
        }
    });
    control(shows, "close", "Close", tapto(Ref<raidshow>(pick), [](raidshow& x) { x.close(); }));
    return pick;
}

// The shared top-50 board view, inside a ladder panel so that it opens over the panel.
ranking& boardview(Object& panel, database& db) {
    Object& holder = panel.addChild("board");
    ranking& rk = holder.add<ranking>();
    // The board gets the engine's own database here, and its hero, wallet and server references
    // from the ladder's database below.
    rk.reference = rk.engine().db();
    rk.heroc = db.heroc;
    rk.inventory = db.inventory;
    rk.server = db.server;
    // Also captured by the row callback below, so the component and its rows start from the same
    // placeholder picture.
    rk.ddeful = "ranking/empty";
    Object& edp = hidden(holder, "edp");
    edp.setBlocking(true, &panel);   // over the ladder until closed
    rk.edp = edp;
    // Closing only hides the view; the rows and the component stay for the next opening.
    control(edp, "close", "Close", [er = ObjRef(edp)] { show(er, false); });
    rk.showname = label(edp, "showname");
    rk.showprof = edp.addChild("showprof").add<Image>();
    rk.showrank = label(edp, "showrank");
    rk.showscore = label(edp, "showscore");
    Object& rows = edp.addChild("rows");
    rk.rowlist = rows;
    // The board reaches its rows through the list only.
    rows.deferChildren([picture = rk.ddeful](Object& list) {
        // Rows are numbered from 1, so the last one is kRows itself.
        for (int i = 1; i <= ranking::kRows; ++i) rankingRow(list, i, picture);
    });
    return rk;
}

// `caption` and `text` are label numbers in the binder's own list, so they differ by panel: trial
// passes 4 and 5, one-hero army and duels pass 6 and 7. The button toggles the text, so a second
// tap hides it again.
void helppanel(Object& panel, const binder& bind, int caption, int text) {
    Object& help = hidden(panel, "helptext");
    bind(text, label(help, "text"));
    Object& b = control(panel, "help", "HELP", [h = ObjRef(help)] { show(h, !shown(h)); });
    bind(caption, b);
}

void buildtower(tower& t, database& db, const StartScene& start, const DataReader& cfg, exploremenu& explore) {
    const binder bind{start.trans.get(), kTowerList};
    t.inv = db.inventory;
    t.data = db;
    t.heroc = db.heroc;
    t.bm = start.bm;
    t.yget = start.yget;
    t.enemies = templates(start.bm, cfg.at("guardians"));
    const Ref<tower> self(t);
    Object& panel = hidden(t.object(), "panel");
    bind(0, label(panel, "title", "TOWER"));
    // The figure rows are made when the panel is first shown or they are read.
    Object& figures = panel.addChild("figures");
    // Both lists name the same parent object, since one callback fills both. Whichever is looked
    // into first brings the two rows into being together.
    t.eneza = {ObjRef(figures), {}};
    t.eneza2 = {ObjRef(figures), {}};
    figures.deferChildren([self](Object& figures) {
        Object& row1 = figures.addChild("row1");
        Object& row2 = figures.addChild("row2");
        // Figures are appended in pairs, so position i means the same column in both lists.
        for (int i = 0; i < 10; ++i) {
            self->eneza.made.emplace_back(hidden(row1, "figure" + std::to_string(i)));
            self->eneza2.made.emplace_back(hidden(row2, "figure" + std::to_string(i)));
        }
    });
    t.showstage = label(panel, "showstage");
    Object& reward = panel.addChild("reward");
    bind(1, label(reward, "title", "Reward"));
    Object& slot1 = reward.addChild("slot1");
    t.showrew = slot1.add<Image>();
    t.showrewtext = label(slot1, "amount");
    // The second reward slot starts hidden and its object is kept, because the mode decides by
    // stage data whether there is a second reward to show.
    Object& slot2 = hidden(reward, "slot2");
    t.showrewob2 = slot2;
    t.showrew2 = slot2.add<Image>();
    t.showrewtext2 = label(slot2, "amount");
    Object& battle = control(panel, "battle", "BATTLE", tapto(self, [](tower& x) { x.battle(); }));
    bind(2, battle);
    t.battleob = battle;
    Object& cleared = hidden(panel, "cleared");
    bind(4, label(cleared, "text", "CLEARED"));
    t.cleared = cleared;
    Object& on = hidden(panel, "autoon");
    // The marker doubles as the state of the automatic mode: the AUTO control only flips its
    // visibility, and the tower holds the same object as continueob.
    t.continueob = on;
    bind(6, control(panel, "auto", "AUTO", [on = ObjRef(on)] { show(on, !shown(on)); }));
    control(panel, "ranking", "RANKING", tapto(self, [](tower& x) { x.rankingz(); }));
    t.ranking = boardview(panel, db);
    Object& result = panel.addChild("result");
    t.rews = ladder::makestrip(result, "rews");
    t.rews2 = ladder::makestrip(result, "rews2");
    // Made with an empty tap action; the explore menu receives the control together with the panel
    // through closes below.
    Object& close = control(panel, "close", "BACK", {});
    bind(3, close);
    t.error = messagepanel(panel);
    t.ban = blocker(panel);
    explore.closes(panel, close);
    // The callback holds a Ref and tests it, so an entry whose tower is gone does nothing.
    explore.add("tower", panel, [self] {
        if (self) self->open();
    });
    // Comes last, after the panel's labels have been bound, and registers the panel under this
    // list.
    bind.panel(panel);
}

// Unlike the other translated ladders this one borrows the hub's list, so it does not call
// bind.panel, which would replace that list's parent with the training panel. It takes no explore
// menu either, because its way in and out is the beginner panel.
void buildtraining(training& tr, database& db, const StartScene& start, const DataReader& cfg, Object& mainob) {
    tr.data = db;
    tr.inv = db.inventory;
    tr.bm = start.bm;
    tr.heroc = db.heroc;
    tr.yget = start.yget;
    tr.boars = templates(start.bm, cfg.at("boars"));
    // Its labels are the hub's, beside the beginner panel's.
    const binder bind{start.trans.get(), kHubList};
    const Ref<training> self(tr);
    Object& panel = hidden(tr.object(), "panel");
    bind(253, label(panel, "title"));
    bind(255, label(panel, "text"));
    // The stage pictures are made when the panel is first shown or they are read.
    Object& mons = panel.addChild("mons");
    tr.mons = {ObjRef(mons), {}};
    mons.deferChildren([self](Object& mons) {
        // The bound is inclusive: pictures run from 0 to kStages, one more than the number of
        // stages.
        for (int i = 0; i <= training::kStages; ++i) {
            Object& m = hidden(mons, "mon" + std::to_string(i));
            m.add<Image>("training-stage" + std::to_string(i));
            self->mons.made.emplace_back(m);
        }
    });
    tr.showstage = label(panel, "showstage");
    Object& reward = panel.addChild("reward");
    bind(254, label(reward, "title"));
    tr.showrew = reward.add<Image>();
    tr.showrew2 = label(reward, "amount");
    Object& battle = control(panel, "battle", "", tapto(self, [](training& x) { x.battle(); }));
    bind(256, battle);
    tr.battleob = battle;
    Object& cleared = hidden(panel, "cleared");
    bind(257, label(cleared, "text"));
    tr.cleared = cleared;
    Object& result = panel.addChild("result");
    tr.rew1 = ladder::makestrip(result, "rew1");
    tr.rew2 = ladder::makestrip(result, "rew2");
    tr.error = messagepanel(panel);
    // The beginner panel's tab opens it; its back control returns there.
    Object* beginner = mainob.find("update/beginner");
    // While the training panel is open it blocks the hub under it.
    panel.setBlocking(true, &mainob);
    // The lambdas below outlive this function, so they capture object references rather than the
    // raw `beginner` pointer. The second reference is empty when the hub has no beginner panel.
    const ObjRef pr(panel), br(beginner ? ObjRef(*beginner) : ObjRef());
    control(panel, "close", "BACK", [pr, br] {
        show(pr, false);
        show(br);
    });
    // Without a beginner panel there is no tab to build, and the rest of the training panel is
    // still complete.
    if (beginner)
        bind(260, control(*beginner, "trainingtab", "", [pr, br, self] {
                 // The beginner panel is hidden before training is shown, so the two are not open
                 // together; open then refreshes the mode on a visible panel.
                 show(br, false);
                 show(pr);
                 if (self) self->open();
             }));
}

void buildtrial(trial& tl, database& db, const StartScene& start, const DataReader& cfg, exploremenu& explore) {
    const binder bind{start.trans.get(), kTrialList};
    tl.inv = db.inventory;
    tl.data = db;
    tl.bm = start.bm;
    tl.server = db.server;
    tl.enemies = templates(start.bm, cfg.at("slimes"));
    const Ref<trial> self(tl);
    Object& panel = hidden(tl.object(), "panel");
    bind(0, label(panel, "title", "TRIAL"));
    helppanel(panel, bind, 4, 5);
    Object& rows = panel.addChild("rows");
    tl.sm.list = rows;
    // The rows appear after the panel was labelled, so they need a second binder with `made` set.
    // It is captured by value because the callback runs later.
    rows.deferChildren([self, rowbind = binder{bind.trans, bind.list, true}](Object& list) {
        for (int t = 0; t < trial::kTrials; ++t) {
            // `t` counts from 0 for the code and `s` from 1 for names and labels: the row
            // "trial31" starts battle(30).
            const int s = t + 1;
            // Inserted just before row 31, so the heading stands between the first thirty trials
            // and the rest.
            if (t == 30) {
                // The hard trials start here.
                Object& hard = list.addChild("hard");
                rowbind(2, label(hard, "title"));
                rowbind(3, label(hard, "note"));
            }
            Object& row = list.addChild("trial" + std::to_string(s));
            // Each trial owns four labels in a row: title, reward, button and done text. Trial 1
            // takes 6 to 9 and trial 2 takes 10 to 13; the numbers below 6 serve the panel's
            // title, the hard heading and the help.
            rowbind(4 * s + 2, label(row, "title"));
            rowbind(4 * s + 3, label(row, "reward"));
            Object& go = control(row, "heroob", "BATTLE", tapto(self, [t](trial& x) { x.battle(t); }));
            rowbind(4 * s + 4, go);
            Object& done = hidden(row, "cancelo");
            rowbind(4 * s + 5, label(done, "text"));
            // Pushed in row order, so entry t holds the button and the done mark of trial t. A
            // changed loop order would pair marks with the wrong trials.
            if (self) self->sm.made.push_back({ObjRef(go), ObjRef(done)});
        }
    });
    Object& result = panel.addChild("result");
    tl.rewob = ladder::makestrip(result, "rewob");
    tl.error = messagepanel(panel);
    Object& close = control(panel, "close", "BACK", {});
    explore.closes(panel, close);
    explore.add("trial", panel, [self] {
        if (self) self->refresh();
    });
    bind.panel(panel);
}

// The lineups of the X-battle stages, read once for each version of the file.
struct xbattlefile {
    std::vector<std::vector<int>> table;   // stages 46 to 75
    // Five hero kinds each, for stages 100 and 200, which have lineups of their own outside the
    // table.
    std::vector<int> lineup100, lineup200;
    std::string needsx;
};

// Checks and converts the whole section before anything is kept, so a bad entry leaves no
// half-filled result.
xbattlefile readxbattle(const DataReader& cfg) {
    xbattlefile f;
    const DataReader table = cfg.at("stages46to75");
    if (table.size() != 30) table.fail("needs the lineups of the 30 stages 46 to 75");
    // Row i belongs to stage 46 + i: row 0 is stage 46 and row 29 is stage 75. Each row must have
    // five kinds.
    for (size_t i = 0; i < table.size(); ++i) f.table.push_back(kinds(table.at(i), 5));
    f.lineup100 = kinds(cfg.at("stage100"), 5);
    f.lineup200 = kinds(cfg.at("stage200"), 5);
    f.needsx = cfg.at("needsx").text();
    return f;
}

void buildxbattle(xbattle& x, database& db, const StartScene& start, const DataReader& cfg, exploremenu& explore) {
    x.inv = db.inventory;
    x.data = db;
    x.bm = start.bm;
    x.heroc = db.heroc;
    // The parsed result is shared and const. The component takes its values from it below, so
    // building the panel again for the same data need not parse the file a second time.
    const xbattlefile& file = *madeOnce<xbattlefile>(cfg.raw(), [&] { return std::make_shared<const xbattlefile>(readxbattle(cfg)); });
    x.table = file.table;
    x.lineup100 = file.lineup100;
    x.lineup200 = file.lineup200;
    const Ref<xbattle> self(x);
    Object& panel = hidden(x.object(), "panel");
    label(panel, "title", "X-BATTLE");
    x.showstage = label(panel, "showstage");
    Object& reward = panel.addChild("reward");
    label(reward, "title", "Reward");
    x.rewza = reward.addChild("icon").add<Image>();
    x.battleob = control(panel, "battle", "BATTLE", tapto(self, [](xbattle& b) { b.battle(); }));
    x.cleared = hidden(panel, "cleared");
    Object& result = panel.addChild("result");
    x.rewob = ladder::makestrip(result, "rewob");
    x.error = messagepanel(panel);
    x.needsx = file.needsx;
    Object& close = control(panel, "close", "BACK", {});
    explore.closes(panel, close);
    // This mode is brought up to date with refresh, as trial is, while tower, ascension, one-hero
    // army and duels use open.
    explore.add("xbattle", panel, [self] {
        if (self) self->refresh();
    });
}

ascentower::floorrow floorof(const DataReader& f) {
    ascentower::floorrow row;
    // The order is a contract with buildascension, which fills `monsters` in the same order: list
    // 2 means "tower" in both places. Change one and the other has to follow.
    static const char* kLists[] = {"boars", "stens", "tower", "trials"};
    if (f.has("kinds")) {
        row.entries = kinds(f.at("kinds"), 5);
    } else {
        for (int l = 0; l < 4; ++l) {
            if (!f.has(kLists[l])) continue;
            row.list = l;
            const DataReader e = f.at(kLists[l]);
            if (e.size() != 5) e.fail("needs five entries");
            for (size_t i = 0; i < 5; ++i) {
                const int v = e.at(i).integer();
                // Each named list holds five templates, so an entry must be 0 to 4. For example,
                // "stens" with a first entry of 3 picks the fourth template of list 1.
                if (v < 0 || v > 4) e.at(i).fail("is not an entry 0 to 4");
                row.entries.push_back(v);
            }
        }
        // Relies on the default of row.list being negative: it is still so here only when none of
        // the four names was found.
        if (row.list < 0) f.fail("names no enemies: give kinds, boars, stens, tower or trials");
    }
    // The ally is optional; a floor without one keeps the default of the row.
    if (f.has("ally")) {
        row.ally = f.at("ally").integer();
        if (row.ally < 0 || row.ally >= battlesys::herokinds) f.at("ally").fail("is not a hero kind 0 to 54");
    }
    return row;
}

// The floors of the ascension tower and their rewards, read once for each version of the
// file.
struct ascensionfile {
    std::vector<ascentower::floorrow> floors;
    std::vector<ascentower::reward> rewards;
};

// Both lists must have exactly kFloors entries, so that position i in floors and rewards describes
// the same floor.
ascensionfile readascension(const DataReader& cfg) {
    ascensionfile f;
    const DataReader floors = cfg.at("floors");
    if (floors.size() != ascentower::kFloors) floors.fail("needs the 50 floors");
    for (size_t i = 0; i < floors.size(); ++i) f.floors.push_back(floorof(floors.at(i)));
    const DataReader rewards = cfg.at("rewards");
    if (rewards.size() != ascentower::kFloors) rewards.fail("needs the rewards of the 50 floors");
    for (size_t i = 0; i < rewards.size(); ++i) {
        const DataReader r = rewards.at(i);
        ascentower::reward w;
        // The keys of a reward are data, so they are walked rather than asked for by name. "vip"
        // goes to its own field; any other key has to be that of a wallet counter, and its value
        // becomes the amount.
        for (const auto& [key, _] : r.raw().items()) {
            if (key == "vip") {
                w.vip = r.at(key).integer();
                continue;
            }
            w.counter = counternamed(key);
            // counternamed gives -1 for an unknown key, which is stopped here before it can reach
            // the wallet as an index.
            if (w.counter < 0) r.at(key).fail("is not a wallet key");
            w.amount = r.at(key).integer();
        }
        f.rewards.push_back(w);
    }
    return f;
}

void buildascension(ascentower& a, database& db, const StartScene& start, const DataReader& cfg, exploremenu& explore) {
    a.inv = db.inventory;
    a.data = db;
    a.bm = start.bm;
    a.heroc = db.heroc;
    a.purch = db.Purchaser;
    a.heroinv = db.heroinv;
    a.time = db.time;
    a.yget = start.yget;
    const DataReader lists = cfg.at("lists");
    // Position in `monsters` is what floorrow::list refers to, so this order must match kLists in
    // floorof.
    for (const char* l : {"boars", "stens", "tower", "trials"}) a.monsters.push_back(templates(start.bm, lists.at(l)));
    const ascensionfile& file =
        *madeOnce<ascensionfile>(cfg.raw(), [&] { return std::make_shared<const ascensionfile>(readascension(cfg)); });
    a.floors = file.floors;
    a.rewards = file.rewards;
    const Ref<ascentower> self(a);
    Object& panel = hidden(a.object(), "panel");
    label(panel, "title", "ASCENSION TOWER");
    a.showtimeleft = label(panel, "showtimeleft");
    Object& view = panel.addChild("tower");
    ScrollView& sv = view.add<ScrollView>();
    // The view scrolls itself: the object with the scroll component is also its content, and the
    // floors become its direct children.
    sv.content = view;
    a.sr = sv;
    // The floors are made when the tower is first shown or looked into.
    a.sms.list = view;
    // Shares its parent with the floor markers, so the callback below has to fill both lists in
    // one run.
    a.clearedob.list = view;
    view.deferChildren([self](Object& v) {
        if (!self) return;
        // Markers include a floor 0, so the marker of floor i is at position i. The cleared marks
        // start at floor 1, so that of floor i is at position i - 1.
        for (int i = 0; i <= ascentower::kFloors; ++i) {
            Object& m = v.addChild("floor" + std::to_string(i));
            m.add<empty>();
            self->sms.made.emplace_back(m);
        }
        for (int i = 1; i <= ascentower::kFloors; ++i)
            self->clearedob.made.emplace_back(hidden(v, "cleared" + std::to_string(i)));
    });
    const ObjRef pr(panel);
    // The panel goes in as the ascension target and the one-hero target stays empty.
    raidshow& pick = pickdialog(panel, db, start, pr, ObjRef());
    a.raidshow = pick;
    a.pick = pick.shows;
    // Names count from 1 but openpick gets the position from 0. Picture, background, level and
    // empty mark are appended once for each place, so one position addresses all four lists.
    for (int i = 0; i < 3; ++i) {
        Object& place = control(panel, "place" + std::to_string(i + 1), "", tapto(self, [i](ascentower& x) { x.openpick(i); }));
        // The place shows a hero's picture, so the caption child that control made is switched
        // off.
        place.child("text")->setActive(false);
        a.heropics.push_back(place.addChild("pic").add<Image>());
        a.bgs.push_back(place.add<Image>());
        a.showlvls.push_back(label(place, "lvl"));
        Object& choose = place.addChild("choose");
        choose.add<Label>("(empty)");
        a.choose.emplace_back(choose);
    }
    control(panel, "battle", "BATTLE", tapto(self, [](ascentower& x) { x.battle(); }));
    control(panel, "ranking", "RANKING", tapto(self, [](ascentower& x) { x.rankingz(); }));
    a.ranking = boardview(panel, db);
    a.error = messagepanel(panel);
    Object& close = control(panel, "close", "BACK", {});
    a.ban = blocker(panel);
    explore.closes(panel, close);
    explore.add("ascension", panel, [self] {
        if (self) self->open();
    });
}

void buildarmy(oneheroarmy& o, database& db, const StartScene& start, const DataReader& cfg, exploremenu& explore) {
    const binder bind{start.trans.get(), kArmyList};
    o.data = db;
    o.heroinv = db.heroinv;
    o.heroc = db.heroc;
    o.bm = start.bm;
    o.inv = db.inventory;
    o.yget = start.yget;
    // Five bands, each with one enemy kind for every stage; a list of any other length is refused.
    // The parsed bands are shared, and the dereference assigns them to the component.
    o.enemies = *madeOnce<std::vector<std::vector<int>>>(cfg.raw(), [&] {
        // The enemies of each player-level band, read once for each version of the file.
        std::vector<std::vector<int>> bands;
        const DataReader enemies = cfg.at("enemies");
        if (enemies.size() != 5) enemies.fail("needs the lists of the five player-level bands");
        for (size_t i = 0; i < 5; ++i) bands.push_back(kinds(enemies.at(i), oneheroarmy::kStages));
        return std::make_shared<const std::vector<std::vector<int>>>(std::move(bands));
    });
    const Ref<oneheroarmy> self(o);
    Object& panel = hidden(o.object(), "panel");
    bind(0, label(panel, "title", "ONE HERO ARMY"));
    o.showtimeleft = label(panel, "showtimeleft");
    // The notice dot of a new period sits on the mode's entry and goes out when it is opened.
    if (Object* entry = o.scene().find("mainob/explore/oneheroarmy/opener")) o.notfz = hidden(*entry, "notfz");
    Object& stands = panel.addChild("stands");
    // Two stands for the mode to place its figures on, created here and empty.
    o.stands = {ObjRef(stands.addChild("stand0")), ObjRef(stands.addChild("stand1"))};
    o.showstage = label(panel, "showstage");
    const ObjRef pr(panel);
    // The reverse of the ascension tower's call: the first target is empty and this panel is the
    // one-hero target.
    raidshow& pick = pickdialog(panel, db, start, ObjRef(), pr);
    o.raidshow = pick;
    o.choose = pick.shows;
    Object& heroob = control(panel, "hero", "", tapto(self, [](oneheroarmy& x) { x.openpick(); }));
    bind(1, heroob);
    o.heropic = heroob.addChild("pic").add<Image>();
    o.bg = heroob.add<Image>();
    o.showlvl = label(heroob, "showlvl");
    Object& battle = control(panel, "battle", "BATTLE", tapto(self, [](oneheroarmy& x) { x.battle(); }));
    bind(2, battle);
    o.battleob = battle;
    Object& cleared = hidden(panel, "cleared");
    bind(4, label(cleared, "text", "CLEARED"));
    o.cleared = cleared;
    Object& menu = hidden(panel, "rewmune");
    // The reward choice blocks while shown, and it starts hidden.
    menu.setBlocking(true);
    o.rewmune = menu;
    bind(5, label(menu, "title", "Choose your reward"));
    // The position captured by the tap is also the position in rewbg, rewpic and showam, so
    // claim(i) concerns the offer drawn at i.
    for (int i = 0; i < 3; ++i) {
        Object& offer = control(menu, "offer" + std::to_string(i), "", tapto(self, [i](oneheroarmy& x) { x.claim(i); }));
        offer.child("text")->setActive(false);
        o.rewbg.push_back(offer.add<Image>());
        o.rewpic.push_back(offer.addChild("icon").add<Image>());
        o.showam.push_back(label(offer, "amount"));
    }
    o.error = messagepanel(panel);
    helppanel(panel, bind, 6, 7);
    Object& close = control(panel, "close", "BACK", {});
    bind(3, close);
    explore.closes(panel, close);
    explore.add("oneheroarmy", panel, [self] {
        // The test comes first because both steps below go through the component.
        if (!self) return;
        show(self->notfz, false);
        self->open();
    });
    bind.panel(panel);
}

void buildduels(duels& d, database& db, const StartScene& start, exploremenu& explore, Object& mainob) {
    const binder bind{start.trans.get(), kDuelsList};
    d.data = db;
    d.inv = db.inventory;
    d.bm = start.bm;
    d.lineup = db.lineup;
    d.heroinv = db.heroinv;
    d.yget = start.yget;
    // The arena is optional. When it is absent, arenaban stays unset and the rest of the panel is
    // built as usual.
    if (Object* arena = mainob.child("sarena"))
        if (sarena* s = arena->get<sarena>()) d.arenaban = s->ban.panel;
    const Ref<duels> self(d);
    Object& panel = hidden(d.object(), "panel");
    bind(0, label(panel, "title", "DUELS"));
    d.showstage = label(panel, "showstage");
    Object& reward = panel.addChild("reward");
    bind(1, label(reward, "title", "Reward"));
    Object& lava = reward.addChild("lava");
    lava.add<Image>("icon-lava");
    d.showrew1 = label(lava, "amount");
    Object& quartz = reward.addChild("quartz");
    quartz.add<Image>("icon-quartz");
    d.showrew2 = label(quartz, "amount");
    Object& stands = panel.addChild("stands");
    // Three stands, matching the three figures that duels::updt places on them.
    for (int j = 0; j < 3; ++j) d.stand.emplace_back(stands.addChild("stand" + std::to_string(j)));
    Object& battle = control(panel, "battle", "BATTLE", tapto(self, [](duels& x) { x.battle(); }));
    bind(2, battle);
    d.battleob = battle;
    Object& cleared = hidden(panel, "cleared");
    bind(4, label(cleared, "text", "CLEARED"));
    d.cleared = cleared;
    Object& showz = hidden(panel, "showz");
    d.showz = showz;
    overbattle(showz);   // the next hero is picked while the battle waits
    d.aniz = showz.add<Animation>();
    d.n = showz.add<AudioSource>();
    d.sumaud = panel.add<AudioSource>();
    label(showz, "title", "Choose the next hero");
    // The pick rows are made when the pick panel is first shown or looked into.
    d.sm.list = showz;
    d.used.list = showz;
    showz.deferChildren([self](Object& z) {
        if (!self) return;
        for (int i = 0; i < 9; ++i) {
            Object& r = hidden(z, "row" + std::to_string(i));
            raidsmsm& row = r.add<raidsmsm>();
            // The row's number is its position in the nine-hero lineup, which duels::choose
            // expects.
            row.index = i;
            row.duels = *self;
            row.heropic = r.addChild("pic").add<Image>();
            row.bg = r.add<Image>();
            row.showlvl = label(r, "showlvl");
            row.showaeaken = label(r, "showaeaken");
            // One mark is appended for each row, so the lists stay in step; checker reads both
            // with the same position.
            self->used.made.emplace_back(hidden(r, "used"));
            r.add<Button>(tapto(Ref<raidsmsm>(row), [](raidsmsm& x) { x.send(); }));
            self->sm.made.emplace_back(row);
        }
    });
    Object& result = panel.addChild("result");
    d.rew1 = ladder::makestrip(result, "rew1");
    d.rew2 = ladder::makestrip(result, "rew2");
    helppanel(panel, bind, 6, 7);
    d.error = messagepanel(panel);
    Object& close = control(panel, "close", "BACK", {});
    bind(3, close);
    explore.closes(panel, close);
    explore.add("duels", panel, [self] {
        if (self) self->open();
    });
    bind.panel(panel);
}

}  // namespace

// Control returns early without a hub, as every panel hangs from components found there. The
// reader is created before that test.
void buildLadders(database& db, const StartScene& start, exploremenu& explore) {
    Scene& scene = db.scene();
    const DataReader cfg(kFile, scene.engine().data().load(kFile));
    Object* mainob = db.mainob ? db.mainob.get() : nullptr;
    if (!mainob) return;
    // Each section of the file is looked up only if its component exists, so a scene without a
    // ladder does not need that ladder's data. Duels gets no section, because its tables are in
    // its own code.
    if (db.tower) buildtower(*db.tower, db, start, cfg.at("tower"), explore);
    if (db.training) buildtraining(*db.training, db, start, cfg.at("training"), *mainob);
    if (db.trial) buildtrial(*db.trial, db, start, cfg.at("trial"), explore);
    if (db.xbattle) buildxbattle(*db.xbattle, db, start, cfg.at("xbattle"), explore);
    if (db.ascentower) buildascension(*db.ascentower, db, start, cfg.at("ascension"), explore);
    if (db.oneheroarmy) buildarmy(*db.oneheroarmy, db, start, cfg.at("oneheroarmy"), explore);
    if (db.duels) buildduels(*db.duels, db, start, explore, *mainob);
}

}  // namespace gm
