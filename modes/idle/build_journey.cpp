/*
 * Builds the journey screen and gives the journey object the labels, bars and lists it updates.
 * Links and sounds come first, then the choice of length, the progress view, the slot lists, the
 * speed-up controls and the result. Captions are bound to translation list 26 as their labels are
 * made, and the list is completed at the end. Taps go back to journey through a Ref, and the panel
 * is opened and closed through the explore menu.
 */
#include <string>

#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "heroes/mainhero.h"
#include "modes/idle/build_resourcemodes.h"
#include "modes/idle/journey.h"
#include "platform/build.h"
#include "platform/engine.h"
#include "texts/translation.h"

namespace gm {

namespace {

constexpr int kList = 26;

// The record keys the slots pay, for their icons.
constexpr const char* kSlotKeys[journey::kSlots] = {
    "diamonds", "gold",   "ores",   "benergy", "upstar", "bookattk", "bookhp", "bookdef", "bookspd", "opgold",
    "upform",   "idlez1", "idlez2", "idlez3",  "book1",  "book2",    "book3",  "quartz",  "lava",    "magma"};

// A list of the twenty slots: a cell with the resource's icon and an amount per slot, made
// when the list is first shown or looked into.
void slotlist(Object& parent, const Ref<journey>& self, journey::slotcells journey::*which) {
    (self.get()->*which).cells.reset(journey::kSlots);
    // which is a pointer to member, so one function serves both journey::current and
    // journey::payout. The callback runs later than the build, hence the renewed test of self. The
    // cells were sized just before, so an index can be addressed while its cell is still unmade.
    parent.addChild("slots").deferChildren([self, which](Object& list) {
        if (!self) return;
        journey::slotcells& s = self.get()->*which;
        for (int i = 0; i < journey::kSlots; ++i) {
            Object& c = list.addChild("slot" + std::to_string(i));
            c.add<Image>(std::string("icon-") + kSlotKeys[i]);
            // Reports the finished cell under its slot number, which is also its place in
            // kSlotKeys: slot 2 shows "icon-ores".
            s.made(static_cast<size_t>(i), c, *label(c, "amount"));
        }
    });
}

}  // namespace

// Without a journey object nothing is built and no "journey" opener is registered.
void buildJourney(database& db, const StartScene& start, mainhero& main, exploremenu& explore) {
    if (!db.journey) return;
    journey& j = *db.journey;
    translation* trans = start.trans.get();
    j.inv = db.inventory;
    j.data = db;
    j.heroc = db.heroc;
    j.purch = db.Purchaser;
    j.main = main;
    j.yget = start.yget;
    const Ref<journey> self(j);
    Object& o = j.object();
    j.startj = o.addChild("startj").add<AudioSource>();
    j.spdaud = o.addChild("spdaud").add<AudioSource>();
    j.finishjourz = o.addChild("finishjourz").add<AudioSource>();
    Object& panel = hidden(o, "panel");
    // Does nothing without a translation, so the calls below need no test of their own. The raw
    // trans pointer is fine here because bindto is used during the build and no tap handler keeps
    // it.
    auto bindto = [trans](int index, const Ref<Label>& l) {
        if (trans && l) trans->bind(kList, index, *l);
    };
    bindto(12, label(panel, "title"));
    Object& energy = panel.addChild("energy");
    energy.addChild("icon").add<Image>("icon-benergy");
    j.showres = label(energy, "amount");

    Object& lengths = panel.addChild("lengths");
    j.startob = lengths;
    for (int x = 0; x < 4; ++x) {
        Object& cell = lengths.addChild("length" + std::to_string(x));
        // Labels 0, 3, 6, 9 name the lengths; 2, 5, 8, 11 are their START controls.
        Object& b = cell.addChild("start");
        b.add<Button>(tapto(self, [x](journey& m) { m.startjourney(x); }));
        // For x = 2 this binds label 6 to the length, 8 to START and 7 to "fixed". Length 0 gets
        // no "fixed" child, so label 1 is skipped.
        bindto(3 * x, label(b, "days"));
        bindto(3 * x + 2, label(b, "text"));
        if (x > 0) bindto(3 * x + 1, label(cell, "fixed"));
    }

    Object& progress = hidden(panel, "progress");
    j.fillzo = progress;
    j.showtime = label(progress, "showtime");
    j.fills = progress.addChild("bar").add<Image>();
    j.showperc = label(progress, "showperc");
    j.stand = panel.addChild("stand");

    Object& list = hidden(panel, "current");
    Object& rews = hidden(panel, "rewards");
    j.rews = rews;
    // The list is shown before showrew() runs, since its cells may not be made until that first
    // showing.
    rews.add<Button>(tapto(self, [l = ObjRef(list)](journey& m) {
        show(l);
        m.showrew();
    }));
    bindto(14, label(rews, "text"));
    j.shownum = label(rews, "shownum");
    bindto(13, label(list, "title"));
    bindto(15, label(list, "note"));
    slotlist(list, self, &journey::current);
    Object& closelist = list.addChild("close");
    closelist.add<Button>([l = ObjRef(list)] { show(l, false); });
    bindto(19, label(closelist, "text"));

    Object& free = hidden(panel, "speedup");
    // The free and the paid control call the same speedup() and pass nothing on, so the handler
    // can't tell which one was tapped.
    free.add<Button>(tapto(self, [](journey& m) { m.speedup(); }));
    j.showchances = label(free, "text");
    j.speedupob = free;
    Object& paid = hidden(panel, "speedupenergy");
    paid.add<Button>(tapto(self, [](journey& m) { m.speedup(); }));
    paid.addChild("icon").add<Image>("icon-benergy");
    // The price is written from kEnergy, so the label follows a change of the constant.
    label(paid, "cost", std::to_string(journey::kEnergy));
    j.speedupenergy = paid;

    Object& result = hidden(panel, "rew");
    j.rew = result;
    bindto(20, label(result, "title"));
    slotlist(result, self, &journey::payout);
    Object& claim = result.addChild("claim");
    // This control merely hides the result view; no payment hangs on the tap.
    claim.add<Button>([r = ObjRef(result)] { show(r, false); });
    bindto(21, label(claim, "text"));

    Object& help = hidden(panel, "helptext");
    bindto(18, label(help, "rates"));
    bindto(17, label(help, "text"));
    Object& hb = panel.addChild("help");
    hb.add<Button>([h = ObjRef(help)] { show(h, !shown(h)); });
    bindto(16, label(hb, "text"));

    // The floating reward a speed-up shows: copied under `floats`, gone 2 s later.
    Object& floats = panel.addChild("floats");
    j.aprent = floats;
    // The hidden object is a pattern for copies. ani refers to its Animation, and aprent is where
    // the copies go, so the pattern itself stays out of "floats".
    Object& pop = hidden(panel, "float");
    pop.add<Animation>().clips["default"] = 2;
    pop.addChild("bg").add<Image>();
    pop.addChild("icon").add<Image>();
    label(pop, "text");
    j.ani = pop.get<Animation>();

    j.error = messagepanel(panel);
    Object& close = panel.addChild("close");
    label(close, "text", "BACK");
    explore.closes(panel, close);
    // explore.add runs this after the panel is shown, so calc() brings an already visible screen
    // up to date on each opening.
    explore.add("journey", panel, [self] {
        if (self) self->calc();
    });
    if (trans) {
        // Lists are numbered from 1 and parent from 0, so list 26 has index 25. author() comes
        // after the last bindto, when the list's labels are bound.
        trans->parent[kList - 1] = panel;
        trans->author(kList);
    }
}

}  // namespace gm
