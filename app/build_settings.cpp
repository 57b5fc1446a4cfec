/*
 * Builds the settings screen as a tree of objects under a hidden, blocking "settings" root and
 * returns a Ref to its component. The links from settings.json are checked as they are read. A tap
 * on a control goes through tapto to the settings component, or straight to accounts for signing
 * out and to translation for the language, while the close button only hides the root. The Refs in
 * st are handed on during the build, so buildStart has to set them before it calls in.
 */
#include "app/build_settings.h"

#include "core/accounts.h"
#include "core/build_helpers.h"
#include "core/messagepanel.h"
#include "core/records.h"
#include "core/screentexts.h"
#include "core/settings.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "texts/translation.h"

namespace gm {

namespace {

// Returns the object, not the Button, so that a caller can go on adding a Label or a child to it.
Object& button(Object& parent, const std::string& name, Fn fn) {
    Object& o = parent.addChild(name);
    o.add<Button>(std::move(fn));
    return o;
}

Ref<InputField> field(Object& parent, const std::string& name, bool password) {
    InputField& f = parent.addChild(name).add<InputField>();
    f.password = password;
    return Ref<InputField>(f);
}

}  // namespace

// Reads server, local, yget, acc and trans from st. The sett, settingsob and bm members are still
// unset at this point, as buildStart fills them from this result or later.
Ref<settings> buildSettings(Scene& scene, const StartScene& st, const ObjRef& banlogin) {
    Engine& engine = scene.engine();
    DataReader links = DataReader("settings.json", engine.data().load("settings.json")).at("links");

    Object& root = scene.create("settings");
    root.setActive(false);
    root.setBlocking(true);
    root.sortingOrder = kSettingsScreen;
    settings& s = root.add<settings>();
    // Taken before the first control is made, because the tap handlers below are bound to it.
    Ref<settings> ref(s);
    s.check = true;   // the start screen applies the switches at start
    // Music and effects share the engine's one mixer; the pointers do not own it.
    s.music = s.sfx = &engine.mixer();
    s.server = st.server;
    s.local = st.local;
    s.yget = st.yget;
    s.banlogin = banlogin;
    s.refused = screentext(engine.data(), "credentials/refused");
    // rfind with position 0 compares only at the start of the text, so a scheme further in does
    // not count. The match is case-sensitive: an address in capitals ends in fail too.
    auto url = [&](const char* key) {
        std::string u = links.at(key).text();
        if (u.rfind("https://", 0) != 0 && u.rfind("http://", 0) != 0) links.at(key).fail("must be a web address");
        return u;
    };
    s.communityurl = url("community");
    s.tosurl = url("terms");
    s.storeurl = url("store");

    // The control shown while a sound is on switches it off, and the other way round.
    s.ob1 = ObjRef(button(root, "musicon", tapto(ref, [](settings& x) { x.musicoff(); })));
    s.ob2 = ObjRef(button(root, "musicoff", tapto(ref, [](settings& x) { x.musicon(); })));
    s.ob3 = ObjRef(button(root, "sfxon", tapto(ref, [](settings& x) { x.sfxoff(); })));
    s.ob4 = ObjRef(button(root, "sfxoff", tapto(ref, [](settings& x) { x.sfxon(); })));

    Object& account = root.addChild("account");
    s.emaillogin = field(account, "email", false);
    s.passlogin = field(account, "password", true);
    button(account, "changepass", tapto(ref, [](settings& x) { x.updtpass(); }));
    // The bind group's name heads it; its note follows the control (both from the panel labels).
    Object& binds = root.addChild("bind");
    binds.addChild("title").add<Label>();
    button(binds, "ok", tapto(ref, [](settings& x) { x.bind(); }));
    binds.addChild("text").add<Label>();
    s.binds = ObjRef(binds);

    Object& sw = root.addChild("switch");
    // A second pair of fields, apart from emaillogin and passlogin above: switching accounts and
    // changing the password do not share input.
    s.emaillogin1 = field(sw, "email", false);
    s.passlogin1 = field(sw, "password", true);
    button(sw, "ok", tapto(ref, [](settings& x) { x.switchacc(); }));
    button(root, "server", tapto(ref, [](settings& x) { x.changeserver(); }));
    button(root, "signout", tapto(st.acc, [](accounts& a) { a.singoutdad(); }));

    s.uid = Ref<Label>(root.addChild("uid").add<Label>());
    Object& error = root.addChild("error");
    error.setActive(false);
    error.add<Animation>().clips["default"] = 2;
    error.add<messagehide>();
    error.addChild("text").add<Label>();
    s.error = ObjRef(error);
    Object& overlap = root.addChild("preventoverlap");
    overlap.setActive(false);
    overlap.setBlocking(true);
    s.preventoverlap = ObjRef(overlap);

    Object& out = root.addChild("links");
    button(out, "community", tapto(ref, [](settings& x) { x.joindiscord(); }));
    button(out, "terms", tapto(ref, [](settings& x) { x.tos(); }));
    button(out, "store", tapto(ref, [](settings& x) { x.rate(); }));

    const ObjRef screen(root);
    // The handler holds its own copy of the ObjRef, since it runs long after this function's
    // locals are gone.
    button(root, "close", [screen] { show(screen, false); })
        .addChild("text")
        .add<Label>(DataReader("settings.json", engine.data().load("settings.json")).at("captions").at("close").text());

    Object& lang = root.addChild("language");
    // The numbers are the language indexes changelang takes. The first-start menu in
    // build_start.cpp passes the same 0 and 3, so a change has to be made in both.
    button(lang, "english", tapto(st.trans, [](translation& t) { t.changelang(0); })).add<Label>("English");
    button(lang, "turkish", tapto(st.trans, [](translation& t) { t.changelang(3); })).add<Label>("Türkçe");
    return ref;
}

}  // namespace gm
