/*
 * Builds the scene in order of dependency: the session and local records, the texts and
 * translation, the start screen, then the settings and battle screens. StartScene gathers the Refs
 * along the way, and later steps read what earlier ones put there, so moving a block up can hand
 * on a Ref that is still empty. The accounts and scenetransition components sit on the same
 * "start" object, refer to each other and share the records and one error panel. Button taps lead
 * to them, to translation or to the startover question.
 */
#include "app/build_start.h"

#include "battle/battlesys.h"
#include "battle/build_battle.h"
#include "core/accounts.h"
#include "app/build_settings.h"
#include "app/startcheck.h"
#include "core/messagepanel.h"
#include "core/build_helpers.h"
#include "core/records.h"
#include "core/scenetransition.h"
#include "core/screentexts.h"
#include "core/settings.h"
#include "core/ygettconstant.h"
#include "events/events.h"
#include "platform/build.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "texts/translation.h"

namespace gm {

namespace {

// Makes a hidden message box: the text sits in a child label, and Animation and messagehide sit on
// the box itself.
Object& panel(Object& parent, const std::string& name) {
    Object& p = hidden(parent, name);
    p.add<Animation>().clips["default"] = 2;
    p.add<messagehide>();
    p.addChild("text").add<Label>();
    return p;
}

// Account settings that are data, not code.
void readaccounts(accounts& acc, DataFiles& files) {
    DataReader cfg("settings.json", files.load("settings.json"));
    acc.lista = cfg.at("lista").text();
    // The loop below leaves out the last character, so a single entry would pass with nothing
    // checked.
    if (acc.lista.size() < 2) cfg.at("lista").fail("needs at least two entries");
    // Drawn characters end up in e-mail addresses.
    for (size_t i = 0; i + 1 < acc.lista.size(); ++i) {
        // The bound i + 1 < size stops one short: for "abc" it tests a and b, not c. The unsigned
        // type matters because isalnum is undefined for negative values, which a plain char can
        // hold for bytes above 127.
        const unsigned char c = acc.lista[i];
        if (!isalnum(c) && c != '-' && c != '_') cfg.at("lista").fail("letters, digits, - and _ only");
    }
    acc.guestdomain = cfg.at("guestdomain").text();
    // Only the part after the @ belongs here, so an @ is refused just like blanks, line breaks and
    // an empty text.
    if (acc.guestdomain.empty() || acc.guestdomain.find_first_of("@ \t\r\n") != std::string::npos)
        cfg.at("guestdomain").fail("must be a mail domain");
    DataReader staff = cfg.at("staff");
    // Entries are appended, so a second call on the same component would list them twice. An empty
    // list is accepted.
    for (size_t i = 0; i < staff.size(); ++i) acc.staff.push_back(staff.at(i).text());
}

}  // namespace

StartScene buildStart(Scene& scene) {
    Engine& engine = scene.engine();
    DataFiles& files = engine.data();
    DataReader cfg("settings.json", files.load("settings.json"));
    StartScene st;

    // Both records come first because the texts, accounts, scenetransition and the settings screen
    // are all linked to them.
    st.server = Ref<data>(scene.create("server").add<data>());
    st.local = Ref<data1>(scene.create("local").add<data1>());

    Object& texts = scene.create("texts");
    ygettconstant& yget = texts.add<ygettconstant>();
    yget.local = st.local;
    yget.load(files);
    st.yget = Ref<ygettconstant>(yget);
    translation& trans = texts.add<translation>();
    trans.local = st.local;
    // Translation works with the numbered texts, which is why ygettconstant is made and loaded
    // before it.
    trans.ygettconstant = st.yget;
    trans.load(files);
    st.trans = Ref<translation>(trans);

    st.ev = Ref<events>(scene.create("events").add<events>());

    // --- start screen ---
    Object& start = scene.create("start");
    st.startob = ObjRef(start);
    // Accounts start first: they read "local", whose language the version line is shown in.
    accounts& acc = start.add<accounts>();
    scenetransition& sce = start.add<scenetransition>();
    st.sce = Ref<scenetransition>(sce);
    // Both Refs are set before any button is made, as the server, play and retry buttons bind to
    // them.
    st.acc = Ref<accounts>(acc);

    sce.version = cfg.at("version").integer();
    sce.local = st.local;
    sce.server = st.server;
    sce.yget = st.yget;
    sce.acc = st.acc;
    sce.pic = "play-ready";
    start.addChild("title").add<Label>("GRAVENMOOR");
    sce.showversion = Ref<Label>(start.addChild("version").add<Label>());
    Object& news = hidden(start, "news");
    sce.notice = Ref<Animation>(news.add<Animation>());
    news.get<Animation>()->clips["default"] = 5;
    sce.shownews = Ref<Label>(news.addChild("text").add<Label>());
    Object& error = panel(start, "error");
    // The same panel goes to accounts further down, so a message from either component appears in
    // one place and can replace the other's.
    sce.error = ObjRef(error);
    Object& stands = start.addChild("stands");
    sce.stands = {ObjRef(stands.addChild("0")), ObjRef(stands.addChild("1"))};

    Object& servers = start.addChild("servers");
    DataReader names = cfg.at("servers");
    if (names.size() == 0) names.fail("needs at least one server");
    for (size_t i = 0; i < names.size(); ++i) {
        // Servers count from 1 and the lists from 0. The first name has i = 0, so q = 1: its
        // object is named serverkey(1), a tap calls serverset(1), and its button lies in obs[0].
        const int q = static_cast<int>(i) + 1;
        Object& b = hidden(servers, serverkey(q));
        b.add<Label>(names.at(i).text());
        b.add<Button>(tapto(st.acc, [q](accounts& a) { a.serverset(q); }));
        // obs, newz and full each grow by one entry per round and must stay in step: server q is
        // found at index q - 1 in all three.
        sce.obs.push_back(ObjRef(b));
        sce.newz.push_back(ObjRef(hidden(b, "new")));
        Object& full = hidden(b, "full");
        full.add<Label>();
        sce.full.push_back(ObjRef(full));
    }

    Object& play = start.addChild("play");
    play.add<Image>("play-waiting");
    Button& playbtn = play.add<Button>(tapto(st.sce, [](scenetransition& s) { s.finisho(); }));
    // The loading line is the play button's caption ("TAP TO START" once servers are shown).
    sce.showloading = Ref<Label>(play.addChild("loading").add<Label>());
    // The button starts out dead to taps; sce.but below is the handle through which it can be
    // enabled.
    playbtn.interactable = false;
    sce.but = Ref<Button>(playbtn);
    // The play blocker covers only the play button, until the device passes the ban check.
    Object& blocker = start.addChild("blocker");
    blocker.setBlocking(true, &play);
    sce.butz = ObjRef(blocker);
    sce.showblocker = Ref<Label>(blocker.addChild("text").add<Label>());
    for (const char* k : {"checking", "banned", "failed", "signin"})
        sce.blockertexts[k] = screentext(files, std::string("device/") + k);
    sce.testserver = ObjRef(hidden(start, "testserver"));

    // Accounts gets its data and links only here, after the component was created, since it needs
    // the error panel built in between.
    readaccounts(acc, files);
    acc.server = st.server;
    acc.local = st.local;
    acc.error = ObjRef(error);
    // Closes the circle with sce.acc above. Both components therefore have to exist before either
    // can be linked.
    acc.sce = st.sce;
    acc.yget = st.yget;
    acc.showserver = Ref<Label>(start.addChild("servername").add<Label>());
    acc.warning = Ref<Label>(start.addChild("warning").add<Label>());
    for (const char* k : {"damaged", "missing", "stored", "guest", "noemail", "nopassword", "refused", "signinrefused"})
        acc.notices[k] = screentext(files, std::string("notices/") + k);
    // The way on when the stored account cannot sign in by itself.
    Object& signin = hidden(start, "signin");
    acc.signinpanel = ObjRef(signin);
    Object& email = signin.addChild("email");
    acc.signinemail = Ref<InputField>(email.add<InputField>());
    email.addChild("hint").add<Label>(screentext(files, "signin/email"));
    Object& pass = signin.addChild("password");
    InputField& passfield = pass.add<InputField>();
    passfield.password = true;
    acc.signinpass = Ref<InputField>(passfield);
    pass.addChild("hint").add<Label>(screentext(files, "signin/password"));
    Object& ok = signin.addChild("ok");
    ok.add<Button>(tapto(st.acc, [](accounts& a) { a.signinfields(); }));
    ok.addChild("text").add<Label>(screentext(files, "signin/ok"));
    // Asked when the database file is gone while the phone keeps an account (see startcheck.h).
    Object& lost = hidden(start, "startover");
    lost.setBlocking(true);
    startover& so = lost.add<startover>();
    // The component sits on the very panel it is given, so hiding that panel also deactivates the
    // object carrying it.
    so.panel = ObjRef(lost);
    so.question = screentext(files, "startover/text");
    so.text = Ref<Label>(lost.addChild("text").add<Label>());
    const Ref<startover> soref(so);
    lost.addChild("confirm").add<Button>(tapto(soref, [](startover& o) { o.confirm(); }));
    // The chain above ends in a Button, not in the object, so the object is looked up again by
    // name. The name must match the one just added, as the result is dereferenced unchecked.
    lost.child("confirm")->addChild("text").add<Label>(screentext(files, "startover/confirm"));
    lost.addChild("quit").add<Button>(tapto(soref, [](startover& o) { o.quit(); }));
    lost.child("quit")->addChild("text").add<Label>(screentext(files, "startover/quit"));
    Object& retry = start.addChild("login");
    retry.add<Label>("Login");
    retry.add<Button>(tapto(st.acc, [](accounts& a) { a.loginn(); }));
    Object& overlap = hidden(start, "preventoverlap");
    overlap.setBlocking(true);
    acc.preventoverlap = ObjRef(overlap);
    // The lock screen covers the hub too: a failed binding on the settings screen shows it.
    Object& lock = scene.create("banlogin");
    lock.setActive(false);
    lock.setBlocking(true);
    lock.sortingOrder = kSystemScreens;
    lock.addChild("text").add<Label>(screentext(files, "lock"));
    // The same lock object is passed to buildSettings below, so accounts and settings show one
    // lock screen. It has to be created before that call.
    acc.banlogin = ObjRef(lock);
    acc.tzt = ObjRef(hidden(start, "staff"));
    Object& menu = hidden(start, "language");
    acc.transmenu = ObjRef(menu);
    struct Choice {
        const char* name;
        const char* caption;
        int y;
    };
    for (const Choice& c : {Choice{"english", "English", 0}, Choice{"turkish", "Türkçe", 3}}) {
        ObjRef m(menu);
        Object& b = menu.addChild(c.name);
        b.add<Label>(c.caption);
        // y is copied out of c because the list of choices is gone once the loop ends, while the
        // handler stays. A tap on "turkish" calls changelang(3) and then hides the menu.
        b.add<Button>(tapto(st.trans, [m, y = c.y](translation& t) {
            t.changelang(y);
            show(m, false);
        }));
    }

    // --- settings screen and battle screen ---
    st.sett = buildSettings(scene, st, ObjRef(lock));
    // Can only be linked now: buildSettings needs st.acc for its sign-out button, so accounts
    // comes first and learns of settings afterwards.
    acc.sett = st.sett;
    st.settingsob = ObjRef(st.sett->object());
    // Open from the first frame on: the way to another account when this one cannot play.
    Object& opener = start.addChild("settings");
    opener.add<Button>([s = st.settingsob] { show(s); });
    opener.addChild("text").add<Label>(cfg.at("captions").at("open").text());
    // Takes the finished settings component, so it has to follow buildSettings.
    st.bm = buildBattle(scene, st.sett);
    Object& battle = st.bm->object();
    battle.sortingOrder = kBattleScreen;
    battle.setCovering(true);
    // The end animations and the event-key notice play as the battle screen closes.
    if (Object* end = scene.find("battleend")) end->sortingOrder = kBattleScreen;
    // Looks up a stand's figure at the time of the call, through the battle screen's hero
    // templates. With 4 templates, kind 3 is the last that can give a figure, while 4 or -1 gives
    // null. A missing template, or one with fewer than two entries in anis(), gives null as well,
    // so callers must test the result. The pointer is the second entry of anis() itself, not a
    // copy, so changing it changes the template.
    sce.standmodel = [bm = st.bm](int kind) -> Object* {
        if (!bm || kind < 0 || kind >= static_cast<int>(bm->herotemplates.size())) return nullptr;
        const Ref<hero>& tmpl = bm->herotemplates[static_cast<size_t>(kind)];
        if (!tmpl || tmpl->anis().size() < 2) return nullptr;
        return tmpl->anis()[1].get();
    };
    return st;
}

}  // namespace gm
