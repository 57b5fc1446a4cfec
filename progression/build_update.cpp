/*
 * Loads the fifteen calendar days into the update component and builds the hub entry and the
 * beginner panel under it. buildUpdate reads the data, hands over its references, then makes the
 * entry, the red dots and the panel, while the calendar's rows wait for a deferred callback. That
 * callback takes each day's payments from the component's days and registers the marks and claim
 * controls it makes with the component.
 */
#include "progression/build_update.h"

#include <string>

#include "core/build_helpers.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "heroes/mainhero.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "progression/rewardcounter.h"
#include "progression/update.h"
#include "texts/translation.h"

namespace gm {

namespace {

constexpr const char* kFile = "update.json";
// The calendar's labels in the hub's list: the title, then per day its caption and its
// claimed mark; days 5, 10 and 15 have labels of their own after the ordinary twelve.
constexpr int kList = 2, kTitle = 179, kClaim = 204, kClaimed = 211;
// Days count from 0, and the text after a caption is the same day's claimed mark. Ordinary days
// leave out the special days before them: day 5 gives 180 + 2 * (5 - 1) = 188. Days 4, 9 and 14
// give 205, 207 and 209.
int caption(int day) {
    if (day % 5 == 4) return 205 + 2 * (day / 5);
    return 180 + 2 * (day - day / 5);
}

}  // namespace

void readupdate(update& u, DataFiles& files) {
    const DataReader cfg(kFile, files.load(kFile));
    const DataReader days = cfg.at("days");
    // Tested before the old days are cleared, so a file of the wrong length leaves them in place.
    if (days.size() != update::kDays) days.fail("needs 15 entries");
    u.days.clear();
    for (size_t i = 0; i < days.size(); ++i) {
        const DataReader e = days.at(i);
        update::day d;
        const DataReader pay = e.at("pay");
        for (size_t j = 0; j < pay.size(); ++j) {
            const DataReader p = pay.at(j);
            update::payment one{p.at("key").text(), p.at("amount").integer()};
            // The key must name a counter; it also picks the icon beside the amount.
            if (counterindex(one.key) < 0) p.at("key").fail("is not a wallet counter");
            if (one.amount <= 0) p.at("amount").fail("must be above 0");
            d.pay.push_back(one);
        }
        if (e.has("hero")) {
            d.hero = e.at("hero").integer();
            if (d.hero < 0) e.at("hero").fail("must be a hero kind");
        }
        if (e.has("vip")) d.vip = e.at("vip").integer();
        u.days.push_back(d);
    }
}

void buildUpdate(update& u, database& db, mainhero& main, const Ref<ygettconstant>& yget, translation* trans) {
    // Comes first so that a malformed file throws before any object is made.
    readupdate(u, u.scene().engine().data());
    u.inv = db.inventory;
    u.heroinv = db.heroinv;
    u.purch = db.Purchaser;
    u.heroc = db.heroc;
    u.data = db;
    u.train = db.training;
    u.main = main;
    u.yget = yget;
    // The error panel belongs to mainhero, so one that is already set is kept.
    if (!main.error) main.error = messagepanel(main.object());
    Object& o = u.object();
    u.aud = o.add<AudioSource>();
    const Ref<update> self(u);

    Object& panel = hidden(o, "beginner");
    const ObjRef panelr(panel);
    Object& bigboss = o.addChild("bigboss");
    bigboss.add<Label>("Beginner");
    bigboss.add<Button>([panelr] { show(panelr); });
    u.bigboss = bigboss;
    u.notfi = hidden(bigboss, "notfi");
    panel.addChild("close").add<Button>([panelr] { show(panelr, false); });
    u.notfi2 = hidden(panel.addChild("calendartab"), "notfi2");

    // The calendar is made when first shown or looked into, its labels bound as they are made.
    Object& cal = panel.addChild("calendar");
    // Sized before the callback is handed over, as it fills these slots by index: one per day, and
    // slot 0 for the single claim control and its mark.
    u.locked.reset(update::kDays);
    u.claimob.reset(1);
    u.claimedob.reset(1);
    // The callback can outlive this call, so it holds its own Refs; without a translation the Ref
    // is empty and the labels stay unbound.
    const Ref<translation> tr = trans ? Ref<translation>(*trans) : Ref<translation>();
    cal.deferChildren([self, tr](Object& c) {
        if (!self) return;
        update& x = *self;
        auto text = [&tr](Object& parent, const std::string& name, int index) {
            Ref<Label> l = label(parent, name);
            if (tr) tr->bindmade(kList, index, *l);
        };
        text(c, "title", kTitle);
        for (int i = 0; i < update::kDays; ++i) {
            Object& day = c.addChild("day" + std::to_string(i));
            text(day, "caption", caption(i));
            // What the day pays beside its caption (a hero is named by the caption).
            if (static_cast<size_t>(i) < x.days.size()) {
                const update::day& d = x.days[static_cast<size_t>(i)];
                for (size_t j = 0; j < d.pay.size(); ++j)
                    label(day, "pay" + std::to_string(j), std::to_string(d.pay[j].amount))->object().add<Image>("icon-" + d.pay[j].key);
                if (d.vip > 0) label(day, "vip", "+" + std::to_string(d.vip))->object().add<Image>("icon-vip");
            }
            Object& mark = day.addChild("locked");
            x.locked.made(static_cast<size_t>(i), mark);
            text(mark, "text", caption(i) + 1);
        }
        Object& claim = c.addChild("claim");
        x.claimob.made(0, claim);
        claim.add<Button>(tapto(self, [](update& t) { t.claimf(); }));
        text(claim, "text", kClaim);
        Object& claimed = c.addChild("claimed");
        x.claimedob.made(0, claimed);
        text(claimed, "text", kClaimed);
    });
}

}  // namespace gm
