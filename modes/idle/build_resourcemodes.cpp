/*
 * Builds the dungeon, mines and dark rift screens and the exploremenu that opens and closes them.
 * buildResourceModes reads modes.json and builds a screen for each mode object present; shared
 * helpers make the counters, entry rows, switches and reward views. Each builder sets the mode's
 * links before its widgets and registers the panel with the menu near the end. A tap on an opener
 * hides the menu, shows the panel and then lets the mode refresh itself; closing reverses the
 * first two steps.
 */
#include "modes/idle/build_resourcemodes.h"

#include <string>
#include <vector>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "modes/idle/darkrift.h"
#include "modes/idle/dungeon.h"
#include "modes/idle/mines.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "texts/translation.h"

namespace gm {

namespace {

constexpr const char* kFile = "modes.json";
// Translation list numbers start at 1, while translation::parent is indexed from 0, which is why
// the builders subtract 1 there.
constexpr int kDungeonList = 24, kMinesList = 27;

// The label child must keep the name "text": helppanel and buildmines look it up by that name and
// use the result unchecked.
Object& control(Object& parent, const std::string& name, const std::string& caption, Fn tap) {
    Object& b = parent.addChild(name);
    b.add<Button>(std::move(tap));
    b.addChild("text").add<Label>(caption);
    return b;
}

// An icon of a wallet counter with an amount beside it: "Energy Book 12".
Ref<Label> counter(Object& parent, const std::string& name, const std::string& key, const std::string& amount = {}) {
    // Returns the amount label alone, as the icon doesn't change after the build.
    Object& o = parent.addChild(name);
    o.addChild("icon").add<Image>("icon-" + key);
    return o.addChild("amount").add<Label>(amount);
}

// Turns a name from the file into the battle screen's own template. A negative id means the name
// is unknown, and fail() stops the build before it could serve as an index.
Ref<hero> templatenamed(battlesys& bm, const DataReader& name) {
    const int id = bm.templateid(name.text());
    if (id < 0) name.fail("names no unit template");
    return bm.herotemplates[static_cast<size_t>(id)];
}

// The blocker shown while a repeat waits: over the whole screen.
ObjRef blocker(Object& panel) {
    Object& ban = hidden(panel, "ban");
    ban.setBlocking(true);
    return ban;
}

// The auto-repeat switch: the control turns it on, and off again.
template <class T>
ObjRef autoswitch(Object& panel, const Ref<T>& mode) {
    Object& b = panel.addChild("auto");
    b.addChild("text").add<Label>("AUTO");
    Object& on = hidden(panel, "autoon");
    // Turning off is just hiding the mark. Turning on is left to autoon(), so the mode decides
    // whether the mark appears.
    b.add<Button>(tapto(mode, [on = ObjRef(on)](T& m) {
        if (shown(on))
            show(on, false);
        else
            m.autoon();
    }));
    return on;
}

// The references every resource mode's run uses.
void runrefs(resourcemode& m, database& db, const StartScene& start) {
    // Must run before the mode is played; purch is not among these links and is set by the dungeon
    // and mines builders themselves.
    m.inv = db.inventory;
    m.data = db;
    m.bm = start.bm;
    m.heroc = db.heroc;
    m.idle = db.idlebattle;
    m.yget = start.yget;
}

// The entry row of a one-row mode: the chance control with its label, and the energy entry
// (hidden) with its cost.
template <class T>
void entryrow(Object& panel, T& m, const Ref<T>& mode) {
    // T has to offer battlen(), battlee() and kCost besides the three fields set here. The two
    // entries have separate handlers, unlike the dungeon rows, where both controls share one.
    Object& chance = panel.addChild("battle");
    chance.add<Button>(tapto(mode, [](T& x) { x.battlen(); }));
    m.showchances = chance.addChild("text").add<Label>();
    m.battleob = chance;
    Object& energy = hidden(panel, "energyentry");
    energy.add<Button>(tapto(mode, [](T& x) { x.battlee(); }));
    counter(energy, "cost", "benergy", std::to_string(T::kCost));
    m.battlenergy = energy;
}

// The reward display of a one-row mode; returns its title label.
Ref<Label> rewardview(Object& panel, singlerun& m, const std::string& title) {
    // The frame image sits on the reward object itself and the icon on a child. The title is
    // returned so that a translated mode can bind it; the rift drops it.
    Object& reward = panel.addChild("reward");
    const Ref<Label> t = label(reward, "title", title);
    m.rewframe = reward.add<Image>();
    m.rewicon = reward.addChild("icon").add<Image>();
    m.rewamount = label(reward, "amount");
    return t;
}

// Each pair is a label index and a starting text. A negative index, or no translation, leaves the
// starting text in place; helpcaption follows the same rule.
void helppanel(Object& panel, translation* trans, int list, int helpcaption, std::vector<std::pair<int, std::string>> texts) {
    Object& help = hidden(panel, "helptext");
    for (size_t i = 0; i < texts.size(); ++i) {
        Label& l = help.addChild("text" + std::to_string(i)).add<Label>(texts[i].second);
        if (trans && texts[i].first >= 0) trans->bind(list, texts[i].first, l);
    }
    Object& b = control(panel, "help", "HELP", [h = ObjRef(help)] { show(h, !shown(h)); });
    if (trans && helpcaption >= 0) trans->bind(list, helpcaption, *b.child("text")->get<Label>());
}

// Rows are built lazily: the cell tables are sized now, and each row fills its own places when its
// contents are made.
void builddungeon(dungeon& d, database& db, const StartScene& start, exploremenu& explore) {
    translation* trans = start.trans.get();
    runrefs(d, db, start);
    d.purch = db.Purchaser;
    const Ref<dungeon> self(d);
    Object& o = d.object();
    d.newwaveaud = o.add<AudioSource>();
    Object& panel = hidden(o, "panel");
    auto bindto = [trans](int index, const Ref<Label>& l) {
        if (trans && l) trans->bind(kDungeonList, index, *l);
    };
    bindto(26, label(panel, "title"));
    d.showres = counter(panel, "energy", "benergy");
    using entryfn = void (dungeon::*)();
    // Lets row k find its handler by index: kEntries[k - 1] is battlek, so the order of this table
    // must match the row numbers.
    static constexpr entryfn kEntries[dungeon::kDungeons] = {&dungeon::battle1, &dungeon::battle2, &dungeon::battle3,
                                                             &dungeon::battle4, &dungeon::battle5, &dungeon::battle6,
                                                             &dungeon::battle7, &dungeon::battle8, &dungeon::battle9};
    // Sizes differ by what the rows hold: the first dungeon has no lock, so there is one lock
    // fewer than dungeons, and the six open marks belong to dungeons 2 to 7.
    d.battleob.reset(dungeon::kDungeons, true);
    d.energyob.reset(dungeon::kDungeons);
    d.locked.reset(dungeon::kDungeons - 1, true);
    d.unlocked.reset(6);
    // The row callbacks run after this function has returned, so they hold a Ref instead of the
    // raw pointer.
    const Ref<translation> tr = trans ? Ref<translation>(*trans) : Ref<translation>();
    for (int k = 1; k <= dungeon::kDungeons; ++k) {
        // Each row's contents wait for the panel, their labels bound as they are made.
        panel.addChild("dungeon" + std::to_string(k)).deferChildren([self, tr, k](Object& row) {
            // The dungeon object may be gone by the time the row is made; the row then stays
            // empty.
            if (!self) return;
            dungeon& m = *self;
            // bindmade is used in place of bind because these labels can appear after author() has
            // already run for the list.
            auto bindmade = [&tr](int index, const Ref<Label>& l) {
                if (tr && l) tr->bindmade(kDungeonList, index, *l);
            };
            const size_t at = static_cast<size_t>(k - 1);
            // Dungeon 1 has labels 0 and 1; dungeon k from 2 on has 3k - 4 to 3k - 2.
            const int first = k == 1 ? 0 : 3 * k - 4;
            // For k = 4, first is 8: title 8, power 9, lock 10, and dungeon 5 goes on at 11.
            // Dungeon 9 ends at 25, just below the panel title's 26.
            bindmade(first, label(row, "title"));
            bindmade(first + 1, label(row, "power"));
            if (k >= 2) {
                Object& lock = row.addChild("locked");
                // Locks start at dungeon 2, so their index is at - 1: for k = 2, at is 1 and the
                // lock goes to place 0.
                m.locked.made(at - 1, lock);
                // The lock mark covers the row's entry controls.
                lock.setBlocking(true, &row);
                bindmade(first + 2, lock.add<Label>());
                if (k <= 7) m.unlocked.made(at - 1, row.addChild("open"));
            }
            // f is copied into the handler. Both the chance control and the energy control get
            // this same handler.
            const Fn enter = tapto(self, [f = kEntries[k - 1]](dungeon& x) { (x.*f)(); });
            Object& chance = row.addChild("battle");
            m.battleob.made(at, chance);
            chance.add<Button>(enter);
            Label& text = chance.addChild("text").add<Label>();
            // A row made late takes over the text written earlier; without this its label would
            // stay blank until the next write.
            if (m.showwritten) text.setText(m.showtext);
            // Rows may be made in an arbitrary order, so the list grows to the place needed:
            // making dungeon 5 first gives five entries, four of them still empty.
            if (m.shows.size() <= at) m.shows.resize(at + 1);
            m.shows[at] = text;
            Object& energy = row.addChild("energy");
            m.energyob.made(at, energy);
            energy.add<Button>(enter);
            counter(energy, "cost", "benergy", std::to_string(dungeon::kCost));
        });
    }
    Object& rewards = panel.addChild("rewards");
    for (int i = 0; i < 4; ++i) {
        Object& s = hidden(rewards, "slot" + std::to_string(i));
        // The strip starts hidden, with the frame image on the slot itself and the icon on a
        // child. Position in rews equals the slot number.
        d.rews.push_back({ObjRef(s), s.add<Image>(), s.addChild("icon").add<Image>(), label(s, "amount")});
    }
    d.auto_ = autoswitch(panel, self);
    helppanel(panel, trans, kDungeonList, 28, {{29, ""}, {30, ""}});
    d.error = messagepanel(panel);
    d.ban = blocker(panel);
    Object& close = control(panel, "close", "BACK", {});
    explore.closes(panel, close);
    // open() runs after the panel has been shown, on each tap of the menu entry.
    explore.add("dungeon", panel, [self] {
        if (self) self->open();
    });
    if (trans) {
        trans->parent[kDungeonList - 1] = panel;
        trans->author(kDungeonList);
    }
}

void buildmines(mines& m, database& db, const StartScene& start, const DataReader& cfg, exploremenu& explore) {
    translation* trans = start.trans.get();
    runrefs(m, db, start);
    m.purch = db.Purchaser;
    if (start.bm) {
        // Unit names can be resolved only against a battle screen, so without one the boss stays
        // unset and golems empty, and those entries of the file aren't read.
        m.boss = templatenamed(*start.bm, cfg.at("boss"));
        const DataReader golems = cfg.at("golems");
        // Checked before the loop, so golems receives exactly three entries, in file order.
        if (golems.size() != 3) golems.fail("needs three golem templates");
        for (size_t i = 0; i < golems.size(); ++i) m.golems.push_back(templatenamed(*start.bm, golems.at(i)));
    }
    const Ref<mines> self(m);
    Object& o = m.object();
    // These two objects hang on the mines object, not on the panel, so hiding the panel doesn't
    // hide them.
    for (int i = 0; i < 2; ++i) m.paro.emplace_back(hidden(o, "paro" + std::to_string(i)));
    Object& panel = hidden(o, "panel");
    auto bindto = [trans](int index, const Ref<Label>& l) {
        if (trans && l) trans->bind(kMinesList, index, *l);
    };
    bindto(0, label(panel, "title"));
    m.showres = counter(panel, "energy", "benergy");
    entryrow(panel, m, self);
    // The reward title starts empty and gets its text from label 1 of the list.
    bindto(1, rewardview(panel, m, {}));
    m.auto_ = autoswitch(panel, self);
    helppanel(panel, trans, kMinesList, 4, {{5, ""}});
    m.error = messagepanel(panel);
    m.ban = blocker(panel);
    Object& close = control(panel, "close", "BACK", {});
    bindto(2, close.child("text")->get<Label>());
    explore.closes(panel, close);
    explore.add("mine", panel, [self] {
        if (self) self->open();
    });
    if (trans) {
        trans->parent[kMinesList - 1] = panel;
        trans->author(kMinesList);
    }
}

// Binds no translation list, so its captions are the literals given here, and it has no help
// panel. Otherwise it follows the mines in its one-row layout.
void buildrift(darkrift& r, database& db, const StartScene& start, const DataReader& cfg, exploremenu& explore) {
    runrefs(r, db, start);
    if (start.bm) r.boss = templatenamed(*start.bm, cfg.at("boss"));
    const Ref<darkrift> self(r);
    Object& panel = hidden(r.object(), "panel");
    label(panel, "title", "DARK RIFT");
    r.showres = counter(panel, "energy", "benergy");
    entryrow(panel, r, self);
    rewardview(panel, r, "Reward");
    r.auto_ = autoswitch(panel, self);
    r.error = messagepanel(panel);
    r.ban = blocker(panel);
    explore.closes(panel, control(panel, "close", "BACK", {}));
    explore.add("darkrift", panel, [self] {
        if (self) self->open();
    });
}

}  // namespace

// A hub without the "explore" child is refused here, so add() and closes() can use menu_ without a
// test. The hub is kept as a plain pointer and must outlive this object.
exploremenu::exploremenu(Object& hub) : hub_(&hub), menu_(hub.child("explore")) {
    if (!menu_) throw DataError("the hub has no modes menu \"explore\"");
}

// Expects an object at "<name>/opener" in the menu and throws when it is missing. The handler
// holds ObjRefs and not this, so the exploremenu itself may go once the screens are built. opened
// may be empty.
void exploremenu::add(const std::string& name, Object& panel, std::function<void()> opened) {
    Object* opener = menu_->find(name + "/opener");
    if (!opener) throw DataError("the modes menu has no entry \"" + name + "\"");
    opener->add<Button>([m = ObjRef(*menu_), p = ObjRef(panel), opened = std::move(opened)] {
        show(m, false);
        show(p);
        if (opened) opened();
    });
}

// Accepts a bare object, as the journey passes, or a control that already has a Button, as the
// dungeon passes. Clearing first drops the empty handler that control() was given.
void exploremenu::closes(Object& panel, Object& close) {
    panel.setBlocking(true, hub_);
    Button* b = close.get<Button>();
    if (!b) b = &close.add<Button>();
    b->onClick.clear();
    b->onClick.push_back([p = ObjRef(panel), m = ObjRef(*menu_)] {
        show(p, false);
        show(m);
    });
}

// The file is loaded even when no mode exists, but "mines" and "darkrift" are looked up only for a
// mode that is present. The dungeon takes nothing from it.
void buildResourceModes(database& db, const StartScene& start, exploremenu& explore) {
    DataFiles& files = db.scene().engine().data();
    const DataReader cfg(kFile, files.load(kFile));
    if (db.dungeon) builddungeon(*db.dungeon, db, start, explore);
    if (db.mines) buildmines(*db.mines, db, start, cfg.at("mines"), explore);
    if (db.darkrift) buildrift(*db.darkrift, db, start, cfg.at("darkrift"), explore);
}

}  // namespace gm
