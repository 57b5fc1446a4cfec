/*
 * Loads missions.json into the missions component and builds its panel with a daily and a weekly
 * list of nine rows each. The tables are filled first, since the row builders later read rewards
 * and tokens back from the component. A list's rows are made when it is first shown or looked
 * into, added to the component's row list and then drawn by drawmade. Claim buttons call methods
 * of the component, and fixed texts are tied to numbered entries of the translation's label list.
 */
#include "progression/build_missions.h"

#include <string>

#include "core/build_helpers.h"
#include "core/database.h"
#include "gear/smallhero.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "progression/missions.h"
#include "progression/rewardcounter.h"
#include "texts/translation.h"

namespace gm {

namespace {

constexpr const char* kFile = "missions.json";
constexpr int kRows = 9;
// Counted from 1: bind, bindmade and author take this number, while the panel is stored at
// parent[kList - 1].
constexpr int kList = 8;   // the panel's label list

Object& hiddenchild(Object& parent, const std::string& name) {
    Object& o = parent.addChild(name);
    o.setActive(false);
    return o;
}

// A row whose claim button runs `claim` on the missions component; `text`, `claimlabel`
// and `claimedlabel` are the list labels of its text and of its button and mark (-1 none).
smallhero& addrow(Object& list, int i, const Ref<missions>& m, void (missions::*claim)(), translation* trans, int text,
                  int claimlabel, int claimedlabel) {
    Object& r = list.addChild("row" + std::to_string(i));
    auto& row = r.add<smallhero>();
    row.index = i;
    r.add<Image>();
    Object& button = hiddenchild(r, "claim");
    // The method pointer is held by value, so each row's button keeps its own claim method
    // although one function builds them all.
    button.add<Button>(tapto(m, [claim](missions& c) { (c.*claim)(); }));
    // The smallhero fields serve other ends here: heroob is the claim button, cancelo the claimed
    // mark and showlevel the row's text.
    row.heroob = button;
    row.cancelo = hiddenchild(r, "claimed");
    row.showlevel = r.addChild("text").add<Label>();
    // Without a translation the row keeps an empty text label, and its button and mark get no text
    // child.
    if (!trans) return row;
    // Made after the panel's labels were written: in the language they show now.
    if (text >= 0) trans->bindmade(kList, text, *row.showlevel);
    if (claimlabel >= 0) trans->bindmade(kList, claimlabel, button.addChild("text").add<Label>());
    if (claimedlabel >= 0) trans->bindmade(kList, claimedlabel, row.cancelo->addChild("text").add<Label>());
    return row;
}

// What a claim pays beside the row's text: its goods, if any, then its battle-pass tokens.
void addpay(Object& row, const std::string& key, int amount, int tokens) {
    // Both conditions must hold for the goods to be shown. Weekly rows pass an empty key and 0, so
    // they show their tokens alone.
    if (!key.empty() && amount > 0) {
        Object& goods = row.addChild("reward");
        goods.add<Label>(std::to_string(amount));
        goods.add<Image>("icon-" + key);
    }
    Object& t = row.addChild("tokens");
    t.add<Label>("+" + std::to_string(tokens));
    t.add<Image>("icon-bptokens");
}

}  // namespace

void buildMissions(missions& m, database& db, const Ref<ygettconstant>& yget, translation* trans) {
    const DataReader cfg(kFile, m.scene().engine().data().load(kFile));
    const DataReader daily = cfg.at("daily");
    // The count must match kRows, because the row number also selects the claim method and the
    // text labels.
    if (daily.size() != kRows) daily.fail("needs 9 entries");
    // Emptied first, so that building again replaces the table instead of adding nine more entries
    // to it.
    m.rewards.clear();
    for (size_t i = 0; i < daily.size(); ++i) {
        const DataReader e = daily.at(i);
        missions::dailyreward r{e.at("key").text(), e.at("amount").integer(), e.at("tokens").integer()};
        if (counterindex(r.key) < 0) e.at("key").fail("is not a wallet counter");
        m.rewards.push_back(r);
    }
    const DataReader targets = cfg.at("weeklytargets");
    if (targets.size() != kRows) targets.fail("needs 9 entries");
    m.targets.clear();
    for (size_t i = 0; i < targets.size(); ++i) {
        const int t = targets.at(i).integer();
        // Code that reads the targets can rely on each being at least 1.
        if (t <= 0) targets.at(i).fail("must be above 0");
        m.targets.push_back(t);
    }
    m.weeklytokens = cfg.at("weeklytokens").integer();
    m.tokencap = cfg.at("tokencap").integer();
    m.diamondspertoken = cfg.at("diamondspertoken").integer();
    const DataReader sprites = cfg.at("sprites");
    m.cliam = sprites.at("cliam").text();
    m.cliamed = sprites.at("cliamed").text();
    m.cliam2 = sprites.at("cliam2").text();
    m.cliamed2 = sprites.at("cliamed2").text();

    m.data = db;
    m.yget = yget;
    m.inv = db.inventory;
    m.bp = db.battlepass;
    m.tower = db.tower;
    m.worldboss = db.worldboss;
    Object& o = m.object();
    Object& panel = hiddenchild(o, "panel");
    Object& open = o.addChild("open");
    open.add<Label>("Missions");
    const Ref<missions> self(m);
    // Opening the panel shows what was met since the last redraw.
    open.add<Button>(tapto(self, [p = ObjRef(panel)](missions& c) {
        show(p);
        c.go();
    }));
    panel.addChild("close").add<Button>([p = ObjRef(panel)] { show(p, false); });
    Object& tabs = panel.addChild("tabs");
    Object& dl = panel.addChild("daily");
    Object& wl = hiddenchild(panel, "weekly");
    // Capturing by reference is fine for this helper, which is called within this function alone.
    // The button's own callback lives on and so takes ObjRef copies.
    auto tab = [&](const char* name, int index, Object& on, Object& off) {
        Object& t = tabs.addChild(name);
        t.add<Button>([on = ObjRef(on), off = ObjRef(off)] {
            show(on);
            show(off, false);
        });
        Label& l = t.add<Label>();
        if (trans) trans->bind(kList, index, l);
    };
    // Labels 0 and 1 are the tabs and 2 and 3 the headings, so the daily rows' labels start at 4.
    tab("daily", 0, dl, wl);
    tab("weekly", 1, wl, dl);
    for (auto [list, index] : {std::pair{&dl, 2}, {&wl, 3}}) {
        Label& l = list->addChild("heading").add<Label>();
        if (trans) trans->bind(kList, index, l);
    }
    using claimfn = void (missions::*)();
    // There is no claim2 here: row 0 runs claim1, and from row 1 on row i runs claim i + 2, up to
    // claim10 for row 8.
    static constexpr claimfn kDaily[kRows] = {&missions::claim1, &missions::claim3, &missions::claim4,
                                              &missions::claim5, &missions::claim6, &missions::claim7,
                                              &missions::claim8, &missions::claim9, &missions::claim10};
    static constexpr claimfn kWeekly[kRows] = {
        &missions::claimweekly1, &missions::claimweekly2, &missions::claimweekly3,
        &missions::claimweekly4, &missions::claimweekly5, &missions::claimweekly6,
        &missions::claimweekly7, &missions::claimweekly8, &missions::claimweekly9};
    // The rows are made when their list is first shown or looked into.
    const Ref<translation> tr = trans ? Ref<translation>(*trans) : Ref<translation>();
    m.sm.list = dl;
    dl.deferChildren([self, tr](Object& list) {
        // The callback can outlive the component, so the reference is tested before rewards and
        // row lists are touched.
        if (!self) return;
        for (int i = 0; i < kRows; ++i) {
            // Three labels per row, for text, button and mark: row 0 uses 4, 5 and 6, and row 8
            // uses 28, 29 and 30.
            smallhero& row = addrow(list, i, self, kDaily[i], tr.get(), 4 + 3 * i, 5 + 3 * i, 6 + 3 * i);
            // The rewards are looked up when the row is made, not captured at build time, so the
            // size is tested again.
            if (static_cast<size_t>(i) < self->rewards.size()) {
                const missions::dailyreward& r = self->rewards[static_cast<size_t>(i)];
                addpay(row.object(), r.key, r.amount, r.tokens);
            }
            self->sm.made.emplace_back(row);
        }
        // Called once after the loop, when all nine rows are in sm.made.
        self->drawmade();
    });
    m.sm2.list = wl;
    wl.deferChildren([self, tr](Object& list) {
        if (!self) return;
        // Weekly labels follow the daily ones, two per row: row 0 uses 31 and 32, row 7 uses 45
        // and 46, and row 8 uses 47 for its button.
        for (int i = 0; i < kRows; ++i) {
            // The weekly rows' texts are drawn by showpro; the last row has no claimed label.
            smallhero& row = addrow(list, i, self, kWeekly[i], tr.get(), -1, 31 + 2 * i, i < kRows - 1 ? 32 + 2 * i : -1);
            addpay(row.object(), "", 0, self->weeklytokens);
            self->sm2.made.emplace_back(row);
        }
        self->drawmade();
    });
    if (trans) {
        // The author call comes after the tabs and headings are bound. Row labels do not exist yet
        // at this point and go through bindmade when they are made.
        trans->parent[kList - 1] = panel;
        trans->author(kList);
    }
    m.parent = dl;
    m.parent2 = wl;
    m.notf = hiddenchild(o, "notf");
    m.notf1 = hiddenchild(o, "notf1");
    m.notf2 = hiddenchild(o, "notf2");
    m.notf3 = hiddenchild(o, "notf3");
    m.claimaud = o.addChild("claimaud").add<AudioSource>();
}

}  // namespace gm
