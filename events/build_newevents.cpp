#include "events/build_newevents.h"

#include <string>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "core/build_helpers.h"
#include "core/database.h"
#include "core/menus.h"
#include "core/messagepanel.h"
#include "events/newevents.h"
#include "platform/build.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

namespace {

constexpr const char* kFile = "events.json";
constexpr int kGoals = 14;
constexpr int kKinds = 40;        // X heroes belong to no set

void readcollect(newevents& n, const DataReader& cfg) {
    const DataReader goals = cfg.at("goals");
    if (goals.size() != kGoals) goals.fail("needs " + std::to_string(kGoals) + " goals");
    n.goals.clear();
    for (size_t g = 0; g < goals.size(); ++g) {
        const DataReader e = goals.at(g);
        collectgoal goal;
        const DataReader kinds = e.at("kinds");
        if (kinds.size() == 0) kinds.fail("needs at least one hero kind");
        for (size_t k = 0; k < kinds.size(); ++k) goal.kinds.push_back(within(kinds.at(k), 0, kKinds - 1));
        goal.keys = positive(e.at("keys"));
        n.goals.push_back(std::move(goal));
    }
    const DataReader levels = cfg.at("levels");
    if (levels.size() != kGoals - 3) levels.fail("needs one level per goal from goal 3 on");
    n.lockzlevels.clear();
    for (size_t k = 0; k < levels.size(); ++k) n.lockzlevels.push_back(within(levels.at(k), 1, 300));
    const DataReader clear = cfg.at("clearall");
    n.clearkeys = positive(clear.at("keys"));
    n.cleargoods = readgoods(clear.at("goods"));
    n.cleartitle = within(clear.at("title"), 0, 11);
}

Object& tab(Object& tabs, const std::string& name, const std::string& caption, Fn tap) {
    Object& b = tabs.addChild(name);
    b.add<Button>(std::move(tap));
    label(b, "text", caption);
    return b;
}

std::string keystext(int keys) { return std::to_string(keys) + (keys == 1 ? " key" : " keys"); }

void buildcollect(newevents& n, Object& page, const Ref<battlesys>& bm) {
    const Ref<newevents> ref(n);
    void (newevents::*const claims[])() = {
        &newevents::claim_collect1,  &newevents::claim_collect2,  &newevents::claim_collect3,
        &newevents::claim_collect4,  &newevents::claim_collect5,  &newevents::claim_collect6,
        &newevents::claim_collect7,  &newevents::claim_collect8,  &newevents::claim_collect9,
        &newevents::claim_collect10, &newevents::claim_collect11, &newevents::claim_collect12,
        &newevents::claim_collect13, &newevents::claim_collect14};
    n.collectob.clear();
    n.collectedob.clear();
    n.lockz.clear();
    for (int g = 0; g < kGoals; ++g) {
        Object& row = page.addChild("goal" + std::to_string(g));
        if (g >= 3) {
            row.setActive(false);
            n.lockz.emplace_back(row);
        }
        std::string kinds;
        for (int kind : n.goals[static_cast<size_t>(g)].kinds) {
            std::string name = "hero " + std::to_string(kind);
            if (bm && static_cast<size_t>(kind) < bm->herotemplates.size() && bm->herotemplates[static_cast<size_t>(kind)])
                name = bm->herotemplates[static_cast<size_t>(kind)]->heroname;
            kinds += (kinds.empty() ? "" : ", ") + name;
        }
        label(row, "kinds", "Collect " + kinds + ":");
        label(row, "keys", keystext(n.goals[static_cast<size_t>(g)].keys));
        Object& claim = hidden(row, "claim");
        claim.add<Button>(tapto(ref, [op = claims[g]](newevents& x) { (x.*op)(); }));
        label(claim, "text", "Claim");
        n.collectob.emplace_back(claim);
        n.collectedob.emplace_back(hidden(row, "claimed"));
    }
    n.collectedall = hidden(page, "collectedall");
}

}  // namespace

void readnewevents(newevents& n, DataFiles& files) {
    const DataReader cfg(kFile, files.load(kFile));
    readcollect(n, cfg.at("collect"));
}

eventspages buildNewevents(newevents& n, database& db, const Ref<battlesys>& bm, const Ref<ygettconstant>& yget) {
    readnewevents(n, n.scene().engine().data());
    n.data = db;
    n.inv = db.inventory;
    n.heroinv = db.heroinv;
    n.heroc = db.heroc;
    n.purch = db.Purchaser;
    n.yget = yget;

    Object& root = n.object();
    const Ref<newevents> ref(n);
    Object& enter = root.addChild("enter");
    label(enter, "text", "Events");
    n.notf3 = hidden(enter, "notf3");
    Object& screen = hidden(root, "screen");
    const ObjRef screenref(screen);
    Object& close = screen.addChild("close");
    label(close, "text", "Close");
    close.add<Button>([screenref] { show(screenref, false); });
    Object& keys = screen.addChild("keys");
    label(keys, "text", "Event keys:");
    n.showkeys = label(keys, "showkeys");
    n.error = messagepanel(screen);
    n.buyaud = screen.addChild("buyaud").add<AudioSource>();

    eventspages out;
    out.pages = screen.addChild("pages");
    out.tabs = screen.addChild("tabs").add<menus>();
    Object& collect = out.add("collect", "Collection");
    buildcollect(n, collect, bm);
    n.notf4 = hidden(*out.tabs->object().child("collect"), "notf4");

    const Ref<menus> tabsref = out.tabs;
    enter.add<Button>([screenref, ref, tabsref] {
        show(screenref);
        if (tabsref) tabsref->choose(0);
        if (ref) ref->updtkeys();
    });
    return out;
}

Object& eventspages::add(const std::string& name, const std::string& caption, Fn onshow) {
    Object& page = pages->addChild(name);
    tabs->obs1.emplace_back(page);
    const int index = static_cast<int>(tabs->obs1.size()) - 1;
    page.setActive(index == 0);
    const Ref<menus> t = tabs;
    tab(tabs->object(), name, caption, [t, index, onshow] {
        if (t) t->choose(index);
        if (onshow) onshow();
    });
    return page;
}

}  // namespace gm
