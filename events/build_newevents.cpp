/*
 * Builds the events panel: its entry button, the screen with tabs, and the collection, super pack
 * and sign-in pages. The settings are read and checked once for each version of the file, then
 * copied into newevents, whose claim and buy methods the buttons call. Rows are made late from
 * those copies, so the copies must be filled before a page is shown. The marks are sized at build
 * time and take their objects as the rows appear. Other builders add further pages through the
 * returned eventspages, which keeps pages and tabs in step.
 */
#include "events/build_newevents.h"

#include <memory>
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
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

namespace {

constexpr const char* kFile = "events.json";
constexpr int kGoals = 14;
constexpr int kKinds = 40;        // X heroes belong to no set
constexpr int kPacks = 7;
// The first two packs have no level of their own, so level lists and marks for packs are shifted
// by this number.
constexpr int kOpenPacks = 2;     // packs before the first level group

// What the panel takes of the file, read once for each version of it.
struct neweventsfile {
    std::vector<collectgoal> goals;
    goodslist cleargoods;
    int clearkeys = 0, cleartitle = -1;
    std::vector<int> lockzlevels;
    std::vector<superpack> packs;
    std::vector<int> bigpacklevels;
    std::vector<signinday> days;
};

// Reads the collection goals, their levels and the reward for clearing them all. The first three
// goals have no level, so the level list holds 14 - 3 = 11 entries and entry 0 belongs to goal 3.
void readcollect(neweventsfile& n, const DataReader& cfg) {
    const DataReader goals = cfg.at("goals");
    // Must match the table of claim methods in buildcollect, which has one entry per goal.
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

// Reads the packs, their levels and the sign-in days. Levels start at pack 2, so five are needed
// for seven packs, and entry 0 belongs to pack 2.
void readsuper(neweventsfile& n, const DataReader& cfg, const DataReader& signin) {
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
        // Hero and title are optional. When absent, the field keeps the default of signinday;
        // buildsignin names one only if its number is 0 or more.
        if (e.has("hero")) day.hero = within(e.at("hero"), 0, kKinds - 1);
        if (e.has("title")) day.title = within(e.at("title"), 0, 11);
        n.days.push_back(std::move(day));
    }
}

// Falls back to a plain name such as "hero 12" when there is no battlesys, the kind lies beyond
// the templates or its slot is empty, so a label can still be worded.
std::string heroname(const Ref<battlesys>& bm, int kind) {
    if (bm && static_cast<size_t>(kind) < bm->herotemplates.size() && bm->herotemplates[static_cast<size_t>(kind)])
        return bm->herotemplates[static_cast<size_t>(kind)]->heroname;
    return "hero " + std::to_string(kind);
}

// Names the tab object after its page; the builders find a tab by that name to hang a mark on it.
Object& tab(Object& tabs, const std::string& name, const std::string& caption, Fn tap) {
    Object& b = tabs.addChild(name);
    b.add<Button>(std::move(tap));
    label(b, "text", caption);
    return b;
}

std::string keystext(int keys) { return std::to_string(keys) + (keys == 1 ? " key" : " keys"); }

// The pages' rows are made when a page is first shown or looked into; the marks the panel
// set meanwhile (LateShows) are taken as they are made.
void buildcollect(newevents& n, Object& page, const Ref<battlesys>& bm) {
    // Sized before any row exists, so marks can already be set by index. lockz covers only the
    // goals from goal 3 on.
    n.collectob.reset(kGoals);
    n.collectedob.reset(kGoals);
    n.lockz.reset(kGoals - 3);
    Object& all = hidden(page, "collectedall");
    n.collectedall = all;
    // The closure holds references rather than plain pointers and checks the panel first, since it
    // may run long after this function has returned.
    page.deferChildren([ref = Ref<newevents>(n), bm, last = ObjRef(all)](Object& p) {
        if (!ref) return;
        newevents& x = *ref;
        // Row g calls entry g, so the order here ties goal0 to claim_collect1 and goal13 to
        // claim_collect14.
        void (newevents::*const claims[])() = {
            &newevents::claim_collect1,  &newevents::claim_collect2,  &newevents::claim_collect3,
            &newevents::claim_collect4,  &newevents::claim_collect5,  &newevents::claim_collect6,
            &newevents::claim_collect7,  &newevents::claim_collect8,  &newevents::claim_collect9,
            &newevents::claim_collect10, &newevents::claim_collect11, &newevents::claim_collect12,
            &newevents::claim_collect13, &newevents::claim_collect14};
        for (int g = 0; g < kGoals; ++g) {
            const size_t i = static_cast<size_t>(g);
            Object& row = p.addChild("goal" + std::to_string(g));
            // Shifted by the three goals without a level: goal 3 uses slot 0 and goal 13 uses slot
            // 10, the last. The whole row is registered, not just its button.
            if (g >= 3) x.lockz.made(i - 3, row);
            std::string kinds;
            for (int kind : x.goals[i].kinds) kinds += (kinds.empty() ? "" : ", ") + heroname(bm, kind);
            label(row, "kinds", "Collect " + kinds + ":");
            label(row, "keys", keystext(x.goals[i].keys));
            Object& claim = row.addChild("claim");
            x.collectob.made(i, claim);
            claim.add<Button>(tapto(ref, [op = claims[g]](newevents& y) { (y.*op)(); }));
            label(claim, "text", "Claim");
            x.collectedob.made(i, row.addChild("claimed"));
        }
        // The mark was added to the page before the rows, so it is moved behind them once they are
        // made.
        if (last) last->setSiblingIndex(static_cast<int>(p.madeChildren().size()));
    });
}

void buildpacks(newevents& n, Object& page, const Ref<ygettconstant>& yget) {
    n.boughtsuperpack.reset(kPacks);
    n.bigpacks.reset(kPacks - kOpenPacks);
    // Without yget the button still reads "BUY " and the price, but the currency name is left
    // empty.
    const std::string buytext = yget ? yget->gettext(1116) : std::string("BUY ");
    const std::string diamonds = yget ? yget->gettext(0) : std::string();
    // The language and button words are taken now and kept in the closure, so rows made later are
    // worded with the values from build time. The packs themselves are read from newevents when
    // the rows are made.
    page.deferChildren([ref = Ref<newevents>(n), yget, lang = goodslanguage(yget.get()), buytext, diamonds](Object& p) {
        if (!ref) return;
        newevents& x = *ref;
        // One method per pack in row order; pack0 calls buy1. A change of kPacks needs a matching
        // change here.
        void (newevents::*const buys[])() = {&newevents::buy1, &newevents::buy2, &newevents::buy3, &newevents::buy4,
                                             &newevents::buy5, &newevents::buy6, &newevents::buy7};
        for (int k = 0; k < kPacks; ++k) {
            const size_t i = static_cast<size_t>(k);
            const superpack& pack = x.packs[i];
            Object& row = p.addChild("pack" + std::to_string(k));
            // The first two packs have no slot here: pack 2 takes slot 0 and pack 6 takes slot 4.
            if (k >= kOpenPacks) x.bigpacks.made(i - kOpenPacks, row);
            label(row, "goods", "Super pack " + std::to_string(k + 1) + ": " + goodstext(pack.goods, yget.get(), lang));
            Object& buy = row.addChild("buy");
            buy.add<Button>(tapto(ref, [op = buys[k]](newevents& y) { (y.*op)(); }));
            label(buy, "text", buytext + std::to_string(pack.price) + " " + diamonds);
            x.boughtsuperpack.made(i, row.addChild("bought"));
        }
    });
}

// Makes the day cells late, under their own child object, but the claim button and its two marks
// at once, because newevents keeps direct references to them.
void buildsignin(newevents& n, Object& page, const Ref<battlesys>& bm, const Ref<ygettconstant>& yget,
                 std::vector<std::string> titles) {
    const Ref<newevents> ref(n);
    n.locked.reset(newevents::kDays);
    page.addChild("days").deferChildren(
        [ref, bm, yget, lang = goodslanguage(yget.get()), titles = std::move(titles)](Object& days) {
            if (!ref) return;
            newevents& x = *ref;
            for (int d = 0; d < newevents::kDays; ++d) {
                const signinday& day = x.days[static_cast<size_t>(d)];
                Object& cell = days.addChild("day" + std::to_string(d));
                // Days count from 0 in the data and from 1 on screen, so cell day0 reads "Day 1".
                std::string text = "Day " + std::to_string(d + 1) + ": " + goodstext(day.goods, yget.get(), lang);
                if (day.hero >= 0) text += ", the hero " + heroname(bm, day.hero);
                // A title number beyond the loaded names is left out of the text, so a shorter
                // title list does not cause a read past its end.
                if (day.title >= 0 && static_cast<size_t>(day.title) < titles.size())
                    text += ", the title " + titles[static_cast<size_t>(day.title)];
                label(cell, "text", text);
                x.locked.made(static_cast<size_t>(d), cell.addChild("locked"));
            }
        });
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

// Reads everything into a separate neweventsfile before touching the panel, so a malformed file
// throws while n still has its former values.
void readnewevents(newevents& n, DataFiles& files) {
    const nlohmann::json& doc = files.load(kFile);
    // madeOnce ties the result to the loaded document, so building the panel again from the same
    // document skips the reading and checking.
    const auto file = madeOnce<neweventsfile>(doc, [&] {
        const DataReader cfg(kFile, doc);
        auto f = std::make_shared<neweventsfile>();
        readcollect(*f, cfg.at("collect"));
        readsuper(*f, cfg.at("superpacks"), cfg.at("supersignin"));
        return f;
    });
    // The panel gets its own copies; changing them does not alter the shared result.
    n.goals = file->goals;
    n.cleargoods = file->cleargoods;
    n.clearkeys = file->clearkeys;
    n.cleartitle = file->cleartitle;
    n.lockzlevels = file->lockzlevels;
    n.packs = file->packs;
    n.bigpacklevels = file->bigpacklevels;
    n.days = file->days;
}

// Sets the data and references first, then the objects, then the pages in tab order. The entry
// must be named "enter", since the advertisement and chest builders look it up by that name to add
// their marks.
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
    // The screen is a sibling of the entry, so hiding it leaves the entry and its marks in view.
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
    // The tab can be used without a test because the add call above has just made it under this
    // name.
    n.notf4 = hidden(*out.tabs->object().child("collect"), "notf4");
    buildpacks(n, out.add("packs", "Super packs"), yget);
    buildsignin(n, out.add("signin", "Super sign-in"), bm, yget, titlenames(n.scene().engine().data()));
    n.notfi = hidden(enter, "notfi");
    n.notfi2 = hidden(*out.tabs->object().child("signin"), "notfi2");

    // The tap handler outlives the local out, so it keeps its own reference to the tabs.
    const Ref<menus> tabsref = out.tabs;
    enter.add<Button>([screenref, ref, tabsref] {
        show(screenref);
        // Each opening returns to page 0, the collection. This calls choose directly, so no tab's
        // onshow runs.
        if (tabsref) tabsref->choose(0);
        if (ref) ref->updtkeys();
    });
    return out;
}

// Adds a page and its tab together. The page's place in obs1 is the number its tab later passes to
// choose, so pages should be added here and not straight to the list. After collect, packs and
// signin at 0 to 2, the next page gets index 3.
Object& eventspages::add(const std::string& name, const std::string& caption, Fn onshow) {
    Object& page = pages->addChild(name);
    tabs->obs1.emplace_back(page);
    const int index = static_cast<int>(tabs->obs1.size()) - 1;
    // Only the first page starts active; later ones wait until their tab is tapped.
    page.setActive(index == 0);
    const Ref<menus> t = tabs;
    // The page is chosen before onshow runs, so a refresh works on the page already in front. An
    // empty onshow is skipped.
    tab(tabs->object(), name, caption, [t, index, onshow] {
        if (t) t->choose(index);
        if (onshow) onshow();
    });
    return page;
}

}  // namespace gm
