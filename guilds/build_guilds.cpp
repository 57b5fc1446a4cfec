/*
 * Builds the guild screens of the main scene: it creates the objects, hands the guild components
 * references to them and ties the controls to their methods. buildGuilds is the entry point and
 * runs the builders in a fixed order, because later ones attach to panels made by earlier ones;
 * the guild panel from buildOwn, for instance, carries the shop, war and boss controls. Long lists
 * get their rows through deferChildren, so a component's list object is known before its rows
 * exist. Callbacks outlive the builders and therefore hold Refs and copies, not references to
 * locals.
 */
#include "guilds/build_guilds.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/battlesys.h"
#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "gear/smallhero.h"
#include "guilds/guild.h"
#include "guilds/guildboss.h"
#include "guilds/guildchat.h"
#include "guilds/guildnhandler.h"
#include "guilds/guildranking.h"
#include "guilds/guildshop.h"
#include "guilds/guildwar.h"
#include "guilds/manageguild.h"
#include "guilds/war2.h"
#include "heroes/mainhero.h"
#include "heroes/power.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "social/chats.h"
#include "social/globalchat.h"

namespace gm {

namespace {

// A control with its caption.
Object& button(Object& parent, const std::string& name, const std::string& caption, Fn tap) {
    // The caption sits in a child named "text", so the control itself can carry other children
    // such as markers. The control starts active; callers that want it off at first switch it off
    // through the returned reference.
    Object& b = parent.addChild(name);
    b.add<Button>(std::move(tap));
    b.addChild("text").add<Label>(caption);
    return b;
}

// A wait panel over `screen` only.
ObjRef waitover(Object& screen) {
    // Callers store the result as the `ban.panel` of the component that owns the screen. It starts
    // hidden and is given a sorting order of its own.
    Object& w = hidden(screen, "wait");
    w.add<Label>("Please wait...");
    w.setBlocking(true, &screen);
    w.sortingOrder = 5;
    return w;
}

// A close control that hides `o`.
void closer(Object& o, const std::string& caption = "Close") {
    // The tap runs after this function has returned, so it captures an ObjRef by value instead of
    // the parameter `o`.
    const ObjRef r(o);
    button(o, "close", caption, [r] { show(r, false); });
}

// Collects the shared services from `db` as they stand at the call. A service set in `db` later
// does not reach links already made, so `db` must be filled before the builders run.
guildlinks linksof(const StartScene& start, database& db) {
    guildlinks l;
    l.hub = db;
    l.server = db.server;
    l.inv = db.inventory;
    l.heroc = db.heroc;
    l.power = db.power;
    l.time = db.time;
    l.yget = start.yget;
    return l;
}

// A member row of a view.
smallguild& memberrow(Object& list, int i) {
    // Shared by the own guild's list and the view of another guild. The row gets no tap here,
    // because the two callers attach different ones: showdata in the own guild, getz in the other
    // view.
    Object& o = hidden(list, "row" + std::to_string(i));
    smallguild& row = o.add<smallguild>();
    row.index = i;
    row.showname = label(o, "showname");
    row.showpower = label(o, "showpower");
    row.showtime = label(o, "showtime");
    // The mark is the object that holds the label, so showing or hiding it takes the text along;
    // the same goes for the vice mark.
    row.ldrob = ObjRef(hidden(o, "ldrob").add<Label>("Leader").object());
    row.viceob = ObjRef(hidden(o, "viceob").add<Label>("Vice").object());
    row.pic = o.addChild("pic").add<Image>();
    return row;
}

// Builds the guild directory: the search controls, the list of found guilds and the create dialog.
// `g` keeps the fields and labels it reads or writes later; the controls reach it through the Ref
// captured in their taps.
void buildDirectory(Object& screen, guild& g) {
    const Ref<guild> gr(g);
    Object& dir = hidden(screen, "directory");
    g.directorypanel = dir;
    g.searchname = dir.addChild("searchname").add<InputField>();
    g.searchname->characterLimit = 30;
    button(dir, "search", "Search", tapto(gr, [](guild& x) { x.search(); }));
    button(dir, "pull", "Refresh", tapto(gr, [](guild& x) { x.pullrandom(); }));
    Object& nf = hidden(dir, "notfound");
    nf.add<Label>("No guilds found.<br> Create your own.");
    g.notfound = nf;
    Object& rows = dir.addChild("rows");
    // The list object is set at once, while `dirrows.made` stays empty until the callback below
    // has run. Code that uses rows must allow for both states.
    g.dirrows.list = rows;
    rows.deferChildren([gr](Object& list) {
        for (int i = 0; i < guild::kRows; ++i) {
            Object& o = hidden(list, "row" + std::to_string(i));
            guildlist& row = o.add<guildlist>();
            row.index = i;
            row.guild = gr;
            row.showname = label(o, "showname");
            row.showmemcount = label(o, "showmemcount");
            const Ref<guildlist> rr(row);
            o.add<Button>(tapto(rr, [](guildlist& x) { x.chooseguild(); }));
            // Rows are appended in index order, so row 3 is also `made[3]`. The Ref is tested
            // because the guild may be gone by the time the rows are made.
            if (gr) gr->dirrows.made.emplace_back(row);
        }
    });
    // The dialog is made before the control that opens it, since that tap needs the dialog's
    // reference. As a child of the directory it disappears together with it.
    Object& create = hidden(dir, "createdialog");
    const ObjRef cr(create);
    button(dir, "create", "Create", [cr] { show(cr); });
    create.addChild("title").add<Label>("Create a guild");
    g.createname = create.addChild("createname").add<InputField>();
    g.createname->characterLimit = 20;
    g.createdisc = create.addChild("createdisc").add<InputField>();
    g.createdisc->characterLimit = 100;
    button(create, "typedown", "<", tapto(gr, [](guild& x) { x.typedown(); }));
    g.showtype = label(create, "showtype", "Open");
    button(create, "typeup", ">", tapto(gr, [](guild& x) { x.typeup(); }));
    // The price in the caption is plain text; nothing in this builder charges it.
    button(create, "confirm", "Create for 100 diamonds", tapto(gr, [](guild& x) { x.createguild(); }));
    closer(create);
}

// Builds the view of another guild. The full, closed and applied marks and the join and request
// controls all start off, so the view offers nothing until the guild component has chosen what
// applies.
void buildOtherView(Object& screen, guild& g, const Ref<globalchat>& gc) {
    const Ref<guild> gr(g);
    Object& v = hidden(screen, "otherview");
    g.otherview = v;
    g.choosenshowname = label(v, "name");
    g.choosenshowmemcount = label(v, "count");
    g.choosenshowtype3 = label(v, "type");
    g.choosenshowdiscr = label(v, "disc");
    g.fullmark = ObjRef(hidden(v, "full").add<Label>("Full").object());
    g.joinbtn = button(v, "join", "Join", tapto(gr, [](guild& x) { x.joinguild(); }));
    // button() makes an active child, unlike hidden(), so the control is switched off by hand; the
    // request control below needs the same.
    g.joinbtn->setActive(false);
    g.closedmark = ObjRef(hidden(v, "closed").add<Label>("Closed").object());
    g.requestbtn = button(v, "request", "Request", tapto(gr, [](guild& x) { x.requesttojoin(); }));
    g.requestbtn->setActive(false);
    g.appliedmark = ObjRef(hidden(v, "applied").add<Label>("Applied").object());
    Object& rows = v.addChild("rows");
    g.otherrows.list = rows;
    rows.deferChildren([gr, gc](Object& list) {
        for (int i = 0; i < guild::kRows; ++i) {
            smallguild& row = memberrow(list, i);
            // These rows get the profile source, while the rows of the own guild get the member
            // menu instead.
            row.profiles = gc;
            const Ref<smallguild> rr(row);
            row.object().add<Button>(tapto(rr, [](smallguild& x) { x.getz(); }));
            if (gr) gr->otherrows.made.emplace_back(row);
        }
    });
    closer(v);
}

// A member-menu act behind its confirmation.
void confirmed(Object& menu, const std::string& name, const std::string& caption, const std::string& question,
               const Ref<manageguild>& mr, void (manageguild::*op)(), ObjRef& control) {
    // The menu control only opens the dialog, and `op` runs on Confirm alone. With the name
    // "kick", the menu gets the children "kickdialog" and "kick", so each act needs its own name.
    Object& dialog = hidden(menu, name + "dialog");
    dialog.addChild("question").add<Label>(question);
    const ObjRef dr(dialog);
    // The dialog is hidden before `op` runs, so it is out of the way of anything `op` puts on the
    // screen. The member pointer is captured by value, which lets one builder serve all four acts.
    button(dialog, "confirm", "Confirm", tapto(mr, [dr, op](manageguild& m) {
        show(dr, false);
        (m.*op)();
    }));
    button(dialog, "cancel", "Cancel", [dr] { show(dr, false); });
    // `control` is an output: it receives the menu control, switched off, so that manageguild can
    // turn on just the acts that apply.
    control = button(menu, name, caption, [dr] { show(dr); });
    control->setActive(false);
}

// Builds the own guild's panel with its member list, info dialog, requests, member menu and leave
// dialog. It fills both `g` and `mg`, which share the panel: `g` shows the lists, `mg` carries out
// the acts on a member.
void buildOwn(Object& screen, guild& g, manageguild& mg, const StartScene& start, database& db,
              const Ref<globalchat>& gc) {
    const Ref<guild> gr(g);
    const Ref<manageguild> mr(mg);
    // buildGuilds looks this child up by the name "guildpanel" and uses it without a test, so the
    // name must stay the same in both places.
    Object& gp = hidden(screen, "guildpanel");
    g.guildpanel = gp;
    Object& own = hidden(gp, "ownview");
    g.ownview = own;
    g.choosenshowname4 = label(own, "name");
    g.choosenshowmemcount4 = label(own, "count");
    g.choosenshowtype4 = label(own, "type");
    g.choosenshowdiscr4 = label(own, "disc");
    Object& notice = hidden(own, "ldrchange");
    notice.add<Label>("You are the new Leader");
    g.ldrchange = notice;
    Object& rows = own.addChild("rows");
    g.ownrows.list = rows;
    rows.deferChildren([gr, mr](Object& list) {
        for (int i = 0; i < guild::kRows; ++i) {
            smallguild& row = memberrow(list, i);
            // The row needs the menu component because its tap calls showdata, which works on a
            // member of the own guild.
            row.menu = mr;
            const Ref<smallguild> rr(row);
            row.object().add<Button>(tapto(rr, [](smallguild& x) { x.showdata(); }));
            if (gr) gr->ownrows.made.emplace_back(row);
        }
    });
    button(gp, "members", "Members", tapto(gr, [](guild& x) { x.viewownguild(); }));

    Object& info = hidden(gp, "infodialog");
    g.infodialog = info;
    const ObjRef ir(info);
    // This control opens the dialog directly, with no call to the guild. It starts off, as does
    // the Requests control below.
    g.managebtn = button(gp, "manage", "Info", [ir] { show(ir); });
    g.managebtn->setActive(false);
    g.createdisc2 = info.addChild("createdisc2").add<InputField>();
    // The same limit as the description field of the create dialog, so a description entered there
    // also fits here.
    g.createdisc2->characterLimit = 100;
    button(info, "typedown2", "<", tapto(gr, [](guild& x) { x.typedown2(); }));
    g.showtype2 = label(info, "showtype2");
    button(info, "typeup2", ">", tapto(gr, [](guild& x) { x.typeup2(); }));
    button(info, "confirm", "Confirm", tapto(gr, [](guild& x) { x.changeinfo(); }));
    closer(info);

    Object& reqs = hidden(gp, "requests");
    g.requestspanel = reqs;
    // The tap calls getrequests and does not show the panel itself; the guild holds the panel as
    // `requestspanel`.
    g.requestsbtn = button(gp, "requestsbtn", "Requests", tapto(gr, [](guild& x) { x.getrequests(); }));
    g.requestsbtn->setActive(false);
    Object& rl = reqs.addChild("rows");
    g.reqrows.list = rl;
    rl.deferChildren([gr, gc](Object& list) {
        for (int i = 0; i < guild::kRows; ++i) {
            Object& o = hidden(list, "row" + std::to_string(i));
            requestg& row = o.add<requestg>();
            row.index = i;
            row.guild = gr;
            row.profiles = gc;
            row.showname = label(o, "showname");
            row.showpower = label(o, "showpower");
            const Ref<requestg> rr(row);
            // A request row has no tap of its own. Its three controls each call the row, which
            // knows its index, the guild and the profile source.
            button(o, "accept", "Accept", tapto(rr, [](requestg& x) { x.accept(); }));
            button(o, "decline", "Decline", tapto(rr, [](requestg& x) { x.decline(); }));
            button(o, "view", "Profile", tapto(rr, [](requestg& x) { x.viewdata(); }));
            if (gr) gr->reqrows.made.emplace_back(row);
        }
    });
    closer(reqs);

    // The member menu and the leave dialog.
    mg.links = linksof(start, db);
    // Only part of the setup of `mg` is done here; its `handler` is set in buildGuilds before this
    // runs.
    mg.guild = gr;
    mg.profiles = gc;
    Object& menu = hidden(gp, "menu");
    mg.menu = menu;
    confirmed(menu, "promote", "Promote", "Are you sure you want to Promote<br>this player to Vice Leader?", mr,
              &manageguild::promote, mg.promoteob);
    confirmed(menu, "demote", "Demote", "Are you sure you want to Demote<br>this player to Member?", mr,
              &manageguild::demote, mg.demoteob);
    confirmed(menu, "kick", "Kick", "Are you sure you want to Kick<br>this player?", mr, &manageguild::kick, mg.kickob);
    confirmed(menu, "lead", "Promote to Leader",
              "Are you sure you want to Promote<br>this player to Leader?<br>You will be demoted to Vice Leader", mr,
              &manageguild::promoteldrf, mg.promoteldr);
    closer(menu);
    Object& leave = hidden(gp, "leavedialog");
    leave.addChild("question").add<Label>("Are you sure you want to<br>leave the guild?");
    // Leaving takes two calls: the Leave control runs leavefirst and the dialog's Confirm runs
    // leaveldr2. The control does not open the dialog; manageguild holds it as `leaveob`.
    mg.leaveob = leave;
    button(leave, "confirm", "Confirm", tapto(mr, [](manageguild& m) { m.leaveldr2(); }));
    closer(leave, "Cancel");
    button(gp, "leave", "Leave", tapto(mr, [](manageguild& m) { m.leavefirst(); }));
    mg.error = messagepanel(gp, "menuerror");
    // Blocks the guild panel only. The guild component has a separate wait panel over the whole
    // guild screen, so the two can be shown independently.
    Object& mw = hidden(gp, "menuwait");
    mw.add<Label>("Please wait...");
    mw.setBlocking(true, &gp);
    mg.ban.panel = mw;
}

// Adds the guild chat to the shared chat window: a tab with four markers, the message list and the
// input. It also links the chat with `db.chats`, so it depends on objects that were built before
// the guild screens.
void buildChatTab(Object& mainob, const StartScene& start, database& db, guildchat& gch, const Ref<globalchat>& gc) {
    gch.links = linksof(start, db);
    gch.ev = start.ev;
    gch.keys = db.chatkey;
    gch.profiles = gc;
    // Without a mainhero object or component the reference stays empty, and the chat is built all
    // the same.
    if (Object* m = mainob.find("mainhero")) gch.mainerror = m->get<mainhero>() ? m->get<mainhero>()->error : ObjRef();
    const Ref<guildchat> cr(gch);
    // When the chat window is missing, the tab and panel go under the chat's own object, so the
    // references filled below still point at real objects.
    Object* window = mainob.find("chats/mainz");
    Object& holder = window ? *window : gch.object();
    gch.main = holder;
    Object& panel = hidden(holder, "guild");
    gch.panel = panel;
    const ObjRef pr(panel);
    // The panel is made visible first and openz runs second, so openz already works on a visible
    // panel.
    Object& tab = button(holder, "guildtab", "Guild chat", tapto(cr, [pr](guildchat& c) {
        show(pr);
        c.openz();
    }));
    Object& marks = tab.addChild("notf1");
    // The markers are named "0" to "3" and stored in the same order, so a marker's name equals its
    // index in `notf1`.
    for (int i = 0; i < 4; ++i) gch.notf1.emplace_back(hidden(marks, std::to_string(i)));
    Object& content = hidden(panel, "zzzob");
    gch.zzzob = content;
    Object& list = content.addChild("list");
    gch.list = list;
    // The chat reaches its rows through the list only.
    list.deferChildren([cr](Object& l) {
        for (int i = 0; i < guildchat::kRows; ++i) {
            smallhero& row = chatRowCell(l, i);
            // A tap passes through three steps: the row's Button calls gocjhat, gocjhat passes the
            // row's index to this callback, and the callback hands it to sendgchat. A tap on row 3
            // thus ends in sendgchat(3).
            row.chatrow = [cr](int n) {
                if (cr) cr->sendgchat(n);
            };
            const Ref<smallhero> r(row);
            row.object().add<Button>(tapto(r, [](smallhero& x) { x.gocjhat(); }));
        }
    });
    gch.sendtochat = panel.addChild("sendtochat").add<InputField>();
    gch.sendtochat->characterLimit = 100;
    button(panel, "send", "Send", tapto(cr, [](guildchat& c) { c.sendmessage(); }));
    closer(panel);
    // The link back from the chats component; without that component the guild chat is still
    // complete in itself.
    if (db.chats) db.chats->guildchat = cr;
}

// The guild panel's label list names and captions the first eight offers.
constexpr size_t kLabelledOffers = 8;

// Adds the guild's offers as a page of the existing guild shop. If the shop or its screen is
// missing it returns early, and the guild panel then gets no shop control.
void buildShopOffers(Object& mainob, const StartScene& start, database& db, const DataReader& offers, Object& gp) {
    Object* so = mainob.find("guildshop");
    guildshop* shop = so ? so->get<guildshop>() : nullptr;
    if (!shop) return;
    shop->yget = start.yget;
    // An inventory or database link the shop already has is kept; only an empty one is filled.
    if (!shop->inv) shop->inv = db.inventory;
    if (!shop->data) shop->data = db;
    // The number must match the ten buy methods in `ops`: with an eleventh offer, `ops[i]` would
    // read past the end of the array.
    if (offers.size() != 10) offers.fail("expected ten offers");
    Object* screen = so->child("screen");
    if (!screen) return;
    Object& page = hidden(*screen, "guild");
    shop->guildpage = page;
    shop->showgstone = label(page, "showgstone");
    // The offers, the row looks and these methods share one index. Offer 0 in the file is shown in
    // row "buy1" and bought by buy1, so reordering the file changes what each method's row shows.
    const std::array<void (guildshop::*)(), 10> ops = {&guildshop::buy1, &guildshop::buy2, &guildshop::buy3,
                                                       &guildshop::buy4, &guildshop::buy5, &guildshop::buy6,
                                                       &guildshop::buy7, &guildshop::buy8, &guildshop::buy9,
                                                       &guildshop::buy10};
    // Checked now, made on first need: the rows are reached by path only.
    struct rowlook {
        // Holds just what a row displays, copied out of the configuration, so that the rows can be
        // made later without reading the file again.
        std::string name, goods;
        int amount = 0, price = 0;
    };
    std::vector<rowlook> looks;
    for (size_t i = 0; i < offers.size(); ++i) {
        const DataReader o = offers.at(i);
        guildshop::offer of;
        of.price = o.at("price").integer();
        of.goods = o.at("goods").text();
        of.amount = o.at("amount").integer();
        // Finds the counter number whose key equals the goods text. If it is still -1 after the
        // loop, the goods name no counter, and the build stops here and not at the first purchase.
        int counter = -1;
        for (int n = 0; n < inventory::kIndexed; ++n)
            if (inventory::keyof(n) == of.goods) counter = n;
        if (counter < 0) o.at("goods").fail("no counter named " + of.goods);
        // Without the text component the key itself serves as the name.
        looks.push_back({shop->yget ? shop->yget->gettext(counter, ygettconstant::kEnglish) : of.goods, of.goods,
                         of.amount, of.price});
        shop->offers.push_back(of);
    }
    // The looks and methods are copied into the callback, because both are locals that no longer
    // exist when the rows are made.
    page.deferChildren([sr = Ref<guildshop>(*shop), looks, ops](Object& p) {
        for (size_t i = 0; i < looks.size(); ++i) {
            const rowlook& of = looks[i];
            // The row reads like the other shops' rows: the goods and amount, "Price:", the
            // price and what pays, then "BUY". The panel's label list names and captions the
            // first rows; the others show the goods' icon.
            Object& row = p.addChild("buy" + std::to_string(i + 1));
            row.add<Button>(tapto(sr, [op = ops[i]](guildshop& x) { (x.*op)(); }));
            // Rows "buy1" to "buy8" (i = 0 to 7) get a name and captions; "buy9" and "buy10" get
            // the goods' icon instead. Amount, price and the paying icon appear in every row.
            const bool labelled = i < kLabelledOffers;
            if (labelled) label(row, "name", of.name);
            else row.addChild("icon").add<Image>("icon-" + of.goods);
            label(row, "amount", "x" + std::to_string(of.amount));
            if (labelled) label(row, "pricetag", "Price:");
            label(row, "price", std::to_string(of.price));
            row.addChild("pays").add<Image>("icon-guildstone");
            if (labelled) label(row, "buy", "BUY");
        }
    });
    const ObjRef scr(*screen), pg(page);
    button(gp, "shop", "Guild Shop", [scr, pg] {
        show(scr);
        show(pg);
        // The shop screen also holds the children lair1 to lair4, which are switched off so that
        // they do not show together with the guild page. A missing one is skipped.
        if (Object* s = scr.get())
            for (int i = 1; i <= 4; ++i)
                if (Object* l = s->child("lair" + std::to_string(i))) l->setActive(false);
    });
}

// Builds the ranking board, which serves both the boss and the war ranking. `rk.edp` must be set
// on return, since buildGuilds adds the two board controls to it.
void buildRanking(Object& screen, guildranking& rk, guild& g, guildnhandler& h, const guildlinks& links,
                  const DataReader& hiddennames) {
    rk.links = links;
    rk.guild = g;
    rk.ghandler = h;
    for (size_t i = 0; i < hiddennames.size(); ++i) rk.hidden.push_back(hiddennames.at(i).text());
    Object& edp = hidden(screen, "board");
    rk.edp = edp;
    rk.showname = label(edp, "showname");
    rk.showrank = label(edp, "showrank");
    rk.showscore = label(edp, "showscore");
    Object& rows = edp.addChild("rows");
    rk.sm.list = rows;
    rows.deferChildren([rr = Ref<guildranking>(rk)](Object& list) {
        for (int i = 0; i < guildranking::kRows; ++i) {
            // Unlike the other guild lists, these rows are not hidden at the start; their labels
            // are simply part of the board.
            Object& o = list.addChild("row" + std::to_string(i));
            const guildranking::row row{label(o, "showname"), label(o, "showscore")};
            // A row here is a plain pair of label references and not a component, so it is stored
            // by value and has no index or tap.
            if (rr) rr->sm.made.push_back(row);
        }
    });
    closer(edp);
    rk.ban.panel = waitover(screen);
}

// Builds the war screen with the defenders, the preparation panel, the reward and the attack list.
// It must run before buildWar2, which puts the war log on the screen stored here as `gw.screen`.
void buildWar(guildwar& gw, guild& g, guildnhandler& h, guildranking& rk, const StartScene& start, database& db,
              Object& gp) {
    gw.links = linksof(start, db);
    gw.guild = g;
    gw.ghandler = h;
    gw.ranking = rk;
    gw.bm = start.bm;
    gw.lineup = db.lineup;
    // The components are looked up among the children of the war object's parent. If the parent or
    // the object is missing, the reference stays empty.
    if (Object* p = gw.object().parent() ? gw.object().parent()->find("power") : nullptr) gw.power = p->get<power>();
    if (Object* m = gw.object().parent() ? gw.object().parent()->find("mainhero") : nullptr)
        gw.mainerror = m->get<mainhero>() ? m->get<mainhero>()->error : ObjRef();
    const Ref<guildwar> wr(gw);
    Object& screen = hidden(gw.object(), "screen");
    gw.screen = screen;
    const ObjRef sr(screen);
    // The screen is shown before `opened` runs, so the war component may already show or cover
    // parts of it.
    button(gp, "war", "Guild War", tapto(wr, [sr](guildwar& w) {
        show(sr);
        w.opened();
    }));
    gw.showname = label(screen, "showname");
    gw.showoppo = label(screen, "showoppo");
    // The needed and the reached share are built alike, each from a caption, a percentage label
    // and an image, so the player can compare the two.
    screen.addChild("needed").add<Label>("Needed");
    gw.showwinperc = label(screen, "showwinperc");
    gw.neededperc = screen.addChild("neededperc").add<Image>();
    screen.addChild("reached").add<Label>("Reached");
    gw.showownperc = label(screen, "showownperc");
    gw.currentperc = screen.addChild("currentperc").add<Image>();
    gw.vicob = ObjRef(hidden(screen, "vicob").add<Label>("Victory").object());
    gw.battleob = ObjRef(hidden(screen, "battleob").add<Label>("Tap a defender to fight").object());
    gw.attacksleftob = ObjRef(hidden(screen, "attacksleft").add<Label>("1 attack left").object());
    Object& rows = screen.addChild("defenders");
    gw.defenders.list = rows;
    rows.deferChildren([wr](Object& list) {
        for (int i = 0; i < guildwar::kRows; ++i) {
            Object& o = hidden(list, "row" + std::to_string(i));
            warobs& row = o.add<warobs>();
            row.index = i;
            row.war = wr;
            row.showname = label(o, "showname");
            Object& d = hidden(o, "defeated");
            row.defeated = d;
            // The label sits on the "defeated" object itself, so it becomes visible together with
            // that mark and needs no switch of its own.
            row.defeater = d.add<Label>();
            const Ref<warobs> rr(row);
            // This fight belongs to the row and knows which defender was tapped. The Fight control
            // of the preparation panel calls the fight of guildwar instead.
            o.add<Button>(tapto(rr, [](warobs& x) { x.fight(); }));
            if (wr) wr->defenders.made.emplace_back(row);
        }
    });
    button(screen, "check", "Refresh", tapto(wr, [](guildwar& w) { w.checker(); }));
    button(screen, "attacks", "Attack list", tapto(wr, [](guildwar& w) { w.attacklist(); }));
    button(screen, "board", "Season ranking", tapto(wr, [](guildwar& w) { w.rankingz(); }));
    closer(screen);

    Object& pre = hidden(screen, "prebattle");
    gw.prebattle = pre;
    gw.ownname = label(pre, "ownname");
    gw.ownpower = label(pre, "ownpower");
    gw.ownlevel = label(pre, "ownlevel");
    gw.ownpic = pre.addChild("ownpic").add<Image>();
    gw.ownframe = pre.addChild("ownframe").add<Image>();
    gw.enemyshowname = label(pre, "enemyname");
    gw.enemypower = label(pre, "enemypower");
    gw.enemylevel = label(pre, "enemylevel");
    gw.enemypic = pre.addChild("enemypic").add<Image>();
    gw.enemyframe = pre.addChild("enemyframe").add<Image>();
    Object& stands = pre.addChild("stands");
    // The labels are named "0" to "17" and appended in that order, so a label's name equals its
    // index in `stands`.
    for (int i = 0; i < 18; ++i) gw.stands.push_back(label(stands, std::to_string(i)));
    button(pre, "fight", "Fight", tapto(wr, [](guildwar& w) { w.fight(); }));
    closer(pre);

    Object& rews = hidden(screen, "rews");
    gw.rews = rews;
    // The background is an image on the panel itself; the icon and the amount are children and
    // disappear with it.
    gw.rewsbg = rews.add<Image>();
    gw.rewsicon = rews.addChild("icon").add<Image>();
    gw.rewscount = label(rews, "amount");
    closer(rews);

    Object& list = hidden(screen, "attacklist");
    gw.listpanel = list;
    Object& lr = list.addChild("rows");
    gw.warlist.list = lr;
    lr.deferChildren([wr](Object& l) {
        for (int i = 0; i < guildwar::kRows; ++i) {
            Object& o = hidden(l, "row" + std::to_string(i));
            guildwar::listrow row;
            row.object = o;
            row.showname = label(o, "showname");
            row.showvalue = label(o, "showvalue");
            row.pic = o.addChild("pic").add<Image>();
            Object& sw = hidden(o, "swords");
            // The image and its text share one hidden object, so one switch shows or hides both.
            row.swords = sw.add<Image>("sword");
            sw.add<Label>("fought today");
            if (wr) wr->warlist.made.push_back(row);
        }
    });
    closer(list);
    gw.error = messagepanel(screen);
    gw.ban.panel = waitover(screen);
}

// Builds the boss screen and connects it to both the boss component and the handler. The handler
// opens the screen and blocks it on closed days; the boss component runs the attacks, lists and
// rewards.
void buildBoss(guildboss& gb, guild& g, guildnhandler& h, guildranking& rk, const StartScene& start, database& db,
               Object& gp, const DataReader& cfg) {
    gb.links = linksof(start, db);
    gb.guild = g;
    gb.ghandler = h;
    gb.ranking = rk;
    gb.bm = start.bm;
    const DataReader bosses = cfg.at("bosses");
    // The picture loops below read the entries 0 to 4 by number, so the list must have exactly
    // five.
    if (bosses.size() != 5) bosses.fail("expected five bosses, one per day band");
    for (size_t i = 0; i < bosses.size(); ++i) {
        const std::string name = bosses.at(i).text();
        // Names become template ids once, at build time. Without a battle system every id is -1
        // and nothing is checked; with one, an unknown name stops the build.
        const int id = start.bm ? start.bm->templateid(name) : -1;
        if (start.bm && id < 0) bosses.at(i).fail("no unit template named " + name);
        gb.enemies.push_back(id);
    }
    const Ref<guildboss> br(gb);
    const Ref<guildnhandler> hr(h);
    Object& screen = hidden(gb.object(), "screen");
    h.gbmenu = screen;
    // The control calls the handler and does not show the screen itself, so the handler can decide
    // whether the boss may be opened.
    Object& enter = button(gp, "boss", "Guild Boss", tapto(hr, [](guildnhandler& x) { x.open(); }));
    Object& cover = hidden(enter, "blockboss");
    // Outside Fridays and Saturdays no boss control can be used.
    cover.setBlocking(true, &screen);
    h.blockboss = cover;
    // The remaining time is a child of the cover, so it can be seen only while the cover is.
    h.showtimeleft = label(cover, "showtimeleft");
    // The five pictures are made twice: here on the control for the handler, and below on the
    // screen for the boss component. Both sets follow the order of `enemies`, so one index selects
    // the same boss in all three.
    Object& pics = enter.addChild("pics");
    for (size_t i = 0; i < 5; ++i)
        h.gbossob.emplace_back(hidden(pics, std::to_string(i)).add<Label>(bosses.at(i).text()).object());
    Object& bp = screen.addChild("pics");
    for (size_t i = 0; i < 5; ++i)
        gb.gbossob.emplace_back(hidden(bp, std::to_string(i)).add<Label>(bosses.at(i).text()).object());
    // `shows` is read by position: this total is element 0, and the period reward's amount, total
    // and rank are appended later as 1, 2 and 3. A label added in between would shift them.
    gb.shows.push_back(label(screen, "total"));
    gb.showchances = label(screen, "showchances");
    Object& battleob = hidden(screen, "battleob");
    gb.battleob = battleob;
    button(battleob, "attack", "Attack", tapto(br, [](guildboss& x) { x.battle(); }));
    gb.nochances = ObjRef(hidden(screen, "nochances").add<Label>("No attacks left today").object());
    button(screen, "attacks", "Attack list", tapto(br, [](guildboss& x) { x.showattackmenu(); }));
    button(screen, "board", "Ranking", tapto(br, [](guildboss& x) { x.rankingz(); }));
    closer(screen);
    Object& list = hidden(screen, "attacklist");
    gb.attackpanel = list;
    Object& lr = list.addChild("rows");
    gb.attackl.list = lr;
    lr.deferChildren([br](Object& l) {
        for (int i = 0; i < guildboss::kRows; ++i) {
            Object& o = hidden(l, "row" + std::to_string(i));
            guildboss::attackrow row;
            row.object = o;
            row.showname = label(o, "showname");
            row.pic = o.addChild("pic").add<Image>();
            // Four sword images per row, all hidden at first, where the war's attack list has a
            // single one.
            for (int k = 0; k < 4; ++k)
                row.swords.push_back(hidden(o, "sword" + std::to_string(k)).add<Image>("sword"));
            if (br) br->attackl.made.push_back(row);
        }
    });
    closer(list);
    Object& rews = hidden(screen, "rews");
    gb.rewards = rews;
    gb.rewardbg = rews.add<Image>();
    gb.rewardicon = rews.addChild("icon").add<Image>();
    gb.rewardcount = label(rews, "amount");
    closer(rews);
    // Placed under the boss object and not under its screen, so it can appear while the boss
    // screen is closed.
    Object& period = hidden(gb.object(), "periodreward");
    gb.rewardpanel = period;
    period.addChild("title").add<Label>("Guild boss rewards");
    for (const char* n : {"amount", "total", "rank"}) gb.shows.push_back(label(period, n));
    Animation& ani = period.add<Animation>();
    ani.clips["default"] = 2;
    gb.rewardani = ani;
    closer(period);
    gb.error = messagepanel(screen);
    gb.ban.panel = waitover(screen);
}

// Builds the war's reward panels and its log. The daily and season rewards hang under the war2
// object and can show while the war screen is closed; the log is part of the war screen.
void buildWar2(war2& w, guild& g, const StartScene& start, database& db, Object& warscreen) {
    w.links = linksof(start, db);
    w.guild = g;
    Object& o = w.object();
    Object& daily = hidden(o, "dailyrew");
    w.dailyrew = daily;
    w.showresdaily = label(daily, "showresdaily");
    w.showamdaily = label(daily, "showamdaily");
    closer(daily);
    Object& season = hidden(o, "seasonrew");
    w.seasonrew = season;
    w.showresseason = label(season, "showresseason");
    w.showamseason = label(season, "showamseason");
    closer(season);
    Object& logz = hidden(warscreen, "log");
    w.logz = logz;
    Object& rows = logz.addChild("rows");
    const Ref<war2> wr(w);
    w.logs.list = rows;
    rows.deferChildren([wr](Object& list) {
        for (int i = 0; i < war2::kRows; ++i) {
            Object& r = hidden(list, "row" + std::to_string(i));
            war2::logmini row;
            // The row keeps its root object besides its labels, as the row is hidden until there
            // is an entry to show.
            row.object = r;
            row.guildname = label(r, "guildname");
            row.enename = label(r, "enename");
            row.showdate = label(r, "showdate");
            row.winperc = label(r, "winperc");
            row.currentperc = label(r, "currentperc");
            row.winslider = r.addChild("winslider").add<Image>();
            row.currslider = r.addChild("currslider").add<Image>();
            row.vic = ObjRef(hidden(r, "vic").add<Label>("Victory").object());
            row.defeat = ObjRef(hidden(r, "defeat").add<Label>("Defeat").object());
            if (wr) wr->logs.made.push_back(row);
        }
    });
    closer(logz);
    button(warscreen, "logbtn", "War log", tapto(wr, [](war2& x) { x.log(); }));
    Object& wait = hidden(o, "wait");
    wait.add<Label>("Please wait...");
    // No screen is named here, in contrast to waitover, so the block is not limited to a single
    // screen.
    wait.setBlocking(true);
    w.ban.panel = wait;
}

}  // namespace

// Creates the guild components, links them with each other and runs the builders.
// `db.guildnhandler` must be set, as it is used without a test, whereas a missing war or boss
// component only leaves out its screen.
void buildGuilds(Object& mainob, const StartScene& start, database& db) {
    const DataReader cfg("guilds.json", mainob.scene().engine().data().load("guilds.json"));
    const DataReader sett("settings.json", mainob.scene().engine().data().load("settings.json"));
    guild& g = mainob.addChild("guild").add<guild>();
    manageguild& mg = mainob.addChild("manageguild").add<manageguild>();
    guildchat& gch = mainob.addChild("guildchat").add<guildchat>();
    guildnhandler& h = *db.guildnhandler;
    const Ref<guild> gr(g);
    // The profile source is optional: without a globalchat object the Ref is empty and is passed
    // on like that.
    const Ref<globalchat> gc(mainob.find("globalchat") ? mainob.find("globalchat")->get<globalchat>() : nullptr);
    g.links = linksof(start, db);
    // The components are linked before any panel is built, since the builders copy from them;
    // buildRanking, for one, receives `g.links`.
    g.handler = h;
    g.chat = gch;
    g.profiles = gc;
    mg.handler = h;
    h.links = linksof(start, db);
    h.guildb = db.guildboss;
    h.gwar = db.guildwar;

    Object& go = g.object();
    Object& screen = hidden(go, "screen");
    const ObjRef sr(screen);
    Object& open = button(go, "open", "Guild", tapto(gr, [sr](guild& x) {
        show(sr);
        x.openo();
    }));
    // The war and boss badges exist twice, here on the control that opens the guild and again
    // inside the guild panel, so the hint remains visible after the screen has opened.
    h.gwarnotf = ObjRef(hidden(open, "gwarnotf").add<Label>("War ready").object());
    h.gbnotf = ObjRef(hidden(open, "gbnotf").add<Label>("Boss ready").object());
    closer(screen);
    buildDirectory(screen, g);
    buildOtherView(screen, g, gc);
    buildOwn(screen, g, mg, start, db, gc);
    // Safe only after buildOwn, which makes this child; the shop, war, boss and ranking controls
    // are all added to it.
    Object& gp = *screen.child("guildpanel");
    h.guildmenu = gp;
    h.gwarnotf2 = ObjRef(hidden(gp, "gwarnotf2").add<Label>("War ready").object());
    h.gbnotf2 = ObjRef(hidden(gp, "gbnotf2").add<Label>("Boss ready").object());
    g.error = messagepanel(screen);
    g.ban.panel = waitover(screen);

    guildranking& rk = screen.addChild("ranking").add<guildranking>();
    // The ranking's own object serves as its screen, so its board and wait panel hang below it and
    // do not depend on the guild panel.
    buildRanking(screen.child("ranking") ? *screen.child("ranking") : screen, rk, g, h, g.links, sett.at("hiddenguilds"));
    const Ref<guildranking> rr(rk);
    // The Rankings control opens the boss board first; the two controls on the board itself switch
    // between boss and war.
    button(gp, "rankings", "Rankings", tapto(rr, [](guildranking& x) { x.guildboss(); }));
    button(*rk.edp, "bossboard", "Guild Boss", tapto(rr, [](guildranking& x) { x.guildboss(); }));
    button(*rk.edp, "warboard", "Guild War", tapto(rr, [](guildranking& x) { x.guildwar(); }));

    buildShopOffers(mainob, start, db, cfg.at("shop"), gp);
    buildChatTab(mainob, start, db, gch, gc);
    if (db.guildwar) buildWar(*db.guildwar, g, h, rk, start, db, gp);
    if (db.guildboss) buildBoss(*db.guildboss, g, h, rk, start, db, gp, cfg);
    // The log needs the screen made by buildWar, so this must follow it and is skipped when there
    // is no war screen.
    if (Object* wo = mainob.find("war2"); wo && wo->get<war2>() && db.guildwar && db.guildwar->screen)
        buildWar2(*wo->get<war2>(), g, start, db, *db.guildwar->screen);
    // The badges are set once, when the tab first shows after a load.
    open.get<Button>()->onClick.insert(open.get<Button>()->onClick.begin(), [hr = Ref<guildnhandler>(h), done = std::make_shared<bool>(false)] {
        // The flag is held by a shared pointer, so copies of this callback agree on it. The
        // callback stands first in the click list and so runs before openo; if the handler is
        // gone, the flag stays false.
        if (!*done && hr) {
            *done = true;
            hr->badges();
        }
    });
}

}  // namespace gm
