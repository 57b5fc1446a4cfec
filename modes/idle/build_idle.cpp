/*
 * Builds the idle campaign's screens from idle.json and connects them to idlestuff, which runs the
 * rewards, and idlebattle, which runs the stages. buildIdle loads the file, sets the links, then
 * calls buildrewards, readteams and buildstage in turn. Malformed entries stop the build through
 * DataReader::fail, which names the entry. Tap handlers outlive the build, so they capture Ref and
 * ObjRef handles and copied strings, not the local configuration.
 */
#include "modes/idle/build_idle.h"

#include <memory>
#include <string>
#include <vector>

#include "battle/battlesys.h"
#include "battle/effects.h"
#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/ygettconstant.h"
#include "events/ads.h"
#include "events/build_ads.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/idlestuff.h"
#include "platform/build.h"
#include "platform/engine.h"
#include "platform/widgets.h"
#include "progression/missions.h"
#include "social/referral.h"

namespace gm {

namespace {

constexpr const char* kFile = "idle.json";

// Lives for the length of buildIdle, so a handler that needs a text later has to copy the string,
// as the opener of the rewards does with "exp".
struct idledata {
    DataReader texts;
    std::string text(const std::string& key) const { return texts.at(key).text(); }
};

// An empty caption makes no "text" child. tap may be empty too, for a control whose handler is set
// once its other parts exist.
Object& button(Object& parent, const std::string& name, const std::string& caption, Fn tap) {
    Object& b = parent.addChild(name);
    b.add<Button>(std::move(tap));
    if (!caption.empty()) b.addChild("text").add<Label>(caption);
    return b;
}

void closer(Object& panel, const std::string& caption) {
    // The handler holds an ObjRef because the panel reference is a parameter and is gone when the
    // tap comes.
    ObjRef p(panel);
    button(panel, "close", caption, [p] { show(p, false); });
}

// The name of what counter i pays: the wallet counter's display text, or "EXP".
std::string rowname(int i, const std::string& exp, const ygettconstant* yget) {
    // "exp" is answered before the search because its name comes from the caller, not from a
    // wallet counter. Without yget, or when no indexed counter has the key, the raw key is the
    // name.
    const std::string key = idlestuff::target(i);
    if (key == "exp") return exp;
    for (int n = 0; n < inventory::kIndexed; ++n)
        if (inventory::keyof(n) == key) return yget ? yget->gettext(n) : key;
    return key;
}

// names collects the labels of both tables in one list, the reward rows first and the rate rows
// after them. The opener relies on that order when it renames them.
void buildrewards(idlestuff& is, Object& idles, const idledata& d, const Ref<ygettconstant>& yget, const Ref<ads>& adref) {
    Ref<idlestuff> ref(is);
    Object& panel = hidden(is.object(), "panel");
    panel.setBlocking(true);
    label(panel, "title", d.text("idlerewards"));
    Object& rows = panel.addChild("rows");
    // The rows name their counters in the language of the panel's showing.
    auto names = std::make_shared<std::vector<Ref<Label>>>();
    for (int i = 0; i < idlestuff::kCounters; ++i) {
        // Reward rows start hidden, unlike the rate rows below. obs and shows are filled in step,
        // so index i is counter i in both.
        Object& row = hidden(rows, std::to_string(i));
        names->emplace_back(label(row, "name", rowname(i, d.text("exp"), yget.get())));
        is.obs.emplace_back(row);
        is.shows.emplace_back(label(row, "amount"));
    }
    button(panel, "claim", d.text("claim"), [ref] {
        if (!ref) return;
        ref->collect();
        ref->openuis();
    });
    // rates is a sibling of the panel, not its child. Inside the panel it would vanish when the
    // panel is hidden to make room for it.
    Object& rates = hidden(is.object(), "rates");
    rates.setBlocking(true);
    label(rates, "title", d.text("rates"));
    Object& raterows = rates.addChild("rows");
    for (int i = 0; i < idlestuff::kCounters; ++i) {
        Object& row = raterows.addChild(std::to_string(i));
        names->emplace_back(label(row, "name", rowname(i, d.text("exp"), yget.get())));
        is.showamrate.emplace_back(label(row, "rate"));
    }
    // The rate table takes the panel's place and gives it back.
    ObjRef ratesref(rates), panelref(panel);
    button(rates, "close", d.text("close"), [ratesref, panelref] {
        show(ratesref, false);
        show(panelref);
    });
    // The panel is hidden and the table shown before open() runs, so the table is already active
    // when idlestuff works on it.
    button(panel, "ratesopen", d.text("rates"), [ref, ratesref, panelref] {
        show(panelref, false);
        show(ratesref);
        if (ref) ref->open();
    });
    label(panel, "help", d.text("help"));
    closer(panel, d.text("close"));
    // Without an ads object neither the advertisement is built nor its open() called from the
    // opener.
    if (adref) buildIdleAd(panel, *adref, yget);   // the idle advertisement under the rewards
    // The shared name list is kept alive by this handler. exp is copied in because d ends with
    // buildIdle.
    button(idles, "idlerewards", d.text("idlerewards"), [ref, panelref, adref, names, yget, exp = d.text("exp")] {
        // The remainder folds both tables onto the same counters: with 17 counters, entry 3 is
        // reward row 3, and entry 20 is rate row 3, since 20 % 17 = 3.
        for (size_t k = 0; k < names->size(); ++k)
            if ((*names)[k]) (*names)[k]->setText(rowname(static_cast<int>(k) % idlestuff::kCounters, exp, yget.get()));
        show(panelref);
        if (ref) ref->openuis();
        if (adref) adref->open();
    });
}

// A list of template ids, each naming a template of the battle screen.
std::vector<int> ids(const DataReader& list, size_t templates, size_t atleast) {
    // fail() must not return here: the loop below takes for granted that the list is an array of
    // the required length.
    if (!list.raw().is_array() || list.size() < atleast)
        list.fail("expected a list of at least " + std::to_string(atleast) + " template ids");
    std::vector<int> out;
    for (size_t i = 0; i < list.size(); ++i) {
        const int v = list.at(i).integer();
        // Valid ids run from 0 to templates - 1: with 40 templates 39 passes and 40 fails. The
        // sign is tested first, so the cast sees no negative number.
        if (v < 0 || static_cast<size_t>(v) >= templates) list.at(i).fail("no such template");
        out.push_back(v);
    }
    return out;
}

// One pass appends one list to each of tank, dps and support, so the same index names the same
// stage band in the three. It appends without clearing, so it must run once per idlebattle.
void readteams(idlebattle& ib, const DataReader& cfg, size_t templates) {
    DataReader bands = cfg.at("bands");
    if (!bands.raw().is_array() || bands.size() != 7) bands.fail("expected the 7 stage bands");
    for (size_t b = 0; b < bands.size(); ++b) {
        ib.tank.push_back(ids(bands.at(b).at("tank"), templates, 2));
        ib.dps.push_back(ids(bands.at(b).at("dps"), templates, 2));
        ib.support.push_back(ids(bands.at(b).at("support"), templates, 2));
    }
    DataReader bosses = cfg.at("bosses");
    // ids() rejects fewer than 28 entries and the next line rejects more, so together they demand
    // exactly 28, one for each slot.
    ib.bossindexes = ids(bosses, templates, 28);
    if (bosses.size() != 28) bosses.fail("expected one boss per slot (28)");
}

// A page with a title, a text and one control.
Object& page(Object& parent, const std::string& name, const std::string& title, const std::string& body) {
    // The page starts hidden; a caller that wants it visible from the start has to activate it, as
    // notice() does with its first page.
    Object& p = hidden(parent, name);
    label(p, "title", title);
    label(p, "text", body);
    return p;
}

// A difficulty notice: the cleared page, NEXT, then the unlocked page, Close.
ObjRef notice(Object& parent, const std::string& name, const idledata& d, const std::string& cleared,
              const std::string& unlocked) {
    Object& n = hidden(parent, name);
    n.setBlocking(true);
    Object& first = page(n, "cleared", d.text("congratulations"), d.text(cleared));
    // The first page is active inside a hidden parent, so showing the returned object alone brings
    // up the cleared page.
    first.setActive(true);
    Object& second = page(n, "unlocked", d.text("congratulations"), d.text(unlocked));
    ObjRef a(first), b(second), all(n);
    button(first, "next", d.text("next"), [a, b] {
        show(a, false);
        show(b);
    });
    // Closing also puts the pages back to their first state. Without that, the next showing would
    // begin at the unlocked page.
    button(second, "close", d.text("close"), [a, b, all] {
        show(all, false);
        show(b, false);
        show(a);
    });
    return all;
}

// A win-panel row: background, the icon of what it pays, and the amount.
ObjRef rewardrow(Object& holder, const std::string& name, const std::string& bg, const std::string& icon) {
    // The row starts hidden, and the returned handle covers background, icon and amount together,
    // so one call shows the whole strip.
    Object& r = hidden(holder, name);
    r.add<Image>(bg);
    r.addChild("icon").add<Image>(icon);
    label(r, "amount");
    return ObjRef(r);
}

// Needs db.heroc and its idles object, which it uses unchecked. The stage goes under idles, the
// notices under the idlebattle object, and the reward strips under the battle screen's win panel.
void buildstage(idlebattle& ib, const StartScene& start, database& db, const idledata& d) {
    Ref<idlebattle> ref(ib);
    Object& idles = *db.heroc->idles;
    ib.screen = ObjRef(idles);
    Object& st = idles.addChild("stage");
    ib.showstage = label(st, "showstage");
    Object& stands = st.addChild("stands");
    for (int i = 0; i < 6; ++i) ib.stands.emplace_back(stands.addChild(std::to_string(i)));
    ib.battleob = ObjRef(button(st, "battle", d.text("battle"), tapto(ref, [](idlebattle& b) { b.battle(); })));
    Object& cleared = hidden(st, "cleared");
    cleared.add<Image>("cleared");
    ib.clearedob = ObjRef(cleared);
    // The control is made without a handler because the handler needs the "on" mark, which is a
    // child of this very control and so can't exist before it.
    Object& autob = button(st, "auto", d.text("auto"), {});
    Object& on = hidden(autob, "on");
    on.add<Label>(d.text("autoon"));
    ib.continueob = ObjRef(on);
    ObjRef onref(on);
    // assign(1, ...) replaces the empty handler with the toggle, leaving one handler. The mark's
    // visibility is itself the auto setting that is flipped here; no separate flag is set.
    autob.get<Button>()->onClick.assign(1, [onref] { show(onref, !shown(onref)); });
    Object& ban = hidden(st, "ban");
    ban.setBlocking(true);
    ib.ban = ObjRef(ban);
    ib.tuts1 = ObjRef(hidden(st, "tuts1"));
    ib.tuts1->add<Label>(d.text("hintbattle"));
    ib.tuts = ObjRef(hidden(idles, "tuts"));
    ib.tuts->add<Label>(d.text("hintrewards"));

    Object& io = ib.object();
    ib.hardnotice = notice(io, "hardnotice", d, "clearednormal", "unlockedhard");
    ib.insanenotice = notice(io, "insanenotice", d, "clearedhard", "unlockedinsane");
    ib.secrettext = d.text("secretcode");
    ib.firstnote = d.text("firststage");

    // The win panel's reward strips.
    if (start.bm && start.bm->win) {
        // The strips are made only with a battle screen that has a win panel; otherwise ib.rewards
        // and the four rews handles are left as they were.
        Object& holder = hidden(start.bm->win->object(), "rewards");
        holder.add<empty>();
        holder.setBlocking(true);
        ib.rewards = ObjRef(holder);
        const std::vector<std::string>& icons = db.inventory->pics;
        // A position past the end of pics gives an empty icon name instead of an access out of
        // range: with 20 pictures, 19 is found and 24 yields "".
        auto icon = [&icons](size_t n) { return n < icons.size() ? icons[n] : std::string(); };
        ib.rews1 = rewardrow(holder, "rews1", "bg-1", icon(0));
        ib.rews2 = rewardrow(holder, "rews2", "bg-5", icon(1));
        ib.rews3 = rewardrow(holder, "rews3", "bg-3", icon(19));
        ib.rews4 = rewardrow(holder, "rews4", "bg-6", icon(24));
        button(holder, "close", d.text("continue"), [h = ObjRef(holder)] { show(h, false); });
    }
}

}  // namespace

void buildIdle(const StartScene& start, database& db) {
    Scene& scene = db.scene();
    const DataReader cfg(kFile, scene.engine().data().load(kFile));
    // d has to be ready before buildrewards and buildstage, which take their captions from it.
    const idledata d{cfg.at("texts")};
    DataReader rem = cfg.at("reminder");
    DataReader ch = rem.at("channel");

    idlestuff& is = *db.idlestuff;
    is.heroc = db.heroc;
    is.data = db;
    is.inv = db.inventory;
    is.idle = db.idlebattle;
    is.journey = db.journey;
    is.purch = db.Purchaser;
    is.yget = start.yget;
    is.channel = {ch.at("id").text(), ch.at("name").text(), ch.at("description").text(), ch.at("importance").integer()};
    // The other channel texts are taken as read; an empty id alone stops the build.
    if (is.channel.id.empty()) ch.at("id").fail("must not be empty");
    is.remindtitle = rem.at("title").text();
    is.remindtext = rem.at("text").text();

    buildrewards(is, *db.heroc->idles, d, start.yget, db.ads);

    idlebattle& ib = *db.idlebattle;
    // The template count is the upper limit for the ids, so it is taken from the same battle
    // screen that ib.bm is set to.
    readteams(ib, cfg, start.bm ? start.bm->herotemplates.size() : 0);
    ib.bm = start.bm;
    ib.data = db;
    ib.heroc = db.heroc;
    ib.inv = db.inventory;
    ib.server = start.server;
    ib.purch = db.Purchaser;
    ib.yget = start.yget;
    buildstage(ib, start, db, d);
}

}  // namespace gm
