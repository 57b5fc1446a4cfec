/*
 * Builds the hero screen in two passes. buildHeroScreen makes the objects, stores references to
 * them in `main` and binds the buttons to its methods; linkHeroScreen then looks up the
 * neighbouring panels by name and ties their visibility to the opener and the close button. The
 * screen starts hidden, and its first showing triggers the first hero selection. Much of the
 * screen is reached by index through lists in `main`, so the order in which children are added is
 * part of the contract.
 */
#include "heroes/build_mainhero.h"

#include <algorithm>
#include <vector>

#include <string>

#include "battle/battlesys.h"
#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "gear/items.h"
#include "gear/runes.h"
#include "gear/skillsdisc.h"
#include "gear/voidz.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "heroes/mainhero.h"
#include "heroes/power.h"
#include "heroes/transskills.h"
#include "platform/build.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

namespace {

constexpr int kStats = 15;
constexpr int kStars = 7;
constexpr int kGrades = 8;

// The first selection runs when the screen is first shown.
class heroobsetup : public Comp<heroobsetup> {
public:
    Ref<mainhero> main;
    void start() override {
        if (main) main->choosefirst();
    }
};

// Gives null both when the child is missing and when it lacks the component, so a hub without that
// feature can still be linked. It looks at direct children by name, not at paths.
template <class T>
T* feature(Object& mainob, const char* name) {
    Object* o = mainob.child(name);
    return o ? o->get<T>() : nullptr;
}

}  // namespace

void buildHeroScreen(const StartScene& start, Object& mainob, mainhero& main, const heroscreenlinks& links) {
    Ref<mainhero> ref(main);
    // The error panel stays outside the screen: the roster and inventory refusals use it too.
    main.error = messagepanel(main.object());
    Object& screen = hidden(main.object(), "heroob");
    screen.add<heroobsetup>().main = ref;
    const ObjRef screenref(screen);
    // The title and the stat and skill captions come from the panel labels.
    label(screen, "title");

    main.heroinv = links.roster;
    main.bm = start.bm;
    main.heroc = links.heroc;
    main.data = links.db;
    main.yget = start.yget;
    main.inv = links.inv;
    main.power = links.pw;
    main.voidz = links.vz;
    main.lineup = links.lu;

    // The opener sits under mainob rather than in the screen, since a button inside the hidden
    // screen could not be used to open it.
    Button& opener = mainob.addChild("openheroes").add<Button>(tapto(ref, [screenref](mainhero& m) {
        show(screenref);
        m.open();
    }));
    opener.object().addChild("text").add<Label>(start.yget ? start.yget->gettext(1119) : std::string());

    main.back1 = screen.addChild("back1");
    main.back2 = hidden(screen, "back2");
    Object& close = screen.addChild("close");
    close.add<Button>([screenref] { show(screenref, false); });
    close.addChild("text").add<Label>("X");

    Object& res = screen.addChild("showres");
    const char* wallet[] = {"gold", "upstar", "upform", "magma", "awakenbooks"};
    // buildHerotools keeps these labels when it finds the list filled, so their order has to match
    // the one it uses.
    for (int i = 0; i < 5; ++i) {
        Object& counter = res.addChild(std::to_string(i));
        main.showres.emplace_back(counter.add<Label>());
        counter.add<Image>(std::string("icon-") + wallet[i]);
    }
    main.nohero = hidden(screen, "nohero");
    Object& fx = hidden(screen, "upstar");
    fx.add<Particles>();
    main.upstar = fx;
    main.upstaraud = screen.addChild("upstaraud").add<AudioSource>();
    main.upformaud = screen.addChild("upformaud").add<AudioSource>();
    main.lvlupaud = screen.addChild("lvlupaud").add<AudioSource>();

    Object& dfs = hidden(screen, "dfs");
    main.dfs = dfs;
    Object& stats = dfs.addChild("showstats");
    // Slots are filled by index, not appended, because 7 to 9 are not made in this loop. Slot 8,
    // for instance, stays empty here until the caption of button 1 is stored in it below.
    main.showstats.resize(kStats);
    for (int i = 0; i < kStats; ++i) {
        if (i >= 3 && i <= 6) label(stats, "title" + std::to_string(i));   // health .. speed
        if (i == 10) label(stats, "skills");
        if (i < 7 || i > 9) main.showstats[static_cast<size_t>(i)] = stats.addChild(std::to_string(i)).add<Label>();
    }

    // The level-up button levels once on a tap and repeats while it is held.
    Object& buttons = dfs.addChild("buttonso");
    // Only the first three captions double as stat labels: button 2 fills slot 9. Button 3 has no
    // slot, as 10 already belongs to the first skill text, and it gets no action in this function.
    for (int i = 0; i < 4; ++i) {
        Object& b = hidden(buttons, std::to_string(i));
        Button& button = b.add<Button>();
        Label& caption = b.addChild("text").add<Label>();
        if (i < 3) main.showstats[static_cast<size_t>(7 + i)] = caption;
        main.buttonso.emplace_back(button);
    }
    // Press and release form a pair: openlvlup starts the repeat and closelvlup ends it, so
    // dropping the release handler would leave the repeat running after the finger is lifted.
    Button& lvl = *main.buttonso[0];
    lvl.onClick.push_back(tapto(ref, [](mainhero& m) { m.levelup(); }));
    lvl.onPress.push_back(tapto(ref, [](mainhero& m) { m.openlvlup(); }));
    lvl.onRelease.push_back(tapto(ref, [](mainhero& m) { m.closelvlup(); }));
    main.buttonso[1]->onClick.push_back(tapto(ref, [](mainhero& m) { m.upstarhero(); }));
    main.buttonso[2]->onClick.push_back(tapto(ref, [](mainhero& m) { m.transcendhero(); }));

    main.tier = dfs.addChild("tier").add<Image>();
    // Picture names count from 1 but the list from 0, so `tierpics[0]` is "grade1" and
    // `tierpics[7]` is "grade8".
    for (int t = 1; t <= kGrades; ++t) main.tierpics.push_back("grade" + std::to_string(t));
    main.stand = dfs.addChild("stand");
    Object& locked = dfs.addChild("lockedskills");
    for (int i = 0; i < 2; ++i) main.lockedskills.emplace_back(locked.addChild(std::to_string(i)));
    Object& icons = dfs.addChild("skillicon");
    for (int i = 0; i < 6; ++i) main.skillicon.emplace_back(icons.addChild(std::to_string(i)).add<Image>());
    // Skill icon sprites by hero kind.
    // The hero kinds only; the monster templates that follow them have no hero screen.
    const size_t kinds = start.bm ? std::min(start.bm->herotemplates.size(), size_t{battlesys::herokinds}) : 0;
    // The list index is the hero kind: `skills2[5]` is "skill2-5". Without a battle system the
    // count is 0 and the three lists stay empty.
    for (size_t k = 0; k < kinds; ++k) {
        main.skills1.push_back("skill1-" + std::to_string(k));
        main.skills2.push_back("skill2-" + std::to_string(k));
        main.skills3.push_back("skill3-" + std::to_string(k));
    }
    Object& stars = dfs.addChild("stars");
    for (int i = 0; i < kStars; ++i) main.stars.emplace_back(hidden(stars, std::to_string(i)));
    main.upstarparent = dfs.addChild("upstarparent");
    Object& upform = dfs.addChild("upform");
    upform.add<Particles>();
    main.upform = upform;
    main.banz = hidden(dfs, "banz");
}

// Has to run after buildHeroScreen and after the other features are built. Whatever is not found
// is skipped without a message, so calling it too early would leave the panels unlinked.
void linkHeroScreen(Object& mainob, mainhero& main) {
    main.items = feature<items>(mainob, "items");
    main.runes = feature<runes>(mainob, "runes");
    main.trans = feature<transskills>(mainob, "transskills");
    main.skilld = feature<skillsdisc>(mainob, "skillsdisc");

    // The item, rune, artifact and transcend-skill panels belong to the hero screen:
    // they come and go with it.
    for (const char* path : {"items", "runes", "voidz/slot", "transskills/parent"})
        if (Object* o = mainob.find(path)) main.gear.emplace_back(o);
    // The panels start hidden like the screen itself. Only objects that were found are in the
    // list, so no entry needs a check here.
    for (auto& p : main.gear) show(p, false);
    // The closure holds its own reference to `main`, because it is called long after this function
    // has returned, and it does nothing once that reference is empty.
    auto follow = [m = Ref<mainhero>(main)](bool on) {
        if (m) m->showgear(on);
    };
    // The handler is added to the list, not put in its place, so the one that opens the screen
    // stays bound.
    if (Object* opener = mainob.child("openheroes"))
        if (auto* b = opener->get<Button>()) b->onClick.push_back([follow] { follow(true); });
    if (Object* close = mainob.find("mainhero/heroob/close"))
        if (auto* b = close->get<Button>()) b->onClick.push_back([follow] { follow(false); });
}

}  // namespace gm
