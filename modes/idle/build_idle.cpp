#include "modes/idle/build_idle.h"

#include <string>

#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/idlestuff.h"
#include "platform/build.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace gm {

namespace {

constexpr const char* kFile = "idle.json";

struct idledata {
    DataReader texts;
    std::string text(const std::string& key) const { return texts.at(key).text(); }
};

Object& button(Object& parent, const std::string& name, const std::string& caption, Fn tap) {
    Object& b = parent.addChild(name);
    b.add<Button>(std::move(tap));
    if (!caption.empty()) b.addChild("text").add<Label>(caption);
    return b;
}

void closer(Object& panel, const std::string& caption) {
    ObjRef p(panel);
    button(panel, "close", caption, [p] { show(p, false); });
}

// The name of what counter i pays: the wallet counter's display text, or "EXP".
std::string rowname(int i, const idledata& d, const ygettconstant* yget) {
    const std::string key = idlestuff::target(i);
    if (key == "exp") return d.text("exp");
    for (int n = 0; n < inventory::kIndexed; ++n)
        if (inventory::keyof(n) == key) return yget ? yget->gettext(n) : key;
    return key;
}

void buildrewards(idlestuff& is, Object& idles, const idledata& d, const ygettconstant* yget) {
    Ref<idlestuff> ref(is);
    Object& panel = hidden(is.object(), "panel");
    label(panel, "title", d.text("idlerewards"));
    Object& rows = panel.addChild("rows");
    for (int i = 0; i < idlestuff::kCounters; ++i) {
        Object& row = hidden(rows, std::to_string(i));
        label(row, "name", rowname(i, d, yget));
        is.obs.emplace_back(row);
        is.shows.emplace_back(label(row, "amount"));
    }
    button(panel, "claim", d.text("claim"), [ref] {
        if (!ref) return;
        ref->collect();
        ref->openuis();
    });
    Object& rates = hidden(is.object(), "rates");
    label(rates, "title", d.text("rates"));
    Object& raterows = rates.addChild("rows");
    for (int i = 0; i < idlestuff::kCounters; ++i) {
        Object& row = raterows.addChild(std::to_string(i));
        label(row, "name", rowname(i, d, yget));
        is.showamrate.emplace_back(label(row, "rate"));
    }
    // The rate table takes the panel's place and gives it back.
    ObjRef ratesref(rates), panelref(panel);
    button(rates, "close", d.text("close"), [ratesref, panelref] {
        show(ratesref, false);
        show(panelref);
    });
    button(panel, "ratesopen", d.text("rates"), [ref, ratesref, panelref] {
        show(panelref, false);
        show(ratesref);
        if (ref) ref->open();
    });
    label(panel, "help", d.text("help"));
    closer(panel, d.text("close"));
    button(idles, "idlerewards", d.text("idlerewards"), [ref, panelref] {
        show(panelref);
        if (ref) ref->openuis();
    });
}

}  // namespace

void buildIdle(const StartScene& start, database& db) {
    Scene& scene = db.scene();
    const DataReader cfg(kFile, scene.engine().data().load(kFile));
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
    is.newuser = db.newuserchallenges;
    is.yget = start.yget;
    is.channel = {ch.at("id").text(), ch.at("name").text(), ch.at("description").text(), ch.at("importance").integer()};
    if (is.channel.id.empty()) ch.at("id").fail("must not be empty");
    is.remindtitle = rem.at("title").text();
    is.remindtext = rem.at("text").text();

    buildrewards(is, *db.heroc->idles, d, start.yget.get());
}

}  // namespace gm
