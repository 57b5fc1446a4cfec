#include "events/build_newevents.h"

#include <string>
#include <vector>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "core/build_helpers.h"
#include "core/database.h"
#include "core/menus.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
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
constexpr int kPacks = 7;
constexpr int kOpenPacks = 2;     // packs before the first level group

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

void readsuper(newevents& n, const DataReader& cfg, const DataReader& signin) {
    const DataReader packs = cfg.at("packs");
    if (packs.size() != kPacks) packs.fail("needs " + std::to_string(kPacks) + " packs");
    n.packs.clear();
    for (size_t p = 0; p < packs.size(); ++p)
        n.packs.push_back({positive(packs.at(p).at("price")), readgoods(packs.at(p).at("goods"), true)});
    const DataReader levels = cfg.at("levels");
    if (levels.size() != kPacks - kOpenPacks) levels.fail("needs one level per pack from pack 2 on");
    n.bigpacklevels.clear();
    for (size_t k = 0; k < levels.size(); ++k) n.bigpacklevels.push_back(within(levels.at(k), 1, 300));

    if (signin.size() != newevents::kDays) signin.fail("needs " + std::to_string(newevents::kDays) + " days");
    n.days.clear();
    for (size_t d = 0; d < signin.size(); ++d) {
        const DataReader e = signin.at(d);
        signinday day;
        day.goods = readgoods(e.at("goods"));
        if (e.has("hero")) day.hero = within(e.at("hero"), 0, kKinds - 1);
        if (e.has("title")) day.title = within(e.at("title"), 0, 11);
        n.days.push_back(std::move(day));
    }
}

std::string heroname(const Ref<battlesys>& bm, int kind) {
    if (bm && static_cast<size_t>(kind) < bm->herotemplates.size() && bm->herotemplates[static_cast<size_t>(kind)])
        return bm->herotemplates[static_cast<size_t>(kind)]->heroname;
    return "hero " + std::to_string(kind);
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
        for (int kind : n.goals[static_cast<size_t>(g)].kinds) kinds += (kinds.empty() ? "" : ", ") + heroname(bm, kind);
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

void buildpacks(newevents& n, Object& page, const Ref<ygettconstant>& yget) {
    const Ref<newevents> ref(n);
    void (newevents::*const buys[])() = {&newevents::buy1, &newevents::buy2, &newevents::buy3, &newevents::buy4,
                                         &newevents::buy5, &newevents::buy6, &newevents::buy7};
    n.boughtsuperpack.clear();
    n.bigpacks.clear();
    const std::string buytext = yget ? yget->gettext(1116) : std::string("BUY ");
    for (int p = 0; p < kPacks; ++p) {
        const superpack& pack = n.packs[static_cast<size_t>(p)];
        Object& row = page.addChild("pack" + std::to_string(p));
        if (p >= kOpenPacks) {
            row.setActive(false);
            n.bigpacks.emplace_back(row);
        }
        label(row, "goods", "Super pack " + std::to_string(p + 1) + ": " + goodstext(pack.goods, yget.get()));
        Object& buy = row.addChild("buy");
        buy.add<Button>(tapto(ref, [op = buys[p]](newevents& x) { (x.*op)(); }));
        label(buy, "text", buytext + std::to_string(pack.price) + " " + (yget ? yget->gettext(0) : std::string()));
        n.boughtsuperpack.emplace_back(hidden(row, "bought"));
    }
}

void buildsignin(newevents& n, Object& page, const Ref<battlesys>& bm, const Ref<ygettconstant>& yget,
                 const std::vector<std::string>& titles) {
    const Ref<newevents> ref(n);
    Object& days = page.addChild("days");
    n.locked.clear();
    for (int d = 0; d < newevents::kDays; ++d) {
        const signinday& day = n.days[static_cast<size_t>(d)];
        Object& cell = days.addChild("day" + std::to_string(d));
        std::string text = "Day " + std::to_string(d + 1) + ": " + goodstext(day.goods, yget.get());
        if (day.hero >= 0) text += ", the hero " + heroname(bm, day.hero);
        if (day.title >= 0 && static_cast<size_t>(day.title) < titles.size())
            text += ", the title " + titles[static_cast<size_t>(day.title)];
        label(cell, "text", text);
        n.locked.emplace_back(hidden(cell, "locked"));
    }
    Object& claim = hidden(page, "claimob");
    claim.add<Button>(tapto(ref, [](newevents& x) { x.claimf(); }));
    label(claim, "text", "Claim today's reward");
    n.claimob = claim;
    n.claimedob = hidden(page, "claimedob");
}

// Title names by number, from the profile's data.
std::vector<std::string> titlenames(DataFiles& files) {
    const DataReader list = DataReader("profile.json", files.load("profile.json")).at("titles");
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i).text());
    return out;
}

}  // namespace

void readnewevents(newevents& n, DataFiles& files) {
    const DataReader cfg(kFile, files.load(kFile));
    readcollect(n, cfg.at("collect"));
    readsuper(n, cfg.at("superpacks"), cfg.at("supersignin"));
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
    out.tabs = screen.addChild("tabs").add<menus>();
    out.pages = screen.addChild("pages");
    Object& collect = out.add("collect", "Collection");
    buildcollect(n, collect, bm);
    n.notf4 = hidden(*out.tabs->object().child("collect"), "notf4");
    buildpacks(n, out.add("packs", "Super packs"), yget);
    buildsignin(n, out.add("signin", "Super sign-in"), bm, yget, titlenames(n.scene().engine().data()));
    n.notfi = hidden(enter, "notfi");
    n.notfi2 = hidden(*out.tabs->object().child("signin"), "notfi2");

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
