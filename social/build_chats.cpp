#include "social/build_chats.h"

#include <string>

#include "core/build_helpers.h"
#include "core/build_start.h"
#include "core/database.h"
#include "gear/smallhero.h"
#include "platform/build.h"
#include "platform/widgets.h"
#include "social/chatrows.h"
#include "social/chats.h"
#include "social/globalchat.h"

namespace gm {

namespace {

// Twenty rows under `list`; `link` ties a row to the list's owner.
template <class Link>
void rows(Object& list, Link link) {
    for (int i = 0; i < chatrows::kRows; ++i) {
        Object& cell = list.addChild("row" + std::to_string(i));
        smallhero& row = cell.add<smallhero>();
        row.index = i;
        link(row);
        Object& content = hidden(cell, "content");
        row.showlevel = label(content, "showlevel");
        Object& pic = content.addChild("heroob");
        pic.add<Image>();
        row.heroob = pic;
        Object& frame = content.addChild("cancelo");
        frame.add<Image>();
        row.cancelo = frame;
        const Ref<smallhero> r(row);
        cell.add<Button>(tapto(r, [](smallhero& s) { s.gocjhat(); }));
    }
}

}  // namespace

void buildChats(Object& mainob, const StartScene& start, database& db) {
    chats& feed = *db.chats;
    Object& fo = feed.object();
    const Ref<chats> fr(feed);
    auto& gc = mainob.addChild("globalchat").add<globalchat>();
    Object& go = gc.object();
    const Ref<globalchat> gr(gc);

    feed.heroc = db.heroc;
    feed.ev = start.ev;
    feed.chatkey = db.chatkey;
    feed.server = db.server;
    feed.data = db;
    feed.gchat = gc;

    Object& window = hidden(fo, "mainz");
    feed.mainz = window;
    const ObjRef wr(window);
    Object& opener = fo.addChild("open");
    opener.add<Label>("Chat");
    opener.add<Button>(tapto(fr, [wr](chats& c) {
        show(wr);
        c.gopen();
    }));
    gc.showpreiveuw2 = label(opener, "preview");
    Object& marks = fo.addChild("notf");
    for (int i = 0; i < 5; ++i) feed.notf.emplace_back(hidden(marks, std::to_string(i)));
    window.addChild("close").add<Button>([wr] { show(wr, false); });
    Object& subob = hidden(window, "subob");
    subob.add<Button>(tapto(fr, [](chats& c) { c.subf(); }));
    feed.subob = subob;
    Object& subbedob = hidden(window, "subbedob");
    subbedob.add<Button>(tapto(fr, [](chats& c) { c.unsubf(); }));
    feed.subbedob = subbedob;
    Object& list = window.addChild("feed");
    feed.feedlist = list;
    rows(list, [fr](smallhero& r) { r.chat = fr; });

    gc.heroc = db.heroc;
    gc.ev = start.ev;
    gc.chatkey = db.chatkey;
    gc.server = db.server;
    gc.local = start.local;
    gc.inventory = db.inventory;
    Object& glist = go.addChild("list");
    gc.chatlist = glist;
    rows(glist, [gr](smallhero& r) { r.gchat = gr; });
    gc.sendtochat = go.addChild("sendtochat").add<InputField>();
    go.addChild("send").add<Button>(tapto(gr, [](globalchat& g) { g.sendmessage(); }));
    gc.showpreview = label(go, "showpreview");
}

}  // namespace gm
