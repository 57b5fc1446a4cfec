/*
 * Turns milestone.json into the milestone component's tables and builds its panel, rows and red
 * dots. The checked data is made through madeOnce and copied to the component before a row exists,
 * because the rows read the component's rewards to pick their icons. Both phases use one row
 * builder, which files each label and object under its step number. Phase 1 is built at once,
 * while phase 2 waits until its panel is first needed.
 */
#include "progression/build_milestone.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/build_helpers.h"
#include "core/database.h"
#include "core/records.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "progression/milestone.h"
#include "progression/rewardcounter.h"

namespace gm {

namespace {

constexpr const char* kFile = "milestone.json";

Object& hiddenchild(Object& parent, const std::string& name) {
    Object& o = parent.addChild(name);
    o.setActive(false);
    return o;
}

// Reads a list that must hold exactly n texts. The size is checked before an entry is read, so
// callers can index the result up to n - 1.
std::vector<std::string> texts(const DataReader& list, size_t n) {
    if (list.size() != n) list.fail("needs " + std::to_string(n) + " entries");
    std::vector<std::string> out;
    for (size_t i = 0; i < n; ++i) out.push_back(list.at(i).text());
    return out;
}

// What the file holds, read and checked once for each version of it.
struct milestonedata {
    // The types are taken from the component's own members, so buildMilestone can assign these
    // tables to it directly.
    decltype(milestone::formulas) formulas;
    decltype(milestone::rewards) rewards;
    std::vector<std::string> english, turkish, phase2rows, phase2cleared;
};

void readdata(milestonedata& m, const DataReader& cfg) {
    // The order matters: a formula is stored without its table's name, so its position in formulas
    // is the one thing that tells which requirement it belongs to.
    static const char* kTables[] = {"reqidle", "reqtower", "reqduels", "reqmmines", "reqdung", "reqtrials",
                                    "reqduels2", "reqraid", "reqdarkrift", "reqxbattle", "reqascensiontower"};
    const DataReader req = cfg.at("requirements");
    if (req.size() != std::size(kTables)) req.fail("needs 11 entries");
    m.formulas.clear();
    for (size_t i = 0; i < req.size(); ++i) {
        const DataReader e = req.at(i);
        // An entry out of order is refused here; otherwise its per and plus would be applied to
        // another table's requirement.
        if (e.at("table").text() != kTables[i]) e.at("table").fail(std::string("must be ") + kTables[i]);
        m.formulas.push_back({e.at("per").integer(), e.at("plus").integer()});
    }
    const DataReader rew = cfg.at("rewards");
    // The number in the message is written out, so it has to be changed together with kSteps and
    // the list of claim methods.
    if (rew.size() != milestone::kSteps) rew.fail("needs 13 entries");
    m.rewards.clear();
    for (size_t j = 0; j < rew.size(); ++j) {
        std::vector<milestone::rewardpart> parts;
        for (size_t p = 0; p < rew.at(j).size(); ++p) {
            const DataReader e = rew.at(j).at(p);
            milestone::rewardpart part{e.at("key").text(), e.at("per").integer(), e.at("plus").integer()};
            // A negative index means that the key names no wallet counter, so a misspelt reward
            // stops the load with its place in the file.
            if (counterindex(part.key) < 0) e.at("key").fail("is not a wallet counter");
            parts.push_back(part);
        }
        m.rewards.push_back(parts);
    }
    m.english = texts(cfg.at("texts").at("en"), 8);
    m.turkish = texts(cfg.at("texts").at("tr"), 8);
    m.phase2rows = texts(cfg.at("phase2rows"), 7);
    m.phase2cleared = texts(cfg.at("phase2cleared"), 7);
}

// The icon beside a step's reward amount: what the amount counts (the rewards that grow with
// the cycle; the four item books share one icon), none where none does.
std::string rewardicon(const std::vector<milestone::rewardpart>& parts) {
    // Parts with per 0 pay a fixed amount and are left out. A step with one part of per 0 and a
    // bookhp part of per 2 therefore gets icon-bookhp.
    std::vector<std::string> counted;
    for (const auto& p : parts)
        if (p.per != 0) counted.push_back(p.key);
    if (counted.size() == 1) return "icon-" + counted[0];
    // The order of the books in the file does not matter, but four growing parts with another key
    // among them get no icon.
    const bool books = counted.size() == 4 && std::all_of(counted.begin(), counted.end(), [](const std::string& k) {
        return k == "bookhp" || k == "bookattk" || k == "bookdef" || k == "bookspd";
    });
    return books ? "icon-itembooks" : std::string();
}

}  // namespace

void buildMilestone(milestone& m, database& db, const Ref<data1>& local) {
    const nlohmann::json& doc = m.scene().engine().data().load(kFile);
    const std::shared_ptr<const milestonedata> d = madeOnce<milestonedata>(doc, [&doc] {
        // The file is read into a fresh object, so a failed check throws before anything in m has
        // been changed.
        auto made = std::make_shared<milestonedata>();
        readdata(*made, DataReader(kFile, doc));
        return std::shared_ptr<const milestonedata>(std::move(made));
    });
    m.formulas = d->formulas;
    m.rewards = d->rewards;
    m.english = d->english;
    m.turkish = d->turkish;
    m.phase2rows = d->phase2rows;
    m.phase2cleared = d->phase2cleared;
    m.data = db;
    m.local = local;
    m.inv = db.inventory;
    m.idleb = db.idlebattle;
    m.tower = db.tower;
    m.duels = db.duels;
    m.trial = db.trial;
    m.xbat = db.xbattle;
    m.asct = db.ascentower;

    Object& o = m.object();
    Object& panel = hiddenchild(o, "panel");
    Object& open = o.addChild("open");
    open.add<Label>("Milestones");
    open.add<Button>([p = ObjRef(panel)] { show(p); });
    panel.addChild("close").add<Button>([p = ObjRef(panel)] { show(p, false); });
    Object& ob1 = panel.addChild("ob1");
    Object& ob2 = hiddenchild(panel, "ob2");
    m.ob1 = ob1;
    m.ob2 = ob2;
    const Ref<milestone> self(m);
    // Both lists are set up for all steps before the first row is made; the entries of phase 2
    // wait for their objects until its rows are built.
    m.claim.reset(milestone::kSteps);
    m.claimed.reset(milestone::kSteps);
    // A phase's title and rows: the first phase's now, the second's when first shown or
    // looked into.
    auto rows = [self](Object& phase, int title, int from, int to) {
        // For phase 2 this runs long after buildMilestone has returned, so the component may be
        // gone by then.
        if (!self) return;
        milestone& x = *self;
        using claimfn = void (milestone::*)();
        // Indexed by step from 0 while the methods count from 1: row 5, the first of phase 2, runs
        // claim6.
        static constexpr claimfn kClaims[milestone::kSteps] = {
            &milestone::claim1, &milestone::claim2,  &milestone::claim3,  &milestone::claim4, &milestone::claim5,
            &milestone::claim6, &milestone::claim7,  &milestone::claim8,  &milestone::claim9, &milestone::claim10,
            &milestone::claim11, &milestone::claim12, &milestone::claim13};
        x.titels.take(static_cast<size_t>(title), phase.addChild("title").add<Label>());
        for (int j = from; j <= to; ++j) {
            // The step number counts on through both phases, so phase 2 starts at slot 5 of the
            // shared lists rather than at 0 again.
            const size_t k = static_cast<size_t>(j);
            Object& row = phase.addChild("row" + std::to_string(j));
            x.showporgress.take(k, row.addChild("text").add<Label>());
            Label& amount = row.addChild("reward").add<Label>();
            x.showrews.take(k, amount);
            if (const std::string icon = rewardicon(x.rewards[k]); !icon.empty()) amount.object().add<Image>(icon);
            Object& c = row.addChild("claim");
            x.claim.made(k, c);
            // The method pointer is copied into the button's callback, as j has moved on by the
            // time of a tap.
            c.add<Button>(tapto(self, [f = kClaims[j]](milestone& t) { (t.*f)(); }));
            x.claimtexts.take(k, c.addChild("text").add<Label>());
            Object& done = row.addChild("claimed");
            x.claimed.made(k, done);
            x.claimedtexts.take(k, done.addChild("text").add<Label>());
        }
    };
    rows(ob1, 0, 0, 4);
    // The row builder is captured by value because this function's locals no longer exist when the
    // children are made.
    ob2.deferChildren([rows](Object& phase) { rows(phase, 1, 5, milestone::kSteps - 1); });
    m.notf = hiddenchild(o, "notf");
    m.notf2 = hiddenchild(o, "notf2");
}

}  // namespace gm
