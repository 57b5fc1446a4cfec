/*
 * Builds the hub in one pass: it creates the system screens, the hidden mainob tree and the root
 * objects "database" and "copy", then hands them to the builders of the separate features. The
 * database component is the meeting point, since features are stored in its fields and later
 * builders reach them through it; siege, sarena, war2 and raidshow are held in locals and passed
 * along by hand. The order in buildHub carries meaning: screens come before the components that
 * point at them, features before the builders that look them up, and notices and battle links
 * last. Callbacks made here run long after the function returns, so they hold Refs and test them
 * before use.
 */
#include "app/build_hub.h"

#include <string>

#include "coop/build_coop.h"
#include "coop/klair.h"
#include "coop/siege.h"
#include "coop/raidshow.h"
#include "coop/worldbattle.h"
#include "coop/worldboss.h"
#include "battle/battlesys.h"
#include "battle/build_battle.h"
#include "app/build_account.h"
#include "app/build_gates.h"
#include "core/build_helpers.h"
#include "app/build_notices.h"
#include "app/hubwallet.h"
#include "app/hubsteps.h"
#include "core/build_start.h"
#include "core/chatkey.h"
#include "core/checko.h"
#include "core/copy.h"
#include "core/database.h"
#include "core/guide.h"
#include "core/herochoice.h"
#include "core/records.h"
#include "core/screentexts.h"
#include "core/settings.h"
#include "core/time.h"
#include "events/ads.h"
#include "events/build_events.h"
#include "events/chestcap.h"
#include "events/newevents.h"
#include "events/rechmad.h"
#include "events/zeventz.h"
#include "gear/build_gear.h"
#include "gear/build_inventory.h"
#include "gear/inventory.h"
#include "gear/skillsdisc.h"
#include "gear/voidz.h"
#include "guilds/build_guilds.h"
#include "guilds/guildboss.h"
#include "guilds/guildnhandler.h"
#include "guilds/guildwar.h"
#include "guilds/war2.h"
#include "heroes/build_awaken.h"
#include "heroes/build_herotools.h"
#include "heroes/build_lineup.h"
#include "heroes/build_mainhero.h"
#include "heroes/build_roster.h"
#include "heroes/build_xhero.h"
#include "heroes/heroinv.h"
#include "heroes/heroslots.h"
#include "heroes/lineup.h"
#include "heroes/mainhero.h"
#include "heroes/power.h"
#include "heroes/xhero.h"
#include "modes/idle/build_resourcemodes.h"
#include "modes/idle/darkrift.h"
#include "modes/idle/dungeon.h"
#include "modes/idle/build_idle.h"
#include "modes/idle/hiring.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/idlestuff.h"
#include "modes/idle/journey.h"
#include "modes/idle/mines.h"
#include "modes/ladders/ascentower.h"
#include "modes/ladders/build_ladders.h"
#include "modes/ladders/duels.h"
#include "modes/ladders/oneheroarmy.h"
#include "modes/ladders/tower.h"
#include "modes/ladders/training.h"
#include "modes/ladders/trial.h"
#include "modes/ladders/xbattle.h"
#include "platform/engine.h"
#include "platform/widgets.h"
#include "progression/build_milestone.h"
#include "progression/build_missions.h"
#include "progression/build_newuser.h"
#include "progression/build_signin.h"
#include "progression/build_update.h"
#include "progression/milestone.h"
#include "progression/missions.h"
#include "progression/newuserchallenges.h"
#include "progression/signin.h"
#include "progression/build_summon.h"
#include "progression/summon.h"
#include "progression/update.h"
#include "shops/Purchaser.h"
#include "shops/battlepass.h"
#include "shops/build_battlepass.h"
#include "shops/build_funds.h"
#include "shops/build_purchaser.h"
#include "shops/build_shop.h"
#include "shops/build_vip.h"
#include "shops/funds.h"
#include "shops/medalshop.h"
#include "shops/sshop.h"
#include "shops/vip.h"
#include "social/build_chats.h"
#include "social/build_giftcodes.h"
#include "social/build_ranking.h"
#include "social/build_referral.h"
#include "social/build_sarena.h"
#include "social/chats.h"
#include "social/referral.h"
#include "social/sarena.h"
#include "social/snews.h"
#include "texts/translation.h"

namespace gm {

namespace {

// Creates the object switched off, so whoever needs the screen has to activate it. Without a
// parent it is made at the root, beside mainob, and so does not depend on the hub being shown.
Object& hidden(Scene& scene, const std::string& name, Object* parent = nullptr) {
    Object& o = scene.create(name, parent);
    o.setActive(false);
    return o;
}

// A screen with one text label.
Object& panel(Scene& scene, const std::string& name, const std::string& text, Object* parent = nullptr) {
    // The label sits on a child named "text", which leaves the returned object free to take
    // controls beside it, as the closer and the error panel do.
    Object& o = hidden(scene, name, parent);
    o.addChild("text").add<Label>(text);
    return o;
}

// A control with its caption.
Object& control(Object& parent, const std::string& name, const std::string& caption, Fn tap) {
    // The Button goes on the object itself and the caption on its child "text", so a lookup by
    // path such as "sarena/open" can ask the found object directly for its Button.
    Object& b = parent.addChild(name);
    b.add<Button>(std::move(tap));
    b.addChild("text").add<Label>(caption);
    return b;
}

// A feature component on its own object under the hub, named after its class.
template <class T>
T& feature(Object& hub, const std::string& name) {
    // Returns the component, not its object; use object() to get back to the node. The name
    // becomes part of the path, so feature<time>(mainob, "time") is found as mainob/time, and
    // renaming it breaks lookups by path.
    return hub.addChild(name).add<T>();
}

// Each mode's battles run through its own side of the battle screen.
void plugBattleModes(battlesys& bm, database& db, siege& sg, sarena& arena) {
    // T is deduced from the Ref, so the mode number comes from the class itself and a new mode
    // needs a static modenumber plus one line below. An empty Ref is skipped and that mode is
    // simply not registered.
    auto plug = [&bm]<class T>(const Ref<T>& m) {
        if (m) bm.addmode(T::modenumber, *m);
    };
    plug(db.idlebattle);
    plug(db.chats);
    plug(db.dungeon);
    plug(db.mines);
    plug(db.darkrift);
    plug(db.tower);
    plug(db.training);
    plug(db.trial);
    plug(db.xbattle);
    plug(db.oneheroarmy);
    plug(db.duels);
    plug(db.ascentower);
    plug(db.worldbattle);
    plug(db.worldboss);
    // siege and sarena come in as plain references because buildHub keeps them in locals instead
    // of database fields; the Ref is made here just to fit plug.
    plug(Ref<siege>(sg));
    plug(db.klair);
    plug(Ref<sarena>(arena));
    plug(db.guildboss);
    plug(db.guildwar);
}

}  // namespace

hubparts buildHub(Scene& scene, const StartScene& start) {
    // server and local are dereferenced unchecked, so both must be set before the call. bm and
    // trans may be empty: they are tested before use or passed on as pointers.
    data& server = *start.server;
    data1& local = *start.local;
    DataFiles& files = scene.engine().data();
    // Captures files by reference, which is enough because txt is used during the build and is not
    // stored in any callback.
    auto txt = [&files](const char* path) { return screentext(files, path); };
    // Blocking screens, over everything, the settings screen included; each says what
    // happened and offers what is left to do.
    Object& maintenance = hidden(scene, "maintenance");
    maintenance.addChild("title").add<Label>(txt("maintenance/title"));
    maintenance.addChild("text").add<Label>(txt("maintenance/text"));
    // Starts without text; the watcher receives this label as showm, next to the maintenance
    // screen it belongs to.
    Label& showm = maintenance.addChild("showm").add<Label>();
    control(maintenance, "community", txt("maintenance/community"),
            tapto(start.sett, [](settings& s) { s.joindiscord(); }));
    Object& updatescreen = panel(scene, "update", txt("update/text"));
    control(updatescreen, "open", txt("update/open"), tapto(start.sett, [](settings& s) { s.rate(); }));
    Object& banned = hidden(scene, "bannedob");
    banned.addChild("title").add<Label>(txt("banned/title"));
    banned.addChild("text").add<Label>(txt("banned/text"));
    Object& closer = panel(scene, "closer", txt("closer/text"));
    // All four share one sorting layer and block input, so a screen added to this group needs both
    // settings to cover the rest in the same way.
    for (Object* o : {&maintenance, &updatescreen, &banned, &closer}) {
        o->setBlocking(true);
        o->sortingOrder = kSystemScreens;
    }

    // The load's wait panel and its error panel hold the start screen until the hub shows.
    Object& ban = panel(scene, "ban", "Loading...");
    Object& error = panel(scene, "error", txt("loaderror/text"));
    Engine& engine = scene.engine();
    // The captured reference names the engine itself, not the local variable, so the callback
    // stays valid after buildHub returns as long as the engine lives.
    control(error, "restart", txt("loaderror/restart"), [&engine] { engine.reloadScene(); });
    ban.setBlocking(true);
    error.setBlocking(true);
    Object& nowifi = hidden(scene, "nowifi");
    // The no-connection mark shares the layer of the load panels but is not made blocking, so play
    // can go on beneath it.
    for (Object* o : {&ban, &error, &nowifi}) o->sortingOrder = kOverBattle;

    Object& mainob = hidden(scene, "mainob");
    Object& ntoice = hidden(scene, "ntoice", &mainob);
    Label& shownotf = ntoice.addChild("shownotf").add<Label>();

    auto& heroc = feature<herochoice>(mainob, "herochoice");
    heroc.bannedob = banned;
    auto& inv = feature<inventory>(mainob, "inventory");
    auto& tm = feature<time>(mainob, "time");
    auto& main = feature<mainhero>(mainob, "mainhero");
    main.showcount = main.object().addChild("showcount").add<Label>();
    auto& lu = feature<lineup>(mainob, "lineup");
    auto& roster = feature<heroinv>(mainob, "heroinv");
    buildRosterGrid(roster, main, lu);
    roster.heroc = heroc;
    roster.main = main;
    roster.lineup = lu;
    roster.yget = start.yget;
    auto& pw = feature<power>(mainob, "power");
    // Gives the inventory as a wallet at the moment of the call and null once the inventory is
    // gone, so callers have to test the result. The watcher, the writer and the database share
    // this one function.
    const WalletFn purse = [i = Ref<inventory>(inv)]() -> wallet* { return i.get(); };
    // Reads powerval when called, not now, so the watcher sees later changes; 0 stands in once the
    // power component is gone.
    const auto lineuppower = [p = Ref<power>(pw)] { return p ? p->powerval : 0.0f; };

    auto& watcher = feature<checko>(mainob, "checko");
    watcher.closer = closer;
    watcher.updateob = updatescreen;
    watcher.maintenance = maintenance;
    watcher.showm = showm;
    watcher.server = server;
    watcher.local = local;
    watcher.purse = purse;
    watcher.lineuppower = lineuppower;
    control(closer, "quit", txt("closer/quit"), tapto(Ref<checko>(watcher), [](checko& c) { c.close(); }));

    // Placed at the root and left active, unlike mainob, because the database runs the load while
    // the hub is still hidden.
    Object& dbo = scene.create("database");
    auto& db = dbo.add<database>();
    db.power = pw;
    Object& tmpl = scene.create("copy");
    auto& writer = tmpl.add<copy>();
    writer.nowifi = nowifi;
    writer.server = server;
    writer.maint = maintenance;
    writer.updateob = updatescreen;
    writer.banz = banned;
    // The same closer screen the watcher holds: both components end in the one panel with the quit
    // button.
    writer.dupez = closer;
    writer.purse = purse;

    db.server = server;
    db.startob = start.startob;
    db.mainob = mainob;
    // Without a battle screen batob keeps its default, matching the test that guards the battle
    // links at the end.
    if (start.bm) db.batob = &start.bm->object();
    db.ban = ban;
    db.error = error;
    db.ntoice = ntoice;
    db.shownotf = shownotf;
    db.copy = tmpl;
    db.checko = watcher;
    db.heroc = heroc;
    db.inventory = inv;
    db.time = tm;
    db.heroinv = roster;
    db.purse = purse;
    // These two callbacks let the database empty and refill the roster without knowing its grid.
    // Both do nothing once the roster is gone.
    db.clearroster = [r = Ref<heroinv>(roster)] {
        if (r) r->init();
    };
    db.loadroster = [r = Ref<heroinv>(roster)](const Snapshot& profile) {
        if (r) loadslots(*r, profile);
    };
    db.lineup = lu;
    db.voidz = feature<voidz>(mainob, "voidz");
    auto& forge = feature<xhero>(mainob, "xhero");
    db.xhero = forge;
    // Runs in the middle of the assignments: idlebattle and the fields after it are not set yet,
    // so this builder can rely on just the ones above.
    buildXhero(forge, start, db, inv, roster);
    db.idlebattle = feature<idlebattle>(mainob, "idlebattle");
    db.idlebattle->bm = start.bm;
    db.idlestuff = feature<idlestuff>(mainob, "idlestuff");
    db.journey = feature<journey>(mainob, "journey");
    db.dungeon = feature<dungeon>(mainob, "dungeon");
    db.mines = feature<mines>(mainob, "mines");
    db.darkrift = feature<darkrift>(mainob, "darkrift");
    db.hiring = feature<hiring>(mainob, "hiring");
    db.update = feature<update>(mainob, "update");
    db.signin = feature<signin>(mainob, "signin");
    db.missions = feature<missions>(mainob, "missions");
    db.milestone = feature<milestone>(mainob, "milestone");
    db.newuserchallenges = feature<newuserchallenges>(mainob, "newuserchallenges");
    db.summon = feature<summon>(mainob, "summon");
    db.trial = feature<trial>(mainob, "trial");
    db.tower = feature<tower>(mainob, "tower");
    db.training = feature<training>(mainob, "training");
    db.xbattle = feature<xbattle>(mainob, "xbattle");
    db.duels = feature<duels>(mainob, "duels");
    db.ascentower = feature<ascentower>(mainob, "ascentower");
    db.oneheroarmy = feature<oneheroarmy>(mainob, "oneheroarmy");
    db.worldboss = feature<worldboss>(mainob, "worldboss");
    // Kept in a local because no database field is filled with it; missions, buildCoop and
    // plugBattleModes each get it explicitly.
    auto& sg = feature<siege>(mainob, "siege");
    db.worldbattle = feature<worldbattle>(mainob, "worldbattle");
    db.klair = feature<klair>(mainob, "klair");
    db.chats = feature<chats>(mainob, "chats");
    db.chatkey = feature<chatkey>(mainob, "chatkey");
    db.referral = feature<referral>(mainob, "referral");
    db.guildboss = feature<guildboss>(mainob, "guildboss");
    db.guildwar = feature<guildwar>(mainob, "guildwar");
    db.guildnhandler = feature<guildnhandler>(mainob, "guildnhandler");
    db.newevents = feature<newevents>(mainob, "newevents");
    db.chestcap = feature<chestcap>(mainob, "chestcap");
    db.chestcap->data = db;
    db.rechmad = feature<rechmad>(mainob, "rechmad");
    db.ads = feature<ads>(mainob, "ads");
    db.zeventz = feature<zeventz>(mainob, "zeventz");
    db.Purchaser = feature<Purchaser>(mainob, "Purchaser");
    db.vip = feature<vip>(mainob, "vip");
    db.medalshop = feature<medalshop>(mainob, "medalshop");
    db.sshop = feature<sshop>(mainob, "sshop");
    db.funds = feature<funds>(mainob, "funds");
    db.battlepass = feature<battlepass>(mainob, "battlepass");
    auto& arena = feature<sarena>(mainob, "sarena");
    auto& news = feature<snews>(mainob, "snews");
    auto& wr = feature<war2>(mainob, "war2");
    // From here on the features assigned above exist and the builders can take them from db. A
    // feature whose field is dereferenced in these calls must be created before this point.
    buildMissions(*db.missions, db, start.yget, start.trans.get());
    // Set by hand, since the missions cannot reach the siege through the database fields filled
    // above.
    db.missions->siege = sg;
    buildMilestone(*db.milestone, db, local);
    buildNewuser(*db.newuserchallenges, db, pw, start.trans.get());

    // First half of the hero screen; linkHeroScreen completes it near the end, once the other
    // builders have added their objects under mainob.
    buildHeroScreen(start, mainob, main,
                    {db, heroc, inv, roster, pw, lu, *db.voidz});
    const gearparts gear = buildGear(mainob, {db, roster, inv, main, pw, heroc, start.yget, db.voidz});
    inv.data = db;
    roster.data = db;
    // The result is needed twice further down, by buildLineup and by wireNotices, so this has to
    // come before both.
    const awakenparts awaken = buildAwaken(mainob, db, main, pw, start.yget);
    // Created ahead of buildCoop, which receives it; wireNotices later makes the inventory's
    // pickhero open its character choice.
    raidshow& pick = feature<raidshow>(mainob, "raidshow");
    buildInventory(scene, start, mainob, db, main, pw);
    buildHerotools(main, start, db, inv, roster, lu, pw);
    buildSummon(*db.summon, start, db);

    tm.data = db;
    tm.yget = start.yget;

    buildLineup(scene, db, pw, start, awaken.awaken);
    buildSignin(*db.signin, db, start.yget, start.trans.get());
    buildUpdate(*db.update, db, main, start.yget, start.trans.get());
    buildAccount(scene, start, db, main, pw);
    // heroc.idles is dereferenced here and in the next call. Nothing in this function assigns it,
    // so one of the builders above must have done so; moving these lines up would dereference an
    // empty Ref.
    buildHubWallet(*heroc.idles, inv);
    // Has to precede the exploremenu and the loop below, which look up objects under "explore".
    buildExplore(mainob, *heroc.idles);
    buildIdle(start, db);
    // Purchaser already exists but its own builder runs two calls later, so buildVip can keep a
    // link to it but cannot count on it being set up.
    buildVip(*db.vip, db, inv, *db.Purchaser, heroc);
    buildShop(mainob, db, inv, *db.sshop, start.yget, start.trans.get());
    buildPurchaser(*db.Purchaser, start, db);
    buildBattlepass(*db.battlepass, db, inv, *db.Purchaser, heroc, start.yget);
    buildFunds(*db.funds, db, inv, heroc, pw, *db.idlebattle, start.yget);
    buildChats(mainob, start, db);
    buildGiftcodes(mainob, start, db);
    buildRanking(mainob, db);
    buildReferral(*db.referral, start, db);
    buildEvents(mainob, db, start);
    buildCoop(mainob, start, db, pick, sg);
    buildSarena(arena, news, start, db);
    buildGuilds(mainob, start, db);
    exploremenu explore(mainob);
    // The arena and the raid open from the hub's own buttons: their EXPLORE entries do the same.
    for (auto [entry, control] : {std::pair{"arena", "sarena/open"}, std::pair{"raid", "worldbattle/enter"}}) {
        // For the arena this looks up "explore/arena/opener" and "sarena/open". The second path
        // exists only after its feature's builder has run, which is why the loop follows buildCoop
        // and buildSarena.
        Object* opener = mainob.find(std::string("explore/") + entry + "/opener");
        Object* own = mainob.find(control);
        // If either object or the hub button is absent, the entry is left without a tap and the
        // build goes on.
        if (!opener || !own || !own->get<Button>()) continue;
        // The menu closes first, so the opened screen is not left behind the panel. The Ref is
        // tested on each tap because the hub button may be gone by then.
        opener->add<Button>([menu = ObjRef(*mainob.child("explore")), b = Ref<Button>(*own->get<Button>())] {
            show(menu, false);
            if (!b) return;
            // Works on a copy of the list: a handler that adds or removes handlers, or destroys
            // the button, would otherwise invalidate the loop. Since the list is read at tap time,
            // handlers added after the build run too.
            const std::vector<Fn> taps = b->onClick;
            for (const Fn& f : taps) f();
        });
    }
    buildResourceModes(db, start, explore);
    buildJourney(db, start, main, explore);
    buildHiring(db, start, explore);
    buildLadders(db, start, explore);
    // The hub's own list holds the new-user calendar's and the chain's labels.
    if (translation* t = start.trans.get()) {
        // The parent is set before author is called, and both come after the builders so that the
        // labels under mainob are already there.
        t->parent[1] = mainob;
        t->author(2);
    }
    linkHeroScreen(mainob, main);
    // The guide is set by an earlier builder; when there is none the gates stay unbound and the
    // rest of the hub is still wired.
    if (heroc.guide) bindGates(mainob, *heroc.guide);
    // Subscribes the features as they stand in db now. A field that is empty at this moment is
    // passed over for good, so each feature must be stored before this call.
    wireNotices(db, pick, awaken.awaken);
    setHubSteps(db, Ref<sarena>(arena), Ref<war2>(wr));
    if (start.bm) {
        // The catalogue is optional: when the object is not found, the battle gets a null
        // skillsdisc.
        Object* catalogue = mainob.find("skillsdisc");
        // The hub's tab menu gives way to the battle menu; the hub itself stays up, so
        // that its watchers keep running during a battle.
        linkBattle(*start.bm, {ObjRef(mainob.find("menus")), db, heroc, gear.items, roster, lu, main,
                               catalogue ? catalogue->get<skillsdisc>() : nullptr, start.yget, db.idlebattle});
        // Registers the modes after linkBattle has given the battle screen its references, and
        // while the database fields for the modes are filled.
        plugBattleModes(*start.bm, db, sg, arena);
    }
    // Both members are Refs, so the caller gets links to components the scene owns, not ownership
    // of them.
    return {db, watcher};
}

}  // namespace gm
