/*
 * Reads the chest and mission settings, checks them, and builds the key-chest page on the events
 * panel. Taps on the page go to chestcap, which keeps references to the controls it has to change.
 * The chests and mission rows are made late, so their state lives in vectors and late-filled lists
 * that are sized first; the making code then copies that state into the new objects. The settings
 * have to be read before the page is built, since some labels are worded from them at once.
 */
#include "events/build_chestcap.h"

#include <string>

#include "core/build_helpers.h"
#include "core/database.h"
#include "core/menus.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "events/build_newevents.h"
#include "events/chestcap.h"
#include "events/goods.h"
#include "events/newevents.h"
#include "platform/build.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/trade.h"

namespace gm {

namespace {

constexpr const char* kFile = "events.json";
constexpr const char* kClosed = "chest_closed";
constexpr const char* kOpened = "chest_opened";

}  // namespace

// Fills the chest table from entries that each pair one good with a list of chest numbers. An
// entry listing chests 0 and 3 puts the same good in both slots; a later entry that lists 3 again
// fails. Together with the check for gaps, this leaves each chest with exactly one good.
void readchestcap(chestcap& c, DataFiles& files) {
    const DataReader cfg(kFile, files.load(kFile));
    const DataReader ch = cfg.at("chests");
    c.price = positive(ch.at("price"));
    c.transferkeys = positive(ch.at("transfer").at("keys"));
    c.transferdiamonds = positive(ch.at("transfer").at("diamonds"));
    const DataReader contents = ch.at("contents");
    // A blank good has an empty key, which marks a slot as not yet filled; both checks below
    // depend on it.
    c.contents.assign(chestcap::kChests, good{});
    for (size_t k = 0; k < contents.size(); ++k) {
        const DataReader e = contents.at(k);
        const good g = readgood(e.at("gives"));
        const DataReader list = e.at("chests");
        for (size_t j = 0; j < list.size(); ++j) {
            const int x = within(list.at(j), 0, chestcap::kChests - 1);
            if (!c.contents[static_cast<size_t>(x)].key.empty()) list.at(j).fail("names a chest already filled");
            c.contents[static_cast<size_t>(x)] = g;
        }
    }
    for (int x = 0; x < chestcap::kChests; ++x)
        if (c.contents[static_cast<size_t>(x)].key.empty()) contents.fail("chest " + std::to_string(x) + " holds nothing");

    const DataReader mm = cfg.at("madmissions");
    const DataReader missions = mm.at("missions");
    // The count is fixed because each mission row is tied to its own claim method.
    if (missions.size() != chestcap::kMissions) missions.fail("needs " + std::to_string(chestcap::kMissions) + " missions");
    c.missions.clear();
    for (size_t i = 0; i < missions.size(); ++i) {
        const DataReader e = missions.at(i);
        c.missions.push_back({positive(e.at("start")), e.at("text").text(), e.at("clear").text()});
    }
    c.missionreward = readgoods(mm.at("reward"));
    c.cyclekeys = positive(mm.at("cyclekeys"));
    c.cycles = positive(mm.at("cycles"));
}

void buildChestcap(eventspages& pages, chestcap& c, newevents& n, database& db, const Ref<ygettconstant>& yget) {
    readchestcap(c, c.scene().engine().data());
    c.inv = db.inventory;
    c.data = db;
    c.newevents = n;
    c.yget = yget;
    const Ref<chestcap> ref(c);

    // Runs on each tap of the tab: checker goes first, then showui draws.
    Object& page = pages.add("chests", "Key chests", tapto(ref, [](chestcap& x) {
        x.checker();
        x.showui();
    }));
    // The chests are made when the page is first shown or looked into, with the pictures
    // and buttons set meanwhile.
    Object& list = page.addChild("chests");
    // The images are appended as they are made, so this list starts empty. The three lists after
    // it are indexed by chest number before any image exists, so they get their full size now.
    c.chestpic.clear();
    c.chestpics.assign(chestcap::kChests, kClosed);
    c.chestopened.assign(chestcap::kChests, kOpened);
    c.chestsprite.assign(chestcap::kChests, std::string());
    c.chestopen.assign(chestcap::kChests, 1);
    // Pictures and button states are read when the chests are made, not when this is set up, so
    // changes made in between are kept.
    list.deferChildren([ref](Object& l) {
        if (!ref) return;
        chestcap& k = *ref;
        for (int x = 0; x < chestcap::kChests; ++x) {
            const size_t i = static_cast<size_t>(x);
            Object& chest = l.addChild("chest" + std::to_string(x));
            Image& img = chest.add<Image>(kClosed);
            // An empty name means no picture was set meanwhile, so the closed image stays.
            if (!k.chestsprite[i].empty()) img.sprite = k.chestsprite[i];
            k.chestpic.emplace_back(img);
            chest.add<Button>(tapto(ref, [x](chestcap& z) { z.open(x); })).interactable = k.chestopen[i] != 0;
            label(chest, "text", std::to_string(x + 1) + ": " + std::to_string(k.price) + " keys");
        }
    });
    c.checkall = hidden(page, "checkall");
    Object& transfer = page.addChild("transfer");
    transfer.add<Button>(tapto(ref, [](chestcap& k) { k.transfer(); }));
    // Worded at once from the transfer amounts, which readchestcap must have set by now.
    label(transfer, "text", "Turn " + std::to_string(c.transferkeys) + " keys into " + std::to_string(c.transferdiamonds) +
                                " " + goodsname("diamonds", yget.get()));
    Object& reward = hidden(page, "reward");
    reward.add<Animation>().clips["default"] = 1;
    c.ani = reward.get<Animation>();
    c.pico = reward.addChild("pico").add<Image>();
    c.showamount = label(reward, "showamount");
    const ObjRef rewardref(reward);
    Object& close = reward.addChild("close");
    label(close, "text", "Close");
    close.add<Button>([rewardref] { show(rewardref, false); });
    c.openaud = page.addChild("openaud").add<AudioSource>();
    c.error = messagepanel(page);

    // The missions are made when the page is first shown or looked into, with the progress
    // texts and claim marks set meanwhile.
    Object& missions = page.addChild("missions");
    c.showporgress.clear();
    c.progress.assign(chestcap::kMissions, std::string());
    // One slot more than there are missions: the last index, kMissions, is the cycle reward's row.
    c.claim.reset(chestcap::kMissions + 1);
    c.claimed.reset(chestcap::kMissions + 1);
    // The reward text is worded now and kept in the closure, while the progress texts are read
    // only when the rows are made.
    missions.deferChildren([ref, reward = goodstext(c.missionreward, yget.get())](Object& list) {
        if (!ref) return;
        chestcap& k = *ref;
        // Indexed by row, so mission0 calls claim1 and mission6, the cycle reward, calls claim7.
        // The table needs kMissions + 1 entries in row order.
        void (chestcap::*const claims[])() = {&chestcap::claim1, &chestcap::claim2, &chestcap::claim3, &chestcap::claim4,
                                              &chestcap::claim5, &chestcap::claim6, &chestcap::claim7};
        for (int i = 0; i <= chestcap::kMissions; ++i) {
            Object& row = list.addChild("mission" + std::to_string(i));
            if (i < chestcap::kMissions) {
                k.showporgress.push_back(label(row, "showporgress", k.progress[static_cast<size_t>(i)]));
                label(row, "reward", reward);
            } else {
                label(row, "text", "All six claimed: " + std::to_string(k.cyclekeys) + " event keys and the next round");
            }
            Object& claim = row.addChild("claim");
            // Registers the button under its row number, so that a mark set before the row existed
            // takes effect now.
            k.claim.made(static_cast<size_t>(i), claim);
            claim.add<Button>(tapto(ref, [op = claims[i]](chestcap& z) { (z.*op)(); }));
            label(claim, "text", "Claim");
            k.claimed.made(static_cast<size_t>(i), row.addChild("claimed"));
        }
    });
    if (Object* enter = n.object().child("enter")) c.notf = hidden(*enter, "notf");
    // The tab bears the page's name and exists only once pages.add has run above.
    if (Object* tab = pages.tabs ? pages.tabs->object().child("chests") : nullptr) c.notf2 = hidden(*tab, "notf2");
}

}  // namespace gm
