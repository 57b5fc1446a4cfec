/*
 * Reads the rewards of three races from events.json, then builds the race page and one reward
 * pop-up per race. buildZeventz() loads and checks the data, sets the component's references and
 * makes the outer objects at once; race parts, band lists and pop-up amounts wait in deferred
 * steps. Those steps work on copies of the tables and names taken at build time, and write the
 * rows and labels they make back into the component. Race index 0, 1 or 2 (level, power, idle)
 * picks the matching member throughout.
 */
#include "events/build_zeventz.h"

#include <array>
#include <memory>
#include <string>

#include "battle/effects.h"
#include "core/build_helpers.h"
#include "core/database.h"
#include "coop/raidsmall.h"
#include "core/ygettconstant.h"
#include "events/goods.h"
#include "events/zeventz.h"
#include "heroes/power.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/trade.h"
#include "social/ranking.h"

namespace gm {

namespace {

constexpr const char* kFile = "events.json";
// The order matters: the index chooses the rewards, titles, tabs and members of a race, and the
// text is both its key in the file and its object's name.
constexpr const char* kRaces[] = {"level", "power", "idle"};
constexpr int kBands = 10;
constexpr const char* kEmpty = "race/empty";

// Checks as it reads, so what it returns has seven known wallet keys, a save order and ten rows of
// seven amounts. A failure names the entry at fault.
racerewards readrace(const DataReader& e) {
    racerewards out;
    const DataReader slots = e.at("slots");
    if (slots.size() != 7) slots.fail("needs 7 slots");
    for (size_t i = 0; i < 7; ++i) {
        out.slots[i] = slots.at(i).text();
        if (!walletkey(out.slots[i])) slots.at(i).fail("no wallet counter \"" + out.slots[i] + "\"");
    }
    const DataReader save = e.at("save");
    if (save.size() != 6) save.fail("needs slots 0 to 5, each once");
    // Six entries, each within 0 to 5 and none repeated, must name slots 0 to 5 once each. With 0,
    // 1, 1 the third entry fails. Slot 6 has no place in this order.
    std::array<bool, 6> seen{};
    for (size_t i = 0; i < 6; ++i) {
        const int s = within(save.at(i), 0, 5);
        if (seen[static_cast<size_t>(s)]) save.at(i).fail("names a slot twice");
        seen[static_cast<size_t>(s)] = true;
        out.saveorder[i] = s;
    }
    const DataReader rows = e.at("rows");
    if (rows.size() != kBands) rows.fail("needs " + std::to_string(kBands) + " rank bands");
    for (size_t b = 0; b < rows.size(); ++b) {
        const DataReader row = rows.at(b);
        if (row.size() != 7) row.fail("needs 7 amounts");
        std::array<int, 7> amounts{};
        for (size_t i = 0; i < 7; ++i) amounts[i] = within(row.at(i), 0, 100000000);
        out.rows.push_back(amounts);
    }
    return out;
}

std::vector<std::string> texts(const DataReader& list, size_t n) {
    if (list.size() != n) list.fail("needs " + std::to_string(n) + " texts");
    std::vector<std::string> out;
    for (size_t i = 0; i < n; ++i) out.push_back(list.at(i).text());
    return out;
}

}  // namespace

// Replaces z.rewards as a whole once all three races have been read; a failure on the way leaves
// the old rewards in place.
void readzeventz(zeventz& z, DataFiles& files) {
    const nlohmann::json& doc = files.load(kFile);
    // Read once for each version of the file.
    z.rewards = *madeOnce<decltype(z.rewards)>(doc, [&] {
        const DataReader cfg = DataReader(kFile, doc).at("races");
        auto rewards = std::make_shared<decltype(z.rewards)>();
        for (size_t r = 0; r < zeventz::kRaces; ++r) (*rewards)[r] = readrace(cfg.at(kRaces[r]));
        return rewards;
    });
}

void buildZeventz(zeventz& z, database& db, power& pw, ranking& board, const Ref<ygettconstant>& yget) {
    DataFiles& files = z.scene().engine().data();
    readzeventz(z, files);
    // The page's texts are read and counted before any object is made, since later steps index
    // them directly: titles[r] and bands[b] rely on these sizes.
    const DataReader cfg = DataReader(kFile, files.load(kFile)).at("races");
    const std::vector<std::string> titles = texts(cfg.at("titles"), 3);
    const std::vector<std::string> tabs = texts(cfg.at("tabs"), 3);
    const std::vector<std::string> bands = texts(cfg.at("bands"), kBands);
    const std::vector<std::string> help = texts(cfg.at("help"), 2);
    const std::vector<std::string> popups = texts(cfg.at("popups"), 3);

    z.inv = db.inventory;
    z.data = db;
    z.ranking = board;
    z.power = pw;
    z.heroc = db.heroc;
    z.yget = yget;
    z.empty = kEmpty;
    const Ref<zeventz> ref(z);

    Object& root = z.object();
    Object& enter = root.addChild("enter");
    label(enter, "text", "Race");
    Object& screen = hidden(root, "screen");
    const ObjRef screenref(screen);
    enter.add<Button>([screenref] { show(screenref); });
    Object& close = screen.addChild("close");
    label(close, "text", "Close");
    close.add<Button>([screenref] { show(screenref, false); });
    Object& helpob = screen.addChild("help");
    label(helpob, "title", help[0]);
    label(helpob, "text", help[1]);
    Object& ban = hidden(screen, "ban");
    label(ban, "text", "Loading...");
    ban.setBlocking(true, &screen);
    z.ban = ban;

    Object& main = hidden(screen, "main");
    z.main = main;
    z.showtimeleft = label(main, "showtimeleft");
    z.showlevel = label(main, "showlevel");
    z.showpower = label(main, "showpower");
    z.showidle = label(main, "showidle");
    // Indexed by race like kRaces, so the level race's button calls rnaking0.
    void (zeventz::*const top50[])() = {&zeventz::rnaking0, &zeventz::rnaking, &zeventz::rnaking2};
    for (size_t r = 0; r < zeventz::kRaces; ++r) {
        // Each race's part is made when the page is first shown or its rows are read; its
        // goods named in the language of the build, as they were when made with it.
        Object& race = main.addChild(kRaces[r]);
        // sm0, sm and sm2 belong to level, power and idle. The list starts with its parent object
        // and no rows; the deferred step below adds the five.
        ListRows<Ref<raidsmall>>& list = r == 0 ? z.sm0 : r == 1 ? z.sm : z.sm2;
        list = {ObjRef(race), {}};
        const racerewards& table = z.rewards[r];
        std::array<std::string, 7> names;
        for (size_t slot = 0; slot < 7; ++slot) names[slot] = goodsname(table.slots[slot], yget.get());
        race.deferChildren([ref, r, title = titles[r], tab = tabs[r], op = top50[r], table, names, bands](Object& race) {
            label(race, "title", title);
            Object& rows = race.addChild("rows");
            ListRows<Ref<raidsmall>>& list = r == 0 ? ref->sm0 : r == 1 ? ref->sm : ref->sm2;
            for (int i = 0; i < 5; ++i) list.made.emplace_back(buildraidsmall(rows, "row" + std::to_string(i), kEmpty));
            Object& top = race.addChild("top50");
            label(top, "text", "Top 50: " + tab);
            top.add<Button>(tapto(ref, [op](zeventz& x) { (x.*op)(); }));
            // A deferral inside a deferral: making the race part does not yet make its ten bands,
            // which wait until their own children are needed.
            race.addChild("bands").deferChildren([table, names, bands](Object& bandlist) {
                for (size_t b = 0; b < kBands; ++b) {
                    std::string goods;
                    // Slot 6 is listed for bands 0 to 4 only. With amounts 0, 50, 0, 0, 0, 0, 2,
                    // band 4 shows slots 1 and 6, while band 5 shows slot 1 alone.
                    for (size_t slot = 0; slot < 7; ++slot)
                        if (table.rows[b][slot] > 0 && (slot < 6 || b < 5))
                            goods += (goods.empty() ? "" : ", ") + names[slot] + " x" + std::to_string(table.rows[b][slot]);
                    // The band's name is a label of its own: the interface language relabels it.
                    Object& band = bandlist.addChild("band" + std::to_string(b));
                    label(band, "rank", bands[b]);
                    label(band, "goods", goods);
                }
            });
        });
    }

    // A pop-up's rank and amounts are made when it is first shown (zeventz::showpopup) or
    // looked into, in their places between its title and its close control, which the
    // texts bind at once.
    const char* names[] = {"rew", "rew1", "rew2"};
    for (size_t r = 0; r < zeventz::kRaces; ++r) {
        // The pop-ups hang under the root and not under the screen, so they can show while the
        // page is closed.
        Object& pop = hidden(root, names[r]);
        pop.setBlocking(true);
        pop.add<Animation>().clips["default"] = 1;
        (r == 0 ? z.rew : r == 1 ? z.rew1 : z.rew2) = pop.get<Animation>();
        label(pop, "title", popups[r]);
        const ObjRef popref(pop);
        Object& shut = pop.addChild("close");
        label(shut, "text", "Close");
        shut.add<Button>([popref] { show(popref, false); });
        std::array<std::string, 7> goods;
        for (size_t slot = 0; slot < 7; ++slot) goods[slot] = goodsname(z.rewards[r].slots[slot], yget.get());
        pop.deferChildren([ref, r, goods](Object& pop) {
            zeventz& z = *ref;
            Ref<Label> rank = label(pop, "showrank");
            std::vector<Ref<Label>>& amounts = r == 0 ? z.showrews : r == 1 ? z.showrews1 : z.showrews2;
            // Labels are found by slot number, so the list starts empty: pushing slots 0 to 5 and
            // then the extra puts slot 6 at index 6.
            amounts.clear();
            Object& list = pop.addChild("amounts");
            for (size_t slot = 0; slot < 6; ++slot) {
                Object& row = list.addChild(std::to_string(slot));
                label(row, "name", goods[slot]);
                amounts.push_back(label(row, "value"));
            }
            Object& extra = hidden(pop, "extra");
            extra.add<gm::empty>();
            label(extra, "name", goods[6]);
            amounts.push_back(label(extra, "value"));
            // The new children come after title and close. Moving rank to 1, amounts to 2 and
            // extra to 3, in that order, gives title, rank, amounts, extra, close.
            rank->object().setSiblingIndex(1);
            list.setSiblingIndex(2);
            extra.setSiblingIndex(3);
            (r == 0 ? z.showrank : r == 1 ? z.showrank1 : z.showrank2) = rank;
        });
    }
}

}  // namespace gm
