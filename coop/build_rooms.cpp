/*
 * Builds the chat, list, room and result panels of the two room modes, the world raid and the
 * lair, and stores references to them in the mode objects. buildRooms makes the room chat first,
 * then for each mode that is present runs buildRoomScreen for what both share and a result builder
 * for the rest. Rows are made in deferred callbacks that append to the modes' reference lists in
 * row order, so a position in such a list leads back to its row. The callbacks that fill a mode's
 * lists test their Ref to it before using it.
 */
#include <string>
#include <type_traits>

#include "battle/battlesys.h"
#include "coop/build_coop.h"
#include "core/playertext.h"
#include "coop/klair.h"
#include "coop/raidchat.h"
#include "coop/raidshow.h"
#include "coop/raidsmall.h"
#include "coop/worldbattle.h"
#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "gear/smallhero.h"
#include "guilds/build_guildshop.h"
#include "guilds/guildshop.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "social/chatrows.h"
#include "social/chats.h"

namespace gm {

namespace {

// Makes a captioned button whose tap reaches f through the target's Ref. With shown false the
// object starts hidden, and other code has to show it.
template <class T, class F>
void control(Object& parent, const std::string& name, const std::string& caption, const Ref<T>& target, F f,
             bool shown = true) {
    Object& b = shown ? parent.addChild(name) : hidden(parent, name);
    label(b, "text", caption);
    b.add<Button>(tapto(target, f));
}

// Creates the room chat and fills in main, panel and mini, which the two room screens rely on
// later. The chat object itself sits under mainob, while its panel goes into the chat window when
// there is one.
raidchat& buildRoomChat(Object& mainob, const StartScene& start, database& db) {
    raidchat& rc = mainob.addChild("raidchat").add<raidchat>();
    rc.heroc = db.heroc;
    rc.server = db.server;
    rc.keys = db.chatkey;
    rc.inventory = db.inventory;
    rc.ev = start.ev;
    const Ref<raidchat> rr(rc);
    Object& marks = rc.object().addChild("notf");
    for (int i = 0; i < 2; ++i) {
        Object& m = hidden(marks, std::to_string(i));
        label(m, "text", "New room chat lines");
        rc.notf1.emplace_back(m);
    }
    // Without the chats object or its window the panel and its entry control go under the chat's
    // own object, so the references set below are valid either way.
    Object* window = db.chats ? db.chats->mainz.get() : nullptr;
    Object& host = window ? *window : rc.object();
    rc.main = host;
    Object& panel = hidden(host, "roomchat");
    rc.panel = panel;
    Object& list = panel.addChild("list");
    rc.parento = list;
    // The chat reaches its rows through the list only.
    list.deferChildren([](Object& l) {
        for (int i = 0; i < raidchat::kRows; ++i) chatRowCell(l, i);
    });
    rc.sendtochat = panel.addChild("sendtochat").add<InputField>();
    rc.sendtochat->characterLimit = static_cast<int>(playertext::kChatLimit);
    control(panel, "send", "Send", rr, [](raidchat& c) { c.sendmessage(); });
    const ObjRef pr(panel);
    // This control opens the panel from inside the window. It starts hidden and is kept in
    // rc.mini, so that it can be shown once there is a room to talk in.
    Object& mini = hidden(host, "room");
    label(mini, "text", "Room chat");
    mini.add<Button>(tapto(rr, [pr](raidchat& c) {
        show(pr);
        c.openz();
    }));
    rc.mini = mini;
    return rc;
}

// What both room screens have; `rows` defers the member rows to their list.
template <class M, class Rows>
void buildRoomScreen(M& m, const std::string& caption, const std::string& cost, raidchat& rc, Ref<Label>& preview,
                     const StartScene& start, database& db, raidshow& pick, Rows rows) {
    // The mode object holds two siblings: the hub control, which stays visible, and the screen,
    // which starts hidden and contains everything else built here. M only has to offer the members
    // used below, so one body serves both modes.
    Object& o = m.object();
    const Ref<M> mr(m);
    m.server = db.server;
    m.heroc = db.heroc;
    m.heroinv = db.heroinv;
    m.inv = db.inventory;
    m.hub = db;
    m.chats = db.chats;
    m.chat = rc;
    m.pick = pick;
    m.yget = start.yget;
    m.ev = start.ev;
    m.bm = start.bm;

    Object& screen = hidden(o, "screen");
    m.screen = screen;
    const ObjRef sr(screen);
    Object& enter = o.addChild("enter");
    label(enter, "text", caption);
    // The screen is made visible before checker runs, so whatever checker changes happens on an
    // open screen.
    enter.add<Button>(tapto(mr, [sr](M& x) {
        show(sr);
        x.checker();
    }));
    screen.addChild("close").add<Button>([sr] { show(sr, false); });
    m.error = messagepanel(screen);
    m.wait = waitcover(screen);
    Object& kicked = hidden(screen, "kicked");
    label(kicked, "text", "You are no longer in the room");
    m.kicked = kicked;

    Object& list = screen.addChild("list");
    m.listpanel = list;
    Object& rowlist = list.addChild("rows");
    m.listrows.list = rowlist;
    // The row list is known to listrows at once, but its made entries appear only when this
    // callback runs. wb and kl are captured by value because db is only a parameter here.
    rowlist.deferChildren([mr, wb = db.worldbattle, kl = db.klair](Object& l) {
        for (int i = 0; i < coproom::kListRows; ++i) {
            Object& r = hidden(l, "row" + std::to_string(i));
            raidsmall& row = r.add<raidsmall>();
            row.showroomname = label(r, "name");
            row.showmemcount = label(r, "count");
            row.wb = wb;
            row.klair = kl;
            const Ref<raidsmall> rr(row);
            Object& join = r.addChild("join");
            label(join, "text", "Join");
            // Chosen at compile time by the mode: a row of the lair's list joins through sendkl,
            // one of the raid's through sendas. Both modes are still set on every row.
            if constexpr (std::is_same_v<M, klair>)
                join.add<Button>(tapto(rr, [](raidsmall& x) { x.sendkl(); }));
            else
                join.add<Button>(tapto(rr, [](raidsmall& x) { x.sendas(); }));
            row.join = join;
            Object& max = hidden(r, "max");
            label(max, "text", "Full");
            row.max = max;
            // The mode may have gone by the time the rows are made; the row is then built but not
            // recorded.
            if (mr) mr->listrows.made.emplace_back(row);
        }
    });
    Object& none = hidden(list, "none");
    label(none, "text", "No rooms found");
    m.none = none;
    control(list, "create", "Create", mr, [](M& x) { x.createroom(); });
    control(list, "refresh", "Refresh", mr, [](M& x) { x.showrooms(); });
    m.showchances = label(list, "chances");
    Object& free = hidden(list, "free");
    label(free, "text", "Free battle");
    m.readyobz = free;
    // The free mark and the cost mark both start hidden, so neither claim is made before the
    // mode's own code picks one.
    Object& costmark = hidden(list, "cost");
    label(costmark, "text", cost);
    m.readye = costmark;
    Object& energy = list.addChild("energy");
    label(energy, "text", "Energy books:");
    m.showbenergy = label(energy, "count");

    Object& room = hidden(screen, "room");
    m.roompanel = room;
    Object& members = room.addChild("rows");
    // These lists all point at the same parent object, since one member row holds a character
    // entry, a ready mark, a kick control and a name. This is set before rows runs, which adds the
    // mode's own lists and the callback that fills them.
    for (ListRows<ObjRef>* l : {&m.chars, &m.readymarks, &m.kicks}) l->list = members;
    m.showplayernmaes.list = members;
    rows(members, mr);
    Object& ready = room.addChild("ready");
    label(ready, "text", "Ready");
    ready.add<Button>(tapto(mr, [](M& x) { x.readyf(); }));
    // The room opens with "Ready" visible and "Not ready" hidden, matching a member who has not
    // confirmed yet. The two are separate objects, so a change of state has to switch both.
    m.ready = ready;
    Object& notready = hidden(room, "notready");
    label(notready, "text", "Not ready");
    notready.add<Button>(tapto(mr, [](M& x) { x.notreadyf(); }));
    m.notready = notready;
    Object& start_ = hidden(room, "start");
    label(start_, "text", "Start");
    start_.add<Button>(tapto(mr, [](M& x) { x.forceplay(); }));
    m.startbutton = start_;
    control(room, "leave", "Leave", mr, [](M& x) { x.leave(); });
    Object& prepare = hidden(room, "prepare");
    label(prepare, "text", "Preparing the battle...");
    m.prepare = prepare;
    // Opens the chat window on the room chat.
    const ObjRef window(rc.main), panel(rc.panel);
    // The window has to be shown as well as the panel, because a panel inside a hidden window
    // would stay out of sight. rc.main and rc.panel are read here, so the chat must have been
    // built before this screen.
    control(room, "chat", "Chat", Ref<raidchat>(rc), [window, panel](raidchat& c) {
        show(window);
        show(panel);
        c.openz();
    });
    // The label sits in this mode's room, but the reference belongs to the room chat: the caller
    // passes rc.preivew for the raid and rc.preivew2 for the lair.
    preview = label(room, "preview");
}

// A row of the member list: its object, name label and ready mark.
Object& memberrow(Object& parent, int i, coproom& m) {
    // Call this once for each row, in ascending order: it appends one entry to each of three
    // lists, and entry i must belong to row i. The row and its mark start hidden.
    Object& r = hidden(parent, "row" + std::to_string(i));
    m.chars.made.emplace_back(r);
    m.showplayernmaes.made.push_back(label(r, "name"));
    Object& mark = hidden(r, "readymark");
    label(mark, "text", "Ready");
    m.readymarks.made.emplace_back(mark);
    return r;
}

// Appends to m.kicks, so it too must be called once a row and in row order. The tap already
// carries the row number.
void kickcontrol(Object& r, int i, coproom& m, Fn tap) {
    Object& kick = hidden(r, "kick");
    label(kick, "text", "Kick");
    kick.add<Button>(std::move(tap));
    m.kicks.made.emplace_back(kick);
    (void)i;
}


// The raid room's member rows: the hero preview's stand, the hero controls, rank and level,
// the host's kick and move controls.
void raidrows(Object& members, const Ref<worldbattle>& wr, const Ref<raidshow>& pr) {
    // Runs while the screen is being built, when the mode is known to exist; the callback below
    // may run later and so checks the Ref again.
    worldbattle& wb = *wr;
    for (ListRows<ObjRef>* l : {&wb.stands, &wb.prompts, &wb.changes, &wb.moves, &wb.cards}) l->list = members;
    wb.showranks.list = wb.showlevels.list = members;
    members.deferChildren([wr, pr](Object& list) {
        if (!wr) return;
        worldbattle& m = *wr;
        for (int i = 0; i < worldbattle::kRows; ++i) {
            Object& r = memberrow(list, i, m);
            m.showranks.made.push_back(label(r, "rank"));
            m.showlevels.made.push_back(label(r, "level"));
            m.stands.made.emplace_back(r.addChild("stand"));
            // Choosing a first hero and changing one open the same choice, so both buttons share a
            // handler; they differ only in caption and in the list that shows or hides them.
            auto opener = tapto(pr, [](raidshow& p) { p.opencharchoice(); });
            Object& choose = hidden(r, "choose");
            label(choose, "text", "Choose hero");
            choose.add<Button>(opener);
            m.prompts.made.emplace_back(choose);
            Object& change = hidden(r, "change");
            label(change, "text", "Change hero");
            change.add<Button>(opener);
            m.changes.made.emplace_back(change);
            Object& card = hidden(r, "card");
            label(card, "text", "Hero card");
            card.add<Button>(tapto(pr, [i](raidshow& p) { p.showz(i); }));
            m.cards.made.emplace_back(card);
            kickcontrol(r, i, m, tapto(wr, [i](worldbattle& x) { x.kick(i); }));
            // The last row has no row below it to move to. wb.moves therefore holds one entry
            // fewer than the other lists, though entry i is still row i.
            if (i + 1 < worldbattle::kRows) {
                Object& move = hidden(r, "move");
                label(move, "text", "Move down");
                move.add<Button>(tapto(wr, [i](worldbattle& x) { x.switchpol(i); }));
                m.moves.made.emplace_back(move);
            }
        }
    });
}

// The lair room's member rows: two hero tiles each and the host's kick control.
void lairrows(Object& members, const Ref<klair>& kr) {
    klair& kl = *kr;
    // Three lists run by tile instead of by row: with two tiles a row, tile t of row i is entry 2
    // * i + t, so the second tile of row 3 is entry 7. The lists filled by memberrow and
    // kickcontrol keep one entry a row.
    kl.pics.list = members;
    kl.adds.list = kl.tilelevels.list = members;
    members.deferChildren([kr](Object& list) {
        if (!kr) return;
        klair& m = *kr;
        for (int i = 0; i < klair::kRows; ++i) {
            Object& r = memberrow(list, i, m);
            for (int t = 0; t < 2; ++t) {
                Object& tile = r.addChild("tile" + std::to_string(t));
                Object& add = tile.addChild("add");
                label(add, "text", "+ Add hero");
                m.adds.made.emplace_back(add);
                Image& pic = tile.addChild("pic").add<Image>();
                pic.sprite = m.empty;
                m.pics.made.emplace_back(pic);
                m.tilelevels.made.push_back(label(tile, "level"));
                // The tile number is handed over first, so the target is already set when dfrs
                // gets the row.
                tile.add<Button>(tapto(kr, [i, t](klair& x) {
                    x.settarget(t);
                    x.dfrs(i);
                }));
            }
            kickcontrol(r, i, m, tapto(kr, [i](klair& x) { x.kick(i); }));
        }
    });
}

// A template named in coop.json; the start stops on a name no template has.
int templatenamed(const battlesys* bm, const DataReader& entry) {
    // Without a battle system there is nothing to look the name up in: the result is -1 and no
    // failure is raised. With one, a negative id stops the start.
    const std::string name = entry.text();
    const int id = bm ? bm->templateid(name) : -1;
    if (bm && id < 0) entry.fail("no unit template named " + name);
    return id;
}

// Needs buildRoomScreen to have run for the raid, since it reads wb.bm and adds the reward markers
// to wb.listpanel.
void buildRaidResult(worldbattle& wb, const DataReader& cfg) {
    Object& o = wb.object();
    wb.enemy = templatenamed(wb.bm.get(), cfg.at("boss"));
    const std::string reward = cfg.at("reward").text();
    const char* kinds[] = {"lava", "quartz", "magma"};
    const char* captions[] = {"Reward: Lava", "Reward: Quartz", "Reward: Magma"};
    Object& markers = wb.listpanel->addChild("reward");
    // One marker is made for each kind and only the configured one is switched on. For "quartz"
    // the second becomes active and known turns true; a name outside the three leaves all of them
    // hidden and fails after the loop.
    bool known = false;
    for (int i = 0; i < 3; ++i) {
        Object& m = hidden(markers, kinds[i]);
        label(m, "text", captions[i]);
        m.setActive(reward == kinds[i]);
        known = known || reward == kinds[i];
        wb.rewzz.emplace_back(m);
    }
    if (!known) cfg.at("reward").fail("expected lava, quartz or magma");
    Object& result = hidden(o, "result");
    wb.result = result;
    wb.bg = result.add<Image>();
    wb.rewpic = result.addChild("rewpic").add<Image>();
    wb.showham = label(result, "showham");
    const ObjRef rr(result);
    result.addChild("close").add<Button>([rr] { show(rr, false); });
    Object& phase = hidden(o, "phasepar");
    phase.add<Particles>();
    label(phase, "text", "A stronger boss appears");
    wb.phasepar = phase;
}

void buildLairResult(klair& kl, database& db, const DataReader& cfg) {
    Object& o = kl.object();
    kl.voidz = db.voidz;
    kl.enemy = templatenamed(kl.bm.get(), cfg.at("enemy"));
    const DataReader rates = cfg.at("droprates");
    // The position in the list is the member count, so five rows need six rates: entry 0 for no
    // members, entry 5 for a full room.
    if (rates.size() != static_cast<size_t>(klair::kRows) + 1) rates.fail("expected 6 chances, for 0 to 5 members");
    kl.rates.clear();
    for (size_t i = 0; i < rates.size(); ++i) {
        const int r = rates.at(i).integer();
        // Both ends are allowed, so a drop can be ruled out with 0 or made certain with 100.
        if (r < 0 || r > 100) rates.at(i).fail("expected a percentage");
        kl.rates.push_back(r);
    }
    // The battle places up to ten heroes: one ally position more than the field has.
    if (kl.bm && kl.bm->posally.size() < static_cast<size_t>(klair::kTiles) && !kl.bm->posally.empty()) {
        // New points join the parent of the last existing one, which is why an empty field is left
        // alone. A last point without a parent ends the loop before it adds anything.
        Object* group = kl.bm->posally.back()->parent();
        while (group && kl.bm->posally.size() < static_cast<size_t>(klair::kTiles)) {
            const int i = static_cast<int>(kl.bm->posally.size());
            Object& pt = group->addChild(std::to_string(i));
            // Integer division lays the points out three to a line: the tenth, i = 9, lands at x =
            // 0, y = 3.
            pt.position = {static_cast<float>(i % 3), static_cast<float>(i / 3), 0};
            kl.bm->posally.emplace_back(pt);
        }
    }

    Object& menu = hidden(o, "rewmenu");
    kl.rewmenu = menu;
    Object& rows = menu.addChild("rows");
    kl.rewrows = rows;
    // Each pass appends one entry to every list below, so entry j of each describes the same
    // member. The die and the winner mark start hidden within their row.
    rows.deferChildren([kr = Ref<klair>(kl)](Object& list) {
        if (!kr) return;
        klair& k = *kr;
        for (int j = 0; j < klair::kRows; ++j) {
            Object& r = hidden(list, "row" + std::to_string(j));
            k.bigob.emplace_back(r);
            k.names.push_back(label(r, "name"));
            k.rewsam.push_back(label(r, "amount"));
            k.profpics.emplace_back(r.addChild("pic").add<Image>());
            Object& die = hidden(r, "die");
            k.dices.emplace_back(die);
            k.dicesam.push_back(label(die, "text"));
            Object& win = hidden(r, "win");
            label(win, "text", "Winner");
            k.wins.emplace_back(win);
        }
    });
    Object& card = hidden(menu, "card");
    kl.card = card;
    Animation& ani = card.add<Animation>();
    for (const char* clip : {"show", "rew1", "rew2", "rew3", "rew4", "rew5"}) ani.clips[clip] = 1;
    kl.rewani = ani;
    kl.bg = card.add<Image>();
    kl.rewpic = card.addChild("pic").add<Image>();
    kl.showham = label(card, "stats");
    Object& star = hidden(card, "star");
    label(star, "text", "Rare");
    kl.star = star;
    const ObjRef mr(menu);
    menu.addChild("close").add<Button>([mr] { show(mr, false); });
    kl.showaud = menu.addChild("showaud").add<AudioSource>();
    kl.artifactdropaud = menu.addChild("artifactdropaud").add<AudioSource>();
    kl.givenaud = menu.addChild("givenaud").add<AudioSource>();
    // The cover is a child of the lair object, not of the menu, so closing the menu does not
    // remove it; it has to be hidden separately.
    Object& delay = hidden(o, "delay");
    label(delay, "text", "The drop is being revealed...");
    delay.add<Button>();   // holds the screen until the show is over
    kl.delay = delay;
}

}  // namespace

// Builds whichever of the two modes the database holds; a missing one is skipped, and the lair
// shop is skipped along with the lair.
void buildRooms(Object& mainob, const StartScene& start, database& db, raidshow& pick, const DataReader& cfg) {
    // The frames are loaded only into an empty list, so frames already set are kept and a repeated
    // build does not append them twice.
    if (db.inventory && db.inventory->bgs.empty()) {
        const DataReader frames = cfg.at("rewardframes");
        for (size_t i = 0; i < frames.size(); ++i) db.inventory->bgs.push_back(frames.at(i).text());
    }
    // Comes before both screens, because they take the chat's window, panel and preview
    // references.
    raidchat& rc = buildRoomChat(mainob, start, db);
    if (db.worldbattle) {
        worldbattle& wb = *db.worldbattle;
        buildRoomScreen(wb, "Raid", "10 energy books a battle", rc, rc.preivew, start, db, pick,
                        [pr = Ref<raidshow>(pick)](Object& members, const Ref<worldbattle>& wr) {
                            raidrows(members, wr, pr);
                        });
        buildRaidResult(wb, cfg.at("worldraid"));
    }
    if (db.klair) {
        klair& kl = *db.klair;
        // Set before the rows can be made, because lairrows gives this picture to each new tile.
        kl.empty = "hero_empty";
        buildRoomScreen(kl, "Lair", "8 energy books a battle", rc, rc.preivew2, start, db, pick, lairrows);
        buildLairResult(kl, db, cfg.at("lair"));
        guildshop& shop = buildGuildshop(mainob, db, &kl, cfg.at("lairshop"));
        // The button goes into the list panel that buildRoomScreen created, so this has to follow
        // it.
        control(*kl.listpanel, "shop", "Lair Shop", Ref<guildshop>(shop), [](guildshop& s) { openlairpages(s); });
    }
}

}  // namespace gm
