/*
 * Reads the advertisement settings into the ads component and makes the two sets of controls that
 * start a showing. The idle set is kept in ads itself. The events-panel set is kept in newevents,
 * though its button still calls ads::getz. The number handed to getz, 0 or 1, tells the two
 * advertisements apart.
 */
#include "events/build_ads.h"

#include <iterator>
#include <string>

#include "core/build_helpers.h"
#include "core/database.h"
#include "core/menus.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "events/ads.h"
#include "events/build_newevents.h"
#include "events/goods.h"
#include "events/newevents.h"
#include "platform/build.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace gm {

namespace {

constexpr int kTexts = 5;

// Takes exactly kTexts entries, because the page texts are picked by the numbers 0 to 4; a shorter
// or longer list fails here.
std::vector<std::string> texts(const DataReader& list) {
    if (list.size() != kTexts) list.fail("needs " + std::to_string(kTexts) + " texts");
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i).text());
    return out;
}

}  // namespace

void readads(ads& a, DataFiles& files) {
    const DataReader cfg = DataReader("events.json", files.load("events.json")).at("ads");
    a.diamonds = positive(cfg.at("diamonds"));
    a.hours = within(cfg.at("hours"), 1, 24);
    a.english = texts(cfg.at("texts").at("en"));
    a.turkish = texts(cfg.at("texts").at("tr"));
    // The reader is kept beside its text so that an empty game id is reported against its own
    // entry.
    const DataReader id = DataReader("settings.json", files.load("settings.json")).at("ads").at("gameid");
    a.gameid = id.text();
    if (a.gameid.empty()) id.fail("must not be empty");
}

void buildIdleAd(Object& panel, ads& a, const Ref<ygettconstant>& yget) {
    const Ref<ads> ref(a);
    Object& root = panel.addChild("idlead");
    a.title = label(root, "title");
    a.showexp = label(root, "showexp");
    Object& amounts = root.addChild("amounts");
    a.rowname = [yget](size_t i) {
        // Text numbers by row; -1 marks the row with the fixed name "EXP". Row 3, for example,
        // asks yget for text 19. Without yget the numbered rows get an empty name.
        constexpr int names[] = {0, 1, -1, 19, 24};   // gems, gold, experience, quartz, lava
        if (i >= std::size(names)) return std::string();
        return names[i] < 0 ? std::string("EXP") : yget ? yget->gettext(names[i]) : std::string();
    };
    a.showams.clear();
    a.shownames.clear();
    for (size_t i = 0; i < 5; ++i) {
        Object& row = amounts.addChild(std::to_string(i));
        a.shownames.push_back(label(row, "name", a.rowname(i)));
        a.showams.push_back(label(row, "value"));
    }
    a.title2 = label(root, "title2");
    Object& watch = hidden(root, "watch");
    watch.add<Button>(tapto(ref, [](ads& x) { x.getz(0); }));
    a.showchances = label(watch, "showchances");
    a.watch = watch;
    Object& watched = hidden(root, "watched");
    label(watched, "text");
    a.watched = watched;
    a.notf = hidden(root, "notf");
    a.error = messagepanel(root);
}

void buildEventsAd(eventspages& pages, newevents& n, ads& a) {
    const Ref<ads> ref(a);
    Object& page = pages.add("ad", "Ads");
    Object& watch = hidden(page, "watch");
    watch.add<Button>(tapto(ref, [](ads& x) { x.getz(1); }));
    n.showchances = label(watch, "showchances");
    n.watch = watch;
    Object& watched = hidden(page, "watched");
    label(watched, "text", "WATCHED");
    n.watched = watched;
    n.notf = hidden(page, "notf");
    if (Object* enter = n.object().child("enter")) n.notf5 = hidden(*enter, "notf5");
    // pages.add has just made a tab with the page's name, so this lookup must come after it.
    // Without tabs, notf6 stays unset.
    if (Object* tab = pages.tabs ? pages.tabs->object().child("ad") : nullptr) n.notf6 = hidden(*tab, "notf6");
}

}  // namespace gm
