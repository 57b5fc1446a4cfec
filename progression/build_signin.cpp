/*
 * Fills the sign-in component from signin.json and builds its panel, with the calendar of day
 * cells, the claim controls and the VIP row. The file is read first, because a cell shows its
 * day's reward from the component's calendar as it is made. One builder makes all the cells: the
 * first at once, the others when the calendar is first shown or looked into. Taps run open, claimf
 * or claimvip on the component.
 */
#include "progression/build_signin.h"

#include <string>

#include "core/build_helpers.h"
#include "core/database.h"
#include "gear/smallhero.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "progression/rewardcounter.h"
#include "progression/signin.h"
#include "texts/translation.h"

namespace gm {

namespace {

constexpr const char* kFile = "signin.json";
constexpr int kList = 10;   // the panel's label list

}  // namespace

// Checks each value while storing it in s. Every table is emptied before it is filled, so reading
// again replaces the old contents.
void readsignin(signin& s, DataFiles& files) {
    const DataReader cfg(kFile, files.load(kFile));
    const DataReader cal = cfg.at("calendar");
    if (cal.size() != signin::kDays) cal.fail("needs 20 entries");
    s.calendar.clear();
    for (size_t i = 0; i < cal.size(); ++i) {
        const DataReader e = cal.at(i);
        signin::reward r{e.at("key").text(), e.at("amount").integer()};
        if (counterindex(r.key) < 0) e.at("key").fail("is not a wallet counter");
        // A calendar day must pay something, unlike a VIP amount below, which may be 0.
        if (r.amount <= 0) e.at("amount").fail("must be above 0");
        s.calendar.push_back(r);
    }
    s.claimenergy = cfg.at("claimenergy").integer();
    const DataReader cols = cfg.at("vipcolumns");
    if (cols.size() != signin::kVipColumns) cols.fail("needs 6 entries");
    // The column order gives the amounts their meaning: amounts[c] of each VIP row is paid in the
    // counter named by vipcolumns[c].
    s.vipcolumns.clear();
    for (size_t c = 0; c < cols.size(); ++c) {
        s.vipcolumns.push_back(cols.at(c).text());
        if (counterindex(s.vipcolumns.back()) < 0) cols.at(c).fail("is not a wallet counter");
    }
    const DataReader rows = cfg.at("vip");
    if (rows.size() == 0) rows.fail("needs at least one row");
    s.viprows.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        const DataReader e = rows.at(i);
        signin::viprow row{e.at("from").integer(), {}};
        // Each row is compared with the one stored before it, and equal values fail too: 1, 3, 3
        // is refused at the third row. The first row may start at any value.
        if (i > 0 && row.from <= s.viprows.back().from) e.at("from").fail("must rise from row to row");
        const DataReader a = e.at("amounts");
        if (a.size() != signin::kVipColumns) a.fail("needs 6 entries");
        for (size_t c = 0; c < a.size(); ++c) {
            row.amounts.push_back(a.at(c).integer());
            if (row.amounts.back() < 0) a.at(c).fail("must be 0 or above");
        }
        s.viprows.push_back(row);
    }
}

void buildSignin(signin& s, database& db, const Ref<ygettconstant>& yget, translation* trans) {
    readsignin(s, s.scene().engine().data());
    s.inv = db.inventory;
    s.purch = db.Purchaser;
    s.data = db;
    s.yget = yget;
    Object& o = s.object();
    s.aud = o.add<AudioSource>();
    const Ref<signin> self(s);

    Object& panel = hidden(o, "panel");
    const ObjRef panelr(panel);
    Object& button = o.addChild("button");
    button.add<Label>("Sign-in");
    // The VIP row is drawn again on every opening: the daily reset draws it only on a new day.
    button.add<Button>(tapto(self, [panelr](signin& c) {
        show(panelr);
        c.open();
    }));
    s.notfi = hidden(button, "notfi");
    s.notfi2 = hidden(button, "notfi2");

    // The panel's fixed labels, by their index in the list.
    auto text = [trans](Object& parent, const std::string& name, int index) {
        Ref<Label> l = label(parent, name);
        if (trans) trans->bind(kList, index, *l);
    };
    text(panel, "title", 50);
    text(panel, "heading", 0);
    // The day cells but the first are made when the calendar is first shown or looked into,
    // their labels bound as they are made: the first holds a label other rows copy.
    Object& days = panel.addChild("days");
    // Set before any cell exists; the cells themselves are added to sm.made by makecell.
    s.sm.list = days;
    const Ref<translation> tr = trans ? Ref<translation>(*trans) : Ref<translation>();
    // The last argument tells when the cell is made: labels present before the author call below
    // use bind, and those made afterwards use bindmade.
    auto makecell = [self, tr](Object& list, int i, bool later) {
        auto text = [&tr, later](Object& parent, const std::string& name, int index) {
            Ref<Label> l = label(parent, name);
            if (!tr) return;
            if (later) tr->bindmade(kList, index, *l);
            else tr->bind(kList, index, *l);
        };
        Object& c = list.addChild("cell" + std::to_string(i));
        auto& cell = c.add<smallhero>();
        cell.index = i;
        // Two labels per day, this one and the claimed text at 2 * i + 2: cell 0 uses 1 and 2,
        // cell 19 uses 39 and 40.
        text(c, "day", 2 * i + 1);
        // What the day pays.
        if (static_cast<size_t>(i) < self->calendar.size()) {
            const signin::reward& r = self->calendar[static_cast<size_t>(i)];
            label(c, "reward", std::to_string(r.amount))->object().add<Image>("icon-" + r.key);
        }
        cell.heroob = hidden(c, "claimed");
        text(*cell.heroob, "text", 2 * i + 2);
        // Cell 0 is added first and the rest in rising order, so a cell's place in sm.made equals
        // its day index.
        self->sm.made.emplace_back(cell);
    };
    makecell(days, 0, false);
    days.deferChildren([self, makecell](Object& list) {
        // Tested here because makecell uses self without a test of its own.
        if (!self) return;
        for (int i = 1; i < signin::kDays; ++i) makecell(list, i, true);
        // Runs after the loop, when the late cells have joined the first one in sm.made.
        self->drawmade();
    });
    s.parent = days;
    s.claimob = hidden(panel, "claim");
    s.claimob->add<Button>(tapto(self, [](signin& c) { c.claimf(); }));
    text(*s.claimob, "text", 42);
    s.claimedob = hidden(panel, "claimed");
    text(*s.claimedob, "text", 43);
    text(panel, "bonus", 44);
    s.cz = hidden(panel, "cz");
    text(*s.cz, "text", 45);
    panel.addChild("close").add<Button>([panelr] { show(panelr, false); });

    Object& vipz = hidden(panel, "vipz");
    s.vipz = vipz;
    text(vipz, "heading", 46);
    s.showvip = label(vipz, "showvip");
    for (int j = 0; j < signin::kVipColumns; ++j) {
        // The first three columns are visible from the start. The others begin hidden and are also
        // kept in rews, where rews[0] is column 3, while showtxts holds the labels of all columns
        // by their own index.
        Object& cell = j < 3 ? vipz.addChild("rew" + std::to_string(j)) : hidden(vipz, "rew" + std::to_string(j));
        s.showtxts.push_back(label(cell, "amount"));
        if (j >= 3) s.rews.emplace_back(cell);
    }
    s.claimobvip = hidden(vipz, "claim");
    s.claimobvip->add<Button>(tapto(self, [](signin& c) { c.claimvip(); }));
    text(*s.claimobvip, "text", 48);
    s.claimedobvip = hidden(vipz, "claimed");
    text(*s.claimedobvip, "text", 49);
    s.czvip = hidden(vipz, "cz");
    text(*s.czvip, "text", 47);
    // Placed after the last bind, so that the VIP labels above are bound before author is called
    // for the list.
    if (trans) {
        trans->parent[kList - 1] = panel;
        trans->author(kList);
    }
}

}  // namespace gm
