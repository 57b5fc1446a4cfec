/*
 * Reads the new-player chain from newuser.json and builds its hub icon, panel, progress bar and
 * strip of step markers. The checked file data is made through madeOnce and copied to the
 * component before the scene objects are built. The markers come later from a deferred builder,
 * which takes labels and the claimed picture from the component and hands each finished cell to
 * markermade. Opening the panel runs go2, and its first showing also runs startstrip.
 */
#include "progression/build_newuser.h"

#include <memory>
#include <string>
#include <vector>

#include "core/build_helpers.h"
#include "core/database.h"
#include "gear/smallhero.h"
#include "heroes/power.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "progression/newuserchallenges.h"
#include "progression/rewardcounter.h"
#include "texts/translation.h"

namespace gm {

namespace {

constexpr const char* kFile = "newuser.json";
// The hub's label list: the panel's title, then the markers' labels.
constexpr int kList = 2, kTitle = 212, kFirstMarker = 213;

Object& hiddenchild(Object& parent, const std::string& name) {
    Object& o = parent.addChild(name);
    o.setActive(false);
    return o;
}

// Turns one file entry into a step; an unknown goal source or reward key throws with the entry's
// place in the file.
newuserchallenges::step readstep(const DataReader& e) {
    newuserchallenges::step s;
    s.label = e.at("label").text();
    // The goal is optional. A step without one keeps the source and value that a new step starts
    // with.
    if (e.has("goal")) {
        const DataReader g = e.at("goal");
        s.source = g.at("source").text();
        if (s.source != "idle" && s.source != "power" && s.source != "level" && s.source != "tower" &&
            s.source != "journey")
            g.at("source").fail("is not idle, power, level, tower or journey");
        s.value = g.at("value").integer();
    }
    const DataReader rew = e.at("rewards");
    for (size_t i = 0; i < rew.size(); ++i) {
        const DataReader r = rew.at(i);
        newuserchallenges::reward part{r.at("key").text(), r.at("amount").integer()};
        // These two keys are accepted by name because they are not looked up as wallet counters;
        // other keys must have a counter index.
        if (part.key != "minuteenergy" && part.key != "vip" && counterindex(part.key) < 0)
            r.at("key").fail("is not a wallet counter, minuteenergy or vip");
        s.rewards.push_back(part);
    }
    return s;
}

// What the file holds, read and checked once for each version of it.
struct chaindata {
    // Shared as read-only data: each build copies it into its component, so a change to one
    // component's steps does not reach another's.
    std::vector<newuserchallenges::step> steps;
    std::string claim, claimed;
};

std::shared_ptr<const chaindata> readchain(DataFiles& files) {
    const nlohmann::json& doc = files.load(kFile);
    return madeOnce<chaindata>(doc, [&doc] {
        const DataReader cfg(kFile, doc);
        const DataReader steps = cfg.at("steps");
        // The deferred builder indexes steps up to kSteps - 1 without a check of its own, so the
        // count has to be exact here.
        if (steps.size() != newuserchallenges::kSteps) steps.fail("needs 40 entries");
        // Filled locally and returned when complete, so a bad entry throws without handing a
        // half-read chain to madeOnce.
        auto d = std::make_shared<chaindata>();
        for (size_t i = 0; i < steps.size(); ++i) d->steps.push_back(readstep(steps.at(i)));
        d->claim = cfg.at("sprites").at("claim").text();
        d->claimed = cfg.at("sprites").at("claimed").text();
        return std::shared_ptr<const chaindata>(std::move(d));
    });
}

}  // namespace

void buildNewuser(newuserchallenges& n, database& db, const Ref<power>& pw, translation* trans) {
    // Comes before any change to n: a malformed file throws here and leaves the component as it
    // was.
    const std::shared_ptr<const chaindata> chain = readchain(n.scene().engine().data());
    n.steps = chain->steps;
    n.claim = chain->claim;
    n.claimed = chain->claimed;

    n.data = db;
    n.inv = db.inventory;
    n.idle = db.idlebattle;
    n.heroc = db.heroc;
    n.power = pw;
    n.tower = db.tower;
    n.purch = db.Purchaser;
    n.train = db.training;
    n.update = db.update;

    Object& o = n.object();
    n.icon = o.addChild("icon");
    n.icon->add<Label>("Challenges");
    n.notfi = hiddenchild(o, "notfi");
    n.notfi2 = hiddenchild(o, "notfi2");
    n.claimaud = o.addChild("claimaud").add<AudioSource>();
    Object& panel = hiddenchild(o, "panel");
    const Ref<newuserchallenges> self(n);
    // Opening the panel tests the current step, so that a goal met since shows its claim.
    n.icon->add<Button>(tapto(self, [p = ObjRef(panel)](newuserchallenges& c) {
        show(p);
        c.go2();
    }));
    panel.addChild("close").add<Button>([p = ObjRef(panel)] { show(p, false); });
    // Separate from the icon's callback above, which runs on every tap; this one waits for the
    // panel's first showing.
    panel.add<firstshown>().then = [self] {
        if (self) self->startstrip();
    };
    Label& title = panel.addChild("title").add<Label>();
    if (trans) trans->bind(kList, kTitle, title);
    n.fillz = panel.addChild("fill").add<Image>();
    // The bar starts empty.
    n.fillz->setFill(0);
    Object& strip = panel.addChild("strip");
    auto& scroll = strip.add<ScrollView>();
    Object& markers = strip.addChild("markers");
    // The same object is the scroll view's content and, below, the list of sm, so the markers
    // scroll with the strip.
    scroll.content = markers;
    n.scr = scroll;
    // The markers are made when the strip is first shown or looked into, with what the
    // redraws showed meanwhile; their labels take the language they show then.
    n.sm.list = markers;
    const Ref<translation> tr = trans ? Ref<translation>(*trans) : Ref<translation>();
    markers.deferChildren([self, tr](Object& list) {
        // The markers may be asked for after the component has gone; then none are made.
        if (!self) return;
        newuserchallenges& c = *self;
        for (int i = 0; i < newuserchallenges::kSteps; ++i) {
            Object& m = list.addChild("marker" + std::to_string(i));
            auto& cell = m.add<smallhero>();
            cell.index = i;
            m.add<Image>(c.claimed);
            cell.showlevel = m.addChild("label").add<Label>(c.steps[static_cast<size_t>(i)].label);
            // Marker i takes label 213 + i, so the last, marker 39, takes 252. Until this call the
            // label shows the step's text from the file.
            if (tr) tr->bindmade(kList, kFirstMarker + i, *cell.showlevel);
            cell.cancelo = hiddenchild(m, "done");
            Object& claim = hiddenchild(m, "claim");
            // No step number is passed: the buttons of all markers run the same getreward, so the
            // component's state decides what is claimed, not the marker tapped.
            claim.add<Button>(tapto(self, [](newuserchallenges& t) { t.getreward(); }));
            cell.heroob = claim;
            // Comes last, because markermade is given just the cell and needs its label, done mark
            // and claim button in place.
            c.markermade(cell);
        }
    });
}

}  // namespace gm
