/*
 * Builds the chat window, the global chat part and the profile panel, and wires them to two
 * components: the chats feed, which already exists in the database object, and a globalchat made
 * here. Both get the same services and share one profile panel. Taps and row links hold Refs and
 * are tied to their component, while the long lists of rows are made late, on first use.
 */
#include "social/build_chats.h"

#include <string>

#include "battle/battlesys.h"
#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/playertext.h"
#include "gear/smallhero.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/widgets.h"
#include "social/chatrows.h"
#include "social/chats.h"
#include "social/globalchat.h"

namespace gm {

namespace {

// Twenty rows under `list`; `link` ties a row to the list's owner. They are made when the
// list is first shown or looked into: the owner reaches them through the list only.
template <class Link>
void rows(Object& list, Link link) {
    // `link` is captured by value because the rows are made after this function has returned.
    list.deferChildren([link](Object& l) {
        for (int i = 0; i < chatrows::kRows; ++i) {
            smallhero& row = chatRowCell(l, i);
            // The row is tied to its owner before it gets its button, so a tap finds chatrow set.
            link(row);
            const Ref<smallhero> r(row);
            row.object().add<Button>(tapto(r, [](smallhero& s) { s.gocjhat(); }));
        }
    });
}

// The profile panel that the feed's view and global chat's view share: the shown fields,
// the title marks, the staff label, the report mark and the fight, report and close
// controls; its wait panel and messages stand beside it.
void profilepanel(Object& mainob, chats& feed, globalchat& gc) {
    Object& holder = mainob.addChild("profile");
    overbattle(holder);   // its fight answers during a battle
    Object& ban = hidden(holder, "ban");
    ban.add<Label>("Loading...");
    const ObjRef br(ban);
    const ObjRef error(messagepanel(holder, "error"));
    Object& panel = hidden(holder, "show");
    const ObjRef pr(panel);
    // Both components point at the same objects, so whichever view opens the panel fills the same
    // fields, and a wait shown by one also holds back the controls for the other.
    feed.ban.panel = gc.ban.panel = br;
    feed.error = gc.error = error;
    feed.show = gc.show = pr;
    feed.showname = gc.showname = label(panel, "showname");
    feed.showpower = gc.showpower = label(panel, "showpower");
    feed.showlvl = gc.showlvl = label(panel, "showlvl");
    feed.profpic = gc.profpic = panel.addChild("profpic").add<Image>();
    feed.profframe = gc.profframe = panel.addChild("profframe").add<Image>();
    Object& titles = panel.addChild("titleobs");
    const DataReader names = DataReader("profile.json", mainob.scene().engine().data().load("profile.json")).at("titles");
    // The loop stops at the shorter of kTitles and the file's list, so extra names are left out
    // and missing ones leave fewer marks. The place in titleobs is the title's number.
    for (size_t i = 0; i < herochoice::kTitles && i < names.size(); ++i)
        gc.titleobs.emplace_back(hidden(titles, std::to_string(i)).add<Label>(names.at(i).text()).object());
    Object& staff = hidden(panel, "showtexts");
    feed.showtexts = staff.add<Label>();
    gc.staffob = staff;
    Object& reported = hidden(panel, "reported");
    reported.add<Label>("Reported");
    feed.reported = reported;
    const Ref<chats> fr(feed);
    // Makes a labelled child whose tap runs `op` on the feed. The tap does nothing while the wait
    // panel shows or when the feed is gone. The button's function copies br, fr and op, since it
    // outlives this call.
    auto control = [br, fr](Object& parent, const std::string& name, const std::string& text, void (chats::*op)()) {
        Object& o = parent.addChild(name);
        o.add<Label>(text);
        o.add<Button>([br, fr, op] {
            if (fr && !shown(br)) ((*fr).*op)();
        });
        return ObjRef(o);
    };
    // Fight and report run on the feed even when global chat opened the panel.
    control(panel, "fight", "Fight", &chats::fight);
    feed.reportob = gc.reportob = control(panel, "report", "Report", &chats::report);
    Object& close = panel.addChild("close");
    close.add<Label>("Close");
    // Closing is held back during a wait as well, so the panel stays up until the wait panel is
    // hidden.
    close.add<Button>([br, pr] {
        if (!shown(br)) show(pr, false);
    });
}

}  // namespace

// Expects db.chats to be set, as it is dereferenced at once. The remaining parts hang under the
// feed's own object or under `mainob`.
void buildChats(Object& mainob, const StartScene& start, database& db) {
    chats& feed = *db.chats;
    Object& fo = feed.object();
    const Ref<chats> fr(feed);
    auto& gc = mainob.addChild("globalchat").add<globalchat>();
    Object& go = gc.object();
    const Ref<globalchat> gr(gc);
    overbattle(go);

    feed.heroc = db.heroc;
    feed.ev = start.ev;
    feed.chatkey = db.chatkey;
    feed.server = db.server;
    feed.data = db;
    feed.gchat = gc;

    Object& window = hidden(fo, "mainz");
    feed.mainz = window;
    overbattle(window);
    const ObjRef wr(window);
    Object& opener = fo.addChild("open");
    overbattle(opener);   // the chat opens during a battle too
    opener.add<Label>("Chat");
    // The window is shown before gopen runs, so gopen works on a window already on view.
    opener.add<Button>(tapto(fr, [wr](chats& c) {
        show(wr);
        c.gopen();
    }));
    gc.showpreiveuw2 = label(opener, "preview");
    Object& marks = fo.addChild("notf");
    for (int i = 0; i < 5; ++i) feed.notf.emplace_back(hidden(marks, std::to_string(i)));
    // Closing only hides the window; its lists and the typed text stay in place for the next
    // opening.
    window.addChild("close").add<Button>([wr] { show(wr, false); });
    Object& subob = hidden(window, "subob");
    subob.add<Button>(tapto(fr, [](chats& c) { c.subf(); }));
    feed.subob = subob;
    Object& subbedob = hidden(window, "subbedob");
    subbedob.add<Button>(tapto(fr, [](chats& c) { c.unsubf(); }));
    feed.subbedob = subbedob;
    Object& list = window.addChild("feed");
    feed.feedlist = list;
    // A tapped row reports its number to the feed; the Ref is tested because a row may be tapped
    // after the feed is gone.
    rows(list, [fr](smallhero& r) {
        r.chatrow = [fr](int i) {
            if (fr) fr->senddatachat(i);
        };
    });

    gc.heroc = db.heroc;
    gc.ev = start.ev;
    gc.chatkey = db.chatkey;
    gc.server = db.server;
    gc.local = start.local;
    gc.inventory = db.inventory;
    // Global chat's lines and its typing field belong to the chat window, shown with it.
    Object& gpanel = window.addChild("global");
    Object& glist = gpanel.addChild("list");
    gc.chatlist = glist;
    // The same row builder serves global chat, but here the number goes to globalchat, so equal
    // row numbers in the two lists do not mix.
    rows(glist, [gr](smallhero& r) {
        r.chatrow = [gr](int i) {
            if (gr) gr->senddatachat(i);
        };
    });
    gc.sendtochat = gpanel.addChild("sendtochat").add<InputField>();
    // The field stops at the chat limit while the player types; the cast fits the constant to the
    // field's int.
    gc.sendtochat->characterLimit = static_cast<int>(playertext::kChatLimit);
    gpanel.addChild("send").add<Button>(tapto(gr, [](globalchat& g) { g.sendmessage(); }));
    // This preview sits on global chat's own object, outside the window, so hiding the window does
    // not hide it.
    gc.showpreview = label(go, "showpreview");

    feed.acc = start.acc;
    feed.inventory = db.inventory;
    feed.bm = gc.bm = start.bm;
    // Without a battle object, battleob stays unset in both components.
    if (start.bm) feed.battleob = gc.battleob = ObjRef(start.bm->object());
    profilepanel(mainob, feed, gc);
}

}  // namespace gm
